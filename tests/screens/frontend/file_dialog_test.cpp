// The file dialogs on the shipped layouts over a temporary store: the list arithmetic, the
// selection and its bar, deleting, the saved-game framing, and the names and bodies that are
// refused.

#include "option_screens_test_support.h"
#include "support/file_size_limit.h"
#include "support/locked_folder.h"

#include "content/game_file_store.h"
#include "content/single_player_settings.h"
#include "screens/frontend/confirm_dialog_use_case.h"
#include "screens/frontend/load_game_use_case.h"
#include "screens/frontend/main_menu_use_case.h"
#include "screens/frontend/save_game_use_case.h"
#include "screens/frontend/saved_game_season.h"
#include "screens/frontend/screen_registry.h"
#include "ui/widgets/edit_box.h"
#include "ui/widgets/input_event.h"
#include "ui/widgets/root_window.h"
#include "ui/widgets/scroll_bar.h"
#include "ui/widgets/slider.h"
#include "ui/widgets/text_box.h"
#include "ui/widgets/text_line.h"
#include "ui/widgets/window.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <list>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

using VykApplication::UseCase;
using VykVORNX::ConfirmDialogUseCase;
using VykVORNX::FileDialogUseCase;
using VykVORNX::LoadGameUseCase;
using VykVORNX::SaveGameUseCase;
using VykVORNX::SavedGameSeason;

namespace {

constexpr std::size_t kBlock = 102400;

// A season whose saved-game body is a fixed byte pattern, recording what it was given to read.
struct ScriptedSeason {
    bool exists = true;
    std::vector<std::uint8_t> body;
    bool parses = true;
    std::vector<std::uint8_t> read;
    int continued = 0;
    int started = 0;
    void install() {
        SavedGameSeason& season = SavedGameSeason::get();
        season.exists = [this] { return exists; };
        season.write = [this](std::vector<std::uint8_t>& out, std::size_t limit) {
            if (body.size() > limit)
                return false;
            out.insert(out.end(), body.begin(), body.end());
            return true;
        };
        auto reader = [this](const std::uint8_t* data, std::size_t length, std::string& error) {
            if (!parses) {
                error = "a count of 99 where 0 to 64 fit at byte 4";
                return false;
            }
            read.assign(data, data + length);
            return true;
        };
        season.readIntoCurrent = reader;
        season.readIntoNew = reader;
        season.continueLoaded = [this] { ++continued; };
        season.startLoaded = [this] { ++started; };
    }
};

class FileDialogs : public VykFrontEndTest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        for (std::size_t i = 0; i < 5000; ++i)
            season.body.push_back(std::uint8_t(i * 7 + 3));
        season.install();
        VykVORNX::SinglePlayerSettings::getSingletonPtr()->setPlayerName("Saver");
    }
    void TearDown() override {
        SavedGameSeason::get() = SavedGameSeason();
        VykTest::fakeEmptyHooks(SavedGameSeason::get());
        ScreenTest::TearDown();
    }
    std::filesystem::path gameFile(const std::string& name) { return userFile("Game", name); }
    // A saved game of another run: a valid header and the given body.
    void storeGame(const std::string& name, const std::vector<std::uint8_t>& body) {
        ASSERT_TRUE(VykVORNX::getGameFileStore().saveGameFile(name, "Game", "VSFF", "0100", body.data(), body.size(), false));
    }
    std::vector<std::uint8_t> savedBody(const std::string& settings, std::size_t seasonBytes) {
        std::vector<std::uint8_t> body(kBlock, 0);
        std::copy(settings.begin(), settings.end(), body.begin());
        for (std::size_t i = 0; i < seasonBytes; ++i)
            body.push_back(std::uint8_t(i + 1));
        return body;
    }
    std::string line(UseCase* dialog, int number) {
        auto* text = widget<VykUi::TextLine>(dialog, "Line" + std::to_string(number) + "_TextLine", 1);
        return text ? text->getText() : "(none)";
    }
    bool barShown(UseCase* dialog, int number) {
        VykUi::Widget* bar = widget<VykUi::Widget>(dialog, "Line" + std::to_string(number) + "_Bar", 1);
        return bar && bar->isVisible();
    }
    void scrollTo(FileDialogUseCase* dialog, float top) {
        VykUi::Slider* slider = widget<VykUi::ScrollBar>(dialog, "StandardScroll_ScrollBar", 1)->getSlider();
        slider->setValue(top);
        raise(dialog, FileDialogUseCase::kScrollDrag, slider);
    }
    void pickLine(FileDialogUseCase* dialog, int number) {
        raise(dialog, FileDialogUseCase::kLine1 + number - 1,
              widget<VykUi::Widget>(dialog, "Line" + std::to_string(number) + "_Button", 1));
    }
    void typeSaveName(SaveGameUseCase* dialog, const std::string& name) {
        widget<VykUi::EditBox>(dialog, "EntryField_EditBox", 1)->setText(name);
    }
    const ConfirmDialogUseCase* message() const {
        auto* dialog = ConfirmDialogUseCase::findInstance();
        return dialog != nullptr && dialog->isActive() ? dialog : nullptr;
    }
    ScriptedSeason season;
};

} // namespace

TEST_F(FileDialogs, FileDialogScrollRangeEndsAtTheLastFullPage) {
    const std::vector<std::uint8_t> body = savedBody("<SETTINGS/>", 8);
    for (int i = 1; i <= 11; ++i)
        storeGame("game" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".gam", body);
    std::filesystem::create_directories(gameFile("Sub"));
    std::filesystem::copy_file(gameFile("game01.gam"), gameFile("Sub") / "nested.gam");
    LoadGameUseCase* dialog = LoadGameUseCase::getInstance();
    dialog->start();
    ASSERT_EQ(dialog->getFileList().size(), 11u) << "files in sub-folders are not listed";
    std::vector<std::string> names(dialog->getFileList().begin(), dialog->getFileList().end());
    VykUi::ScrollBar* bar = widget<VykUi::ScrollBar>(dialog, "StandardScroll_ScrollBar", 1);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getItemCount(), 11);
    EXPECT_EQ(bar->getVisibleItemCount(), 7);
    EXPECT_EQ(bar->getSlider()->getUpper(), 2.0f) << "the last top line that fills nine lines";
    EXPECT_EQ(line(dialog, 1), names[0]);
    EXPECT_EQ(dialog->getSelectedName(), names[0]);

    pickLine(dialog, 3);
    EXPECT_EQ(dialog->getSelectedName(), names[2]);
    EXPECT_TRUE(barShown(dialog, 3));
    scrollTo(dialog, 1.0f);
    EXPECT_TRUE(barShown(dialog, 2)) << "the bar stays on the selected name";
    scrollTo(dialog, 2.0f);
    EXPECT_TRUE(barShown(dialog, 1));
    EXPECT_EQ(line(dialog, 1), names[2]);
    EXPECT_EQ(line(dialog, 9), names[10]);
    scrollTo(dialog, 9.0f);  // past the end: the last full page, never an empty one
    EXPECT_EQ(dialog->getTopIndex(), 2);
    EXPECT_EQ(line(dialog, 9), names[10]);
}

