// The player's vehicle screen and the track screen on their shipped layouts, over a small set of
// vehicle and track files: the ring with its carousel, locked vehicles skipped and refused, the
// choices stored on both ways out, and the next screens opened.

#include "ui/widgets/recording_impl_factory.h"

#include "career_screens_test_support.h"
#include "content/multiplayer_settings.h"
#include "content/secrets_manager.h"
#include "content/single_player_settings.h"
#include "content/track_info.h"
#include "content/vehicle_list.h"
#include "core/usecase/use_case_subsystem.h"
#include "files/resources/resource_subsystem.h"
#include "screens/career/career_local.h"
#include "content/player_records.h"
#include "screens/career/player_vehicle_select_use_case.h"
#include "screens/career/records_use_case.h"
#include "screens/career/track_select_use_case.h"
#include "screens/career/ui_spinning_car.h"
#include "ui/widgets/scene.h"
#include "screens/frontend/confirm_dialog_use_case.h"
#include "screens/frontend/screen_registry.h"
#include "support/manual_master_clock.h"
#include "ui/screendata/screen_descriptor.h"
#include "ui/widgets/image_box.h"
#include "ui/widgets/text_line.h"
#include "ui/widgets/ui_subsystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

namespace fs = std::filesystem;
using VykApplication::UseCase;
using VykVORNX::GameMode;
using VykVORNX::PlayerVehicleSelectUseCase;
using VykVORNX::SinglePlayerSettings;
using VykVORNX::TrackSelectUseCase;

// Rail vehicles A, B (locked), C, D in file order.
using VykCareerTest::kA;
using VykCareerTest::kB;
using VykCareerTest::kC;
using VykCareerTest::kD;
using VykCareerTest::TargetStub;

// Drives the real vehicle, track and records screens over content files each test writes for
// itself. The screens they lead to are mostly stubs that count starts and record events, so a test
// sees where a button went without running a race.
class VehicleAndTrackScreens : public VykCareerTest::CareerScreens {
protected:
    void SetUp() override {
        setUpLayouts({"VehicleSelection.sdf", "TrackSelection.sdf", "GeneralError.sdf", "GeneralMessage.sdf"});
        drag = addStub("DragRaceUseCase");
        opponents = addStub("OpponentVehicleSelectUseCase");
        // The track screen is registered as a factory, so its instance exists only once something
        // asks for it. Tests that expect no move to it can therefore check that findInstance is
        // still null.
        VykVORNX::ScreenRegistry::add("TrackSelectUseCase", [] { return TrackSelectUseCase::getInstance(); });
    }
    void TearDown() override {
        // A test may never have opened some of these screens; deleting the null that findInstance
        // then gives does nothing. They go before the base class takes down what they were built
        // on.
        delete PlayerVehicleSelectUseCase::findInstance();
        delete TrackSelectUseCase::findInstance();
        delete VykVORNX::ConfirmDialogUseCase::findInstance();
        CareerScreens::TearDown();
    }
    // Hides the base helper of the same name, hence the qualified call. Every vehicle is a Rail
    // one with the model Dragster, the name the turntable test later expects of the display.
    void writeVehicle(const std::string& file, const std::string& guid, const std::string& name) {
        CareerScreens::writeVehicle("Rail", file, guid, name, "Dragster");
    }
    // The secrets list names Bravo alone, which locks it and leaves the other three open. The list
    // has to be written even for the open ones, because without any list every vehicle counts as
    // locked.
    void writeFourVehicles() {
        writeVehicle("1", kA, "Alpha");
        writeVehicle("2", kB, "Bravo");
        writeVehicle("3", kC, "Charlie");
        writeVehicle("4", kD, "Delta");
        writeSecrets(kB);
    }
    // Class, mode and stored guid are set before start, because start places the cursor from them.
    // The screen is a single instance, so a second call restarts the same object with the new
    // settings.
    PlayerVehicleSelectUseCase* startVehicles(const std::string& storedGuid, GameMode mode = GameMode::SingleEvent) {
        SinglePlayerSettings* settings = SinglePlayerSettings::getSingletonPtr();
        settings->setVehicleClass(1);
        settings->setMode(mode);
        settings->setPlayerVehicleGuid(storedGuid);
        PlayerVehicleSelectUseCase* screen = PlayerVehicleSelectUseCase::getInstance();
        screen->start();
        _useCases->update(false);
        return screen;
    }
    static std::string shownName(UseCase* screen, const char* widget) { return text(screen, 0, widget); }
    static std::string picture(UseCase* screen, const std::string& widget) {
        return CareerScreens::picture(screen, 0, widget);
    }
    std::string carousel(UseCase* screen) {
        std::string shown;
        for (int id = 1; id <= 7; ++id)
            shown += picture(screen, "Thumbnail" + std::to_string(id)).substr(0, 1);
        return shown;
    }
    std::string storedGuid() const { return SinglePlayerSettings::getSingletonPtr()->getPlayerVehicleGuid(); }

