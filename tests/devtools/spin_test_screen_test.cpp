// The spinning-car tuning screen on its shipped layout and the sample cars: the model ring and
// its program-wide number, the letter keys' changes to the turntable display, the save, and
// the key bindings of the screen's window.

#include "screens/devtools/spin_test_use_case.h"

#include "../content/content_test_support.h"
#include "../ui/widgets/recording_impl_factory.h"
#include "cardata/car_descriptor.h"
#include "core/events/trigger_event.h"
#include "core/usecase/use_case_subsystem.h"
#include "engine/scene/qm_geometry_classes.h"
#include "files/resources/resource_subsystem.h"
#include "graphics/qm_resources.h"
#include "screens/career/ui_spinning_car.h"
#include "support/manual_master_clock.h"
#include "support/turntable_content.h"
#include "ui/screendata/screen_descriptor.h"
#include "ui/widgets/input_event.h"
#include "ui/widgets/ui_subsystem.h"
#include "ui/widgets/widget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace {

using VykVORNX::SpinTestUseCase;
using VykVORNX::UISpinningCar;
using VykVORNX::UISpinningCarRegistry;

// Each test gets its own content folder, hand-driven clock, recording widget factory and use-case
// subsystem. The screen, the display registry and the current model number are program-wide, so
// SetUp and TearDown have to put them back.
class SpinTestScreen : public VykContentTest::ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        // The turntable content brings the registry the displays load from. The sdf loader is
        // added to it because the screen builds its windows from a layout descriptor.
        VykTest::openTurntableContent(_folder.path())->registerLoader(&VykResource::getScreenDescriptor, "sdf");
        clock.clock.start();
        // The number outlives the screen, so without this a test would start on the model the
        // previous one ended with.
        SpinTestUseCase::setCurrentModel(1);
    }
    void TearDown() override {
        // The order matters: the screen goes first, then the displays in the registry, then a
        // clock tick for their timers, and only then the subsystems beneath them. A test that
        // never made a screen gets null here, and deleting null does nothing.
        delete SpinTestUseCase::findInstance();
        UISpinningCarRegistry::destroyInstance();
        clock.advance(0.02f);  // the destroyed timers go with the next tick
        _useCases.reset();
        VykResource::ResourceSubsystem::destroySingleton();
        ContentTest::TearDown();
    }
    SpinTestUseCase* startScreen() {
        // getInstance makes the screen when there is none, which the ring test relies on after
        // deleting its first one. The check is an EXPECT because an ASSERT cannot be used in a
        // function that returns a value.
        SpinTestUseCase* screen = SpinTestUseCase::getInstance();
        EXPECT_FALSE(screen->isDone()) << "the layout builds";
        screen->start();
        return screen;
    }
    // Asks the screen anew on each call, so no test holds on to a display across a model change. A
    // screen must exist, since the result of findInstance is used unchecked.
    static UISpinningCar* shown() { return SpinTestUseCase::findInstance()->getSpinningCar(); }
    // Reads the file from the test's own content folder, where the save puts one configuration per
    // model under the model's name.
    std::string savedConfig(const std::string& model) const {
        return VykFilesTest::readBytes(_folder.path() / "Data" / "Screens" / "SpinConfig" / (model + ".sccf"));
    }

    VykTest::ManualMasterClock clock;
    VykUiTest::RecordingImplFactory factory;
    VykUi::UISubsystem ui;
    // Held by pointer so that TearDown can destroy it before the resource subsystem; a plain
    // member would live until after TearDown.
    std::unique_ptr<VykApplication::UseCaseSubsystem> _useCases = std::make_unique<VykApplication::UseCaseSubsystem>();
};

TEST_F(SpinTestScreen, ModelTableHoldsSixteenDistinctPlainNamesWithTheShippedCars) {
    // The names are copied into strings so that the set compares their text, not their addresses.
    // Two equal names would bring the size below 16.
    std::set<std::string> names(SpinTestUseCase::kModels.begin(), SpinTestUseCase::kModels.end());
    EXPECT_EQ(names.size(), 16u);
    // A model name becomes part of a file name when its configuration is saved, so it has to be a
    // plain one.
    for (const char* name : SpinTestUseCase::kModels)
        EXPECT_TRUE(UISpinningCar::isPlainName(name)) << name;
    for (const char* shipped : {"TowTruck", "Dragster", "FunnyCar", "ProStockCar", "ProStockTruck"})
        EXPECT_TRUE(names.count(shipped)) << shipped;
    // Index 3 is model 4, which three NextModel events reach from model 1. The tests below get to
    // the dragster that way and depend on this place in the table.
    EXPECT_STREQ(SpinTestUseCase::kModels[3], "Dragster");  // after the three tow vehicles
}

