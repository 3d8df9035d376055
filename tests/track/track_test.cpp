/*
 * Checks the life cycle, lookups, geometry, path linking and scene set-up of the singleton Track,
 * using in-memory descriptors in place of real files. A test first edits the fixture's data
 * (gates, sectors, paths, ground function), then calls makeTrack, which marks the files stale so
 * that the new track reads the edited data. Courses come from buildCourseModel, drive paths from
 * buildDrivePaths, and buildTrack runs both in that order. Since a second createSingleton throws
 * while a track exists, a test that needs another track destroys the current one first; the
 * fixture's TearDown destroys the last. Expected failures are compared by their full error text.
 */
#include "track/track.h"

#include "support/error_text.h"
#include "track/course.h"
#include "engine/scene/qm_directional_light.h"
#include "files/resources/scene_object_resource.h"
#include "track/path.h"
#include "track/starting_grid.h"
#include "track/traffic_control.h"
#include "track_world.h"
#include "tree_fixture.h"

#include <cmath>

using TrackTest::pathOf;
using VykVORNX::Track;

namespace {

// Adds nothing to Entity; it exists so that allocateId has an object to register.
struct ProbeEntity : VykDynamics::Entity {};

// Reads the id counter by drawing an id and giving it straight back. The probe itself moves the
// counter: two calls in a row differ by one, because a released id is not handed out again at
// once.
std::int32_t nextEntityId() {
    ProbeEntity probe;
    const std::int32_t id = VykDynamics::Entity::allocateId(&probe);
    VykDynamics::Entity::releaseId(id);
    return id;
}

// Turns the outcome of buildDrivePaths into text that a table row can hold. The bool result is
// dropped, so an empty string means that nothing was thrown, not that paths were built.
std::string buildError(Track* track) {
    try {
        track->buildDrivePaths();
    } catch (const VykError::Error& e) {
        return VykTest::errorText(e);
    }
    return "";
}

// Gives the tests the TrackWorld fixture under a name that differs from the namespace TrackTest,
// which this file also uses.
class TrackTest_ : public TrackTest::TrackWorld {};

} // namespace

TEST_F(TrackTest_, SingletonIsUniqueAndBothAccessorsAnswerIt) {
    EXPECT_EQ(Track::getSingletonPtr(), nullptr);
    Track::destroySingleton();  // nothing to destroy
    Track* track = makeTrack();
    EXPECT_EQ(Track::getSingletonPtr(), track);
    EXPECT_EQ(Track::getInstancePtr(), track);
    EXPECT_EQ(track->getName(), "Test Strip");
    EXPECT_EQ(VykDynamics::Entity::find(track->getId()), track);
    // This takes a reference of the test's own. The refused createSingleton leaves it with the
    // test, which gives it back with release below.
    VykResource::TrackDescriptor* other = acquireDescriptor();
    try {
        Track::createSingleton(other);
        FAIL();
    } catch (const VykError::Error& e) {
        EXPECT_EQ(VykTest::errorText(e), "Track::createSingleton: Track Singleton already exists!");
    }
    other->release();
    EXPECT_EQ(Track::getSingletonPtr(), track);
    // The id must be read before destroySingleton, since the track pointer may not be used
    // afterwards.
    const std::int32_t id = track->getId();
    Track::destroySingleton();
    EXPECT_EQ(Track::getSingletonPtr(), nullptr);
    EXPECT_EQ(VykDynamics::Entity::find(id), nullptr);
}

// A null descriptor used to be found only after an entity id was taken, leaving the id mapped to
// a track that never existed.
TEST_F(TrackTest_, NullDescriptorFoundOnlyAfterTrafficControlAndEntityIdExist) {
    // Baseline for the counter: this number has been drawn and released, so it should map to no
    // entity from here on.
    const std::int32_t before = nextEntityId();
    try {
        Track::createSingleton(nullptr);
        FAIL();
    } catch (const VykError::Error& e) {
        EXPECT_EQ(VykTest::errorText(e), "Track::Contructor: No Track Description provided!");
    }
    EXPECT_EQ(Track::getSingletonPtr(), nullptr);
    EXPECT_EQ(VykDynamics::Entity::find(before), nullptr);
    // Ids count up by one per draw. The failed createSingleton therefore drew none: had it taken
    // before + 1, this probe would read before + 2.
    EXPECT_EQ(nextEntityId(), before + 1);
}

