#pragma once
// What the tests of the two event lists of the on-line front end (the arena list and the newer
// event selection) share: empty arena and player tables, a reservation that is stored as the
// session joined, stub screens for the screens JOIN leads to, the trigger of a list event, and
// JOIN with no event chosen, which must ask for one and make the list usable again on OK.

#include "../frontend/option_screens_test_support.h"
#include "multiplayer_test_support.h"

#include "content/multiplayer_settings.h"
#include "online/chat_manager.h"
#include "online/lobby_client.h"
#include "online/lobby_tables.h"
#include "screens/frontend/confirm_dialog_use_case.h"
#include "screens/frontend/screen_registry.h"
#include "support/faked_hooks.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace VykMultiplayerTest {

class EventListTest : public VykFrontEndTest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        VykOnline::ArenaListTable::getSingletonPtr()->clear();
        VykOnline::PlayerListTable::getSingletonPtr()->clear();
        VykOnline::lobbySettingsHooks().setReservedSession = [](const std::string& session) {
            VykVORNX::MultiplayerSettings::getSingletonPtr()->sessionId = session;
        };
        for (const char* name : {"CrewChiefUseCase", "PlayerVehicleSelectUseCase", "MultiplayerCreateEventUseCase"}) {
            auto* stub = new StubScreen(name);
            _useCases->registerUseCase(stub);
            stubs[name] = stub;
            VykVORNX::ScreenRegistry::add(name, [stub] { return stub; });
        }
    }
    // After the test's own list is deleted.
    void TearDown() override {
        delete VykVORNX::ConfirmDialogUseCase::findInstance();
        VykComm::ChatManager::deleteSingleton();
        VykOnline::ArenaListTable::getSingletonPtr()->clear();
        VykOnline::PlayerListTable::getSingletonPtr()->clear();
        VykOnline::lobbySettingsHooks() = {};
        VykTest::fakeEmptyHooks(VykOnline::lobbySettingsHooks());
        ScreenTest::TearDown();
    }
    static void trigger(VykApplication::UseCase* list, int id) {
        VykUi::TriggerEvent event(id);
        list->onTriggerEvent(event);
    }
    // JOIN with no event chosen: the list goes insensitive under the error dialog, and OK on the
    // dialog makes it usable again.
    void expectJoinAsksForAnEventUntilOk(VykApplication::UseCase* list, int join) {
        trigger(list, join);
        EXPECT_FALSE(list->getScreen(0)->isSensitive());
        VykVORNX::ConfirmDialogUseCase* dialog = VykVORNX::ConfirmDialogUseCase::findInstance();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isActive());
        update();
        trigger(dialog, VykVORNX::ConfirmDialogUseCase::kConfirm);
        update();
        EXPECT_TRUE(list->getScreen(0)->isSensitive());
    }

    std::map<std::string, StubScreen*> stubs;
};

} // namespace VykMultiplayerTest
