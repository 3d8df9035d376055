// The drive-line editor screen on the test strip (its first line 40 points up x = 0, 20 ft apart,
// two straight sectors): the camera it aims and its held controls, moving, adding and selecting
// points, sector editing's control points, a new start after a stop in sector editing, SAVE
// writing the drive-line file the track reads; and the editor's HUD without a window.
#include "screens/replay/drive_line_editor_use_case.h"

#include "core/error.h"
#include "core/events/domain_string_event.h"
#include "core/events/trigger_event.h"
#include "core/usecase/use_case_subsystem.h"
#include "files/file_subsystem.h"
#include "files/files_test_support.h"
#include "screens/replay/drive_line_editor_hud.h"
#include "track/course.h"
#include "track/drive_line_point.h"
#include "track/path.h"
#include "track/sector.h"
#include "track/track_world.h"
#include "ui/widgets/container.h"
#include "ui/widgets/edit_box.h"
#include "ui/widgets/push_button.h"
#include "ui/widgets/recording_impl_factory.h"
#include "ui/widgets/ui_subsystem.h"

#include <gtest/gtest.h>

#include <filesystem>

using VykVORNX::DriveLineEditorUseCase;
using E = VykVORNX::DriveLineEditorUseCase;

namespace {

class Editor : public TrackTest::TrackWorld {
protected:
    void SetUp() override {
        TrackTest::TrackWorld::SetUp();
        analyzer.ground = [](float, float, bool& found) {
            found = true;
            return 3.0f;
        };
        DriveLineEditorUseCase::world().build = [this](VykResource::TrackDescriptor*) { return buildTrack(); };
        DriveLineEditorUseCase::world().release = [] { VykVORNX::Track::destroySingleton(); };
        editor = std::make_unique<DriveLineEditorUseCase>(DriveLineEditorUseCase::Setup{"", nullptr});
        editor->start();
    }
    void TearDown() override {
        if (editor->isActive())
            editor->stop();
        editor.reset();
        useCases.reset();
        DriveLineEditorUseCase::world() = {};
        TrackTest::TrackWorld::TearDown();
    }
    float y() const { return editor->getCurrentPoint()->getPosition().y; }

