#include "online/password_store.h"

#include "online/client_log.h"
#include "platform/fs/regular_file.h"

#include <libsecret/secret.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace VykOnline::PasswordStore {

namespace {

constexpr const char* kFolder = "Velthar";
constexpr const char* kFileName = "online-password";
constexpr const char* kLabel = "Velthar on-line password";
constexpr long long kMaxFile = 4096;  // bytes: an id and a password are far shorter

const SecretSchema* schema() {
    static const SecretSchema kSchema = {
        "org.velthar.Velthar.OnlinePassword",
        SECRET_SCHEMA_NONE,
        {{"customer", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &kSchema;
}

// A secret store can answer only where a session bus is named; without one libsecret would try
// to start a bus of its own.
bool sessionBusNamed() {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return bus != nullptr && *bus != '\0';
}

bool secretSave(const std::string& customerId, const std::string& password) {
    if (!sessionBusNamed())
        return false;
    GError* error = nullptr;
    const gboolean stored = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, kLabel, password.c_str(),
                                                       nullptr, &error, "customer", customerId.c_str(), nullptr);
    if (error != nullptr)
        g_error_free(error);
    return stored != FALSE;
}

std::optional<std::string> secretLoad(const std::string& customerId) {
    if (!sessionBusNamed())
        return std::nullopt;
    GError* error = nullptr;
    gchar* found = secret_password_lookup_sync(schema(), nullptr, &error, "customer", customerId.c_str(), nullptr);
    if (error != nullptr)
        g_error_free(error);
    if (found == nullptr)
        return std::nullopt;
    std::string password = found;
    secret_password_free(found);
    return password;
}

void secretForget() {
    if (!sessionBusNamed())
        return;
    GError* error = nullptr;
    secret_password_clear_sync(schema(), nullptr, &error, nullptr);
    if (error != nullptr)
        g_error_free(error);
}

std::string folder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (config != nullptr && *config == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home != nullptr && *home != '\0' ? home : ".") + "/.config";
    }
    return base + "/" + kFolder;
}

bool makeFolder(const std::string& path) {
    std::string partial;
    for (std::size_t at = 0; at != std::string::npos;) {
        const std::size_t slash = path.find('/', at + 1);
        partial = path.substr(0, slash);
        if (!partial.empty() && ::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        at = slash;
    }
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool fileSave(const std::string& customerId, const std::string& password) {
    if (!makeFolder(folder()))
        return false;
    const std::string path = filePath();
    const std::string temporary = path + ".new";
    ::unlink(temporary.c_str());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // The id, a zero byte, the password: neither holds a zero byte.
    std::string bytes = customerId;
    bytes += '\0';
    bytes += password;
    bool ok = ::fchmod(fd, 0600) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

std::optional<std::string> fileLoad(const std::string& customerId) {
    // Only a regular file of the user's own that nobody else may read is believed.
    std::vector<unsigned char> read;
    if (VykPlatform::readNativeRegularFile(filePath(), kMaxFile, read, VykPlatform::RegularFileRule::kPrivate) !=
        VykPlatform::RegularFileResult::kOk)
        return std::nullopt;
    const std::string bytes(read.begin(), read.end());
    const std::size_t zero = bytes.find('\0');
    if (zero == std::string::npos || bytes.compare(0, zero, customerId) != 0 || zero != customerId.size())
        return std::nullopt;
    return bytes.substr(zero + 1);
}

} // namespace

std::string filePath() { return folder() + "/" + kFileName; }

bool save(const std::string& customerId, const std::string& password) {
    if (customerId.find('\0') != std::string::npos || password.find('\0') != std::string::npos)
        return false;
    if (secretSave(customerId, password)) {
        // A copy left from a time without the secret store must not outlive this one.
        ::unlink(filePath().c_str());
        return true;
    }
    if (fileSave(customerId, password))
        return true;
    LogStampedMessage("The remembered password could not be kept", LogLevel::kError);
    return false;
}

std::optional<std::string> load(const std::string& customerId) {
    if (std::optional<std::string> password = secretLoad(customerId))
        return password;
    return fileLoad(customerId);
}

void forget() {
    secretForget();
    ::unlink(filePath().c_str());
}

} // namespace VykOnline::PasswordStore
