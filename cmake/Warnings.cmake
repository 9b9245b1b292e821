# One place for the warning set, so every target (tests and tools included) builds alike.
add_library(corvane_warnings INTERFACE)
if(MSVC)
  target_compile_options(corvane_warnings INTERFACE /W4)
else()
  target_compile_options(corvane_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow
                                                    -Wnon-virtual-dtor -Wcast-align)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # GCC 12 reports -Wrestrict inside std::string's own copies at -O2 and above
    # (GCC bug 105329): noise that would fail optimised builds.
    target_compile_options(corvane_warnings INTERFACE -Wno-restrict)
  endif()
  if(CORVANE_WERROR)
    target_compile_options(corvane_warnings INTERFACE -Werror)
  endif()
endif()