    TargetStub* drag = nullptr;
    TargetStub* opponents = nullptr;
};

// The files are listed in the folder's own order, so the ring is taken from the loaded list.
std::vector<const VykVORNX::VehicleInfo*> railRing() {
    // Copies the list's own pointers into a vector, which gives positions to count with and lets a
    // test compare an entry with currentVehicle() by address.
    const auto& rail = VykVORNX::VehicleList::getSingletonPtr()->railVehicles;
    return {rail.begin(), rail.end()};
}

TEST_F(VehicleAndTrackScreens, BrowsingGoesRoundTheRingSkippingTheLockedVehicle) {
    writeFourVehicles();
    PlayerVehicleSelectUseCase* screen = startVehicles(kC);
    EXPECT_EQ(shownName(screen, "CarName"), "Charlie");
    const auto ring = railRing();
    ASSERT_EQ(ring.size(), 4u);
    // Gives -1 for a guid that is not in the ring; it is asked only for Charlie, which was written
    // above.
    const auto index = [&](const std::string& guid) {
        for (std::size_t i = 0; i < ring.size(); ++i)
            if (ring[i]->getGuidText() == guid) return int(i);
        return -1;
    };
    // Ids 1..7 hold the vehicles three before to three after the current one, round the ring;
    // the locked Bravo shows the lock picture.
    const int current = index(kC);
    // Id 4 is the current vehicle, and adding 8 keeps the sum positive before the remainder: with
    // current 0, id 1 gives 0 + 1 - 4 + 8 = 5, so index 1. Seven places over four vehicles repeat,
    // so ids 1 and 5, 2 and 6, and 3 and 7 show the same vehicle.
    for (int id = 1; id <= 7; ++id) {
        const auto* vehicle = ring[std::size_t((current + id - 4 + 8) % 4)];
        const std::string expected =
            vehicle->getGuidText() == kB ? PlayerVehicleSelectUseCase::kLockedThumbnail : vehicle->thumbnail;
        EXPECT_EQ(picture(screen, "Thumbnail" + std::to_string(id)), expected) << id;
    }
    // Four steps forward and four back each visit the three unlocked vehicles and come home;
    // Bravo is never current.
    for (int event : {PlayerVehicleSelectUseCase::kListNext, PlayerVehicleSelectUseCase::kListBack}) {
        std::vector<std::string> seen;
        // Three steps make a full turn, as Bravo is passed over within a step. In the order A, B,
        // C, D, going forward from Charlie visits D, A, C and going back visits A, D, C.
        for (int i = 0; i < 3; ++i) {
            screen->handleEvent(event);
            seen.push_back(screen->currentVehicle()->getGuidText());
            EXPECT_NE(shownName(screen, "CarName"), "Bravo");
        }
        // Coming home is checked before sorting, since sorting loses the order of the visits. The
        // rest is compared as a sorted set because the order between depends on how the folder
        // lists its files.
        EXPECT_EQ(seen.back(), kC);
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, (std::vector<std::string>{kA, kC, kD}));
    }
    // One step forward from Charlie lands on the next unlocked vehicle of the ring.
    const int after = (current + 1) % 4;
    // One extra step is enough because a single vehicle is locked. In the order C, B, A, D the
    // cursor is at 0, the next place 1 is Bravo, and index 2 is expected.
    const int expected = ring[std::size_t(after)]->getGuidText() == kB ? (after + 1) % 4 : after;
    screen->handleEvent(PlayerVehicleSelectUseCase::kListNext);
    EXPECT_EQ(screen->currentVehicle(), ring[std::size_t(expected)]);
}

