// NetManager's properties ("Client.ini") and the hub parameters of the root web reply.
#include "online/client_log.h"
#include "core/exception_log.h"
#include "online/hub_cipher.h"
#include "online/net_clock.h"
#include "online/net_manager.h"
#include "online/password_store.h"
#include "online/property_file.h"
#include "online/web_request.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace VykOnline {

namespace {

struct HubParameterFlags {
    bool hubAddress = false;
    bool hubPort = false;
    bool newAccount = false;
    bool eventCreation = false;
    bool authenticate = false;
    bool tos = false;
};
HubParameterFlags gTaken;
std::string gReplyHost;  // host of the root URL whose reply is read

// The host of an address ("https://host:port/path" gives "host"), lower case.
std::string hostOf(const std::string& url) {
    const std::size_t scheme = url.find("://");
    if (scheme == std::string::npos)
        return {};
    const std::size_t start = scheme + 3;
    std::size_t end = url.find_first_of(":/?#", start);
    std::string host = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::size_t at = host.rfind('@');
    if (at != std::string::npos)
        host.erase(0, at + 1);
    for (char& c : host)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return host;
}

// The web pages that take the player's password and personal data must be HTTPS pages of the
// host that gave the root reply: a reply cannot send them elsewhere.
bool acceptedPage(const std::string& url) {
    if (VykPlatform::Net::isHttpsUrl(url) && (gReplyHost.empty() || hostOf(url) == gReplyHost))
        return true;
    // Logged, so a service that names its pages wrongly can be told from one that is down: the
    // player's form then reports its page not available.
    LogStampedMessage("A web page the service named is refused (not https on the service's host): " + url, LogLevel::kError);
    return false;
}

std::string bounded(const std::string& text, std::size_t characters) { return text.substr(0, characters); }

std::string textOf(const PropertyFile& file, const char* name) {
    const PropertyValue* value = file.find(name);
    if (!value)
        return {};
    if (value->kind() == PropertyValue::kIntegers)
        return std::to_string(value->intAt(0));
    return value->textAt(0);
}

std::int32_t intOf(const PropertyFile& file, const char* name) {
    const PropertyValue* value = file.find(name);
    if (!value)
        return 0;
    if (value->kind() == PropertyValue::kFloats)
        return static_cast<std::int32_t>(value->floatAt(0));
    if (value->kind() == PropertyValue::kText || value->kind() == PropertyValue::kTexts)
        return std::atoi(value->textAt(0).c_str());
    return value->intAt(0);
}

} // namespace

void resetHubParameterFlags() { gTaken = {}; }

void NetManager::LoadProperties(const std::string& fileName) {
    if (!available("LoadProperties"))
        return;
    PropertyFile file;
    if (!file.load(fileName))
        file = PropertyFile();
    // Every key with its default; a key in the file keeps its value. The password is not
    // remembered unless the player asks for it.
    file.insert(PropertyValue("Application", "VORNX"));
    file.insert(PropertyValue("RootUrl", "https://online.velthar.example:8080/user/root"));
    file.insert(PropertyValue("Root2Url", "https://www.velthar.example:8080/online/root"));
    file.insert(PropertyValue("LoggingLevelFlags", std::int32_t{0}));
    file.insert(PropertyValue("CUSTID", ""));
    file.insert(PropertyValue("REMPW", std::int32_t{0}));
    file.insert(PropertyValue("Version", "1.b1"));
    file.insert(PropertyValue("Logname", "ClientLog.txt"));
    file.insert(PropertyValue("NetworkUpdateRate", std::int32_t{100}));
    file.insert(PropertyValue("RenameLog", std::int32_t{0}));
    file.insert(PropertyValue("StdOut", "-null"));

    gApplicationName = bounded(textOf(file, "Application"), 63);
    gRootUrl = bounded(textOf(file, "RootUrl"), 255);
    gRoot2Url = bounded(textOf(file, "Root2Url"), 255);
    gNetworkUpdateRate = intOf(file, "NetworkUpdateRate");
    gLogFileName = textOf(file, "Logname");
    if (gLogFileName.empty())
        gLogFileName = "ClientLog.txt";
    gLoggingLevelFlags = static_cast<std::uint32_t>(intOf(file, "LoggingLevelFlags"));
    file.erase("ServerPort");
    file.erase("ServerIPAddress");
    gRenameLog = intOf(file, "RenameLog") != 0;
    gCustomerId = bounded(textOf(file, "CUSTID"), 12);
    gRememberPassword = intOf(file, "REMPW") != 0;
    // The remembered password lives in the password store. One that an earlier version left in
    // the clear in this file moves there and leaves the file.
    const std::string legacy = bounded(textOf(file, "PASSWD"), 12);
    file.erase("PASSWD");
    if (gRememberPassword && !legacy.empty())
        PasswordStore::save(gCustomerId, legacy);
    gPassword.clear();
    if (gRememberPassword)
        gPassword = bounded(PasswordStore::load(gCustomerId).value_or(std::string()), 12);
    file.erase("ACCT#");
    // The hub's cookie is a setting; the file names it only when it differs from the default.
    const std::string cookie = textOf(file, "HubCookie");
    gHubCookie = cookie.empty() ? kDefaultHubCookie : bounded(cookie, 63);

    if (gRenameLog) {
        const std::string numbered = "ClientLog" + std::to_string(netBaseMilliseconds()) + ".txt";
        std::rename(gLogFileName.c_str(), numbered.c_str());  // a failure (name taken) is ignored
    }
    // Rewritten as read (the password moved out, the values it lacked added): a failure is kept,
    // since nobody asked for this save to tell it.
    if (!file.saveAs(fileName)) {
        const std::string text = fileName + " not saved: " + file.lastError();
        std::fprintf(stderr, "%s\n", text.c_str());
        VykApplication::appendFailureLogEntry("SAVE ERROR", text);
    }
}

