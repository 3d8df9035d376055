#pragma once
// The key exclusion list of "Paste Runlog" ("Exclude.txt"): keys kept in ascending byte order,
// one per line as "\"key\"\n". Reading stops at the first line that is not a quoted non-empty
// key; keys longer than kMaxKey characters end the list the same way.

#include <string>
#include <vector>

namespace KorvexChart {

class ExclusionList {
public:
    enum : std::size_t { kMaxKey = 255 };

    // Inserts at the position that keeps the order (next to an equal key).
    void Insert(const std::string& key);
    bool Contains(const std::string& key) const;
    // Removes one occurrence; false when the key is not there.
    bool Remove(const std::string& key);

    // Parses the file's text, inserting every key read; the number read.
    int LoadText(const std::string& text);
    // Loads the file when it can be opened (a missing file leaves the list as it is).
    bool Load(const std::string& path);
    std::string Text() const;
    // Replaces the file with the keys (the old file stays whole when it cannot be written);
    // false, with the system's cause in why, on failure.
    bool Save(const std::string& path, std::string* why = nullptr) const;

    const std::vector<std::string>& Keys() const { return m_Keys; }

private:
    std::vector<std::string> m_Keys;
};

} // namespace KorvexChart