TEST_F(VehicleAndTrackScreens, AStoredGuidNotInTheClassShowsTheFirstVehicle) {
    writeFourVehicles();
    // A well-formed guid that no vehicle file carries, so the lookup itself has to fail.
    PlayerVehicleSelectUseCase* screen = startVehicles("00000009-0101-4000-8000-000000000009");
    const VykVORNX::VehicleInfo* first = railRing().front();
    EXPECT_EQ(screen->currentVehicle(), first);
    // The fallback takes the first entry even if it is locked. Bravo may be listed first, and then
    // its name is withheld, so both outcomes are allowed for.
    EXPECT_EQ(shownName(screen, "CarName"), first->getGuidText() == kB ? "Locked Vehicle" : first->name);
}

TEST_F(VehicleAndTrackScreens, BackStoresAnUnlockedVehicleButNeverALockedOne) {
    writeFourVehicles();
    PlayerVehicleSelectUseCase* screen = startVehicles(kB);  // the stored vehicle is locked
    EXPECT_EQ(shownName(screen, "CarName"), "Locked Vehicle");
    screen->handleEvent(PlayerVehicleSelectUseCase::kBack);
    _useCases->update(false);
    EXPECT_EQ(storedGuid(), kB);  // unchanged: the locked vehicle was not chosen again

    // The screen was closed by BACK but still exists; starting it again must read the newly stored
    // Alpha rather than keep the cursor on Bravo.
    SinglePlayerSettings::getSingletonPtr()->setPlayerVehicleGuid(kA);
    screen->start();
    screen->handleEvent(PlayerVehicleSelectUseCase::kListNext);
    // Read before BACK closes the screen. Which vehicle follows Alpha depends on the folder's
    // order, but it is an unlocked one, since browsing skips Bravo.
    const std::string shown = screen->currentVehicle()->getGuidText();
    // Without a real move the last check would pass even if BACK stored nothing.
    EXPECT_NE(shown, kA);
    screen->handleEvent(PlayerVehicleSelectUseCase::kBack);
    _useCases->update(false);
    EXPECT_EQ(storedGuid(), shown);
}

TEST_F(VehicleAndTrackScreens, NextOnALockedVehicleShowsTheNoticeAndGoesNowhere) {
    writeFourVehicles();
    PlayerVehicleSelectUseCase* screen = startVehicles(kB);
    screen->handleEvent(PlayerVehicleSelectUseCase::kNext);
    _useCases->update(false);
    ASSERT_NE(VykVORNX::ConfirmDialogUseCase::findInstance(), nullptr);
    // The vehicle screen takes no input while the notice is up, and has to take it again once the
    // notice has closed.
    EXPECT_FALSE(screen->getScreen(0)->isSensitive());
    // The registry's factory was never called, so the refused vehicle led to no track screen.
    EXPECT_EQ(TrackSelectUseCase::findInstance(), nullptr);
    VykVORNX::ConfirmDialogUseCase::findInstance()->stop();  // the notice closes
    EXPECT_TRUE(screen->getScreen(0)->isSensitive());
    EXPECT_EQ(shownName(screen, "CarName"), "Locked Vehicle");  // the cursor stays
}

TEST_F(VehicleAndTrackScreens, WithEveryVehicleLockedBrowsingStopsAfterOneTurn) {
    // No secrets list at all: every vehicle counts as locked.
    writeVehicle("1", kA, "Alpha");
    writeVehicle("2", kC, "Charlie");
    PlayerVehicleSelectUseCase* screen = startVehicles(kA);
    // With no unlocked vehicle to land on, the search has to give up after one turn and leave the
    // cursor where it was. A search without that limit would hang here instead of failing.
    screen->handleEvent(PlayerVehicleSelectUseCase::kListNext);
    screen->handleEvent(PlayerVehicleSelectUseCase::kListBack);
    EXPECT_EQ(screen->currentVehicle()->getGuidText(), kA);
}

