// The tune load and save dialogs over a temporary store: the class's extension, a tune saved
// and loaded back into the working tune, other classes' tunes not listed, and a file that is no
// tune refused with the tune left as it was.

#include "../frontend/option_screens_test_support.h"
#include "tuning_hook_fakes.h"

#include "cardata/tuning_descriptor.h"
#include "content/game_file_store.h"
#include "content/multiplayer_settings.h"
#include "content/single_player_settings.h"
#include "screens/frontend/confirm_dialog_use_case.h"
#include "screens/tuning/load_tune_use_case.h"
#include "screens/tuning/save_tune_use_case.h"
#include "screens/tuning/tuning_main_sliders_use_case.h"
#include "tuning_test_support.h"
#include "ui/widgets/edit_box.h"

#include <filesystem>
#include <string>

namespace {

using VykVORNX::ConfirmDialogUseCase;
using VykVORNX::FileDialogUseCase;
using VykVORNX::LoadTuneUseCase;
using VykVORNX::SaveTuneUseCase;
using VykVORNX::TuningMainSlidersUseCase;

// Classes 3 and 4 share .ptf, and the numbers on either side of 1 to 4 fall back to .tun.
TEST(TuneFiles, EachClassHasItsOwnExtension) {
    const struct {
        int vehicleClass;
        const char* extension;
    } cases[] = {{1, ".dtf"}, {2, ".ftf"}, {3, ".ptf"}, {4, ".ptf"}, {0, ".tun"}, {5, ".tun"}};
    for (const auto& c : cases)
        EXPECT_EQ(VykVORNX::tuneExtensionForClass(c.vehicleClass), c.extension) << c.vehicleClass;
}

// Runs both dialogs against the working tune held by the main sliders page, not against carTune
// itself. The page takes its tune from the playerCar() hook, which hands out carTune, so a test
// changes steps through tune() and carTune keeps the starting ones.
class TuneDialogs : public VykFrontEndTest::ScreenTest {
protected:
    TuningTest::TuningHookFakes _hooks;  // made first, put back last
    void SetUp() override {
        ScreenTest::SetUp();
        // Steps count from 0. Eleven steps over 0 to 100 lie 10 apart, so step 3 is 30; 21 steps
        // over 20 to 60 lie 2 apart, so step 5 is 30 as well.
        carTune.addParameter(TuningTest::continuous("clutchPreload", 3, 11, 0.0f, 100.0f));
        carTune.addParameter(TuningTest::continuous("ignitionTiming", 5, 21, 20.0f, 60.0f));
        saved = TuningMainSlidersUseCase::playerCar();
        // The first lambda captures the fixture, so the hook must not outlive it; TearDown puts
        // the previous one back.
        TuningMainSlidersUseCase::playerCar() = {[this] { return &carTune; },
                                                 [](const VykResource::TuningDescriptor&) {}};
        // Class 1 makes .dtf the extension that tests get unless they change the class.
        VykVORNX::SinglePlayerSettings::getSingletonPtr()->setVehicleClass(1);
        // Starting the page gives it its working tune; before that tune() would dereference null.
        TuningMainSlidersUseCase::getInstance()->start();
    }
    // The pages are shared instances that would carry their state into the next test, so they are
    // deleted here, while what the base class set up still stands. findInstance() makes no page,
    // and deleting null does nothing for a dialog the test never opened.
    void TearDown() override {
        TuningMainSlidersUseCase::playerCar() = saved;
        delete LoadTuneUseCase::findInstance();
        delete SaveTuneUseCase::findInstance();
        delete TuningMainSlidersUseCase::findInstance();
        ScreenTest::TearDown();
    }
    // Asks the page at each call, because a reset replaces the working tune and a kept reference
    // would go stale. Not for use once the page holds no tune.
    VykResource::TuningDescriptor& tune() { return *TuningMainSlidersUseCase::findInstance()->getTuningDescriptor(); }
    // The dialog object can exist without being shown, so only an active one counts. Null means
    // that no message is on screen.
    const ConfirmDialogUseCase* message() const {
        auto* dialog = ConfirmDialogUseCase::findInstance();
        return dialog != nullptr && dialog->isActive() ? dialog : nullptr;
    }
    // Enters the name and fires the dialog's action, as a user would. It returns nothing: the
    // caller learns the outcome from isStopped(), message() or the file. After a refusal the
    // dialog is still open.
    void saveAs(const std::string& name) {
        SaveTuneUseCase* dialog = SaveTuneUseCase::getInstance();
        dialog->start();
        widget<VykUi::EditBox>(dialog, "EntryField_EditBox", 1)->setText(name);
        dialog->handleEvent(FileDialogUseCase::kAction);
    }

