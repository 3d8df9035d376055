// The race car's construction, clocks, tuning, interface operations, resets and scene assembly.
#include "game/car/vorn_car.h"
#include "core/usecase/hook_table_registry.h"

#include "cardata/car_descriptor.h"
#include "content/multiplayer_settings.h"
#include "content/single_player_settings.h"
#include "core/error.h"
#include "core/time/timeout_timer.h"
#include "core/time/timeout_timer_factory.h"
#include "core/time/timer_factory.h"
#include "dynamics/core/wheel_order.h"
#include "dynamics/vehicle/car_channel_ids.h"
#include "files/replay_buffer.h"
#include "files/replay_packet_positional.h"
#include "game/car/game_tire_scene.h"
#include "game/car/car_skin.h"
#include "game/car/guage_panel.h"
#include "game/car/parachute_animation_controller.h"
#include "game/car/scene_copy.h"
#include "game/car/timed_shake.h"
#include "game/race/competitor.h"
#include "game/race/replay_recorder.h"
#include "game/race/time_slip.h"
#include "media/sound_mixer.h"
#include "input/player/car_virtual_input_device.h"
#include "platform/dinput/dinput.h"
#include "platform/fs/file_system.h"
#include "track/drive_line_point.h"
#include "track/track.h"
#include "track/vornx_mass_tree.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace VykVORNX {

namespace {

constexpr float kCarPi = 3.14159265358979f;

VykMath::Matrix3x3 headingRotation(float h) {
    // Rotation about the vertical axis by -h: rows (cos h, sin h, 0), (-sin h, cos h, 0), (0, 0, 1).
    VykMath::Matrix3x3 r;
    const float c = std::cos(h), s = std::sin(h);
    r.m[0][0] = c, r.m[0][1] = s, r.m[0][2] = 0.0f;
    r.m[1][0] = -s, r.m[1][1] = c, r.m[1][2] = 0.0f;
    r.m[2][0] = 0.0f, r.m[2][1] = 0.0f, r.m[2][2] = 1.0f;
    return r;
}

QmMatrix3x3 toQm(const VykMath::Matrix3x3& r) {
    QmMatrix3x3 q;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            q.SetEntry(i, j, r.m[i][j]);
    return q;
}

VykDynamics::TireRecord tireRecord(const CarData& data, VykDynamics::TireDataOrder order) {
    const auto& t = data.tireSet.tires[static_cast<int>(order)];
    VykDynamics::TireRecord record;
    record.dataName = t.tireFileName == "None" ? std::string() : t.tireFileName;
    // The car file gives the mounting turn in radians; half a turn mounts the model backwards.
    const float degrees = t.rotation * 180.0f / kCarPi;
    record.mountingAngle = std::fabs(degrees - 180.0f) < 0.01f ? 180.0f : degrees;
    record.mountingPosition[0] = t.translation.x;
    record.mountingPosition[1] = t.translation.y;
    record.mountingPosition[2] = t.translation.z;
    return record;
}

void copyPoint(float* to, const QmPoint3& p) {
    to[0] = p.x;
    to[1] = p.y;
    to[2] = p.z;
}

} // namespace

