// The sector's drawings and self-check: the plan-view CAD records the course writes into its
// debug drawings, and the table of boundary offsets.

#include "core/fcad/fcad.h"
#include "track/sector.h"
#include "track/track_local.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace VykTrack {

namespace {

// FCAD colour numbers of the drawings.
constexpr int kFront = 8, kRight = 1, kBack = 13, kLeft = 2, kCentre = 10, kEdge = 9;

void writeLine(std::ostream& stream, const QmPoint3& a, const QmPoint3& b, int colour) {
    stream << VykFcad::FCAD().line(a.x, a.y, b.x, b.y, colour, 0) << "\n";
}

// The corners must come in order round the quad, as swapping two would draw crossing diagonals.
// Each side has its own colour, so the drawing shows which end is the start and which side is
// left.
void writeQuad(std::ostream& stream, const QmPoint3& leftStart, const QmPoint3& rightStart, const QmPoint3& rightEnd,
               const QmPoint3& leftEnd) {
    writeLine(stream, leftStart, rightStart, kFront);
    writeLine(stream, rightStart, rightEnd, kRight);
    writeLine(stream, rightEnd, leftEnd, kBack);
    writeLine(stream, leftEnd, leftStart, kLeft);
}

float horizontalDistanceBetween(const QmPoint3& a, const QmPoint3& b) { return std::hypot(a.x - b.x, a.y - b.y); }

} // namespace

// The colour is fixed when the mesh is built: a call with another colour gets the kept mesh
// unchanged unless rebuild is set. That flag remakes the mesh alone, since the outline is still
// asked for with getGeometry(false).
QmRef<QmTriShape> Sector::getOutlineMesh(float red, float green, float blue, float alpha, bool rebuild) {
    if (outlineMesh != nullptr && !rebuild)
        return outlineMesh;
    outlineMesh = nullptr;
    getGeometry(false);
    const std::size_t n = outline.size();
    // Crosses the closing edge with the edge before it. For points (0,0), (0,10), (5,10), (5,0)
    // the edges are (-5,0) and (0,-10), so z is 50: positive means the outline turns clockwise
    // seen from above.
    const QmPoint3 turn = (outline[0] - outline[n - 1]).Cross(outline[n - 1] - outline[n - 2]);
    const bool wellWound = turn.z > 0.0f;
    const QmRGBA colour = wellWound ? QmRGBA(red, green, blue, alpha) : QmRGBA(1.0f, 1.0f, 0.0f, 0.4f);
    std::vector<std::uint16_t> triangles;
    // Vertex e is the partner of vertex i on the other side, and the loop walks up one side and
    // down the other. With six points and two segments it joins 0, 5, 4, 1 and then 1, 4, 3, 2.
    std::uint16_t e = static_cast<std::uint16_t>(n - 1);
    for (std::uint16_t i = 0; i < arcSegments; ++i, --e) {
        const std::uint16_t f = static_cast<std::uint16_t>(e - 1);
        const std::uint16_t next = static_cast<std::uint16_t>(i + 1);
        // The reversed index order for a counterclockwise outline keeps its triangles facing up,
        // so the yellow mesh faces the same way as a normal one.
        if (wellWound)
            triangles.insert(triangles.end(), {i, e, f, i, f, next});
        else
            triangles.insert(triangles.end(), {i, f, e, i, next, f});
    }
    outlineMesh = makeColouredMesh(outline, std::vector<QmRGBA>(n, colour), triangles);
    return outlineMesh;
}

QmRef<QmTriShape> Sector::getTrackMesh(float red, float green, float blue, float alpha, bool rebuild) {
    if (trackMesh != nullptr && !rebuild)
        return trackMesh;
    trackMesh = nullptr;
    getGeometry(false);
    std::vector<QmPoint3> vertices;
    std::vector<std::uint16_t> triangles;
    if (isStraight) {
        vertices = {leftTrackStart, leftTrackEnd, rightTrackEnd, rightTrackStart};
        triangles = {0, 3, 2, 0, 2, 1};
    } else {
        const std::uint32_t c = arcSegments;
        // c pieces have c + 1 places on each edge. The left edge is stored forwards and the right
        // edge backwards, so i and n - 1 - i are abreast: with c = 2, vertices 1 and 4.
        const std::uint32_t n = 2 * c + 2;
        vertices.assign(n, QmPoint3());
        const float perPiece = sweep() / static_cast<float>(c);
        for (std::uint32_t i = 0; i <= c; ++i) {
            const float a = startAngle + static_cast<float>(i) * perPiece;
            vertices[i] = getArcPoint(a, leftTrackRadius, 0.0f);
            vertices[n - 1 - i] = getArcPoint(a, rightTrackRadius, 0.0f);
        }
        // The arc points were made at height 0. Both edges take the height of the centre line
        // here, so a cross slope of the track does not show in the mesh.
        for (QmPoint3& vertex : vertices)
            vertex.z = getNearestCenterSample(vertex).z;
        std::uint16_t l = static_cast<std::uint16_t>(n - 1);
        for (std::uint16_t i = 0; i < c; ++i, --l)
            triangles.insert(triangles.end(), {i, l, static_cast<std::uint16_t>(l - 1), i, static_cast<std::uint16_t>(l - 1),
                                               static_cast<std::uint16_t>(i + 1)});
    }
    trackMesh = makeColouredMesh(vertices, std::vector<QmRGBA>(vertices.size(), QmRGBA(red, green, blue, alpha)), triangles);
    return trackMesh;
}

