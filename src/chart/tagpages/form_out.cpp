// The page value table: a sorted array of (key, value) searched by bisection, aliases, keys
// that address the application's settings, numbered keys, enumeration by prefix, subsets,
// the shifted-hexadecimal number form, substitution and the archive form.
#include "chart/tagpages/tag_compiler.h"

#include "chart/tagpages/rpn_page_expression.h"
#include "chart/tagpages/settings_store.h"
#include "chart/tagpages/tag_handler.h"
#include "platform/mfc/mfc_archive.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace {

// A stored value starting with this byte is an alias, and the rest of it is the target key.
// Ordinary values must therefore not begin with it.
constexpr char kAliasMark = '\xFF';
// Added to every character of ",%X": ",0-9A-F" is stored as "LP-Ya-f".
constexpr int kCodeShift = 0x20;
// Registry values longer than this read as the default.
constexpr std::size_t kMaxRegistryValue = 300;

// Byte order as strcmp sees it. The table must stay sorted in exactly this order, since both the
// bisection and the prefix enumeration depend on it.
int compareKeys(const std::string& a, const char* b) {
    return std::strcmp(a.c_str(), b);
}

// An empty prefix matches every key.
bool startsWith(const std::string& key, const char* prefix) {
    return std::strncmp(key.c_str(), prefix, std::strlen(prefix)) == 0;
}

// Splits a "#ROOT,path#" key; false when it holds no ','.
bool splitRegistryKey(const char* key, std::string& root, std::string& path) {
    // For example "#APP,Charts\Width#" gives root "APP" and path "Charts\Width". A second comma
    // ends the path, so whatever follows it is dropped.
    const char* comma = std::strchr(key + 1, ',');
    if (!comma) {
        return false;
    }
    root.assign(key + 1, comma);
    const char* end = std::strchr(comma + 1, ',');
    path = end ? std::string(comma + 1, end) : std::string(comma + 1);
    // Trailing blanks go first so that a closing '#' followed by spaces is still recognised; then
    // at most one '#' is removed.
    while (!path.empty() && (path.back() == ' ' || path.back() == '\t' || path.back() == '\n' ||
                             path.back() == '\r')) {
        path.pop_back();
    }
    if (!path.empty() && path.back() == '#') {
        path.pop_back();
    }
    return true;
}

} // namespace

