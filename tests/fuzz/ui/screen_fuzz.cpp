// Feeds arbitrary text to the screen layout reader. A syntax error or a stack overflow is an
// expected outcome; a crash, a sanitizer report, a count wrapped below zero in an accepted layout
// or a listing that names no window is a finding.

#include "core/error.h"
#include "ui/screendata/screen_data_script.h"
#include "ui/screendata/screen_descriptor.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void finding(const char* what) {
    std::fprintf(stderr, "ui_screen_fuzz: %s\n", what);
    std::abort();
}

void checkCounts(const VykScript::SDFBaseWidget& record) {
    using namespace VykScript;
    const int points = record.attributes.fontPattern.pointSize;
    if (points < 0)
        finding("point size wrapped below zero");
    switch (record.kind) {
    case SDF_FRAME:
        for (const auto& child : static_cast<const SDFFrame&>(record).children)
            checkCounts(*child);
        break;
    case SDF_TEXT_BOX:
        if (static_cast<const SDFTextBox&>(record).visibleItems < 0)
            finding("visible items wrapped below zero");
        break;
    case SDF_EDIT_BOX:
        if (static_cast<const SDFEditBox&>(record).maxChars < 0)
            finding("max chars wrapped below zero");
        break;
    default:
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    VykScript::ScreenDataScript script;
    try {
        if (!script.parse(text))
            return 0;
    } catch (const VykError::Error&) {
        return 0;
    }
    const auto screen = script.getScreenData();
    if (!screen || !screen->window)
        finding("accepted layout without a window");
    for (const auto& child : screen->window->children)
        checkCounts(*child);
    const std::string listing = VykResource::screenKeyListing(*screen, "x.txt");
    if (listing.find("Window " + screen->window->name + "\n") == std::string::npos)
        finding("listing names no window");
    return 0;
}