TEST_F(FileDialogs, AShortListHasAnEmptyScrollRange) {
    storeGame("only.gam", savedBody("<SETTINGS/>", 8));
    LoadGameUseCase* dialog = LoadGameUseCase::getInstance();
    dialog->start();
    VykUi::Slider* slider = widget<VykUi::ScrollBar>(dialog, "StandardScroll_ScrollBar", 1)->getSlider();
    EXPECT_EQ(slider->getUpper(), 1.0f);
    EXPECT_EQ(slider->getLower(), 0.0f);
    EXPECT_EQ(slider->getThumbSize(), 0.0f);
    scrollTo(dialog, 1.0f);
    EXPECT_EQ(dialog->getTopIndex(), 0);
    EXPECT_EQ(line(dialog, 1), "only");
    pickLine(dialog, 4);  // an empty line
    EXPECT_EQ(dialog->getSelectedName(), "");
    EXPECT_EQ(dialog->getSelectedLine(), 0);
    for (int i = 1; i <= 9; ++i)
        EXPECT_FALSE(barShown(dialog, i)) << i;
}

TEST_F(FileDialogs, SavedGameFramingMatchesTheHeaderBlockSeasonAndPadding) {
    SaveGameUseCase* dialog = SaveGameUseCase::getInstance();
    dialog->start();
    typeSaveName(dialog, "season one");
    dialog->handleEvent(FileDialogUseCase::kAction);
    EXPECT_TRUE(dialog->isStopped());
    const std::string settings = VykVORNX::SinglePlayerSettings::getSingletonPtr()->toXml();
    std::string expected = "VSFF0100" + std::string(8, ' ');  // magic, version, eight blanks
    expected += settings + std::string(kBlock - settings.size(), '\0');
    expected += std::string(season.body.begin(), season.body.end());
    const std::size_t payload = kBlock + season.body.size();
    expected += std::string((payload / 8 + 1) * 8 - payload, '\0');
    const std::string written = VykFilesTest::readBytes(gameFile("season one.gam"));
    EXPECT_EQ(written.size(), 16u + 107408u);
    EXPECT_TRUE(written == expected) << "the file differs from the framing laid out field by field";
}

TEST_F(FileDialogs, SaveNamesThatLeaveTheFolderAreRefused) {
    SaveGameUseCase* dialog = SaveGameUseCase::getInstance();
    for (const std::string name : {"../up", "..", "a/b", "a\\b", "C:drive", "x..y"}) {
        SCOPED_TRACE(name);
        dialog->start();
        typeSaveName(dialog, name);
        dialog->handleEvent(FileDialogUseCase::kAction);
        ASSERT_NE(message(), nullptr);
        EXPECT_EQ(message()->getTitle(), "SAVE ERROR");
        EXPECT_FALSE(dialog->isStopped());
        ConfirmDialogUseCase::findInstance()->handleEvent(ConfirmDialogUseCase::kConfirm);
        dialog->stop();
    }
    EXPECT_FALSE(std::filesystem::exists(userFile("Game", "")) && !std::filesystem::is_empty(userFile("Game", "")));
    EXPECT_FALSE(std::filesystem::exists(_folder.path() / "Userdata" / "up.gam"));
}

// Save Game on a full disk (files may not grow past 4 KiB) or in a locked folder said only "The
// file was not saved": the box gives the system's cause, as the replay dialog's does, nothing is
// left under the name and the dialog stays open for another try.
// The entries of logs/errors.txt: each ends with an empty line.
std::size_t keptFailures() {
    if (!std::filesystem::exists("logs/errors.txt"))
        return 0;
    const std::string kept = VykFilesTest::readBytes("logs/errors.txt");
    std::size_t count = 0;
    for (std::size_t at = kept.find("\n\n"); at != std::string::npos; at = kept.find("\n\n", at + 2))
        ++count;
    return count;
}

TEST_F(FileDialogs, SaveGameThatCannotBeWrittenTellsTheCause) {
    std::filesystem::create_directories(gameFile(""));
    std::filesystem::create_directories("logs");
    SaveGameUseCase* dialog = SaveGameUseCase::getInstance();
    for (const int cause : {EFBIG, EACCES}) {
        SCOPED_TRACE(cause);
        const auto told = [&] {
            dialog->start();
            typeSaveName(dialog, "season one");
            dialog->handleEvent(FileDialogUseCase::kAction);
            return message() != nullptr && message()->getTitle() == "SAVE ERROR" && !dialog->isStopped() &&
                   message()->getReason().find(std::strerror(cause)) != std::string::npos;
        };
        const std::size_t keptBefore = keptFailures();
        EXPECT_EQ(cause == EFBIG ? VykTest::runWithFileSizeLimit(4096, told)
                                 : VykTest::runInLockedFolder(gameFile("").string(), told),
                  1);
        EXPECT_TRUE(std::filesystem::is_empty(gameFile("")));
        // Kept once in logs/errors.txt: the store's entry and the box's made two of each.
        EXPECT_EQ(keptFailures(), keptBefore + 1) << VykFilesTest::readBytes("logs/errors.txt");
    }
}

