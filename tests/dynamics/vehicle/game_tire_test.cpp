// The game tire: rolling states and their reports, the surface effects it starts, stops and
// drives, the slip blend of the rear pair, the mesh growth, and what the skid marks read of it;
// on the null view and on a view that records what the tire asks of it.

#include "core/events/event_map.h"
#include "core/events/event_mux.h"
#include "dynamics/core/tire_state_message.h"
#include "dynamics/vehicle/game_tire.h"
#include "track/skid_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using VykDynamics::Tire;
using VykDynamics::TireEffect;

// Records what the tire asks of its drawn side; the node's world y (the distance down the
// track) and the smoke factor are set by the test.
class RecordingTireView : public VykDynamics::TireView {
public:
    // The tire takes the view through a unique_ptr, so the test has no handle on it afterwards.
    // What the view records therefore goes into this separate object, which the fixture owns and
    // the tests read and preset.
    struct Log {
        std::vector<const TireEffect*> started;  // one entry per switch (null: no effect)
        float translation[3] = {};
        float velocity[3] = {};
        bool velocitySet = false;
        int activeCalls = 0;
        bool active = false;
        // Starts at -1, a value no table row expects, so an effect that was not driven can be told
        // from one driven at intensity 0.
        float intensity = -1.0f;
        float placed[3] = {};
        VykMath::Matrix3x3 orientation;
        // Stands in for the y of the node's world translation. A test can thus put the tire 1600
        // ft down the track without moving it, while the local translation still reports the
        // placed y.
        float worldY = 0.0f;
        float smokeFactor = 1.0f;
        std::vector<QmPoint3> mesh;
        int meshChanges = 0;
    };

    // Keeps a reference, so the log must outlive the view and with it the tire that owns the view.
    explicit RecordingTireView(Log& log) : _log(log) {}

    bool loadModel(const VykDynamics::TireRecord&, bool, VykTrack::SurfaceType*) override { return false; }
    QmAVObject* getNode() const override { return nullptr; }
    void place(const VykMath::Matrix3x3& orientation, const float* position) override {
        _log.orientation = orientation;
        std::copy_n(position, 3, _log.placed);
    }
    // x and z come from the last placement, y from worldY; until a test sets worldY the tire
    // counts as standing at distance 0.
    void getNodeWorldTranslation(float* out) const override {
        out[0] = _log.placed[0];
        out[1] = _log.worldY;
        out[2] = _log.placed[2];
    }
    void getNodeTranslation(float* out) const override { std::copy_n(_log.placed, 3, out); }
    // Records switches to null as well, so the length of the started list counts switches and not
    // emitters. A null switch clears what hasEffect() answers but leaves the active flag as it
    // was.
    void startEffect(const TireEffect* effect, VykTime::Clock*) override {
        _log.started.push_back(effect);
        _hasEffect = effect != nullptr;
        if (_hasEffect)
            _log.active = true;  // a new emitter starts active
    }
    bool hasEffect() const override { return _hasEffect; }
    void setEffectTranslation(const float* t) override { std::copy_n(t, 3, _log.translation); }
    void setEffectVelocity(const float* v) override {
        std::copy_n(v, 3, _log.velocity);
        _log.velocitySet = true;
    }
    void setEffectActive(bool active) override {
        ++_log.activeCalls;
        _log.active = active;
    }
    void setEffectIntensity(float intensity) override { _log.intensity = intensity; }
    float getSmokeLevelFactor() const override { return _log.smokeFactor; }
    // Hands out a pointer into the log's own vector, so a deformation by the tire shows up
    // directly in log.mesh. Resizing that vector invalidates the pointer. An empty vector gives
    // the default mesh, which plays the model without one.
    VykDynamics::TireMesh getMesh() override {
        if (_log.mesh.empty())
            return {};
        return {_log.mesh.data(), static_cast<std::uint16_t>(_log.mesh.size())};
    }
    void meshChanged() override { ++_log.meshChanges; }

private:
    Log& _log;
    bool _hasEffect = false;
};

