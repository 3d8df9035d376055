// Race car resets on the sample strip, with the race's track placement installed: a car sent to
// the pits stands in the pit area behind the start line beside the strip, and a car sent to the
// ignition spot stands in its own lane behind the burnout box, with its tow vehicle beside the
// lane; a computer driver starting there pulls forward into the box instead of finding itself
// far down the strip. A tow vehicle reset in the simulation stays where it was put.

#include "collision/collision_subsystem.h"
#include "core/math/matrix3x3.h"
#include "dynamics/motion/drag_race_car_factory.h"
#include "dynamics/motion/vehicle_dynamics_simulator.h"
#include "dynamics/vehicle/drafting_coordinator.h"
#include "engine/scene/qm_camera.h"
#include "engine/scene/qm_geometry.h"
#include "engine/scene/qm_geometry_data.h"
#include "files/resources/driving_path_descriptor.h"
#include "files/resources/resource_subsystem.h"
#include "files/resources/sectors_descriptor.h"
#include "files/resources/track_descriptor.h"
#include "files/xml.h"
#include "game/car/sample_race_car.h"
#include "game/car/vorn_car.h"
#include "game/race/competitor.h"
#include "game/race/race_event.h"
#include "game/race/track_placement.h"
#include "support/quiet_race_screens.h"
#include "track/authority_to_proceed_token.h"
#include "track/path.h"
#include "track/traffic_control.h"
#include "track/track.h"
#include "track_builder/strip_content.h"

#include "../../track/track_fixture.h"
#include "race_fixture.h"
#include "game/race/sample_track.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

namespace {

using VykVORNX::Track;
using VykVORNX::VORNCar;

// From the strip's own frame: the start line at y = 0, lanes at x = -15 and +15.
constexpr float kBurnoutBoxY = -127.5f;  // the driver's burnout target
constexpr float kBoxApproachY = -132.5f; // behind this the driver drives forward into the box
constexpr float kDriverIdleY = -230.0f;  // behind this the driver does nothing at all
constexpr float kQuietRadius = 360.0f;   // ft around the pit spot where the engine is silent

class SampleStripPlacement : public ::testing::Test {
protected:
    VykTest::QuietRaceScreensInstalled quietScreens;  // race control asks them; made first, put back last
    void SetUp() override {
        VykCollision::CollisionSubsystem::createSingleton();
        VykCollision::CollisionSubsystem::getSingletonPtr()->addAnalyzer(&analyzer);
        analyzer.flat();
        VykTrack::AuthorityToProceedToken::s_allClosed = true;
        Track::sceneSwitchesSource = [] { return Track::SceneSwitches(); };
        VykFile::Xml xml;
        ASSERT_TRUE(xml.parseText(VykTrackBuilder::makeStripDescription().c_str()));
        std::unique_ptr<VykResource::TrackData> data = VykResource::readTrackData(xml);
        ASSERT_NE(data, nullptr);
        VykResource::ResourceSubsystem* registry = VykResource::ResourceSubsystem::getSingletonPtr();
        registry->registerLoader([data = *data](const std::string& name) -> VykResource::Resource* {
            return new VykResource::TrackDescriptor("tracks\\strip\\", name, std::make_unique<VykResource::TrackData>(data));
        }, "trk");
        registry->registerLoader([](const std::string& name) -> VykResource::Resource* {
            return new VykResource::SectorsDescriptor("", name,
                                                      std::make_unique<VykScript::SectorsData>(VykTrackBuilder::makeStripSectors()));
        }, "sec");
        registry->registerLoader([](const std::string& name) -> VykResource::Resource* {
            return new VykResource::DrivingPathDescriptor("", name,
                                                          std::make_unique<VykScript::DrivingPathData>(VykTrackBuilder::makeStripPaths()));
        }, "drp");
        auto* descriptor = dynamic_cast<VykResource::TrackDescriptor*>(registry->acquire("tracks\\strip\\strip.trk"));
        ASSERT_NE(descriptor, nullptr);
        track = Track::createSingleton(descriptor);
        descriptor->release();
        ASSERT_TRUE(track->buildCourseModel());
        ASSERT_TRUE(track->buildDrivePaths());

        tow = std::make_unique<VORNCar>(towFile.tunable(), "Tow", 0, nullptr);
        tow->setClock(made.raceClock);
        made.car->setTowVehicle(tow.get());
        tow->setTowedCar(made.car.get());
        VykVORNX::installTrackPlacement();
    }
    void TearDown() override {
        VORNCar::trackPlacement() = nullptr;
        made.car->setTowVehicle(nullptr);
        tow.reset();
        Track::destroySingleton();
        Track::sceneSwitchesSource = nullptr;
        VykTrack::AuthorityToProceedToken::s_allClosed = true;
        VykCollision::CollisionSubsystem::getSingletonPtr()->removeAnalyzer(&analyzer);
        VykCollision::CollisionSubsystem::destroySingleton();
    }
    static bool place(const VORNCar& car, int placement, int index, float* at, float& h) {
        VORNCar::PathPoint* point = nullptr;
        float distance = 0.0f;
        return VykVORNX::placeCarOnTrack(car, placement, index, at, h, point, distance);
    }
    static float heading(const VORNCar& car) {
        const VykMath::Matrix3x3& r = car.getRotation();
        return std::atan2(r.m[0][1], r.m[0][0]);
    }