// Indices past the lists used to read outside them.
TEST_F(TrackTest_, UncheckedIndicesInGetPathStartPointGetSectorFindSector) {
    // The first group of lookups runs on a track with nothing built yet. Pointer lookups answer
    // null there, while getStartingGridPtr throws.
    Track* track = makeTrack();
    EXPECT_EQ(track->getFirstCourse(), nullptr);
    EXPECT_EQ(track->getFirstPath(), nullptr);
    EXPECT_EQ(track->getPathStartPoint(0), nullptr);
    EXPECT_EQ(track->getSector(1, 0), nullptr);
    EXPECT_EQ(track->findSector(0, 0, nullptr, 0), nullptr);
    EXPECT_THROW(track->getStartingGridPtr(), VykError::Error);
    ASSERT_TRUE(track->buildCourseModel());
    ASSERT_TRUE(track->buildDrivePaths());
    EXPECT_EQ(track->getCourse(1), nullptr);
    // The sample network holds paths 0 to 10, so 11 is the first index past the end.
    EXPECT_EQ(track->getPath(11), nullptr);
    EXPECT_EQ(track->getPathStartPoint(11), nullptr);
    EXPECT_EQ(track->getPathStartPoint(0), track->getPath(0)->getPoints().front());
    EXPECT_EQ(track->getSector(0, 0), nullptr);
    EXPECT_EQ(track->getSector(3, 0), nullptr);
    EXPECT_EQ(track->getSector(2, 1), nullptr);
    // Sector numbers count from 1 while the vector counts from 0, so sector 2 is element 1. That
    // is why 0 and 3 are both out of range on a course of two sectors.
    EXPECT_EQ(track->getSector(2, 0), track->getFirstCourse()->getSectors()[1]);
    // The second sector runs from y = 400 to 1000, so the point (0, 500) falls in it. The last
    // argument picks the course: 0 exists, and 5 in the next check gives null.
    EXPECT_EQ(track->findSector(0, 500, nullptr, 0), track->getSector(2, 0));
    EXPECT_EQ(track->findSector(0, 500, nullptr, 5), nullptr);
}

TEST_F(TrackTest_, GroundHeightWithoutAnalyzerThrows) {
    Track* track = makeTrack();
    float height = 0.0f;
    EXPECT_TRUE(track->getGroundHeight(height, QmPoint3(1, 2, 3), 2));
    // Takes away the analyzer that answered the call above, so that the same arguments now end in
    // an error instead of a false result.
    VykCollision::CollisionSubsystem::getSingletonPtr()->removeAnalyzer(&analyzer);
    try {
        track->getGroundHeight(height, QmPoint3(1, 2, 3), 2);
        FAIL();
    } catch (const VykError::Error& e) {
        EXPECT_EQ(VykTest::errorText(e), "Track::getGroundHeight: No collision analyzer for doing ground height checks");
    }
    // The subsystem is shared with the fixture, so its analyzer is put back before the test ends.
    VykCollision::CollisionSubsystem::getSingletonPtr()->addAnalyzer(&analyzer);
}