// N on model 1 shows model 16, M on 16 shows 1; a screen made again shows the model last shown.
TEST_F(SpinTestScreen, ModelRingWrapsBothWaysAndTheNumberOutlivesTheScreen) {
    SpinTestUseCase* screen = startScreen();
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->getName(), SpinTestUseCase::kModels[0]);
    EXPECT_TRUE(shown()->isRunning());
    // The steps are played in order on one screen, so each expected number follows from the row
    // before. The first two cross the seam in both directions, and the last leaves model 2.
    const struct {
        SpinTestUseCase::Events key;
        int model;
    } kSteps[] = {{SpinTestUseCase::PreviousModel, 16}, {SpinTestUseCase::NextModel, 1},
                  {SpinTestUseCase::NextModel, 2},      {SpinTestUseCase::NextModel, 3},
                  {SpinTestUseCase::PreviousModel, 2}};
    for (const auto& step : kSteps) {
        screen->handleEvent(step.key);
        EXPECT_EQ(SpinTestUseCase::currentModel(), step.model);
        ASSERT_NE(shown(), nullptr);
        // Model numbers start at 1 and the table at 0, hence the - 1: model 16 is kModels[15].
        EXPECT_EQ(shown()->getName(), SpinTestUseCase::kModels[std::size_t(step.model - 1)]);
    }
    // The screen is stopped before it is deleted, and startScreen then makes a new one. It has to
    // open on model 2, where the steps ended, and not on the first model.
    screen->stop();
    delete screen;
    startScreen();
    EXPECT_EQ(SpinTestUseCase::currentModel(), 2);
    EXPECT_EQ(shown()->getName(), SpinTestUseCase::kModels[1]);
}

TEST_F(SpinTestScreen, LetterKeysChangeTheDisplaysValuesAndCameraPositionKeysNone) {
    SpinTestUseCase* screen = startScreen();
    screen->handleEvent(SpinTestUseCase::NextModel);  // the dragster: a display with car and camera
    screen->handleEvent(SpinTestUseCase::NextModel);
    screen->handleEvent(SpinTestUseCase::NextModel);
    // Stops the test if the table order changed, as the values below would then belong to another
    // model.
    ASSERT_EQ(shown()->getName(), "Dragster");
    using S = SpinTestUseCase;
    using V = UISpinningCar;
    // Each row names an event, the field it should move and by how much. The lambdas capture
    // nothing, so they convert to plain function pointers. A delta of 0 pins that a
    // camera-position key leaves its own coordinate alone.
    const struct {
        S::Events key;
        float* (*value)(V&);
        float delta;
    } kCases[] = {
        {S::CameraXUp, [](V& c) { return &c.cameraLocation.x; }, 0.0f},
        {S::CameraXDown, [](V& c) { return &c.cameraLocation.x; }, 0.0f},
        {S::CameraYUp, [](V& c) { return &c.cameraLocation.y; }, 0.0f},
        {S::CameraYDown, [](V& c) { return &c.cameraLocation.y; }, 0.0f},
        {S::CameraZUp, [](V& c) { return &c.cameraLocation.z; }, 0.0f},
        {S::CameraZDown, [](V& c) { return &c.cameraLocation.z; }, 0.0f},
        {S::CarXUp, [](V& c) { return &c.carLocation.x; }, 0.5f},
        {S::CarXDown, [](V& c) { return &c.carLocation.x; }, -0.5f},
        {S::CarYUp, [](V& c) { return &c.carLocation.y; }, 0.5f},
        {S::CarYDown, [](V& c) { return &c.carLocation.y; }, -0.5f},
        {S::CarZUp, [](V& c) { return &c.carLocation.z; }, 0.5f},
        {S::CarZDown, [](V& c) { return &c.carLocation.z; }, -0.5f},
        {S::RateUp, [](V& c) { return &c.rotationRate; }, 0.005f},
        {S::RateDown, [](V& c) { return &c.rotationRate; }, -0.005f},
        {S::CameraRotXUp, [](V& c) { return &c.cameraRotation.x; }, 0.05f},
        {S::CameraRotXDown, [](V& c) { return &c.cameraRotation.x; }, -0.05f},
        {S::CameraRotYUp, [](V& c) { return &c.cameraRotation.y; }, 0.05f},
        {S::CameraRotYDown, [](V& c) { return &c.cameraRotation.y; }, -0.05f},
        {S::CameraRotZUp, [](V& c) { return &c.cameraRotation.z; }, 0.05f},
        {S::CameraRotZDown, [](V& c) { return &c.cameraRotation.z; }, -0.05f},
        {S::FovUp, [](V& c) { return &c.fieldOfView; }, 5.0f},
        {S::FovDown, [](V& c) { return &c.fieldOfView; }, -5.0f},
    };
    for (const auto& c : kCases) {
        // The value is read just before each key, so a row does not depend on where earlier rows
        // left the field. For example, CarXUp adds 0.5 and CarXDown is then measured from the
        // raised value.
        const float before = *c.value(*shown());
        screen->handleEvent(c.key);
        EXPECT_FLOAT_EQ(*c.value(*shown()), before + c.delta) << "event " << c.key;
    }
}

