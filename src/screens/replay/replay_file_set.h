#pragma once
// A replay file set in the game-file store's "Replay" folder. A replay N with extension E is:
//
//   N E      game file ("REPL", "0117"): header text, lines ended by '\n':
//              track display name
//              "0" when the camera follows the first competitor, else "1"
//              packets of the light tree's recording
//              per competitor, three lines: vehicle GUID text, race-car packets, tow packets
//   N E t    the light tree's packets, one after another (no header)
//   N E 1..  per competitor the race car's packets (odd files) and the tow vehicle's (even)
//
// Every competitor of the header has both its part files (an empty one for a missing car), so
// the header's entries and the part files always pair up. Each part file is read with the count
// its own header line gives.
//
// Everything read is untrusted: lines are taken whole (at most kLineLimit characters), counts
// are plain decimal numbers up to kPacketLimit (a recorder's capacity), a part file larger than
// that many of the largest packets is not read, and every packet must be of a known kind and
// exactly as long as its header says. The header and every part must agree: a part missing,
// cut, holding anything else or another number of packets than its header line counts makes the
// whole set refused with the reason, never played with a car or the tree's lamps missing.
//
// Saving is all or nothing, and a kill at any moment leaves the old set or the new one, never a
// mix. The parts are written to staged names (part + kStagedSuffix) while the old set stays
// whole; then the header is written to its staged name (set + kCommittedSuffix), which lands
// whole or not at all: that is the moment the new set becomes the saved one. Installing follows:
// each staged part is renamed over its old one, the parts of an older, larger set are removed,
// and the staged header is renamed over the header last. A kill before the commit leaves staged
// parts that the next save, load or start removes; a kill after it leaves a committed set that
// the next load of that name or the next start installs. A file that cannot be written fails
// the save with the old set whole; the failure is logged once and the reason given to the caller.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace VykReplay {
class ReplayBuffer;
}

namespace VykVORNX {

class GameFileStore;
class VehicleList;

struct ReplayHeaderEntry {
    std::string vehicleId;
    std::uint32_t raceCarCount = 0;
    std::uint32_t towCount = 0;
};

struct ReplayHeader {
    std::string trackName;
    bool focusFirstCompetitor = true;
    std::uint32_t treeCount = 0;
    std::vector<ReplayHeaderEntry> entries;
};

// What a save writes for one competitor: its vehicle and its two recordings (either may be null).
struct ReplaySaveEntry {
    std::string vehicleId;
    const VykReplay::ReplayBuffer* raceCar = nullptr;
    const VykReplay::ReplayBuffer* tow = nullptr;
};

// A loaded file set: the header and the recordings that read back whole (null where not).
struct LoadedReplay {
    ReplayHeader header;
    std::unique_ptr<VykReplay::ReplayBuffer> tree;
    std::vector<std::unique_ptr<VykReplay::ReplayBuffer>> raceCars;  // one per header entry
    std::vector<std::unique_ptr<VykReplay::ReplayBuffer>> tows;
};

class ReplayFileSet {
public:
    static constexpr const char* kFolder = "Replay";
    static constexpr const char* kMagic = "REPL";
    static constexpr const char* kVersion = "0117";
    static constexpr std::uint32_t kPacketLimit = 108000;
    static constexpr std::size_t kLineLimit = 1024;
    static constexpr std::size_t kEntryLimit = 64;
    static constexpr long kLargestPacket = 292;
    static constexpr const char* kStagedSuffix = ".~new";     // a part of a set being saved
    static constexpr const char* kCommittedSuffix = ".~set";  // the header of a set being installed

    // The header body (what follows the game file's 16-byte header).
    static std::string headerText(const ReplayHeader& header);
    // False, with the reason, for a header that is not one this game writes.
    static bool parseHeaderText(const std::string& text, ReplayHeader& header, std::string& error);
    // The part file suffix of a counter: 0 "t", k the decimal k.
    static std::string partSuffix(int counter);

    // A recording as its part file's bytes (the packets in time order); empty for null.
    static std::string partBytes(const VykReplay::ReplayBuffer* buffer);
    // The recording of a part file's bytes when it holds exactly `count` packets, each of a
    // known kind and of its stated length; else null with the reason.
    static std::unique_ptr<VykReplay::ReplayBuffer> readPart(const std::string& bytes, std::uint32_t count,
                                                             std::string& error);

    // Writes the set N E under the store's replay folder. The name is a plain file name (no
    // separator, drive or ".."); false, with nothing of this save left behind, when it is not or
    // a file cannot be written.
    static bool save(GameFileStore& store, const std::string& name, const std::string& extension,
                     const std::string& trackName, bool focusFirstCompetitor, const VykReplay::ReplayBuffer* tree,
                     const std::vector<ReplaySaveEntry>& competitors, std::string& error);
    // Reads the set N E (after finishing a save of it that a kill stopped). False, with the
    // reason, when the header or any part cannot be read or they disagree; a recording the
    // header counts as 0 is null.
    static bool load(GameFileStore& store, const std::string& name, const std::string& extension,
                     LoadedReplay& loaded, std::string& error);
    // False, naming the first, when a header entry names a vehicle the list does not hold: the
    // list would answer with another of its class, which the replay would play in its place.
    static bool checkVehicles(const ReplayHeader& header, VehicleList& vehicles, std::string& error);
    // Installs the committed save of the set (N E) a kill stopped, or removes its staged parts
    // when it never committed. False, with the reason, when a staged file cannot be put in place.
    static bool finishInterruptedSave(GameFileStore& store, const std::string& set, std::string& error);
    // The same for every set of the replay folder, at start-up; failures are logged.
    static void finishInterruptedSaves(GameFileStore& store);
    // A name a player typed or a dialog listed that names a file directly in the folder.
    static bool isPlainName(const std::string& name);

private:
    static void removeStagedParts(GameFileStore& store, const std::string& set);
    // Puts the committed set of partCount parts (-1: not known) in place: staged parts over the
    // old ones, the old set's extra parts removed (when the count is known), the committed
    // header over the old header last. Each step can be taken again after a kill.
    static bool installCommitted(GameFileStore& store, const std::string& set, int partCount, std::string& error);
};

} // namespace VykVORNX
