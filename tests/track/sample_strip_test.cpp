// The sample strip as the content builder makes it: its description parses, its course verifies
// with the start line in the first sector, every drive-line point stands on ground, the
// branches link into one network, every traffic-control zone finds its point, and the grid puts
// the two lanes either side of the strip; its scene paves the strip through the shut-down area to
// the sand trap and the turn-off and return road on the side the computer drivers exit to; and
// what a player sees of it: the painted lines, the distance boards, the light tree, the scenery
// kept out of the collision geometry, and the ground fading into the sky's haze.

#include "collision/collision_group.h"
#include "collision/collision_triangle.h"
#include "collision/s2b_collision_analyzer.h"
#include "engine/render/qm_source_texture.h"
#include "engine/scene/qm_extra_data.h"
#include "engine/scene/qm_fog_property.h"
#include "engine/scene/qm_texturing_property.h"
#include "engine/scene/qm_tri_shape.h"
#include "engine/scene/qm_tri_shape_data.h"
#include "files/resources/track_descriptor.h"
#include "files/xml.h"
#include "track/course.h"
#include "track/path.h"
#include "track/starting_grid.h"
#include "track/traffic_control.h"
#include "texture_builder/texture_writers.h"
#include "track_builder/strip_content.h"
#include "track_world.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

using VykVORNX::Track;

