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
endif()

if(CORVANE_BUILD_TOOLS)
  find_package(nlohmann_json 3 REQUIRED)
endif()

if(CORVANE_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