TEST_F(FileDialogs, BoundedWritersRefuseOversizeSettingsOrSeasonAndWriteNothing) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
    };
    const std::vector<Case> cases = {
        {"no season", [this] { season.exists = false; }},
        {"season over its room", [this] { season.body.assign(SaveGameUseCase::kSeasonRoom + 1, 1); }},
        {"settings over the block",
         [] { VykVORNX::SinglePlayerSettings::getSingletonPtr()->setPlayerName(std::string(kBlock, 'n')); }}};
    SaveGameUseCase* dialog = SaveGameUseCase::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScriptedSeason saved = season;
        c.arrange();
        dialog->start();
        typeSaveName(dialog, "big");
        dialog->handleEvent(FileDialogUseCase::kAction);
        ASSERT_NE(message(), nullptr);
        EXPECT_EQ(message()->getMessage(), "The file was not saved");
        EXPECT_FALSE(std::filesystem::exists(gameFile("big.gam")));
        ConfirmDialogUseCase::findInstance()->handleEvent(ConfirmDialogUseCase::kConfirm);
        dialog->stop();
        season.exists = true;
        season.body = saved.body;
        VykVORNX::SinglePlayerSettings::getSingletonPtr()->setPlayerName("Saver");
    }
}

// Each refusal says why under "Unable to load this file": a body cut short, settings without
// their end or that are not settings at all (once taken as the defaults without a word), a season
// that does not parse.
TEST_F(FileDialogs, LoadsCheckLengthsAndTakeTheSettingsOnlyAfterTheSeasonParses) {
    VykVORNX::SinglePlayerSettings::getSingletonPtr()->setPlayerName("Before");
    std::vector<std::uint8_t> unterminated(kBlock + 16, 'x');
    storeGame("short.gam", std::vector<std::uint8_t>(kBlock - 1, 0));
    storeGame("unterminated.gam", unterminated);
    storeGame("garbage.gam", savedBody("\x7f\x01<<garbage", 100));
    storeGame("good.gam", savedBody("<SETTINGS><NAME>Loaded</NAME></SETTINGS>", 100));
    LoadGameUseCase* dialog = LoadGameUseCase::getInstance();
    struct Case {
        const char* name;
        bool parses;
        bool loads;
        const char* reason;
    };
    const Case cases[] = {{"short", true, false, "The file is cut short (102400 bytes of its body)"},
                          {"unterminated", true, false, "The settings block has no end"},
                          {"garbage", true, false, "The settings block is damaged"},
                          {"good", false, false, "a count of 99 where 0 to 64 fit at byte 4"},
                          {"good", true, true, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.parses ? "" : ", season does not parse"));
        season.parses = c.parses;
        season.read.clear();
        dialog->start();
        ASSERT_TRUE(dialog->isListed(c.name));
        std::size_t index = 0;
        for (const std::string& listed : dialog->getFileList()) {
            if (listed == c.name)
                break;
            ++index;
        }
        // Scroll nothing; pick the name through its line.
        pickLine(dialog, int(index) + 1);
        dialog->handleEvent(FileDialogUseCase::kAction);
        if (c.loads) {
            EXPECT_EQ(message(), nullptr);
            EXPECT_EQ(VykVORNX::SinglePlayerSettings::getSingletonPtr()->getPlayerName(), "Loaded");
            // The season reads the rest of the body: 100 bytes and the store's padding.
            ASSERT_GE(season.read.size(), 100u);
            EXPECT_EQ(season.read[0], 1);
            EXPECT_EQ(season.continued, 1);
            EXPECT_TRUE(dialog->isDone());
        } else {
            ASSERT_NE(message(), nullptr);
            EXPECT_EQ(message()->getTitle(), "LOAD ERROR");
            EXPECT_EQ(message()->getMessage(), "Unable to load this file");
            EXPECT_EQ(message()->getReason(), c.reason);
            EXPECT_EQ(VykVORNX::SinglePlayerSettings::getSingletonPtr()->getPlayerName(), "Before");
            ConfirmDialogUseCase::findInstance()->handleEvent(ConfirmDialogUseCase::kConfirm);
        }
        dialog->stop();
    }
}