bool NetManager::SetProperties(const char* customerId, const char* password, const char* keyText, bool remember) {
    if (!available("SetProperties")) {
        gAccountKeyValid = false;
        return false;
    }
    if (!customerId || !password || !keyText) {
        gAccountKeyValid = false;
        return false;
    }
    if (std::string(keyText) == "EmptyKey") {
        gAccountKeyValid = false;
    } else {
        const std::optional<std::string> key = Base64Decode(keyText);
        if (key && key->size() == gAccountKey.size()) {
            std::copy(key->begin(), key->end(), gAccountKey.begin());
            gAccountKeyValid = true;
        } else {
            gAccountKeyValid = false;
        }
    }
    gCustomerId = bounded(customerId, 12);
    gPassword = bounded(password, 12);
    gRememberPassword = remember;
    return gAccountKeyValid;
}

std::string NetManager::SaveProperties(const std::string& fileName) {
    if (!available("SaveProperties"))
        return std::string();
    PropertyFile file;
    file.load(fileName);
    file.erase("CUSTID");
    file.insert(PropertyValue("CUSTID", gCustomerId));
    file.erase("PASSWD");
    file.erase("REMPW");
    // The password itself goes to the password store, never into this file.
    if (gRememberPassword) {
        file.insert(PropertyValue("REMPW", std::int32_t{1}));
        PasswordStore::save(gCustomerId, gPassword);
    } else {
        file.insert(PropertyValue("REMPW", std::int32_t{0}));
        PasswordStore::forget();
    }
    if (file.saveAs(fileName))
        return std::string();
    return fileName + " not saved: " + file.lastError();
}

void NetManager::ApplyHubParameter(const std::string& name, const std::string& value) {
    if (equalsIgnoringCase(name, "HubIPAddress") || equalsIgnoringCase(name, "HubAddress")) {
        if (!gTaken.hubAddress) {
            gHubAddress = bounded(value, 63);
            gTaken.hubAddress = true;
        }
    } else if (equalsIgnoringCase(name, "HubPort")) {
        if (!gTaken.hubPort) {
            gHubPort = std::atoi(value.c_str());
            gTaken.hubPort = true;
        }
    } else if (equalsIgnoringCase(name, "NewAccount")) {
        if (!gTaken.newAccount && acceptedPage(value)) {
            gNewAccountUrl = bounded(value, 255);
            gTaken.newAccount = true;
        }
    } else if (equalsIgnoringCase(name, "EventCreationUrl")) {
        if (!gTaken.eventCreation && acceptedPage(value)) {
            gEventCreationUrl = bounded(value, 255);
            gTaken.eventCreation = true;
        }
    } else if (equalsIgnoringCase(name, "authenticateurl")) {
        if (!gTaken.authenticate && acceptedPage(value)) {
            gAuthenticateUrl = bounded(value, 255);
            gTaken.authenticate = true;
        }
    } else if (equalsIgnoringCase(name, "tosurl")) {
        if (!gTaken.tos && acceptedPage(value)) {
            gTosUrl = bounded(value, 255);
            gTaken.tos = true;
        }
    }
    if (gTaken.hubAddress && gTaken.hubPort)
        gHubKnown = true;
}

std::vector<std::string> NetManager::RootUrls() { return {gRootUrl, gRoot2Url, gBuiltInRootUrl}; }

bool NetManager::ApplyRootReply(const std::string& url, const std::string& reply) {
    gReplyHost = hostOf(url);
    bool inGameBlock = false;
    XmlElementWalker walker(reply, [&inGameBlock](VykFile::Xml& document, int) {
        const std::string tag = document.tagName();
        if (equalsIgnoringCase(tag, "OBJECT")) {
            inGameBlock = equalsIgnoringCase(document.getAttribute("GAME", ""), gApplicationName);
        } else if (equalsIgnoringCase(tag, "PARAM")) {
            if (inGameBlock)
                ApplyHubParameter(document.getAttribute("NAME", ""), document.getAttribute("VALUE", ""));
        } else {
            inGameBlock = false;
        }
    });
    gReplyHost.clear();
    if (gHubKnown)
        gActiveRootUrl = bounded(url, 64);
    return gHubKnown;
}

void NetManager::FetchRootParameters() {
    InternetSession session;
    if (!session.Open(gApplicationName))
        return;
    for (const std::string& url : RootUrls()) {
        if (gHubKnown)
            break;
        std::string reply;
        session.Get(url, reply);
        ApplyRootReply(url, reply);
    }
    session.Close();
}

} // namespace VykOnline
