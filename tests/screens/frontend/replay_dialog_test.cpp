// The replay dialogs with a recording replay viewer over a temporary store: loading a listed
// replay, saving under a safe name only, and deleting a replay with its companion files.

#include "option_screens_test_support.h"

#include "content/game_file_store.h"
#include "screens/frontend/confirm_dialog_use_case.h"
#include "screens/frontend/load_replay_use_case.h"
#include "screens/frontend/replay_viewer_hooks.h"
#include "screens/frontend/save_replay_use_case.h"
#include "ui/widgets/edit_box.h"

#include <filesystem>
#include <vector>

using VykVORNX::ConfirmDialogUseCase;
using VykVORNX::FileDialogUseCase;
using VykVORNX::LoadReplayUseCase;
using VykVORNX::ReplayViewerHooks;
using VykVORNX::SaveReplayUseCase;

namespace {

class ReplayDialogs : public VykFrontEndTest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ReplayViewerHooks& viewer = ReplayViewerHooks::get();
        viewer.loadReplay = [this](const std::string& folder, const std::string& name, const std::string& extension,
                                   std::string& error) {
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
        ReplayViewerHooks::get() = ReplayViewerHooks();
        ScreenTest::TearDown();
    }
    void storeReplay(const std::string& name) {
        const std::string body = "replay data";
        ASSERT_TRUE(VykVORNX::getGameFileStore().saveGameFile(name, "Replay", "REPL", "0117", body.data(), body.size(), false));
    }
    const ConfirmDialogUseCase* message() const {
        auto* dialog = ConfirmDialogUseCase::findInstance();
        return dialog != nullptr && dialog->isActive() ? dialog : nullptr;
    }

    std::vector<std::string> loads;
    std::vector<std::string> saves;
    bool viewerLoads = true;
    bool viewerSaves = true;
};

} // namespace

TEST_F(ReplayDialogs, ALoadedReplaySetsTheViewersFlagAndARefusedOneSaysWhyAndKeepsTheDialogOpen) {
    storeReplay("run.rpl");
    storeReplay("aReplayRepository");
    bool available = true;
    LoadReplayUseCase* dialog = LoadReplayUseCase::getInstance(&available);
    EXPECT_FALSE(available) << "cleared when the dialog is made";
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
    EXPECT_EQ(loads.size(), 1u);
    storeReplay("run.rpl");
    // A later message without a reason shows none.
    ConfirmDialogUseCase::showConfirmDialog("T", "M", "", "OK", nullptr, 0, 0);
    EXPECT_EQ(message()->getReason(), "");
    ConfirmDialogUseCase::findInstance()->handleEvent(ConfirmDialogUseCase::kConfirm);
    viewerLoads = true;
    dialog->handleEvent(FileDialogUseCase::kAction);
    EXPECT_TRUE(dialog->isStopped());
    EXPECT_TRUE(available);
    EXPECT_EQ(loads, (std::vector<std::string>{"Replay|run|.rpl", "Replay|run|.rpl"}));
}

TEST_F(ReplayDialogs, SaveGivesTheViewerTheStoresFolderAndRefusesUnsafeNames) {
    SaveReplayUseCase* dialog = SaveReplayUseCase::getInstance();
    auto type = [&](const std::string& name) {
        dialog->start();
        widget<VykUi::EditBox>(dialog, "EntryField_EditBox", 1)->setText(name);
        dialog->handleEvent(FileDialogUseCase::kAction);
    };
    for (const std::string unsafe : {"../../etc/run", "C:run", "a\\b"}) {
        SCOPED_TRACE(unsafe);
        type(unsafe);
        ASSERT_NE(message(), nullptr);
        EXPECT_EQ(message()->getTitle(), "SAVE ERROR");
        ConfirmDialogUseCase::findInstance()->handleEvent(ConfirmDialogUseCase::kConfirm);
        dialog->stop();
    }
    EXPECT_TRUE(saves.empty());
    type("best run?");
    EXPECT_TRUE(dialog->isStopped());
    EXPECT_EQ(saves, std::vector<std::string>{"Userdata\\Replay|best run_|.rpl"});
    EXPECT_TRUE(std::filesystem::exists(userFile("Replay", "aReplayRepository")));
}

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
    for (const char* file : {"run.rpl", "run.rpl1", "run.rpl2", "run.rplt", "other.rpl", "run.rpl4"})
        storeReplay(file);
    LoadReplayUseCase* dialog = LoadReplayUseCase::getInstance(nullptr);
    dialog->start();
    const std::vector<std::string> names(dialog->getFileList().begin(), dialog->getFileList().end());
    ASSERT_EQ(names.size(), 2u);
    const int runLine = names[0] == "run" ? 1 : 2;
    VykUi::TriggerValueEvent pick(FileDialogUseCase::kLine1 + runLine - 1);
    pick.setWidget(widget<VykUi::Widget>(dialog, "Line" + std::to_string(runLine) + "_Button", 1));
    dialog->onTriggerEvent(pick);
    ASSERT_EQ(dialog->getSelectedName(), "run");
    dialog->handleEvent(FileDialogUseCase::kRemove);
    ConfirmDialogUseCase::findInstance()->handleEvent(ConfirmDialogUseCase::kConfirm);
    for (const char* gone : {"run.rpl", "run.rpl1", "run.rpl2", "run.rplt"})
        EXPECT_FALSE(std::filesystem::exists(userFile("Replay", gone))) << gone;
    EXPECT_TRUE(std::filesystem::exists(userFile("Replay", "other.rpl")));
    EXPECT_TRUE(std::filesystem::exists(userFile("Replay", "run.rpl4"))) << "the numbering stops at the first gap";
}
