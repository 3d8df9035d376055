#pragma once
// Course: one closed loop of sectors built from one sector set of the track's sector file, along
// which every track distance is measured. It owns its sectors, links them into a ring, finds the
// sector holding a point or a track distance (fanning out from the caller's hint), numbers the
// sectors from the track's reference point, and writes its debug drawings and tables.

#include "files/scripts/sectors_data.h"
#include "engine/scene/qm_node.h"
#include "track/sector.h"

#include <memory>
#include <string>
#include <vector>

namespace VykTrack {

class Course {
public:
    // Throws when the set holds no sector (a course is a ring of at least one).
    explicit Course(const VykScript::SECSectorSet& set);
    virtual ~Course();
    Course(const Course&) = delete;
    Course& operator=(const Course&) = delete;

    // A hint that is not a sector of this course is ignored.
    Sector* findSector(const QmPoint3& point, Sector* hint) const;
    Sector* findSectorByTrackDistance(float distance, Sector* hint) const;
    bool verify() const;
    // A sector made from the record with the id, appended to the ring after the last sector.
    Sector* addSector(const VykScript::SECSector& record, std::uint32_t id);
    void setTrackDistanceCoordinates(const QmPoint3& reference);
    VykScript::SECSectorSet& toSectorSet(VykScript::SECSectorSet& set);
    // Hangs a node under the parent holding each sector's outline and racing-surface meshes
    // (straights dim, arcs bright); the course keeps no reference to it.
    void createGeometry(QmNode* parent);

    void writeTrackEdgeWallDistances(const std::string& fileName);
    void fcadTrackWalls(const std::string& fileName);
    void fcadCourse(const std::string& fileName);
    void fcadTrackDistance(const std::string& fileName);
    void writeSectorSet(const std::string& fileName);

    const std::vector<Sector*>& getSectors() const { return _sectors; }
    const std::string& getName() const { return _name; }
    std::uint32_t getId() const { return _id; }
    std::uint32_t getNextId() const { return _nextId; }
    float getTrackLength() const { return _trackLength; }

private:
    template <class Test>
    Sector* search(Sector* hint, Test contains) const;
    // Finds the sector of a distance for the debug drawings, throwing the message when none.
    Sector* requireSector(float distance, Sector* hint, const char* message, const char* method) const;

    std::vector<Sector*> _sectors;
    std::string _name;
    std::uint32_t _id = 0;
    std::uint32_t _nextId = 0;
    float _trackLength = 0.0f;
};

} // namespace VykTrack
