// The main menu and the confirm dialog on the shipped layouts, driven by keys and pointer clicks
// through the root window, with a recording widget implementation factory.

#include "ui/widgets/pointer_click.h"
#include "ui/widgets/recording_impl_factory.h"

#include "../../files/files_test_support.h"
#include "core/usecase/use_case_subsystem.h"
#include "files/file_subsystem.h"
#include "files/resources/profile_descriptor.h"
#include "files/resources/resource_subsystem.h"
#include "content/sound_settings.h"
#include "input/player/player.h"
#include "screens/frontend/confirm_dialog_use_case.h"
#include "screens/frontend/main_menu_use_case.h"
#include "screens/frontend/saved_game_season.h"
#include "screens/frontend/screen_registry.h"
#include "support/faked_hooks.h"
#include "ui/screendata/screen_descriptor.h"
#include "ui/widgets/container.h"
#include "ui/widgets/input_event.h"
#include "ui/widgets/root_window.h"
#include "ui/widgets/text_box.h"
#include "ui/widgets/text_line.h"
#include "core/events/trigger_event_subscriber.h"
#include "ui/widgets/ui_subsystem.h"
#include "ui/widgets/window.h"

#include <gtest/gtest.h>

#include <fstream>

#include <algorithm>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;
using VykApplication::UseCase;
using VykApplication::UseCaseSubsystem;
using VykVORNX::ConfirmDialogUseCase;
using VykVORNX::MainMenuUseCase;
using Nav = VykUi::NavigationInputEvent;

namespace {

// Keyboard channels (key numbers of the keyboard device).
constexpr int kEscape = 0;
constexpr int kLetterN = 11 + 13;
constexpr int kLetterQ = 11 + 16;
constexpr int kLetterY = 11 + 24;

// A screen that records its starts and, like the placeholders, may end at the next update.
class StubScreen : public UseCase {
public:
    StubScreen(const std::string& name, bool endsAtOnce) : UseCase(name), _endsAtOnce(endsAtOnce) {}
    void onStart() override {
        ++starts;
        if (_endsAtOnce)
            setDone(true);
    }
    void handleEvent(int id) override { events.push_back(id); }
    int starts = 0;
    std::vector<int> events;

private:
    bool _endsAtOnce;
};

class FrontEnd : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(_folder.path() / "Data" / "Screens");
        for (const char* layout : {"MainMenu.sdf", "GeneralError.sdf", "GeneralMessage.sdf"})
            fs::copy_file(fs::path(VYK_RUN_DIR) / "Data" / "Screens" / layout, _folder.path() / "Data" / "Screens" / layout);
        VykFile::FileSubsystem::createSingleton();
        auto* files = VykFile::FileSubsystem::getSingletonPtr();
        files->addRoot(files->getStartDirectory());
        VykResource::ResourceSubsystem::createSingleton()->registerLoader(&VykResource::getScreenDescriptor, "sdf");
        for (const char* name : {"VideoUseCase", "SkillLevelUseCase", "MultiplayerLoginUseCase", "RecordsUseCase",
                                 "SaveGameUseCase", "LoadGameUseCase", "ViewReplayUseCase", "TeamDriverInfoUseCase",
                                 "OptionsMenuUseCase"})
            addStub(name, true);
    }
    void TearDown() override {
        _useCases.reset();
        VykVORNX::ScreenRegistry::clear();
        VykResource::ResourceSubsystem::destroySingleton();
        VykFile::FileSubsystem::destroySingleton();
    }
    StubScreen* addStub(const std::string& name, bool endsAtOnce) {
        auto* stub = new StubScreen(name, endsAtOnce);
        _useCases->registerUseCase(stub);
        stubs[name] = stub;
        VykVORNX::ScreenRegistry::add(name, [stub] { return stub; });
        return stub;
    }
    // The menu started as the application starts it, and shown once the intro video ended.
    MainMenuUseCase* startMenu() {
        MainMenuUseCase* menu = MainMenuUseCase::getInstance();
        menu->start();
        update();
        return menu;
    }
    void update() { _useCases->update(false); }
    void key(int keyIndex) {
        VykUi::KeyboardInputEvent event(0);
        event.keyIndex = keyIndex;
        event.value = 1;
        VykUi::RootWindow::getSingletonPtr()->handleInput(event, true);
    }
    // One direction or button of the UI controller, as the arrows, Tab, Return and Space give it.
    void nav(int direction) {
        VykUi::NavigationInputEvent event(0, direction);
        VykUi::RootWindow::getSingletonPtr()->handleInput(event, true);
    }
    std::string focusedIn(UseCase* owner, int screen) {
        auto* window = dynamic_cast<VykUi::Container*>(owner->getScreen(screen));
        VykUi::Widget* focused = window ? window->getFocusedChild() : nullptr;
        return focused ? focused->getName() : "(none)";
    }
    void click(float x, float y) { VykUiTest::pointerClick(x, y); }
    UseCase* top() const { return _useCases->top(); }
    std::string textOf(UseCase* owner, int screen, const std::string& widget) {
        auto* window = dynamic_cast<VykUi::Window*>(owner->getScreen(screen));
        VykUi::Widget* found = window ? window->findWidget(widget, false) : nullptr;
        if (auto* box = dynamic_cast<VykUi::TextBox*>(found))
            return box->getText();
        auto* line = dynamic_cast<VykUi::TextLine*>(found);
        return line ? line->getText() : "(none)";
    }

    // What the game's root connects the menu to: fakes unless a test sets its own.
    VykTest::FakedHooks<VykVORNX::FrontEndServices> _services{VykVORNX::FrontEndServices::get()};
    VykTest::FakedHooks<VykVORNX::SavedGameSeason> _season{VykVORNX::SavedGameSeason::get()};
    VykTest::FakedHooks<VykVORNX::EngineSoundHooks> _engineSound{VykVORNX::getEngineSoundHooks()};
    VykTest::FakedHooks<std::function<void(float)>> _uiVolume{VykVORNX::SoundSettings::uiVolumeHook()};
    VykFilesTest::TempFolder _folder;
    VykUiTest::RecordingImplFactory factory;
    VykUi::UISubsystem ui;
    std::unique_ptr<UseCaseSubsystem> _useCases = std::make_unique<UseCaseSubsystem>();
    std::map<std::string, StubScreen*> stubs;
};

} // namespace