namespace {

class SampleStrip : public TrackTest::TrackWorld {
protected:
    void SetUp() override {
        TrackTest::TrackWorld::SetUp();
        VykFile::Xml xml;
        ASSERT_TRUE(xml.parseText(VykTrackBuilder::makeStripDescription().c_str()));
        std::unique_ptr<VykResource::TrackData> data = VykResource::readTrackData(xml);
        ASSERT_NE(data, nullptr);
        trackData = *data;
        sectors = VykTrackBuilder::makeStripSectors();
        paths = VykTrackBuilder::makeStripPaths();
    }
};

TEST_F(SampleStrip, DescriptionNamesTheStripFilesAndItsGrid) {
    EXPECT_EQ(trackData.displayName, "Harbor Flats");  // as the track's .tki file names it
    EXPECT_EQ(trackData.renderQMF, "HarborFlats");
    EXPECT_EQ(trackData.sectorFileName, "HarborFlats");
    EXPECT_EQ(trackData.drivingPathFileName, "HarborFlats");
    ASSERT_EQ(trackData.gates.size(), 1u);
    EXPECT_EQ(trackData.gates[0].type, VykResource::kGateStartFinish);
    EXPECT_EQ(trackData.startingGrid.numVehPerRow, 2);
}

TEST_F(SampleStrip, BuildsIntoOneLinkedNetworkWithEveryZoneFound) {
    Track* track = buildTrack();
    VykTrack::Course* course = track->getFirstCourse();
    ASSERT_NE(course, nullptr);
    EXPECT_TRUE(course->verify());
    EXPECT_EQ(course->getSectors().size(), 7u);
    EXPECT_EQ(track->findSector(0.0f, 0.0f, nullptr, 0), course->getSectors()[0]);
    EXPECT_TRUE(track->getUngroundedPointReport().empty());
    ASSERT_GE(track->getFirstPath()->getPoints().size(), 31u);  // the traffic zones read ring points up to 30
    for (std::size_t i = 1; i <= 10; ++i) {
        SCOPED_TRACE(i);
        const VykTrack::Path* branch = track->getPath(i);
        ASSERT_NE(branch, nullptr);
        // Linked at both ends into the main ring, and splined.
        EXPECT_NE(branch->getPoints()[1]->getPrevious(), branch->getPoints()[0]);
        EXPECT_NE(branch->getPoints()[1]->getMainSpline(), nullptr);
    }
    VykVORNX::TrafficControl* traffic = track->getTrafficControl();
    traffic->accessATP(0, 0, 2);  // resolves the zones
    const std::pair<int, int> zones[] = {{1, 1}, {1, 32}, {2, 100}, {2, 103}, {4, 0}, {4, 1},
                                         {7, 0}, {7, 1},  {8, 0},   {9, 0},   {9, 1}};
    for (const auto& [zone, index] : zones)
        EXPECT_NE(traffic->getZonePoint(zone, index), nullptr) << zone << "/" << index;
    // Two lanes either side of the strip's centre, behind the start line.
    const QmPoint3 pole = track->getStartingGridPoint(0);
    const QmPoint3 second = track->getStartingGridPoint(1);
    EXPECT_NEAR(std::fabs(pole.x), 15.0f, 0.01f);  // inside the beams' 31 ft reach
    EXPECT_NEAR(pole.x, -second.x, 0.01f);
    EXPECT_LT(pole.y, 0.0f);
}

// The ground pieces of the scene under (x, y), each as its surface kind and height: every
// triangle of each top-level shape with a ground's surface tag is tested, so a piece may be any number of
// level triangles.
std::vector<std::pair<std::string, float>> surfacesUnder(const QmNode& scene, float x, float y) {
    std::vector<std::pair<std::string, float>> found;
    for (std::uint32_t i = 0; i < scene.GetArrayCount(); ++i) {
        const auto* shape = dynamic_cast<const QmTriShape*>(scene.GetAt(i));
        const auto* tag = shape != nullptr ? dynamic_cast<const QmStringExtraData*>(shape->FirstExtraData()) : nullptr;
        // The guard walls stand on the ground; their concrete is not a piece of it.
        if (tag == nullptr || std::strncmp(tag->Value(), "SurfaceType=", 12) != 0 ||
            std::strcmp(tag->Value(), "SurfaceType=CementWall") == 0)
            continue;
        const auto* data = static_cast<const QmTriShapeData*>(shape->ModelData());
        const QmPoint3* v = data->GetVertices();
        const std::uint16_t* triangles = data->GetTriList();
        for (std::uint32_t t = 0; t < data->GetTriangleCount(); ++t) {
            const QmPoint3& a = v[triangles[3 * t]];
            const QmPoint3& b = v[triangles[3 * t + 1]];
            const QmPoint3& c = v[triangles[3 * t + 2]];
            // Inside (edges included) when the three edge functions share a sign.
            const float e0 = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
            const float e1 = (c.x - b.x) * (y - b.y) - (c.y - b.y) * (x - b.x);
            const float e2 = (a.x - c.x) * (y - c.y) - (a.y - c.y) * (x - c.x);
            if ((e0 >= 0.0f && e1 >= 0.0f && e2 >= 0.0f) || (e0 <= 0.0f && e1 <= 0.0f && e2 <= 0.0f)) {
                found.emplace_back(tag->Value() + 12, a.z);
                break;
            }
        }
    }
    return found;
}

// The surface kind of the highest ground piece of the scene under (x, y); empty off the ground.
std::string surfaceUnder(const QmNode& scene, float x, float y) {
    std::string kind;
    float top = -1e9f;
    for (const auto& [surface, z] : surfacesUnder(scene, x, y)) {
        if (z > top) {
            top = z;
            kind = surface;
        }
    }
    return kind;
}

bool paved(const std::string& kind) { return kind == "Asphalt" || kind == "Concrete"; }

// The strip's scene and drive lines agree with what the drivers do after the finish: they brake
// down the strip and turn off to the left (the description's exit side) on arcs that begin at
// about y = 2,415 ft, run west and stop on the turn-off road, short of the sand trap at 2,640 ft.
// The scene once ended the pavement at 1,700 ft and the ground at 2,200 ft, with the return road
// on the right: fast cars braked onto the grass and turned off over bare ground.
TEST_F(SampleStrip, PavementRunsToTheSandTrapAndTurnsOffToTheDriversExitSide) {
    EXPECT_TRUE(trackData.dragExitLeft);
    QmRef<QmNode> scene = VykTrackBuilder::makeStripScene();
    for (const float lane : {-15.0f, 15.0f}) {
        for (float y = -300.0f; y < 2640.0f; y += 20.0f)
            ASSERT_TRUE(paved(surfaceUnder(*scene, lane, y))) << lane << ", " << y;
        for (float y = 2650.0f; y < VykTrackBuilder::kSandTrapEnd; y += 50.0f)
            EXPECT_EQ(surfaceUnder(*scene, lane, y), "Sand") << lane << ", " << y;
    }
    // Each lane's turn-off arc (centre, radius) and the run west after it, to beyond where the
    // far lane's driver brakes to a stop.
    const struct {
        float cx, cy, r;
    } arcs[] = {{-90.0f, 2422.5f, 82.5f}, {-85.0f, 2415.0f, 100.0f}};
    for (const auto& arc : arcs) {
        for (float a = 0.0f; a <= 0.5f * std::numbers::pi_v<float>; a += 0.05f)
            EXPECT_TRUE(paved(surfaceUnder(*scene, arc.cx + arc.r * std::cos(a), arc.cy + arc.r * std::sin(a)))) << a;
        for (float x = arc.cx; x > -380.0f; x -= 10.0f)
            EXPECT_TRUE(paved(surfaceUnder(*scene, x, arc.cy + arc.r))) << x;
    }
    // The main drive line runs on pavement all round; past the start area it comes back down the
    // exit side, where the cars' zones put the return road (left of x = -131 ft).
    const VykScript::DRPPath& ring = paths.paths.front();
    for (const VykScript::DRPSegment& point : ring.segments) {
        const float x = point.drivingPoint.x, y = point.drivingPoint.y;
        EXPECT_TRUE(paved(surfaceUnder(*scene, x, y))) << x << ", " << y;
        if (y > -192.5f && y < 1320.0f && x != 0.0f)
            EXPECT_LT(x, -131.0f) << y;
    }
}

} // namespace

