#include "support/online_peer/fake_web_site.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace VykTest::OnlinePeer {

namespace {

void addExtension(X509* certificate, X509* issuer, int id, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, id, value);
    if (!extension)
        throw std::runtime_error("peer: certificate extension");
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

X509* makeCertificate(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, long serial, bool authority) {
    X509* certificate = X509_new();
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial);
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 86400);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509_set_issuer_name(certificate, issuer ? X509_get_subject_name(issuer) : name);
    X509* signer = issuer ? issuer : certificate;
    if (authority) {
        addExtension(certificate, signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(certificate, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
        addExtension(certificate, signer, NID_subject_key_identifier, "hash");
    } else {
        addExtension(certificate, signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(certificate, signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
        addExtension(certificate, signer, NID_ext_key_usage, "serverAuth");
        addExtension(certificate, signer, NID_authority_key_identifier, "keyid:always");
    }
    X509_sign(certificate, issuerKey ? issuerKey : key, EVP_sha256());
    return certificate;
}

} // namespace

FakeWebSite::FakeWebSite(const std::string& folder) {
    // A test authority and a server certificate for 127.0.0.1, made fresh for each site.
    EVP_PKEY* authorityKey = EVP_EC_gen("P-256");
    EVP_PKEY* serverKey = EVP_EC_gen("P-256");
    X509* authority = makeCertificate(authorityKey, "Velthar Test Authority", nullptr, nullptr, 1, true);
    X509* server = makeCertificate(serverKey, "127.0.0.1", authority, authorityKey, 2, false);
    _certificateFile = folder + "/test_authority.pem";
    if (std::FILE* file = std::fopen(_certificateFile.c_str(), "w")) {
        PEM_write_X509(file, authority);
        std::fclose(file);
    }
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(context, server);
    SSL_CTX_use_PrivateKey(context, serverKey);
    _context = context;
    X509_free(server);
    X509_free(authority);
    EVP_PKEY_free(serverKey);
    EVP_PKEY_free(authorityKey);

    _listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(_listen, 8) != 0)
        throw std::runtime_error("peer: web site cannot listen");
    socklen_t size = sizeof address;
    ::getsockname(_listen, reinterpret_cast<sockaddr*>(&address), &size);
    _port = ntohs(address.sin_port);
    _thread = std::thread([this] { serve(); });
}

FakeWebSite::~FakeWebSite() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
    }
    _thread.join();
    ::close(_listen);
    SSL_CTX_free(static_cast<SSL_CTX*>(_context));
    std::remove(_certificateFile.c_str());
}

std::string FakeWebSite::url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(_port) + path; }

void FakeWebSite::setPage(const std::string& path, const std::string& body) {
    std::lock_guard<std::mutex> lock(_mutex);
    for (auto& page : _pages) {
        if (page.first == path) {
            page.second = body;
            return;
        }
    }
    _pages.emplace_back(path, body);
}

std::vector<WebRequestRecord> FakeWebSite::requests() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _requests;
}

void FakeWebSite::setStalled(bool stalled) {
    std::lock_guard<std::mutex> lock(_mutex);
    _stalled = stalled;
}

void FakeWebSite::serve() {
    while (true) {
        bool stalled = false;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            if (_stopping)
                break;
            stalled = _stalled;
        }
        std::vector<pollfd> fds{{_listen, POLLIN, 0}};
        for (const int held : _held)
            fds.push_back({held, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), 20) <= 0)
            continue;
        // What a held client sends is read and dropped; its close is recorded.
        for (std::size_t i = 1; i < fds.size(); ++i) {
            if (fds[i].revents == 0)
                continue;
            char scratch[4096];
            if (::recv(fds[i].fd, scratch, sizeof scratch, MSG_DONTWAIT) > 0)
                continue;
            ::close(fds[i].fd);
            std::erase(_held, fds[i].fd);
            std::lock_guard<std::mutex> lock(_mutex);
            _requests.push_back({"STALLED-CLOSED", "", "", "", ""});
        }
        if ((fds[0].revents & POLLIN) == 0)
            continue;
        const int client = ::accept4(_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        if (stalled) {
            _held.push_back(client);
            std::lock_guard<std::mutex> lock(_mutex);
            _requests.push_back({"STALLED", "", "", "", ""});
            continue;
        }
        handle(client);
        ::close(client);
    }
    for (const int held : _held)
        ::close(held);
    _held.clear();
}

void FakeWebSite::handle(int fd) {
    timeval timeout{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    SSL* ssl = SSL_new(static_cast<SSL_CTX*>(_context));
    SSL_set_fd(ssl, fd);
    if (SSL_accept(ssl) != 1) {
        SSL_free(ssl);
        return;  // a client that refused the certificate, or spoke plain HTTP
    }
    std::string request;
    char buffer[4096];
    std::size_t headerEnd = std::string::npos;
    std::size_t contentLength = 0;
    while (true) {
        if (headerEnd == std::string::npos) {
            headerEnd = request.find("\r\n\r\n");
            if (headerEnd != std::string::npos) {
                const std::string headers = request.substr(0, headerEnd);
                const std::size_t at = headers.find("Content-Length: ");
                if (at != std::string::npos)
                    contentLength = std::stoul(headers.substr(at + 16));
            }
        }
        if (headerEnd != std::string::npos && request.size() >= headerEnd + 4 + contentLength)
            break;
        const int got = SSL_read(ssl, buffer, sizeof buffer);
        if (got <= 0)
            break;
        request.append(buffer, static_cast<std::size_t>(got));
    }
    WebRequestRecord record;
    const std::size_t space = request.find(' ');
    const std::size_t space2 = request.find(' ', space + 1);
    if (space != std::string::npos && space2 != std::string::npos) {
        record.method = request.substr(0, space);
        record.target = request.substr(space + 1, space2 - space - 1);
    }
    const auto header = [&request, headerEnd](const char* name) {
        const std::size_t at = request.find(std::string("\r\n") + name + ": ");
        if (at == std::string::npos || at > headerEnd)
            return std::string();
        const std::size_t start = at + 4 + std::char_traits<char>::length(name);
        return request.substr(start, request.find("\r\n", start) - start);
    };
    record.authorization = header("Authorization");
    record.contentType = header("Content-Type");
    if (headerEnd != std::string::npos)
        record.body = request.substr(headerEnd + 4);
    std::string body;
    bool found = false;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _requests.push_back(record);
        const std::string path = record.target.substr(0, record.target.find('?'));
        for (const auto& page : _pages) {
            if (page.first == path) {
                body = page.second;
                found = true;
            }
        }
    }
    const std::string reply = std::string(found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
                              "Content-Type: text/xml\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) +
                              "\r\n\r\n" + body;
    SSL_write(ssl, reply.data(), static_cast<int>(reply.size()));
    SSL_shutdown(ssl);
    SSL_free(ssl);
}

} // namespace VykTest::OnlinePeer