TEST_F(FileDialogs, DeleteTakesOnlyAListedNameAndNothingWhenNoneIsSelected) {
    storeGame("keep.gam", savedBody("<SETTINGS/>", 8));
    storeGame("drop.gam", savedBody("<SETTINGS/>", 8));
    LoadGameUseCase* dialog = LoadGameUseCase::getInstance();
    dialog->start();
    pickLine(dialog, 9);  // nothing there: no selection, nothing to ask about
    dialog->handleEvent(FileDialogUseCase::kRemove);
    EXPECT_EQ(message(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(gameFile("keep.gam")) && std::filesystem::exists(gameFile("drop.gam")));

    // A typed name is no listed name: "../keep" names nothing to delete.
    const std::vector<std::string> names(dialog->getFileList().begin(), dialog->getFileList().end());
    const int dropLine = names[0] == "drop" ? 1 : 2;
    pickLine(dialog, dropLine);
    EXPECT_EQ(dialog->getSelectedName(), "drop");
    dialog->handleEvent(FileDialogUseCase::kRemove);
    ASSERT_NE(message(), nullptr);
    EXPECT_EQ(message()->getMessage(), "Are you sure you want to delete the file?");
    EXPECT_EQ(message()->getReason(), "\"drop.gam\"") << "the question names the file";
    ConfirmDialogUseCase::findInstance()->handleEvent(ConfirmDialogUseCase::kConfirm);
    EXPECT_EQ(top(), dialog) << "the question is gone once answered";
    EXPECT_FALSE(std::filesystem::exists(gameFile("drop.gam")));
    EXPECT_TRUE(std::filesystem::exists(gameFile("keep.gam")));
    EXPECT_EQ(dialog->getFileList(), std::list<std::string>{"keep"});
}

// "g1" saved, Save Game opened again and "new" typed over "g1": the bar stayed on g1, Delete
// stayed live, its question named no file and Yes deleted g1.gam while the box read "new".
// Delete acts on the name in the box: greyed (and asking nothing) while the box names no listed
// file, and its question names the file it deletes.
TEST_F(FileDialogs, SaveDialogsDeleteActsOnTheNameInTheBoxAndItsQuestionNamesIt) {
    storeGame("g1.gam", savedBody("<SETTINGS/>", 8));
    storeGame("g2.gam", savedBody("<SETTINGS/>", 8));
    SaveGameUseCase* save = SaveGameUseCase::getInstance();
    const auto deleteUsable = [&] { return widget<VykUi::Widget>(save, "Remove", 1)->isSensitive(); };
    typeSaveName(save, "g1");
    save->start();
    update();
    EXPECT_TRUE(deleteUsable());
    typeSaveName(save, "new");  // typed key by key: the box's text changes, the editing goes on
    update();
    EXPECT_FALSE(deleteUsable());
    for (int line = 1; line <= 9; ++line)
        EXPECT_FALSE(barShown(save, line)) << line;
    save->handleEvent(FileDialogUseCase::kRemove);
    EXPECT_EQ(message(), nullptr) << "nothing named in the box is listed";
    EXPECT_TRUE(std::filesystem::exists(gameFile("g1.gam")));

    typeSaveName(save, "g2");
    update();
    EXPECT_TRUE(deleteUsable());
    save->handleEvent(FileDialogUseCase::kRemove);
    ASSERT_NE(message(), nullptr);
    EXPECT_EQ(message()->getMessage(), "Are you sure you want to delete the file?");
    EXPECT_EQ(message()->getReason(), "\"g2.gam\"");
    ConfirmDialogUseCase::findInstance()->handleEvent(ConfirmDialogUseCase::kConfirm);
    EXPECT_FALSE(std::filesystem::exists(gameFile("g2.gam")));
    EXPECT_TRUE(std::filesystem::exists(gameFile("g1.gam")));
    EXPECT_EQ(FileDialogUseCase::shownFileName(std::string("a\nb\x1b") + ".gam"), "\"a?b?.gam\"");
}

// Return in the name box saved nothing: it does what Save does (an empty box still nothing),
// while leaving the box only follows its name.
TEST_F(FileDialogs, ReturnInTheNameBoxSaves) {
    SaveGameUseCase* save = SaveGameUseCase::getInstance();
    typeSaveName(save, "");
    save->start();
    auto* box = widget<VykUi::EditBox>(save, "EntryField_EditBox", 1);
    const auto raise = [&](bool byReturn) {
        VykUi::KeyboardInputEvent event(0);
        if (byReturn) {
            event.keyIndex = VykUi::EditBox::kEnter;
            event.value = 1;
            box->beginEdit();
            box->handleInput(event, true);
        } else {
            box->beginEdit();
            box->disarm(event);
        }
        for (VykUi::TriggerEvent* trigger : event.triggers)
            save->onTriggerEvent(*trigger);
    };
    raise(true);  // an empty box
    EXPECT_TRUE(save->isActive());
    typeSaveName(save, "byreturn");
    raise(false);
    EXPECT_FALSE(std::filesystem::exists(gameFile("byreturn.gam")));
    raise(true);
    EXPECT_TRUE(std::filesystem::exists(gameFile("byreturn.gam")));
    EXPECT_FALSE(save->isActive()) << "a successful save closes the dialog";
}

// A save by Return, then a later visit: a click in the name box (which still names the file
// saved) only gives it the keys. It asked to replace that file with no Save or Return pressed,
// and the Y of the name typed next answered Yes, writing the later season over it. Return, and
// only Return, asks; No leaves the file, and a click after that answer asks nothing either.
TEST_F(FileDialogs, AClickInTheNameBoxAsksNothingAfterASaveByReturn) {
    constexpr int kLetterYKey = 11 + 24, kLetterNKey = 11 + 13;
    const auto pointer = [](VykUi::Widget* target, int flags) {
        const VykUi::ActiveRegion box = target->getActiveRegion().boxOnly();
        VykUi::PointerInputEvent event(0);
        event.x = (box.left + box.right) / 2;
        event.y = (box.top + box.bottom) / 2;
        event.flags = VykUi::PointerInputEvent::kPosition | flags;
        VykUi::RootWindow::getSingletonPtr()->handleInput(event, true);
    };
    SaveGameUseCase* save = SaveGameUseCase::getInstance();
    const auto click = [&] {
        auto* box = widget<VykUi::EditBox>(save, "EntryField_EditBox", 1);
        ASSERT_NE(box, nullptr);
        pointer(box, VykUi::PointerInputEvent::kLeftPressed);
        pointer(box, VykUi::PointerInputEvent::kLeftReleased);
        update();
    };
    save->start();
    typeSaveName(save, "g1");
    key(VykUi::EditBox::kEnter);
    update();
    ASSERT_TRUE(save->isStopped()) << "Return saved and closed the dialog";
    const std::string saved = VykFilesTest::readBytes(gameFile("g1.gam"));
    ASSERT_FALSE(saved.empty());
    season.body.assign(5000, 0x5a);  // the season moves on: a save now would write other bytes

    for (const char* before : {"a save by Return", "No to the question Return asked"}) {
        SCOPED_TRACE(std::string("a visit after ") + before);
        save->start();
        ASSERT_EQ(widget<VykUi::EditBox>(save, "EntryField_EditBox", 1)->getText(), "g1") << "the name typed last";
        click();
        click();
        EXPECT_EQ(message(), nullptr) << "a click asks nothing";
        EXPECT_EQ(top(), save);
        key(kLetterYKey);
        update();
        EXPECT_EQ(message(), nullptr);
        const std::string typed = widget<VykUi::EditBox>(save, "EntryField_EditBox", 1)->getText();
        EXPECT_TRUE(typed.size() == 3 && typed.find('y') != std::string::npos) << typed << ": the key goes to the box";
        EXPECT_EQ(VykFilesTest::readBytes(gameFile("g1.gam")), saved);
        typeSaveName(save, "g1");
        key(VykUi::EditBox::kEnter);
        update();
        ASSERT_NE(message(), nullptr) << "Return asks";
        EXPECT_EQ(message()->getTitle(), "OVERWRITE");
        key(kLetterNKey);
        update();
        EXPECT_EQ(message(), nullptr);
        ASSERT_EQ(top(), save);
        click();
        EXPECT_EQ(message(), nullptr) << "a click after the answer asks nothing";
        EXPECT_EQ(VykFilesTest::readBytes(gameFile("g1.gam")), saved);
        save->stop();
    }
}

TEST_F(FileDialogs, MainMenuRefusesToSaveBeforeASeasonExistsWithSaveError) {
    season.exists = false;
    int saveStarts = 0;
    struct Stub : UseCase {
        explicit Stub(int& starts) : UseCase("SaveGameUseCase"), _starts(starts) {}
        void onStart() override { ++_starts, setDone(true); }
        int& _starts;
    };
    auto* stub = new Stub(saveStarts);
    _useCases->registerUseCase(stub);
    VykVORNX::ScreenRegistry::add("SaveGameUseCase", [stub] { return stub; });
    VykVORNX::MainMenuUseCase* menu = VykVORNX::MainMenuUseCase::getInstance();
    menu->start();
    update();
    VykUi::Widget* save = widget<VykUi::Widget>(menu, "SaveGame");
    ASSERT_NE(save, nullptr);
    EXPECT_FALSE(save->isSensitive()) << "SAVE_CURRENT_GAME is insensitive without a season";
    menu->handleEvent(VykVORNX::MainMenuUseCase::kSaveCurrentGame);
    EXPECT_EQ(saveStarts, 0);
    ASSERT_NE(message(), nullptr);
    EXPECT_EQ(message()->getTitle(), "SAVE ERROR");
    ConfirmDialogUseCase::findInstance()->handleEvent(ConfirmDialogUseCase::kConfirm);
    EXPECT_EQ(top(), menu);

    season.exists = true;
    menu->handleEvent(VykVORNX::MainMenuUseCase::kSaveCurrentGame);
    EXPECT_EQ(saveStarts, 1);
    update();
    EXPECT_TRUE(save->isSensitive());
}

TEST_F(FileDialogs, EveryDialogLayoutBuildsWithOnlyNamesItsDialogKnows) {
    // Nine line triggers, texts and bars, the scroll, the three buttons and their texts, the title
    // and the two shadings, the greying of Load and Delete; the save layouts add the entry field's
    // trigger and text.
    struct Layout {
        const char* path;
        std::size_t names;
    };
    const Layout layouts[] = {{"Data\\Screens\\LoadGame.sdf", 27 + 2 + 6 + 1 + 2 + 2},
                              {"Data\\Screens\\SaveGame.sdf", 27 + 2 + 6 + 1 + 2 + 2 + 2},
                              {"Data\\Screens\\LoadReplay.sdf", 27 + 2 + 6 + 1 + 2 + 2},
                              {"Data\\Screens\\SaveReplay.sdf", 27 + 2 + 6 + 1 + 2 + 2 + 2}};
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.path);
        const VykFrontEndTest::LayoutNames names = layoutNames(layout.path, SaveGameUseCase::getInstance());
        EXPECT_EQ(names.unknown, std::vector<std::string>{});
        EXPECT_EQ(names.known.size(), layout.names);
    }
}

