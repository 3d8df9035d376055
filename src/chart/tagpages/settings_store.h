#pragma once
// The application's own settings, the one registry root (APP) that page keys reach.
//
// Values are text, addressed by a subkey path (components joined with '\') and a value name.
// Reads never create anything; writes create the subkey. FileSettingsStore keeps them in one
// text file written whole through a temporary file; MemorySettingsStore is the recording fake.

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Pellam {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // False when the subkey or the value does not exist.
    virtual bool Read(const std::string& subkey, const std::string& name, std::string& out) = 0;
    virtual bool Write(const std::string& subkey, const std::string& name,
                       const std::string& value) = 0;
    // Every (name, value) of a list under one subkey, as Write does each; false when any
    // failed.
    virtual bool WriteAll(const std::string& subkey, const std::vector<std::pair<std::string, std::string>>& values);

    // The application's own store: the file at FileSettingsStore::DefaultPath(), made on
    // first use. Compilers without a store of their own use it.
    static SettingsStore& Application();
};

class MemorySettingsStore : public SettingsStore {
public:
    bool Read(const std::string& subkey, const std::string& name, std::string& out) override;
    bool Write(const std::string& subkey, const std::string& name,
               const std::string& value) override;

    std::map<std::pair<std::string, std::string>, std::string> m_Values;
    int m_Reads = 0;
    int m_Writes = 0;
};

// Lines "[subkey]" and "name=value"; line feeds, carriage returns and backslashes in names and
// values are written as \n, \r and \\. A missing or unreadable file holds nothing. A write
// that changes nothing leaves the file as it is, and WriteAll's list is written in one go. A
// rewrite that fails (a full disk) leaves the old file and no temporary one, says so once on
// standard error (LastError keeps why), and is tried again with the next write.
class FileSettingsStore : public SettingsStore {
public:
    explicit FileSettingsStore(std::string path);
    bool Read(const std::string& subkey, const std::string& name, std::string& out) override;
    bool Write(const std::string& subkey, const std::string& name,
               const std::string& value) override;
    bool WriteAll(const std::string& subkey, const std::vector<std::pair<std::string, std::string>>& values) override;
    const std::string& Path() const { return m_Path; }
    // Why the last rewrite failed (the path and the system's reason); "" after one that worked.
    const std::string& LastError() const { return m_Error; }

    // $XDG_CONFIG_HOME (or ~/.config) + "/KorvexChart/settings.ini".
    static std::string DefaultPath();

private:
    void load();
    bool save();

    std::string m_Path;
    bool m_Loaded = false;
    bool m_Unsaved = false;  // the last rewrite failed: the file lags behind m_Keys
    std::string m_Error;
    std::map<std::string, std::map<std::string, std::string>> m_Keys;
};

} // namespace Pellam
