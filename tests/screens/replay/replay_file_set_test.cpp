// The replay file set: the header text line by line, the part files and their counts, what a
// damaged or hostile set does, and saving that leaves nothing half written.
#include "screens/replay/replay_file_set.h"

#include "content/content_test_support.h"
#include "content/vehicle_list.h"
#include "files/replay_buffer.h"
#include "files/replay_packet.h"
#include "files/replay_packet_positional.h"
#include "files/replay_packet_time_offset.h"
#include "support/file_size_limit.h"
#include "track/vornx_mass_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

using VykVORNX::LoadedReplay;
using VykVORNX::ReplayFileSet;
using VykVORNX::ReplayHeader;
using VykVORNX::ReplayPacketPositional;
using VykVORNX::ReplayPacketTimeOffset;
using VykVORNX::ReplaySaveEntry;

using namespace std::string_literals;

namespace {

const std::uint16_t kCarKind = VykReplay::ReplayBuffer::typeIdOf(ReplayPacketPositional::kTypeName);

// A recording of `n` packets: the time offset and n - 1 positional packets 100 ticks apart.
std::unique_ptr<VykReplay::ReplayBuffer> recording(int n, float y0 = 0.0f) {
    ReplayPacketPositional::registerTypes();
    auto buffer = std::make_unique<VykReplay::ReplayBuffer>(1000);
    buffer->addPacket(0, new ReplayPacketTimeOffset(7, 20000));
    for (int i = 1; i < n; ++i) {
        auto* p = new ReplayPacketPositional(std::uint32_t(i * 100), kCarKind, 7);
        p->position[1] = y0 + float(i);
        buffer->addPacket(p->time, p);
    }
    return buffer;
}

// Little-endian bytes of a packet header: time, type, source, size.
std::string packetHeader(std::uint32_t time, std::uint16_t type, std::int32_t source, std::int32_t size) {
    std::string b;
    for (int i = 0; i < 4; ++i) b += char((time >> (8 * i)) & 0xFF);
    for (int i = 0; i < 2; ++i) b += char((type >> (8 * i)) & 0xFF);
    for (int i = 0; i < 4; ++i) b += char((std::uint32_t(source) >> (8 * i)) & 0xFF);
    for (int i = 0; i < 4; ++i) b += char((std::uint32_t(size) >> (8 * i)) & 0xFF);
    return b;
}

TEST(ReplayHeaderText, IsLaidOutLineByLine) {
    ReplayHeader header;
    header.trackName = "Harbor Flats";
    header.focusFirstCompetitor = false;
    header.treeCount = 12;
    header.entries = {{"{AAA}", 300, 5}, {"{BBB}", 0, 0}};
    EXPECT_EQ(ReplayFileSet::headerText(header), "Harbor Flats\n1\n12\n{AAA}\n300\n5\n{BBB}\n0\n0\n");
}

TEST(ReplayHeaderText, ReadsWholeLinesAndRefusesDamagedHeaders) {
    const std::string longTrack(150, 'x');  // longer than the 99 characters a line once held
    ReplayHeader header;
    std::string error;
    ASSERT_TRUE(ReplayFileSet::parseHeaderText(longTrack + "\r\n0\n3\n{A}\n2\n1\n\0\0\0\0"s, header, error)) << error;
    EXPECT_EQ(header.trackName, longTrack);
    EXPECT_TRUE(header.focusFirstCompetitor);
    EXPECT_EQ(header.treeCount, 3u);
    ASSERT_EQ(header.entries.size(), 1u);
    EXPECT_EQ(header.entries[0].raceCarCount, 2u);
    EXPECT_EQ(header.entries[0].towCount, 1u);
    const std::string damaged[] = {
        "",                                       // nothing
        "\n0\n0\n",                               // no track
        "T\n0\n",                                 // no tree count
        "T\n0\n-1\n",                             // a sign
        "T\n0\n12a\n",                            // not a number
        "T\n0\n108001\n",                         // more packets than a recording holds
        "T\n0\n0\n{A}\n1\n",                      // an entry cut short
        "T\n0\n0\n\n1\n1\n",                      // an entry without its vehicle
        "T\n0\n0\n{A}\n4294967297\n1\n",          // a count past 32 bits
        "T\n0\n0\n" + std::string(2000, 'g') + "\n1\n1\n",  // a line past the limit
    };
    for (const std::string& text : damaged) {
        ReplayHeader untouched;
        untouched.trackName = "kept";
        EXPECT_FALSE(ReplayFileSet::parseHeaderText(text, untouched, error)) << text.substr(0, 40);
        EXPECT_EQ(untouched.trackName, "kept");
    }
}

TEST(ReplayPartFile, EveryPacketMustBeKnownWholeAndCounted) {
    const auto buffer = recording(3);
    const std::string bytes = ReplayFileSet::partBytes(buffer.get());
    ASSERT_EQ(bytes.size(), std::size_t(ReplayPacketTimeOffset::kFileSize + 2 * ReplayPacketPositional::kFileSize));
    std::string error;
    auto read = ReplayFileSet::readPart(bytes, 3, error);
    ASSERT_NE(read, nullptr) << error;
    EXPECT_EQ(read->getPackets().size(), 3u);
    std::string unknownKind = bytes + packetHeader(400, 0x1234, 7, 20) + std::string(6, '\0');
    std::string wrongLength = bytes.substr(0, 22) + packetHeader(100, kCarKind, 7, 300) + bytes.substr(22 + 14);
    const struct {
        const char* what;
        std::string bytes;
        std::uint32_t count;
    } cases[] = {
        {"fewer packets than counted", bytes, 4},
        {"more packets than counted", bytes, 2},
        {"a packet of an unknown kind", unknownKind, 4},
        {"a positional packet claiming 300 bytes", wrongLength, 3},
        {"a file cut inside a packet", bytes.substr(0, bytes.size() - 5), 3},
        {"a count of nothing", bytes, 0},
        {"a count past the hard limit", bytes, ReplayFileSet::kPacketLimit + 1},
        {"a file larger than its count of packets", bytes + std::string(600, '\0'), 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplayFileSet::readPart(c.bytes, c.count, error), nullptr) << c.what;
}

TEST(ReplayPlainName, OnlyPlainFileNamesPass) {
    for (const char* good : {"Run 1", "NetworkReplay", "a.b"})
        EXPECT_TRUE(ReplayFileSet::isPlainName(good)) << good;
    for (const char* bad : {"", ".", "..", "../x", "..\\x", "a/b", "a\\b", "C:x", "x..y"})
        EXPECT_FALSE(ReplayFileSet::isPlainName(bad)) << bad;
}

class ReplaySaveLoad : public VykContentTest::ContentTest {
protected:
    std::filesystem::path replayFile(const std::string& name) const { return userFile("Replay", name); }
};

TEST_F(ReplaySaveLoad, TwoCompetitorsWriteTheHeaderAndFivePartFilesEachReadWithItsOwnCount) {
    const auto tree = recording(4);
    const auto carA = recording(5, 100.0f), towA = recording(2);
    const auto carB = recording(3, 200.0f);
    std::string error;
    ASSERT_TRUE(ReplayFileSet::save(store(), "Run", ".rpl", "Harbor Flats", true, tree.get(),
                                    {{"{A}", carA.get(), towA.get()}, {"{B}", carB.get(), nullptr}}, error))
        << error;
    // The header: the game file header and the text, padded by the store to whole blocks.
    const std::string text = "Harbor Flats\n0\n4\n{A}\n5\n2\n{B}\n3\n0\n";
    const std::string header = readUserFile("Replay", "Run.rpl");
    EXPECT_EQ(header.substr(0, 16 + text.size()), "REPL0117        " + text);
    for (const char* suffix : {"t", "1", "2", "3", "4"})
        EXPECT_TRUE(std::filesystem::exists(replayFile(std::string("Run.rpl") + suffix))) << suffix;
    EXPECT_EQ(std::filesystem::file_size(replayFile("Run.rpl4")), 0u);  // B has no tow vehicle
    EXPECT_EQ(readUserFile("Replay", "Run.rpl1"), ReplayFileSet::partBytes(carA.get()));

    LoadedReplay loaded;
    ASSERT_TRUE(ReplayFileSet::load(store(), "Run", ".rpl", loaded, error)) << error;
    EXPECT_EQ(loaded.header.trackName, "Harbor Flats");
    ASSERT_NE(loaded.tree, nullptr);
    EXPECT_EQ(loaded.tree->getPackets().size(), 4u);
    ASSERT_EQ(loaded.raceCars.size(), 2u);
    // Each part file with its own count: A's race car 5 and its tow vehicle 2 both survive.
    ASSERT_NE(loaded.raceCars[0], nullptr);
    EXPECT_EQ(loaded.raceCars[0]->getPackets().size(), 5u);
    ASSERT_NE(loaded.tows[0], nullptr);
    EXPECT_EQ(loaded.tows[0]->getPackets().size(), 2u);
    ASSERT_NE(loaded.raceCars[1], nullptr);
    const auto* last = static_cast<const ReplayPacketPositional*>(loaded.raceCars[1]->getPackets().rbegin()->second);
    EXPECT_EQ(last->position[1], 202.0f);
    EXPECT_EQ(loaded.tows[1], nullptr);
}

TEST_F(ReplaySaveLoad, ACompetitorWithoutVehicleLeavesTheEntriesAndPartFilesPaired) {
    const auto carA = recording(3), carB = recording(4, 50.0f);
    std::string error;
    ASSERT_TRUE(ReplayFileSet::save(store(), "Pair", ".rpl", "T", true, nullptr,
                                    {{"", carA.get(), nullptr}, {"{B}", carB.get(), nullptr}}, error));
    LoadedReplay loaded;
    ASSERT_TRUE(ReplayFileSet::load(store(), "Pair", ".rpl", loaded, error)) << error;
    ASSERT_EQ(loaded.header.entries.size(), 1u);
    EXPECT_EQ(loaded.header.entries[0].vehicleId, "{B}");
    ASSERT_NE(loaded.raceCars[0], nullptr);  // B's recording, not the skipped competitor's
    EXPECT_EQ(loaded.raceCars[0]->getPackets().size(), 4u);
    EXPECT_FALSE(std::filesystem::exists(replayFile("Pair.rpl3")));
}

// A save that fails anywhere (a part, the header written after the parts, a disk that fills)
// keeps the old replay of the name whole and loadable, leaves no file of the new set behind and
// says why.
TEST_F(ReplaySaveLoad, AFailedSaveKeepsTheOldReplayWhole) {
    const auto oldCar = recording(3), oldTow = recording(2);
    std::string error;
    const auto saveOld = [&] {
        std::filesystem::remove_all(replayFile(""));
        ASSERT_TRUE(ReplayFileSet::save(store(), "Keep", ".rpl", "Old Strip", true, nullptr,
                                        {{"{A}", oldCar.get(), oldTow.get()}}, error)) << error;
    };
    const auto newCar = recording(900, 50.0f);  // larger than the full disk below lets through
    const auto saveNew = [&] {
        return ReplayFileSet::save(store(), "Keep", ".rpl", "New Strip", true, nullptr,
                                   {{"{B}", newCar.get(), nullptr}, {"{C}", newCar.get(), nullptr}}, error);
    };
    struct Case { const char* name; const char* blocked; bool fullDisk; };
    const Case cases[] = {
        {"a part file cannot be made", "Keep.rpl3.~new.~tmp", false},
        {"the header cannot be made", "Keep.rpl.~set.~tmp", false},
        {"the disk fills", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        saveOld();
        const std::vector<std::string> oldSet = {"Keep.rpl", "Keep.rplt", "Keep.rpl1", "Keep.rpl2"};
        std::vector<std::string> oldBytes;
        for (const std::string& file : oldSet)
            oldBytes.push_back(readUserFile("Replay", file));
        if (c.blocked != nullptr) {
            std::filesystem::create_directories(replayFile(c.blocked) / "in the way");
            error.clear();
            EXPECT_FALSE(saveNew());
            EXPECT_NE(error.find("Unable to write"), std::string::npos) << error;
            std::filesystem::remove_all(replayFile(c.blocked));
        } else {
            // Failed, and with the disk's own cause (it read "No such file or directory").
            EXPECT_EQ(VykTest::runWithFileSizeLimit(16 * 1024, [&] {
                          return saveNew() || error.find(std::strerror(EFBIG)) == std::string::npos;
                      }),
                      0);
        }
        for (std::size_t k = 0; k < oldSet.size(); ++k)
            EXPECT_EQ(readUserFile("Replay", oldSet[k]), oldBytes[k]) << oldSet[k];
        for (const auto& entry : std::filesystem::directory_iterator(replayFile("")))
            EXPECT_TRUE(std::find(oldSet.begin(), oldSet.end(), entry.path().filename().string()) != oldSet.end())
                << entry.path().filename();
        LoadedReplay loaded;
        ASSERT_TRUE(ReplayFileSet::load(store(), "Keep", ".rpl", loaded, error)) << error;
        EXPECT_EQ(loaded.header.trackName, "Old Strip");
        ASSERT_NE(loaded.raceCars[0], nullptr);
        EXPECT_EQ(loaded.raceCars[0]->getPackets().size(), 3u);
    }
}

// A smaller set saved over a larger one replaces it whole: the old set's extra parts go.
TEST_F(ReplaySaveLoad, ASmallerSetReplacesALargerOneWhole) {
    const auto car = recording(3), other = recording(4);
    std::string error;
    ASSERT_TRUE(ReplayFileSet::save(store(), "Swap", ".rpl", "T", true, nullptr,
                                    {{"{A}", car.get(), car.get()}, {"{B}", other.get(), other.get()}}, error));
    ASSERT_TRUE(ReplayFileSet::save(store(), "Swap", ".rpl", "U", true, nullptr, {{"{B}", other.get(), nullptr}}, error));
    for (const char* file : {"Swap.rpl", "Swap.rplt", "Swap.rpl1", "Swap.rpl2"})
        EXPECT_TRUE(std::filesystem::exists(replayFile(file))) << file;
    for (const char* file : {"Swap.rpl3", "Swap.rpl4"})
        EXPECT_FALSE(std::filesystem::exists(replayFile(file))) << file;
    LoadedReplay loaded;
    ASSERT_TRUE(ReplayFileSet::load(store(), "Swap", ".rpl", loaded, error)) << error;
    EXPECT_EQ(loaded.header.trackName, "U");
    ASSERT_NE(loaded.raceCars[0], nullptr);
    EXPECT_EQ(loaded.raceCars[0]->getPackets().size(), 4u);
}

TEST_F(ReplaySaveLoad, NamesThatLeaveTheReplayFolderAreRefused) {
    const auto car = recording(2);
    std::string error;
    for (const char* name : {"../Game/x", "..", "sub\\x", "C:x"}) {
        EXPECT_FALSE(ReplayFileSet::save(store(), name, ".rpl", "T", true, nullptr, {{"{A}", car.get(), nullptr}}, error)) << name;
        LoadedReplay loaded;
        EXPECT_FALSE(ReplayFileSet::load(store(), name, ".rpl", loaded, error)) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(userFile("Game", "x.rpl")));
}

// A set whose parts do not agree with its header (a kill between an older save's renames, a
// part lost or cut) is refused whole with the part and the reason, never played short.
TEST_F(ReplaySaveLoad, ASetThatDoesNotAgreeWithItselfIsRefusedWithTheReason) {
    const auto car = recording(3), tow = recording(2), tree = recording(4);
    const std::string good = ReplayFileSet::partBytes(car.get());
    struct Case {
        const char* what;
        std::string header;             // the header text
        const char* part;               // the part file changed
        std::optional<std::string> bytes;  // its new bytes, none to remove it
        const char* named;              // what the reason must name
    };
    const Case cases[] = {
        {"a race car counted 90,000 in a file of 3", "T\n0\n4\n{A}\n90000\n2\n", nullptr, {}, "Mix.rpl1"},
        {"an old header over a new part", "T\n0\n4\n{A}\n3\n2\n", "Mix.rpl1", ReplayFileSet::partBytes(recording(5).get()), "Mix.rpl1"},
        {"the tree's part missing", "T\n0\n4\n{A}\n3\n2\n", "Mix.rplt", std::nullopt, "Mix.rplt"},
        {"a tow vehicle's part cut", "T\n0\n4\n{A}\n3\n2\n", "Mix.rpl2", ReplayFileSet::partBytes(tow.get()).substr(0, 30), "Mix.rpl2"},
        {"a recording where the header counts none", "T\n0\n4\n{A}\n3\n0\n", nullptr, {}, "Mix.rpl2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        ASSERT_TRUE(ReplayFileSet::save(store(), "Mix", ".rpl", "T", true, tree.get(), {{"{A}", car.get(), tow.get()}}, error));
        ASSERT_TRUE(store().saveGameFile("Mix.rpl", "Replay", "REPL", "0117", c.header.data(), c.header.size(), false));
        if (c.part != nullptr && c.bytes)
            VykFilesTest::writeBytes(replayFile(c.part), *c.bytes);
        else if (c.part != nullptr)
            std::filesystem::remove(replayFile(c.part));
        LoadedReplay loaded;
        loaded.header.trackName = "untouched";
        EXPECT_FALSE(ReplayFileSet::load(store(), "Mix", ".rpl", loaded, error));
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
        EXPECT_EQ(loaded.header.trackName, "untouched");
    }
}

// A replay naming a vehicle this game does not have is refused with its identifier: the list
// would answer with the first of its class (the dragster), played in its place without a word.
TEST_F(ReplaySaveLoad, AnUnknownVehicleIsRefusedNotReplacedByAnotherOfItsClass) {
    VykFilesTest::writeBytes(_folder.path() / "Data" / "Drivers" / "Rail" / "a.VEH",
                             "<CAR><MODEL>Dragster</MODEL><GUID>00000004-0101-47a7-B8F2-E66142F4E548</GUID></CAR>");
    VykVORNX::VehicleList& vehicles = *VykVORNX::VehicleList::getSingletonPtr();
    ReplayHeader header;
    header.entries = {{"00000004-0101-47a7-B8F2-E66142F4E548", 3, 0}};
    std::string error;
    EXPECT_TRUE(ReplayFileSet::checkVehicles(header, vehicles, error)) << error;
    header.entries.push_back({"00000009-0101-47a7-B8F2-E66142F4E548", 3, 0});  // same class, no such vehicle
    EXPECT_FALSE(ReplayFileSet::checkVehicles(header, vehicles, error));
    EXPECT_EQ(error, "Unknown vehicle 00000009-0101-47a7-B8F2-E66142F4E548");
}

// The files a kill leaves at each moment of a save of the new set B over the old set A, made
// from the files of B saved whole under another name: before the commit some parts staged;
// after it the committed header, parts 0..k-1 already in place and the rest staged; then the
// old set's extra parts partly removed. A load of the name, or the start-up pass, finds A or B
// whole, never a mix, and leaves nothing staged behind.
TEST_F(ReplaySaveLoad, AKillAtAnyMomentOfASaveLeavesTheOldSetOrTheNewOne) {
    const auto carA = recording(3, 10.0f), towA = recording(2), treeA = recording(4);
    const auto carB = recording(6, 20.0f), towB = recording(5), treeB = recording(7);
    std::string error;
    // A has two competitors (parts t, 1..4), B one (parts t, 1, 2): B's install removes A's 3 and 4.
    const auto saveA = [&] {
        std::filesystem::remove_all(replayFile(""));
        ASSERT_TRUE(ReplayFileSet::save(store(), "Kill", ".rpl", "Old Strip", true, treeA.get(),
                                        {{"{A}", carA.get(), towA.get()}, {"{A2}", carA.get(), towA.get()}}, error));
        ASSERT_TRUE(ReplayFileSet::save(store(), "B", ".rpl", "New Strip", true, treeB.get(),
                                        {{"{B}", carB.get(), towB.get()}}, error));
    };
    const std::vector<std::string> suffixes = {"t", "1", "2"};
    const auto copyOfB = [&](const std::string& suffix, const std::string& to) {
        std::filesystem::copy_file(replayFile("B.rpl" + suffix), replayFile(to), std::filesystem::copy_options::overwrite_existing);
    };
    struct Moment {
        std::string what;
        bool committed;
        int placed;     // parts of B already renamed into place (after the commit), or staged (before)
        int extraLeft;  // A's extra parts still there: 2 (none removed) or 1 (part 4 removed)
    };
    std::vector<Moment> moments;
    for (int k = 0; k <= 3; ++k)
        moments.push_back({"before the commit, " + std::to_string(k) + " parts staged", false, k, 2});
    for (int k = 0; k <= 3; ++k)
        moments.push_back({"after the commit, " + std::to_string(k) + " parts in place", true, k, 2});
    moments.push_back({"after the commit, A's last part removed", true, 3, 1});
    for (const Moment& m : moments) {
        for (const bool atStart : {false, true}) {
            SCOPED_TRACE(m.what + (atStart ? ", found at the start" : ", found by a load"));
            saveA();
            for (int k = 0; k < 3; ++k) {
                if (!m.committed && k < m.placed)
                    copyOfB(suffixes[k], "Kill.rpl" + suffixes[k] + ReplayFileSet::kStagedSuffix);
                else if (m.committed)
                    copyOfB(suffixes[k], "Kill.rpl" + suffixes[k] + (k < m.placed ? "" : ReplayFileSet::kStagedSuffix));
            }
            if (m.committed)
                copyOfB("", std::string("Kill.rpl") + ReplayFileSet::kCommittedSuffix);
            if (m.extraLeft < 2)
                std::filesystem::remove(replayFile("Kill.rpl4"));
            if (atStart)
                ReplayFileSet::finishInterruptedSaves(store());
            LoadedReplay loaded;
            ASSERT_TRUE(ReplayFileSet::load(store(), "Kill", ".rpl", loaded, error)) << error;
            const bool isB = m.committed;
            EXPECT_EQ(loaded.header.trackName, isB ? "New Strip" : "Old Strip");
            ASSERT_EQ(loaded.raceCars.size(), isB ? 1u : 2u);
            ASSERT_NE(loaded.raceCars[0], nullptr);
            EXPECT_EQ(loaded.raceCars[0]->getPackets().size(), isB ? 6u : 3u);
            EXPECT_EQ(loaded.tree->getPackets().size(), isB ? 7u : 4u);
            for (const auto& entry : std::filesystem::directory_iterator(replayFile(""))) {
                const std::string file = entry.path().filename().string();
                EXPECT_EQ(file.find(".~"), std::string::npos) << file << " left behind";
            }
            EXPECT_EQ(std::filesystem::exists(replayFile("Kill.rpl3")), !isB) << "A's extra parts go with A";
        }
    }
}

// A committed header whose count cannot be read (a set saved under no track name) still wins
// over the old set: its staged parts go in place, so the old header never names new parts.
TEST_F(ReplaySaveLoad, ACommittedHeaderWithoutItsCountsStillPutsTheNewPartsInPlace) {
    const auto oldCar = recording(3), newCar = recording(6);
    std::string error;
    ASSERT_TRUE(ReplayFileSet::save(store(), "Odd", ".rpl", "Old Strip", true, nullptr, {{"{A}", oldCar.get(), nullptr}}, error));
    const std::string newPart = ReplayFileSet::partBytes(newCar.get());
    VykFilesTest::writeBytes(replayFile(std::string("Odd.rpl1") + ReplayFileSet::kStagedSuffix), newPart);
    const std::string header = "\n0\n0\n{A}\n6\n0\n";  // no track line
    ASSERT_TRUE(store().saveGameFile(std::string("Odd.rpl") + ReplayFileSet::kCommittedSuffix, "Replay", "REPL", "0117",
                                     header.data(), header.size(), false));
    ReplayFileSet::finishInterruptedSaves(store());
    EXPECT_EQ(readUserFile("Replay", "Odd.rpl1"), newPart);
    EXPECT_EQ(readUserFile("Replay", "Odd.rpl").substr(16, header.size()), header);
    LoadedReplay loaded;
    EXPECT_FALSE(ReplayFileSet::load(store(), "Odd", ".rpl", loaded, error));
    EXPECT_EQ(error, "Replay header without track");
    for (const auto& entry : std::filesystem::directory_iterator(replayFile("")))
        EXPECT_EQ(entry.path().filename().string().find(".~"), std::string::npos) << entry.path().filename();
}

} // namespace

namespace {

// In a program that has built no light tree yet: saves a replay whose tree recording holds a
// lamp going on and off, loads it and says what came back (0 when both lamps did).
int lampsOfAReplayOpenedFirst(VykVORNX::GameFileStore& store) {
    VykReplay::ReplayBuffer tree(100);
    for (const std::uint8_t state : {1, 0}) {
        auto* lamp = new VykVORNX::ReplayPacketTreeMessage;
        lamp->time = state == 1 ? 500u : 600u;  // on, then off
        lamp->type = VykReplay::ReplayBuffer::typeIdOf(VykVORNX::ReplayPacketTreeMessage::kTypeName);
        lamp->size = VykVORNX::ReplayPacketTreeMessage::kFileSize;
        lamp->lane = 1;
        lamp->lamp = 5;
        lamp->state = state;
        tree.addPacket(lamp->time, lamp);
    }
    std::string error;
    if (!ReplayFileSet::save(store, "First", ".rpl", "T", true, &tree, {}, error))
        return 2;
    LoadedReplay loaded;
    if (!ReplayFileSet::load(store, "First", ".rpl", loaded, error))
        return 3;
    if (loaded.tree == nullptr || loaded.tree->getPackets().size() != 2)
        return 4;  // the lamp records were not known to the reader
    for (const auto& [time, packet] : loaded.tree->getPackets()) {
        const auto* lamp = dynamic_cast<const VykVORNX::ReplayPacketTreeMessage*>(packet);
        if (lamp == nullptr || lamp->lane != 1 || lamp->lamp != 5 || lamp->state != (time == 500u ? 1 : 0))
            return 5;
    }
    return 0;
}

} // namespace

// A replay opened first thing, before any race built a light tree, still plays its tree: the
// lamp records are known to the reader on load. Run in a fresh process, as other tests here
// build trees, which would register the records for this one.
TEST_F(ReplaySaveLoad, AReplayOpenedBeforeAnyTreeWasBuiltKeepsItsLamps) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(lampsOfAReplayOpenedFirst(store())), ::testing::ExitedWithCode(0), "");
}