    VykResource::TuningDescriptor carTune;
    TuningMainSlidersUseCase::PlayerCar saved;
};

TEST_F(TuneDialogs, ASavedTuneLoadsBackIntoTheWorkingTune) {
    tune().getParameter("clutchPreload")->setStep(7);
    saveAs("quick");
    EXPECT_TRUE(SaveTuneUseCase::getInstance()->isStopped());
    const std::string file = readUserFile("Tune", "quick.dtf");
    // This is the store's type tag ahead of the body: the body's own root would begin with "<".
    EXPECT_EQ(file.substr(0, 4), "TUNE");
    EXPECT_NE(file.find("<clutchPreload>7</clutchPreload>"), std::string::npos);
    // Moves the step off the saved 7, so that only a real load can bring it back.
    tune().getParameter("clutchPreload")->setStep(2);
    LoadTuneUseCase* load = LoadTuneUseCase::getInstance();
    load->start();
    // Names are listed without their extension. Nothing is picked before the action, so the sole
    // entry is the one loaded.
    ASSERT_EQ(load->getFileList(), std::list<std::string>{"quick"});
    load->handleEvent(FileDialogUseCase::kAction);
    EXPECT_TRUE(load->isStopped());
    EXPECT_EQ(tune().getParameter("clutchPreload")->getStep(), 7);
    EXPECT_EQ(tune().getParameter("ignitionTiming")->getStep(), 5);
}

TEST_F(TuneDialogs, AnotherClassesTunesAreNotListed) {
    saveAs("rail");
    // The save dialog made for "rail" is used again for "funny", so the extension has to follow
    // the class at the time of saving, not the class at the dialog's creation.
    VykVORNX::SinglePlayerSettings::getSingletonPtr()->setVehicleClass(2);
    saveAs("funny");
    EXPECT_TRUE(std::filesystem::exists(userFile("Tune", "funny.ftf")));
    LoadTuneUseCase* load = LoadTuneUseCase::getInstance();
    load->start();
    EXPECT_EQ(load->getFileList(), std::list<std::string>{"funny"});
}

TEST_F(TuneDialogs, AFileThatIsNoTuneSaysLoadErrorAndKeepsTheTune) {
    const std::string body = "<REPLAY>nothing</REPLAY>";
    // The extension and the tag are those of a real tune, so the file is listed and only its body
    // is wrong.
    ASSERT_TRUE(VykVORNX::getGameFileStore().saveGameFile("odd.dtf", "Tune", "TUNE", "0100", body.data(), body.size(),
                                                          false));
    // Step 4 is neither the car's 3 nor a step from the file, so a reset to the car's tune would
    // show up too.
    tune().getParameter("clutchPreload")->setStep(4);
    LoadTuneUseCase* load = LoadTuneUseCase::getInstance();
    load->start();
    load->handleEvent(FileDialogUseCase::kAction);
    ASSERT_NE(message(), nullptr);
    EXPECT_EQ(message()->getMessage(), "Unable to load this file");
    EXPECT_FALSE(load->isStopped());
    EXPECT_EQ(tune().getParameter("clutchPreload")->getStep(), 4);
}

TEST_F(TuneDialogs, UnsafeNamesAreNotSaved) {
    saveAs("../../escape");
    ASSERT_NE(message(), nullptr);
    EXPECT_EQ(message()->getMessage(), "The file was not saved");
    // The name would have been given class 1's extension, hence .dtf.
    EXPECT_FALSE(std::filesystem::exists(_folder.path() / "escape.dtf"));
}

// During a network session the session's class, not the single-player one, picks the extension.
TEST_F(TuneDialogs, InANetworkSessionTheSessionsClassPicksTheExtension) {
    VykVORNX::MultiplayerSettings* session = VykVORNX::MultiplayerSettings::getSingletonPtr();
    session->sessionActive = true;
    // Differs from the single-player class 1 set in SetUp, so the extension tells which of the two
    // was used.
    session->vehicleClass = 2;
    saveAs("online");
    // Ended before the checks, since a session left active would pick the class for the tests that
    // follow.
    session->sessionActive = false;
    VykVORNX::MultiplayerSettings::destroySingleton();
    EXPECT_TRUE(std::filesystem::exists(userFile("Tune", "online.ftf")));
    EXPECT_FALSE(std::filesystem::exists(userFile("Tune", "online.dtf")));
}

// A typed name the store would change is refused with its reason, not saved under another
// name ("a:b" was saved as "a_b" without a word); a name that climbs out is refused.
TEST_F(TuneDialogs, TypedNamesAreSavedAsTypedOrRefused) {
    saveAs("a:b");
    ASSERT_NE(message(), nullptr);
    EXPECT_EQ(message()->getTitle(), "SAVE ERROR");
    // rfind with position 0 tests for a prefix; the explanation after the colon is left open.
    EXPECT_EQ(message()->getReason().rfind("\"a:b\" is not a name a file can be saved under: ", 0), 0u) << message()->getReason();
    EXPECT_FALSE(SaveTuneUseCase::getInstance()->isStopped());
    EXPECT_FALSE(std::filesystem::exists(userFile("Tune", "a_b.dtf")));
    // Dismisses the first message. Left on screen, it would satisfy the check after the second
    // save even if that save said nothing.
    VykVORNX::ConfirmDialogUseCase::findInstance()->handleEvent(VykVORNX::ConfirmDialogUseCase::kConfirm);
    // The refused save left the dialog open, and saveAs() starts it again.
    SaveTuneUseCase::getInstance()->stop();
    saveAs("../../escape");
    ASSERT_NE(message(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(_folder.path() / "escape.dtf"));
}

// Saving used to report success whatever happened; with no working tune to write the dialog
// says so, stays open and writes no file.
TEST_F(TuneDialogs, WithoutAWorkingTuneSavingSaysSaveErrorAndWritesNothing) {
    TuningMainSlidersUseCase::playerCar().tune = [] { return static_cast<const VykResource::TuningDescriptor*>(nullptr); };
    // Changing the hook leaves the page with the tune it took in SetUp; the reset makes it ask
    // again and get null.
    TuningMainSlidersUseCase::getInstance()->handleEvent(TuningMainSlidersUseCase::kResetAll);
    ASSERT_EQ(TuningMainSlidersUseCase::getInstance()->getTuningDescriptor(), nullptr);
    saveAs("empty");
    ASSERT_NE(message(), nullptr);
    EXPECT_EQ(message()->getTitle(), "SAVE ERROR");  // titles show in capitals
    EXPECT_FALSE(SaveTuneUseCase::getInstance()->isStopped());
    EXPECT_FALSE(std::filesystem::exists(userFile("Tune", "empty.dtf")));
}

} // namespace
