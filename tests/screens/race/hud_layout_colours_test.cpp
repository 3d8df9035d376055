// Every HUD and time-slip layout shown while its screen is insensitive, as the HUD page frame shows
// it: each widget that has a visible colour when sensitive keeps one, for its background layers,
// its text and its image. A colour set without its insensitive colour left that entry fully
// transparent, so a shown page drew nothing at all.
#include "ui/widgets/recording_impl_factory.h"

#include "../../files/files_test_support.h"
#include "absent_pages.h"
#include "race_hook_fakes.h"
#include "core/usecase/use_case.h"
#include "core/usecase/use_case_subsystem.h"
#include "files/file_subsystem.h"
#include "files/resources/resource_subsystem.h"
#include "screens/race/hud_digital_cluster_use_case.h"
#include "screens/race/hud_manager.h"
#include "screens/race/hud_staging_indicator_use_case.h"
#include "screens/race/hud_timeslip_advance_use_case.h"
#include "ui/screendata/screen_descriptor.h"
#include "ui/widgets/container.h"
#include "ui/widgets/domain_events.h"
#include "ui/widgets/image_box.h"
#include "ui/widgets/ui_subsystem.h"

#include "support/restored.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The alpha of each colour a widget draws in its present state, keyed by widget path and part.
using Alphas = std::map<std::string, float>;

void collect(const VykUi::Widget* w, const std::string& path, Alphas& out) {
    // Hidden widgets count too: a page shows them when its values ask for them.
    const std::string key = path + "/" + w->getName();
    out[key + " layer1"] = w->getLayer1Color().alpha;
    out[key + " layer2"] = w->getLayer2Color().alpha;
    out[key + " font"] = w->getFontColor().alpha;
    if (const auto* image = dynamic_cast<const VykUi::ImageBox*>(w))
        out[key + " image"] = image->getImageColor().alpha;
    if (const auto* container = dynamic_cast<const VykUi::Container*>(w))
        for (const VykUi::Widget* child : container->getChildren())
            collect(child, key, out);
}

class LayoutColours : public ::testing::Test {
protected:
    // The hook tables the pages call: fakes until a test sets its own; made first, put back last.
    VykRaceTest::RaceHookFakes _hooks;
    static constexpr const char* kLayouts[] = {
        "HUDAnalogCluster.sdf", "HUDDigitalCluster.sdf", "HUDBackupIndicator.sdf", "HUDLinelocIndicator.sdf",
        "HUDOverheadTree.sdf", "HUDSlipMeter.sdf", "HUDStagingIndicator.sdf", "TimeSlip.sdf",
        "TimeSlip_Background.sdf", "TimeSlip_OverheadTree.sdf", "Timer.sdf", "ButtonsHUD.sdf", "TimerHUD.sdf",
        "HUDBracketTime.sdf", "HUDChangeBackdrop.sdf", "HUDLaneChoice.sdf", "LapTimesHUD.sdf", "Location.sdf",
        "HUDRaceDescription.sdf", "HUDSoloResults.sdf", "HUD.sdf"};
    // The pits group's tuning hub, shown with the race's own HUD as well.
    static constexpr const char* kTuningLayouts[] = {
        "Tuning_Background2.sdf", "Tuning_DriverLanes.sdf", "Tuning_Results.sdf", "Tuning_WeatherBox.sdf",
        "Tuning_TuningStyle.sdf", "Tuning_MainSliders.sdf", "Tuning_Clutch.sdf", "Tuning_FuelPower.sdf",
        "Tuning_Gear.sdf", "Tuning_Rail_Misc.sdf", "Tuning_FC_Misc.sdf", "Tuning_Wing.sdf"};

    void SetUp() override {
        fs::create_directories(_folder.path() / "Data" / "Screens");
        for (const char* layout : kLayouts)
            fs::copy_file(fs::path(VYK_RUN_DIR) / "Data" / "Screens" / layout, _folder.path() / "Data" / "Screens" / layout);
        for (const char* layout : kTuningLayouts)
            fs::copy_file(fs::path(VYK_RUN_DIR) / "Data" / "Screens" / layout, _folder.path() / "Data" / "Screens" / layout);
        VykFile::FileSubsystem::createSingleton();
        auto* files = VykFile::FileSubsystem::getSingletonPtr();
        files->addRoot(files->getStartDirectory());
        VykResource::ResourceSubsystem::createSingleton()->registerLoader(&VykResource::getScreenDescriptor, "sdf");
        // The HUD manager a started page makes looks up the pages above the race screens.
        VykRaceTest::enterAbsentPages();
    }
    void TearDown() override {
        VykVORNX::HUDManager::destroyInstance();
        _useCases.reset();
        VykResource::ResourceSubsystem::destroySingleton();
        VykFile::FileSubsystem::destroySingleton();
    }

