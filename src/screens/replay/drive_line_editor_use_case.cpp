/*
 * Edits a loaded track in two modes, one moving the points of a drive line and one moving the
 * control points of sectors. onStart builds the track, editing object and camera, and releaseWorld
 * takes them down again when the editor stops or is destroyed. handleEvent turns a trigger id into
 * an immediate action or a held flag, and tick applies the held flags. aimCamera does more than
 * place the camera: it also sets _forward and _right, which the moves in both modes use. A changed
 * selection therefore has to be followed by a new aim, and _mode has to be set before aiming.
 */
#include "screens/replay/drive_line_editor_use_case.h"

// Sections: construction and world; modes and points; camera; point editing; sector editing;
// saving.

#include "collision/collision_subsystem.h"
#include "collision/s2b_collision_analyzer.h"
#include "core/error.h"
#include "core/events/domain_string_event.h"
#include "core/events/domain_value_event.h"
#include "core/events/trigger_event.h"
#include "engine/scene/qm_rgba.h"
#include "engine/scene/qm_zbuffer_property.h"
#include "files/resources/driving_path_descriptor.h"
#include "files/resources/sectors_descriptor.h"
#include "files/scripts/driving_path_data.h"
#include "game/race/environmental_audio.h"
#include "graphics/camera.h"
#include "graphics/graphics_subsystem.h"
#include "screens/replay/drive_line_editing.h"
#include "screens/replay/drive_line_editor_hud.h"
#include "track/course.h"
#include "track/drive_line_point.h"
#include "track/path.h"
#include "track/sector.h"
#include "track/track.h"
#include "ui/widgets/widget.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace VykVORNX {

