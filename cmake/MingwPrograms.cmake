# Small Windows programs that the Linux build makes with the MinGW-w64 cross compiler when
# it is installed: the exit-code helper that runs Windows programs under Wine, and the
# test programs of the process tests. Statically linked, so Wine needs no MinGW runtime.
if(NOT WIN32)
  find_program(CORVANE_MINGW_CXX x86_64-w64-mingw32-g++-posix)
endif()

# corvane_mingw_program(<target> OUTPUT <file.exe> SOURCES <files...> [LIBS <-lname...>])
# Does nothing when the cross compiler is missing; callers test CORVANE_MINGW_CXX.
function(corvane_mingw_program target)
  cmake_parse_arguments(ARG "" "OUTPUT" "SOURCES;LIBS" ${ARGN})
  if(NOT CORVANE_MINGW_CXX)
    return()
  endif()
  set(sources)
  foreach(source IN LISTS ARG_SOURCES)
    get_filename_component(source "${source}" ABSOLUTE)
    list(APPEND sources "${source}")
  endforeach()
  # The programs include headers from across src/; without a depfile from this one-shot
  # compile, depending on all of them keeps the programs from going stale.
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/*.h")
  add_custom_command(
    OUTPUT "${ARG_OUTPUT}"
    COMMAND "${CORVANE_MINGW_CXX}" -std=c++20 -O2 -municode -static -s
            -Wall -Wextra -Wpedantic -Wshadow -Werror
            "-I${PROJECT_SOURCE_DIR}/src" ${sources} -o "${ARG_OUTPUT}" ${ARG_LIBS}
    DEPENDS ${sources} ${headers}
    COMMENT "Building Windows program ${target} with MinGW-w64"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS "${ARG_OUTPUT}")
endfunction()
