// The replay dialogs with a recording replay viewer over a temporary store: loading a listed
// replay, saving under a safe name only, and deleting a replay with its companion files.

#include "option_screens_test_support.h"

#include "content/game_file_store.h"
#include "screens/frontend/confirm_dialog_use_case.h"
#include "screens/frontend/load_replay_use_case.h"
#include "screens/frontend/replay_viewer_hooks.h"
#include "screens/frontend/save_replay_use_case.h"
#include "ui/widgets/edit_box.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

using VykVORNX::ConfirmDialogUseCase;
using VykVORNX::FileDialogUseCase;
using VykVORNX::LoadReplayUseCase;
using VykVORNX::ReplayViewerHooks;
using VykVORNX::SaveReplayUseCase;

namespace {

// Drives the replay load and save dialogs through their events while two lambdas stand in for the
// viewer: they record each call and answer from flags the test sets. The replays themselves are
// real files put into the game's file store, so listing, header checks and deletion work on the
// disk. A refused action or a delete opens the shared confirm dialog, which tests read through
// message() and close with kConfirm before going on. The base set-up has to run before the hooks
// are filled, and the hooks are emptied before the base tears down.
class ReplayDialogs : public VykFrontEndTest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The hooks object is shared, and the lambdas capture this fixture, so they may not stay
        // in it after the test.
        ReplayViewerHooks& viewer = ReplayViewerHooks::get();
        viewer.loadReplay = [this](const std::string& folder, const std::string& name, const std::string& extension,
                                   std::string& error) {
            // One string per call lets a test compare folder, name and extension at once, as in
            // "Replay|run|.rpl".
            loads.push_back(folder + "|" + name + "|" + extension);
            error = viewerLoads ? "" : "Replay part run.rpl3 is missing";
            return viewerLoads;
        };
        viewer.saveReplay = [this](const std::string& folder, const std::string& name, const std::string& extension,
                                   std::string& error) {
            saves.push_back(folder + "|" + name + "|" + extension);
            error = viewerSaves ? "" : "Unable to write full disk.rpl1: File full disk.rpl1 could not be written";
            return viewerSaves;
        };
    }
    void TearDown() override {
        // Assigning a fresh object drops both lambdas, which would otherwise point to a destroyed
        // fixture.
        ReplayViewerHooks::get() = ReplayViewerHooks();
        ScreenTest::TearDown();
    }
    // ASSERT_TRUE leaves only this helper: a failed store marks the test as failed, but its body
    // runs on.
    void storeReplay(const std::string& name) {
        const std::string body = "replay data";
        ASSERT_TRUE(VykVORNX::getGameFileStore().saveGameFile(name, "Replay", "REPL", "0117", body.data(), body.size(), false));
    }
    // Gives null both when no confirm dialog exists and when one exists but is closed, so a
    // confirmed message counts as no message.
    const ConfirmDialogUseCase* message() const {
        auto* dialog = ConfirmDialogUseCase::findInstance();
        return dialog != nullptr && dialog->isActive() ? dialog : nullptr;
    }

    std::vector<std::string> loads;
    std::vector<std::string> saves;
    // The lambdas read these flags at each call, so a test can change the viewer's answer between
    // two presses.
    bool viewerLoads = true;
    bool viewerSaves = true;
};

} // namespace

