#include "platform/net/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

namespace VykPlatform::Net {

namespace {

struct Sink {
    std::string* body;
    std::size_t capacity;
};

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
    return cancel->load(std::memory_order_relaxed) ? 1 : 0;  // non-zero aborts the transfer
}

void initialiseOnce() {
    static const bool done = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)done;
}

HttpResult exchange(const std::string& url, const std::string* body, const std::string& contentType,
                    const HttpOptions& options, std::size_t capacity) {
    HttpResult result;
    if (!isHttpsUrl(url)) {
        result.error = "only https addresses are used";
        return result;
    }
    initialiseOnce();
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = "no HTTP session";
        return result;
    }
    Sink sink{&result.body, capacity};
    curl_slist* headers = nullptr;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    if (options.cancel) {
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkCancel);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(options.cancel));
    }
    if (!options.agent.empty())
        curl_easy_setopt(curl, CURLOPT_USERAGENT, options.agent.c_str());
    if (!options.certificateFile.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, options.certificateFile.c_str());
    if (!options.userName.empty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, options.userName.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, options.password.c_str());
    }
    if (body) {
        headers = curl_slist_append(headers, ("Content-Type: " + contentType).c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body->size()));
    }
    const CURLcode code = curl_easy_perform(curl);
    // A write error after the capacity was reached is the cut reply, not a failure.
    const bool cut = code == CURLE_WRITE_ERROR && result.body.size() >= capacity;
    if (code == CURLE_OK || cut) {
        result.ok = true;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    } else {
        result.error = code == CURLE_ABORTED_BY_CALLBACK ? "cancelled" : curl_easy_strerror(code);
        result.body.clear();
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return result;
}

} // namespace

bool isHttpsUrl(const std::string& url) {
    static const std::string kScheme = "https://";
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
    return exchange(url, &body, contentType, options, capacity);
}

} // namespace VykPlatform::Net