// With the default speeds the engine turns below three quarters of its reference (1000 against
// 0.75 · 1875 = 1406.25), so the low engine speed factor stays 1 unless a test changes them.
class Owner : public VykDynamics::TireOwner {
public:
    VykTime::Clock* getClock() override { return nullptr; }
    float getEngineRpm() const override { return rpm; }
    float getReferenceEngineRpm() const override { return reference; }
    float rpm = 1000.0f;
    float reference = 1875.0f;
};

// Collects the tire state events broadcast during its life.
class MessageLog {
public:
    // Listens on the root mux, where the reports of every tire would arrive. Tests that count
    // messages therefore keep a single tire alive.
    MessageLog() : _events(&VykEvent::rootEventMux(), this) {
        _events.addHandler(VykDynamics::TireStateMessage::kTypeName, &MessageLog::onMessage);
    }
    void onMessage(VykEvent::Event* event) {
        // The cast gives null for an event of another type, which is then ignored. The message is
        // stored as a copy, so it can be read after the callback has returned.
        if (const auto* m = dynamic_cast<const VykDynamics::TireStateMessage*>(event))
            messages.push_back(*m);
    }
    std::vector<VykDynamics::TireStateMessage> messages;

private:
    VykEvent::EventMap<MessageLog> _events;
};

struct TireFixture {
    // Builds a left rear tire by default, because the rear tires are the ones that smoke. The view
    // moves into the tire, and from then on the test sees it through the log.
    explicit TireFixture(std::int32_t code = Tire::kLeftRear) {
        resolver.load("");
        auto view = std::make_unique<RecordingTireView>(log);
        tire = std::make_unique<Tire>(code, VykDynamics::TireRecord{}, &owner, &resolver, std::move(view));
    }
    // Sets the inputs of a frame; reports and effects follow at the next updateEffects(). The load
    // of 1200 is what makes contact, so a test lifts the tire by calling setLoad(0) afterwards.
    // Leaving out the last two arguments clears spinning and locked from an earlier call. A null
    // surface means contact with no surface type known.
    void onGround(const char* surface, float slip, bool spinning = false, bool locked = false) {
        tire->setLoad(1200.0f);
        tire->setSurfaceType(surface != nullptr ? resolver.findByName(surface).Get() : nullptr);
        tire->setLongitudinalSlip(slip);
        tire->setSpinning(spinning);
        tire->setLocked(locked);
    }
    // The order of these members matters: they are destroyed in reverse, so the tire goes first,
    // while the resolver, the owner and the log it refers to still exist.
    VykTrack::SurfaceTypeResolver resolver;
    Owner owner;
    RecordingTireView::Log log;
    std::unique_ptr<Tire> tire;
};

constexpr std::int32_t kCar = 7;

// A result of 0 means that all nine elements are equal, which lets a test ask for an exact copy.
float largestDifference(const VykMath::Matrix3x3& a, const VykMath::Matrix3x3& b) {
    float d = 0.0f;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            d = std::fmax(d, std::fabs(a.m[r][c] - b.m[r][c]));
    return d;
}

// State 2 is rolling, 3 spinning, 4 locked, and 1 covers the rest: airborne, sliding without spin
// or lock, and held back. Spinning wins over locked, and contact is needed for anything but 1. The
// slip limit is inclusive: 0.6 still rolls, 0.8 does not.
TEST(GameTire, RollingStateFollowsHoldContactLockAndSlip) {
    const struct {
        const char* what;
        bool hold, ground, spinning, locked;
        float slip;
        int state;
        bool rolling;
    } rows[] = {
        {"rolling", false, true, false, false, 0.2f, 2, true},
        {"slip at the limit still rolls", false, true, false, false, 0.6f, 2, true},
        {"spinning", false, true, true, false, 0.9f, 3, false},
        {"spinning backwards", false, true, true, false, -0.9f, 3, false},
        {"locked", false, true, false, true, -0.1f, 4, false},
        {"locked and spinning counts as spinning", false, true, true, true, 0.9f, 3, false},
        {"sliding without spin or lock", false, true, false, false, 0.8f, 1, false},
        {"airborne", false, false, true, false, 0.9f, 1, false},
        {"held back keeps the rolling flag", true, true, true, false, 0.9f, 1, true},
    };
    for (const auto& row : rows) {
        TireFixture f;
        // The flag starts true so that a row expecting false proves it was cleared. The held back
        // row proves the opposite: its state becomes 1, yet the flag is left as it stood.
        f.tire->setRolling(true);
        f.onGround("Concrete", row.slip, row.spinning, row.locked);
        // Must come after onGround(), which would put the load back to 1200.
        if (!row.ground)
            f.tire->setLoad(0.0f);
        f.tire->updateEffects(kCar, row.hold);
        EXPECT_EQ(f.tire->getRollingState(), row.state) << row.what;
        EXPECT_EQ(f.tire->isRolling(), row.rolling) << row.what;
    }
}