VORNCar::VORNCar(VykResource::TunableCarDescriptor* descriptor, const std::string& name, std::int32_t lane,
                 VykTrack::SurfaceTypeResolver* sceneContext)
    : CarInterfaceValues(lane), _name(name), _sceneContext(sceneContext), _laneValue(lane) {
    setEstimatedTopSpeed(271.3333f);  // 185 mph
    if (descriptor == nullptr)
        throw VykError::Error("No Car Descriptor", "VORNCar", "VORNCar");
    _carDescriptorPtr = descriptor;
    const CarData& data = descriptor->getCarData();
    const auto& body = data.getCollisionSegments().body;
    const auto& roof = data.getCollisionSegments().roof;
    const QmPoint3 corners[8] = {body.getLeftFront(), body.getRightFront(), roof.getLeftFront(), roof.getRightFront(),
                                 body.getLeftRear(),  body.getRightRear(),  roof.getLeftRear(),  roof.getRightRear()};
    for (int i = 0; i < 8; ++i)
        copyPoint(_cornerPoints[i], corners[i]);
    _damageScale = 1.0f;  // the car data carries no damage-scale value: full scale
    if (data.getEngine().getTorqueModel().idle > 0.0f)
        _idleRpm = data.getEngine().getTorqueModel().idle;
    _classValue = data.dryMass;

    // The car starts on the default tune its car file describes, put on its own tunable copy of
    // the descriptor, so the tuning pages and the crew chiefs always have a tune to start from.
    _tuningPtr = descriptor->makeTuningDescriptor();
    descriptor->tune(_tuningPtr.get());
    _isNitroCar = data.suspensionSet.dynamicsModel == 2;
    _inputDevicePtr = std::make_unique<CarVirtualInputDevice>();

    using Order = VykDynamics::TireDataOrder;
    const std::pair<std::int32_t, Order> tires[4] = {{VykDynamics::Tire::kLeftFront, Order::LeftFront},
                                                     {VykDynamics::Tire::kLeftRear, Order::LeftRear},
                                                     {VykDynamics::Tire::kRightFront, Order::RightFront},
                                                     {VykDynamics::Tire::kRightRear, Order::RightRear}};
    for (int i = 0; i < 4; ++i)
        _tires[std::size_t(i)] = std::make_unique<VykDynamics::Tire>(tires[i].first, tireRecord(data, tires[i].second), this,
                                                                     sceneContext, std::make_unique<VykDynamics::SceneTireView>());
    _tires[1]->setPartner(_tires[3].get());
    _tires[3]->setPartner(_tires[1].get());

    if (ReplayRecorder::maker())
        _replayRecorder = ReplayRecorder::maker()(*this);
    // Playback looks for the car's own samples first and the network samples second: the
    // dynamics data carries no packet mode that would turn the order round.
    _positionalPacketType = VykReplay::ReplayBuffer::typeIdOf(ReplayPacketPositional::kTypeName);
    _fallbackPacketType = VykReplay::ReplayBuffer::typeIdOf(ReplayPacketPositional::kNetTypeName);
    _resetDamage();
    setWheelbase(data.suspensionSet.front.axlePosition.y - data.suspensionSet.rear.axlePosition.y);
}

VORNCar::~VORNCar() {
    if (_settleTimerPtr != nullptr) {
        _settleTimerPtr->stop();
        VykTime::TimerFactory::destroyTimer(_settleTimerPtr);
    }
    if (_ownClockPtr != nullptr) {
        _ownClockPtr->stop();
        VykTime::TimerFactory::destroyTimer(_ownClockPtr);
    }
    if (_bodyShakePtr != nullptr)
        _bodyShakePtr->detach();
    _destroyCameraViews();
    _destroyDamageEffects();
    // The shadow's ground square hangs in the track's decal node: take it out with the car.
    if (_shadowEffectedNodeSPtr != nullptr && _shadowEffectedNodeSPtr->GetParent() != nullptr)
        _shadowEffectedNodeSPtr->GetParent()->RemoveChild(_shadowEffectedNodeSPtr.Get());
    _engineSoundMixer.reset();
    // The dash panel and the chute take their models out of the car's scene before it goes.
    _dashPanelPtr.reset();
    _parachuteControllerPtr.reset();
}

// ---- clocks and tuning

void VORNCar::_rebuildClock(VykTime::Clock* clock) {
    if (_ownClockPtr != nullptr) {
        if (_settleTimerPtr != nullptr) {
            if (_settleTimerPtr->isRunning())
                _settleTimerPtr->stop();
            VykTime::TimerFactory::destroyTimer(_settleTimerPtr);
            _settleTimerPtr = nullptr;
            _settleFlag = false;
        }
        _ownClockPtr->stop();
        VykTime::TimerFactory::destroyTimer(_ownClockPtr);
        _ownClockPtr = nullptr;
    }
    if (clock == nullptr)
        return;
    _ownClockPtr = VykTime::TimerFactory::createTimer(clock);
    _ownClockPtr->start();
}

void VORNCar::setClock(VykTime::Clock* clock) {
    if (clock == _clockPtr)
        return;
    _clockPtr = clock;
    _rebuildClock(clock);
    _createDamageEffects();  // the emitters run on the car's clock
}

void VORNCar::activate(VykTime::Clock* clock) {
    _rebuildClock(clock);
    if (_clockPtr == nullptr)
        _clockPtr = clock;
    _createEngineSound();
    if (_recordingEnabled && _replayRecorder != nullptr) {
        _replayRecorder->setMode(ReplayRecorder::kCarSamples);
        _replayRecorder->clear();
    }
    _createDamageEffects();
}

void VORNCar::applyTuning(const VykResource::TuningDescriptor* tuning) {
    if (tuning == nullptr || _carDescriptorPtr == nullptr || !_carDescriptorPtr->isTunable())
        return;
    _carDescriptorPtr->tune(tuning);
    _tuningPtr = std::make_unique<VykResource::TuningDescriptor>(*tuning);
}

