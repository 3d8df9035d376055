// The opponent's screens on their shipped layouts: the opponent's vehicle screen over a small
// set of rail vehicles and drivers (only driven vehicles offered, the driver's portrait, name
// and figures on the front layer, the choice stored as the opponent's), the opponent class
// screen and the opponent select page.

#include "ui/widgets/recording_impl_factory.h"

#include "career_screens_test_support.h"
#include "content/driver_info.h"
#include "content/single_player_settings.h"
#include "content/vehicle_list.h"
#include "core/usecase/use_case_subsystem.h"
#include "files/resources/resource_subsystem.h"
#include "screens/career/opponent_class_use_case.h"
#include "screens/career/opponent_select_use_case.h"
#include "screens/career/opponent_vehicle_select_use_case.h"
#include "screens/frontend/confirm_dialog_use_case.h"
#include "screens/frontend/screen_registry.h"
#include "ui/screendata/screen_descriptor.h"
#include "ui/widgets/image_box.h"
#include "ui/widgets/text_box.h"
#include "ui/widgets/text_line.h"
#include "ui/widgets/ui_subsystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <vector>

namespace {

namespace fs = std::filesystem;
using VykApplication::UseCase;
using VykVORNX::OpponentClassUseCase;
using VykVORNX::OpponentSelectUseCase;
using VykVORNX::OpponentVehicleSelectUseCase;
using VykVORNX::SinglePlayerSettings;

// Rail vehicles; Bravo and Delta are raced by drivers, Alpha and Charlie by none. Bravo is locked,
// which the opponent's screen does not mind.
using VykCareerTest::kA;
using VykCareerTest::kB;
using VykCareerTest::kC;
using VykCareerTest::kD;
using VykCareerTest::TargetStub;

// Runs the real opponent screens between stubs: a test writes vehicle and driver files, sets the
// single player settings, starts one screen and sends it events. What comes out is read from the
// widgets, from the settings and from the stubs' start counts and event lists.
class OpponentScreens : public VykCareerTest::CareerScreens {
protected:
    void SetUp() override {
        setUpLayouts({"OpponentSelection_Background.sdf", "OpponentSelection_Forground.sdf", "OpponentClass.sdf",
                      "OpponentSelect.sdf", "GeneralError.sdf", "GeneralMessage.sdf"});
        tracks = addStub("TrackSelectUseCase");
        // The registry answers this name with the stub, so NEXT on the class screen is counted
        // here. Tests of the vehicle screen itself bypass the registry and take the real one from
        // getInstance().
        vehicles = addStub("OpponentVehicleSelectUseCase");
    }
    // The screens go first, because the base TearDown ends the use-case and resource subsystems
    // they were started with. Deleting a null pointer does nothing, so a test need not have
    // created all four.
    void TearDown() override {
        delete OpponentVehicleSelectUseCase::findInstance();
        delete OpponentClassUseCase::findInstance();
        delete OpponentSelectUseCase::findInstance();
        delete VykVORNX::ConfirmDialogUseCase::findInstance();
        CareerScreens::TearDown();
    }
    void write(const std::string& category, const std::string& file, const std::string& text) {
        VykFilesTest::writeBytes(_folder.path() / "Data" / "Drivers" / category / file, text);
    }
    // Hides the base version to derive the model from the name: "Alpha" gets "ModelAlpha", which
    // is what the VEHICLE line of the figures is checked against.
    void writeVehicle(const std::string& category, const std::string& file, const std::string& guid,
                      const std::string& name) {
        CareerScreens::writeVehicle(category, file, guid, name, "Model" + name);
    }
    // Cars are named by their vehicle file without the extension, so {"2"} means Bravo's 2.VEH.
    // Every driver gets the same class, wins and finals; only the name, the portrait and the cars
    // tell two drivers apart.
    void writeDriver(const std::string& file, const std::string& name, const std::vector<std::string>& cars) {
        std::string list;
        for (const std::string& car : cars) list += "<CAR>" + car + "</CAR>";
        write("Rail", file + ".DVR",
              "<DRIVER><NAME>" + name + "</NAME><CATEGORY>Top Fuel</CATEGORY><PORTRAIT>" + file +
                  ".tga</PORTRAIT><CAREERWINS>12</CAREERWINS><CAREERFINALS>20</CAREERFINALS><CARLIST>" + list +
                  "</CARLIST></DRIVER>");
    }
    void writeRail() {
        writeVehicle("Rail", "1", kA, "Alpha");
        writeVehicle("Rail", "2", kB, "Bravo");
        writeVehicle("Rail", "3", kC, "Charlie");
        writeVehicle("Rail", "4", kD, "Delta");
        writeDriver("Pat", "Pat Ransome", {"2"});
        writeDriver("Quinn", "Quinn Hale", {"4"});
        // Bravo goes on the unlockables list, so a screen that left out locked vehicles would
        // offer Delta alone and fail the comparison with the driven set.
        writeSecrets(kB);
    }
    // The class and the stored vehicle are set before start(), since the screen takes its list and
    // its first cursor position from them. One turn of the use cases follows, so the tests find
    // the screen already running.
    OpponentVehicleSelectUseCase* startOpponents(int vehicleClass, const std::string& storedGuid) {
        SinglePlayerSettings* settings = SinglePlayerSettings::getSingletonPtr();
        settings->setVehicleClass(vehicleClass);
        settings->setOpponentVehicleGuid(storedGuid);
        OpponentVehicleSelectUseCase* screen = OpponentVehicleSelectUseCase::getInstance();
        screen->start();
        _useCases->update(false);
        return screen;
    }
    // Screen 1 is the front layer, which holds the portrait, the name and the figures.
    static std::string portrait(UseCase* screen) { return picture(screen, 1, "Portrait"); }
    static std::string storedOpponent() { return SinglePlayerSettings::getSingletonPtr()->getOpponentVehicleGuid(); }

