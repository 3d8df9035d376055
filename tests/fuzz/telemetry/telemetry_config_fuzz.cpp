// The telemetry configuration (Korvex\TM_Config.xml) on any text, in memory: the XML document,
// then the settings taken from it.
#include "files/xml.h"
#include "telemetry/korvex_hand_off.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1u << 16) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    VykFile::Xml document;
    if (!document.parseText(text.c_str())) return 0;
    VykTelemetry::applyTelemetryConfig(document);
    VykTelemetry::isAutoDefaultChannelSelectionEnabled();
    return 0;
}
