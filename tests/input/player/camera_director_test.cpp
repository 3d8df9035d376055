// The camera director's transition table, its tick over the camera channels, and what it does
// to the cars' cameras.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/qm_camera.h"
#include "graphics/orbital_camera.h"
#include "graphics/spring_camera.h"
#include "input/player/camera_director.h"
#include "input/player/camera_set.h"

namespace {

using VykVORNX::CameraDirector;
using VykVORNX::CameraSet;
using D = CameraDirector;
using Ch = VykVORNX::CameraVirtualInputDevice;

// A car with the eleven cameras of the camera set; cameras 2 to 4 spring cameras, 10 orbital.
class FakeCar : public CameraSet {
public:
    // The cameras are added in index order, so a position in the vector is the camera's index. The
    // concrete types matter: orbital() and the glance test cast to them without a check.
    FakeCar()
    {
        for (int i = 0; i < kCameraCount; ++i) {
            if (i >= kCockpit && i <= kBumper) cameras.push_back(std::make_unique<VykGraphics::SpringCamera>());
            else if (i == kOrbital) cameras.push_back(std::make_unique<VykGraphics::OrbitalCamera>());
            else cameras.push_back(std::make_unique<VykGraphics::Camera>());
        }
    }
    // Only records the request, so a test can see which view the director last asked of this car,
    // the exterior or the cockpit.
    void setupScene(int viewMode) override { this->viewMode = viewMode; ++setups; }
    void setActiveCamera(int index) override { active = index; }
    // Gives null for an index outside the set. The camera stays owned by the car, so the pointer
    // is good only as long as the car lives.
    VykGraphics::Camera* getCamera(int index) override
    {
        return index >= 0 && index < kCameraCount ? cameras[std::size_t(index)].get() : nullptr;
    }
    VykGraphics::OrbitalCamera& orbital() { return static_cast<VykGraphics::OrbitalCamera&>(*cameras[kOrbital]); }

    std::vector<std::unique_ptr<VykGraphics::Camera>> cameras;
    // Both this and active stay at -1 until the director first calls the car, which shows a car it
    // never touched.
    int viewMode = -1;
    int active = -1;
    int setups = 0;
};

class CameraDirectorTest : public ::testing::Test {
protected:
    // All three cars exist in every test, but the director sees only those in the cars list. A
    // test adds the others by assigning the list.
    CameraDirectorTest()
    {
        for (int i = 0; i < 3; ++i) {
            owned.push_back(std::make_unique<FakeCar>());
            cars.push_back(owned.back().get());
        }
        cars.resize(1);  // one car unless a test adds the others
    }
    FakeCar& car(int i) { return *owned[std::size_t(i)]; }
    // The followed car has to be set before the event: Start without one reaches NearChase but
    // shows no camera. Stop forgets the car, so a restart has to go through here again.
    void start()
    {
        director.setFollowedCar(&car(0));
        director.event(D::Start);
    }
    // One tick with the channel reading value, then the channel at rest again.
    void press(int channel, int value = 1)
    {
        director.getCameraDevice().getChannel(channel).intValue = value;
        director.tick();
        // The reset is not followed by a tick of its own, so two presses in a row are two ticks
        // that both read the value. Each of them counts, as the repeated driver changes below rely
        // on.
        director.getCameraDevice().getChannel(channel).intValue = 0;
    }
    // Sets the channel without a tick. The value stays for all later ticks until the test changes
    // it.
    void hold(int channel, int value) { director.getCameraDevice().getChannel(channel).intValue = value; }
    // Checks both sides of a switch: the director's current camera and the index the car was told
    // to activate. If only one of them were updated, this would be false.
    bool shows(int carIndex, int cameraIndex)
    {
        return director.getCurrentCamera() == car(carIndex).getCamera(cameraIndex) && car(carIndex).active == cameraIndex;
    }

