#pragma once
// VORNCar: the race car as a game entity. Every car of a race, the two race cars and their two
// tow vehicles, is one. It implements the car interface of the dynamics core: the car motion
// writes the simulated state into it every step and race control, HUD, replay, network race,
// logger and AI drivers read it back. On top of that it owns the car's scene (skeleton, model
// copy, cockpit, dash panel, body shake), its four game tires, its input device, its damage
// state and its clocks, and it turns the simulated state into scene, dash and messages once per
// tick (update).
//
// The interface values live in CarInterfaceValues; this class adds what needs the game.
// Race control, the race view, the replay recorder and the network race are reached through the
// interfaces of src/game/race, implemented by their own code.
//
// Tire orders: _tires holds the game tires LF, LR, RF, RR (positions 5, 9, 6, 10; the rear pair
// are partners); getTire(i) answers LF, RF, LR, RR.

#include "core/usecase/hook_table.h"
#include "core/math/n_shot.h"
#include "dynamics/core/car_interface_values.h"
#include "dynamics/motion/car_virtual_input_device.h"
#include "dynamics/vehicle/game_tire.h"
#include "engine/scene/qm_node.h"
#include "engine/scene/qm_switch_node.h"
#include "engine/scene/qm_texture_effect.h"
#include "engine/scene/qm_tri_shape_data.h"
#include "game/car/animated_hands.h"
#include "game/car/shadow_picture.h"
#include "graphics/particle_emitter_node.h"
#include "input/player/camera_set.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace VykCollision {
class CollisionMessage;
}
namespace VykResource {
class TuningDescriptor;
}
namespace VykTime {
class Timer;
template <class Owner>
class OneShotTimer;
} // namespace VykTime
namespace VykTrack {
class SurfaceTypeResolver;
}
namespace VykSound {
class SoundMixer;
}

namespace VykVORNX {

class GuagePanel;
class ParachuteAnimationController;
class ReplayPacketPositional;
class ReplayRecorder;
class TimedShake;
class TimeSlip;

// Per-gear speeds and ratio of the car's gear table.
class GearData {
public:
    GearData(float idle = 0.0f, float shift = 0.0f, float ratio = 0.0f) : idleSpeed(idle), shiftSpeed(shift), overallRatio(ratio) {}
    virtual ~GearData() = default;
    GearData(const GearData&) = default;
    GearData& operator=(const GearData&) = default;
    float idleSpeed;   // ft/s at the engine idle speed
    float shiftSpeed;  // ft/s at the shift-light speed
    float overallRatio;
};

// A recorded wheel block (longitudinal and lateral slip, load, spin angle, spin rate, effective
// radius, wheel angle) set on a tire, with its spinning and locked flags; the replay and the
// network opponent's motion both play wheels back through it.
void applyRecordedWheel(VykDynamics::BaseTireInterface& tire, const float* block);

class VORNCar : public VykDynamics::CarInterfaceValues, public VykDynamics::TireOwner, public CameraSet {
public:
    enum SceneView { kExterior = 0, kCockpit = 1, kBoth = 3 };
    enum Placement { kTimeSlipPlacement = 0, kPits = 3, kGrid = 4, kIgnition = 5, kStaged = 6 };
    enum MotionKind { NORMAL = 0, SIMPLE = 1, TOWED = 2 };
    static constexpr int kCameraViews = 13;
    static constexpr float kSettleTime = 0.5f;  // s

    // The descriptor is the caller's own tunable copy of the car file, one per car: the car puts
    // the file's default tune on it (each adjustment at the engineering value of its step) and
    // keeps that tune, so getTuning never answers null. The resolver gives the tires their own
    // surface type (may be null). Throws "No Car Descriptor" for a null descriptor.
    VORNCar(VykResource::TunableCarDescriptor* descriptor, const std::string& name, std::int32_t lane,
            VykTrack::SurfaceTypeResolver* sceneContext);
    ~VORNCar() override;

