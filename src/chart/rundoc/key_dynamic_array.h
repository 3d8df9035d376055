#pragma once
// CKeyDynamicArray: {key, value} entries kept sorted by key in one growable array, searched by
// binary search. String keys compare by byte value (case-sensitive), integer keys as unsigned.

#include <cstdint>
#include <string>
#include <vector>

template <typename KEY, typename TYPE>
class CKeyDynamicArray {
public:
    struct Entry {
        KEY key;
        TYPE value;
    };

    int GetSize() const { return static_cast<int>(m_Entries.size()); }
    Entry& operator[](int i) { return m_Entries[static_cast<std::size_t>(i)]; }
    const Entry& operator[](int i) const { return m_Entries[static_cast<std::size_t>(i)]; }
    void RemoveAll() { m_Entries.clear(); }

    // Index of an entry of that key; -1 when none.
    int Find(const KEY& key) const {
        int at = search(key);
        return at >= 0 && at < GetSize() && compare(m_Entries[static_cast<std::size_t>(at)].key, key) == 0 ? at : -1;
    }
    // The index of an equal entry, else where the key keeps the order.
    int FindInsert(const KEY& key) const { return search(key); }
    void InsertSorted(const KEY& key, const TYPE& value) {
        m_Entries.insert(m_Entries.begin() + FindInsert(key), Entry{key, value});
    }

private:
    static int compare(const std::string& a, const std::string& b) { return a.compare(b) < 0 ? -1 : a == b ? 0 : 1; }
    static int compare(std::uint32_t a, std::uint32_t b) { return a < b ? -1 : a == b ? 0 : 1; }

    int search(const KEY& key) const {
        int low = 0;
        int high = GetSize();
        while (low < high) {
            int middle = (low + high) / 2;
            int c = compare(m_Entries[static_cast<std::size_t>(middle)].key, key);
            if (c == 0) {
                return middle;
            }
            if (c > 0) {
                high = middle;
            } else {
                low = middle + 1;
            }
        }
        return low;
    }

    std::vector<Entry> m_Entries;
};
