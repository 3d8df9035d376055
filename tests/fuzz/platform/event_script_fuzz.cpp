// The scripted-event file (VELTHAR_SCRIPT) on any text, in memory: a script is read or refused
// with the line it stopped at, and a script read holds its events in time order.
#include "platform/window/event_script.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > VykPlatform::EventScript::kMaxFileSize) return 0;
    VykPlatform::EventScript script;
    std::string error;
    if (!script.parse(std::string(reinterpret_cast<const char*>(data), size), error)) {
        if (error.rfind("line ", 0) != 0) __builtin_trap();
        return 0;
    }
    const auto& events = script.events();
    for (std::size_t i = 1; i < events.size(); ++i)
        if (events[i].time < events[i - 1].time) __builtin_trap();
    return 0;
}