TEST_F(FrontEnd, MenuOpensAfterTheIntroVideoAndEscapeYesEndsTheGame) {
    MainMenuUseCase* menu = MainMenuUseCase::getInstance();
    menu->start();
    EXPECT_EQ(stubs["VideoUseCase"]->starts, 1);
    EXPECT_FALSE(menu->getScreen(0)->isVisible()) << "the video plays first";
    update();
    EXPECT_EQ(top(), menu);
    EXPECT_TRUE(menu->getScreen(0)->isVisible());
    key(kEscape);
    ConfirmDialogUseCase* dialog = ConfirmDialogUseCase::findInstance();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(top(), dialog);
    EXPECT_EQ(dialog->getTitle(), "EXIT");
    EXPECT_EQ(textOf(dialog, 0, "Title"), "EXIT");
    EXPECT_EQ(textOf(dialog, 0, "Message"), "Are you sure you want to exit?");
    EXPECT_FALSE(menu->getScreen(0)->isSensitive()) << "the menu stays behind the dialog, insensitive";
    key(kLetterY);
    EXPECT_EQ(top(), menu) << "the dialog took itself off the stack";
    EXPECT_FALSE(menu->isStopped());
    update();
    EXPECT_TRUE(menu->isStopped()) << "the application quits on the next update";
    EXPECT_EQ(top(), nullptr);
}