namespace {

constexpr const char* kEditorClass = "DriveLineEditorUseCase";
constexpr const char* kSectorLayout = "Screens\\SectorEditor.sdf";
constexpr int kSectorScreen = 1;
constexpr float kControlStep = 0.5f;      // world units a tick
constexpr float kMarkerHalfSide = 2.0f;   // world units
// A vector no longer than this counts as having no direction.
constexpr float kTiny = 1e-6f;

// One key of the sector screen, with the two ids setMode binds it to: down is bound with 1 and up
// with -1. An up of 0 means the key gets no second binding.
struct SectorKey {
    int keyClass, code, down, up;
};
constexpr SectorKey kSectorKeys[] = {
    {64, 1, 49, 0},   {1024, 2, 34, 35}, {1024, 3, 36, 37}, {1, 12, 47, 0},  {4096, 7, 59, 0},  {4096, 10, 60, 0},
    {4096, 8, 57, 0}, {4096, 9, 58, 0},  {1, 55, 18, 19},   {1, 49, 20, 21}, {1, 51, 14, 15},   {1, 53, 16, 17}};

// Gives (0.6, 0.8, 0) for (3, 4, 0). The zero result for a very short vector avoids a division by
// zero when two points coincide, so callers must accept a direction of length 0.
QmPoint3 unitOrZero(const QmPoint3& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > kTiny ? QmPoint3(v.x / length, v.y / length, v.z / length) : QmPoint3(0.0f, 0.0f, 0.0f);
}

// The corner of a control point 1..8: p1, p5, p7, p3, p2, p6, p8, p4.
QmPoint3* cornerOf(VykTrack::Sector& s, int index) {
    QmPoint3* const corners[8] = {&s.leftWallStart,   &s.leftTrackStart, &s.rightTrackStart, &s.rightWallStart,
                                  &s.leftWallEnd,     &s.leftTrackEnd,   &s.rightTrackEnd,   &s.rightWallEnd};
    // Index 0 is the control point in the middle of the sector and has no corner, so it gives null
    // like any index out of range. controlPoint and setControlPoint use that null to tell the
    // cases apart.
    return index >= 1 && index <= 8 ? corners[index - 1] : nullptr;
}

// Height is left out, so a sloping sector compares its walls by their distance on the ground plane
// only.
float planarDistance(const QmPoint3& a, const QmPoint3& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

bool firstEdgeLonger(const VykTrack::Sector& s) {
    // True only for a curved sector whose right wall starts farther from the centre than its left
    // wall. A straight sector gives false before centerPoint is looked at.
    return !s.isStraight && planarDistance(s.centerPoint, s.rightWallStart) > planarDistance(s.centerPoint, s.leftWallStart);
}

// The point on the circle of `radius` round the centre in the direction of q, at height 0.
QmPoint3 onCircle(const VykTrack::Sector& s, float radius, const QmPoint3& q) {
    // With the centre at (10, 0), a radius of 5 and q at (10, 8), the angle is a quarter turn and
    // the result is (10, 5, 0). Only the direction of q counts, not its distance.
    const float theta = std::atan2(q.y - s.centerPoint.y, q.x - s.centerPoint.x);
    return QmPoint3(s.centerPoint.x + radius * std::cos(theta), s.centerPoint.y + radius * std::sin(theta), 0.0f);
}

} // namespace

// ---- construction and world

DriveLineEditorUseCase::World& DriveLineEditorUseCase::world() {
    // A function-local static is made on first use, so hooks can be set before the first editor
    // exists. All editors share it.
    static World installed;
    return installed;
}

// Only registers names and ids. The track, HUD and camera do not exist until onStart.
DriveLineEditorUseCase::DriveLineEditorUseCase(const Setup& setup) : UseCase(kEditorClass), _setup(setup) {
    const std::pair<const char*, int> triggers[] = {
        {"SWITCH_TO_NEXT_POINT", kNextPoint}, {"SWITCH_TO_PREVIOUS_POINT", kPreviousPoint},
        {"NEXT_POINT_BEGIN", kNextPointBegin}, {"NEXT_POINT_END", kNextPointEnd},
        {"PREVIOUS_POINT_BEGIN", kPreviousPointBegin}, {"PREVIOUS_POINT_END", kPreviousPointEnd},
        {"SHOW_COURSE_DATA", kShowCourseData}, {"MOVE_POINT_LEFT", kMoveLeft}, {"MOVE_POINT_RIGHT", kMoveRight},
        {"MOVE_POINT_UP", kMoveUp}, {"MOVE_POINT_DOWN", kMoveDown}, {"MOVE_POINT_LEFT_BEGIN", kMoveLeftBegin},
        {"MOVE_POINT_LEFT_END", kMoveLeftEnd}, {"MOVE_POINT_RIGHT_BEGIN", kMoveRightBegin},
        {"MOVE_POINT_RIGHT_END", kMoveRightEnd}, {"MOVE_POINT_UP_BEGIN", kMoveUpBegin}, {"MOVE_POINT_UP_END", kMoveUpEnd},
        {"MOVE_POINT_DOWN_BEGIN", kMoveDownBegin}, {"MOVE_POINT_DOWN_END", kMoveDownEnd},
        {"MOVE_SECTOR_DOWN_BEGIN", 22}, {"MOVE_SECTOR_DOWN_END", 23}, {"MOVE_SECTOR_UP_BEGIN", 24},
        {"MOVE_SECTOR_UP_END", 25}, {"MOVE_SECTOR_LEFT_BEGIN", 26}, {"MOVE_SECTOR_LEFT_END", 27},
        {"MOVE_SECTOR_RIGHT_BEGIN", 28}, {"MOVE_SECTOR_RIGHT_END", 29}, {"PITCH_DOWN_BEGIN", kPitchDownBegin},
        {"PITCH_DOWN_END", kPitchDownEnd}, {"PITCH_UP_BEGIN", kPitchUpBegin}, {"PITCH_UP_END", kPitchUpEnd},
        {"CAMERA_DOWN_BEGIN", kCameraDownBegin}, {"CAMERA_DOWN_END", kCameraDownEnd},
        {"CAMERA_UP_BEGIN", kCameraUpBegin}, {"CAMERA_UP_END", kCameraUpEnd}, {"CAMERAFRONT", kCameraFront},
        {"CAMERABACK", kCameraBack}, {"CAMERARESET", kCameraReset}, {"ADD_POINT", kAddPoint},
        {"DELETE_POINT", kDeletePoint}, {"SETTING_VELOCITY", kSettingVelocity},
        {"SETTING_POINT_NUMBER", kSettingPointNumber}, {"START_SECTOR_EDITOR", kStartSectorEditor},
        {"START_DLP_EDITOR", kStartPointEditor}, {"MIRROR_SECTOR", kMirrorSector}, {"SAVE", kSave}, {"BACK", kBack},
        {"NEXT_SECTOR", kNextSector}, {"PREV_SECTOR", kPreviousSector}, {"NEXT_CONTROL_POINT", kNextControlPoint},
        {"PREV_CONTROL_POINT", kPreviousControlPoint}};
    for (const auto& [name, id] : triggers)
        registerTriggerEvent(name, id);
    registerDomainEvent("SET_HELICOPTER_POSITION", 55);
}

DriveLineEditorUseCase::~DriveLineEditorUseCase() {
    // releaseWorld clears these three pointers, so an editor already stopped, or never started,
    // does not tear the shared track and environment down a second time. One destroyed while
    // running still cleans up.
    if (_track != nullptr || _hud != nullptr || _camera != nullptr)
        releaseWorld();
}

void DriveLineEditorUseCase::onStart() {
    // Every start is a fresh one in point editing, whatever mode the last stop left.
    _mode = kPointEditing;
    _currentSector = nullptr;
    _controlPointIndex = 0;
    _cameraAhead = _cameraBehind = 0;
    // A control held at the last stop may never have sent its end event here. Without this reset
    // its flag would go on moving the point or camera after the new start.
    _pitchUpHeld = _pitchDownHeld = _cameraDownHeld = _cameraUpHeld = false;
    _moveLeftHeld = _moveRightHeld = _moveUpHeld = _moveDownHeld = _nextPointHeld = _previousPointHeld = false;
    // Comes before the calls below because they need _path and _editing. aimCamera then has to run
    // before the first move, since it fills in _forward and _right.
    initialize();
    setMode(kPointEditing);
    highlightCurrent();
    refreshHud();
    aimCamera();
    if (_track != nullptr)
        _track->showCourseGeometry(false);
}

void DriveLineEditorUseCase::initialize() {
    // The build hook replaces this whole setup, so no collision analyzer is made and
    // _collisionAnalyzer stays null. releaseWorld tests the release hook separately, so the two
    // hooks must be set as a pair to keep setup and teardown matched.
    if (world().build) {
        _track = world().build(_setup.track);
    } else {
        _track = Track::createSingleton(_setup.track);
        _track->loadScene();
        Environment::create();
        auto* analyzer = new VykCollision::S2BCollisionAnalyzer();
        if (_track->getTrackNode())
            analyzer->setStaticScene(_track->getTrackNode().Get());
        // The subsystem is handed a pointer to an object this editor deletes later, so
        // _collisionAnalyzer is kept for taking it out again in releaseWorld.
        VykCollision::CollisionSubsystem::getSingletonPtr()->addAnalyzer(analyzer);
        _collisionAnalyzer = analyzer;
        // The steps depend on each other: when the course model fails the drive paths are not
        // tried, and the gates are built only after both succeed.
        if (_track->buildCourseModel() && _track->buildDrivePaths())
            _track->buildGatesGeometry();
    }
    // The scene the editor films: the track under a depth-tested root.
    _sceneRoot = new QmNode;
    if (_track != nullptr && _track->getRootNode())
        _sceneRoot->AddChild(_track->getRootNode());
    auto* depth = new QmZBufferProperty();
    depth->SetZBufferTest(true);
    depth->SetZBufferWrite(true);
    depth->SetTestFunction(QmZBufferProperty::TEST_LESSEQUAL);
    _sceneRoot->AddProperty(depth);
    // These calls come after the track and the depth property are attached, so that they cover
    // both. rebuildSectorMarkers makes the same three calls after replacing its markers.
    _sceneRoot->UpdateBranch(0.0f, true);
    _sceneRoot->RebuildPropertyState();
    _sceneRoot->RebuildEffectState();
    if (_track != nullptr)
        _track->togglePathGeometry();
    _path = _track != nullptr ? _track->getFirstPath() : nullptr;
    // The editing object below takes the path by reference, so a missing path has to end the start
    // here.
    if (_path == nullptr)
        throw VykError::Error("No first path, but this is required for the drive line editor", kEditorClass, "_initialize");
    // The lambda copies this local pointer instead of capturing the editor. It stays usable only
    // as long as the track, which is why releaseWorld drops _editing before the track.
    Track* track = _track;
    _editing = std::make_unique<DriveLineEditing>(*_path, _track->getFirstCourse(), [track](float& height, const QmPoint3& from) {
        return track->getGroundHeight(height, from, 2);
    });
    // Without a graphics subsystem _camera stays null and the editor still runs: aimCamera works
    // out the move directions before it asks for a camera.
    if (VykGraphics::GraphicsSubsystem* graphics = VykGraphics::GraphicsSubsystem::getSingletonPtr()) {
        _camera = graphics->createCamera(0);
        if (_camera != nullptr) {
            _camera->attach(_sceneRoot, 0);
            graphics->activeCameras.push_back(_camera);
        }
    }
}

void DriveLineEditorUseCase::releaseWorld() {
    if (_camera != nullptr) {
        if (VykGraphics::GraphicsSubsystem* graphics = VykGraphics::GraphicsSubsystem::getSingletonPtr()) {
            // Taken off the active list before it is destroyed, so the list never holds a dead
            // camera.
            graphics->activeCameras.remove(_camera);
            graphics->destroyCamera(_camera);
        }
        _camera = nullptr;
    }
    // Goes before the track because it refers to the path and its ground lookup calls the track.
    // The raw pointers below point into the same world and are cleared with it.
    _editing.reset();
    _path = nullptr;
    _currentSector = nullptr;
    _cameraTarget = nullptr;
    if (world().release) {
        world().release();
    } else {
        if (_collisionAnalyzer != nullptr) {
            // Removal comes before the delete, otherwise the subsystem would keep a pointer to
            // freed memory.
            VykCollision::CollisionSubsystem::getSingletonPtr()->removeAnalyzer(_collisionAnalyzer);
            delete _collisionAnalyzer;
            _collisionAnalyzer = nullptr;
        }
        Environment::destroy();
        if (_track != nullptr)
            Track::destroySingleton();
    }
    _track = nullptr;
    _sceneRoot = nullptr;
    if (_hud != nullptr)
        _hud->hide();
    _hud.reset();
    _controlPointMarkers = nullptr;
    removeAllScreens();
}

void DriveLineEditorUseCase::onStop() {
    releaseWorld();
    _mode = kPointEditing;
}

void DriveLineEditorUseCase::tick() {
    if (_track != nullptr)
        _track->update(nullptr);  // no race runs in the editor: only the decals
    if (_mode == kPointEditing)
        tickPointEditing();
    else
        tickSectorEditing();
    // Comes last so that the camera takes in the moves made earlier in this tick.
    if (_camera != nullptr)
        _camera->update(0.0f);
}

// ---- modes and points

void DriveLineEditorUseCase::setMode(int mode) {
    // Swaps the on-screen controls only and leaves _mode alone. Callers set _mode themselves, and
    // the two must agree because tick, handleEvent and aimCamera choose by _mode.
    if (mode == kPointEditing) {
        removeAllScreens();
        if (_hud == nullptr)
            _hud = std::make_unique<DriveLineEditorHud>(this);
        _hud->show();
        return;
    }
    if (_hud != nullptr) {
        _hud->hide();
        // The HUD is dropped, not just hidden, so the next switch to point editing makes a new one
        // whose texts refreshHud has to fill in.
        _hud.reset();
    }
    try {
        if (VykUi::Widget* screen = addScreen(kSectorScreen, kSectorLayout)) {
            for (const SectorKey& key : kSectorKeys) {
                // The entry {1, 55, 18, 19} makes two bindings for code 55 of class 1: id 18 with
                // 1 and id 19 with -1. The entry {64, 1, 49, 0} makes only the first.
                screen->addBinding(key.code, key.keyClass, key.down, 1);
                if (key.up != 0)
                    screen->addBinding(key.code, key.keyClass, key.up, -1);
            }
            screen->show();
        }
    } catch (const VykError::Error& error) {
        std::fprintf(stderr, "%s: %s\n", kEditorClass, error.getDescription().c_str());
        // A sector screen that cannot be loaded would leave the user without controls, so the
        // error is printed and the editor marked as done instead of passing the exception on.
        setDone(true);
    }
}

// Null before the first start and after releaseWorld, so callers test the result.
VykTrack::DriveLinePoint* DriveLineEditorUseCase::getCurrentPoint() const {
    return _editing != nullptr ? _editing->getCurrentPoint() : nullptr;
}

void DriveLineEditorUseCase::highlightCurrent() {
    VykTrack::DriveLinePoint* point = getCurrentPoint();
    if (point == nullptr || _path == nullptr)
        return;
    // There is room for one saved colour, that of the current point. restoreCurrentColour must
    // therefore run before the selection moves on, or the old point keeps the highlight and its
    // own colour is lost.
    _savedColour = point->getMarkerColor();
    _path->attachGeometry(point, _highlightColour);
}

void DriveLineEditorUseCase::restoreCurrentColour() {
    if (VykTrack::DriveLinePoint* point = getCurrentPoint(); point != nullptr && _path != nullptr)
        _path->attachGeometry(point, _savedColour);
}

// The common end of each change of selection. It needs _editing to be set, and the camera offsets
// are cleared before aiming so that the camera goes to the chosen point and not to a neighbour.
void DriveLineEditorUseCase::select(VykTrack::DriveLinePoint* point) {
    _editing->select(point);
    highlightCurrent();
    refreshHud();
    _cameraAhead = _cameraBehind = 0;
    aimCamera();
}

void DriveLineEditorUseCase::step(bool forwards) {
    VykTrack::DriveLinePoint* current = getCurrentPoint();
    if (current == nullptr)
        return;
    restoreCurrentColour();
    VykTrack::DriveLinePoint* next = forwards ? current->getNext() : current->getPrevious();
    // At an end of the line there is no neighbour and the same point is selected again, which puts
    // back the highlight taken off above.
    select(next != nullptr ? next : current);
}

void DriveLineEditorUseCase::refreshHud() {
    // A HUD without a window has nowhere to show the texts.
    if (_hud == nullptr || _hud->getWindow() == nullptr || _editing == nullptr)
        return;
    _hud->sendDomainEvent(VykUi::DomainStringEvent(kPointNumber, _editing->numberText()));
    _hud->sendDomainEvent(VykUi::DomainStringEvent(kLocation, _editing->positionText()));
    _hud->sendDomainEvent(VykUi::DomainValueEvent(kSectorIndex, float(_editing->sectorIndex())));
    _hud->sendDomainEvent(VykUi::DomainStringEvent(kVelocity, _editing->velocityText()));
    _hud->sendDomainEvent(VykUi::DomainStringEvent(kSectorStraight, _editing->straightText()));
}

// ---- camera

void DriveLineEditorUseCase::aimCamera() {
    // Works in three stages: choose the target for the mode, derive _forward and _right from it,
    // then place the camera. The early returns for a missing target leave the old directions in
    // place.
    const float h = float(_cameraHeight);
    QmPoint3 target(0.0f, 0.0f, 0.0f);
    if (_mode == kPointEditing) {
        VykTrack::DriveLinePoint* t = getCurrentPoint();
        // Both walks stop at the end of the line, so an offset larger than the number of remaining
        // points settles on the last one reached.
        for (unsigned i = 0; t != nullptr && i < _cameraAhead && t->getNext() != nullptr; ++i)
            t = t->getNext();
        for (unsigned i = 0; t != nullptr && i < _cameraBehind && t->getPrevious() != nullptr; ++i)
            t = t->getPrevious();
        _cameraTarget = t;
        if (t == nullptr)
            return;
        target = t->getPosition();
        const VykTrack::DriveLinePoint* n = t->getNext() != nullptr ? t->getNext() : t;
        const QmPoint3& np = n->getPosition();
        // The direction runs from the camera, h above the target, to the next point, so it also
        // points down. With the target at (0, 0, 0), h of 4 and the next point at (3, 0, 0), it is
        // (3, 0, -4) made unit length: (0.6, 0, -0.8). Moves along the line use only its x and y,
        // so their length depends on the camera height.
        _forward = unitOrZero(QmPoint3(np.x - target.x, np.y - target.y, np.z - (target.z + h)));
    } else {
        if (_currentSector == nullptr)
            return;
        target = controlPoint(*_currentSector, _controlPointIndex);
        // Fixed in sector editing, whatever the sector's heading. It is not of unit length: the up
        // control changes y and z by the full step each.
        _forward = QmPoint3(0.0f, 1.0f, 1.0f);
    }
    _cameraAhead = _cameraBehind = 0;
    // _forward turned a quarter clockwise as seen from above and flattened: (0, 1, 1) gives (1, 0,
    // 0). It has length 1 even where the flat part of _forward is shorter.
    _right = unitOrZero(QmPoint3(_forward.y, -_forward.x, 0.0f));
    if (_camera == nullptr || _camera->getMovableNode() == nullptr)
        return;
    // Straight down from h above the target, the forward direction up the screen.
    QmNode* node = _camera->getMovableNode();
    node->SetTranslate(QmPoint3(target.x, target.y, target.z + h));
    const QmPoint3 up = unitOrZero(QmPoint3(_forward.x, _forward.y, 0.0f));
    // Built from up the same way as _right is from _forward, so a sideways move of a point runs
    // straight across the screen.
    const QmPoint3 side = unitOrZero(QmPoint3(up.y, -up.x, 0.0f));
    QmMatrix3x3 rotation;
    rotation.SetColumns(side, QmPoint3(0.0f, 0.0f, -1.0f), up);
    node->SetRotate(rotation);
    _camera->update(0.0f);
}

void DriveLineEditorUseCase::updateHeldControls() {
    if (_pitchDownHeld)
        aimCamera();
    if (_pitchUpHeld)
        aimCamera();
    // The limit is tested before the step, so the last step can end below kLowestCamera, but by
    // less than one kCameraStep.
    if (_cameraDownHeld && _cameraHeight > kLowestCamera) {
        _cameraHeight -= kCameraStep;
        aimCamera();
    }
    if (_cameraUpHeld) {
        _cameraHeight += kCameraStep;
        aimCamera();
    }
}

// ---- point editing

void DriveLineEditorUseCase::tickPointEditing() {
    // Runs first so that a changed camera height is already in _forward when the moves read it.
    // Each move aims again too, so a second held direction in the same tick uses the refreshed
    // vectors.
    updateHeldControls();
    if (_moveLeftHeld)
        movePoint(-_right.x, -_right.y);
    if (_moveRightHeld)
        movePoint(_right.x, _right.y);
    if (_moveUpHeld)
        movePoint(_forward.x, _forward.y);
    if (_moveDownHeld)
        movePoint(-_forward.x, -_forward.y);
    if (_nextPointHeld)
        step(true);
    if (_previousPointHeld)
        step(false);
}

void DriveLineEditorUseCase::movePoint(float dx, float dy) {
    VykTrack::DriveLinePoint* point = getCurrentPoint();
    if (_path == nullptr || point == nullptr)
        return;
    // The point is moved first and tested afterwards, because containsPoint is asked about the new
    // position. A point without a sector has no limit.
    _path->movePoint(point, dx, dy);
    if (VykTrack::Sector* own = point->getSector()) {
        // A move out of its own sector and both neighbours' is undone.
        const QmPoint3& at = point->getPosition();
        bool inside = own->containsPoint(at);
        for (VykTrack::DriveLinePoint* neighbour : {point->getNext(), point->getPrevious()})
            if (!inside && neighbour != nullptr && neighbour->getSector() != nullptr)
                inside = neighbour->getSector()->containsPoint(at);
        if (!inside)
            _path->movePoint(point, -dx, -dy);
    }
    highlightCurrent();
    refreshHud();
    aimCamera();
}

void DriveLineEditorUseCase::addPoint() {
    // Done while the old point is still current, since a successful add changes which point that
    // is. A refused add has to put the highlight back.
    restoreCurrentColour();
    if (!_editing->addPoint()) {
        highlightCurrent();
        return;  // no sector holds the midpoint
    }
    // Rebuilt before select, so that the highlight is put on the new geometry.
    _path->rebuildGeometry();
    select(getCurrentPoint());
}

void DriveLineEditorUseCase::deletePoint() {
    // The last point of a line stays: the editor would go on with a deleted point.
    if (_editing->deletePoint()) {
        // The old point's colour is not restored, as the point is gone. When the delete is refused
        // nothing has changed and its highlight stays.
        _path->rebuildGeometry();
        select(getCurrentPoint());
    }
}

// Gives an empty text both when no event is being handled and when the event carries no text. Only
// the std::string that getString throws is caught; other exceptions pass through.
std::string DriveLineEditorUseCase::currentTriggerText() {
    VykUi::TriggerEvent* event = getCurrentTriggerEvent();
    if (event == nullptr)
        return {};
    try {
        return event->getString();
    } catch (const std::string&) {
        return {};  // not a text event
    }
}

void DriveLineEditorUseCase::setVelocity() {
    // A text that is no velocity is refused and the point keeps its own; the field shows it.
    _editing->setVelocity(currentTriggerText());
    // Sends this one text instead of calling refreshHud, as the velocity is all that can have
    // changed.
    if (_hud != nullptr && _hud->getWindow() != nullptr)
        _hud->sendDomainEvent(VykUi::DomainStringEvent(kVelocity, _editing->velocityText()));
}

void DriveLineEditorUseCase::setPointNumber() {
    if (_path == nullptr)
        return;
    restoreCurrentColour();
    _editing->setPointNumber(currentTriggerText());
    // Runs whether or not the number was accepted, so the highlight removed above comes back and
    // the field shows the number of the point that is really selected.
    select(getCurrentPoint());
}

void DriveLineEditorUseCase::startSectorEditor() {
    // The point's own colour is put back before the switch, while the saved colour still belongs
    // to it.
    restoreCurrentColour();
    _mode = kSectorEditing;
    setMode(kSectorEditing);
    if (_track != nullptr) {
        _track->showCourseGeometry(true);
        const VykTrack::Course* course = _track->getFirstCourse();
        // Without a course or sectors the pointer is null, and the stepping, moving and mirroring
        // controls then do nothing to a sector.
        _currentSector = course != nullptr && !course->getSectors().empty() ? course->getSectors().front() : nullptr;
    }
    _controlPointIndex = 0;
    rebuildSectorMarkers();
}

void DriveLineEditorUseCase::startPointEditor() {
    // Set before aimCamera, which would otherwise aim at the sector. _editing kept its current
    // point during sector editing, so the user returns to the same point.
    _mode = kPointEditing;
    setMode(kPointEditing);
    highlightCurrent();
    refreshHud();
    aimCamera();
    if (_track != nullptr)
        _track->showCourseGeometry(false);
}

// ---- sector editing

QmPoint3 DriveLineEditorUseCase::controlPoint(VykTrack::Sector& sector, int index) {
    if (QmPoint3* corner = cornerOf(sector, index))
        return *corner;
    if (!sector.isPrepared())
        sector.getGeometry(false);
    const std::vector<QmPoint3>& line = sector.centerLine;
    // The middle entry stands for the whole sector: entry 2 of 5, and also entry 2 of 4.
    // centerPoint serves when there is no line to take it from.
    return line.empty() ? sector.centerPoint : line[line.size() / 2];
}

void DriveLineEditorUseCase::setControlPoint(VykTrack::Sector& sector, int index, const QmPoint3& q) {
    if (index == 0) {
        // Read before any corner changes, because the position of control point 0 comes from the
        // sector's geometry. The difference to q is then applied to all eight corners, so the
        // sector keeps its shape.
        const QmPoint3 before = controlPoint(sector, 0);
        const QmPoint3 d(q.x - before.x, q.y - before.y, q.z - before.z);
        for (int i = 1; i <= 8; ++i)
            *cornerOf(sector, i) += d;
        if (!sector.isStraight)
            sector.centerPoint += d;
    } else if (index == 5) {
        // In a curved sector the wall that starts farther from the centre keeps its end on its own
        // circle, while the other wall's end goes where it is dragged. With starts 30 away on the
        // left and 50 on the right, corner 8 is held to rightWallRadius and corner 5 is free.
        // Equal distances hold the left one.
        sector.leftWallEnd = sector.isStraight || firstEdgeLonger(sector) ? q : onCircle(sector, sector.leftWallRadius, q);
    } else if (index == 8) {
        sector.rightWallEnd = firstEdgeLonger(sector) ? onCircle(sector, sector.rightWallRadius, q) : q;
    } else if (QmPoint3* corner = cornerOf(sector, index)) {
        *corner = q;
    }
    // The geometry was made from the old corners, so it is released after each change. Releasing
    // it earlier would be too soon for control point 0, which still reads it.
    sector.releaseGeometry();
}

void DriveLineEditorUseCase::mirror(VykTrack::Sector& sector) {
    sector.swapSides();
}

void DriveLineEditorUseCase::rebuildSectorMarkers() {
    if (_track != nullptr) {
        // The course geometry is rebuilt before its node is fetched, so the markers hang under the
        // current node. The marker node itself is made once and reused until releaseWorld.
        _track->rebuildCourseGeometry();
        if (_controlPointMarkers == nullptr)
            _controlPointMarkers = new QmNode;
        if (QmRef<QmNode> geometry = _track->getCourseGeometryNode())
            geometry->AddChild(_controlPointMarkers);
    }
    if (_controlPointMarkers != nullptr && _currentSector != nullptr) {
        // The index moves up after every removal, so this walk counts on a removed child leaving
        // its slot in place instead of the later ones closing up.
        for (std::uint32_t i = 0; i < _controlPointMarkers->GetArrayCount(); ++i)
            _controlPointMarkers->RemoveChildAt(i);
        for (int i = 0; i < kControlPoints; ++i) {
            // The selected control point is red and the others are yellow, which is why a mere
            // change of selection also needs this rebuild.
            const QmRGBA colour = i == _controlPointIndex ? QmRGBA(1.0f, 0.0f, 0.0f, 1.0f) : QmRGBA(1.0f, 1.0f, 0.0f, 1.0f);
            _controlPointMarkers->AddChild(
                VykTrack::DriveLinePoint::makeMarkerMesh(controlPoint(*_currentSector, i), colour, kMarkerHalfSide));
        }
    }
    aimCamera();
    if (_controlPointMarkers != nullptr) {
        _controlPointMarkers->UpdateBranch(0.0f, true);
        _controlPointMarkers->RebuildPropertyState();
        _controlPointMarkers->RebuildEffectState();
    }
}

void DriveLineEditorUseCase::nextSector(bool forwards) {
    if (_currentSector == nullptr)
        return;
    VykTrack::Sector* next = forwards ? _currentSector->next : _currentSector->previous;
    if (next != nullptr)
        _currentSector = next;
    // Goes back to the middle of the sector even at the end of the course, where the sector itself
    // stays the same.
    _controlPointIndex = 0;
    rebuildSectorMarkers();
}

void DriveLineEditorUseCase::nextControlPoint(int delta) {
    // Adding kControlPoints keeps the sum from going negative: stepping back from 0 gives
    // kControlPoints - 1, where the plain C++ remainder would be -1.
    _controlPointIndex = (_controlPointIndex + delta + kControlPoints) % kControlPoints;
    rebuildSectorMarkers();
}

void DriveLineEditorUseCase::tickSectorEditing() {
    updateHeldControls();
    // With nothing held the tick ends here, which spares the rebuild of the course geometry on
    // idle ticks.
    if (_currentSector == nullptr || !(_moveUpHeld || _moveDownHeld || _moveLeftHeld || _moveRightHeld))
        return;
    // A copy that gathers all held directions before one write and one rebuild. The directions do
    // not change in between, so opposite controls cancel out. Holding up and right adds 0.5 to
    // each of x, y and z.
    QmPoint3 p = controlPoint(*_currentSector, _controlPointIndex);
    const auto add = [&p](const QmPoint3& v, float k) {
        p.x += k * v.x;
        p.y += k * v.y;
        p.z += k * v.z;
    };
    if (_moveUpHeld)
        add(_forward, kControlStep);
    if (_moveDownHeld)
        add(_forward, -kControlStep);
    if (_moveLeftHeld)
        add(_right, -kControlStep);
    if (_moveRightHeld)
        add(_right, kControlStep);
    setControlPoint(*_currentSector, _controlPointIndex, p);
    rebuildSectorMarkers();
}

// ---- saving

void DriveLineEditorUseCase::saveDrivingPaths() {
    VykResource::DrivingPathDescriptor* descriptor = _track != nullptr ? _track->getDrivingPathDescriptorPtr() : nullptr;
    if (descriptor == nullptr)
        throw VykError::Error("Track does not have a driving path description object", "Track", "_buildPathsList");
    // The file the drive paths were read from, written whole or not at all.
    std::vector<VykTrack::Path*> paths;
    // Takes paths by rising index until getPath gives null, so the order in the saved data follows
    // the track's own.
    for (std::size_t i = 0; VykTrack::Path* path = _track->getPath(i); ++i)
        paths.push_back(path);
    const VykScript::DrivingPathData data = DriveLineEditing::toDrivingPathData(paths, descriptor->getDrivingPathData());
    if (!DriveLineEditing::saveDrivingPaths(data, descriptor->getName()))
        throw VykError::Error("Unable to save the drive line " + descriptor->getName(), kEditorClass, "_saveDrivingPaths");
    // Reached only after a successful write. The flag is static, so it outlives the track that
    // releaseWorld destroys.
    Track::drivingPathFileChanged = true;
}

void DriveLineEditorUseCase::saveSectors() {
    if (_track == nullptr || _track->getDrivingPathDescriptorPtr() == nullptr)
        throw VykError::Error("Track does not have a driving path description object", "Track", "_buildPathsList");
    VykResource::SectorsDescriptor* sectors = _track->getSectorsDescriptorPtr();
    // A missing descriptor and a failed write end in the same error, and neither sets the changed
    // flag below.
    if (sectors == nullptr || !_track->writeSectorFile(sectors->getName()))
        throw VykError::Error("Unable to save the sectors", kEditorClass, "_saveSectors");
    Track::sectorFileChanged = true;
}

void DriveLineEditorUseCase::handleEvent(int id) {
    if (id == kBack) {
        stop();
        // Returns at once so that nothing below touches the world after stop.
        return;
    }
    // Held controls and the camera height work in both modes.
    switch (id) {
    // Begin and end share one case, and the flag is simply whether the id was the begin. As this
    // comes before the choice of mode, an end event that arrives after a switch still releases the
    // control.
    case kMoveLeftBegin: case kMoveLeftEnd: _moveLeftHeld = id == kMoveLeftBegin; return;
    case kMoveRightBegin: case kMoveRightEnd: _moveRightHeld = id == kMoveRightBegin; return;
    case kMoveUpBegin: case kMoveUpEnd: _moveUpHeld = id == kMoveUpBegin; return;
    case kMoveDownBegin: case kMoveDownEnd: _moveDownHeld = id == kMoveDownBegin; return;
    case kPitchDownBegin: case kPitchDownEnd: _pitchDownHeld = id == kPitchDownBegin; return;
    case kPitchUpBegin: case kPitchUpEnd: _pitchUpHeld = id == kPitchUpBegin; return;
    case kCameraDownBegin: case kCameraDownEnd: _cameraDownHeld = id == kCameraDownBegin; return;
    case kCameraUpBegin: case kCameraUpEnd: _cameraUpHeld = id == kCameraUpBegin; return;
    default: break;
    }
    if (_mode == kSectorEditing) {
        switch (id) {
        case kStartPointEditor: startPointEditor(); break;
        case kMirrorSector:
            if (_currentSector != nullptr) {
                mirror(*_currentSector);
                rebuildSectorMarkers();
            }
            break;
        // The same save id writes the sectors here and the drive paths in point editing, so a user
        // who changed both has to save once in each mode.
        case kSave: saveSectors(); break;
        case kNextSector: nextSector(true); break;
        case kPreviousSector: nextSector(false); break;
        case kNextControlPoint: nextControlPoint(1); break;
        case kPreviousControlPoint: nextControlPoint(-1); break;
        default: break;
        }
        // Ids that belong to point editing stop here and cannot change the hidden selection.
        return;
    }
    if (_editing == nullptr)
        return;  // not started
    switch (id) {
    case kNextPoint: step(true); break;
    case kPreviousPoint: step(false); break;
    case kNextPointBegin: case kNextPointEnd: _nextPointHeld = id == kNextPointBegin; break;
    case kPreviousPointBegin: case kPreviousPointEnd: _previousPointHeld = id == kPreviousPointBegin; break;
    case kShowCourseData:
        if (_track != nullptr)
            _track->showCourseGeometry(!_track->isCourseGeometryShown());
        break;
    case kTogglePaths:
        if (_track != nullptr)
            _track->togglePathGeometry();
        break;
    // A single move per event along the same vectors as the held controls, which repeat it on each
    // tick.
    case kMoveLeft: movePoint(-_right.x, -_right.y); break;
    case kMoveRight: movePoint(_right.x, _right.y); break;
    case kMoveUp: movePoint(_forward.x, _forward.y); break;
    case kMoveDown: movePoint(-_forward.x, -_forward.y); break;
    case kCameraFront: ++_cameraAhead; aimCamera(); break;
    case kCameraBack: ++_cameraBehind; aimCamera(); break;
    case kCameraReset: _cameraAhead = _cameraBehind = 0; aimCamera(); break;
    case kAddPoint: addPoint(); break;
    case kDeletePoint: deletePoint(); break;
    case kSettingVelocity: setVelocity(); break;
    case kSettingPointNumber: setPointNumber(); break;
    case kStartSectorEditor: startSectorEditor(); break;
    case kSave: saveDrivingPaths(); break;
    default: break;
    }
}

} // namespace VykVORNX
