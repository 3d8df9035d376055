/*
 * Reads track description files into TrackInfo objects, adds the player's own bests from
 * PlayerRecords and lays the result out as text. Both constructors end in readDocument; they
 * differ in whether the document is loaded here or handed in already parsed. Reading moves a
 * single position through the document, so the steps rewind the level or ascend before the next
 * search. TrackList scans the Tracks content once when created, keeps the tracks that have a name
 * under their ORDER number, and owns them until it is released.
 */
#include "content/track_info.h"

#include "content/player_records.h"
#include "content/xml_value.h"
#include "files/file_subsystem.h"
#include "files/xml.h"

#include <cstdlib>
#include <memory>

namespace VykVORNX {

namespace {

constexpr const char* kSheetBreak = "\r\n";

// value + suffix + driver + ", " + date from group/classElement, or "" when a part is missing.
std::string recordLine(VykFile::Xml& document, const char* group, const char* classElement, const char* suffix) {
    // The search for the group runs forward from the document's current position, so it is first
    // put back to the start of the level. The second rewind, before returning, does the same for
    // the caller, whether or not the group was found.
    XmlValue::rewindLevel(document);
    std::string line;
    if (document.findSibling(group)) {
        document.descend();
        std::string value, driver, date;
        // The searches are nested because each goes on from where the last one stopped: the DRIVER
        // taken is the one following the class element, and the DATE the one following that
        // DRIVER. A file therefore has to list them in that order after each value.
        if (document.findSibling(classElement)) {
            value = XmlValue::elementText(document);
            if (document.findSibling("DRIVER")) {
                driver = XmlValue::elementText(document);
                if (document.findSibling("DATE")) date = XmlValue::elementText(document);
            }
        }
        // Pairs with the descend above and runs whatever was found inside; leaving the level early
        // would make the caller's next searches look inside the group.
        document.ascend();
        // All three parts are required. A value of "4.50" with " seconds by ", a driver "A.
        // Driver" and a date "May 2" gives "4.50 seconds by A. Driver, May 2"; without the date
        // the line is empty.
        if (!value.empty() && !driver.empty() && !date.empty()) line = value + suffix + driver + ", " + date;
    }
    XmlValue::rewindLevel(document);
    return line;
}

} // namespace

TrackInfo::TrackInfo(const std::string& path) {
    VykFile::Xml document;
    const bool loaded = XmlValue::loadContentDocument(document, path, false);
    readDocument(document, loaded, path);
}

TrackInfo::TrackInfo(VykFile::Xml& document, const std::string& path) {
    readDocument(document, document.hasRootElement(), path);
}

// When loaded is false the element fields are not read, but the paths and player bests below are
// still filled in. The name then stays empty, which is how TrackList recognises a track to drop.
void TrackInfo::readDocument(VykFile::Xml& document, bool loaded, const std::string& path) {
    if (loaded && document.findSibling("TRACK")) document.descend();
    if (loaded) {
        uiTrackName = XmlValue::readText(document, "UITRACKNAME");
        trackImageFile = XmlValue::readText(document, "TRACKIMAGEFILE");
        trackLogoFile = XmlValue::readText(document, "TRACKLOGOFILE");
        name = XmlValue::readText(document, "NAME");
        order = XmlValue::readText(document, "ORDER");
        if (order.empty()) order = "-1";
        netId = XmlValue::readText(document, "NETID");
        // Must come after the default for ORDER: a file with neither element gets "-1" for both,
        // and one with ORDER 12 alone gets the net id "12".
        if (netId.empty()) netId = order;
        // Pairs each element with the member that takes its text unchanged. A further plain text
        // field needs just a row here; fields with a default or a format of their own are handled
        // separately.
        const std::pair<const char*, std::string TrackInfo::*> simple[] = {
            {"NATIONALEVENT", &TrackInfo::nationalEvent}, {"PHYSICALADDRESS", &TrackInfo::physicalAddress},
            {"SHIPPINGADDRESS", &TrackInfo::shippingAddress}, {"MAINPHONE", &TrackInfo::mainPhone},
            {"TICKETPHONE", &TrackInfo::ticketPhone}, {"PRPHONE", &TrackInfo::prPhone},
            {"PRFAX", &TrackInfo::prFax}, {"WEBSITE", &TrackInfo::website},
            {"OPENINGDATE", &TrackInfo::openingDate}, {"SURFACE", &TrackInfo::surface},
            {"LAUNCHPAD", &TrackInfo::launchPad}, {"DIRECTION", &TrackInfo::direction},
            {"ELEVATION", &TrackInfo::elevation}};
        for (const auto& [element, field] : simple) this->*field = XmlValue::readText(document, element);
        tfElapsedRecord = recordLine(document, "TIME", "TFELAPSED", " seconds by ");
        fcElapsedRecord = recordLine(document, "TIME", "FCELAPSED", " seconds by ");
        psElapsedRecord = recordLine(document, "TIME", "PSELAPSED", " seconds by ");
        tfSpeedRecord = recordLine(document, "SPEED", "TFMPH", " mph by ");
        fcSpeedRecord = recordLine(document, "SPEED", "FCMPH", " mph by ");
        psSpeedRecord = recordLine(document, "SPEED", "PSMPH", " mph by ");
        if (document.findSibling("PERSONNEL")) {
            document.descend();
            // A null name matches whatever element comes next, so the file decides which posts
            // exist. An element called PR becomes the title "PR MANAGER", with its text as the
            // person.
            while (document.findSibling(nullptr)) {
                personnel.emplace_back(document.tagName() + " MANAGER", XmlValue::elementText(document));
            }
            document.ascend();
        }
        // The search for PERSONNEL has moved the position. Without the rewind, a HISTORY placed
        // before it in the file would be missed; the rewind after HISTORY serves the two image
        // names in the same way.
        XmlValue::rewindLevel(document);
        if (document.findSibling("HISTORY")) {
            document.descend();
            while (document.findSibling("P")) history.push_back(XmlValue::elementText(document));
            document.ascend();
        }
        XmlValue::rewindLevel(document);
        logoFile = XmlValue::readText(document, "LOGOFILE");
        imageFile = XmlValue::readText(document, "IMAGEFILE");
    }
    // Paths in the file are given relative to the track file, so the four are resolved against its
    // path once the values have been read.
    logoFile = XmlValue::resolveRelative(path, logoFile);
    imageFile = XmlValue::resolveRelative(path, imageFile);
    trackImageFile = XmlValue::resolveRelative(path, trackImageFile);
    trackLogoFile = XmlValue::resolveRelative(path, trackLogoFile);
    // Looked up by track name, so this has to follow the reading of NAME. The texts are taken
    // once, at construction; a record set later does not show in this object.
    const PlayerRecords* records = PlayerRecords::getInstance();
    for (int c = 0; c < 3; ++c) {
        playerBestTime[c] = records->getElapsedText(name, c);
        playerBestSpeed[c] = records->getSpeedText(name, c);
    }
}

// Every paragraph ends with a break, so the text is empty exactly when there are no paragraphs.
// describe() uses that to leave out the History heading.
std::string TrackInfo::getHistoryText() const {
    std::string text;
    for (const std::string& paragraph : history) text += paragraph + kSheetBreak;
    return text;
}

std::string TrackInfo::getPersonnelText() const {
    std::string text;
    for (const auto& [title, person] : personnel) text += title + " : " + person + kSheetBreak;
    return text;
}

std::string TrackInfo::describe() const {
    const std::pair<const char*, const std::string*> rows[] = {
        {"Track Name: ", &name}, {"National Event: ", &nationalEvent}, {"Street Address: ", &physicalAddress},
        {"Shipping Address: ", &shippingAddress}, {"Main Phone: ", &mainPhone}, {"Ticket Phone: ", &ticketPhone},
        {"PR Phone: ", &prPhone}, {"PR Fax: ", &prFax}, {"Website: ", &website}, {"Opening Date: ", &openingDate},
        {"Surface Material: ", &surface}, {"Launch Pad Length: ", &launchPad}, {"Direction: ", &direction},
        {"Elevation: ", &elevation}};
    std::string sheet;
    // Rows without a value are skipped along with their label, so a sparse track file gives a
    // shorter sheet and no blank entries.
    for (const auto& [label, value] : rows) {
        if (!value->empty()) sheet += label + *value + kSheetBreak;
    }
    const std::string historyText = getHistoryText();
    if (!historyText.empty()) sheet += std::string("History: ") + kSheetBreak + historyText;
    const std::pair<const char*, const std::string*> records[] = {
        {"Top Fuel Dragster Elapsed Record: ", &tfElapsedRecord}, {"Top Fuel Dragster Speed Record: ", &tfSpeedRecord},
        {"Top Fuel Funny Car Elapsed Record: ", &fcElapsedRecord}, {"Top Fuel Funny Car Speed Record: ", &fcSpeedRecord},
        {"Pro Stock Elapsed Record: ", &psElapsedRecord}, {"Pro Stock Speed Record: ", &psSpeedRecord}};
    for (const auto& [label, line] : records) {
        if (!line->empty()) sheet += label + *line + kSheetBreak;
    }
    return sheet + getPersonnelText();
}

TrackList* TrackList::_instance = nullptr;

TrackList* TrackList::getSingletonPtr() {
    if (_instance == nullptr) _instance = new TrackList();
    return _instance;
}

void TrackList::releaseSingleton() {
    delete _instance;
    _instance = nullptr;
}

TrackList::TrackList() {
    for (const std::string& path : XmlValue::listContentFiles(VykFile::FileSubsystem::findSingletonPtr(), "Tracks", ".tki")) {
        auto track = std::make_unique<TrackInfo>(path);
        // A file that could not be read or has no NAME is left out; the unique_ptr frees the
        // object on the way to the next path.
        if (track->name.empty()) continue;
        // strtol gives 0 for text that does not start with a number. A track without ORDER has
        // "-1" and so sorts ahead of those numbered from 0 up.
        const int key = static_cast<int>(std::strtol(track->order.c_str(), nullptr, 10));
        // release() hands the object over to the list, whose destructor deletes it.
        _tracks.emplace(key, track.release());  // after equal keys
    }
}

TrackList::~TrackList() {
    for (auto& entry : _tracks) delete entry.second;
    _tracks.clear();
}

TrackInfo* TrackList::findByName(const std::string& name) const {
    TrackInfo* found = nullptr;
    for (const auto& entry : _tracks) {
        // The loop runs on after a match, so among tracks of the same name the last in order is
        // returned: with orders 3 and 7, the one at 7. The comparison is exact in case, and no
        // match gives null.
        if (entry.second->name == name) found = entry.second;
    }
    return found;
}

// The names come in the list's ORDER sequence, not alphabetically, and a name shared by two tracks
// appears twice.
std::vector<std::string> TrackList::getTrackNames() const {
    std::vector<std::string> names;
    for (const auto& entry : _tracks) names.push_back(entry.second->name);
    return names;
}

} // namespace VykVORNX