    TargetStub* tracks = nullptr;
    TargetStub* vehicles = nullptr;
};

TEST_F(OpponentScreens, OnlyDrivenVehiclesAreOfferedWithTheirDriverOnTheFrontLayer) {
    writeRail();
    OpponentVehicleSelectUseCase* screen = startOpponents(1, kA);  // Alpha has no driver
    const std::set<std::string> driven = {kB, kD};
    ASSERT_NE(screen->currentVehicle(), nullptr);
    EXPECT_TRUE(driven.count(screen->currentVehicle()->getGuidText())) << "start steps on to a driven vehicle";
    std::set<std::string> seen;
    // With two driven vehicles each step should swap Bravo and Delta, so two steps forward and two
    // back visit both from either start, and the cursor has to go round the ends of the list.
    for (int event : {OpponentVehicleSelectUseCase::kListNext, OpponentVehicleSelectUseCase::kListNext,
                      OpponentVehicleSelectUseCase::kListBack, OpponentVehicleSelectUseCase::kListBack}) {
        screen->handleEvent(event);
        const VykVORNX::VehicleInfo* vehicle = screen->currentVehicle();
        seen.insert(vehicle->getGuidText());
        const bool bravo = vehicle->getGuidText() == kB;
        EXPECT_EQ(text(screen, 1, "OpponentName"), bravo ? "Pat Ransome" : "Quinn Hale");
        EXPECT_EQ(portrait(screen), bravo ? "Drivers\\Rail\\Pat.tga" : "Drivers\\Rail\\Quinn.tga");
        EXPECT_EQ(text(screen, 1, "OpponentInfo"),
                  "VEHICLE: Model" + vehicle->name + "\r\nCLASS: Top Fuel\r\nCAREER WINS: 12\r\nCAREER FINALS: 20\r\n");
    }
    EXPECT_EQ(seen, driven) << "the locked Bravo is offered, the driverless vehicles never";

    // The figures stand one to a line: on one text line they ran together and were cut at the
    // box's edge ("VEHICLE: ...  CLASS: ...  CA").
    const auto* box = dynamic_cast<const VykUi::TextBox*>(screen->getScreen(1)->findWidget("OpponentInfo", false));
    ASSERT_NE(box, nullptr) << "the figures are shown in a text box";
    // The figures end in a line break, so the box may hold a further empty line; four is the least
    // that carries every label.
    ASSERT_GE(box->getLines().size(), 4u);
    const char* labels[] = {"VEHICLE: ", "CLASS: ", "CAREER WINS: ", "CAREER FINALS: "};
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the line begins with its label.
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(box->getLines()[i]->getText().rfind(labels[i], 0), 0u) << box->getLines()[i]->getText();
    EXPECT_FALSE(box->hasHiddenLines()) << "every line shows";
}

TEST_F(OpponentScreens, TheFirstDriverOfTheClassRacingTheVehicleIsShown) {
    writeRail();
    writeDriver("Rory", "Rory Vance", {"4"});  // a second driver of Delta
    OpponentVehicleSelectUseCase* screen = startOpponents(1, kD);
    // Quinn and Rory both race Delta. The expected name is taken from the driver list's own order,
    // so the test does not depend on which of the two files was read first.
    std::string first;
    for (const VykVORNX::DriverInfo* driver : VykVORNX::DriverList::getSingletonPtr()->getRailDrivers())
        for (const auto& car : driver->cars)
            if (first.empty() && car.second->name == "Delta") first = driver->name;
    ASSERT_NE(screen->findVehicleDriver(), nullptr);
    EXPECT_EQ(screen->findVehicleDriver()->name, first);
    EXPECT_EQ(text(screen, 1, "OpponentName"), first);
}

TEST_F(OpponentScreens, NextStoresTheOpponentAndOpensTheTrackScreenOrShowsItAgain) {
    writeRail();
    OpponentVehicleSelectUseCase* screen = startOpponents(1, kB);
    EXPECT_EQ(screen->currentVehicle()->getGuidText(), kB);
    // One step on from Bravo passes over the driverless vehicles and lands on Delta, the
    // identifier expected in the settings after NEXT.
    screen->handleEvent(OpponentVehicleSelectUseCase::kListNext);
    screen->handleEvent(OpponentVehicleSelectUseCase::kNext);
    EXPECT_EQ(storedOpponent(), kD);
    EXPECT_EQ(tracks->starts, 1);
    EXPECT_TRUE(screen->isActive()) << "the screen stays below the track screen";
    // Brings the screen back as if the player had returned from the track screen. The second NEXT
    // must then send the reshow event; the exact list below also proves that the first NEXT sent
    // no event, only a start.
    screen->handleEvent(OpponentVehicleSelectUseCase::kReactivate);
    screen->handleEvent(OpponentVehicleSelectUseCase::kNext);
    EXPECT_EQ(tracks->events, (std::vector<int>{OpponentVehicleSelectUseCase::kTrackScreenReshow}));
}

TEST_F(OpponentScreens, BackStoresTheVehicleUnderTheCursor) {
    writeRail();
    OpponentVehicleSelectUseCase* screen = startOpponents(1, kB);
    // Stepping back from Bravo also lands on Delta, as stepping forward does in the test above:
    // with two driven vehicles the cursor goes round. Leaving by BACK keeps the new choice instead
    // of restoring Bravo.
    screen->handleEvent(OpponentVehicleSelectUseCase::kListBack);
    screen->handleEvent(OpponentVehicleSelectUseCase::kBack);
    _useCases->update(false);
    EXPECT_EQ(storedOpponent(), kD);
}

// A class in which nobody races a vehicle (here the funny cars, written without drivers): the
// start ends after one turn, no driver is shown, NEXT goes nowhere and nothing is stored.
TEST_F(OpponentScreens, ClassWithoutDriversShowsNoOneAndNextIsInert) {
    writeRail();
    const std::string kFunny = "00000009-0202-4000-8000-000000000009";
    writeVehicle("Funny Car", "9", kFunny, "Foxtrot");
    OpponentVehicleSelectUseCase* screen = startOpponents(2, "");
    // A vehicle stays under the cursor although nobody drives it, so a caller has to check
    // findVehicleDriver() for null separately from currentVehicle().
    ASSERT_NE(screen->currentVehicle(), nullptr);
    EXPECT_EQ(screen->findVehicleDriver(), nullptr);
    EXPECT_EQ(text(screen, 1, "OpponentName"), "");
    // No vehicle can satisfy the search here, so the step must give up after going round once; a
    // search that ran until it found a driver would never return.
    screen->handleEvent(OpponentVehicleSelectUseCase::kListNext);
    screen->handleEvent(OpponentVehicleSelectUseCase::kNext);
    EXPECT_EQ(tracks->starts, 0);
    EXPECT_EQ(storedOpponent(), "");
}

TEST_F(OpponentScreens, OpponentClassButtonsPickTheClassAndNextOpensTheOpponentVehicles) {
    const struct {
        int event;
        int opponentClass;
    } kCases[] = {{OpponentClassUseCase::kProStockCar, 3}, {OpponentClassUseCase::kFunnyCar, 2},
                  {OpponentClassUseCase::kDragster, 1}};
    OpponentClassUseCase* screen = OpponentClassUseCase::getInstance();
    screen->start();
    _useCases->update(false);
    for (const auto& c : kCases) {
        screen->handleEvent(c.event);
        EXPECT_EQ(screen->getOpponentClass(), c.opponentClass) << c.event;
    }
    // The loop leaves the class at 1, so the 2 found in the settings can only come from this press
    // followed by NEXT.
    screen->handleEvent(OpponentClassUseCase::kFunnyCar);
    screen->handleEvent(OpponentClassUseCase::kNext);
    EXPECT_EQ(SinglePlayerSettings::getSingletonPtr()->getOpponentClass(), 2);
    EXPECT_EQ(vehicles->starts, 1);
    // The vehicle screen has been opened once already, so this NEXT reaches it as a reshow event
    // and not as a second start.
    screen->handleEvent(OpponentClassUseCase::kNext);
    EXPECT_EQ(vehicles->events, (std::vector<int>{OpponentClassUseCase::kVehicleScreenReshow}));
}

TEST_F(OpponentScreens, OpponentTruckIsRefusedAndTheScreenStaysUsable) {
    // Class 3 is stored before the start so that the refusal has a choice to preserve; the screen
    // must still report 3 once the notice is answered.
    SinglePlayerSettings::getSingletonPtr()->setOpponentClass(3);
    OpponentClassUseCase* screen = OpponentClassUseCase::getInstance();
    screen->start();
    _useCases->update(false);
    screen->handleEvent(OpponentClassUseCase::kGameSecrets);
    // The dialog gets its turn here before the test looks for it. While it is up, the class
    // screen's layer takes no input, and only the answer event makes it sensitive again.
    _useCases->update(false);
    EXPECT_NE(VykVORNX::ConfirmDialogUseCase::findInstance(), nullptr);
    EXPECT_FALSE(screen->getScreen(0)->isSensitive());
    screen->handleEvent(OpponentClassUseCase::kReshow);  // the notice's answer
    EXPECT_TRUE(screen->getScreen(0)->isSensitive());
    EXPECT_EQ(screen->getOpponentClass(), 3);
    screen->handleEvent(OpponentClassUseCase::kBack);
    _useCases->update(false);
    EXPECT_EQ(SinglePlayerSettings::getSingletonPtr()->getOpponentClass(), 3);
}

TEST_F(OpponentScreens, OpponentSelectWritesTheStoredOpponentBackAndOpensTheTrackScreen) {
    writeRail();
    SinglePlayerSettings* settings = SinglePlayerSettings::getSingletonPtr();
    settings->setVehicleClass(1);
    settings->setOpponentVehicleGuid(kD);
    OpponentSelectUseCase* screen = OpponentSelectUseCase::getInstance();
    screen->start();
    _useCases->update(false);
    // The page took Delta from the settings when it started. Putting Alpha there now makes the two
    // differ, so finding Delta after NEXT proves that the page wrote its own copy back.
    settings->setOpponentVehicleGuid(kA);  // changed behind the page's back: the page writes its own
    screen->handleEvent(OpponentSelectUseCase::kNext);
    EXPECT_EQ(storedOpponent(), kD);
    EXPECT_EQ(tracks->starts, 1);
    screen->handleEvent(OpponentSelectUseCase::kNext);
    EXPECT_EQ(tracks->events, (std::vector<int>{OpponentSelectUseCase::kTrackScreenReshow}));
    // Identifiers the page has no use for, a negative one among them, must leave it able to close
    // on BACK with Delta still stored.
    for (int ignored : {0, 1, 4, 5, 7, -1}) screen->handleEvent(ignored);
    screen->handleEvent(OpponentSelectUseCase::kBack);
    _useCases->update(false);
    EXPECT_FALSE(screen->isActive());
    EXPECT_EQ(storedOpponent(), kD);
}

} // namespace
