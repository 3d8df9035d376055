#pragma once
// Track information files (Tracks\*.tki, root TRACK): display names, pictures, contact data,
// surface facts, history, the strip's standing records and personnel, plus the player's own
// records at the strip; and the track list, ordered by each file's ORDER number.

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace VykFile {
class Xml;
}

namespace VykVORNX {

class TrackInfo {
public:
    explicit TrackInfo(const std::string& path);
    // The same from a document already read (path names the file, for what it names relative to it).
    TrackInfo(VykFile::Xml& document, const std::string& path);

    std::string describe() const;
    std::string getHistoryText() const;
    std::string getPersonnelText() const;

    std::string order, netId, name, nationalEvent, uiTrackName, imageFile, trackImageFile, trackLogoFile, logoFile,
        physicalAddress, shippingAddress, mainPhone, ticketPhone, prPhone, prFax, website, openingDate, surface,
        launchPad, direction, elevation;
    std::vector<std::string> history;
    std::string tfElapsedRecord, tfSpeedRecord, fcElapsedRecord, fcSpeedRecord, psElapsedRecord, psSpeedRecord;
    std::vector<std::pair<std::string, std::string>> personnel;  // (title, name)
    std::string playerBestTime[3];   // record classes 0 to 2
    std::string playerBestSpeed[3];

private:
    void readDocument(VykFile::Xml& document, bool loaded, const std::string& path);
};

class TrackList {
public:
    using Tracks = std::multimap<int, TrackInfo*>;

    static TrackList* getSingletonPtr();
    static TrackList* findSingletonPtr() { return _instance; }
    static void releaseSingleton();

    // The last track in order whose name is exactly the given one, or null.
    TrackInfo* findByName(const std::string& name) const;
    std::vector<std::string> getTrackNames() const;
    const Tracks& getTracks() const { return _tracks; }

private:
    TrackList();
    ~TrackList();

    Tracks _tracks;
    static TrackList* _instance;
};

} // namespace VykVORNX
