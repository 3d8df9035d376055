#pragma once
// Quick-search files (.qsr): the seven condition rows of a logger-file search as text, one
// line a row: 'key',<tab>'condition',<tab>'minimum',<tab>'maximum'.
//
// Lines are read by position: line i fills row i, and empty fields are accepted, so every
// row written reads back into its own row (a row with an empty minimum no longer shifts the
// rows after it). A line that is not of that form leaves its row empty. Fields hold at most
// 99 characters and lines 199; longer text is cut there.

#include <array>
#include <string>

namespace Pellam {

struct QuickSearchRow {
    std::string key;
    std::string condition = "Disabled";
    std::string minimum;
    std::string maximum;
    bool operator==(const QuickSearchRow&) const = default;
};

constexpr int kQuickSearchRows = 7;
using QuickSearchRows = std::array<QuickSearchRow, kQuickSearchRows>;

std::string FormatQuickSearch(const QuickSearchRows& rows);
QuickSearchRows ParseQuickSearch(const std::string& text);
// The row of one line; false when the line is not of the form.
bool ParseQuickSearchLine(const std::string& line, QuickSearchRow& row);

// The file of a typed name in the quick-search folder; empty when the name is not a plain
// file name (no separators, "..", drive or leading "/").
std::string QuickSearchPath(const std::string& folder, const std::string& name);

} // namespace Pellam