// A report goes out when either the state or the surface name differs from what was last reported,
// so each step below changes one of the two and counts the messages.
TEST(GameTire, UnchangedStateAndSurfaceSendNothingAndEachChangeSendsOne) {
    TireFixture f;
    MessageLog log;
    f.onGround("Concrete", 0.1f);
    f.tire->updateEffects(kCar, false);
    ASSERT_EQ(log.messages.size(), 1u) << "1 -> 2 on concrete";
    EXPECT_EQ(log.messages[0].carId, kCar);
    EXPECT_EQ(log.messages[0].tireId, f.tire->getId());
    EXPECT_EQ(log.messages[0].rollingState, 2);
    EXPECT_EQ(log.messages[0].surfaceName, "Concrete");

    f.tire->updateEffects(kCar, false);
    EXPECT_EQ(log.messages.size(), 1u) << "nothing changed";

    f.onGround("Grass", 0.1f);
    f.tire->updateEffects(kCar, false);
    ASSERT_EQ(log.messages.size(), 2u) << "the surface alone changed";
    EXPECT_EQ(log.messages[1].rollingState, 2);
    EXPECT_EQ(log.messages[1].surfaceName, "Grass");

    // A slip of 0.9 with the wheel spinning moves the state from 2 to 3, while the name stays at
    // Grass.
    f.onGround("Grass", 0.9f, true);
    f.tire->updateEffects(kCar, false);
    ASSERT_EQ(log.messages.size(), 3u) << "the state alone changed";
    EXPECT_EQ(log.messages[2].rollingState, 3);
    EXPECT_EQ(f.tire->getEffectState(), 3);

    // In the air with the surface forgotten: one report of state 1 with no surface name, then
    // one more clearing the remembered name, then silence.
    f.tire->setLoad(0.0f);
    f.tire->setSurfaceType(nullptr);
    f.tire->updateEffects(kCar, false);
    ASSERT_EQ(log.messages.size(), 4u);
    EXPECT_EQ(log.messages[3].rollingState, 1);
    EXPECT_EQ(log.messages[3].surfaceName, "");
    EXPECT_EQ(f.tire->getLastReportedSurfaceName(), "Grass") << "an empty name is not remembered on a state change";
    f.tire->updateEffects(kCar, false);
    ASSERT_EQ(log.messages.size(), 5u);
    EXPECT_EQ(log.messages[4].surfaceName, "");
    f.tire->updateEffects(kCar, false);
    EXPECT_EQ(log.messages.size(), 5u);
}

// Contact depends on the load, so a tire without a surface type is still on the ground. Its report
// and its emitter use concrete for that update, while the stored surface stays null.
TEST(GameTire, TireOnGroundWithoutSurfaceRunsOnConcrete) {
    TireFixture f;
    MessageLog log;
    f.onGround(nullptr, 0.1f);
    f.tire->updateEffects(kCar, false);
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0].surfaceName, "Concrete");
    ASSERT_EQ(f.log.started.size(), 1u);
    EXPECT_STREQ(f.log.started[0]->particleFile, "particles\\near_tire_smoke.xml");
    EXPECT_EQ(f.tire->getSurfaceType(), nullptr) << "the fallback is not stored";
}