void Sector::writeCad(std::ostream& stream) {
    getGeometry(false);
    writeQuad(stream, leftTrackStart, rightTrackStart, rightTrackEnd, leftTrackEnd);
    writeQuad(stream, leftWallStart, rightWallStart, rightWallEnd, leftWallEnd);
    std::array<QmPoint3, 21> centres;
    for (int i = 0; i <= 20; ++i) {
        // Keeps the places 1 ft inside the sector, because getPointAtTrackDistance writes nothing
        // for a distance the sector does not contain. From 500 with length 100 the distances run
        // 501, 505, 510 up to 595, 599.
        const float lowest = startDistance + 1.0f;
        const float highest = startDistance + length - 1.0f;
        const float d = std::max(lowest, std::min(startDistance + static_cast<float>(i) * 0.05f * length, highest));
        float heading = 0.0f;
        QmPoint3 direction;
        centres[i] = QmPoint3();
        getPointAtTrackDistance(d, 0.0f, centres[i], heading, direction);
    }
    using Query = QmPoint3 (Sector::*)(const QmPoint3&);
    const std::pair<Query, int> curves[] = {{&Sector::getLeftWallAtPoint, kLeft},
                                            {&Sector::getRightWallAtPoint, kRight},
                                            {&Sector::getLeftTrackEdgeAtPoint, kFront},
                                            {&Sector::getRightTrackEdgeAtPoint, kBack},
                                            {&Sector::getCenterAtPoint, kCentre}};
    for (const auto& [query, colour] : curves)
        for (int i = 0; i < 20; ++i)
            writeLine(stream, (this->*query)(centres[i]), (this->*query)(centres[i + 1]), colour);
}

void Sector::writeCadEdges(std::ostream& stream) {
    getGeometry(false);
    // The half width is measured at the start and used for the whole sector.
    const float half = 0.5f * (rightTrackStart - leftTrackStart).Length();
    const int m = isStraight ? 2 : 20;
    auto distanceAt = [&](int k) {
        const float d = startDistance + static_cast<float>(k) * length / static_cast<float>(m - 1);
        // A sector that starts before the line has negative distances: -30 on a 5000 ft course
        // becomes 4970.
        return d < 0.0f ? d + courseLength : d;
    };
    for (const float lateral : {-half, half}) {
        for (int k = 0; k + 1 < m; ++k) {
            QmPoint3 a, b, direction;
            float heading = 0.0f;
            getPointAtTrackDistance(distanceAt(k), lateral, a, heading, direction);
            getPointAtTrackDistance(distanceAt(k + 1), lateral, b, heading, direction);
            writeLine(stream, a, b, kEdge);
        }
    }
    writeLine(stream, leftTrackStart, rightTrackStart, kEdge);
    writeLine(stream, leftTrackEnd, rightTrackEnd, kEdge);
}

void Sector::selfCheck(std::ostream& stream) {
    getGeometry(false);
    for (int i = 0; i <= 20; ++i) {
        // The clamp stops rounding at i = 20 from carrying d past the end, where centre would not
        // be written.
        const float d = std::clamp(startDistance + static_cast<float>(i) * 0.05f * length, startDistance,
                                   startDistance + length);
        QmPoint3 centre, direction;
        float heading = 0.0f;
        getPointAtTrackDistance(d, 0.0f, centre, heading, direction);
        const QmPoint3 leftWall = getLeftWallAtPoint(centre);
        const QmPoint3 rightWall = getRightWallAtPoint(centre);
        const QmPoint3 leftTrack = getLeftTrackEdgeAtPoint(centre);
        const QmPoint3 rightTrack = getRightTrackEdgeAtPoint(centre);
        // The distances have no sign of their own; the minus marks the left columns, whichever
        // side the point was found on.
        stream << id << " " << i << " " << d << " " << -horizontalDistanceBetween(centre, leftWall) << " "
               << -horizontalDistanceBetween(centre, leftTrack) << " " << horizontalDistanceBetween(centre, rightTrack)
               << " " << horizontalDistanceBetween(centre, rightWall) << "\n";
    }
}

} // namespace VykTrack