// Bisection: the index of key (found) or of the first greater key.
int CTagCompiler::find(const char* key, bool& found) const {
    // With keys a, c, e and a search for d, mid 1 moves low to 2, mid 2 moves high to 2, and 2 is
    // returned: the place where d must be inserted to keep the order.
    int low = 0;
    int high = static_cast<int>(m_Values.size());
    found = false;
    while (low < high) {
        const int mid = (low + high) / 2;
        const int c = compareKeys(m_Values[static_cast<std::size_t>(mid)].key, key);
        if (c == 0) {
            found = true;
            return mid;
        }
        if (c < 0) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return low;
}

// Aliases are followed through the virtual lookups, so a derived class sees the target key.
// A chain longer than the table has come back to a key already followed: it gives the empty
// text instead of recursing without end.
const char* CTagCompiler::FormOut_Get(const char* key) {
    // Settings keys bypass the table. Their text lives in one shared member, so the pointer
    // returned here holds only until the next such lookup; pointers into the table hold only until
    // the table changes.
    if (key[0] == '#') {
        std::string root;
        std::string path;
        if (!splitRegistryKey(key, root, path)) {
            return "";
        }
        FormOut_GetRegistry(root.c_str(), path.c_str(), "", m_RegistryValue);
        return m_RegistryValue.c_str();
    }
    bool found = false;
    const int i = find(key, found);
    if (!found) {
        return "";
    }
    const std::string& value = m_Values[static_cast<std::size_t>(i)].value;
    if (value.empty() || value[0] != kAliasMark) {
        return value.c_str();
    }
    // With two keys that name each other, the depth goes 0, 1, 2 and the third lookup stops here.
    if (m_AliasDepth >= FormOut_GetSize()) {
        return "";
    }
    ++m_AliasDepth;
    // The target may be another alias or a "#" key, which is then read from the settings.
    const char* result = FormOut_Get(value.c_str() + 1);
    --m_AliasDepth;
    return result;
}

// Tells a missing key from an empty value: def comes back only when the key, or the target at the
// end of an alias chain, is not in the table. Unlike FormOut_Get it has no branch for "#" keys and
// looks them up as plain table keys.
const char* CTagCompiler::FormOut_GetRaw(const char* key, const char* def) {
    bool found = false;
    const int i = find(key, found);
    if (!found) {
        return def;
    }
    const std::string& value = m_Values[static_cast<std::size_t>(i)].value;
    if (value.empty() || value[0] != kAliasMark) {
        return value.c_str();
    }
    if (m_AliasDepth >= FormOut_GetSize()) {
        return "";
    }
    ++m_AliasDepth;
    const char* result = FormOut_GetRaw(value.c_str() + 1, def);
    --m_AliasDepth;
    return result;
}

// Returns 1 when the table changed and 0 when the same value was already there. Setting a key that
// holds an alias replaces the alias itself, not the value of its target.
int CTagCompiler::FormOut_Set(const char* key, const char* value) {
    if (key[0] == '#') {
        std::string root;
        std::string path;
        if (!splitRegistryKey(key, root, path)) {
            return 0;
        }
        FormOut_SetRegistry(root.c_str(), path.c_str(), value);
        // Settings keys report 1 without comparing against the stored value.
        return 1;
    }
    bool found = false;
    const int i = find(key, found);
    if (found) {
        std::string& stored = m_Values[static_cast<std::size_t>(i)].value;
        if (stored == value) {
            return 0;
        }
        stored = value;
        return 1;
    }
    // Inserting at the index from find keeps the table sorted. It shifts later entries, so indices
    // and pointers obtained earlier no longer hold.
    m_Values.insert(m_Values.begin() + i, tFormOutPair{key, value});
    return 1;
}

int CTagCompiler::FormOut_GetInt(const char* key, int def) {
    int n = 0;
    // The default also covers text that ReadInt rejects, not just a missing key.
    return ReadInt(FormOut_Get(key), n) ? n : def;
}

double CTagCompiler::FormOut_GetDbl(const char* key, double def) {
    double v = 0.0;
    return ReadDouble(FormOut_Get(key), v) ? v : def;
}

int CTagCompiler::FormOut_SetInt(const char* key, int n) {
    return FormOut_Set(key, std::to_string(n).c_str());
}

int CTagCompiler::FormOut_SetCode(const char* key, unsigned long n) {
    char text[32];
    // 0x1A is printed as ",1A" and stored as "LQa", each character moved up by 0x20.
    std::snprintf(text, sizeof text, ",%lX", n);
    for (char* p = text; *p; ++p) {
        *p = static_cast<char>(*p + kCodeShift);
    }
    return FormOut_Set(key, text);
}

unsigned long CTagCompiler::FormOut_GetCode(const char* key, unsigned long def) {
    std::string text = FormOut_Get(key);
    // Undoes the shift on a copy. The leading comma must reappear for the scan to succeed, so a
    // missing key or a plain number gives the default.
    for (char& c : text) {
        c = static_cast<char>(c - kCodeShift);
    }
    unsigned long n = 0;
    return std::sscanf(text.c_str(), ",%lX", &n) == 1 ? n : def;
}

const char* CTagCompiler::FormOut_PrmGet(const char* prefix, int i, const char* suffix, int j) {
    // Prefix "C", 3, suffix "_" and 2 make the key "C3_2"; a negative j leaves the second number
    // out and gives "C3_".
    std::string key = std::string(prefix) + std::to_string(i) + suffix;
    if (j >= 0) {
        key += std::to_string(j);
    }
    return FormOut_Get(key.c_str());
}

int CTagCompiler::FormOut_PrmGetInt(const char* prefix, int i, const char* suffix, int j) {
    int n = 0;
    return ReadInt(FormOut_PrmGet(prefix, i, suffix, j), n) ? n : 0;
}

unsigned CTagCompiler::FormOut_PrmGetUns(const char* prefix, int i, const char* suffix, int j) {
    unsigned n = 0;
    return std::sscanf(FormOut_PrmGet(prefix, i, suffix, j), "%u", &n) == 1 ? n : 0;
}

const char* CTagCompiler::FormOut_GetAlValue(int i) {
    // An index outside the table throws std::out_of_range here, unlike the unchecked accesses
    // elsewhere.
    const std::string& value = m_Values.at(static_cast<std::size_t>(i)).value;
    if (!value.empty() && value[0] == kAliasMark) {
        return FormOut_Get(value.c_str() + 1);
    }
    return value.c_str();
}

// Keys sharing a prefix lie next to each other in the sorted table, and find lands on the first of
// them. The value is returned as stored, so an alias shows its mark and target. Callers should
// test pos for -1 to detect the end, because an empty string can also be a real value.
const char* CTagCompiler::FormOut_Enum(const char* prefix, int& pos) {
    bool found = false;
    const int i = find(prefix, found);
    if (i < FormOut_GetSize() && startsWith(m_Values[static_cast<std::size_t>(i)].key, prefix)) {
        pos = i;
        return m_Values[static_cast<std::size_t>(i)].value.c_str();
    }
    pos = -1;
    return "";
}

const char* CTagCompiler::FormOut_EnumNext(const char* prefix, int& pos) {
    // A finished enumeration stays finished. The position is a plain index, so inserting or
    // removing keys between calls can repeat or skip entries.
    if (pos < 0) {
        return "";
    }
    ++pos;
    if (pos < FormOut_GetSize() && startsWith(m_Values[static_cast<std::size_t>(pos)].key, prefix)) {
        return m_Values[static_cast<std::size_t>(pos)].value.c_str();
    }
    pos = -1;
    return "";
}

const char* CTagCompiler::FormOut_KeyEnum(const char* prefix, int& pos, std::string& value) {
    // The enumeration call must come first, since it sets the pos that selects the key.
    value = FormOut_Enum(prefix, pos);
    return pos < 0 ? "" : m_Values[static_cast<std::size_t>(pos)].key.c_str();
}

const char* CTagCompiler::FormOut_KeyEnumNext(const char* prefix, int& pos, std::string& value) {
    value = FormOut_EnumNext(prefix, pos);
    return pos < 0 ? "" : m_Values[static_cast<std::size_t>(pos)].key.c_str();
}

void CTagCompiler::FormOut_AddAlias(const char* key, const char* target) {
    FormOut_Set(key, (std::string(1, kAliasMark) + target).c_str());
}

// Sorts keys into classes by their first characters: 10 takes keys starting with a letter, 20 also
// those with '_' and then a letter, 100 takes all, and any other kind none. FormOut_RemoveSubset
// deletes what is accepted here, so kind 100 empties the table.
int CTagCompiler::FormOut_KeyOK(const char* key, int kind) {
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    switch (kind) {
    case 10: return letter(key[0]) ? 1 : 0;
    case 20: return letter(key[0]) || (key[0] == '_' && letter(key[1])) ? 1 : 0;
    case 100: return 1;
    default: return 0;
    }
}

void CTagCompiler::FormOut_RemoveAt(int i) { m_Values.erase(m_Values.begin() + i); }

void CTagCompiler::FormOut_RemoveKey(const char* key) {
    bool found = false;
    const int i = find(key, found);
    if (found) {
        FormOut_RemoveAt(i);
    }
}

void CTagCompiler::FormOut_RemoveSubset(int kind) {
    std::erase_if(m_Values, [kind](const tFormOutPair& p) { return FormOut_KeyOK(p.key.c_str(), kind); });
}

void CTagCompiler::FormOut_RemoveAll_Except(const char* prefix) {
    // An empty prefix means that nothing is excepted. Without this branch it would match every key
    // and nothing would be removed.
    if (!*prefix) {
        m_Values.clear();
        return;
    }
    std::erase_if(m_Values, [prefix](const tFormOutPair& p) { return !startsWith(p.key, prefix); });
}

// Only the application's own root is reachable from pages; the machine-wide and other users'
// roots are refused and reported once per compiler and root.
void CTagCompiler::FormOut_SetRegistry(const char* root, const char* path, const char* value) {
    if (std::strcmp(root, "APP") != 0) {
        // The insert succeeds only the first time a root is seen. Reads and writes share the set,
        // so a root refused on reading is not reported again on writing.
        if (m_RefusedRoots.insert(root).second) {
            std::cerr << "Page key root \"" << root << "\" refused: pages reach only APP\n";
        }
        return;
    }
    const std::string p = path;
    // The last backslash separates folder from name: "a\b\c" writes name "c" under "a\b", and a
    // path without one uses an empty subkey.
    const std::size_t slash = p.rfind('\\');
    const std::string subkey = slash == std::string::npos ? std::string() : p.substr(0, slash);
    const std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
    Settings().Write(subkey, name, value);
}

void CTagCompiler::FormOut_GetRegistry(const char* root, const char* path, const char* def,
                                       std::string& out) {
    // Set first, so that each early return below leaves the caller with the default.
    out = def;
    if (std::strcmp(root, "APP") != 0) {
        if (m_RefusedRoots.insert(root).second) {
            std::cerr << "Page key root \"" << root << "\" refused: pages reach only APP\n";
        }
        return;
    }
    const std::string p = path;
    const std::size_t slash = p.rfind('\\');
    const std::string subkey = slash == std::string::npos ? std::string() : p.substr(0, slash);
    const std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
    std::string value;
    if (!Settings().Read(subkey, name, value) || value.size() > kMaxRegistryValue) {
        return;
    }
    // Text after an embedded NUL is dropped, since callers go on to use the value as a C string.
    out = value.substr(0, value.find('\0'));
}

// Replaces "$name", "$name(arg)", "@name" and "#ROOT,path#" by their values and copies everything
// else. Inserted values are not scanned again, so a '$' inside a value stays as it is.
std::string CTagCompiler::FormOut_CompileStr(const char* text) {
    CTagScanner s;
    s.Init(text, 0);
    std::string out;
    while (!s.AtEnd()) {
        const char c = s.Peek();
        if (c == '$') {
            s.Step();
            std::string key(1, '$');
            key += s.GetIdent();
            if (s.Peek() == '(') {
                s.Step();
                // The argument is substituted before it becomes part of the key: with x holding 5,
                // "$f(@x)" looks up "$f(5)".
                const std::string inner = FormOut_CompileStr(s.GetUpTo(')').c_str());
                if (s.Peek() != ')') {
                    // An unclosed parenthesis ends the whole substitution and returns the text
                    // built so far.
                    return out;
                }
                s.Step();
                key += "(" + inner + ")";
            }
            out += FormOut_Get(key.c_str());
        } else if (c == '@') {
            s.Step();
            out += FormOut_Get(s.GetIdent().c_str());
        } else if (c == '#') {
            s.Step();
            const std::size_t at = s.Position();
            const std::string root = s.GetIdent();
            // A '#' not followed by a name and a comma is ordinary text. It is put back with the
            // name already read, and scanning continues behind them.
            if (root.empty() || s.Peek() != ',') {
                out += '#';
                out += root;
                (void)at;
                continue;
            }
            s.Step();
            const std::string path = s.GetUpToAny("#>");
            if (s.Peek() != '#') {
                return out;
            }
            s.Step();
            std::string value;
            FormOut_GetRegistry(root.c_str(), path.c_str(), "", value);
            out += value;
        } else {
            out += c;
            s.Step();
        }
    }
    return out;
}

double CTagCompiler::Eval_Expression(const char* text) {
    CRpnPageExpression e;
    e.Compile(this, text);
    return e.Evaluate();
}

void CTagCompiler::PasteData_Exclude(const CTagCompiler& other,
                                     const std::vector<std::string>& exclude) {
    for (const tFormOutPair& p : other.m_Values) {
        // The exclusion list must be sorted, because it is searched by bisection. Aliases are
        // pasted as aliases and then resolve against this table; existing keys are overwritten.
        if (!std::binary_search(exclude.begin(), exclude.end(), p.key)) {
            FormOut_Set(p.key.c_str(), p.value.c_str());
        }
    }
}

void CTagCompiler::Serialize(CMfcArchive& ar) {
    if (ar.IsStoring()) {
        ar.writeCount(m_Values.size());
        for (const tFormOutPair& p : m_Values) {
            ar.writeString(p.key);
            ar.writeString(p.value);
        }
        ar.writeCount(m_Pages.size());
        for (const std::string& page : m_Pages) {
            ar.writeString(page);
        }
        return;
    }
    // Loading fills local lists and replaces the members only at the end, so an exception on the
    // way leaves the present table untouched.
    std::vector<tFormOutPair> values;
    const std::uint32_t count = ar.readCount();
    // The count comes from the archive, so it is checked before it is used to reserve memory.
    ar.require(count, 2);  // each pair holds at least two length bytes
    values.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        tFormOutPair p;
        p.key = ar.readString();
        p.value = ar.readString();
        values.push_back(std::move(p));
    }
    std::vector<std::string> pages;
    const std::uint32_t pageCount = ar.readCount();
    ar.require(pageCount, 1);
    pages.reserve(pageCount);
    for (std::uint32_t i = 0; i < pageCount; ++i) {
        pages.push_back(ar.readString());
    }
    // A table written by another program or damaged on the way may be out of order or hold a
    // key twice; lookups bisect, so restore the order and keep each key's first entry.
    if (!std::is_sorted(values.begin(), values.end(),
                        [](const tFormOutPair& a, const tFormOutPair& b) { return a.key < b.key; })) {
        // Stability matters: equal keys keep their archive order, and the removal of duplicates
        // below keeps the first of each group.
        std::stable_sort(values.begin(), values.end(),
                         [](const tFormOutPair& a, const tFormOutPair& b) { return a.key < b.key; });
    }
    values.erase(std::unique(values.begin(), values.end(),
                             [](const tFormOutPair& a, const tFormOutPair& b) { return a.key == b.key; }),
                 values.end());
    m_Values = std::move(values);
    m_Pages = std::move(pages);
}