// Step 8 on a rear tire; one row per frame of a tire already on its surface.
TEST(GameTire, EffectIntensityAndActivityFollowSlipDistanceAndSurface) {
    // Smoke intensity is the slip, capped at 1, times the smoke setting: 0.9 · 0.5 = 0.45. Dirt
    // takes three times the slip, capped at 1, and ignores both the setting and the distance: 0.3
    // gives 0.9, and 0.5 gives 1.5, cut to 1. Activity is judged before the smoke setting is
    // applied: the asphalt row is active at 0.45, while plain concrete at 0.5 is not.
    const struct {
        const char* what;
        std::int32_t code;
        const char* surface;
        float slip, distance, smoke;
        bool ground;
        float intensity;
        bool active;
    } rows[] = {
        {"rear spinning on concrete", Tire::kLeftRear, "Concrete", 0.8f, 100.0f, 1.0f, true, 0.8f, true},
        {"below the threshold smokes faintly, inactive", Tire::kLeftRear, "Concrete", 0.5f, 100.0f, 1.0f, true, 0.5f,
         false},
        {"the smoke setting scales smoke", Tire::kRightRear, "Asphalt", 0.9f, 100.0f, 0.5f, true, 0.45f, true},
        {"smoke stays at full drive", Tire::kLeftRear, "Concrete", 1.7f, 100.0f, 1.0f, true, 1.0f, true},
        {"past 1500 ft nothing smokes", Tire::kLeftRear, "Concrete", 0.8f, 1600.0f, 1.0f, true, 0.0f, false},
        {"front tires never smoke", Tire::kLeftFront, "Concrete", 0.8f, 100.0f, 1.0f, true, 0.0f, false},
        {"braking slip never smokes", Tire::kLeftRear, "Concrete", -0.8f, 100.0f, 1.0f, true, 0.0f, false},
        {"grass throws dirt at a third of the slip", Tire::kLeftRear, "Grass", 0.3f, 100.0f, 0.5f, true, 0.9f, true},
        {"grass ignores the distance", Tire::kLeftRear, "Grass", 0.1f, 1600.0f, 1.0f, true, 0.3f, false},
        {"sand is as grass", Tire::kRightRear, "Sand", 0.5f, 100.0f, 1.0f, true, 1.0f, true},
        {"in the air nothing emits, activity kept", Tire::kLeftRear, "Concrete", 0.8f, 100.0f, 1.0f, false, 0.0f,
         true},
        {"in the air past 1500 ft: inactive", Tire::kLeftRear, "Concrete", 0.8f, 1600.0f, 1.0f, false, 0.0f, false},
    };
    for (const auto& row : rows) {
        TireFixture f(row.code);
        f.log.smokeFactor = row.smoke;
        f.log.worldY = row.distance;
        // The first update runs without slip and merely brings the tire onto its surface, so that
        // the second one measures driving the effect apart from switching it.
        f.onGround(row.surface, 0.0f);
        f.tire->updateEffects(kCar, false);  // switches the effect on
        ASSERT_EQ(f.log.started.size(), 1u) << row.what;
        // Forced on so that an expected false shows the update switched it off, and so that the
        // airborne row can show an activity left alone.
        f.log.active = true;
        f.onGround(row.surface, row.slip, true);
        if (!row.ground)
            f.tire->setLoad(0.0f);
        f.tire->updateEffects(kCar, false);
        EXPECT_NEAR(f.log.intensity, row.intensity, 1e-6f) << row.what;
        EXPECT_EQ(f.log.active, row.active) << row.what;
    }
}

// The node's world y stays 0 here while the tire is placed at y = 40, so the emitter check also
// shows that the emitter does not take the node's world translation.
TEST(GameTire, EmitterFollowsTheNodeAndDirtFollowsTheTire) {
    TireFixture f;
    const float position[3] = {-2.5f, 40.0f, 1.2f};
    const float velocity[3] = {1.0f, 30.0f, 0.0f};
    f.tire->setPosition(position);
    f.tire->setVelocity(velocity);
    VykMath::Matrix3x3 orientation;
    orientation.setRotationZ(0.4f);
    f.tire->setOrientation(orientation);
    f.onGround("Concrete", 0.9f, true);
    f.tire->updateEffects(kCar, false);
    EXPECT_EQ(largestDifference(f.log.orientation, orientation), 0.0f) << "the node takes the orientation as it is";
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(f.log.placed[i], position[i]);
        EXPECT_EQ(f.log.translation[i], position[i]);
    }
    EXPECT_FALSE(f.log.velocitySet) << "smoke does not take the tire's velocity";
    // Sand has to come second: the log does not clear velocitySet, so the check that smoke leaves
    // the velocity alone works only before a falling effect has run.
    f.onGround("Sand", 0.9f, true);
    f.tire->updateEffects(kCar, false);
    ASSERT_TRUE(f.log.velocitySet);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(f.log.velocity[i], velocity[i]);
}