    TrackTest::GroundAnalyzer analyzer;
    RaceCarTest::SampleRaceCar made{"cars\\Dragster\\Dragster.car"};
    VykDynamicsTest::SampleCarFile towFile{"cars\\TowTruck\\TowTruck.car"};
    std::unique_ptr<VORNCar> tow;
    Track* track = nullptr;
};

TEST_F(SampleStripPlacement, IgnitionPutsTheCarInItsLaneBehindTheBurnoutBoxAndTheTowVehicleBesideIt) {
    for (bool right : {false, true}) {
        SCOPED_TRACE(right ? "right lane" : "left lane");
        VORNCar& car = *made.car;
        car.setRightLane(right);
        tow->setRightLane(right);
        // Where a reset without a placement would have left them: far down the strip.
        const float downTheStrip[3] = {0.0f, 900.0f, 0.0f};
        car.setPosition(downTheStrip);
        tow->setPosition(downTheStrip);
        tow->resetToIgnition();
        car.resetToIgnition();

        const float lane = right ? 15.0f : -15.0f;
        EXPECT_FLOAT_EQ(car.getPositionX(), lane);
        EXPECT_GT(car.getPositionY(), kDriverIdleY);
        EXPECT_LT(car.getPositionY(), kBoxApproachY) << "the driver drives forward into the box at " << kBurnoutBoxY;
        EXPECT_NEAR(heading(car), 0.0f, 1e-5f) << "facing down the strip";
        EXPECT_EQ(car.getPlacement(), 5);
        EXPECT_FALSE(car.isNearReturnPoint()) << "the engine is heard in the burnout box";

        // The tow vehicle stands on its drive line beside the lane, out of the beams, level with the car.
        EXPECT_GT(std::fabs(tow->getPositionX()), 31.0f);
        EXPECT_EQ(tow->getPositionX() > 0.0f, right);
        EXPECT_LT(std::fabs(tow->getPositionY() - car.getPositionY()), 30.0f);
        EXPECT_LT(tow->getPositionY(), 0.0f);
    }
}

TEST_F(SampleStripPlacement, EveryClassStartsBehindTheBurnoutBoxInBothLanes) {
    for (const char* file : {"cars\\Dragster\\Dragster.car", "cars\\FunnyCar\\FunnyCar.car",
                             "cars\\ProStockCar\\ProStockCar.car", "cars\\ProStockTruck\\ProStockTruck.car"}) {
        VykDynamicsTest::SampleCarFile carFile(file);
        VORNCar car(carFile.tunable(), "Race car", 0, nullptr);
        car.setTowVehicle(tow.get());
        for (int lane : {0, 1}) {
            SCOPED_TRACE(std::string(file) + (lane == 1 ? " right lane" : " left lane"));
            float at[3] = {};
            float h = 1.0f;
            ASSERT_TRUE(place(car, 4, lane, at, h));
            EXPECT_FLOAT_EQ(at[0], lane == 1 ? 15.0f : -15.0f);
            EXPECT_GT(at[1], kDriverIdleY);
            EXPECT_LT(at[1], kBoxApproachY);
            EXPECT_FLOAT_EQ(h, 0.0f);
        }
        car.setTowVehicle(nullptr);
    }
}

TEST_F(SampleStripPlacement, BothPitSpotsAreBesideTheStripBehindTheStartLine) {
    for (int side : {0, 1}) {
        SCOPED_TRACE(side);
        float carAt[3] = {}, towAt[3] = {};
        float carHeading = 0.0f, towHeading = 0.0f;
        VORNCar::PathPoint* carPoint = nullptr;
        VORNCar::PathPoint* towPoint = nullptr;
        float carDistance = 0.0f, towDistance = -1.0f;
        ASSERT_TRUE(VykVORNX::placeCarOnTrack(*made.car, 9, side, carAt, carHeading, carPoint, carDistance));
        ASSERT_TRUE(VykVORNX::placeCarOnTrack(*tow, 9, side, towAt, towHeading, towPoint, towDistance));
        EXPECT_EQ(carPoint, nullptr) << "the hitched race car stands off the drive line";
        ASSERT_NE(towPoint, nullptr) << "the tow vehicle stands on the drive line";
        EXPECT_GE(towDistance, 0.0f);
        for (const float* at : {carAt, towAt}) {
            EXPECT_LT(at[0], -100.0f) << "the pit area left of the strip";
            EXPECT_GE(at[1], -192.25f);
            EXPECT_LT(at[1], 0.0f) << "behind the start line";
        }
        // The race car waits behind its tow vehicle on the same pit lane, facing the same way.
        EXPECT_NEAR(carAt[0], towAt[0], 1.0f);
        EXPECT_LT(carAt[1], towAt[1] - 20.0f);
        EXPECT_NEAR(carHeading, towHeading, 0.05f);
    }
}

TEST_F(SampleStripPlacement, ResetToPitsMovesThePairIntoThePitsWhereTheEngineIsQuiet) {
    VORNCar& car = *made.car;
    const float onTheLine[3] = {-15.0f, 0.0f, 0.0f};
    car.setPosition(onTheLine);
    tow->setPosition(onTheLine);
    tow->resetToPits();
    car.resetToPits();
    EXPECT_EQ(car.getPlacement(), 3);
    EXPECT_LT(car.getPositionX(), -100.0f);
    EXPECT_LT(car.getPositionY(), 0.0f);
    EXPECT_LT(car.getPositionY(), tow->getPositionY());
    EXPECT_TRUE(car.isNearReturnPoint()) << "in the pits the engine is quiet";
    // Both lanes' burnout spots lie out of that quiet circle.
    float quietAt[3] = {};
    float h = 0.0f;
    ASSERT_TRUE(place(car, 9, 0, quietAt, h));
    for (float lane : {-15.0f, 15.0f})
        EXPECT_GT(std::hypot(quietAt[0] - lane, quietAt[1] - kBurnoutBoxY), kQuietRadius);
}

// Whether the segment from a to b passes through the box [low, high] (slab test).
bool segmentHitsBox(const QmPoint3& a, const QmPoint3& b, const QmPoint3& low, const QmPoint3& high) {
    float enter = 0.0f, leave = 1.0f;
    const float from[3] = {a.x, a.y, a.z}, to[3] = {b.x, b.y, b.z};
    const float lo[3] = {low.x, low.y, low.z}, hi[3] = {high.x, high.y, high.z};
    for (int i = 0; i < 3; ++i) {
        const float d = to[i] - from[i];
        if (std::fabs(d) < 1e-6f) {
            if (from[i] < lo[i] || from[i] > hi[i])
                return false;
            continue;
        }
        float t0 = (lo[i] - from[i]) / d, t1 = (hi[i] - from[i]) / d;
        if (t0 > t1)
            std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave)
            return false;
    }
    return true;
}