// Every question and message these screens raise, answered with the keys: the dialog is gone, and
// the screen that raised it is on top again, shown and taking input.
TEST_F(FileDialogs, EveryCallerOfTheConfirmDialogGetsItsScreenBackAfterTheAnswer) {
    // Keys through the root window; Return presses the focused button through the UI controller.
    constexpr int kEscapeKey = 0, kLetterNKey = 11 + 13, kLetterYKey = 11 + 24, kReturn = -1;
    const auto answer = [&](int keyIndex) {
        if (keyIndex != kReturn)
            return key(keyIndex);
        VykUi::NavigationInputEvent press(0, VykUi::NavigationInputEvent::kButtonA);
        VykUi::RootWindow::getSingletonPtr()->handleInput(press, true);
    };
    storeGame("short.gam", std::vector<std::uint8_t>(16, 0));
    storeGame("spare.gam", savedBody("<SETTINGS/>", 8));
    LoadGameUseCase* load = LoadGameUseCase::getInstance();
    SaveGameUseCase* save = SaveGameUseCase::getInstance();
    struct Case {
        const char* what;
        UseCase* caller;
        int screen;
        std::function<void()> ask;
        int key;
    };
    const auto loadShort = [&] {
        pickLine(load, load->getFileList().front() == "short" ? 1 : 2);
        load->handleEvent(FileDialogUseCase::kAction);
    };
    const auto saveUnder = [&](const char* name) {
        return [&, name] {
            typeSaveName(save, name);
            save->handleEvent(FileDialogUseCase::kAction);
        };
    };
    const Case cases[] = {
        {"delete question, No", load, 1, [&] { load->handleEvent(FileDialogUseCase::kRemove); }, kLetterNKey},
        {"delete question, Escape", load, 1, [&] { load->handleEvent(FileDialogUseCase::kRemove); }, kEscapeKey},
        {"delete question, Yes", load, 1, [&] { load->handleEvent(FileDialogUseCase::kRemove); }, kLetterYKey},
        {"load error", load, 1, loadShort, kReturn},
        {"save error", save, 1, saveUnder("../out"), kReturn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.caller->isActive())
            c.caller->start();
        c.ask();
        ASSERT_NE(message(), nullptr);
        ASSERT_EQ(top(), ConfirmDialogUseCase::findInstance());
        answer(c.key);
        update();
        EXPECT_EQ(message(), nullptr);
        EXPECT_EQ(top(), c.caller);
        VykUi::Widget* screen = c.caller->getScreen(c.screen);
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(screen->isVisible());
        EXPECT_TRUE(screen->isSensitive());
    }
    save->stop();
    load->stop();

    season.exists = false;
    VykVORNX::MainMenuUseCase* menu = VykVORNX::MainMenuUseCase::getInstance();
    menu->start();
    update();
    menu->handleEvent(VykVORNX::MainMenuUseCase::kSaveCurrentGame);
    ASSERT_NE(message(), nullptr);
    answer(kReturn);
    update();
    EXPECT_EQ(message(), nullptr);
    EXPECT_EQ(top(), menu);
    EXPECT_TRUE(menu->getScreen(0)->isVisible());
    EXPECT_TRUE(menu->getScreen(0)->isSensitive());
}

