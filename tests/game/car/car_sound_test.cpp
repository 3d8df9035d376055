// The car sounds: skid sounds by tire state and surface, scrapes and crashes by the surfaces that
// touch, their volumes, and the life of each sound, on a sound subsystem that records.
#include "collision/collision_message.h"
#include "collision/surface_type.h"
#include "dynamics/core/tire_state_message.h"
#include "dynamics/vehicle/game_tire.h"
#include "game/car/car_sound_manager.h"
#include "game/car/sample_race_car.h"
#include "core/error.h"
#include "media/sound_mixer.h"
#include "media/sound_subsystem.h"

#include <gtest/gtest.h>

using namespace VykVORNX;

namespace {

// Drives CarSoundManager and the race car's engine mixer against a fake sound subsystem that
// stores what it is told instead of playing it. The fake installs itself as the singleton, so it
// has to exist before a manager or car asks for a sound. A message or update goes into the code
// under test, and the result is read back by looking a sound up by file name. A null lookup then
// means the sound was destroyed or not made. Time moves only when a test advances the race clock.
struct FakeSound : VykSound::Sound {
    explicit FakeSound(std::string n, bool loop) : name(std::move(n)), looping(loop) {}
    std::string name;
    bool looping;
    bool playing = false;
    float volume = 0.0f, minimum = 0.0f, priority = 0.0f, recorded = 0.0f, pitch = 1.0f;
    int status = VykSound::kIdle;
    QmNode* node = nullptr;
    void update() override {}
    void play() override { playing = true, status = VykSound::kPlaying; }
    void stop() override { playing = false, status = VykSound::kStopped; }
    void pause() override {}
    void rewind() override {}
    void attachTo(QmNode* n) override { node = n; }
    void setPosition(const QmPoint3&) override {}
    void setLooping(int) override {}
    void setVolume(float v) override { volume = v; }
    void setPitch(float p) override { pitch = p; }
    void setRecordedFrequency(float f) override { recorded = f; }
    void setDistances(float lo, float, bool) override { minimum = lo; }
    void setPriority(float p) override { priority = p; }
    int isLooping() const override { return looping; }
    float getVolume() const override { return volume; }
    int getStatus() const override { return status; }
    float getPitch() const override { return pitch; }
    float getRecordedFrequency() const override { return recorded; }
    void getDistances(float& lo, float& hi, bool& flag) const override { lo = minimum, hi = 1600.0f, flag = true; }
    float getMinDistance() const override { return minimum; }
    int getKind() const override { return VykSound::kKind3D; }
    QmRef<QmNode> getParentNode() const override { return node; }
    float getPriority() const override { return priority; }
    float getAudibility() const override { return 1.0f; }
};

// Owns each sound through a unique_ptr, so the raw pointers handed out stay valid while the vector
// grows and die in destroySound. A test must not touch a FakeSound it found earlier once the code
// under test may have destroyed it.
struct FakeSounds : VykSound::SoundSubsystem {
    FakeSounds() { _setSingletonPtr(this); }
    std::vector<std::unique_ptr<FakeSound>> live;
    std::vector<std::string> destroyed;
    void update(bool) override {}
    std::string getLastError() override { return ""; }
    void setMasterVolume(float) override {}
    void playOneShot(const std::string&, float) override {}
    void initialize() override {}
    void shutdown() override {}
    VykSound::Sound* createSound(const std::string& fileName, int, bool looping) override {
        live.push_back(std::make_unique<FakeSound>(fileName, looping));
        return live.back().get();
    }
    void destroySound(VykSound::Sound* sound) override {
        for (auto it = live.begin(); it != live.end(); ++it)
            if (it->get() == sound) {
                // The name is copied out before the erase, because erasing the entry deletes the
                // sound that holds it.
                destroyed.push_back((*it)->name);
                live.erase(it);
                return;
            }
    }
    void stopAll() override {}
    void pauseAll() override {}
    void pausePlaying(std::list<VykSound::Sound*>&) override {}
    void resumeSounds(std::list<VykSound::Sound*>&) override {}
    int getProviderCount() const override { return 0; }
    std::string getProviderName(int) const override { return ""; }
    std::string getCurrentProviderName() const override { return ""; }
    int findProvider(const std::string&) const override { return -1; }
    bool setProvider(const std::string&) override { return false; }
    // Returns the first live sound with that file name, so two sounds of the same file can't be
    // told apart here.
    FakeSound* find(const std::string& name) const {
        for (const auto& s : live)
            if (s->name == name)
                return s.get();
        return nullptr;
    }
};

TEST(CarSounds, SoundFilesBySurfaceAndState) {
    EXPECT_EQ(CarSoundManager::skidSoundName(3, "Concrete"), "RoadSkid.wav");
    EXPECT_EQ(CarSoundManager::skidSoundName(4, "Asphalt"), "RoadSkid2.wav");
    EXPECT_EQ(CarSoundManager::skidSoundName(5, "Dirt"), "OffRoadSkid.wav");
    // The surface alone doesn't decide: the rumble strip gives no file in state 3 but
    // RoadSkid2.wav in state 5, while Concrete does give one in state 3.
    EXPECT_EQ(CarSoundManager::skidSoundName(3, "RumbleStrip"), "");
    EXPECT_EQ(CarSoundManager::skidSoundName(5, "RumbleStrip"), "RoadSkid2.wav");
    EXPECT_EQ(CarSoundManager::skidSoundName(2, "Concrete"), "");
    EXPECT_EQ(CarSoundManager::skidSoundName(3, ""), "");
    EXPECT_EQ(CarSoundManager::crashSoundName("Body", "SteelRailing"), "MetalCrash.wav");
    EXPECT_EQ(CarSoundManager::crashSoundName("Body", "Tire"), "TireCrash.wav");
    EXPECT_EQ(CarSoundManager::scrapeSoundName("Body", "Fence"), "");
    EXPECT_EQ(CarSoundManager::scrapeSoundName("Tire", "Concrete"), "");
}

// Member order matters: sounds is declared before manager, so the fake subsystem is registered by
// the time the manager is constructed. The constructor body runs after both exist.
struct SoundRig : RaceCarTest::SampleRaceCar {
    SoundRig() {
        view.raceClock = raceClock;
        body = new VykTrack::SurfaceType("Body", {}, 1, nullptr);
        wall = new VykTrack::SurfaceType("CementWall", {}, 2, nullptr);
        car->findSceneNodes();
    }
    // The manager goes first, while the fake subsystem, the surfaces and the car it may still have
    // sounds on are all alive.
    ~SoundRig() { manager.reset(); }
    // Builds a contact between the car's body and the wall, with 0 as the other entity's id. Only
    // the closing speed varies, so it alone separates a crash from a scrape in these tests.
    VykCollision::CollisionMessage hit(float speed) {
        VykCollision::CollisionMessage m;
        m.firstEntityId = car->getId();
        m.secondEntityId = 0;
        m.firstSurface = body.Get();
        m.secondSurface = wall.Get();
        m.closingSpeed = speed;
        return m;
    }
    void tick() {
        // The clock moves before the update, so the manager sees the new 1/60 s in the same tick.
        advance(1.0f / 60.0f);
        manager->update();
    }
    FakeSounds sounds;
    RaceCarTest::FakeRaceView view;
    QmRef<VykTrack::SurfaceType> body, wall;
    std::unique_ptr<CarSoundManager> manager = std::make_unique<CarSoundManager>();
};

TEST(CarSounds, CrashVolumeFollowsTheImpactAndASlowContactScrapesUntilItStops) {
    SoundRig rig;
    struct Case {
        float speed;
        // Both volumes agree with closing speed / 30, capped at 1: 15 / 30 = 0.5, and 45 / 30 =
        // 1.5 becomes 1.0.
        const char* sound;
        float volume;
    } cases[] = {{45.0f, "WallCrash.wav", 1.0f}, {15.0f, "WallCrash.wav", 0.5f}};
    for (const Case& c : cases) {
        auto m = rig.hit(c.speed);
        rig.manager->onCollision(m);
        FakeSound* crash = rig.sounds.find(c.sound);
        ASSERT_NE(crash, nullptr);
        EXPECT_FLOAT_EQ(crash->volume, c.volume);
        EXPECT_TRUE(crash->playing);
        EXPECT_EQ(crash->node, rig.car->getAuxiliaryNode().Get());
        // Sets the status to kStopped, as a finished one-time sound would report. The next update
        // has to notice this, destroy the sound and drop its contact, which also leaves a clean
        // start for the next case.
        crash->stop();  // played out
        rig.tick();
        EXPECT_EQ(rig.sounds.find(c.sound), nullptr);
        EXPECT_TRUE(rig.manager->getContacts().empty());
    }
    // At 8 ft/s it scrapes, at the car's speed over 30 mph.
    rig.car->setSpeed(22.0f);  // 15 mph
    auto m = rig.hit(8.0f);
    rig.manager->onCollision(m);
    FakeSound* scrape = rig.sounds.find("Scrape.wav");
    ASSERT_NE(scrape, nullptr);
    // The car's speed sets this volume, not the impact: 22 ft/s is 15 mph and 15 / 30 = 0.5, while
    // the closing speed of 8 would give about 0.27 on the crash scale.
    EXPECT_NEAR(scrape->volume, 0.5f, 1e-3f);
    EXPECT_EQ(rig.manager->getContacts().size(), 1u);
    for (int t = 0; t < 15; ++t)  // 0.25 s: held
        rig.tick();
    EXPECT_NE(rig.sounds.find("Scrape.wav"), nullptr);
    rig.tick();  // the first update more than 0.25 s after the last scrape message
    EXPECT_EQ(rig.sounds.find("Scrape.wav"), nullptr);
    EXPECT_TRUE(rig.manager->getContacts().empty());
}

TEST(CarSounds, SkidSoundFollowsTheTireStateAndStandsStillWithTheClock) {
    SoundRig rig;
    auto* tire = dynamic_cast<VykDynamics::Tire*>(rig.car->getTire(3));
    ASSERT_NE(tire, nullptr);
    // The message alone creates and starts the looping sound; no update has run yet.
    rig.manager->onTireState(VykDynamics::TireStateMessage(rig.car->getId(), tire->getId(), 3, "Concrete"));
    FakeSound* skid = rig.sounds.find("RoadSkid.wav");
    ASSERT_NE(skid, nullptr);
    EXPECT_TRUE(skid->playing);
    EXPECT_TRUE(skid->looping);
    // Spinning at 20 rev/s with slip ratio 1.5: volume 0.75 times the tire's skid gain.
    tire->setRollingState(3);
    tire->setSpinRate(125.66371f);
    tire->setLongitudinalSlip(1.5f);
    rig.tick();
    EXPECT_NEAR(skid->volume, 0.75f * tire->getLowEngineSpeedFactor(), 1e-4f);
    // A still clock changes nothing.
    rig.raceClock->stop();
    // The slip changes while the clock stands, so the volume staying at its 0.75 level shows that
    // the update didn't take up the new value.
    tire->setLongitudinalSlip(0.5f);
    rig.tick();
    EXPECT_NEAR(skid->volume, 0.75f * tire->getLowEngineSpeedFactor(), 1e-4f);
    rig.raceClock->start();
    // Locked: replaced by the locked-wheel skid; rolling removes it.
    rig.manager->onTireState(VykDynamics::TireStateMessage(rig.car->getId(), tire->getId(), 4, "Concrete"));
    // From here the skid pointer is dangling, since the fake deleted that sound; the lookups go by
    // name instead.
    EXPECT_EQ(rig.sounds.find("RoadSkid.wav"), nullptr);
    ASSERT_NE(rig.sounds.find("RoadSkid2.wav"), nullptr);
    rig.manager->onTireState(VykDynamics::TireStateMessage(rig.car->getId(), tire->getId(), 2, "Concrete"));
    EXPECT_EQ(rig.manager->getSkidSound(tire->getId()), nullptr);
    EXPECT_TRUE(rig.sounds.live.empty());
}

TEST(CarSounds, WithoutTheSynthesizerARaceCarBlendsItsIdleAndHighRecordings) {
    // Declared before sounds, so it would be destroyed after it. That is why the car is reset by
    // hand at the end, while the subsystem can still take the recordings back.
    RaceCarTest::SampleRaceCar made;
    FakeSounds sounds;
    RaceCarTest::RaceOf race(made.car.get());
    VORNCar& car = *made.car;
    VORNCar tow(made.carFile.tunable(), "Tow", 0, nullptr);
    // The sample engine needs the car's scene to hang on.
    EXPECT_THROW(car.activate(made.raceClock), VykError::Error);
    // The activation that threw must leave the car usable, as the same car is activated again
    // after its nodes are found.
    car.findSceneNodes();
    car.activate(made.raceClock);
    ASSERT_NE(car.getEngineSoundMixer(), nullptr);
    FakeSound* idle = sounds.find("Idle.wav");
    FakeSound* high = sounds.find("RPM.wav");
    ASSERT_NE(idle, nullptr);
    ASSERT_NE(high, nullptr);
    EXPECT_EQ(idle->recorded, 1875.0f);
    EXPECT_EQ(high->recorded, 3000.0f);
    EXPECT_EQ(idle->minimum, 20.0f);
    // A loose car stays silent; hitched and under its full motion it plays at its engine speed.
    made.advance(1.0f / 60.0f);
    car.update();
    EXPECT_FALSE(car.getEngineSoundMixer()->isPlaying());
    car.setTowVehicle(&tow);
    car.setMotionKind(VORNCar::NORMAL);
    car.setEngineRunning(true);
    // Equal to the idle recording's own 1875, so the pitch comes to 1875 / 1875 = 1.
    car.setEngineRpm(1875.0f);
    made.advance(1.0f / 60.0f);
    car.update();
    EXPECT_TRUE(car.getEngineSoundMixer()->isPlaying());
    EXPECT_NEAR(idle->pitch, 1.0f, 1e-4f);  // the idle recording at its own speed
    // Towed again: the engine stops sounding.
    car.setMotionKind(VORNCar::TOWED);
    made.advance(1.0f / 60.0f);
    car.update();
    EXPECT_FALSE(car.getEngineSoundMixer()->isPlaying());
    // The reference car dangles after this line.
    made.car.reset();
    EXPECT_TRUE(sounds.live.empty());  // the mixer gave both recordings back
}

} // namespace
