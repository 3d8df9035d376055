#pragma once
// The test peer's web site: an HTTPS server on a loopback port, on a thread of its own (the
// client's web requests block), with a test certificate authority made at start-up. The
// authority's certificate is written to a file the client is told to trust; its key never
// leaves the process. Pages are scripted by path; every request is recorded.

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace VykTest::OnlinePeer {

struct WebRequestRecord {
    std::string method;
    std::string target;         // path and query as requested
    std::string authorization;  // the Authorization header, if any
    std::string contentType;
    std::string body;
};

class FakeWebSite {
public:
    // `folder`: where the authority's certificate file is written.
    explicit FakeWebSite(const std::string& folder);
    ~FakeWebSite();
    FakeWebSite(const FakeWebSite&) = delete;
    FakeWebSite& operator=(const FakeWebSite&) = delete;

    int port() const { return _port; }
    // "https://127.0.0.1:<port>" + path.
    std::string url(const std::string& path) const;
    const std::string& certificateFile() const { return _certificateFile; }

    // The reply body of a path (for GET and POST alike); unknown paths answer 404.
    void setPage(const std::string& path, const std::string& body);
    // A stalled site: connections are taken and held without a byte of answer, each recorded as
    // a "STALLED" request, and again as "STALLED-CLOSED" once the client gives it up.
    void setStalled(bool stalled);
    std::vector<WebRequestRecord> requests();

private:
    void serve();
    void handle(int fd);

    int _listen = -1;
    int _port = 0;
    std::string _certificateFile;
    void* _context = nullptr;  // SSL_CTX
    std::mutex _mutex;
    std::vector<std::pair<std::string, std::string>> _pages;
    std::vector<WebRequestRecord> _requests;
    bool _stopping = false;
    bool _stalled = false;
    std::vector<int> _held;  // the stalled connections (serving thread only)
    std::thread _thread;
};

} // namespace VykTest::OnlinePeer
