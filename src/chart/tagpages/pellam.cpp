/*
 * Resolves the levels of a configuration path and uses them to build save paths and to fill folder
 * and file lists. A level comes from its stored "_Dir" key or else from the matching part of
 * m_Path. Save paths and lists share one route: collect the levels, drop a leading data folder,
 * then join the rest under m_DataFolder, which therefore has to be set first. Path_GetSection and
 * Path_GetSaveName return pointers into member strings that their next call overwrites.
 */
#include "chart/tagpages/pellam.h"

#include "chart/tagpages/safe_path.h"
#include "chart/tagpages/tag_handlers.h"
#include "platform/fs/file_system.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fnmatch.h>
#include <system_error>
#include <vector>

namespace {

// The tree chooser names a configuration data folder\folder\file, so level 0 of its path is
// the data folder itself: that level stands for the data folder, not for a folder inside it.
void dropDataFolderLevel(std::vector<std::string>& levels, const std::string& dataFolder) {
    if (levels.empty() || dataFolder.empty()) {
        return;
    }
    std::error_code error;
    // Compares what the two paths refer to on disk, not their spelling. With the error code a
    // missing path does not throw; the level then simply stays.
    if (std::filesystem::equivalent(VykPlatform::toNativePath(levels.front()), VykPlatform::toNativePath(dataFolder),
                                    error) &&
        !error) {
        levels.erase(levels.begin());
    }
}

} // namespace

CPellam::CPellam() : CTagCompiler(CPellam_TagTable, kPellamTagCount) {}

int CPellam::LevelKey(const char* key) {
    int n = -1;
    // Text after the number is ignored, so "_Dir3x" gives 3, while "_Dir" without a number gives
    // -1. The key must not be null.
    if (key[0] != '_' || std::sscanf(key, "_Dir%d", &n) != 1) {
        return -1;
    }
    return n;
}

// Levels are separated by backslashes and counted from 0. For "data\Motor\idle.cfg" they are
// "data", "Motor" and "idle"; level 3 is empty.
const char* CPellam::Path_GetSection(int n) {
    std::size_t pos = 0;
    for (int i = 0; i < n && pos < m_Path.size(); ++i) {
        const std::size_t end = m_Path.find('\\', pos);
        pos = end == std::string::npos ? m_Path.size() : end + 1;
    }
    if (pos >= m_Path.size()) {
        m_Section.clear();
        return m_Section.c_str();
    }
    const std::size_t end = m_Path.find('\\', pos);
    m_Section = m_Path.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    // Only the last level is a file name and loses its extension; a folder such as "v1.2" keeps
    // its dot.
    if (end == std::string::npos) {
        const std::size_t dot = m_Section.rfind('.');
        if (dot != std::string::npos) {
            m_Section.erase(dot);
        }
    }
    return m_Section.c_str();
}

const char* CPellam::FormOut_Get(const char* key) {
    const int n = LevelKey(key);
    const char* own = CTagCompiler::FormOut_Get(key);
    if (n < 0 || *own) {
        return own;
    }
    return Path_GetSection(n);
}

const char* CPellam::FormOut_GetRaw(const char* key, const char* def) {
    const int n = LevelKey(key);
    if (n < 0) {
        return CTagCompiler::FormOut_GetRaw(key, def);
    }
    // The null default tells an unset key from one stored as empty text. The empty text is
    // returned as it is here, whereas FormOut_Get falls back to the path.
    const char* own = CTagCompiler::FormOut_GetRaw(key, nullptr);
    return own ? own : Path_GetSection(n);
}

std::string CPellam::level(int n) {
    const std::string key = "_Dir" + std::to_string(n);
    std::string v = CTagCompiler::FormOut_Get(key.c_str());
    // Returns a copy, because the next Path_GetSection call overwrites m_Section.
    return v.empty() ? std::string(Path_GetSection(n)) : v;
}