    VykFilesTest::TempFolder _folder;
    VykUiTest::RecordingImplFactory factory;
    VykUi::UISubsystem ui;
    std::unique_ptr<VykApplication::UseCaseSubsystem> _useCases = std::make_unique<VykApplication::UseCaseSubsystem>();
};

using Boxes = std::vector<std::pair<std::string, VykUi::ActiveRegion>>;

// The boxes of a screen's leaf widgets (a container with children stands for them), named by
// their paths; with `shownOnly`, only the widgets shown with every container above them.
Boxes leaves(const VykUi::Widget* screen, bool shownOnly = false) {
    Boxes out;
    std::vector<std::pair<const VykUi::Widget*, std::string>> open{{screen, screen->getName()}};
    while (!open.empty()) {
        const auto [w, path] = open.back();
        open.pop_back();
        if (shownOnly && !w->isVisible())
            continue;
        if (const auto* container = dynamic_cast<const VykUi::Container*>(w); container != nullptr && !container->getChildren().empty())
            for (const VykUi::Widget* child : container->getChildren())
                open.emplace_back(child, path + "/" + child->getName());
        else
            out.emplace_back(path, w->getActiveRegion().boxOnly());
    }
    return out;
}

bool overlap(const VykUi::ActiveRegion& a, const VykUi::ActiveRegion& b) {
    const float width = std::min(a.right, b.right) - std::max(a.left, b.left);
    const float height = std::min(a.top, b.top) - std::max(a.bottom, b.bottom);
    return width > 1e-4f && height > 1e-4f;
}

bool contains(const VykUi::ActiveRegion& outer, const VykUi::ActiveRegion& inner) {
    constexpr float e = 1e-4f;
    return inner.left >= outer.left - e && inner.right <= outer.right + e && inner.top <= outer.top + e &&
           inner.bottom >= outer.bottom - e;
}

// A shown widget of a page, with its layout and whether it is a backdrop that others lie on.
struct Placed {
    std::string layout, path;
    VykUi::ActiveRegion box;
    bool backdrop;
};

// The shown leaf widgets of a screen made from `layout`.
void placeShown(const VykUi::Widget* screen, const std::string& layout, std::vector<Placed>& placed) {
    for (const auto& [path, box] : leaves(screen, true)) {
        const bool backdrop = path.size() >= 9 && path.compare(path.size() - 9, 9, "/Backdrop") == 0;
        placed.push_back({layout, path, box, backdrop});
    }
}

// No two shown widgets overlap unless one lies inside a backdrop of its own layout.
void expectNoOverlap(const std::vector<Placed>& placed) {
    for (std::size_t i = 0; i < placed.size(); ++i)
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            const Placed& a = placed[i];
            const Placed& b = placed[j];
            if (!overlap(a.box, b.box))
                continue;
            const bool nested = a.layout == b.layout && ((a.backdrop && contains(a.box, b.box)) || (b.backdrop && contains(b.box, a.box)));
            EXPECT_TRUE(nested) << a.layout << " " << a.path << " overlaps " << b.layout << " " << b.path;
        }
}

} // namespace

TEST_F(LayoutColours, EveryHudAndTimeSlipLayoutKeepsItsColoursWhenInsensitive) {
    for (const char* layout : kLayouts) {
        VykApplication::UseCase holder("LayoutProbe");
        VykUi::Widget* screen = holder.addScreen(0, std::string("Data\\Screens\\") + layout);
        ASSERT_NE(screen, nullptr) << layout;
        holder.showScreen(0);
        screen->setSensitive(true, false);
        Alphas sensitive;
        collect(screen, "", sensitive);
        screen->setSensitive(false, false);
        Alphas insensitive;
        collect(screen, "", insensitive);
        ASSERT_EQ(sensitive.size(), insensitive.size()) << layout;
        int drawn = 0;
        for (const auto& [part, alpha] : sensitive) {
            if (alpha <= 0.0f)
                continue;
            ++drawn;
            EXPECT_GT(insensitive[part], 0.0f) << layout << " " << part;
        }
        EXPECT_GT(drawn, 0) << layout << " draws nothing even when sensitive";
    }
}

