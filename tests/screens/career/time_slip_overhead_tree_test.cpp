// The start tree after a run mirrors the track's lamps on its image pairs while its race is
// current, and keeps the last state once the next race has begun.

#include "ui/widgets/recording_impl_factory.h"

#include "content/single_player_settings.h"
#include "core/usecase/use_case_subsystem.h"
#include "files/file_subsystem.h"
#include "files/files_test_support.h"
#include "files/resources/resource_subsystem.h"
#include "screens/career/time_slip_overhead_tree_use_case.h"
#include "ui/screendata/screen_descriptor.h"
#include "ui/widgets/ui_subsystem.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>

namespace {

using VykVORNX::TimeSlipOverheadTreeUseCase;

TEST(TimeSlipOverheadTree, LampsAreMirroredUntilTheNextRaceBegins) {
    namespace fs = std::filesystem;
    VykFilesTest::TempFolder folder;
    fs::create_directories(folder.path() / "Data" / "Screens");
    fs::copy_file(fs::path(VYK_RUN_DIR) / "Data" / "Screens" / "TimeSlip_OverheadTree.sdf",
                  folder.path() / "Data" / "Screens" / "TimeSlip_OverheadTree.sdf");
    VykFile::FileSubsystem::createSingleton();
    VykFile::FileSubsystem::getSingletonPtr()->addRoot(folder.path().string());
    VykResource::ResourceSubsystem::createSingleton()->registerLoader(&VykResource::getScreenDescriptor, "sdf");
    std::array<bool, TimeSlipOverheadTreeUseCase::kLamps> lamps{};
    // The race that was current at the start; the next race at the same place in memory would
    // carry another key.
    TimeSlipOverheadTreeUseCase::RaceId current{0, 1, 4};
    const TimeSlipOverheadTreeUseCase::Sources saved = TimeSlipOverheadTreeUseCase::sources();
    TimeSlipOverheadTreeUseCase::sources() = {[&current](TimeSlipOverheadTreeUseCase::RaceId& id) {
                                                  id = current;
                                                  return true;
                                              },
                                              [&lamps](int lamp, bool& lit) {
                                                  lit = lamps[std::size_t(lamp)];
                                                  return true;
                                              }};
    {
        VykUiTest::RecordingImplFactory factory;
        VykUi::UISubsystem ui;
        auto useCases = std::make_unique<VykApplication::UseCaseSubsystem>();
        lamps[6] = true;  // the left red
        TimeSlipOverheadTreeUseCase* page = TimeSlipOverheadTreeUseCase::getInstance();
        page->start();
        const auto shown = [&](const char* name) { return page->getScreen(0)->findWidget(name, false)->isVisible(); };
        EXPECT_TRUE(shown("Red_L_On"));
        EXPECT_FALSE(shown("Red_L_Off"));
        EXPECT_FALSE(shown("Red_R_On"));
        EXPECT_TRUE(shown("Red_R_Off"));
        EXPECT_FALSE(page->getScreen(0)->isSensitive());
        lamps[6] = false;
        lamps[12] = true;  // the right green
        page->tick();
        EXPECT_FALSE(shown("Red_L_On"));
        EXPECT_TRUE(shown("Green_R_On"));
        current.key = 5;  // the next race
        lamps[12] = false;
        page->tick();
        EXPECT_TRUE(shown("Green_R_On"));
        delete page;
    }
    TimeSlipOverheadTreeUseCase::sources() = saved;
    VykVORNX::SinglePlayerSettings::destroySingleton();
    VykResource::ResourceSubsystem::destroySingleton();
    VykFile::FileSubsystem::destroySingleton();
}

} // namespace