TEST_F(VehicleAndTrackScreens, AnEmptyClassLeavesBrowsingAndNextInert) {
    // A secrets list but no vehicle files, so the class is empty rather than fully locked.
    writeSecrets(kB);
    PlayerVehicleSelectUseCase* screen = startVehicles("");
    EXPECT_EQ(screen->currentVehicle(), nullptr);
    // There is no entry to step to and no count to wrap by, and NEXT has no vehicle to store. Both
    // events must leave the screen open as it was.
    screen->handleEvent(PlayerVehicleSelectUseCase::kListNext);
    screen->handleEvent(PlayerVehicleSelectUseCase::kNext);
    EXPECT_EQ(TrackSelectUseCase::findInstance(), nullptr);
    EXPECT_TRUE(screen->isActive());
}

TEST_F(VehicleAndTrackScreens, NextStoresTheVehicleAndOpensTheScreenOfTheGameMode) {
    writeFourVehicles();
    // Each mode pairs the screen it opens with the event that screen gets when it is shown again.
    // The two cases use different stubs, so the start count of one does not reach into the other.
    const struct {
        GameMode mode;
        TargetStub* target;
        int reshow;
    } cases[] = {{GameMode::MatchRace, opponents, PlayerVehicleSelectUseCase::kOpponentScreenReshow},
                 {GameMode::Season, drag, PlayerVehicleSelectUseCase::kDragRaceReshow}};
    for (const auto& c : cases) {
        PlayerVehicleSelectUseCase* screen = startVehicles(kD, c.mode);
        screen->handleEvent(PlayerVehicleSelectUseCase::kNext);
        EXPECT_EQ(c.target->starts, 1) << int(c.mode);
        EXPECT_EQ(storedGuid(), kD);
        // The choice is kept twice: as a guid in the settings and as the vehicle itself in the
        // list.
        EXPECT_EQ(VykVORNX::VehicleList::getSingletonPtr()->playerVehicle->getGuidText(), kD);
        // The first NEXT started the target and left the vehicle screen active below it. This one
        // must find the target running and send it the reshow event, so its event list holds
        // exactly that one entry.
        screen->handleEvent(PlayerVehicleSelectUseCase::kNext);  // the target is already on the stack
        EXPECT_EQ(c.target->events, (std::vector<int>{c.reshow})) << int(c.mode);
        // Both screens are stopped so that the next mode starts with neither of them active.
        screen->stop();
        c.target->stop();
    }
}

// The turntable follows the cursor: the lock for the stored locked vehicle, then the next
// vehicle's model, each in the layout's scene widget, the one shown before stopped; going on to
// the next screen ends every display.
TEST_F(VehicleAndTrackScreens, TurntableShowsTheVehicleUnderTheCursorOrTheLock) {
    // A display cannot be built without a master clock, so the clock has to exist before the
    // vehicle screen starts.
    VykTest::ManualMasterClock time;
    time.clock.start();
    writeFourVehicles();
    PlayerVehicleSelectUseCase* screen = startVehicles(kB, GameMode::MatchRace);
    // The cast gives null both for a missing widget and for one of another type, and the check
    // below catches either.
    auto* scene = dynamic_cast<VykUi::Scene*>(screen->getScreen(0)->findWidget("ClassRotation_Scene", false));
    ASSERT_NE(scene, nullptr);
    VykVORNX::UISpinningCar* lock = screen->shownTurntable();
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->getName(), VykVORNX::UISpinningCar::kLockName);
    EXPECT_TRUE(lock->isRunning());
    EXPECT_EQ(scene->getScene(), lock->getRoot().Get());
    // Any vehicle the step lands on has the model Dragster, so the name expected below does not
    // depend on the folder's order.
    screen->handleEvent(PlayerVehicleSelectUseCase::kListNext);
    VykVORNX::UISpinningCar* car = screen->shownTurntable();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->getName(), "Dragster");  // the vehicle's MODEL
    EXPECT_TRUE(car->isRunning());
    // The lock's pointer is still good here, because the registry keeps displays of other names
    // when it builds a new one.
    EXPECT_FALSE(lock->isRunning()) << "the display shown before is stopped";
    EXPECT_EQ(scene->getScene(), car->getRoot().Get());
    screen->handleEvent(PlayerVehicleSelectUseCase::kNext);
    // The registry has gone together with its displays, so lock and car must not be used from here
    // on.
    EXPECT_EQ(VykVORNX::UISpinningCarRegistry::findInstance(), nullptr);
    opponents->stop();  // back to the vehicle screen, which builds its display again
    EXPECT_NE(screen->shownTurntable(), nullptr);
    screen->stop();
    // Deleted here rather than in TearDown, so that the end of the registry can be checked while
    // the clock still lives. TearDown then finds no instance and deletes nothing.
    delete screen;  // ends every display with the screen
    EXPECT_EQ(VykVORNX::UISpinningCarRegistry::findInstance(), nullptr);
    // Must come while the clock still exists, as it ends with this test's scope.
    time.advanceMilliseconds(20);  // the ended timers go with the next tick
}

