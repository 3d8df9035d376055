/*
 * Makes and tears down the single Track and answers queries about its courses, paths, starting
 * grid and ground. Lookups by index return null when nothing is there, while a missing track
 * descriptor or starting grid raises an Error. Grid points and orientations come from the
 * StartingGrid, and the points are then set on the ground where some is found. The two file
 * descriptors are fetched through the track descriptor on first use and kept until the destructor
 * releases them.
 */
#include "track/track.h"

#include "core/error.h"
#include "dynamics/core/environmental_conditions.h"
#include "engine/scene/qm_directional_light.h"
#include "files/resources/driving_path_descriptor.h"
#include "files/resources/sectors_descriptor.h"
#include "files/resources/track_descriptor.h"
#include "graphics/qm_object_walk.h"
#include "track/course.h"
#include "track/path.h"
#include "track/pit_scenery.h"
#include "track/starting_grid.h"
#include "core/time/timer.h"
#include "track/track_local.h"
#include "track/tree_host.h"
#include "track/traffic_control.h"
#include "track/vornx_mass_tree.h"

namespace VykVORNX {

namespace {

constexpr float kGridLift = 0.5f;     // ft above the ground for the grid points
constexpr float kGridLiftLow = 0.25f; // ft, the low variant

// Null for an index past the end, so an empty list answers null even for index 0.
template <class T>
T* at(const std::vector<std::unique_ptr<T>>& list, std::size_t i) {
    return i < list.size() ? list[i].get() : nullptr;
}

// The two file descriptors are acquired on demand and may still be null at destruction.
void releaseResource(VykResource::Resource* resource) {
    if (resource != nullptr)
        resource->release();
}

} // namespace

Track* Track::createSingleton(VykResource::TrackDescriptor* descriptor) {
    if (_singleton != nullptr)
        throw VykError::Error("Track Singleton already exists!", "Track", "createSingleton");
    // The constructor stores the new object in _singleton as its last step, so a construction that
    // throws leaves the slot empty and a later call can try again.
    return new Track(descriptor);
}

void Track::destroySingleton() { delete _singleton; }

// The descriptor is checked before anything is made, so a refused construction leaves no
// entity id or traffic control behind.
Track::Track(VykResource::TrackDescriptor* descriptor) {
    if (descriptor == nullptr)
        throw VykError::Error("No Track Description provided!", "Track", "Contructor");
    _trafficControl = std::make_unique<TrafficControl>();
    _entityId = VykDynamics::Entity::allocateId(this);
    _trackDescriptor = descriptor;
    // The track's own reference, given back near the end of the destructor.
    _trackDescriptor->addRef();
    _name = descriptor->getDisplayName();
    _singleton = this;
}

Track::~Track() {
    // Traffic-control zones point into the paths, the grid into the first course.
    _trafficControl->reset();
    _startingGrid.reset();
    _courses.clear();
    _paths.clear();
    _cameras.clear();
    // The properties are taken off first, so a node that is still held elsewhere does not keep
    // them.
    if (_pathGeometryNode != nullptr) {
        _pathGeometryNode->DetachProperty(_pathVertexColor);
        _pathGeometryNode->DetachProperty(_pathAlpha);
        _pathGeometryNode = nullptr;
    }
    _rootNode = nullptr;
    _dynamicObjects = nullptr;
    _staticObjects = nullptr;
    _trackNode = nullptr;
    _trackSortNode = nullptr;
    _decalNode = nullptr;
    _litScene = nullptr;
    _skyNode = nullptr;
    _vistaNode = nullptr;
    _skidTexture = nullptr;
    _envCubeMap = nullptr;
    _envMapEffect = nullptr;
    _treeModel.reset();
    _treeNode = nullptr;
    _pathVertexColor = nullptr;
    _pathAlpha = nullptr;
    _gatesGeometryNode = nullptr;
    _gates.clear();
    _courseGeometryNode = nullptr;
    releaseResource(_sectorsDescriptor);
    releaseResource(_drivingPathDescriptor);
    VykDynamics::Entity::releaseId(_entityId);
    _pitScenery.reset();
    releaseResource(_trackDescriptor);
    // Cleared last: until here getSingletonPtr still answers this track and createSingleton
    // refuses another.
    _singleton = nullptr;
}

VykTrack::Course* Track::getCourse(std::size_t i) const { return at(_courses, i); }
VykTrack::Path* Track::getPath(std::size_t i) const { return at(_paths, i); }

VykTrack::DriveLinePoint* Track::getPathStartPoint(std::size_t i) const {
    const VykTrack::Path* path = getPath(i);
    return path != nullptr && !path->getPoints().empty() ? path->getPoints().front() : nullptr;
}

VykTrack::Sector* Track::getSector(std::size_t i, std::size_t course) const {
    const VykTrack::Course* owner = getCourse(course);
    // Sectors are counted from 1, so i = 1 gives element 0. Zero must be refused before the
    // subtraction: i is unsigned, and 0 - 1 would wrap to a huge index.
    if (owner == nullptr || i < 1 || i > owner->getSectors().size())
        return nullptr;
    return owner->getSectors()[i - 1];
}

VykTrack::Sector* Track::findSector(float x, float y, VykTrack::Sector* hint, std::size_t course) const {
    const VykTrack::Course* owner = getCourse(course);
    return owner != nullptr ? owner->findSector(QmPoint3(x, y, 0.0f), hint) : nullptr;
}

bool Track::getGroundHeight(float& height, const QmPoint3& point, int mode) const {
    return VykTrack::groundAnalyzer("Track", "getGroundHeight")->getGroundHeight(height, point, mode);
}

VykResource::TrackDescriptor* Track::getTrackDescriptorPtr() const {
    if (_trackDescriptor == nullptr)
        throw VykError::Error("No track descriptor pointer set", "Track", "getTrackDescriptorPtr");
    return _trackDescriptor;
}

VykResource::DrivingPathDescriptor* Track::getDrivingPathDescriptorPtr() {
    // A failed fetch leaves the pointer null, so the next call tries again; a successful one is
    // reused.
    if (_drivingPathDescriptor == nullptr)
        _drivingPathDescriptor = getTrackDescriptorPtr()->getDrivingPathDescriptor();
    return _drivingPathDescriptor;
}

VykResource::SectorsDescriptor* Track::getSectorsDescriptorPtr() {
    if (_sectorsDescriptor == nullptr)
        _sectorsDescriptor = getTrackDescriptorPtr()->getSectorsDescriptor();
    return _sectorsDescriptor;
}

StartingGrid* Track::getStartingGridPtr() const {
    if (_startingGrid == nullptr)
        throw VykError::Error("No starting grid pointer", "Track", "getStartingGridPtr");
    return _startingGrid.get();
}

// Takes n from 0 while the grid counts from 1: n = 0 asks for position 1, and a negative n makes
// getPosition throw. Where no ground is found, the point keeps the height the grid gave it.
QmPoint3 Track::gridPoint(std::int32_t n, float lift) const {
    QmPoint3 point;
    float heading = 0.0f;
    getStartingGridPtr()->getPosition(n + 1, point, heading);
    float ground = 0.0f;
    if (getGroundHeight(ground, point, VykTrack::kGroundBelow))
        point.z = ground + lift;
    return point;
}

QmPoint3 Track::getStartingGridPoint(std::int32_t n) const { return gridPoint(n, kGridLift); }
QmPoint3 Track::getStartingGridPointLow(std::int32_t n) const { return gridPoint(n, kGridLiftLow); }

QmMatrix3x3 Track::getStartingGridOrientation(std::int32_t n) const {
    QmPoint3 point;
    float heading = 0.0f;
    // For a position the course does not hold, the heading comes back as 0 and the result is the
    // unrotated orientation.
    getStartingGridPtr()->getPosition(n + 1, point, heading);
    QmMatrix3x3 rotation;
    rotation.MakeZRotation(heading);
    return rotation;
}

QmPoint3 Track::getStartingLineCenterPoint() const {
    // The first start/finish gate in the list wins. Ends at (-30, 10) and (30, 20) give (0, 15,
    // 0).
    for (const VykResource::TDFGate& gate : getTrackDescriptorPtr()->getTrackData().gates) {
        if (gate.type == VykResource::kGateStartFinish)
            return QmPoint3(0.5f * (gate.first.x + gate.second.x), 0.5f * (gate.first.y + gate.second.y), 0.0f);
    }
    throw VykError::Error("No starting line specified in track descriptor", "Track", "getStartingLineCenterPoint");
}

// Before its scene is loaded the track has no dynamic-objects node: nothing is hung or taken out.
void Track::releaseTokens() {
    // Tokens sit on the points, so the points of each path are visited, alternates included.
    for (const std::unique_ptr<VykTrack::Path>& path : _paths)
        if (path != nullptr)
            for (VykTrack::DriveLinePoint* point : path->getPoints())
                if (point != nullptr)
                    point->token.reset();
}

void Track::attachDynamicObject(QmAVObject* object, bool useFreeSlot) {
    if (_dynamicObjects == nullptr)
        return;
    _dynamicObjects->AddChild(object, useFreeSlot);
    VykTrack::updateBelow(_dynamicObjects);
}

void Track::detachDynamicObject(QmAVObject* object) {
    if (_dynamicObjects != nullptr)
        _dynamicObjects->RemoveChild(object);
}

void Track::attachStaticObject(QmAVObject* object, bool useFreeSlot) {
    // The static-objects node must exist already, so this is for use after the scene's layers are
    // made.
    _staticObjects->AddChild(object, useFreeSlot);
    VykTrack::updateBelow(_staticObjects);
}

void Track::detachStaticObject(QmAVObject* object) { _staticObjects->RemoveChild(object); }

} // namespace VykVORNX