// The tire remembers the surface its effect was chosen for and switches when the current one
// differs. The started list must therefore grow by one per change, through concrete, grass, none
// and concrete again.
TEST(GameTire, EffectSwitchesOncePerNewSurfaceAndNotWhileHeldBack) {
    TireFixture f;
    f.onGround("Concrete", 0.2f);
    f.tire->updateEffects(kCar, false);
    f.tire->updateEffects(kCar, false);
    ASSERT_EQ(f.log.started.size(), 1u);
    EXPECT_STREQ(f.log.started[0]->groupName, "smoke");

    // Held back: the tire is on grass but keeps its smoke emitter.
    f.onGround("Grass", 0.2f);
    // Holding back postpones the switch and does not drop it: the remembered surface stays
    // Concrete, so the first update after the release still sees a difference.
    f.tire->updateEffects(kCar, true);
    EXPECT_EQ(f.log.started.size(), 1u);
    EXPECT_EQ(f.tire->getEffectSurfaceName(), "Concrete");

    f.tire->updateEffects(kCar, false);
    f.tire->updateEffects(kCar, false);
    ASSERT_EQ(f.log.started.size(), 2u) << "concrete to grass switches once";
    EXPECT_STREQ(f.log.started[1]->particleFile, "particles\\grass.xml");
    EXPECT_STREQ(f.log.started[1]->groupName, "small particles");
    EXPECT_TRUE(f.log.started[1]->falls);

    // A surface without an effect drops the emitter; the effect is not driven any more.
    f.onGround("Dirt", 0.9f, true);
    f.tire->updateEffects(kCar, false);
    // Switching to no effect is itself recorded, as a null entry, hence three entries and not two.
    ASSERT_EQ(f.log.started.size(), 3u);
    EXPECT_EQ(f.log.started[2], nullptr);
    // Puts the marker value back. If it is still there after the update, the tire did not set an
    // intensity at all, which is stricter than finding 0.
    f.log.intensity = -1.0f;
    f.tire->updateEffects(kCar, false);
    EXPECT_EQ(f.log.intensity, -1.0f);

    // After a reset the same surface switches the effect on again.
    f.onGround("Concrete", 0.2f);
    f.tire->updateEffects(kCar, false);
    ASSERT_EQ(f.log.started.size(), 4u);
    // The reset also forgets the remembered effect surface, so concrete counts as new although the
    // tire was on it just before. Without that the fifth switch would not come.
    f.tire->reset();
    EXPECT_EQ(f.tire->getSurfaceType(), nullptr);
    EXPECT_EQ(f.tire->getEffectSurfaceName(), "");
    f.onGround("Concrete", 0.2f);
    f.tire->updateEffects(kCar, false);
    EXPECT_EQ(f.log.started.size(), 5u);
}

// A null result is what makes the tire drop its emitter, so a name that differs in case alone
// leaves the tire without an effect.
TEST(GameTire, EffectsForEachSurface) {
    EXPECT_STREQ(VykDynamics::tireEffectFor("Sand")->particleFile, "particles\\sand.xml");
    EXPECT_STREQ(VykDynamics::tireEffectFor("Asphalt")->particleFile, "particles\\near_tire_smoke.xml");
    EXPECT_FALSE(VykDynamics::tireEffectFor("Asphalt")->falls);
    EXPECT_EQ(VykDynamics::tireEffectFor("Gravel"), nullptr);
    EXPECT_EQ(VykDynamics::tireEffectFor("concrete"), nullptr) << "names compare exactly";
}

