// The game dialogs' season hooks as the game connects them: a game loaded before any season
// exists becomes the game the player is in, can be written again, and survives a damaged file
// loaded over it.
#include "content/single_player_settings.h"
#include "game_app/game_wiring.h"
#include "game_app/saved_game_connection.h"
#include "game/race/season.h"
#include "screens/frontend/saved_game_season.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> seasonBody(std::uint32_t skill) {
    std::vector<std::uint8_t> body;
    for (std::uint32_t value : {skill, 0u, 0u, 0u, 0u})  // skill, competitors, slip tables, events, current event
        for (int i = 0; i < 4; ++i)
            body.push_back(std::uint8_t(value >> (8 * i)));
    return body;
}

class SavedGameHooks : public ::testing::Test {
protected:
    void SetUp() override {
        _previousFolder = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / "vyk_hooks_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _folder = pattern;
        fs::current_path(_folder);  // the settings write themselves where the game runs
        VykVORNX::wireSavedGames();  // the root's part that fills the dialogs' season
    }
    void TearDown() override {
        VykVORNX::SavedGames::release();
        VykVORNX::SavedGameSeason::get() = VykVORNX::SavedGameSeason();
        VykVORNX::SinglePlayerSettings::destroySingleton();
        fs::current_path(_previousFolder);
        fs::remove_all(_folder);
    }
    fs::path _previousFolder, _folder;
};

} // namespace

TEST_F(SavedGameHooks, ADamagedFileLoadedOverTheLoadedGameLeavesThatGame) {
    VykVORNX::SavedGameSeason& hooks = VykVORNX::SavedGameSeason::get();
    ASSERT_EQ(VykVORNX::Season::getCurrent(), nullptr);
    EXPECT_FALSE(hooks.hasSeason()) << "nothing to save before a game exists";

    const std::vector<std::uint8_t> first = seasonBody(3);
    std::string error;
    ASSERT_TRUE(hooks.readIntoNew(first.data(), first.size(), error)) << error;
    EXPECT_TRUE(hooks.hasSeason());
    std::vector<std::uint8_t> written;
    ASSERT_TRUE(hooks.write(written, VykVORNX::Season::kBodyCapacity));
    EXPECT_EQ(written, first) << "the loaded game is the one saved";

    // The loaded game's race made its own season and has ended, so none is current: a load goes
    // into a new game, and a body that does not parse (skill 9) leaves the loaded one.
    { VykVORNX::Season race; }
    ASSERT_EQ(VykVORNX::Season::getCurrent(), nullptr);
    EXPECT_TRUE(hooks.hasSeason()) << "the loaded game can still be saved";
    const std::vector<std::uint8_t> damaged = seasonBody(9);
    EXPECT_FALSE(hooks.readIntoCurrent(damaged.data(), damaged.size(), error));
    EXPECT_EQ(error, "a skill level of 9") << "the reason reaches the load dialog";
    EXPECT_TRUE(hooks.hasSeason());
    written.clear();
    ASSERT_TRUE(hooks.write(written, VykVORNX::Season::kBodyCapacity));
    EXPECT_EQ(written, first);

    const std::vector<std::uint8_t> second = seasonBody(1);
    ASSERT_TRUE(hooks.readIntoCurrent(second.data(), second.size(), error)) << error;
    written.clear();
    ASSERT_TRUE(hooks.write(written, VykVORNX::Season::kBodyCapacity));
    EXPECT_EQ(written, second) << "a good file replaces the loaded game";

    VykVORNX::SavedGames::release();
    EXPECT_FALSE(hooks.hasSeason());
}