    // ---- own operations
    void activate(VykTime::Clock* clock);
    void feedCameraVelocity(int view);
    void updateParachuteAnimation();
    void update();
    void resetState();
    void resetToPits();
    void resetToGrid();
    void resetToIgnition();
    // A new recording of the car's run (and of the tree's lamps) starts, as at the ignition
    // point; nothing when recording is off.
    void startRunRecording();
    void resetToStaged();
    void resetToTimeSlip();

    void setClock(VykTime::Clock* clock);
    void applyTuning(const VykResource::TuningDescriptor* tuning);
    void setKindCode(std::int32_t code) { CarInterfaceValues::setKindCode(code); }
    bool setTowVehicle(VORNCar* car);
    VORNCar* getTowVehicle() const { return _towVehiclePtr; }
    void setTowedCar(VORNCar* car) { _towedCarPtr = car; }
    VORNCar* getTowedCar() const { return _towedCarPtr; }
    void setOpponent(VORNCar* car) { _opponentPtr = car; }
    std::int32_t setLane(std::int32_t lane);
    void setRightLane(bool right) { _rightLane = right; }
    bool isRightLane() const { return _rightLane; }
    void setPose(const float* startPosition, const VykMath::Matrix3x3& startRotation, const float* alternatePosition,
                 const VykMath::Matrix3x3& alternateRotation);
    void selectCameraView(int index);
    // The camera director's view of the car: the scene for a view mode, the shown camera, and
    // the views by index (null where the car has none, as without a graphics subsystem).
    void setupScene(int view) override;
    void setActiveCamera(int index) override { selectCameraView(index); }
    VykGraphics::Camera* getCamera(int index) override;
    int getSelectedView() const { return _cameraSwitchNodeSPtr != nullptr ? _cameraSwitchNodeSPtr->GetActiveIndex() : -1; }
    QmRef<QmNode> getRootNode() const { return _rootNodeSPtr; }
    QmRef<QmNode> getAuxiliaryNode() const { return _auxilaryNodeSPtr; }
    QmRef<QmNode> getChassisNode();
    QmNode* getCockpitNode() const { return _cockpitNodePtr.Get(); }
    QmAVObject* findLocator(const std::string& name) const;
    // Where the track places a car for a placement kind and index: position (ft) and heading
    // (rad), and for a car placed on the drive line the drive-line point reached and the distance
    // along its main spline (null where the place is off the drive line); false when the track
    // has no such place. Installed by the track's set-up.
    using TrackPlacement = std::function<bool(const VORNCar&, int placement, int index, float* position, float& heading,
                                              PathPoint*& point, float& distance)>;
    static TrackPlacement& trackPlacement();
    std::int32_t getPlacement() const { return _placement; }
    bool isNitroCar() const { return _isNitroCar; }
    bool isSettling() const { return _settleFlag; }
    const std::string& getName() const { return _name; }

    // Scene assembly.
    void findSceneNodes();
    void loadCarModel();
    GuagePanel* getDashPanel() const { return _dashPanelPtr.get(); }
    ParachuteAnimationController* getParachuteController() const { return _parachuteControllerPtr.get(); }
    // A panel made elsewhere (a car factory, a test screen) takes the place of the car's own.
    void setDashPanel(std::unique_ptr<GuagePanel> panel);
    TimedShake* getBodyShake() const { return _bodyShakePtr.get(); }
    QmAVObject* getEngineNode() const { return _engineNodePtr; }
    QmAVObject* getButterfliesNode() const { return _butterfliesNodePtr; }
    QmAVObject* getWheelieBarNode() const { return _wheelieBarNodePtr; }
    QmAVObject* getHatchNode() const { return _hatchNodePtr; }
    const float* getModelCentre() const { return _modelCentre; }
    // The competitor's chute model and skin (from its vehicle record or a saved game); a name
    // that would leave the data roots is refused and the default chute stands instead.
    void setChuteNames(const std::string& model, const std::string& skin);
    const std::string& getChuteModelName() const { return _chuteModelName; }
    const std::string& getChuteSkinName() const { return _chuteSkinName; }
    // The competitor's skin over the whole car; false when the skin path is refused.
    bool applySkin(const std::string& skinPath);
    void applyGlossMaps(const std::string& directory);