// P after Y twice saves the car position X raised by 1.0; the camera-position keys leave the
// saved camera position as the display had it.
TEST_F(SpinTestScreen, SaveWritesTheModelsConfigurationWithTheChangedValues) {
    SpinTestUseCase* screen = startScreen();
    for (int i = 0; i < 3; ++i)
        screen->handleEvent(SpinTestUseCase::NextModel);
    const float carX = shown()->carLocation.x;
    // A copy, not a reference, so the keys sent below cannot change what the saved camera position
    // is compared with.
    const UISpinningCar::Vector camera = shown()->cameraLocation;
    for (auto key : {SpinTestUseCase::CarXUp, SpinTestUseCase::CarXUp, SpinTestUseCase::CameraXUp,
                     SpinTestUseCase::CameraYDown, SpinTestUseCase::CameraZUp})
        screen->handleEvent(key);
    screen->handleEvent(SpinTestUseCase::Save);
    const std::string saved = savedConfig("Dragster");
    // Without a written file the fresh display would have no saved values to read, so the test
    // ends here.
    ASSERT_FALSE(saved.empty());

    // A fresh display of the model reads the saved values back as it is made.
    UISpinningCar reread("Dragster");
    EXPECT_FLOAT_EQ(reread.carLocation.x, carX + 1.0f);
    EXPECT_FLOAT_EQ(reread.cameraLocation.x, camera.x);
    EXPECT_FLOAT_EQ(reread.cameraLocation.y, camera.y);
    EXPECT_FLOAT_EQ(reread.cameraLocation.z, camera.z);
}

TEST_F(SpinTestScreen, EachKeyOfTheWindowRaisesItsEventAndBackStopsTheScreen) {
    SpinTestUseCase* screen = startScreen();
    VykUi::Widget* window = screen->getScreen(SpinTestUseCase::kScreen);
    ASSERT_NE(window, nullptr);
    // The window takes the focus before keys are sent to it.
    window->focus();
    // Sends one key press straight to the window and answers the id of the first trigger it
    // raised, or -1 when the key is bound to nothing. Each call builds a new input event, so
    // triggers of an earlier key cannot be mistaken for this one's.
    const auto raised = [window](int code, int group) {
        VykUi::KeyboardInputEvent key(0);
        key.keyCode = code;
        key.keyGroup = group;
        key.value = 1;
        window->handleInput(key, false);
        return key.triggers.empty() ? -1 : key.triggers.front()->_id;
    };
    const struct {
        char letter;
        int event;
    } kKeys[] = {{'Q', 3},  {'A', 4},  {'W', 5},  {'S', 6},  {'E', 7},  {'D', 8},  {'Y', 9},  {'H', 10}, {'U', 11},
                 {'J', 12}, {'I', 13}, {'K', 14}, {'T', 15}, {'G', 16}, {'R', 17}, {'F', 18}, {'Z', 19}, {'X', 20},
                 {'C', 21}, {'V', 22}, {'O', 23}, {'L', 24}, {'P', 25}, {'M', 26}, {'N', 27}};
    // Letters are keys of group 1, numbered from A as 0, so Q is sent as code 16 and must raise
    // event 3.
    for (const auto& k : kKeys)
        EXPECT_EQ(raised(k.letter - 'A', 1), k.event) << k.letter;
    // B is the only letter missing from the table and must stay unbound.
    EXPECT_EQ(raised('B' - 'A', 1), -1);
    EXPECT_EQ(screen->getTriggerEventId("BACK"), SpinTestUseCase::Back);
    // None of the letter keys may have stopped the screen, otherwise the check after Escape would
    // prove nothing.
    ASSERT_TRUE(screen->isActive());
    // Escape is code 1 of group 64. The test does not call handleEvent here: the window's input
    // alone has to reach the screen and stop it.
    EXPECT_EQ(raised(1, 64), SpinTestUseCase::Back);
    EXPECT_FALSE(screen->isActive()) << "Escape stops the screen";
}

} // namespace
