/*
 * Keeps settings as text under a subkey and a name, either in memory only or in an ini file. The
 * file store reads its file once, on the first access, and answers from m_Keys after that; each
 * write that changes something rewrites the whole file from that map. Edits made to the file by
 * others after loading are therefore not seen and are lost at the next rewrite.
 */
#include "chart/tagpages/settings_store.h"

#include "platform/fs/regular_file.h"

#include "platform/fs/temporary_files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace Pellam {

bool MemorySettingsStore::Read(const std::string& subkey, const std::string& name,
                               std::string& out) {
    // Counts attempts, so a name that is not found is counted too. out keeps its old content in
    // that case.
    ++m_Reads;
    const auto found = m_Values.find({subkey, name});
    if (found == m_Values.end()) {
        return false;
    }
    out = found->second;
    return true;
}

bool MemorySettingsStore::Write(const std::string& subkey, const std::string& name,
                                const std::string& value) {
    ++m_Writes;
    m_Values[{subkey, name}] = value;
    return true;
}

namespace {

// Keeps each entry on one line and its parts separable: the name a=b is written as a\eb. The
// bracket matters as well, since the name "[x" with the value "y]" would otherwise come out as the
// line [x=y] and be read back as a section. The backslash is doubled so that unescape can tell it
// from an escape.
std::string escape(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (c == '=' ) {
            out += "\\e";
        } else if (c == ']') {
            out += "\\b";
        } else {
            out += c;
        }
    }
    return out;
}

std::string unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char c = text[++i];
            // After a backslash, any character other than these four stands for itself, which also
            // covers the doubled backslash. A single backslash at the very end is kept.
            out += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 'e' ? '=' : c == 'b' ? ']' : c;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

bool SettingsStore::WriteAll(const std::string& subkey,
                             const std::vector<std::pair<std::string, std::string>>& values) {
    bool written = true;
    // Write is called before the earlier result is looked at, so one failure does not keep the
    // remaining values from being written.
    for (const auto& [name, value] : values)
        written = Write(subkey, name, value) && written;
    return written;
}

// The store is built on the first call, so the environment is read then and the path stays the
// same for the rest of the run.
SettingsStore& SettingsStore::Application() {
    static FileSettingsStore store(FileSettingsStore::DefaultPath());
    return store;
}

FileSettingsStore::FileSettingsStore(std::string path) : m_Path(std::move(path)) {}

std::string FileSettingsStore::DefaultPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    // An empty XDG_CONFIG_HOME counts as unset. Without HOME the path is relative to the current
    // folder.
    if (config && *config) {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home ? home : ".") + "/.config";
    }
    return base + "/KorvexChart/settings.ini";
}

void FileSettingsStore::load() {
    if (m_Loaded) {
        return;
    }
    // Set before reading, so a missing file is not looked for again on every access; it simply
    // gives no settings.
    m_Loaded = true;
    std::string text;
    VykPlatform::readWholeFile(m_Path, text);
    std::istringstream in(text);
    std::string line;
    std::string section;
    while (std::getline(in, line)) {
        // Drops the carriage return of files with Windows line ends. One that belongs to a value
        // is stored as an escape and survives.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            section = unescape(line.substr(1, line.size() - 2));
            continue;
        }
        // The line is split before it is unescaped, or an "=" inside a name would be taken for the
        // separator. Only the first "=" counts, so a value typed by hand may contain more. Lines
        // without one are skipped and vanish at the next save.
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos) {
            m_Keys[section][unescape(line.substr(0, eq))] = unescape(line.substr(eq + 1));
        }
    }
}

bool FileSettingsStore::save() {
    std::error_code ignored;
    // An error here needs no handling of its own: without the folder the replacement below fails
    // and gives the reason.
    std::filesystem::create_directories(std::filesystem::path(m_Path).parent_path(), ignored);
    std::ostringstream text;
    for (const auto& [section, values] : m_Keys) {
        text << '[' << escape(section) << "]\n";
        for (const auto& [name, value] : values) {
            text << escape(name) << '=' << escape(value) << '\n';
        }
    }
    const std::string bytes = text.str();
    // Every byte, the flush, the sync and the close must succeed before the rename: a full disk
    // otherwise left an empty temporary file beside an old settings file, and said nothing.
    const std::string why = VykPlatform::replaceFileContents(m_Path, bytes);
    if (why.empty()) {
        m_Error.clear();
        return true;
    }
    // Said once until a rewrite succeeds again: the viewer rewrites on every change.
    const bool said = !m_Error.empty();
    m_Error = m_Path + ": " + why;
    if (!said)
        std::fprintf(stderr, "Settings not saved: %s\n", m_Error.c_str());
    return false;
}

bool FileSettingsStore::Read(const std::string& subkey, const std::string& name,
                             std::string& out) {
    load();
    // Looked up with find because the index operator would add an empty section for an unknown
    // subkey, and the next save would write it.
    const auto key = m_Keys.find(subkey);
    if (key == m_Keys.end()) {
        return false;
    }
    const auto value = key->second.find(name);
    if (value == key->second.end()) {
        return false;
    }
    out = value->second;
    return true;
}

bool FileSettingsStore::Write(const std::string& subkey, const std::string& name,
                              const std::string& value) {
    return WriteAll(subkey, {{name, value}});
}

bool FileSettingsStore::WriteAll(const std::string& subkey,
                                 const std::vector<std::pair<std::string, std::string>>& values) {
    load();
    // Each write rewrites the whole file: a list (the viewer's eight recent files on every
    // open) goes in one rewrite, and values already held need none.
    bool changed = false;
    for (const auto& [name, value] : values) {
        std::map<std::string, std::string>& held = m_Keys[subkey];
        const auto it = held.find(name);
        if (it != held.end() && it->second == value)
            continue;
        held[name] = value;
        changed = true;
    }
    // A value whose rewrite failed is written again with the next one.
    if (!changed && !m_Unsaved)
        return true;
    // The new values stay in m_Keys even when the save fails, so Read returns them although the
    // file does not hold them yet.
    m_Unsaved = !save();
    return !m_Unsaved;
}

} // namespace Pellam
