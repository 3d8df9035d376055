#include "track_builder/strip_content.h"

#include "engine/scene/qm_camera.h"
#include "engine/scene/qm_directional_light.h"
#include "engine/scene/qm_extra_data.h"
#include "engine/scene/qm_tri_shape.h"
#include "files/scripts/driving_path_data_script.h"
#include "files/scripts/sectors_data_script.h"
#include "scene_builder/scene_builder.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <vector>

namespace VykTrackBuilder {

namespace {

// The course: the strip up x = 0 from y = -300 to 1700, a right turn round (300, 1700), the
// return road down x = 600 and a right turn round (300, -300) back to the strip.
constexpr float kStripBottom = -300.0f;  // ft
constexpr float kStripTop = 1700.0f;     // ft
constexpr float kReturnX = 600.0f;       // ft, centre line of the return road
constexpr float kTurnX = 300.0f;         // ft, centre of both turns
constexpr float kWall = 90.0f;           // ft from the centre line
constexpr float kEdge = 80.0f;           // ft from the centre line
constexpr float kTurnRadii[4] = {kTurnX + kWall, kTurnX + kEdge, kTurnX - kEdge, kTurnX - kWall};
// Drive paths: the main ring has 20 points up the strip and 20 down the return road; branch i
// (1 to 10) leaves at main point 2i - 1 and rejoins at main point 2i + 18 through 12 points.
constexpr int kPointsPerSide = 20;
constexpr float kPointSpacing = 100.0f;  // ft
constexpr float kFirstPointY = -260.0f;  // ft
constexpr int kBranches = 10;
constexpr int kBranchPoints = 12;
constexpr float kLaneX = 44.0f;          // ft, the lane centres either side of the strip's centre

VykScript::SECPointRadius entry(float x, float y, float radius = 0.0f) {
    return VykScript::SECPointRadius(VykScript::SECXYZ(x, y, 0.0f), radius);
}

// A straight along the heading at centre x, from y0 to y1; left is -x going up, +x going down.
VykScript::SECSector straight(float x, float y0, float y1) {
    const float side = y1 > y0 ? 1.0f : -1.0f;
    auto segment = [&](float y) {
        return VykScript::SECSegment(entry(x - side * kWall, y), entry(x - side * kEdge, y), entry(x + side * kEdge, y),
                                     entry(x + side * kWall, y));
    };
    VykScript::SECSector sector;
    sector.start = segment(y0);
    sector.end = segment(y1);
    return sector;
}

VykScript::SECSector turn(float cy, float a0, float a1) {
    VykScript::SECSector sector;
    sector.centerPoint = VykScript::SECXYZ(kTurnX, cy, 0.0f);
    auto at = [&](float a, float r) { return entry(kTurnX + r * std::cos(a), cy + r * std::sin(a), r); };
    auto segment = [&](float a) {
        return VykScript::SECSegment(at(a, kTurnRadii[0]), at(a, kTurnRadii[1]), at(a, kTurnRadii[2]), at(a, kTurnRadii[3]));
    };
    sector.start = segment(a0);
    sector.end = segment(a1);
    return sector;
}

VykScript::DRPSegment segmentAt(float x, float y, float lateral) {
    VykScript::DRPSegment segment;
    segment.drivingPoint = VykScript::DRPXYZ(x, y, 0.0f);
    segment.centerPoint = VykScript::DRPXYZ(x, y, 0.0f);
    segment.leftWall = VykScript::DRPXYZ(x - lateral * kWall, y, 0.0f);
    segment.leftTrack = VykScript::DRPXYZ(x - lateral * kEdge, y, 0.0f);
    segment.rightTrack = VykScript::DRPXYZ(x + lateral * kEdge, y, 0.0f);
    segment.rightWall = VykScript::DRPXYZ(x + lateral * kWall, y, 0.0f);
    segment.targetVelocity = 30;
    return segment;
}

// Main point k of the ring.
QmPoint3 mainPoint(int k) {
    if (k < kPointsPerSide)
        return QmPoint3(0.0f, kFirstPointY + kPointSpacing * static_cast<float>(k), 0.0f);
    const int down = k - kPointsPerSide;
    return QmPoint3(kReturnX, kFirstPointY + kPointSpacing * static_cast<float>(kPointsPerSide - 1 - down), 0.0f);
}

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

VykScript::SectorsData makeStripSectors() {
    const float pi = std::numbers::pi_v<float>;
    VykScript::SECSectorSet set;
    set.name = "Strip";
    set.sectors = {straight(0.0f, kStripBottom, kStripTop), turn(kStripTop, pi, 0.0f),
                   straight(kReturnX, kStripTop, kStripBottom), turn(kStripBottom, 0.0f, -pi)};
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
    for (int k = 0; k < 2 * kPointsPerSide; ++k) {
        const QmPoint3 p = mainPoint(k);
        main.segments.push_back(segmentAt(p.x, p.y, k < kPointsPerSide ? 1.0f : -1.0f));
    }
    data.paths.push_back(main);
    for (int i = 1; i <= kBranches; ++i) {
        VykScript::DRPPath branch;
        branch.id = static_cast<std::uint32_t>(i);
        branch.name = "Branch " + std::to_string(i);
        const QmPoint3 from = mainPoint(2 * i - 1);
        const QmPoint3 to = mainPoint(2 * i + 18);
        branch.segments.push_back(segmentAt(from.x, from.y, 1.0f));
        for (int m = 1; m <= kBranchPoints; ++m) {
            const float t = static_cast<float>(m) / static_cast<float>(kBranchPoints + 1);
            branch.segments.push_back(segmentAt(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, 1.0f));
        }
        branch.segments.push_back(segmentAt(to.x, to.y, -1.0f));
        data.paths.push_back(branch);
    }
    return data;
}

std::string makeStripDescription() {
    return std::string("<trackFile>\n") + "  <displayName>" + kStripDisplayName + "</displayName>\n" +
           "  <renderQMF>" + kStripName + "</renderQMF>\n" +
           "  <vistaQMF></vistaQMF>\n  <skyQMF></skyQMF>\n  <envMap>" + std::string(kStripName) + "</envMap>\n" +
           "  <sectorFileName>" + kStripName + "</sectorFileName>\n" +
           "  <drivingPathFileName>" + kStripName + "</drivingPathFileName>\n" +
           "  <clippingPlaneDistance>5000</clippingPlaneDistance>\n  <fogPlaneDistance>4000</fogPlaneDistance>\n" +
           "  <gates>\n    <gate><type>START_FINISH</type></gate>\n  </gates>\n" +
           "  <startingGrid>\n    <trackDistanceStart>-65</trackDistanceStart>\n    <courseID>0</courseID>\n" +
           "    <numVehPerRow>2</numVehPerRow>\n    <distanceBetweenRows>30</distanceBetweenRows>\n" +
           "    <fullGridWidth>" + std::to_string(static_cast<int>(2 * kLaneX)) + "</fullGridWidth>\n" +
           "    <staggerEna>0</staggerEna>\n    <polePositionLeft>1</polePositionLeft>\n" +
           "    <doubleRowDistanceInterval>0</doubleRowDistanceInterval>\n    <gridLateralBias>0</gridLateralBias>\n" +
           "  </startingGrid>\n</trackFile>\n";
}

QmNode* makeStripScene() {
    auto* root = new QmNode;
    root->AssignName("HarborFlats");
    root->AddChild(groundQuad("Vyk_Infield", -400.0f, -800.0f, 1000.0f, 2200.0f, 0.0f, QmRGBA(0.3f, 0.5f, 0.2f, 1.0f),
                              "Grass"));
    root->AddChild(groundQuad("Vyk_Strip", -kEdge, kStripBottom, kEdge, kStripTop, 0.05f, QmRGBA(0.3f, 0.3f, 0.3f, 1.0f),
                              "Asphalt"));
    root->AddChild(groundQuad("Vyk_LaunchPad", -kEdge, -100.0f, kEdge, 600.0f, 0.1f, QmRGBA(0.7f, 0.7f, 0.7f, 1.0f),
                              "Concrete"));
    root->AddChild(groundQuad("Vyk_ReturnRoad", kReturnX - kEdge, kStripBottom, kReturnX + kEdge, kStripTop, 0.05f,
                              QmRGBA(0.3f, 0.3f, 0.3f, 1.0f), "Asphalt"));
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
    auto* root = new QmNode;
    root->AssignName("Detail1_Layout");
    const std::pair<const char*, QmPoint3> parts[] = {{"Vyk_TrailerHigh01", QmPoint3(20.0f, 0.0f, 6.0f)},
                                                      {"TentHigh01", QmPoint3(0.0f, 15.0f, 5.0f)},
                                                      {"TentSupport01", QmPoint3(0.0f, 25.0f, 5.0f)},
                                                      {"TruckHigh0Shape1", QmPoint3(40.0f, 0.0f, 5.0f)},
                                                      {"DriverStand", QmPoint3(-10.0f, 0.0f, 3.0f)}};
    for (const auto& [name, place] : parts) {
        QmRef<QmTriShape> box = VykSceneBuilder::MakeBox(name, QmPoint3(4.0f, 4.0f, 3.0f), QmRGBA(0.8f, 0.8f, 0.8f, 1.0f));
        box->SetTranslate(place);
        root->AddChild(box);
    }
    return root;
}

bool writeStripTrack(const std::string& rootFolder, std::string& error) {
    namespace fs = std::filesystem;
    const fs::path root(rootFolder);
    const fs::path track = root / "Tracks" / kStripName;
    std::error_code code;
    for (const fs::path& folder : {track, root / "Tree", root / "Pits"}) {
        fs::create_directories(folder, code);
        if (code) {
            error = folder.string() + ": " + code.message();
            return false;
        }
    }
    const std::string base = (track / kStripName).string();
    if (!writeText(base + ".trk", makeStripDescription(), error))
        return false;
    const std::string sectors = VykScript::SectorsDataScript::formatText(makeStripSectors());
    const std::string paths = VykScript::DrivingPathDataScript::formatText(makeStripPaths());
    if (sectors.empty() || paths.empty()) {
        error = "cannot format the sector or driving-path file";
        return false;
    }
    if (!writeText(base + ".sec", sectors, error) || !writeText(base + ".drp", paths, error))
        return false;
    QmRef<QmNode> scene = makeStripScene();
    QmRef<QmNode> tree = makeTreeModel();
    QmRef<QmNode> pits = makePitLayout();
    return VykSceneBuilder::SaveScene(scene, base + ".qmf", error) &&
           VykSceneBuilder::SaveScene(tree, (root / "Tree" / "StartingLight2.qmf").string(), error) &&
           VykSceneBuilder::SaveScene(pits, (root / "Pits" / "Detail1_Layout.qmf").string(), error);
}

} // namespace VykTrackBuilder
