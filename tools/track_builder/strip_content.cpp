#include "track_builder/strip_content.h"

#include "engine/scene/qm_camera.h"
#include "engine/scene/qm_directional_light.h"
#include "engine/scene/qm_extra_data.h"
#include "engine/scene/qm_fog_property.h"
#include "engine/scene/qm_texturing_property.h"
#include "engine/scene/qm_tri_shape.h"
#include "engine/scene/qm_vertex_color_property.h"
#include "files/scripts/driving_path_data_script.h"
#include "files/scripts/sectors_data_script.h"
#include "scene_builder/scene_builder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <utility>
#include <vector>

namespace VykTrackBuilder {

namespace {

// The course, run anticlockwise seen from above: the strip up x = 0 from y = -300 to the
// turn-off at y = 2420, a left turn off the strip onto the turn-off road west along y = 2520, a
// left turn onto the return road down x = -400 (the side the computer drivers exit to, the
// description's dragExitLeft), and a left turn round (-200, -300) back to the strip behind the
// start line. The strip's pavement runs on past the turn-off through the shut-down area to the
// sand trap at y = 2640; the pits lie on the return road's lower end, left of the strip behind
// the start line, and the four staging lanes between the return road and the strip.
constexpr float kStripBottom = -300.0f;  // ft; the race cars' region messages end the strip here too
constexpr float kTurnOffY = 2420.0f;     // ft, where the strip's sector turns off to the left
constexpr float kSandTrapY = kSandTrapStart;  // ft, the end of the shut-down area's pavement
constexpr float kTurnRadius = 100.0f;    // ft, centre line of the two turns at the top
constexpr float kTurnOffRoadY = kTurnOffY + kTurnRadius;  // ft, centre line of the turn-off road
constexpr float kReturnX = -400.0f;      // ft, centre line of the return road
constexpr float kBottomTurnX = kReturnX / 2.0f;          // ft, centre of the turn back to the strip
constexpr float kBottomTurnRadius = -kReturnX / 2.0f;    // ft
constexpr float kWall = 90.0f;           // ft from the centre line: the course's bounds (its sectors' walls)
constexpr float kEdge = 80.0f;           // ft from the centre line: the pavement's edges
constexpr float kLaunchPadStart = -100.0f;  // ft, the concrete pad under the burnout box and launch
constexpr float kLaunchPadEnd = 600.0f;     // ft
constexpr float kInfieldDrop = -0.05f;      // ft, the infield below the racing surfaces
constexpr float kSandDrop = -0.02f;         // ft, the sand trap: below the strip, above the infield
// Drive paths: the main ring has its first 20 points up the strip 100 ft apart (the ring point
// indices the traffic control and the branches read), then runs on through the shut-down area,
// the turn-off road and down the return road, its points there 200 ft apart; the branches leave
// the ring and rejoin it through 12 points each.
constexpr int kStripPoints = 20;
constexpr float kPointSpacing = 100.0f;  // ft
constexpr float kFirstPointY = -260.0f;  // ft
constexpr float kReturnSpacing = 200.0f; // ft
constexpr int kBranches = 10;
constexpr int kBranchPoints = 12;
constexpr float kLaneX = 15.0f;          // ft, the lane centres (the grooves) either side of the centre line:
                                         // inside the 31 ft the timing beams reach across each lane

VykScript::SECPointRadius entry(float x, float y, float radius = 0.0f) {
    return VykScript::SECPointRadius(VykScript::SECXYZ(x, y, 0.0f), radius);
}

// A straight from (x0, y0) to (x1, y1); left and right as seen driving from the first point.
VykScript::SECSector straight(float x0, float y0, float x1, float y1) {
    const float length = std::hypot(x1 - x0, y1 - y0);
    const float leftX = -(y1 - y0) / length, leftY = (x1 - x0) / length;
    auto segment = [&](float x, float y) {
        return VykScript::SECSegment(entry(x + leftX * kWall, y + leftY * kWall), entry(x + leftX * kEdge, y + leftY * kEdge),
                                     entry(x - leftX * kEdge, y - leftY * kEdge), entry(x - leftX * kWall, y - leftY * kWall));
    };
    VykScript::SECSector sector;
    sector.start = segment(x0, y0);
    sector.end = segment(x1, y1);
    return sector;
}

// A left turn round (cx, cy) with its centre line at radius r, from angle a0 to a1 (a1 > a0).
VykScript::SECSector leftTurn(float cx, float cy, float r, float a0, float a1) {
    VykScript::SECSector sector;
    sector.centerPoint = VykScript::SECXYZ(cx, cy, 0.0f);
    auto at = [&](float a, float radius) { return entry(cx + radius * std::cos(a), cy + radius * std::sin(a), radius); };
    auto segment = [&](float a) {
        return VykScript::SECSegment(at(a, r - kWall), at(a, r - kEdge), at(a, r + kEdge), at(a, r + kWall));
    };
    sector.start = segment(a0);
    sector.end = segment(a1);
    return sector;
}

// A drive-line point heading (dx, dy) (a unit vector), its walls and track edges either side.
VykScript::DRPSegment segmentAt(float x, float y, float dx, float dy) {
    VykScript::DRPSegment segment;
    segment.drivingPoint = VykScript::DRPXYZ(x, y, 0.0f);
    segment.centerPoint = VykScript::DRPXYZ(x, y, 0.0f);
    const float leftX = -dy, leftY = dx;
    segment.leftWall = VykScript::DRPXYZ(x + leftX * kWall, y + leftY * kWall, 0.0f);
    segment.leftTrack = VykScript::DRPXYZ(x + leftX * kEdge, y + leftY * kEdge, 0.0f);
    segment.rightTrack = VykScript::DRPXYZ(x - leftX * kEdge, y - leftY * kEdge, 0.0f);
    segment.rightWall = VykScript::DRPXYZ(x - leftX * kWall, y - leftY * kWall, 0.0f);
    segment.targetVelocity = 30;
    return segment;
}

// A branch's point: its walls across x, left at -x when lateral is 1, at +x when -1.
VykScript::DRPSegment segmentAt(float x, float y, float lateral) { return segmentAt(x, y, 0.0f, lateral); }

// The main ring's points with their headings: up the strip, through the shut-down area to the
// turn-off, round onto the turn-off road, round onto the return road and down it, and round the
// bottom turn back toward the strip's first point.
struct RingPoint {
    float x, y, dx, dy;
};
const std::vector<RingPoint>& ringPoints() {
    static const std::vector<RingPoint> points = [] {
        std::vector<RingPoint> ring;
        for (int k = 0; k < kStripPoints; ++k)
            ring.push_back({0.0f, kFirstPointY + kPointSpacing * static_cast<float>(k), 0.0f, 1.0f});
        ring.push_back({0.0f, 2000.0f, 0.0f, 1.0f});
        ring.push_back({0.0f, kTurnOffY, 0.0f, 1.0f});
        const float quarter = std::numbers::pi_v<float> / 4.0f;
        auto onArc = [&](float cx, float cy, float r, float a) {
            // Anticlockwise: the heading is the radius turned a quarter to the left.
            ring.push_back({cx + r * std::cos(a), cy + r * std::sin(a), -std::sin(a), std::cos(a)});
        };
        onArc(-kTurnRadius, kTurnOffY, kTurnRadius, quarter);
        ring.push_back({-200.0f, kTurnOffRoadY, -1.0f, 0.0f});
        onArc(kReturnX + kTurnRadius, kTurnOffY, kTurnRadius, 3.0f * quarter);
        for (float y = kTurnOffY; y > kStripBottom; y -= kReturnSpacing)
            ring.push_back({kReturnX, y, 0.0f, -1.0f});
        for (int i = 4; i < 8; ++i)
            onArc(kBottomTurnX, kStripBottom, kBottomTurnRadius, quarter * static_cast<float>(i));
        return ring;
    }();
    return points;
}

// Main point k of the ring.
QmPoint3 mainPoint(int k) {
    const RingPoint& p = ringPoints()[static_cast<std::size_t>(k)];
    return QmPoint3(p.x, p.y, 0.0f);
}
int lastMainPoint() { return static_cast<int>(ringPoints().size()) - 1; }
constexpr int kLastMainPoint = -1;  // a branch's split or join at the ring's last point

// Where the branches leave the ring and rejoin it, with their own points. Point 4 of the placed
// branches is the place the traffic control puts cars (the cars stand on the straight that
// arrives at it, running up +y):
//   paths 2 and 1: the two pit spots, at the lower end of the return road left of the strip
//     behind the start line, far enough from the lanes (over 360 ft) that the cars there count
//     as in the pits and the cars in the burnout box do not;
//   paths 7 and 8: the ignition spots of the left and right lane, beside each lane just behind
//     the burnout box (the race car is put in its lane there, the tow vehicle beside it). Let go
//     once the left car is staged, each tow vehicle turns off the strip to its own side behind the
//     start line, below the guard walls' ends, and parks on the grass facing back, clear of the
//     lanes, the pit lanes and the return road, for the rest of the run: the branch ends on the
//     last point of a staging lane, whose token the race keeps closed, so the truck stops short
//     of its own last point and waits there.
// Paths 3 to 6 are the four staging lanes between the return road and the strip: each leaves the
// return road, runs down toward the start line (points 3 to 10 the queue, 11 its head) and
// rejoins the ring at the return road's lower end or in the bottom turn. Paths 9 and 10 are
// crossovers from the strip to the return road that stay clear of the turn-off road.
struct PlacedBranch {
    int path;
    int split, join;  // main ring points; a join of kStagingEnd - q is staging lane q's last point
    std::pair<float, float> points[kBranchPoints];
};
constexpr int kStagingEnd = -100;
constexpr PlacedBranch kPlacedBranches[] = {
    {2, 1, 3, {{-200, -240}, {-390, -260}, {-390, -190}, {-390, -110}, {-390, -30}, {-390, 50}, {-320, 100},
               {-240, 100}, {-160, 100}, {-100, 80}, {-60, 60}, {-30, 50}}},
    {1, 2, 4, {{-120, -150}, {-355, -250}, {-355, -190}, {-355, -110}, {-355, -30}, {-355, 30}, {-300, 160},
               {-240, 170}, {-180, 170}, {-120, 165}, {-70, 155}, {-30, 145}}},
    {7, 0, kStagingEnd - 0, {{-45, -245}, {-45, -225}, {-45, -195}, {-45, -165}, {-48, -145}, {-58, -128}, {-75, -120},
                             {-95, -122}, {-112, -132}, {-122, -150}, {-126, -170}, {-127, -195}}},
    {8, kLastMainPoint, kStagingEnd - 1, {{45, -245}, {45, -225}, {45, -195}, {45, -165}, {48, -145}, {58, -128}, {75, -120},
                                          {95, -122}, {112, -132}, {122, -150}, {126, -170}, {127, -195}}},
};
// Point index of the pit spots on paths 1 and 2 (path point 0 is the split from the ring).
constexpr int kPitSpotPoint = 4;
constexpr float kPitGroundHalf = 600.0f;               // ft, half the pit layout's ground
constexpr float kPitSlab = 12.0f;                       // ft, a side of the pits' paving slabs
constexpr float kPitCameraHalfTangent = 0.57735027f;   // tan 30 degrees
constexpr float kPitCameraFar = 5000.0f;                // ft, the description's clipping distance
// The staging lanes (paths 3 to 6): lane q leaves the return road at its ring point
// kStagingSplit + q, runs down x = kStagingX[q] and rejoins the ring at kStagingJoin - q.
constexpr int kStagingSplit = 30;
constexpr int kStagingJoin = 41;
constexpr float kStagingX[4] = {-160.0f, -190.0f, -220.0f, -250.0f};
constexpr float kStagingEndY = -100.0f;  // ft, each staging lane's last point, behind its head

// Staging lane q's last point.
QmPoint3 stagingLaneEnd(int q) { return QmPoint3(kStagingX[q], kStagingEndY, 0.0f); }
// The crossovers (paths 9 and 10): ring points they leave and rejoin.
constexpr int kCrossovers[2][2] = {{20, 26}, {19, 28}};

// ---- Textured scenery ----

// Triangles gathered for one shape: positions, normals and texture coordinates.
struct Mesh {
    std::vector<QmPoint3> vertices, normals;
    std::vector<QmPoint2D> uvs;
    std::vector<std::uint16_t> triangles;

