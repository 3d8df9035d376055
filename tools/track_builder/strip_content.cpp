#include "track_builder/strip_content.h"

#include "engine/scene/qm_camera.h"
#include "engine/scene/qm_directional_light.h"
#include "engine/scene/qm_extra_data.h"
#include "engine/scene/qm_texturing_property.h"
#include "engine/scene/qm_tri_shape.h"
#include "engine/scene/qm_vertex_color_property.h"
#include "files/scripts/driving_path_data_script.h"
#include "files/scripts/sectors_data_script.h"
#include "scene_builder/scene_builder.h"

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
constexpr float kStripBottom = -300.0f;  // ft
constexpr float kTurnOffY = 2420.0f;     // ft, where the strip's sector turns off to the left
constexpr float kSandTrapY = 2640.0f;    // ft, the end of the shut-down area's pavement
constexpr float kSandTrapEnd = 2900.0f;  // ft
constexpr float kTurnRadius = 100.0f;    // ft, centre line of the two turns at the top
constexpr float kTurnOffRoadY = kTurnOffY + kTurnRadius;  // ft, centre line of the turn-off road
constexpr float kReturnX = -400.0f;      // ft, centre line of the return road
constexpr float kBottomTurnX = kReturnX / 2.0f;          // ft, centre of the turn back to the strip
constexpr float kBottomTurnRadius = -kReturnX / 2.0f;    // ft
constexpr float kWall = 90.0f;           // ft from the centre line
constexpr float kEdge = 80.0f;           // ft from the centre line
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
//     the burnout box (the race car is put in its lane there, the tow vehicle beside it).
// Paths 3 to 6 are the four staging lanes between the return road and the strip: each leaves the
// return road, runs down toward the start line (points 3 to 10 the queue, 11 its head) and
// rejoins the ring at the return road's lower end or in the bottom turn. Paths 9 and 10 are
// crossovers from the strip to the return road that stay clear of the turn-off road.
struct PlacedBranch {
    int path;
    int split, join;  // main ring points
    std::pair<float, float> points[kBranchPoints];
};
constexpr PlacedBranch kPlacedBranches[] = {
    {2, 1, 3, {{-200, -240}, {-390, -260}, {-390, -190}, {-390, -110}, {-390, -30}, {-390, 50}, {-320, 100},
               {-240, 100}, {-160, 100}, {-100, 80}, {-60, 60}, {-30, 50}}},
    {1, 2, 4, {{-120, -150}, {-355, -250}, {-355, -190}, {-355, -110}, {-355, -30}, {-355, 30}, {-300, 160},
               {-240, 170}, {-180, 170}, {-120, 165}, {-70, 155}, {-30, 145}}},
    {7, 0, 13, {{-45, -245}, {-45, -225}, {-45, -195}, {-45, -165}, {-45, -100}, {-45, 0}, {-45, 200}, {-45, 400},
                {-45, 600}, {-45, 800}, {-45, 900}, {-30, 1000}}},
    {8, kLastMainPoint, 15, {{45, -245}, {45, -225}, {45, -195}, {45, -165}, {45, -100}, {45, 0}, {45, 200}, {45, 400},
                             {45, 600}, {45, 800}, {45, 1000}, {30, 1150}}},
};
// Point index of the pit spots on paths 1 and 2 (path point 0 is the split from the ring).
constexpr int kPitSpotPoint = 4;
constexpr float kPitGroundHalf = 600.0f;               // ft, half the pit layout's ground
constexpr float kPitCameraHalfTangent = 0.57735027f;   // tan 30 degrees
constexpr float kPitCameraFar = 5000.0f;                // ft, the description's clipping distance
// The staging lanes (paths 3 to 6): lane q leaves the return road at its ring point
// kStagingSplit + q, runs down x = kStagingX[q] and rejoins the ring at kStagingJoin - q.
constexpr int kStagingSplit = 30;
constexpr int kStagingJoin = 41;
constexpr float kStagingX[4] = {-160.0f, -190.0f, -220.0f, -250.0f};
// The crossovers (paths 9 and 10): ring points they leave and rejoin.
constexpr int kCrossovers[2][2] = {{20, 26}, {19, 28}};

