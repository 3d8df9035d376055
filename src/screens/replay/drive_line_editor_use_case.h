#pragma once
// The drive-line editor: edits a track's first drive line and its first course's sectors over a
// view of the track from straight above. Point editing (mode 0) has one current point, drawn
// red, with the editor's HUD showing its number, location, sector, sector shape and velocity;
// the player steps, moves, adds and deletes points, types a velocity or a point position, moves
// the camera and saves the drive line. Sector editing (mode 1) has a current sector with nine
// control points, the selected one red; the player selects and moves them, mirrors the sector,
// steps through the course and saves the sectors.
//
// The editor builds its own world when it starts (the track of its set-up, the collision
// analyzer answering the ground-height questions, the course and drive paths, a camera) and
// tears it all down when it stops; every start begins in point editing.
//
// Control points of a sector: 0 the middle of the points laid along it, 1 to 8 the corners
// p1, p5, p7, p3, p2, p6, p8, p4, where p1 to p4 are the left and right wall starts and ends and
// p5 to p8 the track edges' (left start, left end, right start, right end).
//
// SAVE writes the files the track reads: in point editing the drive-line file its drive paths
// came from, in sector editing its sectors file, each through a temporary file renamed over the
// old one and never empty; the track reads the new file the next time it builds its lists.

#include "core/usecase/use_case.h"
#include "engine/scene/qm_node.h"
#include "engine/scene/qm_point3.h"
#include "engine/scene/qm_rgba.h"

#include <functional>
#include <memory>
#include <string>

namespace VykResource {
class TrackDescriptor;
}
namespace VykTrack {
class DriveLinePoint;
class Path;
class Sector;
}
namespace VykGraphics {
class Camera;
}
namespace VykCollision {
class CollisionAnalyzer;
}

namespace VykVORNX {

class DriveLineEditing;
class DriveLineEditorHud;
class Track;

class DriveLineEditorUseCase : public VykApplication::UseCase {
public:
    enum Events {
        kNextPoint = 1, kPreviousPoint = 2, kNextPointBegin = 3, kNextPointEnd = 4, kPreviousPointBegin = 5,
        kPreviousPointEnd = 6, kShowCourseData = 8, kTogglePaths = 9, kMoveLeft = 10, kMoveRight = 11, kMoveUp = 12,
        kMoveDown = 13, kMoveLeftBegin = 14, kMoveLeftEnd = 15, kMoveRightBegin = 16, kMoveRightEnd = 17,
        kMoveUpBegin = 18, kMoveUpEnd = 19, kMoveDownBegin = 20, kMoveDownEnd = 21, kPitchDownBegin = 30,
        kPitchDownEnd = 31, kPitchUpBegin = 32, kPitchUpEnd = 33, kCameraDownBegin = 34, kCameraDownEnd = 35,
        kCameraUpBegin = 36, kCameraUpEnd = 37, kCameraFront = 38, kCameraBack = 39, kCameraReset = 40, kAddPoint = 41,
        kDeletePoint = 42, kSettingVelocity = 43, kSettingPointNumber = 44, kStartSectorEditor = 45,
        kStartPointEditor = 46, kMirrorSector = 47, kSave = 48, kBack = 49, kNextSector = 57, kPreviousSector = 58,
        kNextControlPoint = 59, kPreviousControlPoint = 60
    };
    enum Mode { kPointEditing = 0, kSectorEditing = 1 };
    // HUD domain ids.
    enum HudTexts { kPointNumber = 50, kLocation = 51, kSectorIndex = 52, kVelocity = 53, kSectorStraight = 56 };
    static constexpr int kControlPoints = 9;
    static constexpr int kStartingCameraHeight = 100;  // ft above the target
    static constexpr int kCameraStep = 10;             // ft a tick
    static constexpr int kLowestCamera = 10;           // ft