TEST_F(FrontEnd, EveryWayOfSayingNoLeavesTheMenuUsable) {
    MainMenuUseCase* menu = startMenu();
    const std::vector<std::function<void()>> answers = {
        [&] { key(kEscape); }, [&] { key(kLetterN); }, [&] { click(0.65f, 0.38f); }};  // Back button
    for (std::size_t i = 0; i < answers.size(); ++i) {
        key(kEscape);
        ASSERT_EQ(top(), ConfirmDialogUseCase::findInstance()) << i;
        answers[i]();
        EXPECT_EQ(top(), menu) << i;
        EXPECT_TRUE(menu->getScreen(0)->isSensitive()) << i;
        update();
        EXPECT_FALSE(menu->isStopped()) << i;
    }
}

TEST_F(FrontEnd, PointerClickOnAMenuButtonReachesTheStateMachine) {
    MainMenuUseCase* menu = startMenu();
    click(0.5f, 0.45f);  // "Load Game"
    EXPECT_EQ(stubs["LoadGameUseCase"]->starts, 1);
    EXPECT_EQ(menu->getState(), MainMenuUseCase::kLoadedGame);
    EXPECT_TRUE(menu->isLoadedGameInProgress());
    EXPECT_FALSE(menu->getScreen(0)->isSensitive());
    update();  // the load dialog ends; the menu comes back in state 0
    EXPECT_EQ(menu->getState(), MainMenuUseCase::kUsable);
    EXPECT_TRUE(menu->getScreen(0)->isSensitive());
    click(0.5f, 0.75f);  // "Single Player"
    EXPECT_EQ(stubs["SkillLevelUseCase"]->starts, 1);
    EXPECT_FALSE(menu->getScreen(0)->isVisible());
}

TEST_F(FrontEnd, SinglePlayerAlreadyOnTheStackGetsItsReshowEvent) {
    StubScreen* skill = addStub("SkillLevelUseCase", false);
    MainMenuUseCase* menu = startMenu();
    skill->start();  // as if the player came back down to the menu without leaving it
    menu->handleEvent(MainMenuUseCase::kBeginSinglePlayer);
    EXPECT_EQ(skill->starts, 1);
    EXPECT_EQ(skill->events, (std::vector<int>{7}));
}

TEST_F(FrontEnd, LetterQAndGoFastNowDoNothing) {
    MainMenuUseCase* menu = startMenu();
    key(kLetterQ);
    EXPECT_EQ(top(), menu);
    EXPECT_EQ(menu->getState(), MainMenuUseCase::kUsable);
    EXPECT_TRUE(menu->getScreen(0)->isVisible());
}

TEST_F(FrontEnd, MessageWithoutBackTextHasOnlyConfirm) {
    StubScreen* caller = addStub("Caller", false);
    caller->start();
    ConfirmDialogUseCase::showConfirmDialog("notice", "Saved.", "", "OK", caller, 5, 0);
    ConfirmDialogUseCase* dialog = ConfirmDialogUseCase::findInstance();
    EXPECT_EQ(dialog->getScreenId(), 1);
    EXPECT_TRUE(dialog->getScreen(1)->isVisible());
    EXPECT_FALSE(dialog->getScreen(0)->isVisible());
    key(kEscape);
    EXPECT_EQ(top(), dialog) << "a message without a back button can only be confirmed";
    ConfirmDialogUseCase::showConfirmDialog("other", "Dropped", "No", "Yes", nullptr, 0, 0);
    EXPECT_EQ(ConfirmDialogUseCase::findInstance(), dialog) << "a request while one is shown is dropped";
    EXPECT_EQ(dialog->getMessage(), "Saved.");
    EXPECT_EQ(focusedIn(dialog, 1), "Confirm");
    nav(Nav::kButtonA);  // Return
    EXPECT_EQ(top(), caller);
    EXPECT_EQ(caller->events, (std::vector<int>{5}));
}

