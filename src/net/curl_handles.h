#pragma once

#include <curl/curl.h>

#include <memory>

namespace corvane {

// Owners of libcurl's handles. Private to the client: the header pulls in curl.h.
struct CurlEasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct CurlMultiDeleter {
    void operator()(CURLM* handle) const { curl_multi_cleanup(handle); }
};
struct CurlSlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct CurlMimeDeleter {
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};

using CurlEasyHandle = std::unique_ptr<CURL, CurlEasyDeleter>;
using CurlMultiHandle = std::unique_ptr<CURLM, CurlMultiDeleter>;
using CurlMimeHandle = std::unique_ptr<curl_mime, CurlMimeDeleter>;

// curl_slist_append returns the new head (or null, leaving the old list intact), so the
// list is kept behind a small class rather than a bare unique_ptr.
class CurlSlist {
  public:
    // False when libcurl could not allocate the entry.
    bool Append(const char* line) {
        curl_slist* head = curl_slist_append(list_.get(), line);
        if (head == nullptr) {
            return false;
        }
        // The old head (if any) is now part of the list that `head` starts.
        static_cast<void>(list_.release());
        list_.reset(head);
        return true;
    }
    curl_slist* Get() const { return list_.get(); }
    void Clear() { list_.reset(); }

  private:
    std::unique_ptr<curl_slist, CurlSlistDeleter> list_;
};

}  // namespace corvane