// Names as typed: a name the store would change ("a*b" saved as "a_b"), one leaving the folder
// ("a/b" asked to replace "a_b", then refused it), one with a letter the game cannot draw or a
// space at an end ("g10 " saved as "g10 .gam", listed as "g10") is refused with its reason before
// any question and before anything is written; the listed file of the cleaned name is untouched.
TEST_F(FileDialogs, NamesThatCannotBeSavedAsTypedAreRefusedBeforeAnyQuestion) {
    storeGame("a_b.gam", savedBody("<SETTINGS/>", 8));
    const std::string before = VykFilesTest::readBytes(gameFile("a_b.gam"));
    SaveGameUseCase* dialog = SaveGameUseCase::getInstance();
    const struct {
        const char* typed;
        const char* why;
    } cases[] = {
        {"a*b", "a name holds none of : * ? \" < > |"},
        {"a:b", "a name holds no \"/\", \"\\\", \"..\" or drive"},  // reads as a drive
        {"run:2", "a name holds none of : * ? \" < > |"},
        {"a?b", "a name holds none of : * ? \" < > |"},
        {"a/b", "a name holds no \"/\", \"\\\", \"..\" or drive"},
        {"caf\xC3\xA9", "a name holds only letters, digits and signs without accents, which the game can show"},
        {"g10 ", "a name does not begin or end with a space"},
        {" g10", "a name does not begin or end with a space"},
        {"tab\tname", "a name holds no control characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        dialog->start();
        typeSaveName(dialog, c.typed);
        dialog->handleEvent(FileDialogUseCase::kAction);
        ASSERT_NE(message(), nullptr);
        EXPECT_EQ(message()->getTitle(), "SAVE ERROR") << "refused first, not asked to replace";
        EXPECT_EQ(message()->getReason(), FileDialogUseCase::shownFileName(c.typed) +
                                              " is not a name a file can be saved under: " + c.why);
        EXPECT_FALSE(dialog->isStopped());
        ConfirmDialogUseCase::findInstance()->handleEvent(ConfirmDialogUseCase::kConfirm);
        dialog->stop();
    }
    EXPECT_EQ(VykFilesTest::readBytes(gameFile("a_b.gam")), before);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(gameFile("")))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"a_b.gam"}) << "nothing else written";
    // Spaces, digits and signs inside a name stay as typed.
    dialog->start();
    typeSaveName(dialog, "my run 2 (final)");
    dialog->handleEvent(FileDialogUseCase::kAction);
    EXPECT_TRUE(dialog->isStopped());
    EXPECT_TRUE(std::filesystem::exists(gameFile("my run 2 (final).gam")));
}

// What a line shows is the file's name: the game's letters cannot draw a letter beyond ASCII
// ("caf\xC3\xA9" showed "caf", "r\xC3\xA92" "r 2"), so it is written out, and a space at an end is
// quoted; picking the line selects the file's own name, and Load loads that file.
TEST_F(FileDialogs, ListedNamesShowEveryCharacterAndPickTheFilesOwnName) {
    const std::pair<std::string, std::string> shown[] = {
        {"plain name", "plain name"},
        {"caf\xC3\xA9", "caf<U+00E9>"},
        {"r\xC3\xA9" "2", "r<U+00E9>2"},
        {"g10 ", "\"g10 \""},
        {"\xE2\x82\xAC", "<U+20AC>"},
        {"\xF0\x9F\x8F\x81", "<U+01F3C1>"},
        {"bad\xFF", "bad<xFF>"},
        {"cut\xC3", "cut<xC3>"},
        {"over\xC0\xAF", "over<xC0><xAF>"},  // an overlong "/" is no character
    };
    for (const auto& [name, line] : shown)
        EXPECT_EQ(FileDialogUseCase::listedName(name), line) << name;

    storeGame("caf\xC3\xA9.gam", savedBody("<SETTINGS/>", 8));
    LoadGameUseCase* dialog = LoadGameUseCase::getInstance();
    dialog->start();
    ASSERT_EQ(dialog->getFileList(), std::list<std::string>{"caf\xC3\xA9"});
    EXPECT_EQ(line(dialog, 1), "caf<U+00E9>");
    pickLine(dialog, 1);
    EXPECT_EQ(dialog->getSelectedName(), "caf\xC3\xA9");
    dialog->stop();
}

// Saving under a name whose file is in the folder asks first, naming the file as it would be
// written: No keeps the saved game byte for byte and the dialog open on the typed name; Yes
// writes over it once the question has closed, and the dialog closes. A new name asks nothing.
TEST_F(FileDialogs, SavingOverAnExistingFileAsksNamingItAndYesReplacesIt) {
    storeGame("kept.gam", savedBody("<SETTINGS/>", 8));
    storeGame("a_b.gam", savedBody("<SETTINGS/>", 8));
    const std::string before = VykFilesTest::readBytes(gameFile("kept.gam"));
    SaveGameUseCase* dialog = SaveGameUseCase::getInstance();
    struct Case {
        const char* typed;
        const char* asked;
        int answer;
    };
    const Case cases[] = {{"kept", "\"kept\" already exists. Do you want to replace it?", ConfirmDialogUseCase::kBack},
                          {"kept", "\"kept\" already exists. Do you want to replace it?", ConfirmDialogUseCase::kConfirm}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        if (!dialog->isActive())
            dialog->start();
        typeSaveName(dialog, c.typed);
        dialog->handleEvent(FileDialogUseCase::kAction);
        ASSERT_NE(message(), nullptr);
        EXPECT_EQ(message()->getTitle(), "OVERWRITE");
        EXPECT_EQ(message()->getMessage(), c.asked);
        EXPECT_EQ(VykFilesTest::readBytes(gameFile("kept.gam")), before) << "nothing is written before the answer";
        ConfirmDialogUseCase::findInstance()->handleEvent(c.answer);
        EXPECT_EQ(message(), nullptr);
        if (c.answer == ConfirmDialogUseCase::kBack) {
            EXPECT_EQ(top(), dialog);
            EXPECT_TRUE(dialog->getScreen(1)->isSensitive());
            EXPECT_EQ(widget<VykUi::EditBox>(dialog, "EntryField_EditBox", 1)->getText(), c.typed);
        }
    }
    EXPECT_TRUE(dialog->isStopped()) << "Yes saved and closed the dialog";
    const std::string after = VykFilesTest::readBytes(gameFile("kept.gam"));
    EXPECT_EQ(after.size(), 16u + 107408u) << "the current season replaced the stored one";
    EXPECT_NE(after, before);

    dialog->start();
    typeSaveName(dialog, "fresh");
    dialog->handleEvent(FileDialogUseCase::kAction);
    EXPECT_EQ(message(), nullptr);
    EXPECT_TRUE(dialog->isStopped());
    EXPECT_TRUE(std::filesystem::exists(gameFile("fresh.gam")));
}

