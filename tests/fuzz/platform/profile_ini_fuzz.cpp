// The ini reader (Race.ini, quibb.ini, the synthesizer's ini files) on any text, in memory: the
// lookups the programs make, and one whose section and key come from the text itself, never
// crash and never answer more than the caller's buffer holds.
#include "platform/profile/private_profile.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1u << 16) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::size_t buffer = size > 0 ? data[0] % 40 : 16;
    auto lookUp = [&](const std::string& section, const std::string& key) {
        const std::string value = VykPlatform::getProfileStringFromText(section, key, "fallback  ", buffer, text);
        if (buffer == 0 ? !value.empty() : value.size() > buffer - 1) __builtin_trap();
    };
    for (const char* key : {"title", "icon", "label", "Savepath"}) lookUp("Race", key);
    lookUp("quibb", "caption");
    lookUp("quibb", "message");
    // A section and key named by the text's own first "[section]" and "key=" lines.
    const std::size_t open = text.find('['), close = text.find(']', open == std::string::npos ? 0 : open);
    const std::size_t equals = text.find('=');
    if (open != std::string::npos && close != std::string::npos && equals != std::string::npos) {
        const std::size_t lineStart = text.rfind('\n', equals);
        const std::size_t keyStart = lineStart == std::string::npos ? 0 : lineStart + 1;
        if (keyStart <= equals) lookUp(text.substr(open + 1, close - open - 1), text.substr(keyStart, equals - keyStart));
    }
    return 0;
}