TEST_F(TrackTest_, StartingLineIsTheFirstStartFinishGateWithZeroHeight) {
    VykResource::TDFGate other;
    other.type = VykResource::kGatePitStart;
    other.first.x = 500.0f;
    VykResource::TDFGate start;
    start.first = {};
    start.first.x = 10.0f;
    start.first.y = 4.0f;
    start.second.x = 30.0f;
    start.second.y = 8.0f;
    // The pit gate comes first to show that the choice goes by type and not by position. Of the
    // two gates left, the earlier wins: its centre is ((10 + 30) / 2, (4 + 8) / 2) = (20, 6),
    // whereas the fixture's gate would give (0, 0). The braced list copies front() before the old
    // vector is replaced.
    trackData.gates = {other, start, trackData.gates.front()};
    Track* track = makeTrack();
    const QmPoint3 centre = track->getStartingLineCenterPoint();
    EXPECT_EQ(centre, QmPoint3(20.0f, 6.0f, 0.0f));
    Track::destroySingleton();
    // With a pit gate alone there is no start line to find, and asking for its centre throws.
    trackData.gates = {other};
    track = makeTrack();
    EXPECT_THROW(track->getStartingLineCenterPoint(), VykError::Error);
}

TEST_F(TrackTest_, CourseModelBuildsTheGridOnTheNamedOrFirstCourse) {
    trackData.startingGrid.courseID = 7;  // names no course
    Track* track = makeTrack();
    ASSERT_TRUE(track->buildCourseModel());
    EXPECT_EQ(track->getStartingGridPtr()->getCourse(), track->getFirstCourse());
    // Track distance 0 lies at the start line's centre.
    EXPECT_NEAR(track->getFirstCourse()->getTrackLength(), 1200.0f, 1e-3f);
    // Grid points: the grid's own position lifted onto the ground.
    analyzer.ground = [](float, float, bool& found) {
        found = true;
        return 3.0f;
    };
    QmPoint3 own;
    float heading = 0.0f;
    // The grid numbers its positions from 1 and getStartingGridPoint counts from 0, so position 1
    // and point 0 are the same slot.
    track->getStartingGridPtr()->getPosition(1, own, heading);
    const QmPoint3 point = track->getStartingGridPoint(0);
    EXPECT_EQ(point.x, own.x);
    EXPECT_EQ(point.y, own.y);
    // The ground lies at 3.0 and the point is placed 0.5 above it. The low variant below uses
    // 0.25, giving 3.25.
    EXPECT_EQ(point.z, 3.5f);
    EXPECT_EQ(track->getStartingGridPointLow(0).z, 3.25f);
    // Without a ground function there is no height to lift the point onto, and it keeps the grid's
    // own z.
    analyzer.ground = nullptr;
    EXPECT_EQ(track->getStartingGridPoint(0).z, own.z);
}

TEST_F(TrackTest_, MissingOrEmptySectorFilesEndTheBuildQuietly) {
    // The sector loader now returns null, which stands for a missing file. The build answers false
    // without throwing, and no starting grid comes into being.
    haveSectors = false;
    Track* track = makeTrack();
    EXPECT_FALSE(track->buildCourseModel());
    EXPECT_THROW(track->getStartingGridPtr(), VykError::Error);
    Track::destroySingleton();
    haveSectors = true;
    sectors.sectorSets.clear();  // zero sets
    track = makeTrack();
    EXPECT_FALSE(track->buildCourseModel());
    Track::destroySingleton();
    // Restores the full sector data first, so that the emptied sector list is the sole difference
    // in this third case.
    sectors = TrackTest::stripSectors();
    sectors.sectorSets.front().sectors.clear();  // an empty set
    track = makeTrack();
    EXPECT_FALSE(track->buildCourseModel());
    EXPECT_EQ(track->getFirstCourse(), nullptr);
}