// The rear pair shows the smaller slip, moved toward the larger by a weight of 0.005 per ft/s
// of |vx| + |vy|, at most 0.25.
TEST(GameTire, RearPairBlendsItsSlipsWithSpeed) {
    // In the second row the weight is 0.005 · (5 + 15) = 0.1, giving 0.2 + 0.1 · 0.8 = 0.28;
    // adding the signed speeds would give 0.05 and 0.24. At 50 ft/s the weight just reaches 0.25,
    // and at 300 ft/s the cap holds it there. The rows also swap which tire has the smaller slip.
    const struct {
        float vx, vy, own, other, shown;
    } rows[] = {
        {0.0f, 0.0f, 0.9f, 0.3f, 0.3f},
        {-5.0f, 15.0f, 0.2f, 1.0f, 0.2f + 0.1f * 0.8f},
        {0.0f, 50.0f, 1.0f, 0.2f, 0.2f + 0.25f * 0.8f},
        {0.0f, 300.0f, 1.0f, 0.2f, 0.2f + 0.25f * 0.8f},
    };
    for (const auto& row : rows) {
        TireFixture left(Tire::kLeftRear);
        TireFixture right(Tire::kRightRear);
        left.tire->setPartner(right.tire.get());
        right.tire->setPartner(left.tire.get());
        const float v[3] = {row.vx, row.vy, 0.0f};
        // The right tire gets no velocity, so the expected weight has to come from the speed of
        // the tire being updated.
        left.tire->setVelocity(v);
        left.onGround("Concrete", row.own, true);
        // The right tire is not updated in this test; the blend reads the slip as it was set.
        right.onGround("Concrete", row.other, true);
        left.tire->updateEffects(kCar, false);  // effect on
        left.tire->updateEffects(kCar, false);
        // On concrete at distance 0, with the smoke setting at 1 and slips up to 1, the intensity
        // equals the blended slip, so it can be read here.
        EXPECT_NEAR(left.log.intensity, row.shown, 1e-6f) << row.vy;
    }
}

TEST(GameTire, LowEngineSpeedFactorAtThreeQuartersOfTheReference) {
    // The limit is inclusive: 0.75 · 1875 = 1406.25 still gives 1, and 1407 gives 0. For the last
    // row the limit is 1500.
    const struct {
        float rpm, reference, factor;
    } rows[] = {{1000.0f, 1875.0f, 1.0f}, {1406.25f, 1875.0f, 1.0f}, {1407.0f, 1875.0f, 0.0f}, {6000.0f, 2000.0f, 0.0f}};
    for (const auto& row : rows) {
        TireFixture f;
        f.owner.rpm = row.rpm;
        f.owner.reference = row.reference;
        EXPECT_EQ(f.tire->getLowEngineSpeedFactor(), 1.0f);
        // Runs held back, which shows that the factor is computed even when the effects are not
        // switched.
        f.tire->updateEffects(kCar, true);
        EXPECT_EQ(f.tire->getLowEngineSpeedFactor(), row.factor) << row.rpm;
    }
}

TEST(GameTire, GrowingTreadScalesRadiallyAndNarrows) {
    // Of a growth by 0.2 the tread shows 0.07; a shrinking tire follows the ratio in full.
    EXPECT_NEAR(VykDynamics::treadScale(1.2f, 1.0f), 1.07f, 1e-6f);
    EXPECT_NEAR(VykDynamics::treadScale(0.9f, 1.0f), 0.9f, 1e-6f);

    TireFixture f;
    // A tread ring at 1.5 ft and a hub vertex at 0.5 ft from the axle.
    f.log.mesh = {{0.4f, 1.5f, 0.0f}, {-0.4f, 0.0f, -1.5f}, {0.3f, 0.3f, 0.4f}};
    // Copied before anything is deformed, because the tire writes into the mesh in place.
    const std::vector<QmPoint3> loaded = f.log.mesh;
    // Has to run before deforming: it takes the loaded radius from the vertex farthest from the
    // axle, measured in y and z. The first two vertices give 1.5 and the third √(0.3² + 0.4²) =
    // 0.5.
    f.tire->analyseMesh();
    EXPECT_FLOAT_EQ(f.tire->getLoadedRadius(), 1.5f);

    // The ratio 1.8 / 1.5 = 1.2 gives the scale 1.07, so y goes from 1.5 to 1.605. The width
    // shrinks by half of that growth, 0.035, so x goes from 0.4 to 0.386.
    f.tire->setEffectiveRadius(1.8f);  // 1.2 times the loaded radius
    f.tire->deformMesh();
    EXPECT_EQ(f.log.meshChanges, 1);
    EXPECT_NEAR(f.log.mesh[0].y, 1.5f * 1.07f, 1e-5f);
    EXPECT_NEAR(f.log.mesh[0].x, 0.4f * 0.965f, 1e-6f);
    EXPECT_NEAR(f.log.mesh[1].z, -1.5f * 1.07f, 1e-5f);
    EXPECT_NEAR(f.log.mesh[1].x, -0.4f * 0.965f, 1e-6f);
    EXPECT_EQ(f.log.mesh[2], loaded[2]) << "the hub is not tread";

    f.tire->deformMesh();
    EXPECT_EQ(f.log.meshChanges, 1) << "nothing to do until the radius changes again";

    // Shrinking keeps the width; restoring gives back the loaded shape.
    f.tire->setEffectiveRadius(1.35f);
    // The scale applies to the loaded shape, not to the current one: 1.5 · 0.9 = 1.35, whereas
    // scaling the grown 1.605 would give about 1.44.
    f.tire->deformMesh();
    EXPECT_NEAR(f.log.mesh[0].y, 1.35f, 1e-5f);
    EXPECT_NEAR(f.log.mesh[0].x, 0.4f * 0.965f, 1e-6f) << "x is only touched while growing";
    f.tire->restoreShape();
    EXPECT_EQ(f.tire->getEffectiveRadius(), f.tire->getLoadedRadius());
    EXPECT_NEAR(f.log.mesh[0].y, 1.5f, 1e-6f);
    // Growing, shrinking and restoring each reported one change; the repeated call in between
    // reported none.
    EXPECT_EQ(f.log.meshChanges, 3);
}