    // A flat quad p0 p1 p2 p3 (round its edge) facing `outward`, with each corner's texture
    // coordinates: the corners are turned so that the front faces outward.
    void quad(const QmPoint3 (&p)[4], const QmPoint2D (&uv)[4], const QmPoint3& outward) {
        QmPoint3 normal = (p[1] - p[0]).Cross(p[2] - p[0]);
        const bool flip = normal.Dot(outward) < 0.0f;
        normal.Unitize();
        if (flip)
            normal = QmPoint3(-normal.x, -normal.y, -normal.z);
        const auto base = static_cast<std::uint16_t>(vertices.size());
        for (int i = 0; i < 4; ++i) {
            vertices.push_back(p[i]);
            normals.push_back(normal);
            uvs.push_back(uv[i]);
        }
        const std::uint16_t order[6] = {0, 1, 2, 0, 2, 3};
        for (int i = 0; i < 6; ++i)
            triangles.push_back(static_cast<std::uint16_t>(base + (flip ? order[5 - i] : order[i])));
    }

    // A flat triangle p0 p1 p2 facing `outward`, with each corner's texture coordinates.
    void triangle(const QmPoint3 (&p)[3], const QmPoint2D (&uv)[3], const QmPoint3& outward) {
        QmPoint3 normal = (p[1] - p[0]).Cross(p[2] - p[0]);
        const bool flip = normal.Dot(outward) < 0.0f;
        normal.Unitize();
        if (flip)
            normal = QmPoint3(-normal.x, -normal.y, -normal.z);
        const auto base = static_cast<std::uint16_t>(vertices.size());
        for (int i = 0; i < 3; ++i) {
            vertices.push_back(p[i]);
            normals.push_back(normal);
            uvs.push_back(uv[i]);
            triangles.push_back(static_cast<std::uint16_t>(base + (flip ? 2 - i : i)));
        }
    }

    // An upright face from (x0, y0) to (x1, y1) between heights z0 and z1 facing `outward`, the
    // texture repeating every `tileAlong` feet along it and once between z0 and z1 (its top row
    // at the top).
    void wallFace(float x0, float y0, float x1, float y1, float z0, float z1, float tileAlong, const QmPoint3& outward) {
        const float u1 = std::hypot(x1 - x0, y1 - y0) / tileAlong;
        quad({{x0, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y0, z1}}, {{0, 1}, {u1, 1}, {u1, 0}, {0, 0}}, outward);
    }

    // A box from (x0, y0, z0) to (x1, y1, z1): its four sides and top, the texture repeating
    // every `tile` feet along the sides and across the top, once up the sides.
    void block(float x0, float y0, float z0, float x1, float y1, float z1, float tile) {
        wallFace(x0, y0, x1, y0, z0, z1, tile, {0, -1, 0});
        wallFace(x1, y1, x0, y1, z0, z1, tile, {0, 1, 0});
        wallFace(x0, y1, x0, y0, z0, z1, tile, {-1, 0, 0});
        wallFace(x1, y0, x1, y1, z0, z1, tile, {1, 0, 0});
        top(x0, y0, x1, y1, z1, tile);
    }