// The player's pair reset to the pits stands in the sample pit layout's view: the layout's camera
// sees both cars, near enough to make them out, with none of the pit's parts standing on them or
// between them and the camera. A layout laid out elsewhere showed an empty pit.
TEST_F(SampleStripPlacement, ThePitLayoutsCameraSeesThePlayersPairInItsPit) {
    // The player's side of the pits while the sample layout's pit-lane flag is off.
    float carAt[3] = {}, towAt[3] = {};
    float h = 0.0f;
    ASSERT_TRUE(place(*made.car, 9, 1, carAt, h));
    ASSERT_TRUE(place(*tow, 9, 1, towAt, h));
    QmRef<QmNode> layout = VykTrackBuilder::makePitLayout();
    layout->UpdateBranch(0.0f, true);
    auto* camera = QmDynamicCast<QmCamera>(layout->FindObjectByName("Vyk_PitCamera1"));
    ASSERT_NE(camera, nullptr);
    const QmPoint3 eye = camera->GetWorldLocation();
    for (const float* at : {carAt, towAt}) {
        const QmPoint3 body(at[0], at[1], at[2] + 2.0f);
        SCOPED_TRACE(at == carAt ? "race car" : "tow vehicle");
        float x = -1.0f, y = -1.0f;
        ASSERT_TRUE(camera->ProjectWorldPoint(body, x, y));
        EXPECT_GT(x, 0.1f);
        EXPECT_LT(x, 0.9f);
        EXPECT_GT(y, 0.1f);
        EXPECT_LT(y, 0.9f);
        EXPECT_LT((body - eye).Length(), 150.0f);
        for (std::uint32_t i = 0; i < layout->GetArrayCount(); ++i) {
            auto* part = QmDynamicCast<QmGeometry>(layout->GetAt(i));
            if (part == nullptr || std::string(part->NameString()) == "Vyk_PitGround")
                continue;
            SCOPED_TRACE(part->NameString());
            const QmGeometryData* data = part->ModelData();
            QmPoint3 low(1e9f, 1e9f, 1e9f), high(-1e9f, -1e9f, -1e9f);
            for (std::uint16_t v = 0; v < data->GetVertexCount(); ++v) {
                const QmPoint3 world = part->GetWorldTransform().TransformPoint(data->GetVertices()[v]);
                low = QmPoint3(std::min(low.x, world.x), std::min(low.y, world.y), std::min(low.z, world.z));
                high = QmPoint3(std::max(high.x, world.x), std::max(high.y, world.y), std::max(high.z, world.z));
            }
            // The car's body reaches some 4 ft either side of its centre line.
            const QmPoint3 margin(4.0f, 4.0f, 0.0f);
            EXPECT_FALSE(segmentHitsBox(QmPoint3(at[0], at[1] - 10.0f, 1.0f), QmPoint3(at[0], at[1] + 10.0f, 1.0f),
                                        low - margin, high + margin))
                << "the part stands on the car";
            EXPECT_FALSE(segmentHitsBox(eye, body, low, high)) << "the part hides the car";
        }
    }
}

