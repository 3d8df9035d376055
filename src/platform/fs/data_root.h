#pragma once
// The one data root of the chart tool suite.
//
// [x] the folder the game, the converter and the viewer use where the suite looked for
//     "KorvexData" at a drive root: $VYK_KORVEX_DATA when set, else the folder "KorvexData"
//     beside the installed programs
// [x] a relative $VYK_KORVEX_DATA is refused with its reason, never replaced by the folder
//     beside the programs: the game runs the converter and the viewer in a folder of their
//     own, where the same name would mean another folder
// [ ] drive roots, the Windows folder's drive (there are no drives here)

#include <string>

namespace VykPlatform {

inline constexpr const char* kKorvexDataVariable = "VYK_KORVEX_DATA";

// The data root for programs installed in programFolder (with a closing '/'), with a closing
// '/'; "" when programFolder is empty and the variable is not set, or when the variable is
// refused (korvexDataProblem says why). Whether it exists is the caller's question.
std::string korvexDataFolder(const std::string& programFolder);
// Why the variable cannot name the data root ("" when it is unset, empty or absolute).
std::string korvexDataProblem();

} // namespace VykPlatform