// Rebuilding used to append a second copy of every course and path behind the first.
TEST_F(TrackTest_, RebuildsAppendingCoursesAndPathsAgain) {
    Track* track = buildTrack();
    // Asking for a token sets up the traffic control's zones, which the rebuild of the paths has
    // to undo further down.
    track->getTrafficControl()->accessATP(5, 0, 0);
    EXPECT_TRUE(track->getTrafficControl()->isInitialized());
    // These flags are static, so they outlive any one track. Both are raised before the rebuilds
    // and must read false once the two have run.
    Track::sectorFileChanged = true;
    Track::drivingPathFileChanged = true;
    ASSERT_TRUE(track->buildCourseModel());
    EXPECT_EQ(track->getCourse(1), nullptr);
    EXPECT_EQ(track->getStartingGridPtr()->getCourse(), track->getFirstCourse());
    // The paths were bound to the old course's sectors: they now name the new ones.
    const VykTrack::Sector* bound = track->getPath(0)->getPoints()[30]->getSector();
    // Main point 30 stands at y = 20 * 30 = 600, inside the second sector. The check comes before
    // buildDrivePaths, so buildCourseModel itself must rebind the paths that already exist.
    EXPECT_EQ(bound, track->getSector(2, 0));
    ASSERT_TRUE(track->buildDrivePaths());
    EXPECT_EQ(track->getPath(11), nullptr);
    EXPECT_FALSE(track->getTrafficControl()->isInitialized()) << "zones pointed into the old paths";
    EXPECT_FALSE(Track::sectorFileChanged);
    EXPECT_FALSE(Track::drivingPathFileChanged);
}

TEST_F(TrackTest_, DrivePathsAreRenumberedLinkedAndSplined) {
    Track* track = buildTrack();
    const auto& main = track->getPath(0)->getPoints();
    const auto& third = track->getPath(3)->getPoints();
    EXPECT_EQ(main[5]->getId(), 5u);
    // A point's id is its path number times 1000 plus its index, so point 13 of path 3 is 3013.
    EXPECT_EQ(third[0]->getId(), 3000u);
    EXPECT_EQ(third[13]->getId(), 3013u);
    // Path 3 leaves at main point 5 and rejoins at main point 24.
    EXPECT_EQ(main[5]->getAlternateNext(), third[1]);
    EXPECT_EQ(third[1]->getPrevious(), main[5]);
    EXPECT_EQ(main[24]->getAlternatePrevious(), third[12]);
    EXPECT_EQ(third[12]->getNext(), main[24]);
    // Every main point owns the spline arriving from its predecessor; the join also one from
    // the alternate path; copies at the ends of an alternate path get none.
    for (const VykTrack::DriveLinePoint* point : main) {
        // The loop includes main[0], so the first point needs a predecessor too: path 0 must be
        // closed for this to hold.
        ASSERT_NE(point->getMainSpline(), nullptr);
        EXPECT_EQ(point->getMainSpline()->getEndPoint(), point->getPosition());
        EXPECT_EQ(point->getMainSpline()->getStartPoint(), point->getPrevious()->getPosition());
    }
    ASSERT_NE(main[24]->getAlternateSpline(), nullptr);
    EXPECT_EQ(main[24]->getAlternateSpline()->getStartPoint(), third[12]->getPosition());
    EXPECT_EQ(third[1]->getMainSpline()->getStartPoint(), main[5]->getPosition());
    EXPECT_EQ(third[0]->getMainSpline(), nullptr);
    EXPECT_EQ(third[13]->getMainSpline(), nullptr);
    EXPECT_TRUE(track->getUngroundedPointReport().empty());
}

TEST_F(TrackTest_, SplinesMadeBySetupSplinePathsOwnedByNobodyAndLeakedOnEveryLoad) {
    // Each point owns the splines arriving at it: setting the splines up again replaces them
    // (the leak checker of the sanitizer build reports any spline left without an owner).
    Track* track = buildTrack();
    // buildDrivePaths has already run setupSplinePaths once, so these calls work on points that
    // own splines.
    for (int load = 0; load < 3; ++load)
        track->setupSplinePaths();
    const auto& main = track->getPath(0)->getPoints();
    const auto& third = track->getPath(3)->getPoints();
    for (const VykTrack::DriveLinePoint* point : main) {
        ASSERT_NE(point->getMainSpline(), nullptr);
        EXPECT_EQ(point->getMainSpline()->getStartPoint(), point->getPrevious()->getPosition());
        EXPECT_EQ(point->getMainSpline()->getEndPoint(), point->getPosition());
    }
    ASSERT_NE(main[24]->getAlternateSpline(), nullptr);
    EXPECT_EQ(main[24]->getAlternateSpline()->getStartPoint(), third[12]->getPosition());
}

