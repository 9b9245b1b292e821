# One place for the warning set, so every target (tests and tools included) builds alike.
add_library(corvane_warnings INTERFACE)
if(MSVC)
  target_compile_options(corvane_warnings INTERFACE /W4)
else()
  target_compile_options(corvane_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow
                                                    -Wnon-virtual-dtor -Wcast-align)
  if(CORVANE_WERROR)
    target_compile_options(corvane_warnings INTERFACE -Werror)
  endif()
endif()
