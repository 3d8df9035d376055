/*
 * Keeps the keys in one sorted vector, which the binary searches in Contains and Remove depend on.
 * Load and LoadText add to the keys already held, and Save writes the text that LoadText reads
 * back.
 */
#include "chart/viewer/exclusion_list.h"

#include "platform/fs/regular_file.h"

#include "chart/viewer/file_replace.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

namespace KorvexChart {

void ExclusionList::Insert(const std::string& key) {
    // The new key goes after its equals, so duplicates are kept and each needs its own Remove.
    m_Keys.insert(std::upper_bound(m_Keys.begin(), m_Keys.end(), key), key);
}

bool ExclusionList::Contains(const std::string& key) const {
    return std::binary_search(m_Keys.begin(), m_Keys.end(), key);
}

bool ExclusionList::Remove(const std::string& key) {
    const auto it = std::lower_bound(m_Keys.begin(), m_Keys.end(), key);
    if (it == m_Keys.end() || *it != key) return false;
    m_Keys.erase(it);
    return true;
}

int ExclusionList::LoadText(const std::string& text) {
    int count = 0;
    std::size_t pos = 0;
    for (;;) {
        if (pos >= text.size() || text[pos] != '"') break;
        const std::size_t close = text.find('"', pos + 1);
        // An unclosed, empty or overlong key ends the reading, but keys inserted before it stay
        // and are counted.
        if (close == std::string::npos || close == pos + 1 || close - pos - 1 > kMaxKey) break;
        Insert(text.substr(pos + 1, close - pos - 1));
        ++count;
        // Any white space may separate keys, so several on one line are read too; white space
        // before the first key ends the reading at once.
        pos = close + 1;
        while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
    }
    return count;
}

bool ExclusionList::Load(const std::string& path) {
    std::string text;
    if (!VykPlatform::readWholeFile(path, text)) return false;
    LoadText(text);
    return true;
}

std::string ExclusionList::Text() const {
    std::string text;
    for (const std::string& key : m_Keys) text += "\"" + key + "\"\n";
    return text;
}

bool ExclusionList::Save(const std::string& path, std::string* why) const {
    // Written in place, a full disk cut the list short and the keys after the cut were pasted.
    const std::string cause = ReplaceWholeFile(path, Text());
    if (why != nullptr) *why = cause;
    return cause.empty();
}

} // namespace KorvexChart