    std::vector<std::unique_ptr<FakeCar>> owned;
    std::vector<CameraSet*> cars;
    // Declared last so that it is destroyed first. The director keeps a pointer to the list and
    // releases the followed car's camera when it goes, so the cars and the list must still exist
    // then. The pointer is also why a changed list takes effect without telling the director.
    CameraDirector director{&cars};
};

// Start goes as far as it can with what it has: with no cars it stays in Started, with cars but
// none followed it reaches NearChase without a camera, and with both it shows the near chase
// camera. Stop brings it back to Idle before each new attempt.
TEST_F(CameraDirectorTest, StartEndsOnTheNearChaseCameraOfTheFollowedCar)
{
    cars.clear();
    director.event(D::Start);
    EXPECT_EQ(director.getState(), D::Started);
    EXPECT_EQ(director.getCurrentCamera(), nullptr);
    EXPECT_EQ(director.getActiveCameraName(), "BUG: no active cam!");
    director.event(D::Stop);

    cars = {&car(0), &car(1)};
    director.event(D::Start);  // no followed car: the state moves on, no camera is shown
    EXPECT_EQ(director.getState(), D::NearChase);
    EXPECT_EQ(director.getCurrentCamera(), nullptr);
    director.event(D::Stop);

    start();
    EXPECT_EQ(director.getState(), D::NearChase);
    EXPECT_TRUE(shows(0, CameraSet::kNearChase));
    EXPECT_EQ(car(1).viewMode, CameraSet::kExteriorView);  // every car set up outside
    EXPECT_EQ(director.getActiveCameraName(), "Camera::_qmCameraSPtr");
    director.event(D::Stop);
    EXPECT_EQ(director.getState(), D::Idle);
    EXPECT_EQ(director.getCurrentCamera(), nullptr);
    EXPECT_EQ(car(0).active, CameraSet::kNoCamera);
    EXPECT_EQ(director.getFollowedCar(), nullptr);
}

// The cycle is near chase, far chase, cockpit, hood, bumper, blimp and round again, cameras 0 to
// 5. Orbital is outside it and goes to near chase in both directions, while look-behind ignores
// both steps. The view mode is 1 for the cockpit alone.
TEST_F(CameraDirectorTest, NextAndPreviousCameraFollowTheCycle)
{
    struct Row {
        D::EventType select;  // how the state is reached
        D::EventType step;
        D::StateType to;
        int camera;  // shown afterwards
        int viewMode;
    } rows[] = {
        {D::NearChaseSelected, D::NextCamera, D::FarChase, 1, 0},
        {D::FarChaseSelected, D::NextCamera, D::Cockpit, 2, 1},
        {D::CockpitSelected, D::NextCamera, D::Hood, 3, 0},
        {D::HoodSelected, D::NextCamera, D::Bumper, 4, 0},
        {D::BumperSelected, D::NextCamera, D::Blimp, 5, 0},
        {D::BlimpSelected, D::NextCamera, D::NearChase, 0, 0},
        {D::OrbitalSelected, D::NextCamera, D::NearChase, 0, 0},
        {D::LookBehindSelected, D::NextCamera, D::LookBehind, 6, 0},
        {D::NearChaseSelected, D::PreviousCamera, D::Blimp, 5, 0},
        {D::FarChaseSelected, D::PreviousCamera, D::NearChase, 0, 0},
        {D::CockpitSelected, D::PreviousCamera, D::FarChase, 1, 0},
        {D::HoodSelected, D::PreviousCamera, D::Cockpit, 2, 1},
        {D::BumperSelected, D::PreviousCamera, D::Hood, 3, 0},
        {D::BlimpSelected, D::PreviousCamera, D::Bumper, 4, 0},
        {D::OrbitalSelected, D::PreviousCamera, D::NearChase, 0, 0},
        {D::LookBehindSelected, D::PreviousCamera, D::LookBehind, 6, 0},
    };
    start();
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.select) + " then " + std::to_string(r.step));
        // Every row passes through far chase first, so its result does not depend on where the row
        // before ended.
        director.event(D::FarChaseSelected);
        director.event(r.select);
        director.event(r.step);
        EXPECT_EQ(director.getState(), r.to);
        EXPECT_TRUE(shows(0, r.camera));
        EXPECT_EQ(car(0).viewMode, r.viewMode);
    }
    // Nothing moves from a glance-behind state either.
    director.event(D::CockpitSelected);
    director.event(D::GlanceBehind);
    director.event(D::NextCamera);
    director.event(D::PreviousCamera);
    EXPECT_EQ(director.getState(), D::CockpitGlanceBehind);
}

