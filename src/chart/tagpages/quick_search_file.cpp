/*
 * Writes the search rows as quoted text and reads them back by position. ParseQuickSearch splits
 * the text into lines and hands each to ParseQuickSearchLine, storing a row only when that
 * succeeds, so a failed line leaves the defaults in place.
 */
#include "chart/tagpages/quick_search_file.h"

#include "chart/tagpages/safe_path.h"

#include <vector>

namespace Pellam {

namespace {

constexpr std::size_t kMaxField = 99;
constexpr std::size_t kMaxLine = 199;

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

} // namespace

std::string FormatQuickSearch(const QuickSearchRows& rows) {
    std::string out;
    for (const QuickSearchRow& r : rows) {
        out += "'" + r.key + "',\t'" + r.condition + "',\t'" + r.minimum + "',\t'" + r.maximum + "'\n";
    }
    return out;
}

bool ParseQuickSearchLine(const std::string& text, QuickSearchRow& row) {
    // The cut comes before parsing, so a field whose closing quote lies beyond it makes the whole
    // line fail.
    const std::string line = text.substr(0, kMaxLine);
    std::vector<std::string> fields;
    std::size_t pos = 0;
    while (fields.size() < 4) {
        while (pos < line.size() && blank(line[pos])) {
            ++pos;
        }
        if (pos >= line.size() || line[pos] != '\'') {
            break;
        }
        const std::size_t end = line.find('\'', pos + 1);
        if (end == std::string::npos) {
            return false;
        }
        fields.push_back(line.substr(pos + 1, end - pos - 1).substr(0, kMaxField));
        pos = end + 1;
        while (pos < line.size() && blank(line[pos])) {
            ++pos;
        }
        // A comma is what asks for another field; without one, parsing ends and the rest of the
        // line is ignored.
        if (pos < line.size() && line[pos] == ',') {
            ++pos;
        } else {
            break;
        }
    }
    // The maximum may be missing: 'a', 'b', '5' gives a row with an empty maximum. With fewer than
    // three fields row is left untouched.
    if (fields.size() < 3) {
        return false;
    }
    row.key = fields[0];
    row.condition = fields[1].empty() ? "Disabled" : fields[1];
    row.minimum = fields[2];
    row.maximum = fields.size() > 3 ? fields[3] : std::string();
    return true;
}

QuickSearchRows ParseQuickSearch(const std::string& text) {
    QuickSearchRows rows;
    std::size_t pos = 0;
    // r advances on failed lines too, which keeps later rows in their places; lines past the
    // seventh are ignored.
    for (int r = 0; r < kQuickSearchRows && pos < text.size(); ++r) {
        const std::size_t end = text.find('\n', pos);
        const std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        QuickSearchRow row;
        if (ParseQuickSearchLine(line, row)) {
            rows[static_cast<std::size_t>(r)] = row;
        }
        pos = end == std::string::npos ? text.size() : end + 1;
    }
    return rows;
}

std::string QuickSearchPath(const std::string& folder, const std::string& name) {
    // The 4 reserves room for the ".qsr" added below, so the limit holds for the finished file
    // name.
    if (!IsPlainComponent(name) || name.size() + 4 > kMaxComponent) {
        return std::string();
    }
    return JoinUnder(folder, {name + ".qsr"});
}

} // namespace Pellam