void VORNCar::startResetHold() {
    _settleFlag = true;
    if (_ownClockPtr == nullptr)
        return;  // no clock yet: the flag clears at the next reset with a clock
    if (_settleTimerPtr == nullptr) {
        _settleTimerPtr = VykTime::TimeoutTimerFactory::createOneShotTimer<VORNCar>(&VORNCar::_onSettleExpired, _ownClockPtr, this);
        _settleTimerPtr->setTimeout(kSettleTime);
        _settleTimerPtr->start();
        return;
    }
    if (_settleTimerPtr->isRunning())
        _settleTimerPtr->stop();
    _settleTimerPtr->reset();
    _settleTimerPtr->start();
}

void VORNCar::_onSettleExpired(float, std::uint32_t) {
    if (_settleTimerPtr->isRunning()) {
        _settleTimerPtr->stop();
        _settleTimerPtr->reset();
    }
    _settleFlag = false;
}

bool VORNCar::setTowVehicle(VORNCar* car) {
    _towVehiclePtr = car;
    return true;
}

// ---- interface operations that need the game

VykDynamics::BaseTireInterface* VORNCar::getTire(std::int32_t index) {
    switch (index) {
    case 0: return _tires[0].get();  // left front
    case 1: return _tires[2].get();  // right front
    case 2: return _tires[1].get();  // left rear
    case 3: return _tires[3].get();  // right rear
    default: return nullptr;
    }
}

bool VORNCar::allTiresInContact() {
    for (const auto& tire : _tires)
        if (!(tire->getLoad() > 0.001f))
            return false;
    return true;
}

bool VORNCar::noTireInContact() {
    for (const auto& tire : _tires)
        if (tire->getLoad() > 0.001f)
            return false;
    return true;
}

const std::string& VORNCar::getDescriptorName(std::string& out) {
    out = _carDescriptorPtr != nullptr ? _carDescriptorPtr->getName() : std::string();
    return out;
}

void VORNCar::setGateCrossing() {
    // A motion touching a marked line reports here; crossings reach race control as beam events,
    // so the report is only logged.
    ++_gateCrossings;
    VykDInput::OutputDebugStringA("VORNCar::setGateCrossing: crossing reported by the motion, ignored\n");
}

void VORNCar::resetOnTrack() {
    _reset(6);
    startResetHold();
}

bool VORNCar::moveBackAndResetOnTrack(float distance) {
    (void)distance;
    resetOnTrack();
    return true;
}

VykMath::Hermite3BSpline* VORNCar::getCurrentSpline() {
    // The points a car follows on a track are the track's drive-line points.
    auto* current = static_cast<VykTrack::DriveLinePoint*>(getCurrentPathPoint());
    if (current == nullptr)
        throw VykError::Error("_currentDLPptr NULL but required", "Car", "getCurrentSpline");
    VykMath::Hermite3BSpline* spline = nullptr;
    if (current->getAlternateSpline() != nullptr && !current->isOnMainSpline(static_cast<VykTrack::DriveLinePoint*>(getPreviousPathPoint())))
        spline = current->getAlternateSpline();
    else
        spline = current->getMainSpline();
    if (spline == nullptr)
        throw VykError::Error("Could not find current spline but required", "Car", "getCurrentSpline");
    return spline;
}

VykReplay::ReplayBuffer* VORNCar::getReplayBuffer() {
    return _replayRecorder != nullptr ? _replayRecorder->getBuffer() : nullptr;
}

void VORNCar::setTimeSlip(std::unique_ptr<TimeSlip> slip) { _timeSlip = std::move(slip); }

QmAVObject* VORNCar::findLocator(const std::string& name) const {
    auto it = _locators.find(name);
    return it != _locators.end() ? it->second.Get() : nullptr;
}

void VORNCar::selectCameraView(int index) {
    if (_cameraSwitchNodeSPtr == nullptr)
        return;
    if (index < 0 || index >= kCameraViews) {
        _cameraSwitchNodeSPtr->SetActiveIndex(-1);
        return;
    }
    if (index < static_cast<int>(_cameraSwitchNodeSPtr->GetArrayCount()))
        _cameraSwitchNodeSPtr->SetActiveIndex(index);
}

void VORNCar::updateParachuteAnimation() {
    if (_parachuteControllerPtr != nullptr)
        _parachuteControllerPtr->update(getSpeed(), _clockPtr != nullptr ? _clockPtr->getElapsed() : 0.0f);
}

void VORNCar::setChuteDeployed(bool flag) {
    CarInterfaceValues::setChuteDeployed(flag);
    if (!flag && _parachuteControllerPtr != nullptr)
        _parachuteControllerPtr->reset();
}