// A flat rectangle in the ground plane, facing up, with a surface tag.
QmTriShape* groundQuad(const char* name, float x0, float y0, float x1, float y1, float z, const QmRGBA& colour,
                       const char* surface) {
    auto* vertices = new QmPoint3[4]{{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
    auto* normals = new QmPoint3[4]{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    auto* colours = new QmRGBA[4]{colour, colour, colour, colour};
    auto* triangles = new std::uint16_t[6]{0, 1, 2, 0, 2, 3};
    auto* quad = new QmTriShape(4, vertices, normals, colours, nullptr, 2, triangles);
    quad->AssignName(name);
    quad->PrependExtraData(new QmStringExtraData((std::string("SurfaceType=") + surface).c_str()));
    return quad;
}

// A quad seen from inside a surrounding model: corners counter-clockwise as seen from the
// centre (bottom left, bottom right, top right, top left), texture coordinates spanning it with
// the image's top row at the top edge.
QmTriShape* insideQuad(const std::string& name, const QmPoint3 (&corners)[4], const QmRGBA* colours) {
    QmPoint3 normal = (corners[1] - corners[0]).Cross(corners[2] - corners[0]);
    normal.Unitize();
    auto* vertices = new QmPoint3[4]{corners[0], corners[1], corners[2], corners[3]};
    auto* normals = new QmPoint3[4]{normal, normal, normal, normal};
    QmRGBA* vertexColours = colours != nullptr ? new QmRGBA[4]{colours[0], colours[1], colours[2], colours[3]} : nullptr;
    auto* uvs = new QmPoint2D[4]{{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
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
    static const StripStyle style{kStripName,
                                  kStripDisplayName,
                                  QmRGBA(0.3f, 0.5f, 0.2f, 1.0f),
                                  "Grass",
                                  QmRGBA(0.3f, 0.3f, 0.3f, 1.0f),
                                  QmRGBA(0.25f, 0.35f, 0.25f, 1.0f),
                                  QmRGBA(0.45f, 0.55f, 0.5f, 1.0f),
                                  180.0f,
                                  78.0f,
                                  300.0f,
                                  0.7f,
                                  0.5f};
    return style;
}

const StripStyle& cinderValley() {
    static const StripStyle style{"CinderValley",
                                  "Cinder Valley",
                                  QmRGBA(0.6f, 0.45f, 0.3f, 1.0f),
                                  "Sand",
                                  QmRGBA(0.25f, 0.25f, 0.27f, 1.0f),
                                  QmRGBA(0.4f, 0.25f, 0.2f, 1.0f),
                                  QmRGBA(0.7f, 0.5f, 0.4f, 1.0f),
                                  600.0f,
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
            join = ringIndex(placed->join);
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
            points.push_back({x, -100.0f});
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
        const QmPoint3 to = mainPoint(join);
        const RingPoint& joinPoint = ringPoints()[static_cast<std::size_t>(join)];
        branch.segments.push_back(segmentAt(from.x, from.y, 1.0f));
        for (const auto& [x, y] : points)
            branch.segments.push_back(segmentAt(x, y, 1.0f));
        // The placed branches keep the join record they were laid out with (walls across x).
        branch.segments.push_back(placed != nullptr ? segmentAt(to.x, to.y, -1.0f)
                                                    : segmentAt(to.x, to.y, joinPoint.dx, joinPoint.dy));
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

QmNode* makeStripScene(const StripStyle& style) {
    auto* root = new QmNode;
    root->AssignName(style.name);
    // The ground's colours are its vertex colours, lit: without this the engine ignores them and
    // the whole ground draws in the default white material.
    auto* vertexColour = new QmVertexColorProperty;
    vertexColour->SetSourceMode(QmVertexColorProperty::SOURCE_AMB_DIFF);
    vertexColour->SetLightingMode(QmVertexColorProperty::LIGHTING_E_A_D);
    root->AddProperty(vertexColour);
    // The racing surfaces lie level at z = 0, where the timing beams' heights are measured from
    // and where the cars' wheels stand; the infield lies a little below them, so that its
    // surface never wins the ground under a lane and the two never fight for the same depth.
    root->AddChild(groundQuad("Vyk_Infield", -700.0f, -800.0f, 400.0f, 3000.0f, kInfieldDrop, style.infieldColour,
                              style.infieldSurface));
    root->AddChild(groundQuad("Vyk_Strip", -kEdge, kStripBottom, kEdge, kLaunchPadStart, 0.0f, style.stripColour,
                              "Asphalt"));
    root->AddChild(groundQuad("Vyk_LaunchPad", -kEdge, kLaunchPadStart, kEdge, kLaunchPadEnd, 0.0f,
                              QmRGBA(0.7f, 0.7f, 0.7f, 1.0f), "Concrete"));
    // The strip runs on through the shut-down area to the sand trap.
    root->AddChild(groundQuad("Vyk_StripTop", -kEdge, kLaunchPadEnd, kEdge, kSandTrapY, 0.0f, style.stripColour,
                              "Asphalt"));
    root->AddChild(groundQuad("Vyk_SandTrap", -kWall, kSandTrapY, kWall, kSandTrapEnd, kSandDrop,
                              QmRGBA(0.8f, 0.7f, 0.45f, 1.0f), "Sand"));
    // The turn-off: from the strip's left edge across to the return road's far edge, covering
    // both turns at the top and the turn-off road between them, where the cars come to rest.
    root->AddChild(groundQuad("Vyk_TurnOff", kReturnX - kEdge, kTurnOffY, -kEdge, kTurnOffY + kTurnRadius + kEdge,
                              0.0f, style.stripColour, "Asphalt"));
    root->AddChild(groundQuad("Vyk_ReturnRoad", kReturnX - kEdge, kStripBottom, kReturnX + kEdge, kTurnOffY, 0.0f,
                              style.stripColour, "Asphalt"));
    // The turn back to the strip, below the start area, and the pits on the return road's end.
    root->AddChild(groundQuad("Vyk_ReturnTurn", kReturnX - kEdge, kStripBottom - kBottomTurnRadius - kEdge, kEdge,
                              kStripBottom, 0.0f, style.stripColour, "Asphalt"));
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
    // Each side as seen from the centre: its face suffix and its corners, bottom left first.
    const struct {
        const char* suffix;
        QmPoint3 corners[4];
    } sides[] = {
        {"_L", {{-h, -h, -h}, {-h, h, -h}, {-h, h, h}, {-h, -h, h}}},
        {"_R", {{h, h, -h}, {h, -h, -h}, {h, -h, h}, {h, h, h}}},
        {"_U", {{h, -h, h}, {-h, -h, h}, {-h, h, h}, {h, h, h}}},
        {"_D", {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}}},
        {"_F", {{-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h}}},
        {"_B", {{h, -h, -h}, {-h, -h, -h}, {-h, -h, h}, {h, -h, h}}},
    };
    auto* root = new QmNode;
    root->AssignName(skyModelName(style).c_str());
    for (const auto& side : sides) {
        const std::string face = std::string(style.name) + side.suffix;
        QmTriShape* quad = insideQuad("Vyk_Sky" + std::string(side.suffix), side.corners, nullptr);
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
    static const char* const kLamps[] = {"VykPrestage_", "VykStage_", "VykAmber1_", "VykAmber2_",
                                         "VykAmber3_",   "VykGreen_", "VykRed_"};
    auto* root = new QmNode;
    root->AssignName("StartingLight2");
    float x = -1.5f;
    for (const char* face : {"FL", "FR", "RL", "RR"}) {
        QmNode* side = namedNode(root, std::string("Vyk_Face") + face);
        float z = 14.0f;
        for (const char* lamp : kLamps) {
            QmNode* node = namedNode(side, std::string(lamp) + face + "_On");
            QmRef<QmTriShape> bulb = VykSceneBuilder::MakeBox("bulb", QmPoint3(0.3f, 0.3f, 0.3f), QmRGBA(1.0f, 0.8f, 0.2f, 1.0f));
            node->AddChild(bulb);
            node->SetTranslate(QmPoint3(x, 0.0f, z));
            z -= 1.0f;
        }
        x += 1.0f;
    }
    return root;
}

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
    // Paved, level with the pit lanes the cars stand on, wide enough that its edge lies beyond
    // what the camera sees before the hills of the vista.
    root->AddChild(groundQuad("Vyk_PitGround", -kPitGroundHalf, -kPitGroundHalf, kPitGroundHalf, kPitGroundHalf,
                              0.0f, QmRGBA(0.6f, 0.6f, 0.6f, 1.0f), "Concrete"));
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
