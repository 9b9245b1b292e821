if(CORVANE_SANITIZE)
  set(_corvane_san -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_compile_options(${_corvane_san})
  add_link_options(${_corvane_san})
endif()

if(CORVANE_TSAN)
  if(CORVANE_SANITIZE)
    message(FATAL_ERROR "CORVANE_TSAN and CORVANE_SANITIZE cannot be combined")
  endif()
  set(_corvane_tsan -fsanitize=thread -fno-omit-frame-pointer)
  add_compile_options(${_corvane_tsan})
  add_link_options(${_corvane_tsan})
endif()

if(CORVANE_FUZZ)
  # Coverage instrumentation for the libraries; the fuzz targets add the fuzzer runtime.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
