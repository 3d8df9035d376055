// Skid marks: which tires mark, how a strip grows behind a tire, surface transitions, capacity
// and the manager's pool.

#include "dynamics/core/entity.h"
#include "track/skid_manager.h"
#include "dynamics/core/skid_tire.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using VykVORNX::SkidManager;
using VykVORNX::SkidTriStrip;

namespace {

// A tire that is both an entity and a skid tire, with its whole state in public fields. The tests
// change those fields between updates to steer the manager. It registers itself under an id
// because the state message and the strip look-up identify a tire by that id alone.
class FakeTire : public VykDynamics::Entity, public VykDynamics::SkidTire {
public:
    // The surface the tire rolls on is the contact's second name, which decides both whether it
    // marks and which texture band it gets.
    FakeTire() : id(VykDynamics::Entity::allocateId(this)) { contact.secondName = "Asphalt"; }
    ~FakeTire() override { VykDynamics::Entity::releaseId(id); }
    // A null contact means the tire is off the ground, and such a tire does not mark.
    const VykTrack::SurfaceContact* getSurfaceContact() const override { return inContact ? &contact : nullptr; }
    bool isSpinning() const override { return spinning; }
    float getSpinRate() const override { return spinRate; }
    int getEffectState() const override { return state; }
    QmPoint3 getContactPoint() const override { return at; }
    QmPoint3 getTravelVector() const override { return QmPoint3(0.0f, 1.0f, 0.0f); }
    QmPoint3 getContactNormal() const override { return QmPoint3(0.0f, 0.0f, 1.0f); }
    float getMarkIntensity() const override { return intensity; }

    std::int32_t id;
    VykTrack::SurfaceContact contact;
    bool inContact = true;
    bool spinning = false;
    float spinRate = 0.0f;
    // With no spin, state 3 marks on asphalt, so a fresh tire can start a strip without further
    // setup.
    int state = 3;
    QmPoint3 at;
    float intensity = 1000.0f;  // opacity 0.5
};

TEST(SkidMarks, WhichTiresMark) {
    // 8 pi is about 25.13, so the two rates, 25.03 and 25.23, lie just below and just above the
    // spin limit on concrete.
    const float fast = 8.0f * std::numbers::pi_v<float> + 0.1f;
    const float slow = 8.0f * std::numbers::pi_v<float> - 0.1f;
    struct Row {
        const char* surface;
        int state;
        bool spinning;
        float spinRate;
        bool marks;
    };
    // The answer depends on surface and state together: state 2 marks on sand but not on asphalt.
    // A spinning tire marks gravel even at rate 0, while on concrete a spin below the limit
    // suppresses the mark although the state is 3.
    const Row rows[] = {
        {"Asphalt", 2, false, 0.0f, false}, {"Sand", 2, false, 0.0f, true},   {"Gravel", 0, true, 0.0f, true},
        {"Concrete", 3, true, slow, false}, {"Concrete", 3, true, fast, true}, {"Asphalt", 5, false, 0.0f, true},
        {"Asphalt", 6, false, 0.0f, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.surface) + " state " + std::to_string(row.state));
        FakeTire tire;
        tire.contact.secondName = row.surface;
        tire.state = row.state;
        tire.spinning = row.spinning;
        tire.spinRate = row.spinRate;
        EXPECT_EQ(VykVORNX::tireMarks(tire), row.marks);
    }
    FakeTire airborne;
    airborne.inContact = false;
    EXPECT_FALSE(VykVORNX::tireMarks(airborne));
}

