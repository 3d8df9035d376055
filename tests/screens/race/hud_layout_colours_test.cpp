// Every HUD and time-slip layout shown while its screen is insensitive, as the HUD page frame shows
// it: each widget that has a visible colour when sensitive keeps one, for its background layers,
// its text and its image. A colour set without its insensitive colour left that entry fully
// transparent, so a shown page drew nothing at all.
#include "ui/widgets/recording_impl_factory.h"

#include "../../files/files_test_support.h"
#include "core/usecase/use_case.h"
#include "core/usecase/use_case_subsystem.h"
#include "files/file_subsystem.h"
#include "files/resources/resource_subsystem.h"
#include "screens/race/hud_digital_cluster_use_case.h"
#include "screens/race/hud_manager.h"
#include "screens/race/hud_staging_indicator_use_case.h"
#include "ui/screendata/screen_descriptor.h"
#include "ui/widgets/container.h"
#include "ui/widgets/image_box.h"
#include "ui/widgets/ui_subsystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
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
        "Tuning_Gear.sdf", "Tuning_Rail_Misc.sdf", "Tuning_FC_Misc.sdf"};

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
    }
    void TearDown() override {
        VykVORNX::HUDManager::destroyInstance();
        VykVORNX::HUDManager::services().vehicleClass = [] { return 1; };
        _useCases.reset();
        VykResource::ResourceSubsystem::destroySingleton();
        VykFile::FileSubsystem::destroySingleton();
    }

    VykFilesTest::TempFolder _folder;
    VykUiTest::RecordingImplFactory factory;
    VykUi::UISubsystem ui;
    std::unique_ptr<VykApplication::UseCaseSubsystem> _useCases = std::make_unique<VykApplication::UseCaseSubsystem>();
};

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
    using Boxes = std::vector<std::pair<std::string, VykUi::ActiveRegion>>;
    const auto leaves = [](VykUi::Widget* screen) {
        Boxes out;
        std::vector<const VykUi::Widget*> open{screen};
        while (!open.empty()) {
            const VykUi::Widget* w = open.back();
            open.pop_back();
            if (const auto* container = dynamic_cast<const VykUi::Container*>(w); container != nullptr && !container->getChildren().empty())
                open.insert(open.end(), container->getChildren().begin(), container->getChildren().end());
            else
                out.emplace_back(w->getName(), w->getActiveRegion().boxOnly());
        }
        return out;
    };
    const auto overlap = [](const VykUi::ActiveRegion& a, const VykUi::ActiveRegion& b) {
        const float width = std::min(a.right, b.right) - std::max(a.left, b.left);
        const float height = std::min(a.top, b.top) - std::max(a.bottom, b.bottom);
        return width > 1e-4f && height > 1e-4f;
    };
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