// The display name and the second picture are derived from the name: "First" with "first.tga"
// gives the title "First Raceway", first.tga as IMAGEFILE and First.tga as TRACKIMAGEFILE. The
// differing case lets a test tell which picture a widget took.
void writeTrack(const fs::path& folder, const std::string& file, const std::string& order, const std::string& name,
                const std::string& image) {
    VykFilesTest::writeBytes(folder / "Data" / "Tracks" / (file + ".tki"),
                             "<TRACK><ORDER>" + order + "</ORDER><NAME>" + name + "</NAME><UITRACKNAME>" + name +
                                 " Raceway</UITRACKNAME><IMAGEFILE>" + image + "</IMAGEFILE><TRACKIMAGEFILE>" + name +
                                 ".tga</TRACKIMAGEFILE></TRACK>");
}

TEST_F(VehicleAndTrackScreens, TracksGoRoundInOrderAndNextStoresTheTrackAndStartsTheRace) {
    // The ORDER values run against the file names, b before a before c, so a list left in file
    // order would not pass.
    writeTrack(_folder.path(), "a", "2", "Second", "second.tga");
    writeTrack(_folder.path(), "b", "1", "First", "first.tga");
    writeTrack(_folder.path(), "c", "3", "Third", "third.tga");
    TrackSelectUseCase* screen = TrackSelectUseCase::getInstance();
    screen->start();  // no track stored: the first in order
    EXPECT_EQ(screen->getSelectedTrackName(), "First");
    EXPECT_EQ(shownName(screen, "TrackName"), "First Raceway");
    EXPECT_EQ(picture(screen, "TrackImage"), "Tracks\\First.tga");
    // From the first track, one step back wraps to the third; the two steps forward after it pass
    // First and reach Second.
    screen->handleEvent(TrackSelectUseCase::kListBack);
    EXPECT_EQ(shownName(screen, "TrackName"), "Third Raceway");
    screen->handleEvent(TrackSelectUseCase::kListNext);
    screen->handleEvent(TrackSelectUseCase::kListNext);
    EXPECT_EQ(picture(screen, "TrackPicture"), "Tracks\\second.tga");
    screen->handleEvent(TrackSelectUseCase::kNext);
    // The track is stored by its NAME, not by the "Second Raceway" shown on the screen.
    EXPECT_EQ(SinglePlayerSettings::getSingletonPtr()->getTrack(), "Second");
    EXPECT_EQ(drag->starts, 1);
    EXPECT_TRUE(screen->isActive());  // stays below the race

    // Moves from Second to Third, so that the value BACK stores differs from the one NEXT stored.
    screen->handleEvent(TrackSelectUseCase::kListNext);
    screen->handleEvent(TrackSelectUseCase::kBack);  // BACK stores the track shown
    _useCases->update(false);
    EXPECT_EQ(SinglePlayerSettings::getSingletonPtr()->getTrack(), "Third");
}

TEST_F(VehicleAndTrackScreens, AnEmptyTrackListShowsNothingAndNextGoesNowhere) {
    TrackSelectUseCase* screen = TrackSelectUseCase::getInstance();
    screen->start();
    // No track files were written, so there is no current track, and the stub's start count shows
    // that NEXT opened no race.
    EXPECT_EQ(screen->currentTrack(), nullptr);
    screen->handleEvent(TrackSelectUseCase::kListNext);
    screen->handleEvent(TrackSelectUseCase::kNext);
    EXPECT_EQ(drag->starts, 0);
}

