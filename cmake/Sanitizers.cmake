if(CORVANE_SANITIZE)
  set(_corvane_san -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_compile_options(${_corvane_san})
  add_link_options(${_corvane_san})
endif()

if(CORVANE_FUZZ)
  # Coverage instrumentation for the libraries; the fuzz targets add the fuzzer runtime.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