    // A left wall stretch from y0 to y1, `thickness` thick outside its inner face at x (x < 0),
    // its start flared: a wedge whose tip stands `setback` further out, its inner face running in
    // from the tip to x over `length` and its outer face to the concrete's outer face, so that no
    // face stands square to the cars coming up the strip. One solid: its inner and outer faces,
    // its end face and its top, with no face inside the concrete.
    void flaredLeftBlock(float x, float thickness, float y0, float y1, float setback, float length, float z1, float tile) {
        const float bend = y0 + length, xOut = x - thickness, tip = x - setback;
        wallFace(tip, y0, x, bend, 0.0f, z1, tile, QmPoint3(length, -setback, 0.0f));  // toward the strip
        wallFace(x, bend, x, y1, 0.0f, z1, tile, {1, 0, 0});
        wallFace(xOut, y1, xOut, bend, 0.0f, z1, tile, {-1, 0, 0});
        wallFace(xOut, bend, tip, y0, 0.0f, z1, tile, QmPoint3(-length, xOut - tip, 0.0f));
        wallFace(x, y1, xOut, y1, 0.0f, z1, tile, {0, 1, 0});
        const auto uv = [tile](float u, float v) { return QmPoint2D(u / tile, -v / tile); };
        triangle({{tip, y0, z1}, {x, bend, z1}, {xOut, bend, z1}}, {uv(tip, y0), uv(x, bend), uv(xOut, bend)}, {0, 0, 1});
        top(xOut, bend, x, y1, z1, tile);
    }