    // What the editor is set up with: a text and the track to edit (not owned).
    struct Setup {
        std::string text;
        VykResource::TrackDescriptor* track = nullptr;
    };

    explicit DriveLineEditorUseCase(const Setup& setup);
    ~DriveLineEditorUseCase() override;

    void onStart() override;
    void onStop() override;
    void tick() override;
    void handleEvent(int id) override;

    int getMode() const { return _mode; }
    VykTrack::DriveLinePoint* getCurrentPoint() const;
    VykTrack::Sector* getCurrentSector() const { return _currentSector; }
    int getControlPointIndex() const { return _controlPointIndex; }
    int getCameraHeight() const { return _cameraHeight; }
    const QmPoint3& getForward() const { return _forward; }
    const QmPoint3& getRight() const { return _right; }
    DriveLineEditorHud* getHud() const { return _hud.get(); }
    // The point the next camera aim looks at (point editing).
    VykTrack::DriveLinePoint* getCameraTarget() const { return _cameraTarget; }

    // Control point i (0..8) of a sector, and its change (the sector's geometry is discarded).
    static QmPoint3 controlPoint(VykTrack::Sector& sector, int index);
    static void setControlPoint(VykTrack::Sector& sector, int index, const QmPoint3& point);
    static void mirror(VykTrack::Sector& sector);

    // The world the editor builds for its track and takes down at its stop; by default the
    // track singleton of the descriptor with its scene, an analyzer for its ground, its course
    // and drive paths. Tests give a world of their own.
    struct World {
        std::function<Track*(VykResource::TrackDescriptor*)> build;
        std::function<void()> release;
    };
    static World& world();

private:
    void initialize();
    void setMode(int mode);
    void releaseWorld();
    void select(VykTrack::DriveLinePoint* point);
    void highlightCurrent();
    void restoreCurrentColour();
    void step(bool forwards);
    void refreshHud();
    void aimCamera();
    void updateHeldControls();
    void tickPointEditing();
    void tickSectorEditing();
    void movePoint(float dx, float dy);
    void addPoint();
    void deletePoint();
    void setVelocity();
    void setPointNumber();
    void startSectorEditor();
    void startPointEditor();
    void rebuildSectorMarkers();
    void nextSector(bool forwards);
    void nextControlPoint(int delta);
    void saveDrivingPaths();
    void saveSectors();
    std::string currentTriggerText();

    Setup _setup;
    int _mode = kPointEditing;
    std::unique_ptr<DriveLineEditorHud> _hud;
    std::unique_ptr<DriveLineEditing> _editing;
    VykGraphics::Camera* _camera = nullptr;  // owned through the graphics subsystem
    QmRef<QmNode> _sceneRoot;
    QmRef<QmNode> _controlPointMarkers;
    Track* _track = nullptr;  // the world's track while started
    VykCollision::CollisionAnalyzer* _collisionAnalyzer = nullptr;  // owned while started
    VykTrack::Path* _path = nullptr;
    VykTrack::Sector* _currentSector = nullptr;
    VykTrack::DriveLinePoint* _cameraTarget = nullptr;
    int _controlPointIndex = 0;
    bool _pitchUpHeld = false, _pitchDownHeld = false, _cameraDownHeld = false, _cameraUpHeld = false;
    bool _moveLeftHeld = false, _moveRightHeld = false, _moveUpHeld = false, _moveDownHeld = false;
    bool _nextPointHeld = false, _previousPointHeld = false;
    int _cameraHeight = kStartingCameraHeight;
    unsigned _cameraAhead = 0, _cameraBehind = 0;
    QmRGBA _highlightColour{1.0f, 0.0f, 0.0f, 1.0f};
    QmRGBA _savedColour{0.0f, 0.0f, 0.0f, 0.0f};
    QmPoint3 _forward{0.0f, 0.0f, 0.0f};
    QmPoint3 _right{0.0f, 0.0f, 0.0f};
};

} // namespace VykVORNX