// ---- What a player sees: the strip's paint, scenery, tree and sky ----

namespace {

// The base texture's file name of an object, empty without one.
std::string textureOf(const QmAVObject* object) {
    const auto* texturing = static_cast<const QmTexturingProperty*>(object->FindPropertyOfKind(QmProperty::TEXTURING));
    const QmTexturingProperty::Map* base = texturing != nullptr ? texturing->GetMap(QmTexturingProperty::BASE_INDEX) : nullptr;
    const auto* source = base != nullptr ? QmDynamicCast<QmSourceTexture>(base->m_spTexture.Get()) : nullptr;
    return source != nullptr && source->GetFilename() != nullptr ? source->GetFilename() : "";
}

// Every shape below the object, with the translation of the nodes above it (none of the strip's
// nodes turn or scale), in the order the tree lists them.
struct PlacedShape {
    const QmTriShape* shape;
    QmPoint3 offset;
    QmPoint3 low, high;  // the corners of its vertices' box, offset
};
void collectShapes(const QmAVObject* object, const QmPoint3& above, std::vector<PlacedShape>& shapes) {
    const QmPoint3 offset = above + object->GetTranslate();
    if (const auto* shape = dynamic_cast<const QmTriShape*>(object)) {
        PlacedShape placed{shape, offset, QmPoint3(1e9f, 1e9f, 1e9f), QmPoint3(-1e9f, -1e9f, -1e9f)};
        for (std::uint16_t i = 0; i < shape->ModelData()->GetVertexCount(); ++i) {
            const QmPoint3 v = shape->VertexArray()[i] + offset;
            placed.low = QmPoint3(std::min(placed.low.x, v.x), std::min(placed.low.y, v.y), std::min(placed.low.z, v.z));
            placed.high = QmPoint3(std::max(placed.high.x, v.x), std::max(placed.high.y, v.y), std::max(placed.high.z, v.z));
        }
        shapes.push_back(placed);
    }
    if (const auto* node = dynamic_cast<const QmNode*>(object))
        for (std::uint32_t i = 0; i < node->GetArrayCount(); ++i)
            if (const QmAVObject* child = node->GetAt(i))
                collectShapes(child, offset, shapes);
}
std::vector<PlacedShape> shapesBelow(const QmAVObject* root, const char* name = nullptr) {
    std::vector<PlacedShape> all, named;
    collectShapes(root, QmPoint3(0, 0, 0), all);
    for (const PlacedShape& placed : all)
        if (name == nullptr || (placed.shape->NameString() != nullptr && std::strcmp(placed.shape->NameString(), name) == 0))
            named.push_back(placed);
    return named;
}

std::vector<const VykTrackBuilder::StripStyle*> bothStrips() {
    std::size_t count = 0;
    const VykTrackBuilder::StripStyle* const* styles = VykTrackBuilder::stripStyles(count);
    return {styles, styles + count};
}

} // namespace