const char* CPellam::Path_GetSaveName(const char* extension, int withFile) {
    // Cleared first, so that the early returns below hand back an empty string instead of the
    // previous name.
    m_SaveName.clear();
    std::vector<std::string> levels;
    // The first empty level ends the path; the limit bounds the loop.
    for (int n = 0; n < 1000; ++n) {
        const std::string v = level(n);
        if (v.empty()) {
            break;
        }
        levels.push_back(v);
    }
    dropDataFolderLevel(levels, m_DataFolder);
    if (levels.empty()) {
        return m_SaveName.c_str();
    }
    std::string last = levels.back();
    if (withFile) {
        // The extension replaces an existing one and must bring its own dot: "idle.old" with
        // ".cfg" becomes "idle.cfg".
        const std::size_t dot = last.rfind('.');
        if (dot != std::string::npos) {
            last.erase(dot);
        }
        last += extension;
    }
    std::vector<std::string> parts(levels.begin(), levels.end() - 1);
    parts.push_back(last);
    const std::string full = Pellam::JoinUnder(m_DataFolder, parts);
    if (full.empty()) {
        return m_SaveName.c_str();
    }
    std::error_code ignored;
    const std::filesystem::path path(full);
    // With a file, only its parent folders are made; without one, the last level is itself a
    // folder. A failure does not throw, and the path is returned either way.
    std::filesystem::create_directories(withFile ? path.parent_path() : path, ignored);
    m_SaveName = full;
    return m_SaveName.c_str();
}

void CPellam::Path_ClearDirKeys() {
    for (int n = 0; n < 1000; ++n) {
        const std::string key = "_Dir" + std::to_string(n);
        // Tests the resolved level, not just the stored key. With a three-level path and only
        // "_Dir2" stored, levels 0 and 1 come from the path and the loop still reaches the stored
        // key. m_Path is left alone, so the levels read from it afterwards.
        if (level(n).empty()) {
            return;
        }
        FormOut_RemoveKey(key.c_str());
    }
}

std::string CPellam::levelFolder(int n) {
    std::vector<std::string> parts;
    for (int i = 0; i < n; ++i) {
        const std::string key = "_Dir" + std::to_string(i);
        const std::string v = FormOut_Get(key.c_str());
        // A gap makes the whole folder unusable, since joining past it would name a different
        // folder.
        if (v.empty()) {
            return std::string();
        }
        parts.push_back(v);
    }
    dropDataFolderLevel(parts, m_DataFolder);
    return Pellam::JoinUnder(m_DataFolder, parts);
}

void CPellam::Path_FillDirectories(Pellam::PageControl* box, const char* key) {
    const int n = LevelKey(key);
    // Levels 0 and 1 get no list. "_Dir2" is the first to be filled, from the folder that levels 0
    // and 1 name.
    if (n < 2 || !box) {
        return;
    }
    const std::string folder = levelFolder(n);
    if (folder.empty()) {
        return;
    }
    // The text is saved and put back around the reset, so refilling the list keeps the current
    // entry. An unusable folder has returned above, leaving the box untouched.
    const std::string text = box->GetText();
    box->ResetContent();
    box->SetText(text);
    for (const auto& entry : VykPlatform::listDirectory(folder)) {
        if (entry.isDirectory && !entry.name.empty() && entry.name[0] != '.') {
            box->AddString(entry.name);
        }
    }
}

void CPellam::Path_FillFiles(Pellam::PageControl* box, const char* key, const char* pattern) {
    const int n = LevelKey(key);
    if (n < 2 || !box) {
        return;
    }
    const std::string folder = levelFolder(n);
    if (folder.empty()) {
        return;
    }
    const std::string text = box->GetText();
    box->ResetContent();
    box->SetText(text);
    for (const auto& entry : VykPlatform::listDirectory(folder)) {
        // Case is ignored, so "*.cfg" also matches "IDLE.CFG".
        if (entry.isDirectory || fnmatch(pattern, entry.name.c_str(), FNM_CASEFOLD) != 0) {
            continue;
        }
        // Listed without the extension, in the same form as Path_GetSection gives the last level.
        const std::size_t dot = entry.name.rfind('.');
        box->AddString(dot == std::string::npos ? entry.name : entry.name.substr(0, dot));
    }
}

void CPellam::Path_RebuildFileLists(Pellam::PageWindow* page, const char* key) {
    const int n = LevelKey(key);
    if (n < 0 || !page) {
        return;
    }
    CSequentialDraw& d = *SeqDraw();
    for (int id = d.FirstId(); id < d.FirstId() + d.ItemCount(); ++id) {
        const unsigned kind = d.GetItemKind(id);
        const int m = LevelKey(d.GetItemName(id).c_str());
        // Only deeper levels depend on the changed one: for "_Dir2", the boxes from "_Dir3" on are
        // refilled. Names that are not level keys give -1 and drop out here too.
        if ((kind != 4 && kind != 5) || m <= n) {
            continue;
        }
        Pellam::PageControl* box = page->Control(id);
        if (kind == 4) {
            Path_FillDirectories(box, d.GetItemName(id).c_str());
        } else {
            // For a file box the item's value is the file name pattern. A null box is caught
            // inside the fill methods.
            Path_FillFiles(box, d.GetItemName(id).c_str(), d.GetItemValue(id).c_str());
        }
    }
}
