# Where the update check looks for packages, how parser code is scrambled, and which
# publishers are trusted. The defaults lie under the reserved ".invalid" domain and trust no
# key, so a build nobody configured can never reach a real host nor accept any package.

set(_corvane_default_mirrors
  "https://raw.code-host.invalid/corvane/versioninfo/master/"
  "https://code-host.invalid/corvane/versioninfo/raw/master/"
  "http://corvane-a.dyndns.invalid/versioninfo/"
  "http://corvane-b.dyndns.invalid/versioninfo/"
  "http://corvane-c.dyndns.invalid/versioninfo/"
  "http://corvane-d.dyndns.invalid/versioninfo/"
  "http://corvane-e.dyndns.invalid/versioninfo/"
  "http://corvane1.freehost.invalid/versioninfo/"
  "http://corvane2.freehost.invalid/versioninfo/"
  "http://corvane3.freehost.invalid/versioninfo/"
  "http://corvane4.freehost.invalid/versioninfo/"
  "http://corvane5.freehost.invalid/versioninfo/"
  "http://corvane-f.dynhost.invalid/versioninfo/"
  "http://corvane-g.dynhost.invalid/versioninfo/"
  "http://corvane-h.dynhost.invalid/versioninfo/"
  "http://corvane-i.dynhost.invalid/versioninfo/")
set(CORVANE_MIRRORS "${_corvane_default_mirrors}" CACHE STRING
    "The 16 built-in mirror base addresses (a CMake list), each ending with /")
# base64 of http://reserve.corvane-mirrors.invalid/versioninfo/mirrors.txt
set(CORVANE_RESERVE_LIST_URL_BASE64
    "aHR0cDovL3Jlc2VydmUuY29ydmFuZS1taXJyb3JzLmludmFsaWQvdmVyc2lvbmluZm8vbWlycm9ycy50eHQ="
    CACHE STRING "The reserve list's address, base64 (standard alphabet)")
set(CORVANE_SCRAMBLE_MULTIPLIER "40503" CACHE STRING "Parser scrambler multiplier (0..65535)")
set(CORVANE_SCRAMBLE_ADDEND "14877" CACHE STRING "Parser scrambler addend (0..65535)")
set(CORVANE_SCRAMBLE_START_KEY "49845" CACHE STRING "Parser scrambler start key (0..65535)")
set(CORVANE_PUBLISHER_KEYS "" CACHE STRING
    "Trusted publisher keys: base64 Ed25519 public keys, comma-separated")

list(LENGTH CORVANE_MIRRORS _corvane_mirror_count)
if(NOT _corvane_mirror_count EQUAL 16)
  message(FATAL_ERROR "CORVANE_MIRRORS must hold 16 addresses, not ${_corvane_mirror_count}")
endif()
set(CORVANE_MIRRORS_INITIALIZER "")
foreach(_corvane_mirror IN LISTS CORVANE_MIRRORS)
  if(NOT _corvane_mirror MATCHES "^https?://[^\"\\\\]+/$")
    message(FATAL_ERROR "mirror \"${_corvane_mirror}\" must be an http(s) address ending with /")
  endif()
  string(APPEND CORVANE_MIRRORS_INITIALIZER "    \"${_corvane_mirror}\",\n")
endforeach()
foreach(_corvane_constant MULTIPLIER ADDEND START_KEY)
  set(_corvane_value "${CORVANE_SCRAMBLE_${_corvane_constant}}")
  if(NOT _corvane_value MATCHES "^[0-9]+$" OR _corvane_value GREATER 65535)
    message(FATAL_ERROR "CORVANE_SCRAMBLE_${_corvane_constant} must be a number 0..65535")
  endif()
endforeach()
foreach(_corvane_text_variable CORVANE_RESERVE_LIST_URL_BASE64 CORVANE_PUBLISHER_KEYS)
  if(NOT "${${_corvane_text_variable}}" MATCHES "^[A-Za-z0-9+/=, ]*$")
    message(FATAL_ERROR "${_corvane_text_variable} may hold base64 text and commas only")
  endif()
endforeach()

set(CORVANE_GENERATED_INCLUDE_DIR "${CMAKE_BINARY_DIR}/generated")
configure_file("${PROJECT_SOURCE_DIR}/src/updateinfo/retrieval_build_config.h.in"
               "${CORVANE_GENERATED_INCLUDE_DIR}/updateinfo/retrieval_build_config.h" @ONLY)
