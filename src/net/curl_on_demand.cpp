// libcurl and the two dozen libraries it brings along (TLS, LDAP, Kerberos, SSH, RTMP, ...)
// took a fifth of the program's start, all of it before the first window could show,
// though nothing needs them until a mirror is asked. So the program does not link libcurl:
// these definitions of the functions it calls load libcurl at the first call and pass each
// call on. Without libcurl every call fails the way libcurl reports a failure, and the
// error texts say why.
#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdarg>
#include <string>

namespace {

constexpr const char* kLibcurlName = "libcurl.so.4";

class Libcurl {
  public:
    Libcurl(const Libcurl&) = delete;
    Libcurl& operator=(const Libcurl&) = delete;

    // Loaded once, by whichever thread asks first; kept for the process's life, since a
    // worker given up at shutdown may still be inside it.
    static const Libcurl& Get() {
        static const Libcurl library;
        return library;
    }

    void* Symbol(const char* name) const {
        return handle_ != nullptr ? dlsym(handle_, name) : nullptr;
    }

    const char* Failure() const { return failure_.c_str(); }

  private:
    Libcurl() : handle_(dlopen(kLibcurlName, RTLD_NOW | RTLD_LOCAL)) {
        if (handle_ == nullptr) {
            const char* reason = dlerror();
            failure_ = std::string("The transfer library ") + kLibcurlName +
                       " could not be loaded: " + (reason != nullptr ? reason : "unknown error");
        } else {
            failure_ = std::string("The transfer library ") + kLibcurlName +
                       " lacks a function this program calls";
        }
    }
    ~Libcurl() = default;

    void* handle_;
    std::string failure_;
};

// The library's own definition of `name`, looked up once; null when it cannot be had.
#define CORVANE_LIBCURL(name)                                                         \
    ([]() {                                                                           \
        /* NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast) dlsym's way */ \
        static const auto resolved =                                                  \
            reinterpret_cast<decltype(&::name)>(Libcurl::Get().Symbol(#name));        \
        return resolved;                                                              \
    }())

// How a function pointer travels through the variable arguments: as any function pointer.
using AnyFunction = void (*)();

}  // namespace

CURLcode curl_global_init(long flags) {
    const auto real = CORVANE_LIBCURL(curl_global_init);
    return real != nullptr ? real(flags) : CURLE_FAILED_INIT;
}

const char* curl_easy_strerror(CURLcode code) {
    const auto real = CORVANE_LIBCURL(curl_easy_strerror);
    return real != nullptr ? real(code) : Libcurl::Get().Failure();
}

const char* curl_multi_strerror(CURLMcode code) {
    const auto real = CORVANE_LIBCURL(curl_multi_strerror);
    return real != nullptr ? real(code) : Libcurl::Get().Failure();
}

curl_version_info_data* curl_version_info(CURLversion age) {
    const auto real = CORVANE_LIBCURL(curl_version_info);
    return real != nullptr ? real(age) : nullptr;
}

CURL* curl_easy_init() {
    const auto real = CORVANE_LIBCURL(curl_easy_init);
    return real != nullptr ? real() : nullptr;
}

void curl_easy_cleanup(CURL* curl) {
    if (const auto real = CORVANE_LIBCURL(curl_easy_cleanup)) {
        real(curl);
    }
}

// NOLINTBEGIN(cppcoreguidelines-pro-type-vararg,cppcoreguidelines-pro-bounds-array-to-pointer-decay):
// libcurl's own interface takes its values through variable arguments, after an enumeration
// whose type (unsigned int, it has no negative values) promotion leaves as it is; clang
// warns of the enumeration all the same.
#ifdef __clang__
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wvarargs"
#endif
CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
    const auto real = CORVANE_LIBCURL(curl_easy_setopt);
    if (real == nullptr) {
        return CURLE_FAILED_INIT;
    }
    // The option's number tells the type of its value, as libcurl reads it.
    std::va_list values;
    va_start(values, option);
    CURLcode result = CURLE_OK;
    // On some systems curl_off_t is long, which makes two branches look alike.
    // NOLINTNEXTLINE(bugprone-branch-clone)
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        result = real(curl, option, va_arg(values, long));
    } else if (option >= CURLOPTTYPE_FUNCTIONPOINT && option < CURLOPTTYPE_OFF_T) {
        result = real(curl, option, va_arg(values, AnyFunction));
    } else if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB) {
        result = real(curl, option, va_arg(values, curl_off_t));
    } else {
        // Objects, texts, lists and blobs: pointers all.
        result = real(curl, option, va_arg(values, void*));
    }
    va_end(values);
    return result;
}

CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
    const auto real = CORVANE_LIBCURL(curl_easy_getinfo);
    if (real == nullptr) {
        return CURLE_FAILED_INIT;
    }
    // Every piece of information is written through a pointer.
    std::va_list values;
    va_start(values, info);
    const CURLcode result = real(curl, info, va_arg(values, void*));
    va_end(values);
    return result;
}
#ifdef __clang__
#pragma clang diagnostic pop
#endif
// NOLINTEND(cppcoreguidelines-pro-type-vararg,cppcoreguidelines-pro-bounds-array-to-pointer-decay)

curl_slist* curl_slist_append(curl_slist* list, const char* data) {
    const auto real = CORVANE_LIBCURL(curl_slist_append);
    return real != nullptr ? real(list, data) : nullptr;
}

void curl_slist_free_all(curl_slist* list) {
    if (const auto real = CORVANE_LIBCURL(curl_slist_free_all)) {
        real(list);
    }
}

void curl_free(void* pointer) {
    if (const auto real = CORVANE_LIBCURL(curl_free)) {
        real(pointer);
    }
}

curl_mime* curl_mime_init(CURL* easy) {
    const auto real = CORVANE_LIBCURL(curl_mime_init);
    return real != nullptr ? real(easy) : nullptr;
}

void curl_mime_free(curl_mime* mime) {
    if (const auto real = CORVANE_LIBCURL(curl_mime_free)) {
        real(mime);
    }
}

curl_mimepart* curl_mime_addpart(curl_mime* mime) {
    const auto real = CORVANE_LIBCURL(curl_mime_addpart);
    return real != nullptr ? real(mime) : nullptr;
}

CURLcode curl_mime_name(curl_mimepart* part, const char* name) {
    const auto real = CORVANE_LIBCURL(curl_mime_name);
    return real != nullptr ? real(part, name) : CURLE_FAILED_INIT;
}

CURLcode curl_mime_type(curl_mimepart* part, const char* mimetype) {
    const auto real = CORVANE_LIBCURL(curl_mime_type);
    return real != nullptr ? real(part, mimetype) : CURLE_FAILED_INIT;
}

CURLcode curl_mime_data(curl_mimepart* part, const char* data, size_t datasize) {
    const auto real = CORVANE_LIBCURL(curl_mime_data);
    return real != nullptr ? real(part, data, datasize) : CURLE_FAILED_INIT;
}

CURLM* curl_multi_init() {
    const auto real = CORVANE_LIBCURL(curl_multi_init);
    return real != nullptr ? real() : nullptr;
}

CURLMcode curl_multi_cleanup(CURLM* multi) {
    const auto real = CORVANE_LIBCURL(curl_multi_cleanup);
    return real != nullptr ? real(multi) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* easy) {
    const auto real = CORVANE_LIBCURL(curl_multi_add_handle);
    return real != nullptr ? real(multi, easy) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* easy) {
    const auto real = CORVANE_LIBCURL(curl_multi_remove_handle);
    return real != nullptr ? real(multi, easy) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_perform(CURLM* multi, int* running) {
    const auto real = CORVANE_LIBCURL(curl_multi_perform);
    return real != nullptr ? real(multi, running) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_poll(CURLM* multi, curl_waitfd extraFds[], unsigned int extraCount,
                          int timeoutMs, int* ready) {
    const auto real = CORVANE_LIBCURL(curl_multi_poll);
    return real != nullptr ? real(multi, extraFds, extraCount, timeoutMs, ready)
                           : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_wakeup(CURLM* multi) {
    const auto real = CORVANE_LIBCURL(curl_multi_wakeup);
    return real != nullptr ? real(multi) : CURLM_INTERNAL_ERROR;
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* left) {
    const auto real = CORVANE_LIBCURL(curl_multi_info_read);
    return real != nullptr ? real(multi, left) : nullptr;
}

CURLU* curl_url() {
    const auto real = CORVANE_LIBCURL(curl_url);
    return real != nullptr ? real() : nullptr;
}

void curl_url_cleanup(CURLU* handle) {
    if (const auto real = CORVANE_LIBCURL(curl_url_cleanup)) {
        real(handle);
    }
}

CURLUcode curl_url_set(CURLU* handle, CURLUPart what, const char* part, unsigned int flags) {
    const auto real = CORVANE_LIBCURL(curl_url_set);
    return real != nullptr ? real(handle, what, part, flags) : CURLUE_OUT_OF_MEMORY;
}

CURLUcode curl_url_get(CURLU* handle, CURLUPart what, char** part, unsigned int flags) {
    const auto real = CORVANE_LIBCURL(curl_url_get);
    return real != nullptr ? real(handle, what, part, flags) : CURLUE_OUT_OF_MEMORY;
}