void VORNCar::_createChute(const std::string& modelName, const std::string& skinName) {
    const std::string model = modelName.empty() ? "Cars\\Chutes\\Double_Chute.qmf" : modelName;
    const std::string skin = skinName.empty() ? "Cars\\Chutes\\DoubleChute.tga" : skinName;
    QmAVObject* packed = _rootNodeSPtr != nullptr ? _rootNodeSPtr->FindObjectByName("Vyk_Chute") : nullptr;
    auto controller = std::make_unique<ParachuteAnimationController>(model, packed);
    // A parachute model without its chute root has nothing to animate: the car shows no chute.
    if (controller->getChuteRoot() == nullptr)
        return;
    controller->applySkin(skin);
    controller->reset();
    QmRef<QmAVObject> root = controller->getRoot();
    _parachuteNodeSPtr->AddChild(root.Get());
    _parachuteNodeSPtr->UpdateBranch(0.0f, true);
    _parachuteControllerPtr = std::move(controller);
}

// ---- resets

void VORNCar::resetState() {
    setDistance(0.0f);
    startResetHold();
    for (const auto& tire : _tires)
        tire->reset();
}

std::int32_t VORNCar::setLane(std::int32_t lane) {
    _laneValue = lane;
    const float alternate[3] = {-393.0f, 631.0f, 0.0f};
    std::copy_n(alternate, 3, _alternatePosition);
    _alternateRotation = VykMath::Matrix3x3();
    _alternateRotation.m[0][0] = -1.0f;
    _alternateRotation.m[1][1] = -1.0f;
    if (VykVORNX::Track* track = VykVORNX::Track::getSingletonPtr(); track != nullptr && track->hasStartingGrid()) {
        copyPoint(_startPosition, track->getStartingGridPoint(lane + 1));
        const QmMatrix3x3 o = track->getStartingGridOrientation(lane + 1);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                _startRotation.m[i][j] = o.GetEntry(i, j);
    }
    return 0;
}

void VORNCar::setPose(const float* startPosition, const VykMath::Matrix3x3& startRotation, const float* alternatePosition,
                      const VykMath::Matrix3x3& alternateRotation) {
    std::copy_n(startPosition, 3, _startPosition);
    _startRotation = startRotation;
    std::copy_n(alternatePosition, 3, _alternatePosition);
    _alternateRotation = alternateRotation;
    const QmMatrix3x3 r = toQm(startRotation);
    const QmPoint3 p(startPosition[0], startPosition[1], startPosition[2]);
    for (QmNode* n : {_chassisNodeSPtr.Get(), _cockpitNodePtr.Get(), _externalSteeringNodePtr.Get(), _auxilaryNodeSPtr.Get()}) {
        if (n != nullptr) {
            n->SetRotate(r);
            n->SetTranslate(p);
        }
    }
    if (_rootNodeSPtr != nullptr)
        _rootNodeSPtr->UpdateBranch(0.0f, false);
}

VORNCar::TrackPlacement& VORNCar::trackPlacement() {
    static TrackPlacement placement;
    return placement;
}

void VORNCar::_placeOnTrack(int placement, int index) {
    float position[3] = {getPositionX(), getPositionY(), getPositionZ()};
    float heading = 0.0f;
    PathPoint* point = nullptr;
    float distance = 0.0f;
    if (!trackPlacement() || !trackPlacement()(*this, placement, index, position, heading, point, distance))
        return;  // no place of that kind on this track: the car stays where it is
    setPosition(position);
    setRotation(headingRotation(heading));
    if (point != nullptr) {
        // A car driven along the drive line (the tow vehicle) continues from the new place: its
        // motion restarts from the current point and distance, and left on the old ones it would
        // jump straight back. Set twice, the previous point is the point's main predecessor (the
        // spline the distance runs along) whatever point the car stood on before.
        setCurrentPathPoint(point);
        setCurrentPathPoint(point);
        setPathParameter(distance);
    }
}

void VORNCar::_reset(int kind) {
    setTowFlag(false);  // the at-rest flag
    if (kind != 6)
        _resetDamage();
    switch (kind) {
    case 0: {
        bool pitSide = false;
        if (Competitor* local = Competitor::findLocalHuman(); local != nullptr && local->getRaceCar() != this && local->getTowVehicle() != this)
            pitSide = !pitSide;
        _placeOnTrack(9, pitSide ? 0 : 1);
        break;
    }
    case 1: throw VykError::Error("Bad reset type: RESET_TO_TRACK_CENTERLINE", "VORNCar", "_reset");
    case 2: throw VykError::Error("Bad reset type: RESET_IN_PLACE", "VORNCar", "_reset");
    case 3: _placeOnTrack(1, getLane() + 1); break;
    case 4: _placeOnTrack(4, _rightLane ? 1 : 0); break;
    case 5: {
        const float position[3] = {_rightLane ? 15.0f : -15.0f, 0.05f - getDistanceOffset(), _alternatePosition[2]};
        setPosition(position);
        setRotation(VykMath::Matrix3x3());
        break;
    }
    default: _placeOnTrack(7, _rightLane ? 1 : 0); break;
    }
    _copyPoseToNodes();
    if (_rootNodeSPtr != nullptr)
        _rootNodeSPtr->UpdateBranch(0.0f, false);
}