// Leaving Controllers with the profile folder locked told SAVE ERROR over the options menu, which
// had made itself sensitive again as it resumed: a click on the menu behind the box opened the
// menu's next screen, the box came back over it and Return no longer answered it. Over the
// sensitive main menu the box takes the click and the keys (the menu's Escape asks nothing), and
// Return answers it after the pointer has left its button; then the menu is clicked again.
TEST_F(FrontEnd, AMessageOverASensitiveMenuTakesItsClicksAndKeysUntilAnswered) {
    MainMenuUseCase* menu = startMenu();
    ConfirmDialogUseCase::showFailure("SAVE ERROR", "The controller settings were not saved", "locked", nullptr, 0);
    ConfirmDialogUseCase* box = ConfirmDialogUseCase::findInstance();
    ASSERT_TRUE(menu->getScreen(0)->isSensitive());
    click(0.5f, 0.45f);  // Load Game, behind the box and off its OK
    EXPECT_EQ(stubs["LoadGameUseCase"]->starts, 0);
    key(kEscape);
    EXPECT_EQ(top(), box) << "the menu's exit question is not asked, and a message has no back answer";
    EXPECT_EQ(box->getTitle(), "SAVE ERROR");
    nav(Nav::kButtonA);  // Return
    EXPECT_EQ(top(), menu);
    click(0.5f, 0.45f);
    EXPECT_EQ(stubs["LoadGameUseCase"]->starts, 1);
}

// An empty error-dialog layout used to mean no error dialog at all: the messages it would show
// reach the player in a system box (standard error with no display), with the damaged layout
// named, and the game goes on.
TEST_F(FrontEnd, EmptyErrorDialogLayoutIsReportedAndItsMessageStillShown) {
    std::ofstream(_folder.path() / "Data" / "Screens" / "GeneralError.sdf", std::ios::trunc).close();
    StubScreen* caller = addStub("Caller", false);
    caller->start();
    testing::internal::CaptureStderr();
    ConfirmDialogUseCase::showConfirmDialog("LOAD ERROR", "No track file Tracks\\Strip.trk", "", "OK", caller, 5, 0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("File: data\\screens\\generalerror.sdf"), std::string::npos) << said;
    EXPECT_NE(said.find("LOAD ERROR: No track file Tracks\\Strip.trk"), std::string::npos) << said;
    update();
    EXPECT_EQ(top(), caller) << "the dialog that could not be built is gone";
}

// The answer used to reach a target whose action opened another screen, and the dialog's stop
// then popped that screen instead of the dialog.
TEST_F(FrontEnd, ConfirmationThatStartsAScreenRemovesOnlyTheDialog) {
    struct Opener : StubScreen {
        using StubScreen::StubScreen;
        void handleEvent(int id) override {
            StubScreen::handleEvent(id);
            next->start();
        }
        UseCase* next = nullptr;
    };
    auto* opener = new Opener("Opener", false);
    _useCases->registerUseCase(opener);
    opener->next = addStub("Next", false);
    opener->start();
    ConfirmDialogUseCase::showConfirmDialog("Go", "Open the next screen?", "No", "Yes", opener, 9, 0);
    key(kLetterY);
    EXPECT_EQ(opener->events, (std::vector<int>{9}));
    EXPECT_EQ(top(), opener->next);
    EXPECT_FALSE(ConfirmDialogUseCase::findInstance()->isActive());
    EXPECT_EQ(_useCases->getStackSize(), 2u) << "opener and the screen it opened";
}

// A screen that asks again from its onResume while the answered dialog is still closing: the
// request used to delete that dialog under its own stop (a use after free on CONFIRM, on BACK
// and on a time-out alike). The new question is shown and the old dialog goes at the next tick.
TEST_F(FrontEnd, AScreenThatAsksAgainOnResumeDoesNotDeleteTheClosingDialog) {
    struct Asker : StubScreen {
        using StubScreen::StubScreen;
        void onResume(UseCase* stopped) override {
            if (stopped == ConfirmDialogUseCase::findInstance() && ++asked <= 2)
                ConfirmDialogUseCase::showConfirmDialog("Again", "Try again?", "No", "Yes", this, 4, 0);
        }
        int asked = 0;
    };
    auto* asker = new Asker("Asker", false);
    _useCases->registerUseCase(asker);
    asker->start();
    ConfirmDialogUseCase::showConfirmDialog("First", "Connect?", "No", "Yes", asker, 4, 0);
    ConfirmDialogUseCase* first = ConfirmDialogUseCase::findInstance();
    key(kLetterY);  // CONFIRM: the answer, then the dialog's own stop resumes the asker
    EXPECT_EQ(asker->events, (std::vector<int>{4}));
    ConfirmDialogUseCase* second = ConfirmDialogUseCase::findInstance();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(top(), second);
    EXPECT_EQ(second->getMessage(), "Try again?");
    EXPECT_EQ(ConfirmDialogUseCase::retired(), (std::vector<ConfirmDialogUseCase*>{first}));
    update();  // the new dialog's tick deletes the old one
    EXPECT_TRUE(ConfirmDialogUseCase::retired().empty());

    key(kEscape);  // BACK: the same through the subsystem's pop
    ConfirmDialogUseCase* third = ConfirmDialogUseCase::findInstance();
    EXPECT_EQ(top(), third);
    EXPECT_NE(third, second);
    update();
    key(kEscape);
    EXPECT_EQ(top(), asker);
    EXPECT_EQ(_useCases->getStackSize(), 1u);
}