    // Collision response and damage.
    // The collision response; a null message only lets the sparks fade.
    void respondToCollision(const VykCollision::CollisionMessage* message, bool fromReplay);
    // The collision manager's delivery of a contact naming this car.
    void handleCollision(const VykCollision::CollisionMessage& message, bool isFirst) override {
        (void)isFirst;
        respondToCollision(&message, false);
    }
    void writeEngineDamageReport(std::ostream& out, bool echo, const std::string& lineEnd) const;
    float getDamageTotal() const { return _damageTotal; }
    void setDamageTotal(float total) { _damageTotal = total; }
    float getDamageByQuarter(int quarter) const { return _damageByQuarter[std::size_t(quarter & 3)]; }
    // A collision sets two copies of its corner and impact flags: the recorder reads and clears
    // the first pair every tick, the network update the second pair every tenth of a second, so
    // each of them reports the collision once and neither hides it from the other.
    std::uint16_t getCornerFlags() const { return _cornerFlags[0]; }
    std::uint16_t getImpactFlags() const { return _impactFlags[0]; }
    void clearCollisionFlags();
    // The network update's pair, ORed, and cleared.
    std::uint32_t takeNetworkEventFlags();

    const float* getEffectsVelocity() const { return _effectsVelocity; }
    // The particle effects: intensity of 0 damage smoke, 1 sparks, 2 tire smoke, 3-6 the left
    // header flames, 7-10 the right (-1 when absent), and how many emitters the car has.
    float getEffectIntensity(int which) const;
    int countEmitters() const;
    bool isCameraFlipped() const { return _flipped; }

    VykSound::SoundMixer* getEngineSoundMixer() const { return _engineSoundMixer.get(); }
    // Engine sound through the synthesizer.
    enum class EngineClass { None, Nitro, ProStock, Truck };
    struct EngineSoundFrame {
        bool fed = true;  // false: this car feeds nothing this tick
        bool nitro = false;
        int instance = 1;
        float rpm = 0.0f, speed = 0.0f, dt = 0.0f, revLimitRpm = 0.0f;
        // pump: the lane's start sequence is under way (a nitro car's note is pumped down then)
        bool pump = false, burnout = false, endRun = false, engineOn = false, chutesOn = false, paused = false;
        float x = 0.0f, y = 0.0f, z = 0.0f;  // ft, where the engine sounds
        float partVolume = 0.0f;
    };
    EngineClass getEngineClass() const;
    int getSynthesizerInstance() const;
    // What the car hands the synthesizer this tick.
    EngineSoundFrame engineSoundFrame() const;
    // Hands this tick's frame to the synthesizer, as each update does.
    void feedEngineSound() { _feedEngineSound(); }
    // The product of the two engine-volume settings: the effects level under the master level.
    static float engineVolume();

    // Shadow and reflection. createShadow hangs the ground square in the track's decal node
    // (none when null); the scene assembly calls it with the current track's.
    void createShadow(QmNode* decalNode) { _createShadow(decalNode); }
    // Aims the shadow and moves its ground square under the car now, as each update does: a car
    // that is never updated (a turntable's) would otherwise keep its square folded at the origin.
    void projectShadowQuad() { _projectShadowQuad(); }
    void setShadowsEnabled(bool on);
    bool isShadowEnabled() const;
    // The track's environment texture on the body, with the gloss maps of the car's folder and
    // the tires' folder.
    void createEnvironmentMap(QmTexture* texture);
    void setEnvironmentMapEnabled(bool on);
    bool isEnvironmentMapEnabled() const;
    QmTextureEffect* getShadowEffect() const { return _shadowEffectSPtr.Get(); }
    QmTriShapeData* getShadowData() const { return _shadowTriData.Get(); }
    QmNode* getShadowNode() const { return _shadowEffectedNodeSPtr.Get(); }
    // The heading the shadow turns by: the third angle of the orientation's x-y-z decomposition.
    float getHeadingFromEuler() const;
    // The light the shadows are cast from (ft); the track's set-up places it.
    static QmPoint3& trackLightPosition();