namespace {

VORNXMassTree* lightTree() {
    Track* track = Track::getSingletonPtr();
    return track != nullptr ? track->getTreeModel() : nullptr;
}

} // namespace

void VORNCar::resetToPits() {
    _setUpEngineSound(0.0f);
    // The chute is packed again, its animation too. The flags are cleared here rather than left
    // to the motion's next step, which a car held in the pits may not take for a while: a car
    // standing in the pits with its last run's chute still "out" is taken by race control for a
    // car at rest after its run, and the next run ended (results shown again) the moment the car
    // came back to the pits.
    setChuteDeployed(false);
    setChuteFailed(false);
    _reset(0);
    startResetHold();
    _placement = kPits;
    _resetDamage();
    if (_recordingEnabled) {
        if (_replayRecorder != nullptr)
            _replayRecorder->stopRecording();
        if (VORNXMassTree* tree = lightTree())
            tree->stopRecording();
    }
}

void VORNCar::_recordSample() {
    if (!_replayRecorder->recordCarSample(*this))
        return;
    // Laid at the ignition reset, the tree's base came a tick before the cars' first sample,
    // and every lamp played back a tick after the car pose it was lit with.
    if (VORNXMassTree* tree = lightTree(); tree != nullptr && tree->recording && !tree->hasRecordBase())
        tree->record(nullptr);
}

void VORNCar::resetToGrid() {
    _reset(3);
    startResetHold();
    _placement = kGrid;
}

void VORNCar::resetToIgnition() {
    _setUpEngineSound(engineVolume());
    _reset(4);
    startResetHold();
    _placement = kIgnition;
    startRunRecording();
}

void VORNCar::startRunRecording() {
    if (!_recordingEnabled)
        return;
    if (_replayRecorder != nullptr) {
        _replayRecorder->clear();
        _replayRecorder->startRecording();
    }
    // The tree's lamps are recorded with the run, so its replay lights them again; the first
    // sample taken lays its time base.
    if (VORNXMassTree* tree = lightTree())
        tree->startRecording();
}

void VORNCar::resetToStaged() {
    _reset(5);
    startResetHold();
    _placement = kStaged;
}

void VORNCar::resetToTimeSlip() {
    _reset(6);
    startResetHold();
    _placement = kTimeSlipPlacement;
}

void VORNCar::_copyPoseToNodes() {
    const QmMatrix3x3 r = toQm(getRotation());
    const QmPoint3 p(getPositionX(), getPositionY(), getPositionZ());
    for (QmNode* n : {_chassisNodeSPtr.Get(), _cockpitNodePtr.Get(), _externalSteeringNodePtr.Get(), _auxilaryNodeSPtr.Get()}) {
        if (n != nullptr) {
            n->SetRotate(r);
            n->SetTranslate(p);
        }
    }
}

// ---- scene assembly

QmRef<QmNode> VORNCar::getChassisNode() {
    if (_chassisNodeSPtr == nullptr)
        findSceneNodes();
    return _chassisNodeSPtr;
}

namespace {
QmNode* newNode(const char* name) {
    auto* n = new QmNode();
    if (name != nullptr)
        n->AssignName(name);
    return n;
}

void collectNamed(QmAVObject* object, const char* prefix, std::map<std::string, QmRef<QmAVObject>>& into) {
    if (object == nullptr)
        return;
    const char* name = object->NameString();
    if (name != nullptr && std::strncmp(name, prefix, std::strlen(prefix)) == 0)
        into.emplace(name, object);  // the first object of a name stays
    if (auto* node = QmDynamicCast<QmNode>(object))
        for (std::uint32_t i = 0; i < node->GetArrayCount(); ++i)
            collectNamed(node->GetAt(i), prefix, into);
}

// Bounds of a model's vertices in the model's frame.
void extendBounds(QmAVObject* object, const QmMatrix3x3& rotation, const QmPoint3& offset, QmPoint3& lo, QmPoint3& hi, bool& any) {
    if (object == nullptr)
        return;
    const QmMatrix3x3 r = rotation * object->GetRotate();
    const QmPoint3 t = offset + rotation * object->GetTranslate();
    if (auto* geometry = QmDynamicCast<QmGeometry>(object); geometry != nullptr && geometry->ModelData() != nullptr) {
        const QmGeometryData* data = geometry->ModelData();
        for (std::uint16_t i = 0; i < data->GetVertexCount(); ++i) {
            const QmPoint3 v = t + r * (data->GetVertices()[i] * object->GetScale());
            lo = any ? QmPoint3(std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)) : v;
            hi = any ? QmPoint3(std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)) : v;
            any = true;
        }
    }
    if (auto* node = QmDynamicCast<QmNode>(object))
        for (std::uint32_t i = 0; i < node->GetArrayCount(); ++i)
            extendBounds(node->GetAt(i), r, t, lo, hi, any);
}
} // namespace

