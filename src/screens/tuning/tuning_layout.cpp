/*
 * Finds a layout file through the file subsystem, parses it and fills three maps keyed by slider
 * number, which the getters read through lookup. The reading is done in the constructors, so a
 * finished layout no longer changes. Each early return leaves the maps as they are, so a failed
 * load answers "" for every slider.
 */
#include "screens/tuning/tuning_layout.h"

#include "content/xml_value.h"
#include "files/file_subsystem.h"
#include "files/xml.h"

namespace VykVORNX {

TuningLayout::TuningLayout(const std::string& fileName) {
    VykFile::FileSubsystem* files = VykFile::FileSubsystem::findSingletonPtr();
    if (files == nullptr) return;
    const std::string found = files->findFile("data\\screens\\" + fileName);
    if (found.empty()) return;
    VykFile::Xml document;
    if (!XmlValue::loadContentDocument(document, found, true)) return;
    read(document);
}

TuningLayout::TuningLayout(VykFile::Xml& document) { read(document); }

const char* TuningLayout::fileNameForClass(int vehicleClass) {
    if (vehicleClass == 2) return "FunnyCar.tpl";
    if (vehicleClass == 3 || vehicleClass == 4) return "ProStock.tpl";
    return "Dragster.tpl";
}

void TuningLayout::read(VykFile::Xml& document) {
    if (!document.hasRootElement()) return;
    document.setCurrent(0, 0, 0);
    if (!document.findSibling("TUNING_LAYOUT") || !document.descend()) return;
    for (int n = 1; n <= kSliderCount; ++n) {
        const std::string name = "SLIDER_" + std::to_string(n);
        // A miss leaves the position where it was, so the next number searches from there.
        if (!document.findSibling(name.c_str()) || !document.descend()) continue;
        const std::pair<const char*, std::map<int, std::string>*> entries[] = {
            {"PARAMETER1", &_parameter1}, {"PARAMETER2", &_parameter2}, {"HINT", &_hint}};
        for (const auto& [element, map] : entries) {
            const std::string text = XmlValue::readText(document, element);
            // A text of blanks only is no entry.
            if (text.find_first_not_of(' ') != std::string::npos) (*map)[n] = text;
        }
        // Climbs back to the level of the slider elements; otherwise the next findSibling would
        // search among this slider's own children.
        document.ascend();
    }
}

const std::string& TuningLayout::lookup(const std::map<int, std::string>& entries, int slider) const {
    const auto found = entries.find(slider);
    // The result is a reference, so a miss returns the member _empty, which lives as long as the
    // layout; a temporary would be gone after the return.
    return found == entries.end() ? _empty : found->second;
}

} // namespace VykVORNX
