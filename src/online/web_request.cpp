/*
 * Carries out single HTTPS exchanges and hands the parsed reply to a callback element by element.
 * WebRequest owns an InternetSession for the transport and the XmlElementWalker of its last parsed
 * reply. Open must come first; Get and Post then fetch the text, parse it and run the callback
 * before they return. The certificate file and the time-outs are shared by all sessions and read
 * again for each exchange.
 */
#include "online/web_request.h"

#include "online/web_task.h"

#include <cctype>
#include <cstdlib>

namespace VykOnline {

namespace Net = VykPlatform::Net;

namespace {
std::string gCertificateFile;
long gConnectTimeoutMs = 10000;
long gTotalTimeoutMs = 30000;
} // namespace

// The size test also keeps b[i] in range. The casts are needed because std::tolower is undefined
// for negative char values.
bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

void InternetSession::setCertificateFile(const std::string& fileName) { gCertificateFile = fileName; }

std::string InternetSession::certificateFile() {
    if (!gCertificateFile.empty())
        return gCertificateFile;
    // getenv gives null for an unset variable, and a std::string must not be built from null.
    const char* named = std::getenv("VELTHAR_CA_FILE");
    return named != nullptr ? std::string(named) : std::string();
}
void InternetSession::setTimeouts(long connectMs, long totalMs) {
    gConnectTimeoutMs = connectMs;
    gTotalTimeoutMs = totalMs;
}

Net::HttpOptions InternetSession::options() const {
    Net::HttpOptions options;
    options.agent = _agent;
    options.certificateFile = certificateFile();
    options.userName = _userName;
    options.password = _password;
    options.connectTimeoutMs = gConnectTimeoutMs;
    options.totalTimeoutMs = gTotalTimeoutMs;
    options.cancel = currentWebCancel();
    return options;
}

// Opening again drops the request at hand but keeps the credentials, so they may be set before
// Open. Nothing goes over the network yet.
bool InternetSession::Open(const std::string& agent) {
    Close();
    _agent = agent;
    _open = true;
    return true;
}

bool InternetSession::Close() {
    const bool wasOpen = _open;
    CloseRequest();
    _open = false;
    return wasOpen;
}

void InternetSession::setCredentials(const std::string& userName, const std::string& password) {
    _userName = userName;
    _password = password;
}

bool InternetSession::OpenUrl(const std::string& url) {
    if (!_open)
        return false;
    CloseRequest();
    const Net::HttpResult result = Net::httpGet(url, options(), kReplyCapacity);
    // A reply with an error status such as 404 counts as a failure, even when it has a body.
    if (!result.ok || result.status >= 400)
        return false;
    _reply = result.body;
    _requestOpen = true;
    _isPost = false;
    return true;
}

bool InternetSession::OpenPostRequest(const std::string& url) {
    if (!_open || !Net::isHttpsUrl(url))
        return false;
    CloseRequest();
    _url = url;
    _requestOpen = true;
    _isPost = true;
    return true;
}

// Refuses a request opened by OpenUrl. After a failed send the request stays open, so the caller
// still has to close it.
bool InternetSession::SendForm(const std::string& body) {
    if (!_requestOpen || !_isPost)
        return false;
    // The whole address goes out, its query included.
    const Net::HttpResult result =
        Net::httpPost(_url, body, "application/x-www-form-urlencoded", options(), kReplyCapacity);
    if (!result.ok || result.status >= 400)
        return false;
    _reply = result.body;
    return true;
}

// Copies the reply, so it can be read again until CloseRequest. An empty reply gives false, and
// without an open request the caller's text is left untouched.
bool InternetSession::Read(std::string& reply) {
    if (!_requestOpen)
        return false;
    reply = _reply;
    return !reply.empty();
}

bool InternetSession::CloseRequest() {
    const bool wasOpen = _requestOpen;
    _requestOpen = false;
    _isPost = false;
    _url.clear();
    _reply.clear();
    return wasOpen;
}

bool InternetSession::Get(const std::string& url, std::string& reply) {
    reply.clear();
    if (!OpenUrl(url))
        return false;
    Read(reply);
    CloseRequest();
    return !reply.empty();
}

bool InternetSession::Post(const std::string& url, const std::string& body, std::string& reply) {
    reply.clear();
    if (!OpenPostRequest(url))
        return false;
    const bool sent = SendForm(body);
    if (sent)
        Read(reply);
    CloseRequest();
    return sent && !reply.empty();
}

// The callback runs during construction, and not at all when the text has no root element.
XmlElementWalker::XmlElementWalker(const std::string& text, const ElementCallback& callback) {
    _document.parseText(text.c_str());
    if (_document.hasRootElement())
        walk(0, 0, callback);
}

void XmlElementWalker::walk(int parent, int depth, const ElementCallback& callback) {
    _document.setCurrent(parent, 0, 0);
    while (_document.findSibling(nullptr)) {
        const int current = _document.getCurrentIndex();
        if (!_document.tagName().empty())
            callback(_document, depth);
        // The callback may have moved the document's position, so it is put back on this element
        // before its children are looked for.
        _document.setCurrent(parent, current, 0);
        // Elements at depth kMaxDepth - 1 still reach the callback, but their children are not
        // walked, which bounds the recursion.
        if (_document.findChild(nullptr) && depth + 1 < VykFile::Xml::kMaxDepth)
            walk(current, depth + 1, callback);
        // The search for a child and the recursion move the position; the next findSibling must go
        // on from this element.
        _document.setCurrent(parent, current, 0);
    }
}

WebRequest::~WebRequest() {
    if (_open)
        Close();
    _lastReply.reset();
    _session.Close();
}

// Unlike the session's Open, this refuses a second call until Close and leaves the open session as
// it is.
bool WebRequest::Open(const std::string& agent) {
    if (_open || !_session.Open(agent))
        return false;
    _open = true;
    return true;
}

bool WebRequest::Close() {
    if (!_open || !_session.Close())
        return false;
    _open = false;
    return true;
}

bool WebRequest::Get(const std::string& url, const ElementCallback& callback) {
    if (!_open)
        return false;
    std::string reply;
    if (!_session.Get(url, reply))
        return false;
    // The earlier reply is replaced only after the new walk has finished; a failed exchange leaves
    // it in place.
    _lastReply = std::make_unique<XmlElementWalker>(reply, callback);
    return _lastReply->parsed();
}

// False does not prove that the form was not delivered: an empty reply, or one without a root
// element, also gives false after the body was sent.
bool WebRequest::Post(const std::string& url, const std::string& body, const ElementCallback& callback) {
    if (!_open)
        return false;
    std::string reply;
    if (!_session.Post(url, body, reply))
        return false;
    _lastReply = std::make_unique<XmlElementWalker>(reply, callback);
    return _lastReply->parsed();
}

bool InternetVersionSupported(int major, int minor) {
    // Versions compare as (major, minor) pairs: 2.0 is newer than 1.2.
    return major > 1 || (major == 1 && minor >= 2);
}

bool InternetVersionSupported() {
    return InternetVersionSupported(7, 88);  // libcurl's version, well past 1.2
}

// Judges the address by isHttpsUrl alone and makes no exchange itself.
bool CheckInternetConnection(const std::string& url) {
    return Net::isHttpsUrl(url);
}

bool IsInternetConnected(unsigned* flags) {
    if (flags)
        *flags = 0;
    return true;
}

} // namespace VykOnline
