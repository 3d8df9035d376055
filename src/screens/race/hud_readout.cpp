/*
 * Makes a styled text line that starts empty and hands sole ownership to the caller, who must keep
 * the pointer for as long as the line is needed.
 */
#include "screens/race/hud_readout.h"

#include "ui/widgets/text_line.h"

namespace VykVORNX {

std::unique_ptr<VykUi::TextLine> createReadout(VykUi::Widget& screen, const VykUi::Widget& placeholder, int pointSize) {
    constexpr VykUi::ColorRgba kWhite{1.0f, 1.0f, 1.0f, 1.0f};
    auto line = std::make_unique<VykUi::TextLine>("", &screen);
    line->setActiveRegion(placeholder.getActiveRegion());
    line->setAlignment(VykUi::TextLine::kCentre);
    line->setFontColor(4, kWhite);
    line->setColor(kWhite);
    VykUi::FontPattern font;
    font.colors = VykUi::ColorSet(kWhite);
    font.face = "Digital Readout";
    font.pointSize = pointSize;
    font.weight = 400;
    font.slant = 0;
    font.style = 1;
    // The key is updated after the last field is set and before the pattern is handed over.
    font.updateKey();
    line->setFontPattern(font, false);
    return line;
}

} // namespace VykVORNX