// An empty list highlights no line and greys Load and Delete; a listed selection brings them
// back, and picking an empty line greys them again. Save's name box takes the keys at once.
TEST_F(FileDialogs, LoadAndDeleteAreGreyedWhileNoListedNameIsSelected) {
    const auto sensitive = [this](UseCase* dialog, const char* button) {
        VykUi::Widget* widgetFound = widget<VykUi::Widget>(dialog, button, 1);
        return widgetFound != nullptr && widgetFound->isSensitive();
    };
    LoadGameUseCase* load = LoadGameUseCase::getInstance();
    load->start();
    for (int i = 1; i <= 9; ++i)
        EXPECT_FALSE(barShown(load, i)) << i;
    EXPECT_FALSE(sensitive(load, "Action"));
    EXPECT_FALSE(sensitive(load, "Remove"));
    EXPECT_TRUE(sensitive(load, "Cancel"));
    EXPECT_FALSE(widget<VykUi::Widget>(load, "Line1_Button", 1)->hasFocus()) << "its focus showed as a highlight";
    EXPECT_TRUE(widget<VykUi::Widget>(load, "Cancel", 1)->hasFocus());
    load->stop();

    storeGame("one.gam", savedBody("<SETTINGS/>", 8));
    load->start();
    EXPECT_TRUE(barShown(load, 1));
    EXPECT_TRUE(sensitive(load, "Action"));
    EXPECT_TRUE(sensitive(load, "Remove"));
    pickLine(load, 5);
    EXPECT_FALSE(sensitive(load, "Action"));
    EXPECT_FALSE(sensitive(load, "Remove"));
    load->stop();

    std::filesystem::remove(gameFile("one.gam"));
    SaveGameUseCase* save = SaveGameUseCase::getInstance();
    save->start();
    EXPECT_FALSE(barShown(save, 1));
    EXPECT_FALSE(sensitive(save, "Remove"));
    EXPECT_TRUE(widget<VykUi::EditBox>(save, "EntryField_EditBox", 1)->isEditing()) << "the name is typed at once";
}

// Over a list the save dialog's first opening put the bar on the first name with the name box
// empty, and Save then did nothing and said nothing; later openings kept the name typed last
// while the bar stayed on the first line. Save writes the box's text: it is greyed while the box
// is empty (followed as the player types), the bar marks the box's name where it is listed, and
// picking a line fills the box. Each row: what the box holds as the dialog opens, then the bar
// and the buttons the player sees.
TEST_F(FileDialogs, TheSaveDialogsBarAndSaveButtonFollowTheNameBox) {
    for (const char* name : {"alpha.gam", "beta.gam", "gamma.gam"})
        storeGame(name, savedBody("<SETTINGS/>", 8));
    const auto sensitive = [this](UseCase* dialog, const char* button) {
        VykUi::Widget* found = widget<VykUi::Widget>(dialog, button, 1);
        return found != nullptr && found->isSensitive();
    };
    SaveGameUseCase* save = SaveGameUseCase::getInstance();
    // The line a listed name stands on (the folder's listing order is the file system's).
    const auto lineOf = [save](const std::string& name) {
        const std::list<std::string>& list = save->getFileList();
        const auto at = std::find(list.begin(), list.end(), name);
        return at == list.end() ? 0 : int(std::distance(list.begin(), at)) + 1;
    };
    struct Case {
        const char* boxed;  // the name box's text as the dialog opens
        bool saveUsable, deleteUsable;  // the bar shows on the box's name's line, if listed
    };
    const Case cases[] = {{"", false, false}, {"newcup", true, false}, {"gamma", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boxed);
        typeSaveName(save, c.boxed);
        save->start();
        update();
        ASSERT_EQ(save->getFileList().size(), 3u);
        const int bar = lineOf(c.boxed);
        EXPECT_EQ(bar != 0, std::string(c.boxed) == "gamma");
        for (int line = 1; line <= 9; ++line)
            EXPECT_EQ(barShown(save, line), line == bar) << line;
        EXPECT_EQ(sensitive(save, "Action"), c.saveUsable);
        EXPECT_EQ(sensitive(save, "Remove"), c.deleteUsable);
        EXPECT_TRUE(widget<VykUi::EditBox>(save, "EntryField_EditBox", 1)->isEditing());
        save->stop();
    }
    // Typed into the empty box, Save comes back at the next tick and greys again once erased.
    typeSaveName(save, "");
    save->start();
    typeSaveName(save, "n");
    update();
    EXPECT_TRUE(sensitive(save, "Action"));
    typeSaveName(save, "");
    update();
    EXPECT_FALSE(sensitive(save, "Action"));
    // A line picked fills the box and carries the bar.
    pickLine(save, 2);
    EXPECT_EQ(widget<VykUi::EditBox>(save, "EntryField_EditBox", 1)->getText(), *std::next(save->getFileList().begin()));
    EXPECT_TRUE(barShown(save, 2));
    update();
    EXPECT_TRUE(sensitive(save, "Action"));
    EXPECT_TRUE(sensitive(save, "Remove"));
}

