/*
 * Searches files by loading them one after another into this same object: walk finds a path,
 * File_Read fills the inherited page values, and rowPasses or KeyList_InsertFileKeys reads them
 * back. Each file must therefore be judged before the next is read. Conditions and keys are held
 * apart from the page values and last from file to file.
 */
#include "chart/tagpages/search_log.h"

#include "chart/tagpages/dib.h"
#include "platform/fs/file_system.h"
#include "platform/mfc/mfc_archive.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

// The position of a text is its condition type, so the order must match the case numbers in
// rowPasses: 1 to 5 compare text, 6 to 9 compare numbers.
const char* const CSearchLog::kConditionTexts[10] = {
    "Disabled", "TEXT is equal to", "TEXT is less than", "TEXT is greater than", "TEXT is in given range",
    "TEXT contains", "NUMBER is equal to", "NUMBER is less than", "NUMBER is greater than",
    "NUMBER is in given range"};

int CSearchLog::ConditionType(const std::string& text) {
    for (int i = 0; i < 10; ++i) {
        if (text == kConditionTexts[i]) {
            return i;
        }
    }
    return 0;
}

// The list stays sorted and without duplicates; the binary search depends on that order, so keys
// must not be added in another way.
void CSearchLog::KeyList_InsertKey(const char* key) {
    const auto at = std::lower_bound(m_Keys.begin(), m_Keys.end(), std::string(key));
    if (at == m_Keys.end() || *at != key) {
        m_Keys.insert(at, key);
    }
}

void CSearchLog::KeyList_InsertFileKeys() {
    for (int i = 0; i < FormOut_GetSize(); ++i) {
        if (FormOut_KeyOK(FormOut_GetKey(i), m_Subset)) {
            KeyList_InsertKey(FormOut_GetKey(i));
        }
    }
}

template <class Handle>
void CSearchLog::walk(const std::string& folder, const std::string& ext, Handle handle, int depth) {
    // Folder trees deeper than this come from links that loop.
    if (depth > 32) {
        return;
    }
    std::string base = folder;
    if (base.empty() || base.back() != '\\') {
        base += '\\';
    }
    for (const auto& entry : VykPlatform::listDirectory(base)) {
        if (entry.isDirectory) {
            // Skipping names that start with a dot also keeps "." and ".." from leading the walk
            // back into itself or upwards. Files with such names are still examined.
            if (!entry.name.empty() && entry.name[0] != '.') {
                walk(base + entry.name, ext, handle, depth + 1);
            }
            continue;
        }
        const std::size_t dot = entry.name.rfind('.');
        if (dot != std::string::npos && strcasecmp(entry.name.c_str() + dot + 1, ext.c_str()) == 0) {
            handle(base + entry.name);
        }
    }
}

int CSearchLog::File_Read(const char* path) {
    // Goes back to 0 before each file, so one file's subset does not carry over; a derived
    // Serialize can set another through SetSubsetType, which KeyList_InsertFileKeys then uses.
    m_Subset = 0;
    Path_SetName(path);
    std::vector<unsigned char> bytes;
    if (!Pellam::ReadWholeFile(path, bytes, kMaxFileBytes)) {
        return 1;
    }
    CMfcArchive ar(std::move(bytes));
    Serialize(ar);
    return 0;
}

// Adds to the keys already held; KeyList_RemoveAll has to be called first for a fresh list.
void CSearchLog::KeyList_Build(const char* folder, const char* ext) {
    walk(folder, ext,
         [this](const std::string& path) {
             try {
                 if (File_Read(path.c_str()) == 0) {
                     KeyList_InsertFileKeys();
                 }
             } catch (const std::exception&) {
                 m_Unreadable.push_back(path);
             }
         },
         0);
}

// Only grows. Rows added here have type 0 and pass every file, so setting row 3 of an empty list
// leaves rows 0 to 2 without effect. The text pointers given to Conditions_Set must not be null,
// as they become strings.
void CSearchLog::Conditions_ForceSize(int n) {
    if (n > Conditions_GetSize()) {
        m_Conditions.resize(static_cast<std::size_t>(n));
    }
}

void CSearchLog::Conditions_Set(int row, int type, const char* key, const char* value, const char* maximum) {
    if (row < 0) {
        return;
    }
    Conditions_ForceSize(row + 1);
    m_Conditions[static_cast<std::size_t>(row)] = {type, key, value, maximum};
}

bool CSearchLog::rowPasses(const tSearchCondition& c) {
    if (c.type >= 1 && c.type <= 5) {
        const std::string t = FormOut_Get(c.key.c_str());
        switch (c.type) {
        case 1: return t == c.value;
        // Text is ordered byte by byte, so "10" is less than "9" here, while type 7 finds 10
        // greater than 9.
        case 2: return std::strcmp(t.c_str(), c.value.c_str()) < 0;
        case 3: return std::strcmp(t.c_str(), c.value.c_str()) > 0;
        case 4: return std::strcmp(c.value.c_str(), t.c_str()) <= 0 && std::strcmp(t.c_str(), c.maximum.c_str()) <= 0;
        default: return t.find(c.value) != std::string::npos;
        }
    }
    if (c.type >= 6 && c.type <= 9) {
        // The null default tells a missing value from a zero: a file without the key fails every
        // numeric condition instead of being compared as 0.
        const char* r = FormOut_GetRaw(c.key.c_str(), nullptr);
        if (!r) {
            return false;
        }
        // Reads the leading number only: "12 kg" counts as 12, and text that starts with no number
        // counts as 0.
        const auto number = [](const char* text) {
            double v = 0.0;
            return std::sscanf(text, "%lg", &v) == 1 ? v : 0.0;
        };
        const double x = number(r);
        const double v = number(c.value.c_str());
        const double m = number(c.maximum.c_str());
        switch (c.type) {
        case 6: return x == v;
        case 7: return x < v;
        case 8: return x > v;
        // Both ends belong to the range, as in type 4; a maximum below the minimum matches
        // nothing.
        default: return v <= x && x <= m;
        }
    }
    return true;
}

// All conditions must hold, so an empty list of conditions passes every file.
int CSearchLog::Search_File() {
    for (const tSearchCondition& c : m_Conditions) {
        if (!rowPasses(c)) {
            return 0;
        }
    }
    return 1;
}

// Passing files are appended to whatever list already holds, whereas the unreadable list starts
// empty for each search.
void CSearchLog::Search(std::vector<std::string>& list, const char* folder, const char* ext) {
    m_Unreadable.clear();
    walk(folder, ext,
         [&](const std::string& path) {
             try {
                 if (File_Read(path.c_str()) == 0 && Search_File()) {
                     list.push_back(path);
                 }
             } catch (const std::exception&) {
                 m_Unreadable.push_back(path);
             }
         },
         0);
}