// The starting line lies across both lanes at 0 ft and the finish at the quarter mile, 5,280 / 4
// = 1,320 ft, each its own painted piece of the pavement (its texture from the strip's folder).
TEST(SampleStripLooks, StartingLineAtZeroAndFinishLineAtTheQuarterMileCrossBothLanes) {
    for (const VykTrackBuilder::StripStyle* style : bothStrips()) {
        SCOPED_TRACE(style->name);
        QmRef<QmNode> scene = VykTrackBuilder::makeStripScene(*style);
        const struct {
            const char* name;
            float y;
            const char* texture;
        } lines[] = {{"Vyk_StartLine", 0.0f, "startline.tga"}, {"Vyk_FinishLine", 1320.0f, "finishline.tga"}};
        for (const auto& line : lines) {
            const std::vector<PlacedShape> found = shapesBelow(scene, line.name);
            ASSERT_EQ(found.size(), 1u) << line.name;
            const PlacedShape& piece = found[0];
            EXPECT_LT(piece.low.y, line.y) << line.name;
            EXPECT_GT(piece.high.y, line.y) << line.name;
            EXPECT_LE(piece.high.y - piece.low.y, 10.0f) << line.name;
            EXPECT_LT(piece.low.x, -15.0f - 5.0f) << line.name;  // past the left lane's car
            EXPECT_GT(piece.high.x, 15.0f + 5.0f) << line.name;
            EXPECT_EQ(textureOf(piece.shape), line.texture);
        }
    }
}

// A board at each of 60, 330, 660, 1,000 and 1,320 ft stands on each side, beyond the guard walls
// (70 ft out) and the pavement's edge (80 ft), its panel above a car's roof and reading its own
// distance.
TEST(SampleStripLooks, DistanceBoardsStandAtTheirDistancesBeyondBothWalls) {
    for (const VykTrackBuilder::StripStyle* style : bothStrips()) {
        SCOPED_TRACE(style->name);
        QmRef<QmNode> scene = VykTrackBuilder::makeStripScene(*style);
        for (const int distance : {60, 330, 660, 1000, 1320}) {
            const std::string name = "Vyk_Board" + std::to_string(distance);
            const std::vector<PlacedShape> boards = shapesBelow(scene, name.c_str());
            ASSERT_EQ(boards.size(), 2u) << name;
            EXPECT_LT(boards[0].high.x * boards[1].high.x, 0.0f) << name << ": one each side";
            for (const PlacedShape& board : boards) {
                EXPECT_NEAR(board.low.y, float(distance), 1.0f) << name;
                EXPECT_GT(std::min(std::fabs(board.low.x), std::fabs(board.high.x)), 90.0f) << name;
                EXPECT_GT(board.low.z, 6.0f) << name;
                EXPECT_EQ(textureOf(board.shape), "board" + std::to_string(distance) + ".tga") << name;
            }
        }
    }
}

// The light tree stands between the lanes (the cars' middles 15 ft either side, a car under 8 ft
// wide), every lamp race control lights is there on its face (the front ones toward the
// drivers, below the start line's side, the rear ones toward the shut-down area), each lane's
// column with the pre-stage lamp on top, then stage, the three ambers, the green and the red
// at the bottom, each lamp with its own picture to show lit.
TEST(SampleStripLooks, TreeStandsBetweenTheLanesWithEveryLampOnItsFace) {
    QmRef<QmNode> tree = VykTrackBuilder::makeTreeModel();
    for (const PlacedShape& shape : shapesBelow(tree))
        EXPECT_LT(std::max(std::fabs(shape.low.x), std::fabs(shape.high.x)), 15.0f - 4.0f) << shape.shape->NameString();
    const char* const lamps[] = {"VykPrestage_", "VykStage_", "VykAmber1_", "VykAmber2_", "VykAmber3_", "VykGreen_", "VykRed_"};
    for (const char* face : {"FL", "FR", "RL", "RR"}) {
        SCOPED_TRACE(face);
        float above = 1e9f;
        for (const char* lamp : lamps) {
            const std::string name = std::string(lamp) + face + "_On";
            QmAVObject* node = tree->FindObjectByName(name.c_str());
            ASSERT_NE(node, nullptr) << name;
            const std::vector<PlacedShape> shapes = shapesBelow(node);
            ASSERT_FALSE(shapes.empty()) << name;
            EXPECT_FALSE(textureOf(shapes[0].shape).empty()) << name;
            const QmPoint3 at = node->GetTranslate();
            EXPECT_LT(at.z, above) << name;
            above = at.z;
            EXPECT_EQ(at.y < 0.0f, face[0] == 'F') << name;
            EXPECT_EQ(at.x < 0.0f, face[1] == 'L') << name;
        }
    }
}