// Every caller of showConfirmDialog: after the answer the dialog is gone and the caller is on top.
TEST_F(FrontEnd, EveryCallerGetsItsScreenBackAfterTheDialog) {
    MainMenuUseCase* menu = startMenu();
    key(kEscape);
    key(kLetterY);
    EXPECT_EQ(top(), menu);
    EXPECT_TRUE(menu->isDone());
}

// The menu walked by the UI controller alone (the arrows, Tab, Return): the focus starts on the
// first button, Down and Up step through the nine buttons in layout order and wrap, and Button A
// presses the focused button only.
TEST_F(FrontEnd, ControllerWalksTheMenuAndPressesTheFocusedButton) {
    MainMenuUseCase* menu = startMenu();
    EXPECT_EQ(focusedIn(menu, 0), "SinglePlayer");
    const std::pair<int, const char*> steps[] = {
        {Nav::kDown, "Multiplayer"}, {Nav::kDown, "Records"},       {Nav::kUp, "Multiplayer"},   {Nav::kUp, "SinglePlayer"},
        {Nav::kUp, "Exit"},          {Nav::kDown, "SinglePlayer"},  {Nav::kUp, "Exit"},          {Nav::kUp, "Options"},
        {Nav::kUp, "TeamDriverInfo"}, {Nav::kUp, "ViewReplay"},     {Nav::kUp, "LoadGame"}};
    for (const auto& [direction, expected] : steps) {
        nav(direction);
        EXPECT_EQ(focusedIn(menu, 0), expected) << "after direction " << direction;
    }
    nav(Nav::kButtonA);
    EXPECT_EQ(stubs["LoadGameUseCase"]->starts, 1);
    EXPECT_EQ(stubs["SaveGameUseCase"]->starts + stubs["ViewReplayUseCase"]->starts, 0) << "only the focused button";
    EXPECT_EQ(menu->getState(), MainMenuUseCase::kLoadedGame);
    update();  // the load dialog ends and the menu comes back
    EXPECT_EQ(focusedIn(menu, 0), "LoadGame") << "the player's place in the menu is kept";
}

// Escape, then Return: the exit question opens on No, so Return takes the player back to the menu
// rather than out of the game; Right then Return answers Yes.
TEST_F(FrontEnd, ExitQuestionOpensOnNoAndReturnPressesTheFocusedAnswer) {
    MainMenuUseCase* menu = startMenu();
    key(kEscape);
    ConfirmDialogUseCase* dialog = ConfirmDialogUseCase::findInstance();
    ASSERT_EQ(top(), dialog);
    EXPECT_EQ(focusedIn(dialog, 0), "Back");
    nav(Nav::kButtonA);
    EXPECT_EQ(top(), menu);
    EXPECT_TRUE(menu->getScreen(0)->isSensitive());
    update();
    EXPECT_FALSE(menu->isStopped());

    key(kEscape);
    dialog = ConfirmDialogUseCase::findInstance();
    nav(Nav::kRight);
    EXPECT_EQ(focusedIn(dialog, 0), "Confirm");
    nav(Nav::kLeft);
    EXPECT_EQ(focusedIn(dialog, 0), "Back");
    nav(Nav::kLeft);
    nav(Nav::kButtonA);
    update();
    EXPECT_TRUE(menu->isStopped());
}

