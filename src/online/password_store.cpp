/*
 * Keeps a customer's remembered password between runs, in the desktop's secret store when
 * libsecret can be used and otherwise in a private file under the user's configuration folder.
 * Saving tries the store first and falls back to the file; loading asks in the same order, and
 * forgetting clears both. The store side goes through one table of functions loaded at run time,
 * and a null table makes its helpers report failure or nothing found, which leads callers on to
 * the file. The file holds a single customer's password, so saving there for another customer
 * replaces it.
 */
#include "online/password_store.h"

#include "online/client_log.h"
#include "platform/fs/regular_file.h"
#include "platform/process/system_library.h"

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

// libsecret matches the schema's name along with the attributes, so a search with no attributes
// still stays within this program's items. Changing the name or the "customer" key would leave
// items already stored out of reach.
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

// libsecret's functions (and the few of GLib's it needs), from the library loaded when a
// password is first kept, looked up or forgotten with a session bus named: the game links none of
// it, so a start that never remembers a password loads none of GLib. Without the library the
// password goes to the file, and the log says why once.
struct Secret {
    // decltype takes only the type from the header, so these members make no link-time reference
    // to the library.
    decltype(&secret_password_storev_sync) store;
    decltype(&secret_password_lookupv_sync) lookup;
    decltype(&secret_password_clearv_sync) clear;
    decltype(&secret_password_free) freePassword;
    decltype(&g_hash_table_new) newTable;
    decltype(&g_hash_table_insert) insert;
    decltype(&g_hash_table_unref) unrefTable;
    decltype(&g_str_hash) stringHash;
    decltype(&g_str_equal) stringEqual;
    decltype(&g_error_free) freeError;
    bool usable = false;
};

// The bus is checked on every call, but the library is loaded once, by the first call that finds a
// bus named. A call made without one returns null and leaves the load still to be done; a failed
// load is remembered and not tried again.
const Secret* secret() {
    if (!sessionBusNamed())
        return nullptr;
    static const Secret api = [] {
        VykPlatform::SystemLibrary library("libsecret-1.so.0");
        Secret found{};
        library.find(found.store, "secret_password_storev_sync");
        library.find(found.lookup, "secret_password_lookupv_sync");
        library.find(found.clear, "secret_password_clearv_sync");
        library.find(found.freePassword, "secret_password_free");
        library.find(found.newTable, "g_hash_table_new");
        library.find(found.insert, "g_hash_table_insert");
        library.find(found.unrefTable, "g_hash_table_unref");
        library.find(found.stringHash, "g_str_hash");
        library.find(found.stringEqual, "g_str_equal");
        library.find(found.freeError, "g_error_free");
        // One missing function rules out the whole table, so callers never test single pointers.
        found.usable = library.error().empty();
        if (!found.usable)
            LogStampedMessage("The desktop's secret store cannot be used (" + library.error() +
                                  "); a remembered password is kept in its file",
                              LogLevel::kError);
        return found;
    }();
    return api.usable ? &api : nullptr;
}

// The attributes naming the customer's item; none names every item of the schema.
class Attributes {
public:
    Attributes(const Secret& api, const std::string* customerId) : _api(api) {
        _table = api.newTable(api.stringHash, api.stringEqual);
        // The table is made without destroy functions and keeps only the pointers, so the customer
        // id must outlive this object and stay unchanged meanwhile.
        if (customerId != nullptr)
            api.insert(_table, const_cast<char*>("customer"), const_cast<char*>(customerId->c_str()));
    }
    ~Attributes() { _api.unrefTable(_table); }
    // A copy would drop the same table reference twice.
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;
    GHashTable* table() const { return _table; }

private:
    const Secret& _api;
    GHashTable* _table;
};

bool secretSave(const std::string& customerId, const std::string& password) {
    const Secret* api = secret();
    if (api == nullptr)
        return false;
    GError* error = nullptr;
    const Attributes attributes(*api, &customerId);
    const gboolean stored = api->store(schema(), attributes.table(), SECRET_COLLECTION_DEFAULT, kLabel,
                                       password.c_str(), nullptr, &error);
    // A store that fails, for instance because the user declines to unlock it, only frees the
    // error here; the false result sends save() to the file.
    if (error != nullptr)
        api->freeError(error);
    return stored != FALSE;
}

std::optional<std::string> secretLoad(const std::string& customerId) {
    const Secret* api = secret();
    if (api == nullptr)
        return std::nullopt;
    GError* error = nullptr;
    const Attributes attributes(*api, &customerId);
    gchar* found = api->lookup(schema(), attributes.table(), nullptr, &error);
    if (error != nullptr)
        api->freeError(error);
    if (found == nullptr)
        return std::nullopt;
    // Copied first, because the next call wipes and frees libsecret's buffer.
    std::string password = found;
    api->freePassword(found);
    return password;
}

void secretForget() {
    const Secret* api = secret();
    if (api == nullptr)
        return;
    GError* error = nullptr;
    const Attributes attributes(*api, nullptr);
    api->clear(schema(), attributes.table(), nullptr, &error);
    if (error != nullptr)
        api->freeError(error);
}

std::string folder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    // A relative XDG_CONFIG_HOME is ignored, as the base directory specification asks. With
    // HOME=/home/ann and no override the result is /home/ann/.config/Velthar.
    if (config != nullptr && *config == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home != nullptr && *home != '\0' ? home : ".") + "/.config";
    }
    return base + "/" + kFolder;
}

// Creates each missing level in turn: /home/ann/.config tries /home, /home/ann, then the whole
// path. The search starts one past the last slash, so a leading slash never gives an empty first
// level.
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
    // EEXIST also comes back for a plain file of that name, so the end result must be confirmed as
    // a directory.
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// write() may take fewer bytes than asked, so the loop goes on from what is done and retries after
// a signal.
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
    // O_EXCL makes the open fail if the name exists again after the unlink, so the password goes
    // only into a newly created file.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // The id, a zero byte, the password: neither holds a zero byte.
    std::string bytes = customerId;
    bytes += '\0';
    bytes += password;
    // The umask can take bits from the mode given to open, so it is set again. The data is synced
    // before the rename, so the old file is not replaced by one whose contents have yet to reach
    // the disk.
    bool ok = ::fchmod(fd, 0600) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    // close() stands first so that it runs even when an earlier step failed.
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
    // The first zero byte ends the id: for id "42" and password "abc" it is at 2, and the password
    // starts at 3. Another customer's id gives no password.
    const std::size_t zero = bytes.find('\0');
    if (zero == std::string::npos || bytes.compare(0, zero, customerId) != 0 || zero != customerId.size())
        return std::nullopt;
    return bytes.substr(zero + 1);
}

} // namespace

std::string filePath() { return folder() + "/" + kFileName; }

bool save(const std::string& customerId, const std::string& password) {
    // A zero byte would shift the file's separator and cut short the C strings handed to
    // libsecret.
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

// Takes no customer id: every customer's item in the store is asked to go, along with the file.
void forget() {
    secretForget();
    ::unlink(filePath().c_str());
}

} // namespace VykOnline::PasswordStore
