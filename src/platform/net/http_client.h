#pragma once
// HTTP exchanges for the web pages of the on-line service, through libcurl.
//
// [x] GET and POST (a form body with its content type), one exchange at a time, blocking the
//     calling thread (the game runs them on a worker), given up promptly when a cancel flag is set
// [x] HTTPS only: any other scheme is refused before a connection is made; certificate and host
//     name checks always on, against the system's authorities or a given authority file
// [x] connect and total time-outs; redirects not followed
// [x] HTTP authentication (user name and password) passed apart from the URL, never logged
// [x] a reply cut at the caller's capacity
// [ ] proxies beyond libcurl's environment defaults, cookies, caching, other schemes

#include <atomic>
#include <string>

namespace VykPlatform::Net {

struct HttpOptions {
    std::string agent;             // User-Agent text
    std::string certificateFile;   // PEM file of the trusted authorities; empty: the system's
    std::string userName;          // HTTP authentication; empty: none
    std::string password;
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 30000;
    // Set (from another thread): the exchange gives up at its next progress check, within a
    // fraction of a second, whatever it waits for. Null: never.
    const std::atomic<bool>* cancel = nullptr;
};

struct HttpResult {
    bool ok = false;       // an answer arrived (whatever its status)
    long status = 0;       // the HTTP status
    std::string body;      // at most `capacity` bytes of the answer
    std::string error;     // what went wrong when not ok
};

// True when the URL's scheme is https (case ignored).
bool isHttpsUrl(const std::string& url);

HttpResult httpGet(const std::string& url, const HttpOptions& options, std::size_t capacity);
HttpResult httpPost(const std::string& url, const std::string& body, const std::string& contentType,
                    const HttpOptions& options, std::size_t capacity);

} // namespace VykPlatform::Net