TEST(SkidMarks, TextureBandsPerSurface) {
    // Bands are 0.140625 (9/64) wide and the starts are multiples of it, for example asphalt at 2
    // * 0.140625 = 0.28125. Binary floats hold these values exactly, so plain equality works.
    // Cement walls share the concrete band, and a name without a band of its own, such as Ice,
    // gets the first one.
    const std::pair<const char*, float> rows[] = {{"Grass", 0.0f},     {"Concrete", 0.140625f}, {"CementWall", 0.140625f},
                                                  {"Asphalt", 0.28125f}, {"Sand", 0.421875f},   {"Gravel", 0.5625f},
                                                  {"Dirt", 0.703125f},   {"RumbleStrip", 0.84375f}, {"Ice", 0.0f}};
    for (const auto& [surface, u0] : rows) {
        SCOPED_TRACE(surface);
        EXPECT_EQ(VykVORNX::textureBand(surface).u0, u0);
        EXPECT_EQ(VykVORNX::textureBand(surface).u1, u0 + 0.140625f);
    }
    EXPECT_EQ(VykVORNX::textureBand("").u1, 0.0f);
}

class SkidManagerTest : public ::testing::Test {
protected:
    // Announces the tire and looks its strip up straight afterwards, so the manager must have
    // handled the message by the time broadcast returns. The result is null when the manager
    // started nothing, as when it is disabled.
    SkidTriStrip* started() {
        VykDynamics::TireStateMessage message(tire.id);
        message.broadcast();
        return manager.findStrip(tire.id);
    }
    const QmPoint3* vertices(SkidTriStrip* strip) { return strip->getStrip()->TriData()->GetVertices(); }
    const QmRGBA* colours(SkidTriStrip* strip) { return strip->getStrip()->TriData()->GetColors(); }
    const QmPoint2D* uvs(SkidTriStrip* strip) { return strip->getStrip()->TriData()->GetTextures(); }

    QmRef<QmNode> decals = new QmNode;
    // A pool of two strips, a new pair once the tire has gone more than 1 ft, and room for 100
    // pairs in a strip. The decal node must be declared first because members are initialised in
    // order and the manager hangs its root below that node.
    SkidManager manager{nullptr, decals, nullptr, 2, 1.0f, 100};
    FakeTire tire;
};

TEST_F(SkidManagerTest, ATireStateEventStartsOneStripAndTheHeadCommitsEveryFoot) {
    ASSERT_EQ(decals->GetArrayCount(), 1u);
    EXPECT_STREQ(decals->GetAt(0)->NameString(), "SkidManager::_rootSPtr");
    SkidTriStrip* strip = started();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(started(), strip);  // a tire keeps its strip
    EXPECT_EQ(manager.getFreeStrips().size(), 1u);
    // The first update commits at once; then 0.3 ft a frame commits when s first exceeds 1 ft.
    const int expectedCount[] = {1, 1, 1, 1, 2, 2, 2, 2, 3};
    // Frames 1 to 3 reach 0.3, 0.6 and 0.9 ft and commit nothing. Frame 4 reaches 1.2 ft and
    // commits, and frame 8 is again 1.2 ft further on.
    for (int frame = 0; frame < 9; ++frame) {
        tire.at = QmPoint3(0.0f, 0.3f * static_cast<float>(frame), 0.0f);
        // Taken before the update, since a commit raises the count and the index would then point
        // past the pair just written. Each pair takes two vertices.
        const std::size_t head = 2 * static_cast<std::size_t>(strip->count);
        manager.update(false);
        EXPECT_EQ(strip->count, expectedCount[frame]) << "frame " << frame;
        // The head pair follows the tire every frame, half an inch up, 0.55 ft either side.
        EXPECT_NEAR(vertices(strip)[head].y, tire.at.y, 1e-6f);
        EXPECT_NEAR(vertices(strip)[head].z, 0.041666668f, 1e-7f);
        EXPECT_NEAR(std::fabs(vertices(strip)[head].x), 0.55f, 1e-6f);
    }
    EXPECT_EQ(colours(strip)[0], QmRGBA(1.0f, 1.0f, 1.0f, 0.5f));
    EXPECT_EQ(uvs(strip)[0].x, 0.28125f);
    // Held frames change nothing.
    tire.at.y += 5.0f;
    // Without the hold, a move of 5 ft would have committed a pair.
    manager.update(true);
    EXPECT_EQ(strip->count, 3);
}

