#pragma once
// Track: the race track of the running game as one object. Start here for the track model.
//
// Exactly one exists at a time (createSingleton / destroySingleton). It holds the track
// description it was made from, the courses (chains of sectors, index 0 the main course), the
// drive paths linked into one network (index 0 the main path), the starting grid, the traffic
// control and the track scene. Loading order: loadScene, then the collision analyzer holding
// the track, then buildCourseModel and buildDrivePaths; a missing analyzer is an Error.
//
// The track owns its courses, paths, grid and traffic control; pointers to them stay valid until
// the next rebuild or the track's destruction. A rebuild replaces courses and paths whole and
// rebinds what hangs on them (grid, path sectors, traffic-control zones). Faults are
// VykError::Error with class "Track".

#include "engine/render/qm_source_cube_map.h"
#include "engine/render/qm_source_texture.h"
#include "engine/scene/qm_av_object.h"
#include "engine/scene/qm_matrix3x3.h"
#include "engine/scene/qm_node.h"
#include "engine/scene/qm_property.h"
#include "engine/scene/qm_rgba.h"
#include "engine/scene/qm_sort_adjust_node.h"
#include "engine/scene/qm_texture_effect.h"
#include "graphics/camera.h"
#include "files/scripts/sectors_data.h"
#include "track/base_track_interface.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>


namespace VykTime {
class Timer;
}

namespace VykResource {
class DrivingPathDescriptor;
class SectorsDescriptor;
class TrackDescriptor;
}

namespace VykVORNX {

class PitScenery;
class StartingGrid;
class TrafficControl;
class TreeHost;
class VORNXMassTree;

class Track : public VykTrack::BaseTrackInterface {
public:
    // Throws "Track Singleton already exists!" while a track exists, and (before making
    // anything) "No Track Description provided!" for a null descriptor.
    static Track* createSingleton(VykResource::TrackDescriptor* descriptor);
    static void destroySingleton();
    static Track* getSingletonPtr() { return _singleton; }
    static Track* getInstancePtr() { return _singleton; }

    // Set by the drive-line editor after it rewrote the files: the next build reads them again.
    static inline bool sectorFileChanged = false;
    static inline bool drivingPathFileChanged = false;

    // The video switches the scene is built with; by default read from the video settings.
    struct SceneSwitches {
        bool detailMaps = false;
        bool environmentMaps = true;
        bool pitAnim = true;
    };
    static inline std::function<SceneSwitches()> sceneSwitchesSource;
    static SceneSwitches sceneSwitches();

    // One drawn gate: its node and the ids of the two sectors it separates (-1 for none).
    struct Gate {
        QmRef<QmNode> node;
        std::int32_t firstSector = -1;
        std::int32_t secondSector = -1;
    };

    ~Track() override;
    Track(const Track&) = delete;
    Track& operator=(const Track&) = delete;

    // The interface.
    std::int32_t getId() const override { return _entityId; }
    const std::string& getName() const override { return _name; }
    VykTrack::Course* getCourse(std::size_t i) const override;
    VykTrack::Path* getPath(std::size_t i) const override;
    VykTrack::Course* getFirstCourse() const override { return getCourse(0); }
    VykTrack::Path* getFirstPath() const override { return getPath(0); }
    VykTrack::DriveLinePoint* getPathStartPoint(std::size_t i) const override;
    VykTrack::Sector* getSector(std::size_t i, std::size_t course) const override;
    std::int32_t reservedQuery(std::int32_t, std::int32_t, std::int32_t) const override { return 0; }
    VykTrack::Sector* findSector(float x, float y, VykTrack::Sector* hint, std::size_t course) const override;
    bool getGroundHeight(float& height, const QmPoint3& point, int mode) const override;

    // Descriptors; the two file descriptors are acquired on first use (null when unreadable).
    VykResource::TrackDescriptor* getTrackDescriptorPtr() const;
    VykResource::DrivingPathDescriptor* getDrivingPathDescriptorPtr();
    VykResource::SectorsDescriptor* getSectorsDescriptorPtr();

