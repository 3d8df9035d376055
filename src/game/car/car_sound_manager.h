#pragma once
// CarSoundManager: the sounds of contact between the cars and the world. Tire skids are chosen
// by each tire's contact state and the surface under it and follow how hard the tire slips;
// scrapes and crashes are chosen by the two surfaces that touch and follow the impact and the
// car's speed. It listens for tire-state and collision events and is stepped once a tick by the
// race view, after the cars. One manager exists while a race or a replay is shown.
//
//   skid by surface       state 3 (spin)     state 4 (locked)   state 5 (sliding)
//   Grass, Sand, Gravel,  OffRoadSkid.wav    OffRoadSkid.wav    OffRoadSkid.wav
//     Dirt
//   Concrete, Asphalt     RoadSkid.wav       RoadSkid2.wav      RoadSkid2.wav
//   RumbleStrip           -                  -                  RoadSkid2.wav
//
//   body against          scrape             crash (impact above 8 ft/s)
//   Concrete, Asphalt,    Scrape.wav         WallCrash.wav
//     CementWall
//   SteelRailing          Scrape.wav         MetalCrash.wav
//   Body                  Scrape.wav         CarCrash.wav
//   Fence                 -                  FenceCrash.wav
//   Tire                  -                  TireCrash.wav

#include "core/events/event_map.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class QmNode;
namespace VykCollision {
class CollisionMessage;
}
namespace VykDynamics {
class TireStateMessage;
}
namespace VykSound {
class Sound;
}
namespace VykTrack {
class SurfaceType;
}

namespace VykVORNX {

class CarSoundManager {
public:
    static constexpr float kWheelSpeedScale = 125.66371f;  // rad/s: 20 rev/s
    static constexpr float kCrashSpeed = 8.0f;             // ft/s
    static constexpr float kVolumeScale = 30.0f;           // ft/s of impact, mph of car speed
    static constexpr float kScrapeHold = 0.25f;            // s
    static constexpr float kMinimumStep = 0.01f;           // s

    static std::string skidSoundName(int contactState, const std::string& surface);
    static std::string scrapeSoundName(const std::string& first, const std::string& second);
    static std::string crashSoundName(const std::string& first, const std::string& second);

    class ContactSound {
    public:
        ContactSound(int firstId, int secondId, const VykTrack::SurfaceType* secondSurface, int tag);
        ~ContactSound();
        ContactSound(const ContactSound&) = delete;
        ContactSound& operator=(const ContactSound&) = delete;
        bool handle(const VykCollision::CollisionMessage& message);
        // False once neither sound remains.
        bool tick(float step);
        VykSound::Sound* getCrashSound() const { return _crashSoundPtr; }
        VykSound::Sound* getScrapeSound() const { return _scrapeSoundPtr; }

    private:
        float _age = 0.0f;
        float _lastScrapeTime = 0.0f;
        int _firstId, _secondId;
        const VykTrack::SurfaceType* _secondSurfacePtr;
        int _contactTag;
        VykSound::Sound* _crashSoundPtr = nullptr;
        VykSound::Sound* _scrapeSoundPtr = nullptr;
    };

    CarSoundManager();
    ~CarSoundManager();
    CarSoundManager(const CarSoundManager&) = delete;
    CarSoundManager& operator=(const CarSoundManager&) = delete;

    void handleEvent(VykEvent::Event* event);
    void onTireState(const VykDynamics::TireStateMessage& message);
    void onCollision(const VykCollision::CollisionMessage& message);
    void update();

    VykSound::Sound* getSkidSound(int tireId) const;
    const std::vector<std::unique_ptr<ContactSound>>& getContacts() const { return _contacts; }

private:
    std::map<int, VykSound::Sound*> _skidSounds;
    std::vector<std::unique_ptr<ContactSound>> _contacts;
    VykEvent::EventMap<CarSoundManager> _eventMap;
};

} // namespace VykVORNX