// The tow vehicle's motion restarts from the drive-line point and distance the car holds; a reset
// into the pits that left them on the old place had it jump straight back there.
TEST_F(SampleStripPlacement, TowVehicleResetIntoThePitsStaysThereWhileItsMotionRuns) {
    // As the race's car task leaves it: on the first drive path's second point, 10 ft before its end.
    VykTrack::Path* path = track->getFirstPath();
    ASSERT_NE(path, nullptr);
    ASSERT_GE(path->getPoints().size(), 2u);
    tow->setCurrentPathPoint(path->getPoints()[1]);
    tow->setPathParameter(-10.0f);

    VykDynamics::DragRaceCarFactory::select(VykDynamics::DragRaceCarFactory::kKind);
    {
        // Without drafting: the track's traffic for it is set up by the race, not here.
        VykDynamics::VehicleDynamicsSimulator simulator(made.raceClock, std::make_unique<VykDynamics::DraftingCoordinator>(false));
        simulator.addNonCarVehicle(tow.get(), VykDynamics::DragRaceCarFactory::kTowVehicle, false, 1, false, false);
        ASSERT_NE(simulator.findVehicle(tow.get()), nullptr);
        simulator.start();
        const float before[2] = {tow->getPositionX(), tow->getPositionY()};

        tow->resetToPits();
        const float pit[2] = {tow->getPositionX(), tow->getPositionY()};
        ASSERT_GT(std::hypot(pit[0] - before[0], pit[1] - before[1]), 50.0f) << "the reset moved it";
        EXPECT_NE(tow->getCurrentPathPoint(), path->getPoints()[1]);
        simulator.resetVehicle(tow.get());
        for (int tick = 0; tick < 30; ++tick) {
            made.advance(1.0f / 60.0f);
            simulator.step(1);
            simulator.step(2);
        }
        EXPECT_LT(std::hypot(tow->getPositionX() - pit[0], tow->getPositionY() - pit[1]), 1.0f)
            << "the tow vehicle stays in the pits";
        simulator.removeNonCarVehicle(tow.get());
    }
    VykDynamics::DragRaceCarFactory::release();
}

