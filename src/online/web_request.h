#pragma once
// Web requests of the on-line client: the root reply that names the hub, and the account, event
// and account retrieval forms. Every exchange is HTTPS with certificate and host checks, blocks
// the main thread within a connect and a total time-out, and its reply (at most 65,536 bytes) is
// parsed as XML and walked element by element, parents before children.

#include "files/xml.h"
#include "platform/net/http_client.h"

#include <functional>
#include <memory>
#include <string>

namespace VykOnline {

// One web session; at most one open request.
class InternetSession {
public:
    static constexpr std::size_t kReplyCapacity = 65536;

    ~InternetSession() { Close(); }
    bool Open(const std::string& agent);
    bool Close();
    bool isOpen() const { return _open; }

    // The exchange's steps one by one: open a GET (the reply is fetched at once), or a POST to
    // send with SendForm; Read hands over the reply; CloseRequest forgets the request.
    bool OpenUrl(const std::string& url);
    bool OpenPostRequest(const std::string& url);
    bool SendForm(const std::string& body);
    bool Read(std::string& reply);
    bool CloseRequest();

    // Whole exchanges: true when at least one byte of reply arrived.
    bool Get(const std::string& url, std::string& reply);
    bool Post(const std::string& url, const std::string& body, std::string& reply);

    // HTTP authentication for the next exchanges (the event creation form's owner).
    void setCredentials(const std::string& userName, const std::string& password);

    // The authority file the sessions trust (tests); empty: the file named by the environment
    // variable VELTHAR_CA_FILE when it is set (a whole-program run against a test site), else
    // the system's authorities. Peer and host checks stay on either way.
    static void setCertificateFile(const std::string& fileName);
    static std::string certificateFile();
    static void setTimeouts(long connectMs, long totalMs);

private:
    VykPlatform::Net::HttpOptions options() const;

    bool _open = false;
    std::string _agent;
    std::string _userName;
    std::string _password;
    bool _requestOpen = false;
    bool _isPost = false;
    std::string _url;
    std::string _reply;
};

// The element callback: the document positioned at the element, its depth (0 at the top), the
// context.
using ElementCallback = std::function<void(VykFile::Xml& document, int depth)>;

class XmlElementWalker {
public:
    XmlElementWalker(const std::string& text, const ElementCallback& callback);
    bool parsed() const { return _document.hasRootElement(); }
    VykFile::Xml& document() { return _document; }

private:
    void walk(int parent, int depth, const ElementCallback& callback);
    VykFile::Xml _document;
};

class WebRequest {
public:
    virtual ~WebRequest();
    bool Open(const std::string& agent);
    bool Close();
    // True when the reply parsed into a document with a root element.
    bool Get(const std::string& url, const ElementCallback& callback);
    bool Post(const std::string& url, const std::string& body, const ElementCallback& callback);
    InternetSession& session() { return _session; }

private:
    InternetSession _session;
    std::unique_ptr<XmlElementWalker> _lastReply;
    bool _open = false;
};

// Internet layer checks of the lobby client's start.
bool InternetVersionSupported(int major, int minor);
bool InternetVersionSupported();
bool CheckInternetConnection(const std::string& url);
bool IsInternetConnected(unsigned* flags = nullptr);

// Case-insensitive comparison of two texts (tags, names, attribute values).
bool equalsIgnoringCase(const std::string& a, const std::string& b);

} // namespace VykOnline
