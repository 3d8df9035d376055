#pragma once
// Sector: one piece of a course, a straight or an arc of constant curvature, bounded left and
// right by the track edges (the racing surface) and, further out, by the walls. It answers the
// geometric questions the game asks many times a tick: containment, track distance, the points
// abreast of a point and the point at a track distance. Coordinates are the track scene's, in
// feet, z up; left and right are seen in the direction of travel.
//
// The derived data (centre-line samples, outline, length, directions, angles) is computed
// together by getGeometry; a present outline means the sector is prepared. Sampling the centre
// line asks the collision subsystem's first analyzer for the ground height.

#include "engine/scene/qm_point3.h"
#include "engine/scene/qm_ref_object.h"
#include "engine/scene/qm_tri_shape.h"
#include "files/scripts/sectors_data.h"

#include <cstdint>
#include <ostream>
#include <vector>

namespace VykTrack {

class Sector {
public:
    // Builds the sector from its record and prepares it (which throws without a collision
    // analyzer).
    Sector(const VykScript::SECSector& record, std::uint32_t id, Sector* previous);
    virtual ~Sector();
    Sector(const Sector&) = delete;
    Sector& operator=(const Sector&) = delete;

    // The outline; recomputes every derived value when not prepared or when rebuild is set.
    const std::vector<QmPoint3>& getGeometry(bool rebuild);
    void releaseGeometry();
    // Stores both right-wall corners and releases the prepared geometry.
    void setRightWall(const QmPoint3& start, const QmPoint3& end) {
        rightWallStart = start;
        rightWallEnd = end;
        releaseGeometry();
    }
    bool isPrepared() const { return !outline.empty(); }

    bool containsPoint(const QmPoint3& p);
    bool containsTrackDistance(float d) const;
    float getTrackDistance(const QmPoint3& p);
    // Leaves the three outputs untouched when the sector does not contain d.
    void getPointAtTrackDistance(float d, float lateral, QmPoint3& point, float& heading, QmPoint3& direction);
    QmPoint3 getCenterAtPoint(const QmPoint3& p);
    QmPoint3 getLeftWallAtPoint(const QmPoint3& p);
    QmPoint3 getRightWallAtPoint(const QmPoint3& p);
    QmPoint3 getLeftTrackEdgeAtPoint(const QmPoint3& p);
    QmPoint3 getRightTrackEdgeAtPoint(const QmPoint3& p);
    bool turnsLeft() const;
    QmPoint3 getGroundPoint(const QmPoint3& p);
    QmPoint3 getNearestCenterSample(const QmPoint3& p) const;
    // i must be below sampleCount.
    QmPoint3 getCenterSample(std::uint32_t i) const { return centerLine[i]; }
    float getEndHeight() const { return centerLine.empty() ? 0.0f : centerLine.back().z; }
    QmPoint3 getArcPoint(float angle, float radius, float height) const;
    QmPoint3 getGroundArcPoint(float angle, float radius, float sampleRadius) const;

    // Drawings and export, for the people who inspect and edit the course. The meshes are kept
    // until a rebuild, releaseGeometry or the sector's end; the outline mesh shows translucent
    // yellow when the sides are exchanged (the outline winds the wrong way).
    QmRef<QmTriShape> getOutlineMesh(float red, float green, float blue, float alpha, bool rebuild);
    QmRef<QmTriShape> getTrackMesh(float red, float green, float blue, float alpha, bool rebuild);
    void writeCad(std::ostream& stream);
    void writeCadEdges(std::ostream& stream);
    VykScript::SECSector& toRecord(VykScript::SECSector& record);
    void swapSides();
    // Evaluates every point query at 21 places along the sector and writes one row per place
    // (sector id, place, track distance, then the lateral offsets of the left wall, left track
    // edge, right track edge and right wall from the centre line).
    void selfCheck(std::ostream& stream);

    std::uint32_t id = 0;
    Sector* next = nullptr;
    Sector* previous = nullptr;
    bool isStraight = true;
    float courseLength = 0.0f;
    float startDistance = 0.0f;
    float startAngle = 0.0f;
    float endAngle = 0.0f;
    float leftWallRadius = 0.0f;
    float leftTrackRadius = 0.0f;
    float rightTrackRadius = 0.0f;
    float rightWallRadius = 0.0f;
    QmPoint3 centerPoint;
    QmPoint3 leftWallStart, leftWallEnd, rightWallStart, rightWallEnd;
    QmPoint3 leftTrackStart, leftTrackEnd, rightTrackStart, rightTrackEnd;
    float length = 0.0f;
    QmPoint3 forward;
    QmPoint3 right;
    float centerRadius = 0.0f;
    std::vector<QmPoint3> centerLine;
    float sampleSpacing = 10.0f;
    std::uint32_t sampleCount = 0;
    std::vector<QmPoint3> outline;
    std::uint32_t arcSegments = 0;
    QmRef<QmTriShape> outlineMesh;
    QmRef<QmTriShape> trackMesh;

private:
    void prepareIfNeeded();
    void alignCorners();
    void sampleCenterLine();
    void buildOutline();
    float sweep() const;
    QmPoint3 pointAbreast(const QmPoint3& p, float startOffset, float endOffset, const char* method);
};

} // namespace VykTrack