// A missing layout used to give a null screen on which the key bindings were set, and then an
// error that was dropped, so the game ended quietly: the error reaches the caller.
TEST_F(FrontEnd, MissingLayoutIsAnErrorNotAQuietlyDoneMenu) {
    fs::remove(_folder.path() / "Data" / "Screens" / "MainMenu.sdf");
    try {
        MainMenuUseCase::getInstance();
        ADD_FAILURE() << "no error";
    } catch (const VykError::Error& error) {
        EXPECT_NE(error.getDescription().find("Screen layout not found: "), std::string::npos)
            << error.getDescription();
    }
}

// Every shipped layout built against the screen that shows it: each event name the layout gives
// is one its controller registered, so no button or text is left silently unwired.
TEST_F(FrontEnd, EveryShippedLayoutBuildsAgainstItsScreenWithNoUnknownEventName) {
    // Passes the look-ups on to the controller and notes every non-empty name it does not know.
    class NameCheck : public VykUi::TriggerEventSubscriber {
    public:
        explicit NameCheck(UseCase* controller) : _controller(controller) {}
        void onTriggerEvent(VykUi::TriggerEvent&) override {}
        int getTriggerEventId(const std::string& name) override { return check(name, _controller->getTriggerEventId(name)); }
        int getDomainEventId(const std::string& name) override { return check(name, _controller->getDomainEventId(name)); }
        std::vector<std::string> unknown;
        int known = 0;

    private:
        int check(const std::string& name, int id) {
            if (name.empty())
                return id;
            if (id == 0)
                unknown.push_back(name);
            else
                ++known;
            return id;
        }
        UseCase* _controller;
    };
    const std::pair<const char*, UseCase*> layouts[] = {
        {"Data\\Screens\\MainMenu.sdf", MainMenuUseCase::getInstance()},
        {"Data\\Screens\\GeneralError.sdf", ConfirmDialogUseCase::getInstance()},
        {"Data\\Screens\\GeneralMessage.sdf", ConfirmDialogUseCase::getInstance()},
    };
    for (const auto& [layout, controller] : layouts) {
        NameCheck names(controller);
        VykUi::Widget* screen = ui.buildScreen(layout, &names);
        ASSERT_NE(screen, nullptr) << layout;
        EXPECT_GT(names.known, 0) << layout;
        EXPECT_EQ(names.unknown, std::vector<std::string>{}) << layout;
        ui.destroyWindow(screen);
    }
}

// The menu's services are called with the menu's arguments: the multiplayer flag is cleared and
// an on-line session closed at start and on every return.
TEST_F(FrontEnd, MenuCallsItsServicesEachTimeItComesBack) {
    VykVORNX::FrontEndServices& services = VykVORNX::FrontEndServices::get();
    std::vector<bool> flags;
    services.setMultiplayerActive = [&flags](bool active) { flags.push_back(active); };
    int lobbyStops = 0;
    services.stopLobbyClient = [&lobbyStops] { ++lobbyStops; };
    MainMenuUseCase* menu = startMenu();
    key(kEscape);
    key(kLetterN);  // back to the menu: onResume runs again
    EXPECT_EQ(top(), menu);
    EXPECT_GE(flags.size(), 3u) << "start, first showing, return from the dialog";
    EXPECT_EQ(std::count(flags.begin(), flags.end(), true), 0);
    EXPECT_EQ(lobbyStops, int(flags.size())) << "an on-line session is closed each time the menu comes back";
    services.setMultiplayerActive = [](bool) {};
    services.stopLobbyClient = std::function<void()>();
}