TEST_F(VehicleAndTrackScreens, InANetworkEventNextSendsTheChosenGuidToTheHubAndOpensTheLobby) {
    writeFourVehicles();
    TargetStub* lobby = addStub("EventLobbyBackgroundUseCase");
    TargetStub* sync = addStub("MultiplayerSyncUseCase");
    std::vector<std::string> sent;
    // The hooks are shared through a reference, so they are copied here and put back at the end.
    // The replacement refers to the local list of sent guids and must not outlive this test.
    const PlayerVehicleSelectUseCase::Network saved = PlayerVehicleSelectUseCase::network();
    PlayerVehicleSelectUseCase::network().sendVehicleSelection = [&sent](const std::string& guid) { sent.push_back(guid); };
    VykVORNX::MultiplayerSettings* online = VykVORNX::MultiplayerSettings::getSingletonPtr();
    // The open session is what turns NEXT from the single-player screens to the network ones.
    online->sessionActive = true;
    online->playerVehicle = kD;
    PlayerVehicleSelectUseCase* screen = startVehicles(kD);
    screen->handleEvent(PlayerVehicleSelectUseCase::kNext);
    EXPECT_EQ(sent, std::vector<std::string>{kD});
    EXPECT_EQ(lobby->starts, 1);
    EXPECT_EQ(online->playerVehicle, kD);
    lobby->stop();
    online->lobbyEventMode = false;  // a quick race: the pre-race sync, nothing sent
    screen->handleEvent(PlayerVehicleSelectUseCase::kNext);
    EXPECT_EQ(sync->starts, 1);
    // Still one entry, the guid sent on the way to the lobby; the quick race added none.
    EXPECT_EQ(sent.size(), 1u);
    sync->stop();
    online->sessionActive = false;
    online->lobbyEventMode = true;
    PlayerVehicleSelectUseCase::network() = saved;
}