void VORNCar::findSceneNodes() {
    if (_chassisNodeSPtr != nullptr)
        return;
    if (_rootNodeSPtr == nullptr)
        _rootNodeSPtr = newNode("VORNCar::_rootNodeSPtr");
    if (_auxilaryNodeSPtr == nullptr) {
        _auxilaryNodeSPtr = newNode("VORNCar::_auxilaryNodeSPtr");
        _cameraSwitchNodeSPtr = new QmSwitchNode();
        _cameraSwitchNodeSPtr->AssignName("VORNCar::_cameraSwitchNodeSPtr");
        _auxilaryNodeSPtr->AddChild(_cameraSwitchNodeSPtr.Get());
        _rootNodeSPtr->AddChild(_auxilaryNodeSPtr.Get());
    }
    _chassisNodeSPtr = newNode("VORNCar::_chassisNodeSPtr");
    _rootNodeSPtr->AddChild(_chassisNodeSPtr.Get());
    _attachTireModels();

    QmRef<QmObject> model = _carDescriptorPtr->getChassisModel();
    if (model != nullptr) {
        QmRef<QmObject> copy = copyWithNames(model.Get());
        _carQmfNodePtr = QmDynamicCast<QmNode>(copy.Get());
    }
    if (_carQmfNodePtr != nullptr) {
        _carQmfNodePtr->SetTranslate(QmPoint3(0.0f, 0.0f, 0.0f));
        _carQmfNodePtr->AssignName("Car::_carQmfNodePtr");
        QmPoint3 lo(0, 0, 0), hi(0, 0, 0);
        bool any = false;
        extendBounds(_carQmfNodePtr.Get(), QmMatrix3x3::Identity, QmPoint3(0, 0, 0), lo, hi, any);
        setModelExtentA(hi.x - lo.x);
        setModelExtentB(hi.y - lo.y);
        _modelCentre[0] = (lo.x + hi.x) * 0.5f;
        _modelCentre[1] = (lo.y + hi.y) * 0.5f;
        _modelCentre[2] = (lo.z + hi.z) * 0.5f;
        _engineNodePtr = _carQmfNodePtr->FindObjectByName("Vyk_Engine");
        _butterfliesNodePtr = _carQmfNodePtr->FindObjectByName("Vyk_Butterflies");
        _wheelieBarNodePtr = _carQmfNodePtr->FindObjectByName("Vyk_WheelyBar");
        _hatchNodePtr = _carQmfNodePtr->FindObjectByName("Vyk_Hatch");
        _parachuteNodeSPtr = QmDynamicCast<QmNode>(_carQmfNodePtr->FindObjectByName("Vyk_Parachute"));
        _chassisNodeSPtr->AddChild(_carQmfNodePtr.Get());
        collectNamed(_carQmfNodePtr.Get(), "Vyk", _locators);
    }
    _rootNodeSPtr->SetTranslate(QmPoint3(0.0f, 0.0f, 0.0f));
    _rootNodeSPtr->UpdateBranch(0.0f, false);
    _rootNodeSPtr->RebuildPropertyState();
    if (VykVORNX::Track* track = VykVORNX::Track::getSingletonPtr())
        _createShadow(track->getDecalNode().Get());
    for (int view : {0, 1, 3, 4, 5, 6, 10, 7, 8, 9, 11, 12})
        _createCameraView(view);
    _bodyShakePtr = std::make_unique<TimedShake>(findLocator("Vyk_Body"));
    _bodyShakePtr->_vector[2] = 0.015f;
    _bodyShakePtr->_periodMs = 6;
}