// Without vertices the loaded radius stays at 1, and an effective radius of 1.3 must not lead to a
// change notice for a mesh that does not exist.
TEST(GameTire, ModelWithoutMeshIsNeverDeformed) {
    TireFixture f;
    f.tire->analyseMesh();
    EXPECT_EQ(f.tire->getLoadedRadius(), 1.0f);
    f.tire->setEffectiveRadius(1.3f);
    f.tire->deformMesh();
    EXPECT_EQ(f.log.meshChanges, 0);
}

// No view is passed to these tires. The surface logic must still run, remembering the effect's
// surface, and the node position must fall back to the position the tire was given.
TEST(GameTire, NullViewDrawsNothingAndReadsThePlacement) {
    VykTrack::SurfaceTypeResolver resolver;
    resolver.load("");
    Owner owner;
    Tire tire(Tire::kRightFront, VykDynamics::TireRecord{"slick", 180.0f, {1.0f, 2.0f, 3.0f}}, &owner, &resolver);
    EXPECT_EQ(tire.getNode(true), nullptr);
    EXPECT_EQ(tire.getOwnSurfaceType()->name, "Tire");
    const float position[3] = {3.0f, 250.0f, 1.0f};
    tire.setPosition(position);
    tire.setLoad(900.0f);
    tire.setSurfaceType(resolver.findByName("Asphalt"));
    tire.setLongitudinalSlip(0.95f);
    tire.setSpinning(true);
    tire.updateEffects(kCar, false);
    EXPECT_EQ(tire.getEffectSurfaceName(), "Asphalt");
    float node[3];
    tire.getNodePosition(node);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(node[i], position[i]);

    Tire bare(Tire::kLeftRear, VykDynamics::TireRecord{}, nullptr, nullptr);
    EXPECT_EQ(bare.getOwnSurfaceType(), nullptr) << "no resolver, no own surface";
    // Neither owner nor resolver exists here, so the update has to manage without both; with no
    // load the tire stays in state 1.
    bare.updateEffects(kCar, false);
    EXPECT_EQ(bare.getRollingState(), 1);
}