TEST(VehicleGuids, OnlyAWellFormedGuidMayGoToTheHub) {
    // The accepted text has groups of 8, 4, 4, 4 and 12 hex digits joined by hyphens, in either
    // letter case. The others break that with a digit too few, a digit too many, a plus for a
    // hyphen, a letter that is not hex, a line break, and no text.
    const struct {
        const char* text;
        bool guid;
    } cases[] = {{"00000040-0202-4d37-BD1C-9FC8B9F5786D", true},  {"00000040-0202-4d37-BD1C-9FC8B9F5786", false},
                 {"00000040-0202-4d37-BD1C-9FC8B9F5786DD", false}, {"00000040+0202-4d37-BD1C-9FC8B9F5786D", false},
                 {"0000004g-0202-4d37-BD1C-9FC8B9F5786D", false},  {"00000040-0202-4d37-BD1C-9FC8B9F5\n6D", false},
                 {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(VykVORNX::Career::isGuidText(c.text), c.guid) << c.text;
}

TEST(ContentFileNames, OnlyNamesUnderTheDataRootsPass) {
    // A name that passes comes back unchanged and a refused one comes back empty. Two dots are
    // refused when they are a whole path step, after either kind of slash, so "a..b.tga" passes
    // while a trailing step up does not.
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {{"Cars\\thumb.tga", "Cars\\thumb.tga"}, {"a..b.tga", "a..b.tga"}, {"", ""},
                 {"/etc/passwd", ""},                    {"\\share\\x.tga", ""},    {"C:\\x.tga", ""},
                 {"..\\x.tga", ""},                      {"a/../../x.tga", ""},     {"a\\..", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(VykVORNX::Career::contentFileName(c.name), c.expected) << c.name;
}

} // namespace

namespace {

using VykVORNX::RecordsUseCase;

TEST_F(VehicleAndTrackScreens, RecordsPageThroughTracksByDisplayNameWithNationalAndPlayerTexts) {
    // The records layout is not among those SetUp copies, so it has to be in place before the
    // screen starts.
    fs::copy_file(fs::path(VYK_RUN_DIR) / "Data" / "Screens" / "Records.sdf",
                  _folder.path() / "Data" / "Screens" / "Records.sdf");
    // Display names sort byte-wise ("Zeta" before "alpha"); the second "Zeta" is not listed.
    VykFilesTest::writeBytes(_folder.path() / "Data" / "Tracks" / "a.tki",
                             "<TRACK><ORDER>1</ORDER><NAME>Lower</NAME><UITRACKNAME>alpha</UITRACKNAME>"
                             "<TRACKIMAGEFILE>lower.tga</TRACKIMAGEFILE></TRACK>");
    // This and the next file share a display name, and the one with the lower ORDER is the one
    // listed. Sorting by display name puts it first, since a capital Z has a lower byte value than
    // a small a.
    VykFilesTest::writeBytes(_folder.path() / "Data" / "Tracks" / "b.tki",
                             "<TRACK><ORDER>2</ORDER><NAME>Upper</NAME><UITRACKNAME>Zeta</UITRACKNAME></TRACK>");
    VykFilesTest::writeBytes(_folder.path() / "Data" / "Tracks" / "c.tki",
                             "<TRACK><ORDER>3</ORDER><NAME>Copy</NAME><UITRACKNAME>Zeta</UITRACKNAME></TRACK>");
    // A shared hook that tells the records whose run is being stored. It is replaced for the one
    // recordRun call and put back straight after.
    auto& source = VykVORNX::PlayerRecords::localRunSource();
    const auto savedSource = source;
    source = [](VykVORNX::PlayerRecords::LocalRun& run) {
        run = {"Zoe", true, 25.0f};  // a rail: record class 0
        return true;
    };
    // The run is filed under the track's NAME, "Lower", although the screen shows that track as
    // "alpha".
    VykVORNX::PlayerRecords::getInstance()->recordRun("Lower", 5.5f, 250.0f);
    source = savedSource;
    RecordsUseCase* screen = RecordsUseCase::getInstance();
    screen->start();
    EXPECT_EQ(screen->getTrackDisplayName(), "Zeta");
    EXPECT_EQ(screen->getTrackName(), "Upper");
    EXPECT_EQ(shownName(screen, "DragsterCaption"), "Top Fuel Dragster");
    screen->handleEvent(RecordsUseCase::kListNext);
    EXPECT_EQ(shownName(screen, "TrackName"), "alpha");
    const std::string dragster = shownName(screen, "DragsterInfo");
    const std::string player = VykVORNX::PlayerRecords::getInstance()->getElapsedText("Lower", 0);
    // An empty text would turn the search below into one for bare line breaks, which could match
    // without any record being shown.
    ASSERT_FALSE(player.empty());
    // The line breaks around the text fix its place in the block, so the same time shown elsewhere
    // would not match.
    EXPECT_NE(dragster.find("\n\n\n" + player + "\n\n"), std::string::npos) << dragster;
    // Only two tracks are listed, so alpha is the last and the step wraps to Zeta.
    screen->handleEvent(RecordsUseCase::kListNext);  // past the last: the first
    EXPECT_EQ(screen->getTrackName(), "Upper");
    screen->handleEvent(RecordsUseCase::kListBack);  // before the first: the last
    EXPECT_EQ(screen->getTrackName(), "Lower");
    screen->handleEvent(RecordsUseCase::kDragster);  // class buttons change nothing
    EXPECT_EQ(screen->getTrackName(), "Lower");
    // The fixture's TearDown does not delete the records screen, so the test has to.
    delete screen;
}

TEST_F(VehicleAndTrackScreens, RecordsWithoutTracksSayNoTracksLoadedAndPagingDoesNothing) {
    fs::copy_file(fs::path(VYK_RUN_DIR) / "Data" / "Screens" / "Records.sdf",
                  _folder.path() / "Data" / "Screens" / "Records.sdf");
    RecordsUseCase* screen = RecordsUseCase::getInstance();
    screen->start();
    // With no tracks the title shows a notice while the name lookup gives a different fallback,
    // "Unknown".
    EXPECT_EQ(shownName(screen, "TrackName"), "No Tracks Loaded");
    EXPECT_EQ(screen->getTrackName(), "Unknown");
    screen->handleEvent(RecordsUseCase::kListNext);
    EXPECT_EQ(shownName(screen, "TrackName"), "No Tracks Loaded");
    delete screen;
}

} // namespace