TEST_F(SampleStripPlacement, WithoutATrackAResetLeavesTheCarWhereItStands) {
    Track::destroySingleton();
    const float here[3] = {-15.0f, 40.0f, 0.0f};
    made.car->setPosition(here);
    made.car->resetToIgnition();
    EXPECT_FLOAT_EQ(made.car->getPositionX(), -15.0f);
    EXPECT_FLOAT_EQ(made.car->getPositionY(), 40.0f);
}

// Whether each start-area token is closed: zones 2, 3, 4, 5, 8, 9, 10 (the pit exits, the
// staging points, the return road), then 6 and 7 (the staging approach).
std::vector<bool> startAreaClosed(VykVORNX::TrafficControl& control) {
    std::vector<bool> closed;
    for (const auto& [zone, index] : {std::pair{2, 100}, std::pair{3, 101}, std::pair{4, 0}, std::pair{4, 1}, std::pair{5, 0},
                                      std::pair{8, 0}, std::pair{9, 0}, std::pair{9, 1}, std::pair{10, 0}, std::pair{6, 0},
                                      std::pair{7, 0}, std::pair{7, 1}})
        closed.push_back(control.accessATP(zone, index, VykVORNX::TrafficControl::kIsClosed));
    return closed;
}

const std::vector<bool> kRaceStartSet = {true, true, true, true, true, true, true, true, true, false, false, false};

// A race view that keeps the cameras it is asked for.
struct CameraListView : RaceTest::TestRaceView {
    void selectCamera(const std::string& name) override { cameras.push_back(name); }
    std::vector<std::string> cameras;
};

// A race event, and the local player's reset to the pits, release the start area and close the
// race-start set again: left open, the tow trucks would drive through the pit exits and onto
// the staging points before their cars are called.
TEST_F(SampleStripPlacement, AnEventAndThePlayersResetToThePitsCloseTheStartAreaAndTheTowOpensThePlayersPitExit) {
    VykVORNX::TrafficControl& control = *track->getTrafficControl();
    control.openZones();
    {
        VykVORNX::RaceEvent event(VykRaceTest::sampleTrack("strip"), false, false);
        event.begin();
        EXPECT_EQ(startAreaClosed(control), kRaceStartSet) << "event begun";
    }
    control.openZones();
    CameraListView view;
    auto* player = new VykVORNX::Competitor(3, nullptr, "player", "", 0, true, false, std::nullopt);
    player->setCar(made.car.get());
    player->setTowVehicle(tow.get());
    player->setActive(true);
    player->postEvent(VykVORNX::Competitor::GO_TO_PIT_LANE);
    EXPECT_EQ(startAreaClosed(control), kRaceStartSet) << "player reset to the pits";
    player->postEvent(VykVORNX::Competitor::BEGIN_TOW);
    ASSERT_EQ(player->getState(), VykVORNX::Competitor::TOWING);
    std::vector<bool> towing = kRaceStartSet;
    towing[7] = false;  // zone 9 entry 1, the player's side
    EXPECT_EQ(startAreaClosed(control), towing) << "tow begun";
    EXPECT_EQ(view.cameras, std::vector<std::string>{"Vyk_CameraTow1"});
    player->releaseCars();
    VykVORNX::Competitor::deleteAll();
}

} // namespace
