/*
 * Performs one blocking HTTPS request at a time through libcurl functions looked up at run time.
 * httpGet and httpPost both go through exchange, which checks the scheme, obtains the function
 * table, sets up a session of its own and runs it. During the transfer libcurl calls back to store
 * the body up to the capacity and to check the cancel flag. The function table is the state shared
 * between requests.
 */
#include "platform/net/http_client.h"

#include "platform/process/system_library.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

namespace VykPlatform::Net {

namespace {

struct Sink {
    std::string* body;
    std::size_t capacity;
};

// With a capacity of 1000 and 900 bytes stored, a block of 300 adds 100 and returns 100, which
// libcurl treats as a write error. The inner min keeps the unsigned subtraction from wrapping.
std::size_t writeBody(char* data, std::size_t size, std::size_t count, void* user) {
    Sink* sink = static_cast<Sink*>(user);
    const std::size_t bytes = size * count;
    const std::size_t room = sink->capacity - std::min(sink->capacity, sink->body->size());
    sink->body->append(data, std::min(bytes, room));
    // Taking less than offered ends the transfer: the reply is cut at the capacity.
    return std::min(bytes, room);
}

int checkCancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* cancel = static_cast<const std::atomic<bool>*>(user);
    // Relaxed order is enough because the flag guards no other data.
    return cancel->load(std::memory_order_relaxed) ? 1 : 0;  // non-zero aborts the transfer
}

// libcurl's functions, from the library loaded on the first exchange: the game links none of
// it, so a start that never goes on line loads none of its libraries.
struct Curl {
    decltype(&curl_global_init) globalInit;
    decltype(&curl_easy_init) easyInit;
    decltype(&curl_easy_setopt) easySetopt;
    decltype(&curl_easy_perform) easyPerform;
    decltype(&curl_easy_getinfo) easyGetinfo;
    decltype(&curl_easy_strerror) easyStrerror;
    decltype(&curl_easy_cleanup) easyCleanup;
    decltype(&curl_slist_append) slistAppend;
    decltype(&curl_slist_free_all) slistFreeAll;
    std::string error;  // why HTTPS cannot be used; empty when every function was found
};

// The static initialiser runs once even if several threads arrive together, which also keeps the
// global start-up single. A failure is remembered too: later calls get the same error without a
// new attempt.
const Curl& curl() {
    static const Curl api = [] {
        VykPlatform::SystemLibrary library("libcurl.so.4");
        Curl found{};
        library.find(found.globalInit, "curl_global_init");
        library.find(found.easyInit, "curl_easy_init");
        library.find(found.easySetopt, "curl_easy_setopt");
        library.find(found.easyPerform, "curl_easy_perform");
        library.find(found.easyGetinfo, "curl_easy_getinfo");
        library.find(found.easyStrerror, "curl_easy_strerror");
        library.find(found.easyCleanup, "curl_easy_cleanup");
        library.find(found.slistAppend, "curl_slist_append");
        library.find(found.slistFreeAll, "curl_slist_free_all");
        found.error = library.error();
        // The start-up function is called only when the lookups left no error, as its pointer may
        // not be usable otherwise.
        if (found.error.empty() && found.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            found.error = "the HTTP library could not start";
        return found;
    }();
    return api;
}

HttpResult exchange(const std::string& url, const std::string* body, const std::string& contentType,
                    const HttpOptions& options, std::size_t capacity) {
    HttpResult result;
    if (!isHttpsUrl(url)) {
        result.error = "only https addresses are used";
        return result;
    }
    const Curl& api = curl();
    if (!api.error.empty()) {
        result.error = api.error;
        return result;
    }
    // From here on the local name hides the function curl(), so the table has to be fetched first.
    CURL* curl = api.easyInit();
    if (!curl) {
        result.error = "no HTTP session";
        return result;
    }
    Sink sink{&result.body, capacity};
    curl_slist* headers = nullptr;
    // Options are passed as variadic arguments, so numeric ones must really be long; hence the L
    // suffixes and the cast of the body size.
    api.easySetopt(curl, CURLOPT_URL, url.c_str());
    api.easySetopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    // A redirect comes back as an ordinary answer, for example ok with status 302.
    api.easySetopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    api.easySetopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    api.easySetopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps libcurl from using signals for time-outs, which would be unsafe when exchanges run on
    // worker threads.
    api.easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    api.easySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    api.easySetopt(curl, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs);
    api.easySetopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    api.easySetopt(curl, CURLOPT_WRITEDATA, &sink);
    if (options.cancel) {
        // libcurl calls the progress function only when NOPROGRESS is switched off.
        api.easySetopt(curl, CURLOPT_NOPROGRESS, 0L);
        api.easySetopt(curl, CURLOPT_XFERINFOFUNCTION, checkCancel);
        api.easySetopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(options.cancel));
    }
    if (!options.agent.empty())
        api.easySetopt(curl, CURLOPT_USERAGENT, options.agent.c_str());
    if (!options.certificateFile.empty())
        api.easySetopt(curl, CURLOPT_CAINFO, options.certificateFile.c_str());
    if (!options.userName.empty()) {
        api.easySetopt(curl, CURLOPT_USERNAME, options.userName.c_str());
        api.easySetopt(curl, CURLOPT_PASSWORD, options.password.c_str());
    }
    if (body) {
        headers = api.slistAppend(headers, ("Content-Type: " + contentType).c_str());
        api.easySetopt(curl, CURLOPT_HTTPHEADER, headers);
        api.easySetopt(curl, CURLOPT_POST, 1L);
        // libcurl keeps this pointer without copying the data, so the body must live until the
        // transfer ends; the caller's reference ensures that. The explicit size lets the body
        // contain zero bytes.
        api.easySetopt(curl, CURLOPT_POSTFIELDS, body->data());
        api.easySetopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body->size()));
    }
    const CURLcode code = api.easyPerform(curl);
    // A write error after the capacity was reached is the cut reply, not a failure.
    const bool cut = code == CURLE_WRITE_ERROR && result.body.size() >= capacity;
    // The HTTP status plays no part in ok, so a 404 counts as an answer. A cut reply has its
    // status as well, since the headers precede the body.
    if (code == CURLE_OK || cut) {
        result.ok = true;
        api.easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    } else {
        result.error = code == CURLE_ABORTED_BY_CALLBACK ? "cancelled" : api.easyStrerror(code);
        // Drops a partly received body, so a failed result never carries half an answer.
        result.body.clear();
    }
    // The header list is used during the transfer, so it is freed only now; for a GET it is null,
    // which libcurl accepts.
    api.slistFreeAll(headers);
    api.easyCleanup(curl);
    return result;
}

} // namespace

bool isHttpsUrl(const std::string& url) {
    static const std::string kScheme = "https://";
    // std::equal reads eight characters of the URL, so a shorter text must be turned away first.
    if (url.size() < kScheme.size())
        return false;
    return std::equal(kScheme.begin(), kScheme.end(), url.begin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

HttpResult httpGet(const std::string& url, const HttpOptions& options, std::size_t capacity) {
    return exchange(url, nullptr, {}, options, capacity);
}

HttpResult httpPost(const std::string& url, const std::string& body, const std::string& contentType,
                    const HttpOptions& options, std::size_t capacity) {
    // The body's address is never null, so an empty body is still sent as a POST.
    return exchange(url, &body, contentType, options, capacity);
}

} // namespace VykPlatform::Net
