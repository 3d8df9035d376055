// The run cost screen's balance as the game's root connects it: the money of race control's local
// competitor, and nothing while there is none (the screen then leaves the balances blank).
#include "game_app/game_wiring.h"
#include "game/race/competitor.h"
#include "screens/frontend/budget_use_case.h"

#include <gtest/gtest.h>

#include <optional>

TEST(RunCostHook, TheBalanceIsTheLocalCompetitorsMoneyAndNoneWithoutOne) {
    VykVORNX::wireSavedGames();
    const auto& money = VykVORNX::BudgetUseCase::localMoney();
    ASSERT_TRUE(money) << "the screen is told where the local player's money is";
    EXPECT_EQ(money(), std::nullopt);
    {
        VykVORNX::Competitor opponent(1, nullptr, "Computer", "", 7, false, true, std::nullopt);
        opponent.setActive(true);
        opponent.setMoney(900.0f);
        EXPECT_EQ(money(), std::nullopt) << "a computer opponent's money is not the player's";
        VykVORNX::Competitor local(1, nullptr, "Local", "", 3, true, false, std::nullopt);
        local.setActive(true);
        local.setMoney(-1500.75f);
        EXPECT_EQ(money(), std::optional<float>(-1500.75f));
    }
    EXPECT_EQ(money(), std::nullopt);
}