void VORNCar::_attachTireModels() {
    // Front tires as copies of their own; a nitro car's rear slicks share the tire file's model.
    for (std::size_t i : {std::size_t(0), std::size_t(2)})
        if (QmAVObject* model = _tires[i]->getNode(true))
            _chassisNodeSPtr->AddChild(model);
    for (std::size_t i : {std::size_t(1), std::size_t(3)})
        if (QmAVObject* model = _tires[i]->getNode(!_isNitroCar))
            _chassisNodeSPtr->AddChild(model);
    _chassisNodeSPtr->UpdateBranch(0.0f, false);
    _chassisNodeSPtr->RebuildPropertyState();
    _tires[3]->analyseMesh();
    _tires[1]->analyseMesh();
}

void VORNCar::_moveFrontTireModels(QmNode* from, QmNode* to) {
    for (std::size_t i : {std::size_t(2), std::size_t(0)}) {
        QmAVObject* model = _tires[i]->getView().getNode();
        if (model == nullptr || from == nullptr || to == nullptr || model->GetParent() != from)
            continue;
        QmRef<QmAVObject> keep = model;
        from->RemoveChild(model);
        to->AddChild(model, true);
    }
}

void VORNCar::loadCarModel() {
    if (_cockpitNodePtr != nullptr)
        return;
    _cockpitNodePtr = new QmNode();
    if (_rootNodeSPtr == nullptr)
        _rootNodeSPtr = newNode("CarRoot");
    if (_auxilaryNodeSPtr == nullptr) {
        _auxilaryNodeSPtr = new QmNode();
        _cameraSwitchNodeSPtr = new QmSwitchNode();
        _auxilaryNodeSPtr->AddChild(_cameraSwitchNodeSPtr.Get());
        _rootNodeSPtr->AddChild(_auxilaryNodeSPtr.Get());
    }
    QmRef<QmObject> cockpit = _carDescriptorPtr->getCockpitModel();
    if (cockpit != nullptr) {
        QmRef<QmObject> copy = copyWithNames(cockpit.Get());
        if (auto* av = QmDynamicCast<QmAVObject>(copy.Get()))
            _cockpitNodePtr->AddChild(av);
    }
    _externalSteeringNodePtr = new QmNode();
    _createHands();
    _cockpitNodePtr->SetTranslate(QmPoint3(0.0f, 0.0f, 0.0f));
    _cockpitNodePtr->AssignName("CockpitRoot");
    _rootNodeSPtr->AddChild(_cockpitNodePtr.Get());
    _rootNodeSPtr->AddChild(_externalSteeringNodePtr.Get());
    _createCameraView(2);
    _rootNodeSPtr->SetTranslate(QmPoint3(0.0f, 0.0f, 0.0f));
    _rootNodeSPtr->UpdateBranch(0.0f, false);
    _rootNodeSPtr->RebuildPropertyState();
    if (Competitor* local = Competitor::findLocalHuman(); local != nullptr && local->getRaceCar() == this)
        _createDashPanel();
}

// The driver's hands: "steering" in the driver model's folder hangs in the cockpit,
// "steering_external" on the external steering node.
void VORNCar::_createHands() {
    const std::string& driverModel = _carDescriptorPtr->getCarData().qmfSet.driverRenderQMF;
    if (driverModel.empty())
        return;  // the models load through the file layer, which keeps every name under the data roots
    std::string drive, folder, name, extension;
    VykPlatform::splitPath(_carDescriptorPtr->getPath() + driverModel, drive, folder, name, extension);
    _cockpitHandsPtr = new AnimatedHands(drive + folder + "steering.qmf", false);
    _cockpitNodePtr->AddChild(_cockpitHandsPtr.Get());
    _externalHandsPtr = new AnimatedHands(drive + folder + "steering_external.qmf", true);
    _externalSteeringNodePtr->AddChild(_externalHandsPtr.Get());
}

namespace {
QmNode* findGaugeLocator(QmNode* node) {
    if (node == nullptr)
        return nullptr;
    const char* name = node->NameString();
    if (name != nullptr && std::strlen(name) >= 4 && strncasecmp(name, "Vyk_gauge_locator", 17) == 0)
        return node;
    for (std::uint32_t i = 0; i < node->GetArrayCount(); ++i)
        if (QmNode* found = findGaugeLocator(QmDynamicCast<QmNode>(node->GetAt(i))))
            return found;
    return nullptr;
}
} // namespace

void VORNCar::_createDashPanel() {
    QmRef<QmObject> gauges = _carDescriptorPtr->getGaugesModel();
    auto* root = QmDynamicCast<QmAVObject>(gauges.Get());
    if (root == nullptr)
        return;
    _dashPanelPtr = std::make_unique<GuagePanel>(root);
    _gaugeLocatorPtr = findGaugeLocator(_cockpitNodePtr.Get());
    if (_gaugeLocatorPtr != nullptr)
        _dashPanelPtr->attachToLocator(_gaugeLocatorPtr.Get());
}

