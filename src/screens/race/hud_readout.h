#pragma once
// A readout the instrument pages make when the layout gives only its place: a centred white
// text line in the "Digital Readout" face over the placeholder's region, owned by the page.

#include <memory>

namespace VykUi {
class TextLine;
class Widget;
}

namespace VykVORNX {

std::unique_ptr<VykUi::TextLine> createReadout(VykUi::Widget& screen, const VykUi::Widget& placeholder, int pointSize);

} // namespace VykVORNX
