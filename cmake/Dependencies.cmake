find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

if(NOT WIN32)
  # The POSIX protected-data store and the signatures use libsodium.
  pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
endif()

if(NOT WIN32)
  # bookworm's libzip CMake config is broken, so pkg-config it is.
  pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
  pkg_check_modules(LIBCURL REQUIRED IMPORTED_TARGET libcurl)
  pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
  # SHA-256 with the processor's SHA instructions; libcurl loads this library anyway.
  find_package(OpenSSL 3 REQUIRED COMPONENTS Crypto)
endif()

if(NOT WIN32 AND NOT CORVANE_FUZZ)
  # The windows (src/ui) and their tests. Without Qt 6 the core, the tools and their tests
  # still build; the Windows (MinGW) build has no Qt here, and the fuzz targets need none.
  find_package(Qt6 6.4 QUIET COMPONENTS Widgets OPTIONAL_COMPONENTS Test)
  if(NOT Qt6Widgets_FOUND)
    message(STATUS "Qt 6 Widgets not found: the windows (corvane_ui) are left out")
  endif()
  # On X11 the dialog centres itself over the installer's window, whose place only the X
  # server knows; without libxcb it lets the window system place it.
  pkg_check_modules(XCB QUIET IMPORTED_TARGET xcb)
endif()

if(CORVANE_BUILD_TOOLS)
  find_package(nlohmann_json 3 REQUIRED)
endif()

if(CORVANE_BUILD_TESTS AND WIN32 AND CMAKE_CROSSCOMPILING)
  # No GoogleTest library exists for MinGW here: build it from Debian's sources.
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  foreach(library gtest gtest_main gmock gmock_main)
    if(NOT TARGET GTest::${library})
      add_library(GTest::${library} ALIAS ${library})
    endif()
  endforeach()
elseif(CORVANE_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()

if(NOT WIN32)
  # Loopback servers of the network tests and the fetch benchmark; pkg-config brings the
  # defines its build used.
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
