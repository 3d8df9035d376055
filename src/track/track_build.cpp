// The track's course model: courses from the sector file, the starting grid, the drive-path
// network from the driving-path file, and writing both files back for the drive-line editor.

#include "track/track.h"

#include "core/error.h"
#include "files/resources/driving_path_descriptor.h"
#include "files/resources/dynamics_descriptor.h"
#include "files/resources/resource_subsystem.h"
#include "files/resources/sectors_descriptor.h"
#include "files/resources/track_descriptor.h"
#include "platform/fs/file_system.h"
#include "track/course.h"
#include "track/path.h"
#include "track/starting_grid.h"
#include "track/traffic_control.h"

#include <cmath>

namespace VykVORNX {

namespace {

// Compared with a squared distance, which saves the square root in within().
constexpr float kLinkRadiusSquared = 1.0f;        // ft², split and join points match within 1 ft
// Point 15 of path 2 becomes 2015. Ids stay distinct between paths as long as a path's own ids are
// below 1000.
constexpr std::int32_t kPathIdStride = 1000;      // alternate path i renumbers its points by 1000 i
constexpr float kStraightStartX = 44.0f;          // ft, the two lane starts at (+-44, -65)
constexpr float kStraightStartY = -65.0f;
constexpr float kStraightStartTolerance = 1.0f;   // ft, |y + 65| + ||x| - 44|
const QmPoint3 kStraightTangent(0.0f, 200.0f, 0.0f);  // ft, straight down the strip
// Fixed strings stamped into both written files in place of the current time.
constexpr const char* kFileTime = "09:40:00pm";
constexpr const char* kFileDate = "Nov. 7, 2000";
constexpr const char* kFileVersion = "1.0";

// Switch 0 of Dynamics\Dynamics.ddf turns the debug dumps on.
bool debugDumpsOn() {
    VykResource::ResourceSubsystem* registry = VykResource::ResourceSubsystem::getSingletonPtr();
    // Without a registry, or when the file cannot be acquired, the dumps stay off.
    VykResource::Resource* resource = registry != nullptr ? registry->acquire("Dynamics\\Dynamics.ddf") : nullptr;
    if (resource == nullptr)
        return false;
    const auto* dynamics = dynamic_cast<const VykResource::DynamicsDescriptor*>(resource);
    // The switch is read before the release, since the data belongs to the resource and may go
    // with it.
    const bool on = dynamics != nullptr && dynamics->getDynamicsData().intValues[0] != 0;
    resource->release();
    return on;
}

// A rewritten track file is read again instead of answering the registry's loaded copy.
void markFileStale(const std::string& name) {
    if (VykResource::ResourceSubsystem* registry = VykResource::ResourceSubsystem::getSingletonPtr())
        registry->markStale(name);
}

std::string logFile(const char* name) { return std::string(".\\Logs\\") + name; }

// Only x and y count, so points at different heights can match. Offsets of 0.6 and 0.7 ft give
// 0.85 and match; 0.8 and 0.8 give 1.28 and do not.
bool within(const VykTrack::DriveLinePoint& a, const VykTrack::DriveLinePoint& b) {
    const float dx = a.getPosition().x - b.getPosition().x;
    const float dy = a.getPosition().y - b.getPosition().y;
    return dx * dx + dy * dy <= kLinkRadiusSquared;
}

} // namespace

// --- Courses and grid --------------------------------------------------------------------------

bool Track::buildCourseModel() {
    // Only faults in building the course list turn into false. Errors raised further down, such as
    // a descriptor without a start line, pass on to the caller, and the old grid is gone by then.
    try {
        _buildCoursesList();
    } catch (const VykError::Error&) {
        return false;
    }
    VykTrack::Course* first = getFirstCourse();
    first->verify();
    // Done before the grid is made, because the grid places its rows by track distance on a
    // course.
    first->setTrackDistanceCoordinates(getStartingLineCenterPoint());
    const VykResource::TrackDescriptor* descriptor = getTrackDescriptorPtr();
    const VykResource::TDFStartingGrid& grid = descriptor->getTrackData().startingGrid;
    // A negative course id, or one past the last course, falls back to the first course. With two
    // courses, id 1 picks the second and id 5 the first.
    VykTrack::Course* gridCourse = grid.courseID >= 0 ? getCourse(static_cast<std::size_t>(grid.courseID)) : nullptr;
    if (gridCourse == nullptr)
        gridCourse = first;
    _startingGrid = std::make_unique<StartingGrid>(grid.trackDistanceStart, gridCourse, grid.numVehPerRow,
                                                   grid.distanceBetweenRows, grid.fullGridWidth, grid.staggerEna,
                                                   grid.polePositionLeft, grid.doubleRowDistanceInterval,
                                                   grid.gridLateralBias);
    // The dumps come last because they need the track distances and the finished grid; the grid
    // dump is asked for 32 positions.
    if (debugDumpsOn()) {
        first->fcadCourse(logFile("Course_Sectors.scr"));
        first->fcadTrackWalls(logFile("Course_TrackWalls.scr"));
        first->fcadTrackDistance(logFile("Course_TrackDistance.scr"));
        first->writeTrackEdgeWallDistances(logFile("Course_TrackEdgeWallDistance.txt"));
        _startingGrid->writeDebugFiles(logFile("StartingGrid_W.scr"), 32);
    }
    return true;
}

// A rebuild replaces the courses instead of appending a second copy behind the first, and
// rebinds what referred to the old ones (grid, path sectors).
void Track::_buildCoursesList() {
    // The file is fetched when no descriptor is held yet or when the editor has rewritten it. The
    // old reference is released first, and the registry's copy is marked stale before the new
    // fetch, which would otherwise answer the old contents.
    if (_sectorsDescriptor == nullptr || sectorFileChanged) {
        if (_sectorsDescriptor != nullptr)
            _sectorsDescriptor->release();
        if (sectorFileChanged)
            markFileStale(getTrackDescriptorPtr()->getPath() + getTrackDescriptorPtr()->getTrackData().sectorFileName + ".sec");
        _sectorsDescriptor = getTrackDescriptorPtr()->getSectorsDescriptor();
        if (_sectorsDescriptor == nullptr)
            throw VykError::Error("Track does not have a sector description object", "Track", "_buildCoursesList");
        // Cleared only after a successful fetch, so a failed one is tried again by the next build.
        sectorFileChanged = false;
    }
    const VykScript::SectorsData& data = _sectorsDescriptor->getSectorsData();
    // Guarantees at least one course, which the front() call below and getFirstCourse in
    // buildCourseModel rely on.
    if (data.sectorSets.empty())
        throw VykError::Error("Track does not have any sectors", "Track", "_buildCoursesList");
    // The new courses are built aside. If one of them throws, the track still has its old courses
    // and grid.
    std::vector<std::unique_ptr<VykTrack::Course>> courses;
    for (const VykScript::SECSectorSet& set : data.sectorSets)
        courses.push_back(std::make_unique<VykTrack::Course>(set));
    // The grid points to a course, so it goes before the courses are replaced; buildCourseModel
    // makes a new one.
    _startingGrid.reset();
    _courses = std::move(courses);
    // Path points are bound to sectors of the old main course and must be bound afresh to the new
    // one.
    for (const auto& path : _paths)
        path->assignSectors(*_courses.front());
}

bool Track::writeSectorFile(const std::string& path) {
    // Written from the courses the track holds now, not from the loaded descriptor. Writing does
    // not set sectorFileChanged; the caller has to, or the next build keeps using the descriptor
    // already loaded.
    std::vector<VykScript::SECSectorSet> sets(_courses.size());
    for (std::size_t i = 0; i < _courses.size(); ++i)
        _courses[i]->toSectorSet(sets[i]);
    const VykResource::SectorsDescriptor file(
        ".", "", std::make_unique<VykScript::SectorsData>(kFileTime, kFileDate, kFileVersion, "Course List", std::move(sets)));
    return file.writeFile(path);
}

bool Track::writeDrivingPathFile(const std::string& path) {
    // Same scheme as writeSectorFile: one record per path, and drivingPathFileChanged is left to
    // the caller.
    auto data = std::make_unique<VykScript::DrivingPathData>();
    data->time = kFileTime;
    data->date = kFileDate;
    data->version = kFileVersion;
    data->displayName = "Path List";
    data->paths.resize(_paths.size());
    for (std::size_t i = 0; i < _paths.size(); ++i)
        _paths[i]->toDrivingPath(data->paths[i]);
    const VykResource::DrivingPathDescriptor file(".", "", std::move(data));
    return file.writeFile(path);
}

// --- Drive paths -------------------------------------------------------------------------------

bool Track::buildDrivePaths() {
    // Link conflicts are raised by connectAlternatePaths, outside this try, and so reach the
    // caller as Errors.
    try {
        _buildPathsList();
    } catch (const VykError::Error&) {
        return false;
    }
    if (VykTrack::Path* first = getFirstPath())
        first->verify();
    connectAlternatePaths();
    return true;
}

void Track::clearPaths() {
    // The traffic-control zones point into the paths and must be dropped while the paths still
    // exist.
    _trafficControl->reset();
    _paths.clear();
    _ungrounded.clear();
}

void Track::_buildPathsList() {
    // Same reload rule as for the sector file: a rewritten file is marked stale, and the flag is
    // cleared only once the fetch succeeds.
    if (_drivingPathDescriptor == nullptr || drivingPathFileChanged) {
        if (_drivingPathDescriptor != nullptr)
            _drivingPathDescriptor->release();
        if (drivingPathFileChanged)
            markFileStale(getTrackDescriptorPtr()->getPath() + getTrackDescriptorPtr()->getTrackData().drivingPathFileName + ".drp");
        _drivingPathDescriptor = getTrackDescriptorPtr()->getDrivingPathDescriptor();
        if (_drivingPathDescriptor == nullptr)
            throw VykError::Error("Track does not have a driving path description object", "Track", "_buildPathsList");
        drivingPathFileChanged = false;
    }
    const VykScript::DrivingPathData& data = _drivingPathDescriptor->getDrivingPathData();
    if (data.paths.empty())
        throw VykError::Error("Track does not have any driving paths", "Track", "_buildPathsList");
    std::vector<std::unique_ptr<VykTrack::Path>> paths;
    for (const VykScript::DRPPath& record : data.paths) {
        paths.push_back(std::make_unique<VykTrack::Path>(record));
        // Without a course the paths stay unbound for now; _buildCoursesList binds them when the
        // courses are built later.
        if (const VykTrack::Course* first = getFirstCourse())
            paths.back()->assignSectors(*first);
    }
    // The old paths go only when all new ones are complete, so a failure above leaves them in use.
    clearPaths();
    _paths = std::move(paths);
    // Points without ground under them are reported, not silently left at -200 ft.
    for (const auto& path : _paths) {
        // These are the ids from before connectAlternatePaths renumbers the alternates, so they
        // are not offset by the path's stride.
        for (const VykTrack::DriveLinePoint* point : path->getUngroundedPoints())
            _ungrounded.push_back("path " + std::to_string(path->getId()) + " point " + std::to_string(point->getId()));
    }
    if (debugDumpsOn())
        _paths.front()->fcadPath(logFile("path.scr"), true);
}

void Track::connectAlternatePaths() {
    // Run this once per freshly built path list. A second run would add the stride again and throw
    // on the first split that is already linked. The main path, index 0, keeps its ids.
    for (std::size_t i = 1; i < _paths.size(); ++i) {
        for (VykTrack::DriveLinePoint* point : _paths[i]->getPoints())
            point->setId(point->getId() + static_cast<std::uint32_t>(kPathIdStride * i));
    }
    for (std::size_t g = 1; g < _paths.size(); ++g) {
        const std::vector<VykTrack::DriveLinePoint*>& own = _paths[g]->getPoints();
        // The links below use the second point and the second last one.
        if (own.size() < 2)
            throw VykError::Error("Logic error: alternate path " + std::to_string(g) + " has fewer than two points",
                                  "Track", "connectAlternatePaths");
        // The first match of each other path, at most one path allowed.
        auto findMatch = [&](const VykTrack::DriveLinePoint& target, const char* which) {
            VykTrack::DriveLinePoint* match = nullptr;
            for (std::size_t j = 0; j < _paths.size(); ++j) {
                if (j == g)
                    continue;
                // The end points of another alternate path are copies of its split and join
                // points, never a place to link to.
                const std::vector<VykTrack::DriveLinePoint*>& points = _paths[j]->getPoints();
                // On an alternate with 10 points, indexes 1 to 8 are searched. The main path is
                // searched whole, and so is an alternate of two points, which has no inner points.
                const std::size_t skip = j > 0 && points.size() > 2 ? 1 : 0;
                for (std::size_t k = skip; k + skip < points.size(); ++k) {
                    VykTrack::DriveLinePoint* candidate = points[k];
                    if (!within(*candidate, target))
                        continue;
                    // A match on a second path would leave it open where to link, so it is refused
                    // rather than settled by path order.
                    if (match != nullptr)
                        throw VykError::Error(std::string("Logic error: found second point matching the target path ") +
                                                  which + " point. Trying to link path " + std::to_string(g) +
                                                  " point " + std::to_string(target.getId()),
                                              "Track", "connectAlternatePaths");
                    match = candidate;
                    // The first point in reach is taken, not the nearest, and the search moves on
                    // to the next path. Close neighbours on the same path therefore do not count
                    // as a conflict.
                    break;
                }
            }
            return match;
        };
        // For an alternate A0 A1 A2 A3 that leaves at S and returns at J, the links run S, A1, A2,
        // J, passing by the end copies A0 and A3. An end without a match is left unlinked here,
        // without an Error.
        if (VykTrack::DriveLinePoint* split = findMatch(*own.front(), "START")) {
            if (split->getAlternateNext() != nullptr)
                throw VykError::Error("Logic error: alt ptr already set", "Track", "connectAlternatePaths");
            // A point is either a split or a join, never both; the join branch below checks the
            // same from its side.
            if (split->getAlternatePrevious() != nullptr)
                throw VykError::Error("Logic error: Trying to set a path split, but already a join", "Track",
                                      "connectAlternatePaths");
            split->setAlternateNext(own[1]);
            own[1]->setPrevious(split);
        }
        if (VykTrack::DriveLinePoint* join = findMatch(*own.back(), "END")) {
            if (join->getAlternatePrevious() != nullptr)
                throw VykError::Error("Logic error: previous alt ptr already set", "Track", "connectAlternatePaths");
            if (join->getAlternateNext() != nullptr)
                throw VykError::Error("Logic error: Trying to set a path join, but already is a split", "Track",
                                      "connectAlternatePaths");
            VykTrack::DriveLinePoint* beforeJoin = own[own.size() - 2];
            join->setAlternatePrevious(beforeJoin);
            // The join keeps its main previous point; the alternate arrives through the separate
            // alternate link.
            beforeJoin->setNext(join);
        }
    }
    // Splines follow the previous and next links, so they can be fitted only after all paths are
    // linked.
    setupSplinePaths();
}

// Each point owns the splines arriving at it, so a rebuild replaces them instead of leaking.
void Track::setupSplinePaths() {
    for (std::size_t p = 0; p < _paths.size(); ++p) {
        const std::vector<VykTrack::DriveLinePoint*>& own = _paths[p]->getPoints();
        const bool alternate = p > 0;
        // An alternate starts at its second point, whose previous link now leads to the split; the
        // first is only a copy of the split.
        VykTrack::DriveLinePoint* start = alternate ? (own.size() > 1 ? own[1] : nullptr) : own.front();
        if (start == nullptr)
            throw VykError::Error("null DLP pointer: valid DLPs required for spline generation", "Path", "Path");
        // The walk stops before this point. On the main ring that is the start itself. On an
        // alternate it is the point after the join, so that the join is still visited and gets its
        // spline from the alternate.
        const VykTrack::DriveLinePoint* target = start;
        if (alternate) {
            const VykTrack::DriveLinePoint* join = own[own.size() - 2]->getNext();
            target = join != nullptr ? join->getNext() : nullptr;
        }
        // A broken ring stops the walk at the null link; a ring is never walked twice.
        VykTrack::DriveLinePoint* point = start;
        std::size_t visited = 0;
        const std::size_t limit = own.size() + 2;
        // The test comes at the end because on the main path the start is also the target, and a
        // test up front would stop at once.
        do {
            auto spline = std::make_unique<VykMath::Hermite3BSpline>(QmPoint3(), QmPoint3(), QmPoint3(), QmPoint3());
            VykTrack::DriveLinePoint* from = point->getPrevious();
            // True at the join, the last point of an alternate's walk.
            const bool exit = alternate && point->getNext() == target;
            if (exit) {
                // The join's ordinary previous point lies on the path being joined, so the
                // arriving spline has to begin at the alternate link.
                from = point->getAlternatePrevious();
                if (from == nullptr)
                    throw VykError::Error("Logic Error: Alt path exit point has no joining alt path", "Track",
                                          "setupSplinePaths");
            }
            if (from != nullptr) {
                // At an open end the point stands in for its own missing successor.
                point->fitSpline(*from, point->getNext() != nullptr ? *point->getNext() : *point, *spline);
                const QmPoint3& at = point->getPosition();
                // Points at a lane start are fitted again with straight tangents. (44.3, -65.2)
                // sums to 0.2 + 0.3 = 0.5 and qualifies; (45, -65.5) sums to 1.5 and does not. The
                // absolute x covers both lanes.
                if (std::fabs(at.y - kStraightStartY) + std::fabs(std::fabs(at.x) - kStraightStartX) < kStraightStartTolerance)
                    point->fitSpline(*from, *spline, kStraightTangent, kStraightTangent);
            }
            // A join owns two splines, one for each way in. Storing this one as the main spline
            // would replace the one fitted for the path being joined.
            if (exit)
                point->setAlternateSpline(std::move(spline));
            else
                point->setMainSpline(std::move(spline));
            point = point->getNext();
        } while (point != nullptr && point != target && ++visited < limit);
    }
}

} // namespace VykVORNX
