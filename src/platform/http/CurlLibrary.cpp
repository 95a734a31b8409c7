// libcurl, loaded at the first request: a run that fetches nothing (most do; only notice pictures
// and the store page are fetched) neither maps the library nor the TLS and name-service stack it
// pulls in, nor runs their start-up. These are the library's own entry points that the layer
// calls, each handing on to the loaded library; without one (not installed), every call fails as
// curl does when it cannot start, and the layer reports the request as not started. An entry
// point the layer comes to call is added here (the link names any that is missing).
//
// They are hidden: the program does not export them, so the loaded library's own calls into
// itself never land here.
#define CURL_DISABLE_TYPECHECK  // the functions are defined here, not called
#pragma GCC visibility push(hidden)
#include <curl/curl.h>
#pragma GCC visibility pop
#include <dlfcn.h>

#include <cstdarg>

namespace {

struct Library {
    CURLcode (*globalInit)(long) = nullptr;
    CURL* (*easyInit)() = nullptr;
    void (*easyCleanup)(CURL*) = nullptr;
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
    const char* (*easyStrerror)(CURLcode) = nullptr;
    CURLM* (*multiInit)() = nullptr;
    CURLMcode (*multiCleanup)(CURLM*) = nullptr;
    CURLMcode (*multiAddHandle)(CURLM*, CURL*) = nullptr;
    CURLMcode (*multiRemoveHandle)(CURLM*, CURL*) = nullptr;
    CURLMcode (*multiPerform)(CURLM*, int*) = nullptr;
    CURLMcode (*multiPoll)(CURLM*, struct curl_waitfd[], unsigned int, int, int*) = nullptr;
    CURLMcode (*multiWakeup)(CURLM*) = nullptr;
    CURLMsg* (*multiInfoRead)(CURLM*, int*) = nullptr;
    CURLcode (*easyPerform)(CURL*) = nullptr;
    struct curl_slist* (*slistAppend)(struct curl_slist*, const char*) = nullptr;
    void (*slistFreeAll)(struct curl_slist*) = nullptr;
};

template <class F>
void Bind(void* handle, const char* name, F& f) {
    f = reinterpret_cast<F>(dlsym(handle, name));
}

// Loaded once, by whichever thread asks first; never unloaded (its threads and handles may
// outlive any owner here).
const Library& Curl() {
    static const Library lib = [] {
        Library l;
        void* h = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!h) return l;
        Bind(h, "curl_global_init", l.globalInit);
        Bind(h, "curl_easy_init", l.easyInit);
        Bind(h, "curl_easy_cleanup", l.easyCleanup);
        Bind(h, "curl_easy_setopt", l.easySetopt);
        Bind(h, "curl_easy_getinfo", l.easyGetinfo);
        Bind(h, "curl_easy_strerror", l.easyStrerror);
        Bind(h, "curl_multi_init", l.multiInit);
        Bind(h, "curl_multi_cleanup", l.multiCleanup);
        Bind(h, "curl_multi_add_handle", l.multiAddHandle);
        Bind(h, "curl_multi_remove_handle", l.multiRemoveHandle);
        Bind(h, "curl_multi_perform", l.multiPerform);
        Bind(h, "curl_multi_poll", l.multiPoll);
        Bind(h, "curl_multi_wakeup", l.multiWakeup);
        Bind(h, "curl_multi_info_read", l.multiInfoRead);
        Bind(h, "curl_easy_perform", l.easyPerform);
        Bind(h, "curl_slist_append", l.slistAppend);
        Bind(h, "curl_slist_free_all", l.slistFreeAll);
        return l;
    }();
    return lib;
}

}  // namespace

#pragma GCC visibility push(hidden)
extern "C" {

CURLcode curl_global_init(long flags) {
    const auto f = Curl().globalInit;
    return f ? f(flags) : CURLE_FAILED_INIT;
}

CURL* curl_easy_init() {
    const auto f = Curl().easyInit;
    return f ? f() : nullptr;
}

void curl_easy_cleanup(CURL* curl) {
    if (const auto f = Curl().easyCleanup) f(curl);
}

// The option's number says the type of its value: a long, a pointer (data or function), a
// 64-bit offset, or a blob's pointer.
CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
    const auto f = Curl().easySetopt;
    if (!f) return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, option);
    CURLcode result;
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        result = f(curl, option, va_arg(args, long));
    } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
        result = f(curl, option, va_arg(args, void*));
    } else if (option < CURLOPTTYPE_OFF_T) {
        // a function pointer travels as a data pointer does on every platform curl runs on
        result = f(curl, option, va_arg(args, void*));
    } else if (option < CURLOPTTYPE_BLOB) {
        result = f(curl, option, va_arg(args, curl_off_t));
    } else {
        result = f(curl, option, va_arg(args, void*));
    }
    va_end(args);
    return result;
}

// Every kind of information is written through a pointer.
CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
    const auto f = Curl().easyGetinfo;
    if (!f) return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, info);
    void* out = va_arg(args, void*);
    va_end(args);
    return f(curl, info, out);
}

const char* curl_easy_strerror(CURLcode code) {
    const auto f = Curl().easyStrerror;
    return f ? f(code) : "the HTTP library (libcurl.so.4) could not be loaded";
}

// A request run to its end on the calling thread.
CURLcode curl_easy_perform(CURL* curl) {
    const auto f = Curl().easyPerform;
    return f ? f(curl) : CURLE_FAILED_INIT;
}

// A request's header lines; none when the library is not there.
struct curl_slist* curl_slist_append(struct curl_slist* list, const char* line) {
    const auto f = Curl().slistAppend;
    return f ? f(list, line) : nullptr;
}

void curl_slist_free_all(struct curl_slist* list) {
    if (const auto f = Curl().slistFreeAll) f(list);
}

CURLM* curl_multi_init() {
    const auto f = Curl().multiInit;
    return f ? f() : nullptr;
}

CURLMcode curl_multi_cleanup(CURLM* multi) {
    const auto f = Curl().multiCleanup;
    return f ? f(multi) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* curl) {
    const auto f = Curl().multiAddHandle;
    return f ? f(multi, curl) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* curl) {
    const auto f = Curl().multiRemoveHandle;
    return f ? f(multi, curl) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_perform(CURLM* multi, int* running) {
    const auto f = Curl().multiPerform;
    return f ? f(multi, running) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_poll(CURLM* multi, struct curl_waitfd extra[], unsigned int count,
                          int timeoutMs, int* ready) {
    const auto f = Curl().multiPoll;
    return f ? f(multi, extra, count, timeoutMs, ready) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_wakeup(CURLM* multi) {
    const auto f = Curl().multiWakeup;
    return f ? f(multi) : CURLM_BAD_HANDLE;
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* left) {
    const auto f = Curl().multiInfoRead;
    if (!f) {
        if (left) *left = 0;
        return nullptr;
    }
    return f(multi, left);
}

}  // extern "C"
#pragma GCC visibility pop
