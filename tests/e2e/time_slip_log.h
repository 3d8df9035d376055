#pragma once
// The run log of the time slips (logs/TimeSlip.txt) as the whole-program tests read it.

#include <string>
#include <vector>

namespace VykTest {

// The slip blocks of a run log, each up to and without its line of dashes.
inline std::vector<std::string> slipBlocks(const std::string& text) {
    std::vector<std::string> blocks;
    const std::string dashes = "----------------------------------------\n";
    std::size_t from = 0;
    for (std::size_t at = text.find(dashes); at != std::string::npos; at = text.find(dashes, from)) {
        blocks.push_back(text.substr(from, at - from));
        from = at + dashes.size();
    }
    return blocks;
}

} // namespace VykTest