// Every point of the ground round the course has exactly one ground piece under it: the infield,
// or the paved surface (or the sand trap) over it. A software rasteriser draws each piece's pixels
// whether or not a later piece covers them, and the infield once lay whole under the strip, which
// shaded most of the race view's ground twice. The points lie 2.5 ft off every edge, beyond the
// foot the infield keeps under each paved edge; at the edges themselves that foot leaves no gap
// for the sky to show through.
TEST(SampleStripLooks, EveryPointOfTheGroundHasOnePieceUnderIt) {
    for (const VykTrackBuilder::StripStyle* style : {&VykTrackBuilder::harborFlats(), &VykTrackBuilder::cinderValley()}) {
        SCOPED_TRACE(style->name);
        QmRef<QmNode> scene = VykTrackBuilder::makeStripScene(*style);
        int infield = 0, other = 0;
        for (float x = -697.5f; x < 400.0f; x += 10.0f) {
            for (float y = -797.5f; y < 3000.0f; y += 10.0f) {
                const auto pieces = surfacesUnder(*scene, x, y);
                ASSERT_EQ(pieces.size(), 1u) << x << ", " << y;
                (pieces[0].first == style->infieldSurface ? infield : other) += 1;
            }
        }
        EXPECT_GT(infield, other);  // the infield round a course that takes a part of it
        EXPECT_GT(other, 0);
        // Under the lanes' edges the infield reaches a foot in: the paved edge at x = 80 ft has
        // the infield from 79 ft out, and none further in.
        for (const float y : {0.0f, 1000.0f}) {
            EXPECT_EQ(surfacesUnder(*scene, 79.5f, y).size(), 2u) << y;
            EXPECT_EQ(surfacesUnder(*scene, 78.5f, y).size(), 1u) << y;
        }
    }
}

// What a car's tires find: the collision grid's query round a car (a circle of 12 ft) gives a
// ground triangle under every point of the ground near its centre, all over the infield and the
// course. Beside the turn-off road's diagonal the grid once left the road's upper half out of
// its query, and a car creeping there fell through the road onto its side.
TEST(SampleStripLooks, TheCollisionGridFindsTheGroundUnderEveryPointACarStandsOn) {
    QmRef<QmNode> scene = VykTrackBuilder::makeStripScene();
    VykCollision::S2BCollisionAnalyzer analyzer;
    analyzer.setStaticScene(scene);
    std::vector<CollisionTriangle*> near;
    constexpr float kRadius = 12.0f;
    int holes = 0;
    for (float x = -695.3f; x < 395.0f; x += 3.1f) {
        for (float y = -795.7f; y < VykTrackBuilder::kSandTrapEnd + 95.0f; y += 3.3f) {
            int count = 0;
            analyzer.queryGrid(x, y, kRadius, near, count);
            for (const float dx : {-0.5f * kRadius, 0.0f, 0.5f * kRadius}) {
                const QmPoint3 point(x + dx, y + 0.25f * dx, 0.0f);
                bool found = false;
                for (int i = 0; i < count && !found; ++i)
                    found = near[static_cast<std::size_t>(i)]->getPlane().n.z > 0.9f &&
                            near[static_cast<std::size_t>(i)]->containsXY(point);
                if (!found && point.x > -700.0f && point.x < 400.0f) {
                    ADD_FAILURE() << "no ground at " << point.x << ", " << point.y << " (query at " << x << ", " << y << ")";
                    if (++holes > 5)
                        return;
                }
            }
        }
    }
}