    // Dash values.
    float getVacuum() const { return _vacuum; }
    float getOilPressureBase() const { return _oilPressureBase; }
    float getWaterTempBase() const { return _waterTempBase; }

    // Path and position queries.
    QmPoint3 getCornerWorldPosition(int index) const;
    static int cornerIndexFromBits(std::uint32_t bits);
    bool isNearReturnPoint() const;
    bool shouldEndRun() const;
    // s from the green that a run of this car may take before it is ended: 34.5 for a nitro car
    // whose wheelbase is above 20 ft, 34.7 for any other nitro car, 36.7 for every other car.
    float getRunTimeLimit() const;
    bool hasInputFlag() const;
    void clearAutoShiftForced();
    bool isAutoShiftForced() const { return _autoShiftForced; }
    void setRunHandled(bool handled) { _runHandled = handled; }
    // The tree-lamp flags the race writes every tick, in this order: opponent's stage,
    // opponent's pre-stage, own stage, own pre-stage, own amber, own red, opponent's red.
    std::array<bool, 7> treeLamps{};

    // Time slip and logger.
    void setTimeSlip(std::unique_ptr<TimeSlip> slip);
    TimeSlip* getTimeSlip() const { return _timeSlip.get(); }
    // The tune last put on the car: the car file's default until a tune is applied.
    const VykResource::TuningDescriptor* getTuning() const { return _tuningPtr.get(); }

    bool isReplaying() const { return _replaying; }
    void setReplaying(bool replaying) { _replaying = replaying; }
    bool isRecordingEnabled() const { return _recordingEnabled; }
    // Shows the car at a replay time (ticks of 100 us from the recording's base): the recorded
    // state around that time, blended when `interpolate`, with its recorded collision, then the
    // normal update in replay mode. True when there is nothing to play (no buffer, no packet).
    bool replayStep(std::uint32_t time, bool interpolate);
    // Places the car model node at the newest network sample of the car's recording.
    void replayCameraTarget();
    // A recorded collision (corner bits 0-7, impact bits 8-9) played on the car, with its sound.
    void replayCollision(std::uint32_t flags) { _replayCollision(flags); }
    // The strip detector has seen the car on the strip since its last reset.
    bool areRegionsArmed() const { return _regionsArmed; }
    // The packet kinds playback searches first and second.
    std::uint16_t getPositionalPacketType() const { return _positionalPacketType; }
    std::uint16_t getFallbackPacketType() const { return _fallbackPacketType; }
    // The camber per unit of steer the front tires take in playback.
    void setTireReplayFactor(float factor) { _tireReplayFactor = factor; }
    void setRecordingEnabled(bool enabled) { _recordingEnabled = enabled; }
    ReplayRecorder* getReplayRecorder() const { return _replayRecorder.get(); }

    // The car's network state goes to the opponent through the online-play code's sender, which
    // the lobby client installs while it is on line; 1 when sent. Without a sender nothing is sent.
    static int sendNetworkState(VORNCar& car);
    static ObjectHook<int(VORNCar&)>& networkStateSender();
    // The force-feedback jolt of the last collision, handed to the wheel by the next update.
    static float& collisionJolt();
    // Whether the chart viewer picks its default channels from the run header's colour pairs.
    static bool& autoChannelSelection();