// What the skid marks read, found through the entity registry as the skid manager finds tires.
TEST(GameTire, SkidMarksReadTheTireThroughItsId) {
    TireFixture f;
    // Finds the tire by its id alone and then casts to the interface the skid marks read, so the
    // test fails if the tire is not registered or does not offer that interface.
    const auto* skid = dynamic_cast<const VykDynamics::SkidTire*>(VykDynamics::Entity::find(f.tire->getId()));
    ASSERT_NE(skid, nullptr);
    EXPECT_EQ(skid->getSurfaceContact(), nullptr) << "off the ground";
    EXPECT_EQ(skid->getContactNormal(), QmPoint3(0.0f, 0.0f, 1.0f)) << "no ground found";

    // The normal has unit length (0.36 + 0.64 = 1), so the expected value is the same whether or
    // not it gets normalized on the way.
    const float point[3] = {1.0f, 2.0f, 0.0f}, normal[3] = {0.0f, 0.6f, 0.8f}, velocity[3] = {0.0f, 20.0f, 0.0f};
    f.tire->setContactPoint(point);
    f.tire->setGroundNormal(normal);
    f.tire->setVelocity(velocity);
    f.onGround("Concrete", 0.9f, true);
    f.tire->setSpinRate(40.0f);
    f.tire->updateEffects(kCar, false);
    ASSERT_NE(skid->getSurfaceContact(), nullptr);
    // The contact is identified by its second name, the one that reads Concrete here.
    EXPECT_EQ(skid->getSurfaceContact()->secondName, "Concrete");
    EXPECT_EQ(skid->getContactPoint(), QmPoint3(1.0f, 2.0f, 0.0f));
    EXPECT_EQ(skid->getContactNormal(), QmPoint3(0.0f, 0.6f, 0.8f));
    EXPECT_EQ(skid->getTravelVector(), QmPoint3(0.0f, 20.0f, 0.0f));
    // The mark intensity is the tire's load, the 1200 set by onGround().
    EXPECT_EQ(skid->getMarkIntensity(), 1200.0f);
    EXPECT_EQ(skid->getEffectState(), 3);
    EXPECT_TRUE(VykVORNX::tireMarks(*skid)) << "spinning at 40 rad/s on concrete marks";

    // The spin rate is still 40, so the mark ends because the tire rolls again and not because the
    // wheel turns more slowly.
    f.onGround("Concrete", 0.1f);
    f.tire->updateEffects(kCar, false);
    EXPECT_FALSE(VykVORNX::tireMarks(*skid)) << "rolling leaves no mark";
}

// The tire's own report starts the skid manager's strip, which then follows its contact point.
TEST(GameTire, SpinningTireReportStartsASkidMarkThatFollowsIt) {
    QmRef<QmNode> decals = new QmNode;
    // Built before the tire reports anything, since a strip starts from the report; a manager
    // created later would miss the change to spinning.
    VykVORNX::SkidManager manager(nullptr, decals, nullptr, 2, 1.0f, 100);
    TireFixture f;
    const float normal[3] = {0.0f, 0.0f, 1.0f}, velocity[3] = {0.0f, 30.0f, 0.0f};
    f.tire->setGroundNormal(normal);
    f.tire->setVelocity(velocity);
    f.tire->setSpinRate(60.0f);
    // Rolling first puts the tire in state 2, so that the spin that follows is a change and gets
    // reported.
    f.onGround("Concrete", 0.2f);
    f.tire->updateEffects(kCar, false);
    EXPECT_EQ(manager.findStrip(f.tire->getId()), nullptr) << "a rolling tire leaves no mark";

    f.onGround("Concrete", 0.9f, true);
    f.tire->updateEffects(kCar, false);  // 2 -> 3 is reported
    // The strip belongs to the manager, so this pointer must not be used once the strip has ended
    // below.
    VykVORNX::SkidTriStrip* strip = manager.findStrip(f.tire->getId());
    ASSERT_NE(strip, nullptr);
    // The contact point moves 2 ft per frame, to y = 0, 2 and 4, and each update adds one point to
    // the strip.
    for (int frame = 0; frame < 3; ++frame) {
        const float point[3] = {-3.0f, 2.0f * static_cast<float>(frame), 0.0f};
        f.tire->setContactPoint(point);
        manager.update(false);
    }
    EXPECT_EQ(strip->count, 3);
    EXPECT_EQ(strip->surfaceName, "Concrete");
    // This is the third contact point, y = 2 · 2 = 4, with z raised slightly above the contact
    // height of 0.
    EXPECT_EQ(strip->lastPoint, QmPoint3(-3.0f, 4.0f, 0.041666668f));

    f.onGround("Concrete", 0.2f);  // rolling again: the strip ends at the next update
    f.tire->updateEffects(kCar, false);
    // The strip ends here, in the manager's update, which finds the tire no longer marking.
    manager.update(false);
    EXPECT_EQ(manager.findStrip(f.tire->getId()), nullptr);
}

} // namespace