// The glance lasts as long as the channel is held: a tick that reads it at 0 brings back the
// camera from before. The rear camera is an outside view, so the car's view mode has to change on
// the way in and again on the way out.
TEST_F(CameraDirectorTest, HeldGlanceBehindShowsTheRearCameraUntilReleased)
{
    start();
    press(Ch::kCockpitSelect);
    EXPECT_TRUE(shows(0, CameraSet::kCockpit));
    hold(Ch::kGlanceBehind, 1);
    director.tick();
    // A second tick with the channel still held must not switch back or start another glance.
    director.tick();
    EXPECT_EQ(director.getState(), D::CockpitGlanceBehind);
    EXPECT_TRUE(shows(0, CameraSet::kCockpitGlanceBehind));
    EXPECT_EQ(car(0).viewMode, CameraSet::kExteriorView);
    hold(Ch::kGlanceBehind, 0);
    director.tick();
    EXPECT_EQ(director.getState(), D::Cockpit);
    EXPECT_TRUE(shows(0, CameraSet::kCockpit));
    EXPECT_EQ(car(0).viewMode, CameraSet::kCockpitView);

    // Glancing left while held turns the cockpit's spring camera; not in other states.
    hold(Ch::kGlanceLeft, 1);
    director.tick();
    auto& spring = static_cast<VykGraphics::SpringCamera&>(*car(0).cameras[CameraSet::kCockpit]);
    // The expected rate is worked out from the camera's own limit, so the check holds whatever
    // that limit is.
    EXPECT_EQ(spring._glanceRate, 4.0f * spring._glanceLimit);
}

// The director remembers the orbital position itself and writes it into the orbital camera of
// whichever car is shown. The first selection starts at an eighth of a turn in yaw and pitch and a
// distance of 20.
TEST_F(CameraDirectorTest, OrbitalCameraKeepsItsPositionAcrossSwitchesAndDrivers)
{
    cars = {&car(0), &car(1)};
    start();
    press(Ch::kOrbitalSelect);
    ASSERT_EQ(director.getState(), D::Orbital);
    const float quarterPi = float(std::acos(-1.0) * 0.25);
    EXPECT_EQ(car(0).orbital()._yaw.position, quarterPi);
    EXPECT_EQ(car(0).orbital()._pitch.position, quarterPi);
    EXPECT_EQ(car(0).orbital()._distance.position, 20.0f);

    hold(Ch::kOrbitMoveIn, 1);
    director.tick();
    hold(Ch::kOrbitMoveIn, 0);
    EXPECT_LT(car(0).orbital()._distance.acceleration, 0.0f);  // pushed towards shorter distance
    // The tick only sets an acceleration, and nothing here runs the camera's update, so the test
    // puts in the moved position by hand.
    car(0).orbital()._distance.position = 12.5f;  // where the camera's own update took it
    car(0).orbital()._yaw.position = 1.0f;
    press(Ch::kNearChaseSelect);
    press(Ch::kOrbitalSelect);
    EXPECT_EQ(car(0).orbital()._distance.position, 12.5f);
    EXPECT_EQ(car(0).orbital()._distance.acceleration, 0.0f);  // motion cleared

    // The second car's orbital camera was never shown before, so finding 12.5 and 1.0 there proves
    // that the values came across from the first car.
    press(Ch::kNextDriver);
    EXPECT_EQ(director.getFollowedCar(), &car(1));
    EXPECT_TRUE(shows(1, CameraSet::kOrbital));
    EXPECT_EQ(car(1).orbital()._distance.position, 12.5f);
    EXPECT_EQ(car(1).orbital()._yaw.position, 1.0f);
    EXPECT_EQ(car(0).active, CameraSet::kNoCamera);
}