namespace {

TEST_F(FrontEnd, TheMenuMakesThePlayerProfileWhenItStartsAndDropsItWhenItGoes) {
    VykResource::ResourceSubsystem::getSingletonPtr()->registerLoader(&VykResource::ResourceSubsystem::getProfileList, "cfg");
    fs::create_directories(_folder.path() / "userdata");
    VykFilesTest::writeBytes(_folder.path() / "userdata" / "settings.cfg",
                             "DisplayName = \"Ada\";\nVideoSystem = {\n\tDevice = \"\";\n\tMode = WINDOWED;\n"
                             "\tFullScreen = {\n\t\tWidth = 800;\n\t\tHeight = 600;\n\t\tbpp = 16;\n\t}\n"
                             "\tWindow = {\n\t\tWidth = 640;\n\t\tHeight = 480;\n\t\tbpp = 32;\n\t}\n"
                             "\tWBuffer = false;\n\tMipMap = true;\n\tFilter = Bilinear;\n\tFullScreenAA = false;\n}\n"
                             "SoundSystem = {\n\tEnabled = true;\n\tProvider = \"\";\n\tMasterVolume = 1;\n"
                             "\tUIVolume = 0.8;\n\tMusicVolume = 0.5;\n\tHighQuality = false;\n}\n"
                             "Options = {\n\tShadows = true;\n\tEnviroMap = true;\n\tViewDistance = 1;\n"
                             "\tSkidMarks = true;\n\tParticles = true;\n\tTextureDetail = \"Medium\";\n}\n"
                             "Game = {\n\tUnlocked = {\n\t}\n\tSingleEventUnlocked = false;\n\tCameraChoice = 0;\n}\n"
                             "InputConfigCarFile = \"vid-car\";\nInputConfigCameraFile = \"vid-camera\";\n");
    startMenu();
    ASSERT_NE(VykVORNX::Player::getSingletonPtr(), nullptr);
    EXPECT_EQ(VykVORNX::Player::getSingletonPtr()->getName(), "Ada");
    EXPECT_TRUE(fs::exists(_folder.path() / "userdata" / "profile" / "settings.cfg"));  // made from the template
    _useCases.reset();  // the menu goes with its subsystem
    EXPECT_EQ(VykVORNX::Player::getSingletonPtr(), nullptr);
}

} // namespace

// A profile that does not parse is set aside and the defaults taken: once the menu is up the
// player reads why and where the damaged file is kept, once.
TEST_F(FrontEnd, ADamagedProfileIsToldOnTheMenuOnce) {
    VykResource::ResourceSubsystem::getSingletonPtr()->registerLoader(&VykResource::ResourceSubsystem::getProfileList, "cfg");
    VykResource::ProfileDescriptor::takeDamagedNotes();  // none of another test's
    fs::create_directories(_folder.path() / "userdata" / "profile");
    std::ofstream(_folder.path() / "userdata" / "profile" / "settings.cfg") << "DisplayName = \"x\";\nVideoSystem = {\n";
    MainMenuUseCase* menu = startMenu();
    update();
    ConfirmDialogUseCase* dialog = ConfirmDialogUseCase::findInstance();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(top(), dialog);
    EXPECT_EQ(dialog->getTitle(), "SETTINGS");
    EXPECT_EQ(textOf(dialog, 1, "Message"), "Your settings could not be read; the defaults are used.");
    const std::string reason = textOf(dialog, 1, "Reason");
    EXPECT_EQ(reason.rfind("userdata\\profile\\settings.cfg was not read: ", 0), 0u) << reason;
    EXPECT_NE(reason.find("kept as userdata\\profile\\settings.cfg.damaged"), std::string::npos) << reason;
    EXPECT_TRUE(fs::exists(_folder.path() / "userdata" / "profile" / "settings.cfg.damaged"));
    // The menu beneath takes no keys while the note shows: the Return that closed it also
    // pressed the menu's focused Single Player.
    EXPECT_FALSE(menu->getScreen(0)->isSensitive());
    dialog->handleEvent(ConfirmDialogUseCase::kConfirm);
    update();
    EXPECT_EQ(top(), menu);
    EXPECT_TRUE(menu->getScreen(0)->isSensitive());
    update();
    EXPECT_EQ(top(), menu) << "told once";
}