    // Starting grid; positions counted from 0 here. Points are lifted onto the ground plus
    // 0.5 ft (Low: 0.25 ft) where ground is found. The grid is made with the course model
    // (buildCourseModel); before it, getStartingGridPtr is an Error and hasStartingGrid false.
    StartingGrid* getStartingGridPtr() const;
    bool hasStartingGrid() const { return _startingGrid != nullptr; }
    QmPoint3 getStartingGridPoint(std::int32_t n) const;
    QmPoint3 getStartingGridPointLow(std::int32_t n) const;
    QmMatrix3x3 getStartingGridOrientation(std::int32_t n) const;
    QmMatrix3x3 getStartingGridOrientation2(std::int32_t n) const { return getStartingGridOrientation(n); }
    // Middle of the first "START_FINISH" gate, z = 0.
    QmPoint3 getStartingLineCenterPoint() const;
    TrafficControl* getTrafficControl() const { return _trafficControl.get(); }
    // Every authority-to-proceed token of the drive paths is taken back and its queue emptied:
    // the vehicles that held or waited for them are gone with the race.
    void releaseTokens();

    // Scene.
    QmRef<QmNode> getRootNode() const { return _rootNode; }
    QmRef<QmAVObject> getTrackNode() const { return _trackNode; }
    QmRef<QmAVObject> getSkyNode() const { return _skyNode; }
    QmRef<QmAVObject> getVistaNode() const { return _vistaNode; }
    QmRef<QmNode> getDecalNode() const { return _decalNode; }
    QmRef<QmNode> getDynamicObjectsNode() const { return _dynamicObjects; }
    QmRef<QmNode> getStaticObjectsNode() const { return _staticObjects; }
    QmRef<QmAVObject> getLitScene() const { return _litScene; }
    QmRef<QmNode> getCourseGeometryNode() const { return _courseGeometryNode; }
    QmRef<QmSourceCubeMap> getEnvCubeMap() const { return _envCubeMap; }
    QmRef<QmTextureEffect> getEnvMapEffect() const { return _envMapEffect; }
    QmRef<QmSourceTexture> getSkidTexture() const { return _skidTexture; }
    // The cameras of the lit scene, rebuilt each time the lit scene changes.
    std::vector<VykGraphics::Camera*> getCameras() const;
    const std::vector<Gate>& getGates() const { return _gates; }
    // The light-tree model, made by loadScene; null before or when its file is missing.
    VORNXMassTree* getTreeModel() const { return _treeModel.get(); }
    PitScenery* getPitScenery() const { return _pitScenery.get(); }
    // The race the tree model reads its clock and network flags from; set before loadScene.
    void setTreeHost(TreeHost* host) { _treeHost = host; }
    // Loads the track model ("Error" naming it when it cannot be loaded) with one material, the
    // light tree, pit scenery, sky, vista, sky-box cube map and gloss maps, the photographer, and
    // builds the node layers; then lights the track model. Missing optional files are skipped.
    void loadScene();
    // Loads the files a race on the track cannot do without, before anything is built: the
    // track's render scene with its textures and the pit layout of the current vehicle. Throws
    // VykError::Error naming the first that is missing or damaged (the race would go on unseen,
    // on an unpainted road, or without a word on the pits).
    static void requireSceneFiles(const VykResource::TrackDescriptor& descriptor);
    // Shows node in the sort node, carrying the track's lights to it and rebuilding the cameras.
    void setLitScene(QmAVObject* node);
    void showPitScene();
    void showTrackScene();
    // Vertex colours from the triangle count of each geometry (a level-of-detail check).
    void setVertexColorLighting(bool on);
    void colorByTriangleCount();
    // Once per tick from the screens that show the track, with the race view's race clock (the
    // replay's clock while a replay plays; null without one): the decals, then, while that clock
    // and every clock above it run, the moving objects and the lit scene at its time.
    void update(const VykTime::Timer* raceClock);
    // The course sectors' drawing under the static objects (built afresh each time it is shown).
    void showCourseGeometry(bool show);
    void rebuildCourseGeometry();
    bool isCourseGeometryShown() const { return _courseGeometryShown; }
    // The first path's drawing under the static objects.
    void togglePathGeometry();
    bool isPathGeometryShown() const { return _pathGeometryShown; }
    // The gates: the start line and each sector's start, as translucent walls.
    void buildGatesGeometry();
    void toggleGatesGeometry();
    bool isGatesGeometryShown() const { return _gatesGeometryShown; }
    void attachDynamicObject(QmAVObject* object, bool useFreeSlot = false);
    void detachDynamicObject(QmAVObject* object);
    void attachStaticObject(QmAVObject* object, bool useFreeSlot = false);
    void detachStaticObject(QmAVObject* object);

