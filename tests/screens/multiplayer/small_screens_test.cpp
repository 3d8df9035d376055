// The HUD chat page and the two password hint screens, started directly: their layouts, BACK,
// the hint texts, and the events that change nothing.

#include "../frontend/option_screens_test_support.h"
#include "multiplayer_test_support.h"

#include "screens/multiplayer/small_screens.h"
#include "ui/widgets/text_line.h"
#include "online/lobby_client.h"
#include "support/faked_hooks.h"

namespace {

using VykMultiplayerTest::StubScreen;
using VykVORNX::HUDChatUseCase;
using VykVORNX::PasswordGetHintUseCase;
using VykVORNX::PasswordHintUseCase;

// Keeps a stub screen running beneath the screen under test, so that stopping that screen leaves a
// known one on top to compare with.
class SmallScreens : public VykFrontEndTest::ScreenTest {
    // The settings the lobby client changes, which the game's root connects: fakes here.
    VykTest::FakedHooks<VykOnline::LobbySettingsHooks> _lobbySettings{VykOnline::lobbySettingsHooks()};
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        below = new StubScreen("Below");
        _useCases->registerUseCase(below);
        below->start();
    }
    // The three screens are shared instances that would carry their state into the next test. A
    // test need not have created them all, and deleting a null pointer does nothing.
    void TearDown() override {
        delete HUDChatUseCase::findInstance();
        delete PasswordGetHintUseCase::findInstance();
        delete PasswordHintUseCase::findInstance();
        ScreenTest::TearDown();
    }
    StubScreen* below = nullptr;
};

// The instances are fetched but not started here: the check compares names in each layout with
// those its screen recognises, and one unmatched name fails it.
TEST_F(SmallScreens, TheLayoutsUseOnlyNamesTheirScreensKnow) {
    EXPECT_TRUE(layoutNames(HUDChatUseCase::kLayout, HUDChatUseCase::getInstance()).unknown.empty());
    EXPECT_TRUE(layoutNames(PasswordGetHintUseCase::kLayout, PasswordGetHintUseCase::getInstance()).unknown.empty());
    EXPECT_TRUE(layoutNames(PasswordHintUseCase::kLayout, PasswordHintUseCase::getInstance()).unknown.empty());
}

TEST_F(SmallScreens, BackOnEachStopsItAndTheOthersChangeNothing) {
    // Sends the quiet ids first and expects the screen still on top, then sends 2, the BACK id all
    // three share, and expects the stub there. For the chat page that means 0, 1 and 3 leave it up
    // and 2 uncovers the stub.
    auto check = [&](VykApplication::UseCase* screen, std::initializer_list<int> quiet) {
        screen->start();
        update();
        for (int id : quiet)
            screen->handleEvent(id);
        // The name tells which of the three calls failed, since they share these assertions.
        EXPECT_EQ(top(), screen) << screen->getName();
        screen->handleEvent(2);
        update();
        EXPECT_EQ(top(), below) << screen->getName();
    };
    check(HUDChatUseCase::getInstance(), {0, 1, 3});
    check(PasswordGetHintUseCase::getInstance(), {PasswordGetHintUseCase::kTextInput, PasswordGetHintUseCase::kGetHint});
    check(PasswordHintUseCase::getInstance(), {0, 1});
}

TEST_F(SmallScreens, TheHintScreensShowTheirTexts) {
    PasswordGetHintUseCase* question = PasswordGetHintUseCase::getInstance();
    question->start();
    EXPECT_EQ(widget<VykUi::TextLine>(question, "Question")->getText(), "");
    question->stop();
    PasswordHintUseCase* hint = PasswordHintUseCase::getInstance();
    hint->start();
    // Set after the start, so the text has to reach the line already on the running screen.
    hint->setHintText("the name of the street");
    EXPECT_EQ(widget<VykUi::TextLine>(hint, "Hint")->getText(), "the name of the street");
}

} // namespace
