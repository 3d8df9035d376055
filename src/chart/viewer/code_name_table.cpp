/*
 * Unpacks a byte list of alternating decimal codes and names into two parallel vectors, then finds
 * codes by a linear search over the names. Each Parse replaces the former contents.
 */
#include "chart/viewer/code_name_table.h"

#include <cctype>
#include <climits>

namespace KorvexChart {

namespace {

// The NUL-terminated string at pos (to the end of the bytes when unterminated); pos moves on.
std::string_view next(std::string_view list, std::size_t& pos) {
    // An unterminated string leaves pos at size + 1, so later calls return empty here instead of
    // searching past the end.
    if (pos >= list.size()) return {};
    std::size_t end = list.find('\0', pos);
    if (end == std::string_view::npos) end = list.size();
    const std::string_view s = list.substr(pos, end - pos);
    pos = end + 1;
    return s;
}

} // namespace

void CCodeNameTable::Parse(std::string_view list) {
    m_Names.clear();
    m_Codes.clear();
    std::size_t pos = 0;
    for (;;) {
        const std::string_view code = next(list, pos);
        if (code.empty() || !std::isdigit(static_cast<unsigned char>(code[0]))) return;
        // Codes saturate at INT_MAX: below INT_MAX / 10 the largest result is 2147483639, so the
        // multiplication cannot overflow.
        long value = 0;
        for (std::size_t i = 0; i < code.size() && std::isdigit(static_cast<unsigned char>(code[i])); ++i)
            value = value < INT_MAX / 10 ? value * 10 + (code[i] - '0') : INT_MAX;
        if (pos > list.size()) return;  // a code without a name
        m_Codes.push_back(static_cast<int>(value));
        m_Names.emplace_back(next(list, pos));
    }
}

int CCodeNameTable::Lookup(const std::string& name, int fallback) const {
    for (std::size_t i = 0; i < m_Names.size(); ++i)
        if (m_Names[i] == name) return m_Codes[i];
    return fallback;
}

} // namespace KorvexChart