// The race screen's own HUD stays up under every group of pages: its readouts are placed where
// no widget of the strip, pits or results pages is, so they hide no gauge, lamp or button.
TEST_F(LayoutColours, RaceHudReadoutsCoverNoWidgetOfAnyPage) {
    VykApplication::UseCase hudHolder("HudProbe");
    VykUi::Widget* hud = hudHolder.addScreen(0, "Data\\Screens\\HUD.sdf");
    ASSERT_NE(hud, nullptr);
    // The window's own box too: it is drawn only inside it.
    Boxes readouts = leaves(hud);
    readouts.emplace_back(hud->getName(), hud->getActiveRegion().boxOnly());
    ASSERT_GE(readouts.size(), 5u) << "the readouts are in the layout";
    std::vector<std::string> pages(std::begin(kLayouts), std::end(kLayouts));
    pages.insert(pages.end(), std::begin(kTuningLayouts), std::end(kTuningLayouts));
    for (const std::string& layout : pages) {
        if (layout == "HUD.sdf")
            continue;
        VykApplication::UseCase holder("LayoutProbe");
        VykUi::Widget* screen = holder.addScreen(0, "Data\\Screens\\" + layout);
        ASSERT_NE(screen, nullptr) << layout;
        for (const auto& [name, box] : leaves(screen))
            for (const auto& [readout, readoutBox] : readouts)
                EXPECT_FALSE(overlap(box, readoutBox)) << readout << " covers " << layout << " " << name;
    }
}

// Through the page frame itself: a started page is insensitive and its coaching text, distance
// bar and segments are drawn in colour.
TEST_F(LayoutColours, StartedPagesDrawTheirTextBarAndSegments) {
    VykVORNX::HUDManager::services().vehicleClass = [] { return 3; };
    VykVORNX::HUDStagingIndicatorUseCase* staging = VykVORNX::HUDStagingIndicatorUseCase::getInstance();
    VykVORNX::HUDDigitalClusterUseCase* digital = VykVORNX::HUDDigitalClusterUseCase::getInstance();
    const struct { VykApplication::UseCase* page; const char* widget; bool font; } rows[] = {
        {staging, "Feedback", true}, {staging, "Distance_Probar", false}, {digital, "S1Off", false}};
    for (const auto& row : rows) {
        if (!row.page->isActive())
            row.page->start();
        ASSERT_NE(row.page->getScreen(0), nullptr) << row.page->getName();
        VykUi::Widget* w = row.page->getScreen(0)->findWidget(row.widget, false);
        ASSERT_NE(w, nullptr) << row.widget;
        EXPECT_EQ(w->getState(), VykUi::kInsensitive) << row.widget;
        const auto* image = dynamic_cast<const VykUi::ImageBox*>(w);
        const float alpha = row.font ? w->getFontColor().alpha
                                     : std::max(w->getLayer1Color().alpha, image != nullptr ? image->getImageColor().alpha : 0.0f);
        EXPECT_GT(alpha, 0.0f) << row.widget;
    }
}