    // ---- the car interface
    VykDynamics::BaseCarVirtualInputDevice* getInputDevice() override { return _inputDevicePtr.get(); }
    QmAVObject* getSceneNode() override { return getChassisNode().Get(); }
    VykDynamics::BaseTireInterface* getTire(std::int32_t index) override;
    VykDynamics::BaseTireInterface* getLeftRearTire() override { return _tires[1].get(); }
    VykDynamics::BaseTireInterface* getRightRearTire() override { return _tires[3].get(); }
    bool allTiresInContact() override;
    bool noTireInContact() override;
    VykTime::ForcedRateClock* getForcedRateClock() override { return nullptr; }
    VykTime::Clock* getClock() override { return _clockPtr; }
    VykTime::Timer* getOwnClock() const { return _ownClockPtr; }
    const std::string& getDescriptorName(std::string& out) override;
    VykResource::TunableCarDescriptor* getCarDescriptor() override { return _carDescriptorPtr; }
    QmAVObject* getBodyNode() override { return nullptr; }  // the car records no body surface object
    void setGateCrossing() override;
    int getGateCrossingReports() const { return _gateCrossings; }
    std::int32_t getLane() const override { return _laneValue; }
    void resetOnTrack() override;
    bool moveBackAndResetOnTrack(float distance) override;
    void startResetHold() override;
    VykMath::Hermite3BSpline* getCurrentSpline() override;
    void writeLoggerRunHeader(VykTelemetry::DataLogger* logger) override;
    VykReplay::ReplayBuffer* getReplayBuffer() override;
    void setChuteDeployed(bool flag) override;

    // ---- what the game tires read (getClock above serves them too)
    float getEngineRpm() const override { return CarInterfaceValues::getEngineRpm(); }
    float getReferenceEngineRpm() const override { return _idleRpm; }

private:
    void _reset(int kind);
    // Records this tick's sample; the first after the tree's recorder was switched on lays the
    // tree's time base at the same clock reading, so its lamps count from the cars' zero.
    void _recordSample();
    void _placeOnTrack(int placement, int index);
    void _resetDamage();
    void _rebuildClock(VykTime::Clock* clock);
    void _onSettleExpired(float elapsed, std::uint32_t value);
    void _updateDashValues();
    void _feedDashPanel();
    void _tickTiresAndZones();
    void _createDashPanel();
    void _createHands();
    void _copyPoseToNodes();
    void _pressAutoShift();
    bool _isLocalPlayersCar() const;
    void _postRegionMessage(int code, float vy);
    void _updateBodyShake();
    void _updateModelParts();
    void _createCameraView(int index);
    void _createChute(const std::string& modelName, const std::string& skinName);
    void _attachTireModels();
    void _moveFrontTireModels(QmNode* from, QmNode* to);
    void _setUpEngineSound(float partVolume);
    void _createEngineSound();
    void _driveSampleEngineSound();
    void _feedEngineSound();
    void _createShadow(QmNode* decalNode);
    void _projectShadowQuad();
    void _createDamageEffects();
    void _destroyDamageEffects();
    void _zeroEffects();
    void _driveEffects();
    void _fadeSparks();
    void _throwSparks(const QmPoint3& contact, float speed);
    void _destroyCameraViews();
    void _applyReplayPacket(const ReplayPacketPositional& p);
    void _replayCollision(std::uint32_t flags);

    VORNCar* _towedCarPtr = nullptr;
    VORNCar* _towVehiclePtr = nullptr;
    VORNCar* _opponentPtr = nullptr;
    bool _isNitroCar = false;
    bool _autoShiftForced = false;
    bool _collidedThisTick = false;
    std::int32_t _placement = kGrid;
    bool _rightLane = false;
    std::string _name;
    std::string _chuteModelName, _chuteSkinName;

    VykResource::TunableCarDescriptor* _carDescriptorPtr = nullptr;  // the car factory's; not deleted
    std::unique_ptr<VykResource::TuningDescriptor> _tuningPtr;
    std::uint16_t _cornerFlags[2] = {0, 0};
    std::uint16_t _impactFlags[2] = {0, 0};
    float _cornerPoints[8][3] = {};