TEST_F(SkidManagerTest, CrossingOntoGrassWritesAHalfOpaqueTransitionPairBehindTheTire) {
    SkidTriStrip* strip = started();
    manager.update(false);  // committed at the origin on asphalt
    tire.contact.secondName = "Grass";
    tire.at = QmPoint3(0.0f, 0.5f, 0.0f);
    // The tire has moved only 0.5 ft, less than the commit distance, so it is the change of
    // surface that forces both pairs.
    manager.update(false);
    ASSERT_EQ(strip->count, 3);  // head, transition, both committed
    EXPECT_EQ(uvs(strip)[2].x, 0.28125f);  // the head pair keeps the old band
    EXPECT_NEAR(vertices(strip)[4].y, 0.5f - 2.0f / 3.0f, 1e-6f);
    EXPECT_EQ(uvs(strip)[4].x, 0.0f);
    EXPECT_EQ(colours(strip)[4].a, 0.25f);
    EXPECT_EQ(strip->surfaceName, "Grass");
}

TEST_F(SkidManagerTest, SandWidensTheMark) {
    tire.contact.secondName = "Sand";
    tire.contact.heightOffset = -0.2f;
    SkidTriStrip* strip = started();
    manager.update(false);
    // That is 0.2 more than the 0.55 on asphalt, the size of the height offset set above.
    EXPECT_NEAR(std::fabs(vertices(strip)[0].x), 0.75f, 1e-6f);
}

TEST_F(SkidManagerTest, AFullStripEndsAndReturnsToThePool) {
    SkidTriStrip* strip = started();
    // At 2 ft a frame every update commits, so 100 frames fill the 100 pairs exactly.
    for (int frame = 0; frame < 100; ++frame) {
        tire.at = QmPoint3(0.0f, 2.0f * static_cast<float>(frame), 0.0f);
        manager.update(false);
    }
    EXPECT_EQ(strip->count, 100);
    EXPECT_FALSE(strip->active);
    EXPECT_EQ(manager.findStrip(tire.id), nullptr);
    EXPECT_EQ(manager.getFreeStrips().size(), 2u);
    // The tire needs a new strip: the other free one, so the old marks stay.
    EXPECT_NE(started(), strip);
}

TEST_F(SkidManagerTest, GoneOrStoppedTiresEndTheirStrips) {
    SkidTriStrip* strip = started();
    // State 2 does not mark on asphalt, so the next update ends the strip.
    tire.state = 2;
    manager.update(false);
    EXPECT_FALSE(strip->active);
    EXPECT_TRUE(manager.getActiveStrips().empty());
    tire.state = 3;
    SkidTriStrip* again = started();
    VykDynamics::Entity::releaseId(tire.id);  // the tire is gone
    manager.update(false);
    EXPECT_FALSE(again->active);
    // The tire's destructor releases its id, so it needs a live one again.
    tire.id = VykDynamics::Entity::allocateId(&tire);
}

TEST_F(SkidManagerTest, DisabledManagerStartsNothingAndFreesItsStrips) {
    ASSERT_NE(started(), nullptr);
    // Disabling returns the running strips to the pool at once, without waiting for an update, and
    // hides the root. Later tire events are ignored until the manager is enabled again.
    manager.setEnabled(false);
    EXPECT_TRUE(manager.getActiveStrips().empty());
    EXPECT_EQ(manager.getFreeStrips().size(), 2u);
    EXPECT_TRUE(manager.getRoot()->GetAppCulled());
    EXPECT_EQ(started(), nullptr);
    manager.setEnabled(true);
    EXPECT_FALSE(manager.getRoot()->GetAppCulled());
    EXPECT_NE(started(), nullptr);
}

} // namespace
