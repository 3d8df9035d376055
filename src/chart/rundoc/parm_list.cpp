/*
 * Keeps names and values in two parallel vectors, where the same index belongs to one parameter.
 * Init() sets the names and must come first; ParmsIn() and the Set methods then change only values
 * whose name Find() knows, and the Get methods convert the stored text on each call.
 */
#include "chart/rundoc/parm_list.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::string trimBlanks(const std::string& s) {
    std::size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) {
        return std::string();
    }
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

} // namespace

int CParmList::Init(const char* names) {
    m_Names.clear();
    m_Values.clear();
    std::string list = names ? names : "";
    std::size_t start = 0;
    for (;;) {
        std::size_t comma = list.find(',', start);
        // Blank entries are dropped, so " a, ,b" declares just "a" and "b". A name and its empty
        // value are added together to keep the indexes equal.
        std::string name = trimBlanks(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (!name.empty()) {
            m_Names.push_back(name);
            m_Values.emplace_back();
        }
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    return 1;
}

int CParmList::Init_Vals() {
    for (std::string& v : m_Values) {
        v.clear();
    }
    return 1;
}

// With end ']', the text "a = 5, b=6]" stores "5" and "6" and returns 1. Blanks around names and
// values are removed, and a value cannot contain a comma. Parameters not mentioned keep their
// earlier values.
int CParmList::ParmsIn(const char* text, char end) {
    const char* p = text ? text : "";
    for (;;) {
        const char* equal = std::strchr(p, '=');
        if (equal == nullptr) {
            return 0;
        }
        std::string name = trimBlanks(std::string(p, equal));
        const char* v = equal + 1;
        const char* stop = v;
        while (*stop != '\0' && *stop != ',' && (end == '\0' || *stop != end)) {
            ++stop;
        }
        std::string value = trimBlanks(std::string(v, stop));
        int at = Find(name.c_str());
        if (at >= 0) {
            m_Values[static_cast<std::size_t>(at)] = value;
        }
        if (*stop != ',') {
            return 1;
        }
        p = stop + 1;
    }
}

int CParmList::ParmsOut(std::string& out) const {
    for (std::size_t i = 0; i < m_Names.size(); ++i) {
        // An empty value counts as not set and is left out. Each written pair ends with a comma,
        // as in "a=1,b=2,".
        if (!m_Values[i].empty()) {
            out += m_Names[i] + "=" + m_Values[i] + ",";
        }
    }
    return 1;
}

int CParmList::Find(const char* name) const {
    for (std::size_t i = 0; i < m_Names.size(); ++i) {
        if (m_Names[i] == (name ? name : "")) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The default serves undeclared names only; a declared name without a value gives "". The pointer
// refers to the stored text, so it must not be kept across a change of that value.
const char* CParmList::Get_String(const char* name, const char* def) const {
    int at = Find(name);
    return at < 0 ? def : m_Values[static_cast<std::size_t>(at)].c_str();
}

double CParmList::Get_Double(const char* name, double def) const {
    int at = Find(name);
    // A declared but empty value reads as 0, not as the default.
    return at < 0 ? def : std::atof(m_Values[static_cast<std::size_t>(at)].c_str());
}

int CParmList::Get_Int(const char* name, int def) const {
    int at = Find(name);
    return at < 0 ? def : std::atoi(m_Values[static_cast<std::size_t>(at)].c_str());
}

// A leading x marks hexadecimal: "x1F" gives 1 * 16 + 15 = 31, and reading ends at the first other
// character. Text without the x is read as decimal.
int CParmList::Get_XInt(const char* name, int def) const {
    int at = Find(name);
    if (at < 0) {
        return def;
    }
    const std::string& v = m_Values[static_cast<std::size_t>(at)];
    if (!v.empty() && (v[0] == 'x' || v[0] == 'X')) {
        // Unsigned, so that eight digits fit: Set_XInt(-1) writes "xffffffff", which comes back as
        // -1.
        unsigned value = 0;
        for (std::size_t i = 1; i < v.size(); ++i) {
            char c = v[i];
            int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (digit < 0) {
                break;
            }
            value = value * 16u + static_cast<unsigned>(digit);
        }
        return static_cast<int>(value);
    }
    return std::atoi(v.c_str());
}

void CParmList::Set_String(const char* name, const char* value) {
    int at = Find(name);
    if (at >= 0) {
        m_Values[static_cast<std::size_t>(at)] = value ? value : "";
    }
}

void CParmList::Set_Double(const char* name, double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%lg", v);
    Set_String(name, text);
}

void CParmList::Set_Int(const char* name, int v) { Set_String(name, std::to_string(v).c_str()); }

void CParmList::Set_XInt(const char* name, int v) {
    char text[32];
    std::snprintf(text, sizeof text, "x%x", static_cast<unsigned>(v));
    Set_String(name, text);
}