void VORNCar::setChuteNames(const std::string& model, const std::string& skin) {
    _chuteModelName = model.empty() || CarSkin::isSafeName(model) ? model : std::string();
    _chuteSkinName = skin.empty() || CarSkin::isSafeName(skin) ? skin : std::string();
}

bool VORNCar::applySkin(const std::string& skinPath) { return CarSkin::reskin(_rootNodeSPtr.Get(), skinPath, CarSkin::Mode::Car); }

void VORNCar::applyGlossMaps(const std::string& directory) { CarSkin::applyGlossMaps(_rootNodeSPtr.Get(), directory); }

void VORNCar::setDashPanel(std::unique_ptr<GuagePanel> panel) { _dashPanelPtr = std::move(panel); }

void VORNCar::setupScene(int view) {
    Competitor* competitor = Competitor::findByCar(this);
    if (_chassisNodeSPtr == nullptr)
        findSceneNodes();
    if (_cockpitNodePtr == nullptr)
        loadCarModel();
    if (_parachuteNodeSPtr != nullptr && _parachuteControllerPtr == nullptr)
        _createChute(_chuteModelName, _chuteSkinName);
    if (_towedCarPtr != nullptr)
        return;
    _rootNodeSPtr->RemoveChild(_cockpitNodePtr.Get());
    _rootNodeSPtr->RemoveChild(_chassisNodeSPtr.Get());
    _rootNodeSPtr->RemoveChild(_externalSteeringNodePtr.Get());
    VykVORNX::Track* track = VykVORNX::Track::getSingletonPtr();
    // The car takes a new place among the track's dynamic objects (last for the cockpit view,
    // the first free slot outside). Only a car its competitor has hung into the track moves: a
    // car taken out of the scene (a competitor not racing now) stays out whatever camera looks.
    auto rehang = [&](bool firstFree) {
        if (competitor == nullptr || !competitor->isRunActive() || track == nullptr)
            return;
        QmRef<QmNode> dynamicObjects = track->getDynamicObjectsNode();
        if (!dynamicObjects || _rootNodeSPtr->GetParent() != dynamicObjects.Get())
            return;
        QmRef<QmNode> keep = _rootNodeSPtr;
        track->detachDynamicObject(keep.Get());
        track->attachDynamicObject(keep.Get(), firstFree);
    };
    if (view == kBoth) {
        _rootNodeSPtr->AddChild(_cockpitNodePtr.Get());
        _rootNodeSPtr->AddChild(_externalSteeringNodePtr.Get(), true);
        _rootNodeSPtr->AddChild(_chassisNodeSPtr.Get(), true);
    } else if (view == kCockpit) {
        rehang(false);
        _moveFrontTireModels(_chassisNodeSPtr.Get(), _cockpitNodePtr.Get());
        _rootNodeSPtr->AddChild(_cockpitNodePtr.Get());
        if (_dashPanelPtr != nullptr && _gaugeLocatorPtr != nullptr)
            _dashPanelPtr->attachToLocator(_gaugeLocatorPtr.Get());
    } else if (view == kExterior) {
        rehang(true);
        _moveFrontTireModels(_cockpitNodePtr.Get(), _chassisNodeSPtr.Get());
        _rootNodeSPtr->AddChild(_externalSteeringNodePtr.Get(), true);
        _rootNodeSPtr->AddChild(_chassisNodeSPtr.Get(), true);
        if (_dashPanelPtr != nullptr)
            _dashPanelPtr->attachToLocator(nullptr);
    }
    _rootNodeSPtr->UpdateBranch(0.0f, true);
    _rootNodeSPtr->RebuildPropertyState();
    // The parts were hung again after the car joined the track's dynamic objects: they take the
    // track's lights only from a rebuilt effect state, else they are drawn unlit (black).
    _rootNodeSPtr->RebuildEffectState();
}

// ---- hooks

int VORNCar::sendNetworkState(VORNCar& car) { return networkStateSender() ? networkStateSender()(car) : 0; }

ObjectHook<int(VORNCar&)>& VORNCar::networkStateSender() {
    static ObjectHook<int(VORNCar&)> sender;
    return sender;
}

// The start-up check walks this table.
const VykVORNX::HookTableRegistration registeredVORNCarnetworkStateSender{"VORNCar.networkStateSender", &VORNCar::networkStateSender};

float& VORNCar::collisionJolt() {
    static float jolt = 0.0f;
    return jolt;
}

bool& VORNCar::autoChannelSelection() {
    static bool on = true;
    return on;
}

} // namespace VykVORNX