    std::unique_ptr<VykApplication::UseCaseSubsystem> useCases = std::make_unique<VykApplication::UseCaseSubsystem>();
    VykApplication::UseCase base{"MainMenuUseCase"};
    std::unique_ptr<DriveLineEditorUseCase> editor;
};

TEST_F(Editor, TheCameraLooksDownAtTheCurrentPointWithTheLineUpTheScreen) {
    ASSERT_NE(editor->getCurrentPoint(), nullptr);
    EXPECT_EQ(editor->getMode(), E::kPointEditing);
    EXPECT_EQ(y(), 0.0f);
    // From 100 ft above the point towards the next one, 20 ft on: right is +x.
    const QmPoint3& f = editor->getForward();
    EXPECT_NEAR(f.y, 20.0f / std::sqrt(20.0f * 20.0f + 100.0f * 100.0f), 1e-5f);
    EXPECT_NEAR(editor->getRight().x, 1.0f, 1e-6f);
    // CAMERAFRONT twice aims at the point after the current one; CAMERARESET at the current one.
    editor->handleEvent(E::kCameraFront);
    editor->handleEvent(E::kCameraFront);
    EXPECT_EQ(editor->getCameraTarget()->getPosition().y, 20.0f);
    editor->handleEvent(E::kCameraReset);
    EXPECT_EQ(editor->getCameraTarget(), editor->getCurrentPoint());
}

TEST_F(Editor, HeldCameraHeightStopsAtTenAndHasNoTop) {
    editor->handleEvent(E::kCameraDownBegin);
    const int expected[] = {90, 80, 70, 60, 50, 40, 30, 20, 10, 10, 10};
    for (int height : expected) {
        editor->tick();
        EXPECT_EQ(editor->getCameraHeight(), height);
    }
    editor->handleEvent(E::kCameraDownEnd);
    editor->handleEvent(E::kCameraUpBegin);
    for (int i = 0; i < 20; ++i)
        editor->tick();
    EXPECT_EQ(editor->getCameraHeight(), 210);
}

TEST_F(Editor, PointsStepMoveAndAreAddedWithNewNumbers) {
    editor->handleEvent(E::kPreviousPoint);
    EXPECT_EQ(y(), 780.0f) << "the ring's last point";
    editor->handleEvent(E::kNextPoint);
    EXPECT_EQ(y(), 0.0f);
    editor->handleEvent(E::kAddPoint);
    EXPECT_EQ(editor->getCurrentPoint()->getId(), 40u) << "one above the highest number";
    EXPECT_EQ(editor->getCurrentPoint()->getPrevious()->getPosition().y, 0.0f);
    EXPECT_EQ(y(), 10.0f) << "halfway to the next point";
    editor->handleEvent(E::kDeletePoint);
    EXPECT_EQ(y(), 20.0f) << "the point after the deleted one";
    editor->handleEvent(E::kMoveRight);
    EXPECT_FLOAT_EQ(editor->getCurrentPoint()->getPosition().x, 1.0f) << "one world unit to the right";
    // Held, the point moves once a tick; right stays square to the line to the next point.
    editor->handleEvent(E::kMoveRightBegin);
    for (int i = 0; i < 4; ++i)
        editor->tick();
    editor->handleEvent(E::kMoveRightEnd);
    editor->tick();
    EXPECT_NEAR(editor->getCurrentPoint()->getPosition().x, 5.0f, 0.1f);
}

TEST_F(Editor, ControlPointsAndSectorsGoRoundTheirRings) {
    editor->handleEvent(E::kStartSectorEditor);
    ASSERT_EQ(editor->getMode(), E::kSectorEditing);
    VykTrack::Sector* first = editor->getCurrentSector();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(editor->getControlPointIndex(), 0);
    editor->handleEvent(E::kPreviousControlPoint);
    EXPECT_EQ(editor->getControlPointIndex(), 8);
    editor->handleEvent(E::kNextControlPoint);
    EXPECT_EQ(editor->getControlPointIndex(), 0);
    editor->handleEvent(E::kNextSector);
    EXPECT_NE(editor->getCurrentSector(), first);
    // Point-editing triggers do nothing here; the sector layout is missing, nothing else fails.
    editor->handleEvent(E::kAddPoint);
    editor->handleEvent(E::kStartPointEditor);
    EXPECT_EQ(editor->getMode(), E::kPointEditing);
}

// Stopped in sector editing, the editor used to start again in sector editing with the point
// HUD up and a current sector of the destroyed track.
TEST_F(Editor, ANewStartAfterAStopInSectorEditingIsPointEditing) {
    editor->handleEvent(E::kStartSectorEditor);
    ASSERT_NE(editor->getCurrentSector(), nullptr);
    editor->stop();
    EXPECT_EQ(editor->getCurrentSector(), nullptr);
    editor->start();
    EXPECT_EQ(editor->getMode(), E::kPointEditing);
    EXPECT_EQ(editor->getCurrentSector(), nullptr);
    EXPECT_NE(editor->getHud(), nullptr);
    EXPECT_EQ(y(), 0.0f);
}

TEST_F(Editor, MovingTheMiddleOfAStraightSectorMovesItsCornersNotItsCentre) {
    VykTrack::Sector& sector = *VykVORNX::Track::getSingletonPtr()->getFirstCourse()->getSectors().front();
    const QmPoint3 centre = sector.centerPoint;
    const QmPoint3 corner = sector.leftWallStart;
    const QmPoint3 middle = DriveLineEditorUseCase::controlPoint(sector, 0);
    DriveLineEditorUseCase::setControlPoint(sector, 0, QmPoint3(middle.x + 2.0f, middle.y, middle.z));
    EXPECT_FLOAT_EQ(sector.leftWallStart.x, corner.x + 2.0f);
    EXPECT_EQ(sector.centerPoint, centre);
    // Control point 4 is p3, the right wall's start; mirroring swaps it with p1.
    const QmPoint3 p3 = DriveLineEditorUseCase::controlPoint(sector, 4);
    DriveLineEditorUseCase::mirror(sector);
    EXPECT_EQ(DriveLineEditorUseCase::controlPoint(sector, 1), p3);
}

// SAVE once wrote a name joined twice from the descriptor; it writes the drive-line file the
// track's paths were read from.
TEST_F(Editor, SaveWritesTheDriveLineFileTheTrackReads) {
    VykFilesTest::TempFolder folder;
    std::filesystem::create_directories(folder.path() / "tracks" / "strip");
    VykFile::FileSubsystem::createSingleton();
    editor->handleEvent(E::kAddPoint);
    try {
        editor->handleEvent(E::kSave);
    } catch (const VykError::Error& error) {
        ADD_FAILURE() << error.getMessage();
    }
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "tracks" / "strip" / "strip.drp"));
    EXPECT_GT(std::filesystem::file_size(folder.path() / "tracks" / "strip" / "strip.drp"), 0u);
    EXPECT_TRUE(VykVORNX::Track::drivingPathFileChanged);
    VykFile::FileSubsystem::destroySingleton();
}

