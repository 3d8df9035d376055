#pragma once
// The records of a sector file (".sec"): the drivable geometry of a track as sector sets, one
// per course. Each record has a text output that writes the sector file's form of it.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace VykScript {

class SECXYZ {
public:
    SECXYZ() = default;
    SECXYZ(float x, float y, float z) : x(x), y(y), z(z) {}
    virtual ~SECXYZ() = default;
    float x = 0.0f;  // track frame
    float y = 0.0f;
    float z = 0.0f;
};

class SECPointRadius {
public:
    SECPointRadius() = default;
    SECPointRadius(const SECXYZ& point, float radius) : radius(radius), point(point) {}
    virtual ~SECPointRadius() = default;
    float radius = 0.0f;
    SECXYZ point;
};

// An edge across the track, from left to right.
class SECSegment {
public:
    SECSegment() = default;
    SECSegment(const SECPointRadius& leftWall, const SECPointRadius& leftTrack,
               const SECPointRadius& rightTrack, const SECPointRadius& rightWall)
        : leftWall(leftWall), leftTrack(leftTrack), rightTrack(rightTrack), rightWall(rightWall) {}
    virtual ~SECSegment() = default;
    SECPointRadius leftWall;
    SECPointRadius leftTrack;
    SECPointRadius rightTrack;
    SECPointRadius rightWall;
};

class SECSector {
public:
    SECSector() = default;
    SECSector(std::string name, const SECXYZ& centerPoint, const SECSegment& start,
              const SECSegment& end, std::uint32_t alternateSector)
        : name(std::move(name)), centerPoint(centerPoint), start(start), end(end),
          alternateSector(alternateSector) {}
    virtual ~SECSector() = default;
    std::string name;
    SECXYZ centerPoint;
    SECSegment start;
    SECSegment end;
    std::uint32_t alternateSector = 0;
};

class SECSectorSet {
public:
    SECSectorSet() = default;
    SECSectorSet(std::uint32_t id, std::string name, std::vector<SECSector> sectors,
                 std::uint32_t nextSectorSet)
        : id(id), name(std::move(name)), sectors(std::move(sectors)),
          nextSectorSet(nextSectorSet) {}
    virtual ~SECSectorSet() = default;
    std::uint32_t id = 0;
    std::string name;
    std::vector<SECSector> sectors;  // file order
    std::uint32_t nextSectorSet = 0;
};

class SectorsData {
public:
    SectorsData() = default;
    SectorsData(std::string time, std::string date, std::string version, std::string displayName,
                std::vector<SECSectorSet> sectorSets)
        : time(std::move(time)), date(std::move(date)), version(std::move(version)),
          displayName(std::move(displayName)), sectorSets(std::move(sectorSets)) {}
    virtual ~SectorsData() = default;
    std::string time;
    std::string date;
    std::string version;
    std::string displayName;
    std::vector<SECSectorSet> sectorSets;  // file order
};

// The sector file's text forms. Floats have six decimals and the reader takes every written
// number back to the same text; names lose double quotes and line breaks.
std::ostream& operator<<(std::ostream& stream, const SECXYZ& point);          // (x,y,z);
std::ostream& operator<<(std::ostream& stream, const SECPointRadius& entry);  // {R= r; P(..);}
std::ostream& operator<<(std::ostream& stream, const SECSegment& edge);       // {LW..LT..RT..RW..};
std::ostream& operator<<(std::ostream& stream, const SECSector& sector);      // seven lines
std::ostream& operator<<(std::ostream& stream, const SECSectorSet& set);
std::ostream& operator<<(std::ostream& stream, const SectorsData& data);

} // namespace VykScript