// The ground runs on past the infield's edges: the land beyond is ground of the infield's kind at
// its height, and the collision grid finds it under a car there. A car that left the infield over
// its west edge (off the end of the turn-off road at 140 to 240 mph) or its north edge (past the
// sand trap's barrier) once dropped off the collision geometry into nothing and tipped over nose
// first as it fell.
TEST(SampleStripLooks, TheGroundRunsOnBeyondTheInfieldsEdges) {
    const float(&edge)[4] = VykTrackBuilder::kGroundBounds;  // west, south, east, north
    for (const VykTrackBuilder::StripStyle* style : {&VykTrackBuilder::harborFlats(), &VykTrackBuilder::cinderValley()}) {
        SCOPED_TRACE(style->name);
        QmRef<QmNode> scene = VykTrackBuilder::makeStripScene(*style);
        VykCollision::S2BCollisionAnalyzer analyzer;
        analyzer.setStaticScene(scene);
        std::vector<CollisionTriangle*> near;
        for (const float out : {2.5f, 300.0f, 3000.0f}) {
            const QmPoint3 points[] = {{edge[0] - out, 2500.0f, 0.0f}, {-15.0f, edge[1] - out, 0.0f},
                                       {edge[2] + out, 1000.0f, 0.0f}, {-15.0f, edge[3] + out, 0.0f},
                                       {edge[0] - out, edge[3] + out, 0.0f}};
            for (const QmPoint3& point : points) {
                const auto pieces = surfacesUnder(*scene, point.x, point.y);
                ASSERT_EQ(pieces.size(), 1u) << point.x << ", " << point.y;
                EXPECT_EQ(pieces[0].first, style->infieldSurface) << point.x << ", " << point.y;
                int count = 0;
                analyzer.queryGrid(point.x, point.y, 12.0f, near, count);
                const CollisionTriangle* ground = nullptr;
                for (int i = 0; i < count && ground == nullptr; ++i)
                    if (near[static_cast<std::size_t>(i)]->getPlane().n.z > 0.9f &&
                        near[static_cast<std::size_t>(i)]->containsXY(point))
                        ground = near[static_cast<std::size_t>(i)];
                ASSERT_NE(ground, nullptr) << "no ground at " << point.x << ", " << point.y;
                EXPECT_FLOAT_EQ(ground->vertex(0).z, pieces[0].second) << point.x << ", " << point.y;
            }
        }
    }
}