// Three load attempts on the same replay: refused by the viewer, refused by the store, then
// accepted.
TEST_F(ReplayDialogs, ALoadedReplaySetsTheViewersFlagAndARefusedOneSaysWhyAndKeepsTheDialogOpen) {
    storeReplay("run.rpl");
    storeReplay("aReplayRepository");
    // Starts as true so that the false checked below can only come from getInstance.
    bool available = true;
    LoadReplayUseCase* dialog = LoadReplayUseCase::getInstance(&available);
    EXPECT_FALSE(available) << "cleared when the dialog is made";
    // A null flag pointer returns the same dialog and leaves the first flag connected: available
    // still turns true at the end.
    EXPECT_EQ(LoadReplayUseCase::getInstance(nullptr), dialog);
    dialog->start();
    EXPECT_EQ(dialog->getFileList(), std::list<std::string>{"run"}) << "the repository marker has no extension";
    viewerLoads = false;
    dialog->handleEvent(FileDialogUseCase::kAction);
    EXPECT_FALSE(dialog->isStopped());
    EXPECT_FALSE(available);
    ASSERT_NE(message(), nullptr) << "the viewer's refusal is shown";
    EXPECT_EQ(message()->getTitle(), "LOAD ERROR");
    EXPECT_EQ(message()->getMessage(), "Unable to load Replay file");
    EXPECT_EQ(message()->getReason(), "Replay part run.rpl3 is missing");
    ConfirmDialogUseCase::findInstance()->handleEvent(ConfirmDialogUseCase::kConfirm);
    // A header cut inside its signature is refused before the viewer is asked, with the store's
    // reason.
    std::filesystem::resize_file(userFile("Replay", "run.rpl"), 10);
    dialog->handleEvent(FileDialogUseCase::kAction);
    ASSERT_NE(message(), nullptr);
    EXPECT_EQ(message()->getReason(), "The file is cut short");
    ConfirmDialogUseCase::findInstance()->handleEvent(ConfirmDialogUseCase::kConfirm);
    // Still the one call of the first attempt, so the cut file never reached the viewer.
    EXPECT_EQ(loads.size(), 1u);
    // Writes the whole file again over the cut one, so the last attempt passes the store's check.
    storeReplay("run.rpl");
    // A later message without a reason shows none.
    ConfirmDialogUseCase::showConfirmDialog("T", "M", "", "OK", nullptr, 0, 0);
    // One confirm dialog serves all messages, so the reason of the one before would show here if
    // it were not replaced.
    EXPECT_EQ(message()->getReason(), "");
    ConfirmDialogUseCase::findInstance()->handleEvent(ConfirmDialogUseCase::kConfirm);
    viewerLoads = true;
    dialog->handleEvent(FileDialogUseCase::kAction);
    EXPECT_TRUE(dialog->isStopped());
    EXPECT_TRUE(available);
    // Two entries for three attempts: the one with the cut file is absent.
    EXPECT_EQ(loads, (std::vector<std::string>{"Replay|run|.rpl", "Replay|run|.rpl"}));
}

TEST_F(ReplayDialogs, SaveGivesTheViewerTheStoresFolderAndRefusesUnsafeNames) {
    SaveReplayUseCase* dialog = SaveReplayUseCase::getInstance();
    // Starts the dialog afresh for each name. The edit box belongs to its screen 1, not to the
    // default 0.
    auto type = [&](const std::string& name) {
        dialog->start();
        widget<VykUi::EditBox>(dialog, "EntryField_EditBox", 1)->setText(name);
        dialog->handleEvent(FileDialogUseCase::kAction);
    };
    // One name for each rule: steps to a parent folder, a drive, a backslash and a slash. The loop
    // variable is a std::string so that it can be joined into the expected reason.
    for (const std::string unsafe : {"../../etc/run", "C:run", "a\\b", "a/b"}) {
        SCOPED_TRACE(unsafe);
        type(unsafe);
        ASSERT_NE(message(), nullptr);
        EXPECT_EQ(message()->getTitle(), "SAVE ERROR");
        // The reason is given, as Save Game gives it.
        EXPECT_EQ(message()->getReason(), "\"" + unsafe + "\" is not a name a file can be saved under: a name holds no \"/\", \"\\\", \"..\" or drive");
        ConfirmDialogUseCase::findInstance()->handleEvent(ConfirmDialogUseCase::kConfirm);
        // A refused save leaves the dialog open, so it is stopped by hand before the next name
        // starts it again.
        dialog->stop();
    }
    EXPECT_TRUE(saves.empty());
    // A name the store would change is refused too, with its reason: it was saved as "best run_".
    type("best run?");
    ASSERT_NE(message(), nullptr);
    EXPECT_EQ(message()->getReason(), "\"best run?\" is not a name a file can be saved under: a name holds none of : * ? \" < > |");
    ConfirmDialogUseCase::findInstance()->handleEvent(ConfirmDialogUseCase::kConfirm);
    dialog->stop();
    EXPECT_TRUE(saves.empty());
    type("best run");
    EXPECT_TRUE(dialog->isStopped());
    // The save hook gets the folder with "Userdata" in front, while the load hook gets "Replay"
    // alone.
    EXPECT_EQ(saves, std::vector<std::string>{"Userdata\\Replay|best run|.rpl"});
    // The recording viewer writes no file, so this marker does not come from it.
    EXPECT_TRUE(std::filesystem::exists(userFile("Replay", "aReplayRepository")));
}

