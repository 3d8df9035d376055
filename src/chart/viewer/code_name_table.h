#pragma once
// (code, name) pairs from a packed list of NUL-terminated strings: a decimal code, its name, ...,
// ended by an empty string. Parsing also stops at a code that does not begin with a digit and at
// the end of the bytes given, so a list missing its end mark is not read past.

#include <string>
#include <string_view>
#include <vector>

namespace KorvexChart {

class CCodeNameTable {
public:
    CCodeNameTable() = default;
    explicit CCodeNameTable(std::string_view list) { Parse(list); }

    void Parse(std::string_view list);
    // The code of the first entry named exactly `name`, else `fallback`.
    int Lookup(const std::string& name, int fallback) const;
    int GetSize() const { return static_cast<int>(m_Codes.size()); }

private:
    std::vector<std::string> m_Names;
    std::vector<int> m_Codes;
};

} // namespace KorvexChart
