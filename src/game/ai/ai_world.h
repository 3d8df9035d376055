#pragma once
// AiWorld: the generic drive-line follower's window on the course (ai_car_driver_follower.cpp):
// the sector a position lies in, the first or nearest drive-line point of a sector, and each
// tick the drive-line point a car should drive to next, over the track's main drive line (a
// chain of points, each in a course sector). It also holds the follower's distance constants.
// One instance at a time; whoever runs a plain AiCarDriver creates it (the game's own drivers
// need none). Sectors here carry no marker flag, so the marker rules never apply.
//
// Failures: VykError::Error "AiWorld singleton already exists", and "null Sector pointer
// encountered" for a drive-line point without a sector.

#include <cstdint>

namespace VykTrack {
class DriveLinePoint;
class Sector;
} // namespace VykTrack

namespace VykAi {

class AiWorld {
public:
    AiWorld();
    virtual ~AiWorld();
    AiWorld(const AiWorld&) = delete;
    AiWorld& operator=(const AiWorld&) = delete;

    // Null when none exists.
    static AiWorld* getSingletonPtr() { return s_instance; }

    // The first point of the main drive line in the sector; the line's first point when no point
    // lies in it.
    VykTrack::DriveLinePoint* getFirstSectorDLpoint(std::uint32_t sectorId);
    VykTrack::Sector* findSector(const float* position, VykTrack::Sector* hint);
    // The point a car in sector `carSector` at `position`, driving to `current`, drives to next.
    VykTrack::DriveLinePoint* nextDrivelinePoint(VykTrack::Sector* carSector, const float* position,
                                                 VykTrack::DriveLinePoint* current, float moved);
    VykTrack::DriveLinePoint* nearestDrivelinePoint(std::uint32_t sectorId, const float* position);
    VykTrack::DriveLinePoint* firstPointAfterSector(std::uint32_t sectorId);
    VykTrack::DriveLinePoint* firstPointOfNextSector(VykTrack::DriveLinePoint* point);
    float distanceToSectorEnd(VykTrack::DriveLinePoint* point);  // ft
    std::int32_t getPointCount();
    // Once: every point of the main drive line halfway towards its centre point.
    void smoothDrivelinePoints();

    float getLookAhead() const { return _lookAhead; }
    float getLaneWidth() const { return _laneWidth; }
    float getCloseRange() const { return _closeRange; }

private:
    static VykTrack::DriveLinePoint* firstPoint();
    static VykTrack::Sector* sectorOf(const VykTrack::DriveLinePoint* point);

    inline static AiWorld* s_instance = nullptr;
    std::int32_t _pointCount = 0;
    bool _pointsSmoothed = false;
    float _lookAhead = 40.0f;   // ft
    float _laneWidth = 12.0f;   // ft
    float _closeRange = 20.0f;  // ft
};

} // namespace VykAi
