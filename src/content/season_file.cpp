#include "content/season_file.h"

#include "content/xml_value.h"
#include "files/xml.h"

namespace VykVORNX {

SeasonFile::SeasonFile(const std::string& path) {
    VykFile::Xml document;
    if (XmlValue::loadContentDocument(document, path, false)) readDocument(document);
}

SeasonFile::SeasonFile(VykFile::Xml& document) { readDocument(document); }

void SeasonFile::readDocument(VykFile::Xml& document) {
    if (!document.findSibling("SEASON")) return;
    document.descend();
    // Other children between the events are skipped; an empty EVENT still counts as an event.
    while (document.findSibling("EVENT")) {
        events.push_back(XmlValue::elementText(document));
    }
}

const std::string& getSavedGameMagic() {
    static const std::string magic = "VSFF";
    return magic;
}

const std::string& getSavedGameVersion() {
    static const std::string version = "0100";
    return version;
}

} // namespace VykVORNX
