#pragma once
// The program's version text, as the exception log and the screens show it.

#include <string>

namespace VykApplication {

constexpr int kVersionMajor = 1;
constexpr int kVersionMinor = 0;
constexpr int kBuildNumber = 365;
constexpr const char* kBuildDate = "Dec  4 2003";

// "v1.0 (Build 365) Dec  4 2003"
std::string buildVersionString();

} // namespace VykApplication