    QmRef<VykParticle::ParticleEmitterNode> _headerFlameEmitters[2][4];  // left, right
    QmRef<VykParticle::ParticleEmitterNode> _headerSmokeEmitters[2][4];
    QmRef<VykParticle::ParticleEmitterNode> _tireSmokeEmitter, _sparkEmitter, _damageSmokeEmitter;
    QmRef<QmTextureEffect> _shadowEffectSPtr;
    QmRef<QmNode> _shadowEffectedNodeSPtr;
    QmRef<QmTriShapeData> _shadowTriData;
    std::int32_t _shadowTriangleCount = 2;
    ShadowPictureBox _shadowBox;  // the part of the shadow picture the ground piece covers
    QmNode* _decalNodePtr = nullptr;  // the track's
    QmRef<QmTextureEffect> _envMapEffectSPtr;
    std::unique_ptr<VykSound::SoundMixer> _engineSoundMixer;  // the sample engine, without the synthesizer
    std::unique_ptr<GuagePanel> _dashPanelPtr;
    QmRef<QmNode> _parachuteNodeSPtr;
    std::unique_ptr<ParachuteAnimationController> _parachuteControllerPtr;
    QmRef<QmNode> _rootNodeSPtr, _auxilaryNodeSPtr, _chassisNodeSPtr;
    QmRef<QmSwitchNode> _cameraSwitchNodeSPtr;
    QmRef<QmNode> _carQmfNodePtr, _cockpitNodePtr, _externalSteeringNodePtr, _gaugeLocatorPtr;
    QmRef<AnimatedHands> _cockpitHandsPtr, _externalHandsPtr;  // hung on the two nodes above
    QmAVObject* _engineNodePtr = nullptr;
    QmAVObject* _butterfliesNodePtr = nullptr;
    QmAVObject* _wheelieBarNodePtr = nullptr;
    QmAVObject* _hatchNodePtr = nullptr;
    std::map<std::string, QmRef<QmAVObject>> _locators;
    std::array<VykGraphics::Camera*, kCameraViews> _cameraViews{};  // the graphics subsystem's
    float _modelCentre[3] = {};
    float _alternatePosition[3] = {};
    VykMath::Matrix3x3 _alternateRotation;
    float _startPosition[3] = {};
    VykMath::Matrix3x3 _startRotation;
    float _previousPosition[3] = {};
    std::array<std::unique_ptr<VykDynamics::Tire>, 4> _tires;  // LF, LR, RF, RR
    VykTime::Timer* _ownClockPtr = nullptr;
    VykTime::Clock* _clockPtr = nullptr;
    std::unique_ptr<VykDynamics::BaseCarVirtualInputDevice> _inputDevicePtr;
    bool _settleFlag = false;
    VykTime::OneShotTimer<VORNCar>* _settleTimerPtr = nullptr;
    float _damageScale = 0.0f;
    float _classValue = 0.0f;
    float _vacuum = 0.8f, _oilPressureBase = 0.0f, _waterTempBase = 0.0f;
    bool _flipped = false;
    float _effectsVelocity[3] = {};  // ft/s, the emitters' velocity of the last update
    float _damageConstants[7] = {10.0f, 20.0f, 25.0f, 0.0f, 1.0f, 2.0f, 3.0f};
    float _damageTotal = 0.0f;
    float _damageByQuarter[4] = {};
    bool _replaying = false;
    bool _recordingEnabled = true;
    VykMath::NShot _stripDetector{10, 1, true, true};
    bool _regionsArmed = false;
    std::unique_ptr<ReplayRecorder> _replayRecorder;
    std::uint16_t _positionalPacketType = 0;
    std::uint16_t _fallbackPacketType = 0;
    float _tireReplayFactor = 0.0f;  // the car data carries none: front tires replay without camber
    std::unique_ptr<TimedShake> _bodyShakePtr;
    std::unique_ptr<TimeSlip> _timeSlip;
    bool _zoneWatch[2] = {false, false};
    bool _zoneWatched = false;  // the local zone watch has seen the car once
    float _idleRpm = 1875.0f;
    bool _runHandled = false;
    VykTrack::SurfaceTypeResolver* _sceneContext = nullptr;  // not owned
    std::int32_t _laneValue;
    int _gateCrossings = 0;
};

} // namespace VykVORNX