// Unlike an unsafe name, this one passes the dialog's check, so the viewer is asked once and its
// own error text becomes the reason.
TEST_F(ReplayDialogs, AReplayTheViewerCouldNotWriteIsReportedAndTheDialogStays) {
    SaveReplayUseCase* dialog = SaveReplayUseCase::getInstance();
    viewerSaves = false;
    dialog->start();
    widget<VykUi::EditBox>(dialog, "EntryField_EditBox", 1)->setText("full disk");
    dialog->handleEvent(FileDialogUseCase::kAction);
    EXPECT_EQ(saves.size(), 1u);
    EXPECT_FALSE(dialog->isStopped());
    ASSERT_NE(message(), nullptr);
    EXPECT_EQ(message()->getTitle(), "SAVE ERROR");
    EXPECT_EQ(message()->getReason(), "Unable to write full disk.rpl1: File full disk.rpl1 could not be written");
    ConfirmDialogUseCase::findInstance()->handleEvent(ConfirmDialogUseCase::kConfirm);
    dialog->stop();
}

TEST_F(ReplayDialogs, DeletingAReplayRemovesItsCompanionFiles) {
    // The numbers run 1, 2 and then 4, so the missing 3 ends the numbered parts, and run.rpl4 has
    // to survive.
    for (const char* file : {"run.rpl", "run.rpl1", "run.rpl2", "run.rplt", "other.rpl", "run.rpl4"})
        storeReplay(file);
    LoadReplayUseCase* dialog = LoadReplayUseCase::getInstance(nullptr);
    dialog->start();
    // Copied to a vector for access by index. Six files give two names, as only those ending in
    // plain .rpl are listed.
    const std::vector<std::string> names(dialog->getFileList().begin(), dialog->getFileList().end());
    ASSERT_EQ(names.size(), 2u);
    // Accepts either order of the list. With {"other", "run"} the line is 2, the event is kLine1 +
    // 1 and the button is "Line2_Button".
    const int runLine = names[0] == "run" ? 1 : 2;
    VykUi::TriggerValueEvent pick(FileDialogUseCase::kLine1 + runLine - 1);
    pick.setWidget(widget<VykUi::Widget>(dialog, "Line" + std::to_string(runLine) + "_Button", 1));
    dialog->onTriggerEvent(pick);
    // Stops here on a wrong selection, since the steps below would then delete the other replay.
    ASSERT_EQ(dialog->getSelectedName(), "run");
    dialog->handleEvent(FileDialogUseCase::kRemove);
    ConfirmDialogUseCase::findInstance()->handleEvent(ConfirmDialogUseCase::kConfirm);
    for (const char* gone : {"run.rpl", "run.rpl1", "run.rpl2", "run.rplt"})
        EXPECT_FALSE(std::filesystem::exists(userFile("Replay", gone))) << gone;
    EXPECT_TRUE(std::filesystem::exists(userFile("Replay", "other.rpl")));
    EXPECT_TRUE(std::filesystem::exists(userFile("Replay", "run.rpl4"))) << "the numbering stops at the first gap";
}

