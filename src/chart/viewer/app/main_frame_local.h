#pragma once
// What the main frame's source files share: the logger port's default and the reading of a
// number setting.

#include "chart/tagpages/settings_store.h"

#include <cstdlib>
#include <string>

namespace MainFrameLocal {

constexpr const char* kDefaultLoggerPort = "COM1";  // "LoggerCOMPort" when it is not set

// A number setting stored as text; an empty or missing one gives def.
inline double SettingNumber(Pellam::SettingsStore& settings, const std::string& key, const char* name, double def) {
    std::string value;
    return settings.Read(key, name, value) && !value.empty() ? std::strtod(value.c_str(), nullptr) : def;
}

} // namespace MainFrameLocal