TEST_F(CameraDirectorTest, DriversCycleThroughTheListAndOneCarStays)
{
    start();
    // With one car in the list, next and previous both lead back to it, and its camera must still
    // be active afterwards.
    press(Ch::kNextDriver);
    press(Ch::kPreviousDriver);
    EXPECT_EQ(director.getFollowedCar(), &car(0));
    EXPECT_EQ(car(0).active, CameraSet::kNearChase);

    cars = {&car(0), &car(1), &car(2)};
    // Going back from the first car wraps to the last, index 2. The three steps forward then go 2,
    // 0, 1, 2, a full round.
    press(Ch::kPreviousDriver);
    EXPECT_EQ(director.getFollowedCar(), &car(2));
    for (int i = 0; i < 3; ++i) press(Ch::kNextDriver);
    EXPECT_EQ(director.getFollowedCar(), &car(2));
    EXPECT_TRUE(shows(2, CameraSet::kNearChase));
}

TEST_F(CameraDirectorTest, GlanceNextDriverFollowsTheOpponentWhileHeld)
{
    cars = {&car(0), &car(1)};
    start();
    hold(Ch::kGlanceNextDriver, 1);
    director.tick();  // no opponent set: nothing
    EXPECT_EQ(director.getFollowedCar(), &car(0));

    director.setHomeCar(&car(0));
    director.setOpponentCar(&car(1));
    // The channel has been held since before the opponent was set. This tick still starts the
    // glance, so no fresh press is needed.
    director.tick();
    EXPECT_EQ(director.getFollowedCar(), &car(1));
    EXPECT_TRUE(shows(1, CameraSet::kNearChase));
    hold(Ch::kGlanceNextDriver, 0);
    // Release goes back to the home car, and the camera state is the same on both cars.
    director.tick();
    EXPECT_EQ(director.getFollowedCar(), &car(0));
    EXPECT_TRUE(shows(0, CameraSet::kNearChase));
}

// A track camera is only laid over the current state: the state stays NearChase, so
// applyStateCamera can bring the car's camera back without any event.
TEST_F(CameraDirectorTest, NamedTrackCameraIsShownWithoutChangingTheState)
{
    VykGraphics::Camera pit;
    pit.getQmCamera()->AssignName("Vyk_PitCamera1");
    start();
    // Giving the director new track cameras also clears the current camera, and a name that is not
    // among them leaves it cleared.
    director.setTrackCameras({&pit});
    EXPECT_EQ(director.getCurrentCamera(), nullptr);
    director.showNamedCamera("Vyk_PitCamera2");
    EXPECT_EQ(director.getCurrentCamera(), nullptr);
    director.showNamedCamera("Vyk_PitCamera1");
    EXPECT_EQ(director.getCurrentCamera(), &pit);
    EXPECT_EQ(director.getActiveCameraName(), "Vyk_PitCamera1");
    EXPECT_EQ(director.getState(), D::NearChase);
    director.applyStateCamera();
    EXPECT_TRUE(shows(0, CameraSet::kNearChase));
}

TEST_F(CameraDirectorTest, DestroyingAStartedDirectorReleasesItsCamera)
{
    auto* scene = new QmNode();
    // This reference keeps the scene alive after the director is gone and has dropped its own.
    QmRef<QmNode> hold(scene);
    {
        // The inner scope ends without a Stop, so the destructor alone has to let go of the
        // camera.
        CameraDirector started(&cars);
        started.setScene(scene);
        started.setFollowedCar(&car(0));
        started.event(D::Start);
        // Makes sure the camera really had the scene; otherwise the null check after the scope
        // would prove nothing.
        ASSERT_EQ(car(0).getCamera(0)->getQmCamera()->GetScene(), scene);
    }
    // The camera no longer draws the scene the director held, and the car has no active camera.
    EXPECT_EQ(car(0).getCamera(0)->getQmCamera()->GetScene(), nullptr);
    EXPECT_EQ(car(0).active, CameraSet::kNoCamera);
}

} // namespace
