#pragma once
// The one data root of the chart tool suite.
//
// [x] the folder the game, the converter and the viewer use where the suite looked for
//     "KorvexData" at a drive root: $VYK_KORVEX_DATA when set and absolute, else the folder
//     "KorvexData" beside the installed programs
// [ ] drive roots, the Windows folder's drive (there are no drives here)

#include <string>

namespace VykPlatform {

inline constexpr const char* kKorvexDataVariable = "VYK_KORVEX_DATA";

// The data root for programs installed in programFolder (with a closing '/'), with a closing
// '/'; "" when programFolder is empty and the variable is not set. Whether it exists is the
// caller's question.
std::string korvexDataFolder(const std::string& programFolder);

} // namespace VykPlatform
