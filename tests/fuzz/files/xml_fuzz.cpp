// Parses arbitrary text as an XML document, walks every element through the getters, and edits
// the document, inserting the input itself as a sub-document.
#include "files/xml.h"

#include <cstdint>
#include <string>

namespace {

// Expects xml to stand on an element, and calls itself for each child that can be entered. The
// root is depth 0, so levels up to kMaxDepth + 2 are read and the next one returns at once.
void walk(VykFile::Xml& xml, int depth) {
    if (depth > VykFile::Xml::kMaxDepth + 2) {
        return;
    }
    xml.tagName();
    xml.getElementText("d");
    xml.elementFloat(1.0f);
    for (int n = 0; n < 4; ++n) {
        const std::string name = xml.attributeName(n);
        xml.getAttribute(name.c_str(), "d");
        xml.attributeRgba(xml.getCurrentIndex(), name.c_str(), QmRGBA());
        xml.attributePoint(xml.getCurrentIndex(), name.c_str(), QmPoint3());
    }
    while (xml.findChild(nullptr)) {
        xml.getChildText("d");
        xml.childInt(0);
        xml.childPoint(QmPoint3());
        xml.childSubDocument();
        if (xml.descend()) {
            walk(xml, depth + 1);
            // Only after a descent that worked: it returns to this level, where findChild goes on
            // to the next child.
            xml.ascend();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    VykFile::Xml xml;
    if (!xml.parseText(text.c_str())) {
        // A refused text still gets a root element, so there is something to walk and edit.
        xml.insertElement("root", nullptr, false, false);
    }
    xml.setCurrent(0, 0, 0);
    if (xml.findSibling(nullptr)) {
        walk(xml, 0);
    }

    // Edits must keep the records in step with the text.
    xml.setCurrent(0, 0, 0);
    if (xml.findSibling(nullptr)) {
        const int root = xml.getCurrentIndex();
        xml.setAttribute(root, "k", text.substr(0, 16));
        xml.insertElement("child", text.substr(0, 8).c_str(), false, true);
        xml.insertSubDocument(text, true, true);
        xml.findChild(nullptr);
        // The parity of the input size picks the last flag: 8 bytes give true, 7 give false.
        xml.setText(xml.getChildIndex(), text.substr(0, 12), size % 2 == 0);
        xml.removeChild();
        // The edits moved the position, so the second walk has to start again from the top.
        xml.setCurrent(0, 0, 0);
        xml.findSibling(nullptr);
        walk(xml, 0);
        VykFile::Xml reparsed;
        reparsed.parseText(xml.getText().c_str());
    }
    return 0;
}
