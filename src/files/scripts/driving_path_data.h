#pragma once
// The records of a driving path file (".drp"): numbered closed paths of a track, each a list of
// segments with a target velocity, an alternate path and six points across the track.

#include <cstdint>
#include <string>
#include <vector>

namespace VykScript {

class DRPXYZ {
public:
    DRPXYZ() = default;
    DRPXYZ(float x, float y, float z) : x(x), y(y), z(z) {}
    virtual ~DRPXYZ() = default;
    float x = 0.0f;  // ft, track frame
    float y = 0.0f;
    float z = 0.0f;
};

class DRPSegment {
public:
    virtual ~DRPSegment() = default;
    std::uint32_t alternatePath = 0;
    std::uint32_t targetVelocity = 0;  // as written; the track model converts it to a float
    DRPXYZ drivingPoint;
    DRPXYZ leftWall;
    DRPXYZ leftTrack;
    DRPXYZ centerPoint;
    DRPXYZ rightTrack;
    DRPXYZ rightWall;
};

class DRPPath {
public:
    virtual ~DRPPath() = default;
    std::uint32_t id = 0;
    std::string name;
    std::vector<DRPSegment> segments;  // file order; the last is followed by the first
    std::uint32_t nextPath = 0;
};

class DrivingPathData {
public:
    virtual ~DrivingPathData() = default;
    std::string time;
    std::string date;
    std::string version;
    std::string displayName;
    std::vector<DRPPath> paths;
};

} // namespace VykScript