TEST(DriveLineEditorHud, WithoutAWindowItThrowsOnEventsAndHidesNothing) {
    VykVORNX::DriveLineEditorHud hud(nullptr);
    hud.hide();
    hud.show();  // no UI: no window
    EXPECT_EQ(hud.getWindow(), nullptr);
    EXPECT_THROW(hud.sendDomainEvent(VykUi::DomainStringEvent(50, "1")), VykError::Error);
}

// Without its screen resource the HUD builds its default window (it was built only when the
// resource failed with an error, and a missing one left the editor without a HUD); the window
// and its key bindings are made once however often it is shown.
TEST(DriveLineEditorHud, DefaultWindowIsBuiltOnceWithItsFieldsAndKeys) {
    VykUiTest::RecordingImplFactory factory;
    VykUi::UISubsystem ui;
    VykResource::ResourceSubsystem::createSingleton();
    {
        VykVORNX::DriveLineEditorHud hud(nullptr);
        hud.show();
        VykUi::Widget* window = hud.getWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(hud.isDefaultWindow());
        const std::size_t bindings = window->getBindingCount();
        EXPECT_EQ(bindings, 22u) << "twelve keys, ten of them with a key-up trigger too";
        hud.show();
        EXPECT_EQ(hud.getWindow(), window);
        EXPECT_EQ(window->getBindingCount(), bindings);
        EXPECT_TRUE(window->isVisible());
        // The point-number field raises 44 and shows domain event 50.
        auto* frame = dynamic_cast<VykUi::Container*>(window->findWidget("PropertyFrame", false));
        ASSERT_NE(frame, nullptr);
        VykUi::EditBox* number = nullptr;
        for (VykUi::Widget* child : frame->getChildren())
            if (auto* box = dynamic_cast<VykUi::EditBox*>(child); box != nullptr && number == nullptr)
                number = box;
        ASSERT_NE(number, nullptr);
        ASSERT_NE(number->getTriggerEvent(VykUi::kTriggerActivate), nullptr);
        EXPECT_EQ(number->getTriggerEvent(VykUi::kTriggerActivate)->_id, 44);
        hud.sendDomainEvent(VykUi::DomainStringEvent(50, "12"));
        EXPECT_EQ(number->getText(), "12");
        // A button's face in its active and dragging states is the orange of its normal state.
        auto* save = dynamic_cast<VykUi::PushButton*>(window->findWidget("Save", false));
        ASSERT_NE(save, nullptr);
        for (int state : {VykUi::kActive, VykUi::kDragging})
            EXPECT_EQ(save->getLayer1().colors.getColor(state), (VykUi::ColorRgba{1.0f, 0.6f, 0.1f, 1.0f})) << state;
        hud.hide();
        EXPECT_FALSE(window->isVisible());
    }
    VykResource::ResourceSubsystem::destroySingleton();
}

} // namespace