// Every page of the tuning hub between runs as the player sees it: the hub's buttons, lanes, last
// run and weather, the timer, the tuning-style page below the professional level or the main
// sliders at it (with the labels of the car's class), and each advanced page the main sliders
// open. No two shown widgets overlap unless one lies inside a backdrop of its own layout. The
// layouts place widgets in window fractions and size their text in the same units, so what fits
// at 800 x 600 fits at every display mode the game offers.
TEST_F(LayoutColours, EveryPageOfTheTuningHubShowsItsWidgetsWithoutOverlap) {
    using Shown = std::vector<std::pair<std::string, int>>;
    const char* const results[] = {"RT", "60", "330", "660", "1000", "ELAPSED", "SPEED"};
    // The hub as a single-player run leaves it: the player's lane arrow, no lane choice, the
    // skip-qualification button, every result line good.
    Shown singlePlayer = {{"LANE_CHOICE_VIS", 0},      {"LEFT_LANE_CHOICE_VIS", 0}, {"RIGHT_LANE_CHOICE_VIS", 0},
                          {"LEFT_ARROW_VIS", 1},       {"RIGHT_ARROW_VIS", 0},      {"ENABLE_SKIP_QUAl_BUTTON", 1},
                          {"ENABLE_STAGING_BUTTON", 1}, {"CONFIRM_EXIT_SENSITIZE", 1}};
    for (const char* line : results) {
        singlePlayer.emplace_back("RESULT_" + std::string(line) + "_DQ", 0);
        singlePlayer.emplace_back("RESULT_" + std::string(line) + "_GOOD", 1);
    }
    // A network race's lane choice: the choice and both lane buttons, the arrow on the right.
    Shown laneChoice = singlePlayer;
    for (auto& [name, on] : laneChoice)
        if (name.find("LANE_CHOICE_VIS") != std::string::npos || name == "RIGHT_ARROW_VIS")
            on = 1;
        else if (name == "LEFT_ARROW_VIS")
            on = 0;
    const Shown dragster = {{"TF_DRAGSTER_VIS", 1}, {"FUNNYCAR_VIS", 0}, {"PRO_STOCK_VIS", 0}};
    const Shown funnyCar = {{"TF_DRAGSTER_VIS", 0}, {"FUNNYCAR_VIS", 1}, {"PRO_STOCK_VIS", 0}};
    const Shown proStock = {{"TF_DRAGSTER_VIS", 0}, {"FUNNYCAR_VIS", 0}, {"PRO_STOCK_VIS", 1}};
    const std::vector<std::string> hub = {"Tuning_Background2.sdf", "Tuning_DriverLanes.sdf", "Tuning_Results.sdf",
                                          "Tuning_WeatherBox.sdf", "Timer.sdf"};
    const auto with = [&hub](std::initializer_list<const char*> more) {
        std::vector<std::string> all = hub;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    const auto join = [](Shown a, const Shown& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const struct {
        const char* page;
        std::vector<std::string> layouts;
        Shown shown;
    } pages[] = {
        {"tuning style", with({"Tuning_TuningStyle.sdf"}), singlePlayer},
        {"tuning style, lane choice", with({"Tuning_TuningStyle.sdf"}), laneChoice},
        {"main sliders, dragster", with({"Tuning_MainSliders.sdf"}), join(singlePlayer, dragster)},
        {"main sliders, funny car, lane choice", with({"Tuning_MainSliders.sdf"}), join(laneChoice, funnyCar)},
        {"main sliders, pro stock", with({"Tuning_MainSliders.sdf"}), join(singlePlayer, proStock)},
        {"clutch", with({"Tuning_MainSliders.sdf", "Tuning_Clutch.sdf"}), join(singlePlayer, dragster)},
        {"fuel and power", with({"Tuning_MainSliders.sdf", "Tuning_FuelPower.sdf"}), join(singlePlayer, dragster)},
        {"dragster misc", with({"Tuning_MainSliders.sdf", "Tuning_Rail_Misc.sdf"}), join(singlePlayer, dragster)},
        {"funny car misc", with({"Tuning_MainSliders.sdf", "Tuning_FC_Misc.sdf"}), join(singlePlayer, funnyCar)},
        {"gears", with({"Tuning_MainSliders.sdf", "Tuning_Gear.sdf"}), join(singlePlayer, proStock)},
        {"wing", with({"Tuning_MainSliders.sdf", "Tuning_Wing.sdf"}), join(singlePlayer, dragster)},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.page);
        std::vector<std::unique_ptr<VykApplication::UseCase>> holders;
        std::vector<Placed> placed;
        for (const std::string& layout : page.layouts) {
            auto holder = std::make_unique<VykApplication::UseCase>("HubProbe");
            for (std::size_t i = 0; i < page.shown.size(); ++i)
                holder->registerDomainEvent(page.shown[i].first, int(i) + 1);
            VykUi::Widget* screen = holder->addScreen(0, "Data\\Screens\\" + layout);
            ASSERT_NE(screen, nullptr) << layout;
            holder->showScreen(0);
            for (std::size_t i = 0; i < page.shown.size(); ++i)
                holder->sendDomainEvent(0, VykUi::DomainVisibleEvent(int(i) + 1, page.shown[i].second));
            placeShown(screen, layout, placed);
            holders.push_back(std::move(holder));
        }
        expectNoOverlap(placed);
    }
}

// The results' button bar as the page shows it while the race has not yet declared the run over
// (the waiting sign with the data-logger and Exit buttons) and once it has (all four buttons).
// The sign stands where the next-run and replay buttons will be: it was centred across the whole
// bar, and the data-logger button was drawn over the second half of "Please wait...".
TEST_F(LayoutColours, ResultsBarWaitingSignAndButtonsDoNotOverlap) {
    VykVORNX::HUDTimeslipAdvanceUseCase* bar = VykVORNX::HUDTimeslipAdvanceUseCase::getInstance();
    bar->start();
    VykUi::Widget* screen = bar->getScreen(0);
    ASSERT_NE(screen, nullptr);
    const std::string root = screen->getName();
    const struct {
        const char* state;
        bool runOver;
    } states[] = {{"waiting", false}, {"run over", true}};
    for (const auto& state : states) {
        SCOPED_TRACE(state.state);
        if (state.runOver)
            bar->enableAdvance();
        else
            bar->disableAdvance();
        std::vector<Placed> placed;
        placeShown(screen, "TimeSlip_Background.sdf", placed);
        const auto shown = [&placed, &root](const std::string& path) {
            return std::any_of(placed.begin(), placed.end(), [&](const Placed& p) { return p.path == root + "/" + path; });
        };
        EXPECT_EQ(shown("Waiting"), !state.runOver);
        EXPECT_EQ(shown("Next"), state.runOver);
        EXPECT_EQ(shown("Replay"), state.runOver);
        EXPECT_TRUE(shown("Korvex"));
        EXPECT_TRUE(shown("Exit"));
        expectNoOverlap(placed);
        // Every shown widget lies inside the window, so none is cut at its edge.
        for (const Placed& p : placed)
            EXPECT_TRUE(contains(VykUi::ActiveRegion::box(0.0f, 1.0f, 1.0f, 0.0f), p.box)) << p.path;
    }
    bar->stop();
}