// A saved game of 0 bytes, one of another version and one of another kind are left out of the
// list, each told once with why, on screen and in the logs (the reason went to standard error
// only); a listing again tells nothing new.
TEST_F(FileDialogs, FilesLeftOutOfTheListAreToldWithTheReasonOnce) {
    storeGame("good.gam", savedBody("<SETTINGS/>", 8));
    std::filesystem::create_directories(gameFile(""));
    std::filesystem::create_directories("logs");
    { std::ofstream empty(gameFile("empty.gam")); }
    const std::string old = "VSFF0099" + std::string(8, ' ') + std::string(16, 'x');
    std::ofstream(gameFile("old.gam"), std::ios::binary) << old;
    std::ofstream(gameFile("tune.gam"), std::ios::binary) << "TUNE0100" + std::string(24, ' ');
    std::ostringstream log;
    std::streambuf* saved = std::clog.rdbuf(log.rdbuf());
    LoadGameUseCase* dialog = LoadGameUseCase::getInstance();
    dialog->start();
    const std::string first = log.str();
    ASSERT_NE(message(), nullptr) << "the files left out are not told on screen";
    EXPECT_EQ(message()->getTitle(), "LOAD ERROR");
    const std::string told = message()->getReason();
    // The box opens at its first line, the first file's name, with the scroll bar for the rest:
    // it showed the last three lines, the first name out of sight.
    auto* window = dynamic_cast<VykUi::Window*>(ConfirmDialogUseCase::findInstance()->getScreen(1));
    auto* reasons = window != nullptr ? dynamic_cast<VykUi::TextBox*>(window->findWidget("Reason", false)) : nullptr;
    ASSERT_NE(reasons, nullptr);
    ASSERT_FALSE(reasons->getLines().empty());
    EXPECT_TRUE(reasons->getLines().front()->isVisible());
    const std::string firstLine = reasons->getLines().front()->getText();
    EXPECT_FALSE(firstLine.empty());
    EXPECT_EQ(told.rfind(firstLine, 0), 0u) << firstLine;  // the reasons' start, the first file's path
    ASSERT_TRUE(reasons->hasHiddenLines()) << "three files' reasons take more lines than the box shows";
    EXPECT_FALSE(reasons->getLines().back()->isVisible());
    ASSERT_NE(reasons->getScrollBar(), nullptr);
    EXPECT_FLOAT_EQ(reasons->getScrollBar()->getValue(), 0.0f);
    EXPECT_TRUE(reasons->getScrollBar()->isVisible()) << "the bar shows while lines are hidden";
    // Every line can be brought into sight by the box's keys: End shows the last line, a step
    // up moves one line, Home goes back to the first, Page Down moves on by a page.
    ConfirmDialogUseCase* box = ConfirmDialogUseCase::findInstance();
    box->handleEvent(ConfirmDialogUseCase::kLastPage);
    EXPECT_TRUE(reasons->getLines().back()->isVisible());
    EXPECT_FALSE(reasons->getLines().front()->isVisible());
    const int last = reasons->getFirstShownLine();
    box->handleEvent(ConfirmDialogUseCase::kLineUp);
    EXPECT_EQ(reasons->getFirstShownLine(), last - 1);
    box->handleEvent(ConfirmDialogUseCase::kFirstPage);
    EXPECT_TRUE(reasons->getLines().front()->isVisible());
    box->handleEvent(ConfirmDialogUseCase::kPageDown);
    EXPECT_EQ(reasons->getFirstShownLine(), std::min(last, reasons->getVisibleLineCount() - 1));
    box->handleEvent(ConfirmDialogUseCase::kLineDown);
    EXPECT_EQ(reasons->getFirstShownLine(), std::min(last, reasons->getVisibleLineCount()));
    ConfirmDialogUseCase::findInstance()->handleEvent(ConfirmDialogUseCase::kConfirm);  // lists again
    EXPECT_EQ(message(), nullptr) << "told twice";
    dialog->handleEvent(FileDialogUseCase::kRefresh);
    std::clog.rdbuf(saved);
    EXPECT_EQ(message(), nullptr) << "told twice";
    EXPECT_EQ(dialog->getFileList(), std::list<std::string>{"good"});
    const std::string kept = VykFilesTest::readBytes("logs/errors.txt");
    for (const std::string expected : {"empty.gam: The file is cut short",
                                       "old.gam: Another version of the file (0099, this game reads 0100)",
                                       "tune.gam: Not a file of this kind"}) {
        EXPECT_NE(first.find(expected), std::string::npos) << expected << " in:\n" << first;
        EXPECT_NE(told.find(expected), std::string::npos) << expected << " in:\n" << told;
        EXPECT_NE(kept.find(expected), std::string::npos) << expected << " in:\n" << kept;
    }
    EXPECT_EQ(first.find("good.gam"), std::string::npos);
    EXPECT_EQ(told.find("good.gam"), std::string::npos);
    EXPECT_EQ(log.str(), first) << "each file is logged once";
}

// One key reaches one control, pressed as the game's pump hands it over: the key to the windows,
// then the menu control it is bound to (Space and Return press, Right and Tab step). While the
// name box has the keys Space types a space and presses nothing; once Right or Tab has moved the
// focus to a button, Space presses that button alone and the box takes no character. A walk of
// the screens saw Right then Space write "season16hdfx .gam": the space typed and Save pressed.
TEST_F(FileDialogs, ASpaceGoesEitherToTheNameBoxOrToTheFocusedButton) {
    constexpr int kSpaceKey = 49, kTabKey = 60;
    using Nav = VykUi::NavigationInputEvent;
    const auto press = [&](int keyIndex, char character, int direction) {
        VykUi::KeyboardInputEvent typed(0);
        typed.keyIndex = keyIndex;
        typed.value = 1;
        typed.character = character;
        VykUi::RootWindow::getSingletonPtr()->handleInput(typed, true);
        if (direction >= 0) {
            Nav navigation(0, direction);
            VykUi::RootWindow::getSingletonPtr()->handleInput(navigation, true);
        }
        update();
    };
    struct Case {
        const char* presses;
        std::vector<int> steps;  // the navigation keys before Space: Right or Tab
        const char* boxAfter;
        bool boxTypes;  // the box is still typed into after Space
    };
    const Case cases[] = {
        {"the box focused, Space", {}, "season16hdfx ", true},
        {"Right, then Space", {VykUi::EditBox::kRight}, "season16hdfx", false},
        {"Tab, then Space", {kTabKey}, "season16hdfx", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.presses);
        std::filesystem::remove_all(gameFile("").parent_path());
        SaveGameUseCase* save = SaveGameUseCase::getInstance();
        typeSaveName(save, "season16hdfx");
        save->start();
        update();
        auto* box = widget<VykUi::EditBox>(save, "EntryField_EditBox", 1);
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isEditing()) << "the save dialog opens with the name box typed into";
        for (int step : c.steps)
            press(step, 0, step == kTabKey ? Nav::kDown : Nav::kRight);
        press(kSpaceKey, ' ', Nav::kButtonA);
        EXPECT_EQ(box->getText(), c.boxAfter);
        EXPECT_EQ(box->isEditing(), c.boxTypes);
        EXPECT_FALSE(std::filesystem::exists(gameFile("season16hdfx .gam"))) << "a name and a press at once";
        if (save->isActive())
            save->stop();
        update();
    }
}
