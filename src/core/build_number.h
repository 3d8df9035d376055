#pragma once
// The program's build number alone, as the network race sends it.

#include "core/build_version.h"

namespace VykApplication {

inline int buildNumber() { return kBuildNumber; }

} // namespace VykApplication