// The stands, tower and boards are looked at, not driven on: the collision geometry is built for
// every ground piece (the land beyond the infield too) and for none of them; nor for the tree,
// which stands on the main drive line's way up the strip. The concrete guard walls are hit: they
// are collision geometry, cement, with their inner faces on the lines the cars' track limits
// hold them to, 70 ft either side of the centre line. (They were once scenery the cars ran
// through.)
TEST(SampleStripLooks, SceneryAndTreeStayOutOfTheCollisionGeometryAndTheWallsAreIn) {
    QmRef<QmNode> scene = VykTrackBuilder::makeStripScene();
    QmRef<QmNode> tree = VykTrackBuilder::makeTreeModel();
    scene->AddChild(tree);
    scene->UpdateBranch(0.0f, true);
    VykCollision::addStaticGeometry(scene, nullptr, true);
    QmAVObject* scenery = scene->FindObjectByName("Vyk_Scenery");
    ASSERT_NE(scenery, nullptr);
    std::size_t sceneryShapes = 0;
    for (const PlacedShape& placed : shapesBelow(scene)) {
        const bool ground = placed.shape->GetParent() == scene.Get();
        EXPECT_EQ(placed.shape->GetCollisionData() != nullptr, ground) << placed.shape->NameString();
        sceneryShapes += ground ? 0 : 1;
    }
    EXPECT_GT(sceneryShapes, 10u);
    const std::vector<PlacedShape> walls = shapesBelow(scene, "Vyk_GuardWalls");
    ASSERT_EQ(walls.size(), 1u);
    EXPECT_EQ(walls[0].shape->GetParent(), scene.Get());
    const auto* kind = dynamic_cast<const QmStringExtraData*>(walls[0].shape->FirstExtraData());
    ASSERT_NE(kind, nullptr);
    EXPECT_STREQ(kind->Value(), "SurfaceType=CementWall");
    // Every upright face along the strip stands on a wall line or a foot beyond it (a left
    // stretch's flared start as far beyond its set-back face); the nearest ones to the centre line
    // are the inner faces, on the lines themselves.
    const QmTriShapeData* data = static_cast<const QmTriShapeData*>(walls[0].shape->ModelData());
    float innerRight = 1e9f, innerLeft = -1e9f;
    int flaredStarts = 0;
    for (std::uint16_t i = 0; i < data->GetVertexCount(); ++i) {
        const QmPoint3& v = data->GetVertices()[i];
        if (v.y > VykTrackBuilder::kSandTrapEnd - 1.0f)
            continue;  // the barrier across the end of the sand trap
        const float setback = v.x < 0.0f ? VykTrackBuilder::leftWallSetback(v.y) : 0.0f;
        EXPECT_GE(std::fabs(v.x), VykTrackBuilder::kGuardWallX + setback) << v.x << ", " << v.y;
        EXPECT_LE(std::fabs(v.x), VykTrackBuilder::kGuardWallX + setback + 1.0f) << v.x << ", " << v.y;
        if (v.x > 0.0f)
            innerRight = std::min(innerRight, v.x);
        else
            innerLeft = std::max(innerLeft, v.x);
        for (std::size_t k = 0; k < std::size(VykTrackBuilder::kLeftWalls); ++k)
            if (VykTrackBuilder::kLeftWallFlares[k].length > 0.0f && v.y == VykTrackBuilder::kLeftWalls[k][0] &&
                v.x == -VykTrackBuilder::kGuardWallX - VykTrackBuilder::kLeftWallFlares[k].setback && v.z == 0.0f)
                ++flaredStarts;
    }
    EXPECT_EQ(innerRight, VykTrackBuilder::kGuardWallX);
    EXPECT_EQ(innerLeft, -VykTrackBuilder::kGuardWallX);
    // The stretches after the openings past the finish begin set back from the line, facing the
    // cars that run on through the opening before them (the tip of each wedge, a vertex of both
    // its faces).
    EXPECT_EQ(flaredStarts, 4);
    VykCollision::releaseStaticGeometry(scene, true);
}

