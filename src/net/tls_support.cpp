/*
 * Reads the TLS feature bit of the libcurl in use at run time.
 */
#include "net/tls_support.h"

#include <curl/curl.h>

namespace corvane {

bool CurlSupportsTls() {
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    return info != nullptr && (info->features & CURL_VERSION_SSL) != 0;
}

}  // namespace corvane
