// The points page: the ranking (equal totals in registry order), the player's extra row, the
// "Unknown" name, the heading, and rows of a smaller field blanked on a later start.

#include "ui/widgets/recording_impl_factory.h"

#include "career_screens_test_support.h"

#include "content/single_player_settings.h"
#include "core/usecase/use_case_subsystem.h"
#include "files/file_subsystem.h"
#include "files/files_test_support.h"
#include "files/resources/resource_subsystem.h"
#include "game/race/competitor.h"
#include "screens/career/points_use_case.h"
#include "ui/screendata/screen_descriptor.h"
#include "ui/widgets/text_line.h"
#include "ui/widgets/ui_subsystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

using VykVORNX::Competitor;
using VykVORNX::PointsUseCase;

// Each competitor gets its own number: the registry holds one competitor per number.
Competitor* competitor(const std::string& name, float match, float season, bool player = false) {
    static int number = 100;
    auto* c = new Competitor(1, nullptr, name, "", ++number, player, !player, std::nullopt);
    c->setMatchPoints(match);
    c->setSeasonPoints(season);
    return c;
}

std::vector<std::string> column(const std::vector<PointsUseCase::Row>& rows, std::string PointsUseCase::Row::*field) {
    std::vector<std::string> texts;
    for (const auto& row : rows) texts.push_back(row.*field);
    return texts;
}

// The player ranked among the rows is not listed a second time: two drivers made three rows.
TEST(PointsTable, RanksByTotalKeepingRegistryOrderForTiesAndListsThePlayerOnce) {
    std::vector<std::unique_ptr<Competitor>> field;
    field.emplace_back(competitor("Ash", 2.0f, 8.0f));     // 10
    field.emplace_back(competitor("", 12.0f, 0.5f));       // 12.5
    field.emplace_back(competitor("Player", 5.0f, 5.0f, true));  // 10, after Ash
    field.emplace_back(competitor("Bo", 100.0f, 50.0f));   // 150
    field.emplace_back(competitor("Cy", 0.0f, 1.0f));      // 1
    std::vector<Competitor*> all;
    for (auto& c : field) all.push_back(c.get());
    const auto rows = PointsUseCase::buildRows(all, field[2].get());
    EXPECT_EQ(column(rows, &PointsUseCase::Row::place), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(column(rows, &PointsUseCase::Row::name),
              (std::vector<std::string>{"Bo ", "Unknown ", "Ash ", "Player ", "Cy "}));
    EXPECT_EQ(column(rows, &PointsUseCase::Row::points), (std::vector<std::string>{"150 ", "12.5 ", "10 ", "10 ", "1 "}));
    EXPECT_EQ(PointsUseCase::buildRows(all, nullptr).size(), 5u);  // no player: only the ranking
}

// A player below the sixteen ranked rows sees the own place in a 17th.
TEST(PointsTable, SixteenRankedRowsAndThePlayersRowMake17) {
    std::vector<std::unique_ptr<Competitor>> field;
    std::vector<Competitor*> all;
    for (int i = 0; i < 20; ++i) {
        field.emplace_back(competitor("D" + std::to_string(i), float(100 - i), 0.0f, i == 18));
        all.push_back(field.back().get());
    }
    const auto rows = PointsUseCase::buildRows(all, field[18].get());
    ASSERT_EQ(rows.size(), 17u);
    EXPECT_EQ(rows[15].place, "16");
    EXPECT_EQ(rows[16].place, "19");
    EXPECT_EQ(rows[16].name, "D18 ");
}

TEST(PointsTable, HeadingNamesTrackAndClass) {
    EXPECT_EQ(PointsUseCase::heading("Harbor Flats", 2), "Event Results - Harbor Flats - Top Fuel Funny Car ");
    EXPECT_EQ(PointsUseCase::heading("X", 1), "Event Results - X - Top Fuel Rail ");
    EXPECT_EQ(PointsUseCase::heading("", 9), "Event Results -  - Unknown Class ");
}

TEST(PointsPage, ASmallerFieldOnALaterStartLeavesNoStaleRows) {
    VykCareerTest::ShippedLayoutRig rig("PointsHUD.sdf");
    auto* first = competitor("Ash", 3.0f, 0.0f);
    auto* second = competitor("Bo", 2.0f, 0.0f);
    PointsUseCase* page = PointsUseCase::getInstance();
    page->start();
    const auto text = [&](const char* widget) {
        return static_cast<VykUi::TextLine*>(page->getScreen(0)->findWidget(widget, false))->getText();
    };
    EXPECT_EQ(text("Player02"), "Bo ");
    EXPECT_EQ(text("Wins02"), "0 ");
    page->stop();
    delete second;
    page->start();
    EXPECT_EQ(text("Player01"), "Ash ");
    EXPECT_EQ(text("Player02"), "");
    EXPECT_EQ(text("Points02"), "");
    EXPECT_EQ(text("Place02"), "");
    EXPECT_EQ(text("Wins02"), "");
    page->handleEvent(PointsUseCase::kBack);
    EXPECT_FALSE(page->isActive());
    delete first;
    delete page;
}

} // namespace