// Land and sky meet without a seam: each strip's ground fogs toward its far plane into its haze,
// its sky-box sides (as the texture builder draws them from the shipped source) are that haze
// from the horizon down and its floor all haze, and the vista's hills rise from it. The second
// strip has its own haze, paving and layout.
TEST(SampleStripLooks, GroundFogsIntoTheSkysHazeWhichDiffersBetweenTheStrips) {
    std::ifstream in(VykTest::fixturesDir() + "/../../data/sources/tracks/enviros.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<VykTextureBuilder::TextureLine> faces;
    std::string error;
    ASSERT_TRUE(VykTextureBuilder::ParseSource(text.str(), faces, error)) << error;
    auto byte = [](float channel) { return int(std::lround(channel * 255.0f)); };
    for (const VykTrackBuilder::StripStyle* style : bothStrips()) {
        SCOPED_TRACE(style->name);
        QmRef<QmNode> scene = VykTrackBuilder::makeStripScene(*style);
        const auto* fog = static_cast<const QmFogProperty*>(scene->FindPropertyOfKind(QmProperty::FOG));
        ASSERT_NE(fog, nullptr);
        EXPECT_TRUE(fog->GetFog());
        EXPECT_GT(fog->GetDepth(), 0.5f) << "fogged from well short of the far plane";
        EXPECT_EQ(fog->GetFogColor(), style->haze);
        const int haze[3] = {byte(style->haze.r), byte(style->haze.g), byte(style->haze.b)};
        int checked = 0;
        for (const VykTextureBuilder::TextureLine& face : faces) {
            if (face.m_kFileName.rfind(style->name, 0) != 0 || face.m_kFileName.find("_U") != std::string::npos)
                continue;
            const VykTextureBuilder::Image& image = face.m_kImage;
            for (std::uint32_t y = image.m_uiHeight / 2; y < image.m_uiHeight; ++y)
                for (int c = 0; c < 3; ++c)
                    ASSERT_NEAR(image.m_kRgba[(std::size_t(y) * image.m_uiWidth) * 4 + std::size_t(c)], haze[c], 1)
                        << face.m_kFileName << " row " << y;
            ++checked;
        }
        EXPECT_EQ(checked, 5) << "four sides and the floor";
        QmRef<QmNode> vista = VykTrackBuilder::makeVistaModel(*style);
        const std::vector<PlacedShape> hills = shapesBelow(vista);
        ASSERT_FALSE(hills.empty());
        EXPECT_EQ(byte(hills[0].shape->ColorArray()[0].r), haze[0]);
        EXPECT_EQ(byte(hills[0].shape->ColorArray()[0].b), haze[2]);
    }
    const VykTrackBuilder::StripStyle& harbor = VykTrackBuilder::harborFlats();
    const VykTrackBuilder::StripStyle& cinder = VykTrackBuilder::cinderValley();
    EXPECT_FALSE(harbor.haze == cinder.haze);
    EXPECT_NE(harbor.layout.towerSide, cinder.layout.towerSide);
}

// The pits are paved in concrete slabs and furnished, as a player sees them before a run: the
// ground keeps its place, level and size round the player's pit spot and stays in the collision
// geometry with the team's pit parts, now drawn with the slabs' texture; the furniture (tool
// chest, bench, tires, drums, barrier, light poles, a parked rig) stands on the ground right of
// the player's lane and is kept out of the collision geometry. Every texture the layout names is
// drawn by the pits' texture source, so none of it shows white for a missing picture.
TEST(SampleStripLooks, PitsArePavedAndFurnishedTheirFurnitureKeptOutOfTheCollisionGeometry) {
    std::ifstream in(VykTest::fixturesDir() + "/../../data/sources/tracks/pits.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<VykTextureBuilder::TextureLine> textures;
    std::string error;
    ASSERT_TRUE(VykTextureBuilder::ParseSource(text.str(), textures, error)) << error;
    auto drawn = [&textures](const std::string& file) {
        return std::any_of(textures.begin(), textures.end(),
                           [&file](const VykTextureBuilder::TextureLine& line) { return line.m_kFileName == file; });
    };

    QmRef<QmNode> layout = VykTrackBuilder::makePitLayout();
    layout->UpdateBranch(0.0f, true);
    const QmPoint3 spot = layout->GetTranslate();
    const std::vector<PlacedShape> grounds = shapesBelow(layout, "Vyk_PitGround");
    ASSERT_EQ(grounds.size(), 1u);
    const PlacedShape& ground = grounds[0];
    EXPECT_EQ(ground.low.z, 0.0f);
    EXPECT_EQ(ground.high.z, 0.0f);
    EXPECT_NEAR(ground.low.x, spot.x - 600.0f, 0.01f);
    EXPECT_NEAR(ground.high.y, spot.y + 600.0f, 0.01f);
    const auto* tag = dynamic_cast<const QmStringExtraData*>(ground.shape->FirstExtraData());
    ASSERT_NE(tag, nullptr);
    EXPECT_STREQ(tag->Value(), "SurfaceType=Concrete");
    EXPECT_EQ(textureOf(ground.shape), "pitslabs.tga");

    VykCollision::addStaticGeometry(layout, nullptr, true);
    QmAVObject* furniture = layout->FindObjectByName("Vyk_PitScenery");
    ASSERT_NE(furniture, nullptr);
    std::size_t furnished = 0;
    for (const PlacedShape& placed : shapesBelow(layout)) {
        SCOPED_TRACE(placed.shape->NameString());
        const bool laidOut = placed.shape->GetParent() == layout.Get();  // the ground and the team's pit parts
        EXPECT_EQ(placed.shape->GetCollisionData() != nullptr, laidOut);
        if (!textureOf(placed.shape).empty())
            EXPECT_TRUE(drawn(textureOf(placed.shape))) << textureOf(placed.shape);
        if (laidOut)
            continue;
        ++furnished;
        EXPECT_FALSE(textureOf(placed.shape).empty());
        EXPECT_GE(placed.low.z, 0.0f) << "on the ground, not sunk into it";
        EXPECT_GT(placed.low.x - spot.x, 8.0f) << "right of the player's lane";
    }
    EXPECT_GE(furnished, 5u);
    VykCollision::releaseStaticGeometry(layout, true);
}