    // Course model. False when the sector file or its data is missing or unusable.
    bool buildCourseModel();
    // False when the driving-path file or its data is missing or unusable; link conflicts throw.
    bool buildDrivePaths();
    void connectAlternatePaths();
    void setupSplinePaths();
    // Points whose ground was not found when their path was built, as "path <id> point <id>".
    const std::vector<std::string>& getUngroundedPointReport() const { return _ungrounded; }
    bool writeSectorFile(const std::string& path);
    // Drive-line editor operations. addDriveLinePoint puts a point at (x, y), on the ground where
    // found, bound to sector sectorNumber (from 1) of the first course, at the end of the path;
    // "Got null sector from id!" when that sector does not exist.
    VykTrack::DriveLinePoint* addDriveLinePoint(float x, float y, std::size_t sectorNumber, std::size_t pathIndex);
    VykTrack::Sector* addSector(std::size_t courseIndex, std::uint32_t id, const VykScript::SECSector& record);
    // Every corner of the sector takes the ground's height under it (the right wall through
    // setRightWall); false for a point with no ground under it, which keeps its height.
    void groundSector(VykTrack::Sector* sector) const;
    bool liftOntoGround(QmPoint3& point) const;
    // The tangents (ft) the spline of pit path iPath, 1 to 32, starts and ends with; "Bad iPath
    // not a pit path" outside that range. Without a table of tuned pit tangents they are derived
    // from the path's end chords (see track_edit.cpp). False, tangents untouched, when
    // the track has no such path or it holds fewer than two points.
    bool _getSplineTangents_VORNX_Pits(std::int32_t iPath, QmPoint3& startTangent, QmPoint3& endTangent) const;
    static constexpr std::int32_t kFirstPitPath = 1;
    static constexpr std::int32_t kLastPitPath = 32;
    bool writeDrivingPathFile(const std::string& path);

private:
    explicit Track(VykResource::TrackDescriptor* descriptor);
    void _buildCoursesList();
    void _buildPathsList();
    void clearPaths();
    QmPoint3 gridPoint(std::int32_t n, float lift) const;
    void prepareTrackModel(const SceneSwitches& switches);
    void makeLayers();
    void makeEnvironmentMap();
    void applyGlossMaps();
    void clearCameras();
    void drawGate(const QmPoint3& a, const QmPoint3& b, const QmRGBA& colour, const VykTrack::Sector* first,
                  const VykTrack::Sector* second);

    static inline Track* _singleton = nullptr;

    std::unique_ptr<TrafficControl> _trafficControl;
    VykResource::TrackDescriptor* _trackDescriptor = nullptr;             // one registry reference
    VykResource::DrivingPathDescriptor* _drivingPathDescriptor = nullptr;  // one registry reference
    VykResource::SectorsDescriptor* _sectorsDescriptor = nullptr;          // one registry reference
    QmRef<QmNode> _rootNode;
    QmRef<QmAVObject> _trackNode;
    QmRef<QmNode> _dynamicObjects;
    QmRef<QmNode> _staticObjects;
    QmRef<QmNode> _decalNode;
    QmRef<QmAVObject> _skyNode;
    QmRef<QmAVObject> _vistaNode;
    QmRef<QmAVObject> _litScene;
    QmRef<QmSortAdjustNode> _trackSortNode;
    std::vector<std::unique_ptr<VykTrack::Course>> _courses;
    std::vector<std::unique_ptr<VykTrack::Path>> _paths;
    std::unique_ptr<StartingGrid> _startingGrid;
    std::unique_ptr<VORNXMassTree> _treeModel;
    QmRef<QmAVObject> _treeNode;
    std::unique_ptr<PitScenery> _pitScenery;
    TreeHost* _treeHost = nullptr;
    QmRef<QmNode> _courseGeometryNode;
    QmRef<QmNode> _pathGeometryNode;
    QmRef<QmNode> _gatesGeometryNode;
    QmRef<QmProperty> _pathVertexColor;
    QmRef<QmProperty> _pathAlpha;
    QmRef<QmSourceTexture> _skidTexture;
    QmRef<QmSourceCubeMap> _envCubeMap;
    QmRef<QmTextureEffect> _envMapEffect;
    bool _courseGeometryShown = false;
    bool _pathGeometryShown = false;
    bool _gatesGeometryShown = false;
    std::vector<std::unique_ptr<VykGraphics::Camera>> _cameras;
    std::vector<Gate> _gates;
    std::vector<std::string> _ungrounded;
    std::int32_t _entityId = 0;
    std::string _name;
};

} // namespace VykVORNX