// Save Replay as Save Game: with a new name typed over a listed one, Delete is greyed and asks
// nothing; with the listed name in the box its question names the replay, and Yes deletes it.
TEST_F(ReplayDialogs, SaveReplaysDeleteActsOnTheNameInTheBox) {
    for (const char* file : {"r1.rpl", "r1.rpl1"})
        storeReplay(file);
    SaveReplayUseCase* dialog = SaveReplayUseCase::getInstance();
    auto* box = widget<VykUi::EditBox>(dialog, "EntryField_EditBox", 1);
    box->setText("r1");
    dialog->start();
    // Runs the use cases once, so that the dialog takes in the text of the box before its button
    // is checked. This is repeated after each change of the text.
    update();
    box->setText("new");
    update();
    EXPECT_FALSE(widget<VykUi::Widget>(dialog, "Remove", 1)->isSensitive());
    // Sent straight to the dialog, past the greyed button, so the handler itself has to refuse the
    // name.
    dialog->handleEvent(FileDialogUseCase::kRemove);
    EXPECT_EQ(message(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(userFile("Replay", "r1.rpl")));
    box->setText("r1");
    update();
    dialog->handleEvent(FileDialogUseCase::kRemove);
    ASSERT_NE(message(), nullptr);
    EXPECT_EQ(message()->getReason(), "\"r1.rpl\"");
    ConfirmDialogUseCase::findInstance()->handleEvent(ConfirmDialogUseCase::kConfirm);
    EXPECT_FALSE(std::filesystem::exists(userFile("Replay", "r1.rpl")));
    EXPECT_FALSE(std::filesystem::exists(userFile("Replay", "r1.rpl1")));
    dialog->stop();
}

// A replay whose file cannot be removed (made immutable here, which holds even for the
// superuser) is told once the question has closed: "Delete error" with the file's name and the
// system's reason; the replay stays listed with its parts. Once it can be removed, Yes deletes it.
TEST_F(ReplayDialogs, AReplayThatCannotBeDeletedSaysWhyAndKeepsItsParts) {
    storeReplay("run.rpl");
    storeReplay("run.rpl1");
    storeReplay("run.rplt");
    // Reads the file's attribute flags, changes the immutable bit alone and writes them back.
    // After a failed step, done stays false and the later ioctl is not made, so flags that could
    // not be read are never written.
    const auto setImmutable = [&](bool on) {
        const int fd = ::open(userFile("Replay", "run.rpl").c_str(), O_RDONLY);
        int flags = 0;
        bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        if (fd >= 0)
            ::close(fd);
        return done;
    };
    // Setting the flag needs a privilege and a file system that supports it. Without them the file
    // could be removed, and the test would prove nothing.
    if (!setImmutable(true))
        GTEST_SKIP() << "the file system cannot hold a file against removal here";
    LoadReplayUseCase* dialog = LoadReplayUseCase::getInstance(nullptr);
    dialog->start();
    ASSERT_EQ(dialog->getSelectedName(), "run");
    dialog->handleEvent(FileDialogUseCase::kRemove);
    ConfirmDialogUseCase::findInstance()->handleEvent(ConfirmDialogUseCase::kConfirm);
    const ConfirmDialogUseCase* told = message();
    // Copied while the message is open, and with a null check, because the assertion on told comes
    // only after the flag is cleared.
    const std::string reason = told != nullptr ? told->getReason() : "";
    // Has to come before any ASSERT that can leave the test: a file still immutable could not be
    // removed with the temporary folder.
    setImmutable(false);
    ASSERT_NE(told, nullptr) << "the failed delete is told";
    EXPECT_EQ(told->getTitle(), "DELETE ERROR");
    EXPECT_EQ(told->getMessage(), "The file was not deleted");
    EXPECT_EQ(reason, "run.rpl: Operation not permitted");
    ConfirmDialogUseCase::findInstance()->handleEvent(ConfirmDialogUseCase::kConfirm);
    EXPECT_EQ(top(), dialog);
    EXPECT_EQ(dialog->getFileList(), std::list<std::string>{"run"});
    for (const char* kept : {"run.rpl", "run.rpl1", "run.rplt"})
        EXPECT_TRUE(std::filesystem::exists(userFile("Replay", kept))) << kept;

    // The same two events again, now on a removable file, so the only difference from the first
    // try is the flag.
    dialog->handleEvent(FileDialogUseCase::kRemove);
    ConfirmDialogUseCase::findInstance()->handleEvent(ConfirmDialogUseCase::kConfirm);
    EXPECT_EQ(message(), nullptr);
    EXPECT_TRUE(dialog->getFileList().empty());
    for (const char* gone : {"run.rpl", "run.rpl1", "run.rplt"})
        EXPECT_FALSE(std::filesystem::exists(userFile("Replay", gone))) << gone;
}