    // A level rectangle facing up, the texture repeating every `tile` feet from the world origin.
    void top(float x0, float y0, float x1, float y1, float z, float tile) {
        quad({{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}},
             {{x0 / tile, -y0 / tile}, {x1 / tile, -y0 / tile}, {x1 / tile, -y1 / tile}, {x0 / tile, -y1 / tile}}, {0, 0, 1});
    }
};

template <class T>
T* copyOf(const std::vector<T>& items) {
    auto* copy = new T[items.size()];
    std::copy(items.begin(), items.end(), copy);
    return copy;
}

// The mesh as one white shape drawn with the texture, a file of the scene's own folder (the game
// looks for a scene's textures there).
QmTriShape* texturedShape(const std::string& name, const Mesh& mesh, const std::string& texture) {
    const std::vector<QmRGBA> white(mesh.vertices.size(), QmRGBA(1.0f, 1.0f, 1.0f, 1.0f));
    auto* shape = new QmTriShape(static_cast<std::uint16_t>(mesh.vertices.size()), copyOf(mesh.vertices), copyOf(mesh.normals),
                                 copyOf(white), copyOf(mesh.uvs), static_cast<std::uint16_t>(mesh.triangles.size() / 3),
                                 copyOf(mesh.triangles));
    shape->AssignName(name.c_str());
    auto* texturing = new QmTexturingProperty(texture.c_str());
    shape->AddProperty(texturing);
    return shape;
}

// How a ground quad's texture lies on it: u = (x - uOrigin) / uTile, v = (vOrigin - y) / vTile.
struct GroundMapping {
    float uOrigin, uTile, vOrigin, vTile;
};

// A ground texture repeating every `tile` feet from the world origin.
GroundMapping tiled(float tile) { return {0.0f, tile, 0.0f, tile}; }

// A flat rectangle in the ground plane, facing up, in one colour, with a surface tag and, when
// given, texture coordinates.
QmTriShape* groundQuad(const char* name, float x0, float y0, float x1, float y1, float z, const QmRGBA& colour,
                       const char* surface, const GroundMapping* map = nullptr) {
    auto* vertices = new QmPoint3[4]{{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
    auto* normals = new QmPoint3[4]{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    auto* colours = new QmRGBA[4]{colour, colour, colour, colour};
    QmPoint2D* uvs = nullptr;
    if (map != nullptr) {
        auto uv = [&](float x, float y) { return QmPoint2D((x - map->uOrigin) / map->uTile, (map->vOrigin - y) / map->vTile); };
        uvs = new QmPoint2D[4]{uv(x0, y0), uv(x1, y0), uv(x1, y1), uv(x0, y1)};
    }
    auto* triangles = new std::uint16_t[6]{0, 1, 2, 0, 2, 3};
    auto* quad = new QmTriShape(4, vertices, normals, colours, uvs, 2, triangles);
    quad->AssignName(name);
    quad->PrependExtraData(new QmStringExtraData((std::string("SurfaceType=") + surface).c_str()));
    return quad;
}

// The same drawn white under the texture (a file of the scene's folder) laid on it as the mapping
// says.
QmTriShape* groundQuad(const char* name, float x0, float y0, float x1, float y1, float z, const char* surface,
                       const std::string& texture, const GroundMapping& map) {
    QmTriShape* quad = groundQuad(name, x0, y0, x1, y1, z, QmRGBA(1.0f, 1.0f, 1.0f, 1.0f), surface, &map);
    auto* texturing = new QmTexturingProperty(texture.c_str());
    quad->AddProperty(texturing);
    return quad;
}

// A quad seen from inside a surrounding model: corners counter-clockwise as seen from the
// centre (bottom left, bottom right, top right, top left), texture coordinates spanning it with
// the image's top row at the top edge.
// The bottom edge takes the image's row at `bottomV` (1, its last row, unless the quad is cut
// short of the image's bottom).
QmTriShape* insideQuad(const std::string& name, const QmPoint3 (&corners)[4], const QmRGBA* colours, float bottomV = 1.0f) {
    QmPoint3 normal = (corners[1] - corners[0]).Cross(corners[2] - corners[0]);
    normal.Unitize();
    auto* vertices = new QmPoint3[4]{corners[0], corners[1], corners[2], corners[3]};
    auto* normals = new QmPoint3[4]{normal, normal, normal, normal};
    QmRGBA* vertexColours = colours != nullptr ? new QmRGBA[4]{colours[0], colours[1], colours[2], colours[3]} : nullptr;
    auto* uvs = new QmPoint2D[4]{{0.0f, bottomV}, {1.0f, bottomV}, {1.0f, 0.0f}, {0.0f, 0.0f}};
    auto* triangles = new std::uint16_t[6]{0, 1, 2, 0, 2, 3};
    auto* quad = new QmTriShape(4, vertices, normals, vertexColours, uvs, 2, triangles);
    quad->AssignName(name.c_str());
    return quad;
}

QmNode* namedNode(QmNode* parent, const std::string& name) {
    auto* node = new QmNode;
    node->AssignName(name.c_str());
    parent->AddChild(node);
    return node;
}

bool writeText(const std::filesystem::path& path, const std::string& text, std::string& error) {
    const std::filesystem::path temporary = path.string() + ".tmp";
    {
        std::ofstream stream(temporary, std::ios::binary);
        stream << text;
        if (!stream) {
            error = temporary.string() + ": cannot write";
            return false;
        }
    }
    std::filesystem::rename(temporary, path);
    return true;
}

} // namespace

const StripStyle& harborFlats() {
    // A harbour under a clear blue sky: green infield, low hills; the tower and one long stand
    // right of the start, a second stand beyond it.
    static const StripStyle style{kStripName,
                                  kStripDisplayName,
                                  "Grass",
                                  QmRGBA(0.72f, 0.80f, 0.88f, 1.0f),
                                  QmRGBA(0.42f, 0.52f, 0.50f, 1.0f),
                                  180.0f,
                                  QmRGB(0.72f, 0.80f, 0.88f),
                                  {1.0f, -45.0f, {{1.0f, -20.0f, 380.0f}, {1.0f, 440.0f, 760.0f}}},
                                  78.0f,
                                  300.0f,
                                  0.7f,
                                  0.5f};
    return style;
}

const StripStyle& cinderValley() {
    // A desert valley in a dusty evening haze: sandy infield, tall red hills; the tower left of
    // the start line, a stand right of the start and a long one on the left down the strip.
    static const StripStyle style{"CinderValley",
                                  "Cinder Valley",
                                  "Sand",
                                  QmRGBA(0.88f, 0.76f, 0.62f, 1.0f),
                                  QmRGBA(0.62f, 0.40f, 0.32f, 1.0f),
                                  600.0f,
                                  QmRGB(0.88f, 0.76f, 0.62f),
                                  {-1.0f, -40.0f, {{1.0f, -30.0f, 300.0f}, {-1.0f, 260.0f, 1140.0f}}},
                                  92.0f,
                                  5200.0f,
                                  0.15f,
                                  0.9f};
    return style;
}

const StripStyle* const* stripStyles(std::size_t& count) {
    static const StripStyle* const styles[] = {&harborFlats(), &cinderValley()};
    count = std::size(styles);
    return styles;
}

std::string skyModelName(const StripStyle& style) { return std::string(style.name) + "_Sky"; }
std::string vistaModelName(const StripStyle& style) { return std::string(style.name) + "_Vista"; }

VykScript::SectorsData makeStripSectors() {
    const float pi = std::numbers::pi_v<float>;
    VykScript::SECSectorSet set;
    set.name = "Strip";
    set.sectors = {straight(0.0f, kStripBottom, 0.0f, kTurnOffY),
                   leftTurn(-kTurnRadius, kTurnOffY, kTurnRadius, 0.0f, pi / 2.0f),
                   straight(-kTurnRadius, kTurnOffRoadY, kReturnX + kTurnRadius, kTurnOffRoadY),
                   leftTurn(kReturnX + kTurnRadius, kTurnOffY, kTurnRadius, pi / 2.0f, pi),
                   straight(kReturnX, kTurnOffY, kReturnX, kStripBottom),
                   leftTurn(kBottomTurnX, kStripBottom, kBottomTurnRadius, pi, 1.5f * pi),
                   leftTurn(kBottomTurnX, kStripBottom, kBottomTurnRadius, 1.5f * pi, 2.0f * pi)};
    return VykScript::SectorsData("12:00:00pm", "Dec. 1, 2026", "1.0", "Course List", {set});
}

VykScript::DrivingPathData makeStripPaths() {
    VykScript::DrivingPathData data;
    data.time = "12:00:00pm";
    data.date = "Dec. 1, 2026";
    data.version = "1.0";
    data.displayName = "Path List";
    VykScript::DRPPath main;
    main.name = "Main";
    for (const RingPoint& p : ringPoints())
        main.segments.push_back(segmentAt(p.x, p.y, p.dx, p.dy));
    data.paths.push_back(main);
    auto ringIndex = [](int k) { return k == kLastMainPoint ? lastMainPoint() : k; };
    for (int i = 1; i <= kBranches; ++i) {
        VykScript::DRPPath branch;
        branch.id = static_cast<std::uint32_t>(i);
        branch.name = "Branch " + std::to_string(i);
        std::vector<std::pair<float, float>> points;
        int split = 0, join = 0;
        const PlacedBranch* placed = nullptr;
        for (const PlacedBranch& candidate : kPlacedBranches)
            if (candidate.path == i)
                placed = &candidate;
        if (placed != nullptr) {
            split = ringIndex(placed->split);
            join = placed->join <= kStagingEnd ? placed->join : ringIndex(placed->join);
            points.assign(std::begin(placed->points), std::end(placed->points));
        } else if (i >= 3 && i <= 6) {
            const int q = i - 3;
            split = kStagingSplit + q;
            join = kStagingJoin - q;
            const float x = kStagingX[q];
            // Across from the return road into the lane, down the lane to its head level with
            // the start line, and a last point behind it toward the bottom turn.
            const float top = mainPoint(split).y - 150.0f;
            points.push_back({(mainPoint(split).x + x) / 2.0f, mainPoint(split).y - 75.0f});
            for (int m = 2; m <= 11; ++m)
                points.push_back({x, top - top * static_cast<float>(m - 2) / 9.0f});
            points.push_back({x, kStagingEndY});
        } else {
            const int* crossover = kCrossovers[i == 9 ? 0 : 1];
            split = crossover[0];
            join = crossover[1];
            const QmPoint3 from = mainPoint(split);
            const QmPoint3 to = mainPoint(join);
            for (int m = 1; m <= kBranchPoints; ++m) {
                const float t = static_cast<float>(m) / static_cast<float>(kBranchPoints + 1);
                points.push_back({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
            }
        }
        const QmPoint3 from = mainPoint(split);
        const QmPoint3 to = join <= kStagingEnd ? stagingLaneEnd(kStagingEnd - join) : mainPoint(join);
        branch.segments.push_back(segmentAt(from.x, from.y, 1.0f));
        for (const auto& [x, y] : points)
            branch.segments.push_back(segmentAt(x, y, 1.0f));
        // The placed branches keep the join record they were laid out with (walls across x).
        if (placed != nullptr) {
            branch.segments.push_back(segmentAt(to.x, to.y, -1.0f));
        } else {
            const RingPoint& joinPoint = ringPoints()[static_cast<std::size_t>(join)];
            branch.segments.push_back(segmentAt(to.x, to.y, joinPoint.dx, joinPoint.dy));
        }
        data.paths.push_back(branch);
    }
    return data;
}

std::string makeStripDescription(const StripStyle& style) {
    const std::string name = style.name;
    auto number = [](float value) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
        return std::string(text);
    };
    return std::string("<trackFile>\n") + "  <displayName>" + style.displayName + "</displayName>\n" +
           "  <renderQMF>" + name + "</renderQMF>\n" +
           "  <vistaQMF>" + vistaModelName(style) + "</vistaQMF>\n  <skyQMF>" + skyModelName(style) + "</skyQMF>\n" +
           "  <envMap>" + name + "</envMap>\n" +
           "  <sectorFileName>" + name + "</sectorFileName>\n" +
           "  <drivingPathFileName>" + name + "</drivingPathFileName>\n" +
           "  <clippingPlaneDistance>5000</clippingPlaneDistance>\n  <fogPlaneDistance>4000</fogPlaneDistance>\n" +
           "  <dragExitLeft>1</dragExitLeft>\n" +
           "  <gates>\n    <gate><type>START_FINISH</type></gate>\n  </gates>\n" +
           "  <startingGrid>\n    <trackDistanceStart>-65</trackDistanceStart>\n    <courseID>0</courseID>\n" +
           "    <numVehPerRow>2</numVehPerRow>\n    <distanceBetweenRows>30</distanceBetweenRows>\n" +
           "    <fullGridWidth>" + std::to_string(static_cast<int>(2 * kLaneX)) + "</fullGridWidth>\n" +
           "    <staggerEna>0</staggerEna>\n    <polePositionLeft>1</polePositionLeft>\n" +
           "    <doubleRowDistanceInterval>0</doubleRowDistanceInterval>\n    <gridLateralBias>0</gridLateralBias>\n" +
           "  </startingGrid>\n" +
           "  <weather>\n    <nominalWeather>\n      <airTemp>" + number(style.airTempF) + "</airTemp>\n" +
           "      <corrAlt>" + number(style.correctedAltitudeFt) + "</corrAlt>\n" +
           "      <relHumid>" + number(style.humidity) + "</relHumid>\n      <pSun>" + number(style.sun) + "</pSun>\n" +
           "      <trackSurfaceFacilityID>19</trackSurfaceFacilityID>\n    </nominalWeather>\n  </weather>\n" +
           "</trackFile>\n";
}

namespace {

constexpr float kLaneLine = 30.0f;       // ft, each lane's outer line from the centre line
constexpr float kStartLineHalf = 0.5f;   // ft, half the starting line's width
constexpr float kFinishLineHalf = 5.0f;  // ft, half the chequered finish band's depth
constexpr float kStripTile = 40.0f;      // ft of strip one repeat of the lanes' texture covers
constexpr float kGroundTile = 64.0f;     // ft, one repeat of the infield's and the land's texture
constexpr float kRoadTile = 32.0f;       // ft
constexpr float kWallHeight = 3.5f;      // ft, the guard walls' concrete
constexpr float kWallTile = 20.0f;       // ft of wall one repeat of its texture covers
constexpr float kBoardX = 97.5f;         // ft from the centre line, the distance boards' middles
constexpr float kStandFront = 105.0f;    // ft from the centre line, the grandstands' front
constexpr float kStandBack = 150.0f;     // ft
constexpr float kTowerX = 130.0f;        // ft from the centre line, the timing tower's middle
constexpr float kLandReach = 6500.0f;    // ft beyond the course the land runs on, past the far plane

// The fog that fades the ground into the haze toward the far plane, from about a fifth of the
// view's depth out, so the land meets the sky's horizon without a seam.
QmFogProperty* haze(const StripStyle& style) {
    auto* fog = new QmFogProperty;
    fog->SetFog(true);
    fog->SetFogFunction(QmFogProperty::FOG_Z_LINEAR);
    fog->SetDepth(0.8f);
    fog->SetFogColor(style.haze);
    return fog;
}

// The strip's paved pieces from its bottom to the sand trap: asphalt behind the launch pad, the
// concrete pad with the starting line across it, asphalt on past the chequered finish band at the
// quarter mile through the shut-down area. Each is a ground quad the cars stand on.
void addStripPieces(QmNode* root) {
    const struct {
        const char* name;
        float y0, y1;
        const char* surface;
        const char* texture;
        bool once;  // the texture spans the piece once down the strip instead of repeating
    } pieces[] = {
        {"Vyk_Strip", kStripBottom, kLaunchPadStart, "Asphalt", "lanes.tga", false},
        {"Vyk_StagingArea", kLaunchPadStart, -kStartLineHalf, "Concrete", "padlanes.tga", false},
        {"Vyk_StartLine", -kStartLineHalf, kStartLineHalf, "Concrete", "startline.tga", true},
        {"Vyk_LaunchPad", kStartLineHalf, kLaunchPadEnd, "Concrete", "padlanes.tga", false},
        {"Vyk_StripTop", kLaunchPadEnd, kFinishLineY - kFinishLineHalf, "Asphalt", "lanes.tga", false},
        {"Vyk_FinishLine", kFinishLineY - kFinishLineHalf, kFinishLineY + kFinishLineHalf, "Asphalt", "finishline.tga", true},
        {"Vyk_ShutDown", kFinishLineY + kFinishLineHalf, kSandTrapY, "Asphalt", "lanes.tga", false},
    };
    for (const auto& piece : pieces) {
        const GroundMapping map = piece.once ? GroundMapping{-kEdge, 2.0f * kEdge, piece.y1, piece.y1 - piece.y0}
                                             : GroundMapping{-kEdge, 2.0f * kEdge, 0.0f, kStripTile};
        root->AddChild(groundQuad(piece.name, -kEdge, piece.y0, kEdge, piece.y1, 0.0f, piece.surface,
                                  piece.texture, map));
    }
}

// The guard walls either side of the strip, their inner faces on the lines the cars are held
// inside (the left wall's flared starts set back from it, kLeftWallFlares), and the barrier
// across the end of the sand trap. They are concrete the cars hit: their
// triangles take part in collision.
QmTriShape* makeWalls() {
    Mesh mesh;
    const float endY = kSandTrapEnd;
    const float outer = kGuardWallX + kGuardWallThickness;
    static_assert(kRightWall[0] == kLaunchPadStart && kRightWall[1] == kSandTrapEnd);
    mesh.block(kGuardWallX, kRightWall[0], 0.0f, outer, kRightWall[1], kWallHeight, kWallTile);
    for (std::size_t i = 0; i < std::size(kLeftWalls); ++i) {
        const auto& stretch = kLeftWalls[i];
        const WallFlare& flare = kLeftWallFlares[i];
        if (flare.length > 0.0f)
            mesh.flaredLeftBlock(-kGuardWallX, kGuardWallThickness, stretch[0], stretch[1], flare.setback, flare.length,
                                 kWallHeight, kWallTile);
        else
            mesh.block(-outer, stretch[0], 0.0f, -kGuardWallX, stretch[1], kWallHeight, kWallTile);
    }
    mesh.block(-outer, endY, 0.0f, outer, endY + 2.0f, 2.0f * kWallHeight, kWallTile);
    QmTriShape* walls = texturedShape("Vyk_GuardWalls", mesh, "wall.tga");
    walls->PrependExtraData(new QmStringExtraData("SurfaceType=CementWall"));
    return walls;
}

// The distance boards either side: a panel on two posts, the distance painted on both faces.
void addBoards(QmNode* scenery) {
    Mesh posts;
    for (const float distance : kBoardDistances) {
        for (const float side : {-1.0f, 1.0f}) {
            const float x = side * kBoardX;
            Mesh panel;
            panel.block(x - 5.0f, distance, 7.0f, x + 5.0f, distance + 0.5f, 12.0f, 10.0f);
            const std::string file = "board" + std::to_string(static_cast<int>(distance)) + ".tga";
            scenery->AddChild(texturedShape("Vyk_Board" + std::to_string(static_cast<int>(distance)), panel,
                                            file.c_str()));
            for (const float post : {x - 4.0f, x + 3.6f})
                posts.block(post, distance + 0.05f, 0.0f, post + 0.4f, distance + 0.45f, 7.0f, 1.0f);
        }
    }
    scenery->AddChild(texturedShape("Vyk_BoardPosts", posts, "steel.tga"));
}

// A grandstand on one side: seats rising from the front to the back, the back and end walls,
// and a roof on posts over the upper rows.
void addStand(QmNode* scenery, const StripLayout::Stand& stand, int index) {
    const float s = stand.side, front = s * kStandFront, back = s * kStandBack;
    const float y0 = stand.y0, y1 = stand.y1, low = 3.0f, high = 30.0f;
    const QmPoint3 towardStrip(-s, 0.0f, 0.0f);
    Mesh seats;
    const float u1 = (y1 - y0) / 40.0f;
    seats.quad({{front, y0, low}, {front, y1, low}, {back, y1, high}, {back, y0, high}}, {{0, 1}, {u1, 1}, {u1, 0}, {0, 0}},
               QmPoint3(-s * (high - low), 0.0f, kStandBack - kStandFront));
    Mesh walls;
    walls.wallFace(front, y0, front, y1, 0.0f, low, kWallTile, towardStrip);
    walls.wallFace(back, y0, back, y1, 0.0f, high, kWallTile, QmPoint3(s, 0.0f, 0.0f));
    for (const float y : {y0, y1}) {
        const float out = y == y0 ? -1.0f : 1.0f;
        walls.quad({{front, y, 0.0f}, {back, y, 0.0f}, {back, y, high}, {front, y, low}},
                   {{0, 1}, {2, 1}, {2, 0}, {0, 0.9f}}, QmPoint3(0.0f, out, 0.0f));
    }
    Mesh roof;
    const float roofFront = s * (kStandFront + 15.0f), roofBack = s * (kStandBack + 2.0f);
    roof.block(std::min(roofFront, roofBack), y0, high + 8.0f, std::max(roofFront, roofBack), y1, high + 9.0f, 20.0f);
    for (float y = y0; y < y1; y += 60.0f)
        roof.block(std::min(back, back + s) , y, high, std::max(back, back + s), y + 1.0f, high + 8.0f, 1.0f);
    const std::string name = "Vyk_Stand" + std::to_string(index);
    scenery->AddChild(texturedShape(name + "Seats", seats, "stand.tga"));
    scenery->AddChild(texturedShape(name + "Walls", walls, "wall.tga"));
    scenery->AddChild(texturedShape(name + "Roof", roof, "roof.tga"));
}

// The timing tower: a building of four floors with the race control's glass on every side.
QmTriShape* makeTower(const StripStyle& style) {
    const float x = style.layout.towerSide * kTowerX, y = style.layout.towerY;
    Mesh mesh;
    mesh.block(x - 10.0f, y - 10.0f, 0.0f, x + 10.0f, y + 10.0f, 44.0f, 20.0f);
    return texturedShape("Vyk_TimingTower", mesh, "tower.tga");
}

// The land beyond the infield out past the far plane, in the infield's texture and with its
// surface tag, at its height: four quads framing the infield, so the two never lie over each
// other. It is ground a car runs on: a car that left the infield over its edge once dropped off
// the end of the collision geometry into nothing and tipped over nose first as it fell.
QmTriShape* makeLand(const StripStyle& style, float x0, float y0, float x1, float y1) {
    const float left = x0 - kLandReach, right = x1 + kLandReach, bottom = y0 - kLandReach, top = y1 + kLandReach;
    Mesh mesh;
    mesh.top(left, bottom, right, y0, kInfieldDrop, kGroundTile);
    mesh.top(left, y1, right, top, kInfieldDrop, kGroundTile);
    mesh.top(left, y0, x0, y1, kInfieldDrop, kGroundTile);
    mesh.top(x1, y0, right, y1, kInfieldDrop, kGroundTile);
    QmTriShape* shape = texturedShape("Vyk_Land", mesh, "infield.tga");
    shape->PrependExtraData(new QmStringExtraData((std::string("SurfaceType=") + style.infieldSurface).c_str()));
    return shape;
}

// The infield from (x0, y0) to (x1, y1), in the infield's texture and with its surface tag, left
// out under the paved surfaces (the strip to the sand trap, the sand trap, the turn-off, the
// return road and the turn back) but for a foot under each edge. Those surfaces are drawn over it
// anyway; a software rasteriser would otherwise shade the ground under the lanes twice, and the
// foot keeps the infield, not the sky, under any pixel the two edges leave between them. The
// pieces are cells of one grid through every edge, so neighbouring pieces share whole edges.
QmTriShape* makeInfield(const StripStyle& style, float x0, float y0, float x1, float y1) {
    constexpr float kUnderlap = 1.0f;  // ft
    const float paved[][4] = {
        {-kEdge, kStripBottom, kEdge, kSandTrapY},
        {-kWall, kSandTrapY, kWall, kSandTrapEnd},
        {kReturnX - kEdge, kTurnOffY, -kEdge, kTurnOffY + kTurnRadius + kEdge},
        {kReturnX - kEdge, kStripBottom, kReturnX + kEdge, kTurnOffY},
        {kReturnX - kEdge, kStripBottom - kBottomTurnRadius - kEdge, kEdge, kStripBottom},
    };
    std::vector<float> xs{x0, x1}, ys{y0, y1};
    for (const auto& r : paved) {
        xs.insert(xs.end(), {std::clamp(r[0] + kUnderlap, x0, x1), std::clamp(r[2] - kUnderlap, x0, x1)});
        ys.insert(ys.end(), {std::clamp(r[1] + kUnderlap, y0, y1), std::clamp(r[3] - kUnderlap, y0, y1)});
    }
    for (std::vector<float>* cuts : {&xs, &ys}) {
        std::sort(cuts->begin(), cuts->end());
        cuts->erase(std::unique(cuts->begin(), cuts->end()), cuts->end());
    }
    Mesh mesh;
    for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
        for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
            const float cx = 0.5f * (xs[i] + xs[i + 1]), cy = 0.5f * (ys[j] + ys[j + 1]);
            const bool covered = std::any_of(std::begin(paved), std::end(paved), [&](const float (&r)[4]) {
                return cx > r[0] + kUnderlap && cx < r[2] - kUnderlap && cy > r[1] + kUnderlap && cy < r[3] - kUnderlap;
            });
            if (!covered)
                mesh.top(xs[i], ys[j], xs[i + 1], ys[j + 1], kInfieldDrop, kGroundTile);
        }
    }
    QmTriShape* shape = texturedShape("Vyk_Infield", mesh, "infield.tga");
    shape->PrependExtraData(new QmStringExtraData((std::string("SurfaceType=") + style.infieldSurface).c_str()));
    return shape;
}

} // namespace

QmNode* makeStripScene(const StripStyle& style) {
    auto* root = new QmNode;
    root->AssignName(style.name);
    // The ground's colours are its textures', lit, over white vertex colours.
    auto* vertexColour = new QmVertexColorProperty;
    vertexColour->SetSourceMode(QmVertexColorProperty::SOURCE_AMB_DIFF);
    vertexColour->SetLightingMode(QmVertexColorProperty::LIGHTING_E_A_D);
    root->AddProperty(vertexColour);
    root->AddProperty(haze(style));
    // The racing surfaces lie level at z = 0, where the timing beams' heights are measured from
    // and where the cars' wheels stand; the infield lies a little below them, so that its
    // surface never wins the ground under a lane and the two never fight for the same depth.
    const float (&infield)[4] = kGroundBounds;
    root->AddChild(makeInfield(style, infield[0], infield[1], infield[2], infield[3]));
    // The strip runs on through the shut-down area to the sand trap.
    addStripPieces(root);
    root->AddChild(groundQuad("Vyk_SandTrap", -kWall, kSandTrapY, kWall, kSandTrapEnd, kSandDrop, "Sand",
                              "sand.tga", tiled(kRoadTile)));
    // The turn-off: from the strip's left edge across to the return road's far edge, covering
    // both turns at the top and the turn-off road between them, where the cars come to rest.
    const std::string road = "road.tga";
    root->AddChild(groundQuad("Vyk_TurnOff", kReturnX - kEdge, kTurnOffY, -kEdge, kTurnOffY + kTurnRadius + kEdge, 0.0f,
                              "Asphalt", road, tiled(kRoadTile)));
    root->AddChild(groundQuad("Vyk_ReturnRoad", kReturnX - kEdge, kStripBottom, kReturnX + kEdge, kTurnOffY, 0.0f,
                              "Asphalt", road, tiled(kRoadTile)));
    // The turn back to the strip, below the start area, and the pits on the return road's end.
    root->AddChild(groundQuad("Vyk_ReturnTurn", kReturnX - kEdge, kStripBottom - kBottomTurnRadius - kEdge, kEdge,
                              kStripBottom, 0.0f, "Asphalt", road, tiled(kRoadTile)));
    root->AddChild(makeWalls());
    // The land beyond the infield, drawn just before the scenery, which stands on it.
    root->AddChild(makeLand(style, infield[0], infield[1], infield[2], infield[3]));
    // The scenery beside the course, which no car drives on or into.
    QmNode* scenery = namedNode(root, "Vyk_Scenery");
    scenery->PrependExtraData(new QmStringExtraData(kNoCollisionTag));
    addBoards(scenery);
    scenery->AddChild(makeTower(style));
    for (int i = 0; i < 2; ++i)
        addStand(scenery, style.layout.stands[i], i);
    auto* sun = new QmDirectionalLight;
    sun->AssignName("Vyk_Sun");
    sun->SetDiffuseColor(QmRGB(1.0f, 0.95f, 0.85f));
    root->AddChild(sun);
    auto* camera = new QmCamera;
    camera->AssignName("Vyk_PitCamera1");
    camera->SetTranslate(QmPoint3(150.0f, -150.0f, 25.0f));
    root->AddChild(camera);
    return root;
}

QmNode* makeSkyModel(const StripStyle& style) {
    const float h = kSkyHalfSize;
    // The sky is drawn round the eye before the scene, and below the horizon the land hides it
    // out to the far plane: the sides stop a little below eye level (their faces' images cut
    // there too) and there is no floor, so a software rasteriser never fills that half of the
    // screen twice.
    const float low = kSkyBottom * h;
    const float bottomV = 0.5f * (1.0f - kSkyBottom);
    // Each side as seen from the centre: its face suffix, its corners, bottom left first, and
    // where its bottom edge lies in its image.
    const struct {
        const char* suffix;
        QmPoint3 corners[4];
        float bottomV;
    } sides[] = {
        {"_L", {{-h, -h, low}, {-h, h, low}, {-h, h, h}, {-h, -h, h}}, bottomV},
        {"_R", {{h, h, low}, {h, -h, low}, {h, -h, h}, {h, h, h}}, bottomV},
        {"_U", {{h, -h, h}, {-h, -h, h}, {-h, h, h}, {h, h, h}}, 1.0f},
        {"_F", {{-h, h, low}, {h, h, low}, {h, h, h}, {-h, h, h}}, bottomV},
        {"_B", {{h, -h, low}, {-h, -h, low}, {-h, -h, h}, {h, -h, h}}, bottomV},
    };
    auto* root = new QmNode;
    root->AssignName(skyModelName(style).c_str());
    for (const auto& side : sides) {
        const std::string face = std::string(style.name) + side.suffix;
        QmTriShape* quad = insideQuad("Vyk_Sky" + std::string(side.suffix), side.corners, nullptr, side.bottomV);
        // The face image replaces lighting: the sky is never lit by the track's sun.
        auto* texturing = new QmTexturingProperty((face + ".bmp").c_str());
        texturing->SetApplyMode(QmTexturingProperty::APPLY_REPLACE);
        quad->AddProperty(texturing);
        root->AddChild(quad);
    }
    return root;
}

QmNode* makeVistaModel(const StripStyle& style) {
    auto* root = new QmNode;
    root->AssignName(vistaModelName(style).c_str());
    // Unlit: the hills show their own colours.
    auto* vertexColour = new QmVertexColorProperty;
    vertexColour->SetSourceMode(QmVertexColorProperty::SOURCE_EMISSIVE);
    vertexColour->SetLightingMode(QmVertexColorProperty::LIGHTING_E);
    root->AddProperty(vertexColour);
    const float step = 2.0f * std::numbers::pi_v<float> / static_cast<float>(kVistaSegments);
    auto heightAt = [&](int i) {
        // A fixed rolling outline: two slow waves, between a third and all of the tallest hill.
        const float a = step * static_cast<float>(i % kVistaSegments);
        return style.vistaHeight * (0.65f + 0.2f * std::sin(3.0f * a) + 0.15f * std::cos(5.0f * a));
    };
    for (int i = 0; i < kVistaSegments; ++i) {
        // Walking the ring clockwise seen from above keeps each quad's front toward the centre.
        const float a0 = -step * static_cast<float>(i);
        const float a1 = -step * static_cast<float>(i + 1);
        const float x0 = kVistaCentreX + kVistaRadius * std::cos(a0), y0 = kVistaCentreY + kVistaRadius * std::sin(a0);
        const float x1 = kVistaCentreX + kVistaRadius * std::cos(a1), y1 = kVistaCentreY + kVistaRadius * std::sin(a1);
        const QmPoint3 corners[4] = {{x0, y0, 0.0f}, {x1, y1, 0.0f}, {x1, y1, heightAt(i + 1)}, {x0, y0, heightAt(i)}};
        const QmRGBA colours[4] = {style.vistaLow, style.vistaLow, style.vistaHigh, style.vistaHigh};
        root->AddChild(insideQuad("Vyk_Hill" + std::to_string(i), corners, colours));
    }
    return root;
}

QmNode* makeTreeModel() {
    // Top to bottom on each face: the small pre-stage and stage lamps, the three ambers, the
    // green and the red, each with its texture (below the Data folder) and its size (ft).
    const struct {
        const char* name;
        const char* texture;
        float z, width, height;
    } lamps[] = {{"VykPrestage_", "stage.tga", 15.2f, 0.7f, 0.3f}, {"VykStage_", "stage.tga", 14.7f, 0.7f, 0.3f},
                 {"VykAmber1_", "amber.tga", 13.7f, 0.75f, 0.75f}, {"VykAmber2_", "amber.tga", 12.7f, 0.75f, 0.75f},
                 {"VykAmber3_", "amber.tga", 11.7f, 0.75f, 0.75f}, {"VykGreen_", "green.tga", 10.7f, 0.75f, 0.75f},
                 {"VykRed_", "red.tga", 9.7f, 0.75f, 0.75f}};
    constexpr float kHalfDepth = 0.45f;   // ft, the housing's front and rear faces from its middle
    constexpr float kColumn = 0.8f;       // ft, each lane's column of lamps from the middle
    auto* root = new QmNode;
    root->AssignName("StartingLight2");
    // Between the lanes, where a car never drives: looked at, never hit.
    root->PrependExtraData(new QmStringExtraData(kNoCollisionTag));
    Mesh body;
    body.block(-0.25f, -0.25f, 0.0f, 0.25f, 0.25f, 8.8f, 1.0f);
    body.block(-1.5f, -kHalfDepth, 8.8f, 1.5f, kHalfDepth, 16.0f, 3.0f);
    // The lamps' dark lenses, where a lamp shows when it is lit.
    Mesh lenses;
    // The faces: front toward the drivers (-y), rear toward the shut-down area; left and right
    // the lanes' columns.
    const struct {
        const char* face;
        float x, facing;
    } faces[] = {{"FL", -kColumn, -1.0f}, {"FR", kColumn, -1.0f}, {"RL", -kColumn, 1.0f}, {"RR", kColumn, 1.0f}};
    for (const auto& face : faces) {
        QmNode* side = namedNode(root, std::string("Vyk_Face") + face.face);
        for (const auto& lamp : lamps) {
            const float w = 0.5f * lamp.width, h = 0.5f * lamp.height;
            const float out = face.facing * kHalfDepth;
            lenses.block(face.x - w, std::min(out, out + face.facing * 0.08f), lamp.z - h, face.x + w,
                         std::max(out, out + face.facing * 0.08f), lamp.z + h, lamp.width);
            // The lit lamp, a little larger and further out, covering its lens.
            Mesh lit;
            const float litOut = face.facing * 0.16f;
            lit.block(-w - 0.03f, std::min(0.0f, litOut), -h - 0.03f, w + 0.03f, std::max(0.0f, litOut), h + 0.03f,
                      lamp.width + 0.06f);
            QmNode* node = namedNode(side, std::string(lamp.name) + face.face + "_On");
            node->AddChild(texturedShape("Vyk_Lamp", lit, lamp.texture));
            node->SetTranslate(QmPoint3(face.x, out, lamp.z));
        }
    }
    root->AddChild(texturedShape("Vyk_TreeBody", body, "housing.tga"));
    root->AddChild(texturedShape("Vyk_TreeLenses", lenses, "lens.tga"));
    return root;
}

namespace {

// The team's working pit round the parts above, looked at and never driven on: under the tent,
// between the race car's lane and the trailer, the tool chest, a parts bench, two stacks of
// spare tires and the fuel drums; behind the pit a concrete barrier and the light poles over
// it; further up the lane another team's rig parked beyond the truck. All of it stands right of
// the player's lane (x above 8 ft), clear of both pairs and of the camera's view of them.
QmNode* makePitFurniture() {
    auto* furniture = new QmNode;
    furniture->AssignName("Vyk_PitScenery");
    furniture->PrependExtraData(new QmStringExtraData(kNoCollisionTag));
    Mesh chest, bench, tires, drums, barrier, steel, rig;
    chest.block(11.5f, -22.0f, 0.0f, 14.0f, -17.0f, 4.0f, 5.0f);
    bench.block(10.0f, -42.0f, 0.0f, 14.5f, -38.0f, 3.0f, 4.5f);
    for (const float y : {-33.0f, -29.5f})
        tires.block(11.5f, y, 0.0f, 14.3f, y + 2.8f, 4.2f, 2.8f);
    for (const float y : {-9.0f, -6.6f})
        drums.block(12.0f, y, 0.0f, 14.0f, y + 2.0f, 3.0f, 2.0f);
    barrier.block(44.0f, -150.0f, 0.0f, 46.0f, 150.0f, 3.5f, 12.0f);
    for (const float y : {-100.0f, -20.0f, 60.0f}) {
        steel.block(41.8f, y - 0.2f, 0.0f, 42.2f, y + 0.2f, 30.0f, 1.0f);
        steel.block(39.0f, y - 1.5f, 30.0f, 42.5f, y + 1.5f, 31.0f, 3.0f);
    }
    rig.block(16.0f, 40.0f, 0.0f, 24.0f, 86.0f, 12.5f, 23.0f);
    furniture->AddChild(texturedShape("Vyk_PitToolChest", chest, "pitchest.tga"));
    furniture->AddChild(texturedShape("Vyk_PitBench", bench, "pitsteel.tga"));
    furniture->AddChild(texturedShape("Vyk_PitTires", tires, "pittires.tga"));
    furniture->AddChild(texturedShape("Vyk_PitDrums", drums, "pitdrum.tga"));
    furniture->AddChild(texturedShape("Vyk_PitBarrier", barrier, "pitwall.tga"));
    furniture->AddChild(texturedShape("Vyk_PitLightPoles", steel, "pitsteel.tga"));
    furniture->AddChild(texturedShape("Vyk_PitRig", rig, "pitrig.tga"));
    return furniture;
}

} // namespace

QmNode* makePitLayout() {
    // The layout stands in the track's own frame, around the player's pit spot: point 4 of
    // path 1, the traffic-control place the player's pair is reset to while this layout's
    // pit-lane flag is off (the computer drivers' pair stands on path 2, 35 ft to its left).
    // The tow vehicle stands at the spot facing up +y, the race car hitched some 30 ft behind it.
    // The root carries the spot; everything below is laid out around it. The pit view draws
    // this layout in place of the track model, so it brings its own ground and camera.
    const PlacedBranch* pitPath = nullptr;
    for (const PlacedBranch& candidate : kPlacedBranches)
        if (candidate.path == 1)
            pitPath = &candidate;
    const auto [spotX, spotY] = pitPath->points[kPitSpotPoint - 1];
    auto* root = new QmNode;
    root->AssignName("Detail1_Layout");
    root->SetTranslate(QmPoint3(spotX, spotY, 0.0f));
    // Paved in concrete slabs, level with the pit lanes the cars stand on, wide enough that its
    // edge lies beyond what the camera sees before the hills of the vista.
    root->AddChild(groundQuad("Vyk_PitGround", -kPitGroundHalf, -kPitGroundHalf, kPitGroundHalf, kPitGroundHalf,
                              0.0f, "Concrete", "pitslabs.tga", tiled(kPitSlab)));
    // The team's pit on the right of its lane, clear of both pit lanes and the staging lanes:
    // the trailer alongside the race car with its truck ahead of it, the tent's canopy and
    // support between the trailer and the car, the driver's stand beside the tow vehicle.
    const struct {
        const char* name;
        QmPoint3 centre, halfExtents;
    } parts[] = {{"Vyk_TrailerHigh01", {20.0f, -22.0f, 6.5f}, {4.25f, 24.0f, 6.5f}},
                 {"TruckHigh0Shape1", {20.0f, 11.0f, 5.0f}, {4.0f, 8.0f, 5.0f}},
                 {"TentHigh01", {10.0f, -26.0f, 11.0f}, {6.0f, 12.0f, 0.3f}},
                 {"TentSupport01", {5.0f, -37.0f, 5.5f}, {0.3f, 0.3f, 5.5f}},
                 {"DriverStand", {9.0f, -2.0f, 2.0f}, {1.5f, 1.5f, 2.0f}}};
    for (const auto& part : parts) {
        QmRef<QmTriShape> box = VykSceneBuilder::MakeBox(part.name, part.halfExtents, QmRGBA(0.8f, 0.8f, 0.8f, 1.0f));
        box->SetTranslate(part.centre);
        root->AddChild(box);
    }
    root->AddChild(makePitFurniture());
    // The pit view's camera, behind the race car and to its left, over the other pit lane,
    // looking along the pair with the trailer and tent beyond them: a 60 degree view, its far
    // plane at the track's clipping distance, past the sky box and the hills of the vista (the
    // race draws them in the scene, through the shown camera's planes).
    auto* camera = new QmCamera;
    camera->AssignName("Vyk_PitCamera1");
    QmCamera::Frustum frustum;
    frustum.m_fLeft = -kPitCameraHalfTangent;
    frustum.m_fRight = kPitCameraHalfTangent;
    frustum.m_fTop = 0.75f * kPitCameraHalfTangent;
    frustum.m_fBottom = -0.75f * kPitCameraHalfTangent;
    frustum.m_fNear = 1.0f;
    frustum.m_fFar = kPitCameraFar;
    camera->SetFrustum(frustum);
    camera->SetTranslate(QmPoint3(-28.0f, -80.0f, 10.0f));
    root->AddChild(camera);
    root->UpdateBranch(0.0f, true);
    camera->AimAtPoint(QmPoint3(spotX, spotY - 20.0f, 2.0f), QmPoint3(0.0f, 0.0f, 1.0f));
    return root;
}

namespace {

// One strip's description, sector and driving-path files, scene, sky and vista.
bool writeOneStrip(const std::filesystem::path& root, const StripStyle& style, std::string& error) {
    namespace fs = std::filesystem;
    const fs::path track = root / "Tracks" / style.name;
    std::error_code code;
    fs::create_directories(track, code);
    if (code) {
        error = track.string() + ": " + code.message();
        return false;
    }
    const std::string base = (track / style.name).string();
    if (!writeText(base + ".trk", makeStripDescription(style), error))
        return false;
    const std::string sectors = VykScript::SectorsDataScript::formatText(makeStripSectors());
    const std::string paths = VykScript::DrivingPathDataScript::formatText(makeStripPaths());
    if (sectors.empty() || paths.empty()) {
        error = "cannot format the sector or driving-path file";
        return false;
    }
    if (!writeText(base + ".sec", sectors, error) || !writeText(base + ".drp", paths, error))
        return false;
    QmRef<QmNode> scene = makeStripScene(style);
    QmRef<QmNode> sky = makeSkyModel(style);
    QmRef<QmNode> vista = makeVistaModel(style);
    const fs::path enviros = root / "enviros";
    return VykSceneBuilder::SaveScene(scene, base + ".qmf", error) &&
           VykSceneBuilder::SaveScene(sky, (enviros / (skyModelName(style) + ".qmf")).string(), error) &&
           VykSceneBuilder::SaveScene(vista, (enviros / (vistaModelName(style) + ".qmf")).string(), error);
}

} // namespace

bool writeStripTrack(const std::string& rootFolder, std::string& error) {
    namespace fs = std::filesystem;
    const fs::path root(rootFolder);
    std::error_code code;
    for (const fs::path& folder : {root / "enviros", root / "Tree", root / "Pits"}) {
        fs::create_directories(folder, code);
        if (code) {
            error = folder.string() + ": " + code.message();
            return false;
        }
    }
    std::size_t count = 0;
    const StripStyle* const* styles = stripStyles(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (!writeOneStrip(root, *styles[i], error))
            return false;
    }
    QmRef<QmNode> tree = makeTreeModel();
    QmRef<QmNode> pits = makePitLayout();
    return VykSceneBuilder::SaveScene(tree, (root / "Tree" / "StartingLight2.qmf").string(), error) &&
           VykSceneBuilder::SaveScene(pits, (root / "Pits" / "Detail1_Layout.qmf").string(), error);
}

} // namespace VykTrackBuilder