TEST_F(TrackTest_, PitPathTangentsComeFromThePathsEndChordsAndOtherPathsAreRefused) {
    // Alternate path i of the network leaves main point 2i - 1 at (0, 20 (2i - 1)) for its
    // first point at (30 i, ...) and rejoins main point 2i + 18 from its twelfth point.
    Track* track = buildTrack();
    // Path numbers 1 to 32 are accepted and anything outside throws. Within the range, a number
    // that has no path in the network returns false without an error.
    const struct {
        std::int32_t path;
        const char* error;  // "" when the path is a pit path
        bool found;
    } rows[] = {
        {-1, "Track::_getSplineTangents_VORNX_Pits: Bad iPath not a pit path", false},
        {0, "Track::_getSplineTangents_VORNX_Pits: Bad iPath not a pit path", false},
        {1, "", true},
        {10, "", true},
        {11, "", false},  // a pit number the sample network does not use
        {32, "", false},
        {33, "Track::_getSplineTangents_VORNX_Pits: Bad iPath not a pit path", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        // The value 7 serves as a marker: when no tangent is found, by error or by a false result,
        // both outputs must still hold it.
        QmPoint3 start(7.0f, 7.0f, 7.0f), end(7.0f, 7.0f, 7.0f);
        std::string error;
        bool found = false;
        try {
            found = track->_getSplineTangents_VORNX_Pits(row.path, start, end);
        } catch (const VykError::Error& e) {
            error = VykTest::errorText(e);
        }
        EXPECT_EQ(error, row.error);
        EXPECT_EQ(found, row.found);
        if (!row.found) {
            EXPECT_EQ(start, QmPoint3(7.0f, 7.0f, 7.0f)) << "tangents untouched";
            continue;
        }
        // Chords worked out from the network's layout: the first point stands on main point
        // 2i - 1, the second 1/13 of the way toward the rejoin at main point 2i + 18.
        const float i = static_cast<float>(row.path);
        // For path 1, y0 = 20 and y1 = 400, so one step is 380 / 13, about 29.23. The start
        // tangent is then about (30, 29.23, 0) and the end tangent about (-30, 29.23, 0).
        const float y0 = 20.0f * (2.0f * i - 1.0f), y1 = 20.0f * (2.0f * i + 18.0f);
        const QmPoint3 second(30.0f * i, y0 + (y1 - y0) / 13.0f, 0.0f);
        const QmPoint3 twelfth(30.0f * i, y0 + (y1 - y0) * 12.0f / 13.0f, 0.0f);
        EXPECT_NEAR((start - (second - QmPoint3(0.0f, y0, 0.0f))).Length(), 0.0f, 1e-3f);
        EXPECT_NEAR((end - (QmPoint3(0.0f, y1, 0.0f) - twelfth)).Length(), 0.0f, 1e-3f);
    }
}

TEST_F(TrackTest_, LinkingMatchesWithinOneFoot) {
    // Main point 1 is at (0, 100) and path 1 starts at (offset, 100), so the offset is the
    // distance itself. The limit is inclusive: 1.0 links and 1.1 does not. The far end meets (0,
    // 300) exactly in each row, so the join does not vary.
    const struct {
        float offset;
        bool linked;
    } rows[] = {{0.9f, true}, {1.0f, true}, {1.1f, false}};
    for (const auto& row : rows) {
        paths.paths = {pathOf(0, {{0, 0}, {0, 100}, {0, 200}, {0, 300}}),
                       pathOf(1, {{row.offset, 100}, {40, 150}, {40, 250}, {0, 300}})};
        Track* track = makeTrack();
        ASSERT_TRUE(track->buildDrivePaths());
        const auto& main = track->getPath(0)->getPoints();
        const auto& alt = track->getPath(1)->getPoints();
        EXPECT_EQ(main[1]->getAlternateNext() == alt[1], row.linked) << row.offset;
        // A linked path enters from the main point, bypassing its own copy alt[0]. Without the
        // link, alt[1] keeps alt[0] as its predecessor.
        EXPECT_EQ(alt[1]->getPrevious(), row.linked ? main[1] : alt[0]) << row.offset;
        Track::destroySingleton();
    }
}

TEST_F(TrackTest_, LinkConflictsThrowNamingThePath) {
    // Row one has two paths leaving at (0, 100), and a main point holds one alternate next. Row
    // two ends at (500, 500), where no main point stands. In row three, path 2 starts at (0.5,
    // 100), within one foot of both main point 1 and path 1's point at (0.8, 100), so its start is
    // ambiguous. In row four, path 1 rejoins at (0, 200) and path 2 leaves there, and a point may
    // not be both join and split.
    const struct {
        std::vector<VykScript::DRPPath> paths;
        const char* error;
    } rows[] = {
        {{pathOf(0, {{0, 0}, {0, 100}, {0, 200}, {0, 300}}), pathOf(1, {{0, 100}, {40, 150}, {0, 200}}),
          pathOf(2, {{0, 100}, {-40, 150}, {0, 300}})},
         "Track::connectAlternatePaths: Logic error: alt ptr already set"},
        {{pathOf(0, {{0, 0}, {0, 100}, {0, 200}, {0, 300}}), pathOf(1, {{0, 100}, {40, 150}, {500, 500}})},
         "Track::setupSplinePaths: Logic Error: Alt path exit point has no joining alt path"},
        {{pathOf(0, {{0, 0}, {0, 100}, {0, 200}, {0, 300}}), pathOf(1, {{0, 0}, {0.8f, 100}, {40, 200}, {0, 300}}),
          pathOf(2, {{0.5f, 100}, {-40, 150}, {0, 200}})},
         "Track::connectAlternatePaths: Logic error: found second point matching the target path START point. "
         "Trying to link path 2 point 2000"},
        {{pathOf(0, {{0, 0}, {0, 100}, {0, 200}, {0, 300}}), pathOf(1, {{0, 100}, {40, 150}, {0, 200}}),
          pathOf(2, {{0, 200}, {-40, 250}, {0, 300}})},
         "Track::connectAlternatePaths: Logic error: Trying to set a path split, but already a join"},
    };
    for (const auto& row : rows) {
        paths.paths = row.paths;
        Track* track = makeTrack();
        EXPECT_EQ(buildError(track), row.error);
        Track::destroySingleton();
    }
}

TEST_F(TrackTest_, LaneStartPointsGetStraightTangents) {
    paths.paths = {pathOf(0, {{44, -200}, {44.3f, -65.4f}, {45, -65}, {44, 100}})};
    Track* track = makeTrack();
    ASSERT_TRUE(track->buildDrivePaths());
    const auto& points = track->getPath(0)->getPoints();
    // The chord arriving at this point is (0.3, 134.6, 0), so (0, 200, 0) is a fixed tangent and
    // not one derived from the neighbours. The next point, about 0.8 away at (45, -65), does not
    // get it at its end.
    EXPECT_EQ(points[1]->getMainSpline()->getStartTangent(), QmPoint3(0, 200, 0));
    EXPECT_EQ(points[1]->getMainSpline()->getEndTangent(), QmPoint3(0, 200, 0));
    EXPECT_NE(points[2]->getMainSpline()->getEndTangent(), QmPoint3(0, 200, 0));
}

TEST_F(TrackTest_, UngroundedDriveLinePointsAreReported) {
    // Ground is found below y = 150, so of the points at 0, 100 and 200 the last has none.
    analyzer.ground = [](float, float y, bool& found) {
        found = y < 150.0f;
        return 0.0f;
    };
    paths.paths = {pathOf(4, {{0, 0}, {0, 100}, {0, 200}})};
    Track* track = makeTrack();
    ASSERT_TRUE(track->buildDrivePaths());
    // The report names the path by its id, 4, although it is the first in the list, and counts
    // points from 0. A point without ground does not fail the build.
    EXPECT_EQ(track->getUngroundedPointReport(), std::vector<std::string>{"path 4 point 2"});
}

TEST_F(TrackTest_, MissingDrivingPathFileEndsQuietly) {
    havePaths = false;
    Track* track = makeTrack();
    EXPECT_FALSE(track->buildDrivePaths());
    EXPECT_EQ(track->getFirstPath(), nullptr);
    havePaths = true;
    paths.paths.clear();
    // The same track is kept here, so the flag tells it that the file has changed. A path list
    // with no entries ends in false, just like a missing file.
    Track::drivingPathFileChanged = true;
    EXPECT_FALSE(track->buildDrivePaths());
}

TEST_F(TrackTest_, MissingTrackModelIsAnErrorNamingIt) {
    // The fixture registers loaders for trk, sec and drp, and none for qmf. The error shows the
    // name with its extension added.
    trackData.renderQMF = "stripModel";
    Track* track = makeTrack();
    try {
        track->loadScene();
        FAIL();
    } catch (const VykError::Error& e) {
        EXPECT_EQ(VykTest::errorText(e), "Track::loadScene: Cannot load the track model \"stripModel.qmf\"");
    }
}

TEST_F(TrackTest_, SceneLayersHangUnderTheRootAndTheTrackLightsTheLitScene) {
    QmRef<QmNode> model = new QmNode;
    QmRef<QmDirectionalLight> sun = new QmDirectionalLight;
    sun->SetDiffuseColor(QmRGB(1.0f, 0.5f, 0.0f));
    model->AddChild(sun);
    registry->registerLoader([&](const std::string& name) -> VykResource::Resource* {
        // The model is called "stripModel" in the track data but matched here in lower case, since
        // that is how the name reaches the loader.
        return name.find("stripmodel") != std::string::npos ? new TrackTest::TreeSceneResource(name, model) : nullptr;
    }, "qmf");
    trackData.renderQMF = "stripModel";
    Track* track = makeTrack();
    track->loadScene();
    QmNode* root = track->getRootNode();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->NameString(), "Track::_rootNodeSPtr");
    ASSERT_EQ(root->GetArrayCount(), 4u);
    EXPECT_STREQ(root->GetAt(1)->NameString(), "Track::_decalNodeSPtr");
    EXPECT_STREQ(root->GetAt(2)->NameString(), "Track::_staticObjectsSPtr");
    EXPECT_STREQ(root->GetAt(3)->NameString(), "Track::_dynamicObjectsSPtr");
    EXPECT_EQ(track->getTrackNode().Get(), model.Get());
    EXPECT_EQ(track->getLitScene().Get(), model.Get());
    // The loaded model hangs under the root's first child; the decal, static and dynamic layers
    // follow at 1 to 3. Code that reaches a layer by index depends on this order.
    EXPECT_EQ(model->GetParent(), root->GetAt(0));
    // The sun's ambient colour is its diffuse colour times 0.93: 1.0 gives 0.93, 0.5 gives 0.465
    // and 0 stays 0.
    EXPECT_NEAR(sun->GetAmbientColor().r, 0.93f, 1e-6f);
    EXPECT_NEAR(sun->GetAmbientColor().g, 0.465f, 1e-6f);
    EXPECT_EQ(sun->GetAmbientColor().b, 0.0f);
    EXPECT_EQ(sun->GetAffectedNodeList().Count(), 2u);
    // Setting the same lit scene again changes nothing.
    track->setLitScene(model);
    EXPECT_EQ(sun->GetAffectedNodeList().Count(), 2u);
}
