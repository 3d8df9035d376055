// What registering the tuning pages connects for the screens between runs: the standings get
// their place back when a game dialog opened from them closes, and they learn from the drag
// race whether a loaded game is the next event.

#include "../career/career_screens_test_support.h"

#include "screens/career/standings_use_case.h"
#include "screens/frontend/screen_registry.h"
#include "screens/tuning/tuning_pages.h"
#include "ui/widgets/widget.h"

#include <gtest/gtest.h>

namespace {

using VykVORNX::FrontEndServices;
using VykVORNX::StandingsUseCase;

bool fullScreen(const VykUi::Widget& screen) {
    const auto& region = screen.getActiveRegion();
    return region.left == 0.0f && region.top == 1.0f && region.right == 1.0f && region.bottom == 0.0f;
}

// SAVE_GAME and LOAD_GAME shrink the standings to nothing and make them deaf while the dialog is
// up; the dialogs' stop calls the standings back. Unconnected, the standings stayed shrunk and
// deaf after a save, and Continue could no longer be pressed.
TEST(TuningPagesWiring, AGameDialogClosingOverTheStandingsGivesThemBackTheirPlaceAndInput) {
    VykCareerTest::ShippedLayoutRig rig("StandingsHUD.sdf");
    VykVORNX::registerTuningPages();
    StandingsUseCase* standings = StandingsUseCase::getInstance();
    standings->start();
    VykUi::Widget* screen = standings->getScreen(0);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(fullScreen(*screen));
    screen->setBounds(QmPoint2D(0, 0), QmPoint2D(0, 0));
    screen->setSensitive(false, false);
    FrontEndServices::call(FrontEndServices::get().reactivateStandings);
    EXPECT_TRUE(fullScreen(*screen));
    EXPECT_TRUE(screen->isSensitive());

    // A dialog closing while the standings are not up (opened from the main menu) leaves them be.
    standings->stop();
    screen->setBounds(QmPoint2D(0, 0), QmPoint2D(0, 0));
    FrontEndServices::call(FrontEndServices::get().reactivateStandings);
    EXPECT_FALSE(fullScreen(*screen));

    // Without a drag race no loaded game waits, so NEXT sends the player back to the pits.
    ASSERT_TRUE(StandingsUseCase::services().newEventPending);
    EXPECT_FALSE(StandingsUseCase::services().newEventPending());
    delete standings;
    FrontEndServices::get().reactivateStandings = nullptr;
    StandingsUseCase::services() = {[] { return false; }};
}

} // namespace
