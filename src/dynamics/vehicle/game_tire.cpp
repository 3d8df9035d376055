#include "dynamics/vehicle/game_tire.h"

#include "dynamics/core/tire_state_message.h"

#include <algorithm>
#include <cmath>

namespace VykDynamics {

namespace {

constexpr float kLowEngineShare = 0.75f;     // of the reference engine speed
constexpr float kBlendPerSpeed = 0.005f;     // slip-blend weight per ft/s of |vx| + |vy|
constexpr float kBlendMax = 0.25f;           // reached at 50 ft/s
constexpr float kSlidingSlip = 0.6f;         // normalised slip above which the tire slides
constexpr float kEffectRange = 1500.0f;      // ft down the track beyond which nothing emits
constexpr float kLooseSlipGain = 3.0f;       // dirt flies three times as readily as smoke smokes
constexpr float kEmitThreshold = 0.6f;       // effect drive above which the emitter runs
constexpr float kTreadRadiusSquared = 0.69f; // ft², vertices beyond it are tread
constexpr float kGrowthShare = 0.35f;        // of the radius growth shown by the mesh
const char* const kFallbackSurface = "Concrete";
const char* const kOwnSurfaceName = "Tire";

constexpr TireEffect kGrassEffect{"particles\\grass.xml", "small particles", true};
constexpr TireEffect kSandEffect{"particles\\sand.xml", "small particles", true};
constexpr TireEffect kSmokeEffect{"particles\\near_tire_smoke.xml", "smoke", false};

bool isLoose(const VykTrack::SurfaceType* surface) {
    return surface != nullptr && (surface->name == "Grass" || surface->name == "Sand");
}

} // namespace

const TireEffect* tireEffectFor(const std::string& surfaceName) {
    if (surfaceName == "Grass")
        return &kGrassEffect;
    if (surfaceName == "Sand")
        return &kSandEffect;
    if (surfaceName == "Concrete" || surfaceName == "Asphalt")
        return &kSmokeEffect;
    return nullptr;
}

void NullTireView::place(const VykMath::Matrix3x3& /*orientation*/, const float* position) {
    std::copy_n(position, 3, _position);
}

void NullTireView::getNodeWorldTranslation(float* out) const { std::copy_n(_position, 3, out); }

float treadScale(float effectiveRadius, float loadedRadius) {
    float c = effectiveRadius / loadedRadius;
    if (c > 1.0f)
        c = 1.0f + (c - 1.0f) * kGrowthShare;
    return c;
}

void deformTread(const QmPoint3* loaded, QmPoint3* current, std::uint16_t count, float c) {
    const float narrowing = 1.5f - 0.5f * c;
    for (std::uint16_t i = 0; i < count; ++i) {
        QmPoint3& v = current[i];
        if (v.y * v.y + v.z * v.z <= kTreadRadiusSquared)
            continue;
        v.y = loaded[i].y * c;
        v.z = loaded[i].z * c;
        if (c > 1.0f)
            v.x = loaded[i].x * narrowing;
    }
}

Tire::Tire(std::int32_t positionCode, const TireRecord& record, TireOwner* owner,
           VykTrack::SurfaceTypeResolver* resolver, std::unique_ptr<TireView> view)
    : TireInterfaceValues(positionCode), _record(record), _owner(owner), _resolver(resolver),
      _view(view != nullptr ? std::move(view) : std::make_unique<NullTireView>()) {
    if (_resolver != nullptr)
        _ownSurface = _resolver->findByName(kOwnSurfaceName);
}

// The view goes first: it detaches the node and the emitter and gives back the tire data; the
// base then returns the entity id.
Tire::~Tire() { _view.reset(); }

void Tire::getNodePosition(float* out) const { _view->getNodeWorldTranslation(out); }

const VykTrack::SurfaceContact* Tire::getSurfaceContact() const {
    if (!isInContact() || _surface == nullptr)
        return nullptr;
    return _surface->getContact(_ownSurface);
}

QmPoint3 Tire::getTravelVector() const { return QmPoint3(_velocity[0], _velocity[1], _velocity[2]); }

QmPoint3 Tire::getContactNormal() const {
    const QmPoint3 n(_groundNormal[0], _groundNormal[1], _groundNormal[2]);
    return n.x == 0.0f && n.y == 0.0f && n.z == 0.0f ? QmPoint3(0.0f, 0.0f, 1.0f) : n;
}

QmPoint3 Tire::getSkidContactPoint() const {
    return QmPoint3(_contactPoint[0], _contactPoint[1], _contactPoint[2]);
}

QmAVObject* Tire::getNode(bool clone) {
    if (_view->getNode() == nullptr)
        loadModel(clone);
    return _view->getNode();
}

bool Tire::loadModel(bool clone) { return _view->loadModel(_record, clone, _ownSurface); }

void Tire::updateEffects(std::int32_t carId, bool holdBack) {
    // The node follows the tire.
    _view->place(_orientation, _position);
    // The car sounds idle the tire noise while the engine runs slowly.
    if (_owner != nullptr)
        _lowEngineSpeedFactor =
            _owner->getEngineRpm() <= kLowEngineShare * _owner->getReferenceEngineRpm() ? 1.0f : 0.0f;
    // Slip and rolling state.
    const float slip = blendedSlip();
    const std::int32_t state = rollingStateNow(slip, holdBack);
    // Surface and report.
    VykTrack::SurfaceType* surface = surfaceNow();
    report(carId, state, surface);
    // A new surface switches the effect.
    if (!holdBack && surface != nullptr && surface->name != _effectSurfaceName)
        switchEffect(surface);
    // The effect follows the slip.
    if (_view->hasEffect())
        driveEffect(surface, slip);
}

// A rear tire shows the smaller of the two rear slips, blended toward the larger with speed, so
// the two rear effects agree while the car launches straight.
float Tire::blendedSlip() const {
    const float own = _longitudinalSlip;
    if (_partner == nullptr)
        return own;
    const float speed = std::fabs(_velocity[0]) + std::fabs(_velocity[1]);
    const float weight = std::min(kBlendPerSpeed * speed, kBlendMax);
    const float other = _partner->getLongitudinalSlip();
    const float low = std::min(own, other);
    return low + weight * (std::max(own, other) - low);
}

std::int32_t Tire::rollingStateNow(float slip, bool holdBack) {
    if (holdBack)
        return 1;
    const bool contact = isInContact();
    if (_locked || std::fabs(slip) > kSlidingSlip || !contact) {
        _rolling = false;
        if (contact && _spinning)
            return 3;
        if (contact && _locked)
            return 4;
        return 1;
    }
    _rolling = true;
    return 2;
}

VykTrack::SurfaceType* Tire::surfaceNow() const {
    if (_surface != nullptr || !isInContact() || _resolver == nullptr)
        return _surface;
    // A tire on the ground over geometry without a surface runs on the surface of the pair
    // record of concrete and a tire.
    const QmRef<VykTrack::SurfaceType> concrete = _resolver->findByName(kFallbackSurface);
    const VykTrack::SurfaceContact* contact = _resolver->findContact(concrete, _ownSurface);
    return contact != nullptr ? _resolver->findByName(contact->secondName).Get() : nullptr;
}

void Tire::report(std::int32_t carId, std::int32_t state, VykTrack::SurfaceType* surface) {
    const std::string& name = surface != nullptr ? surface->name : std::string();
    if (state == _rollingState) {
        if (surface != nullptr && name == _lastReportedName)
            return;
        if (surface == nullptr && _lastReportedName.empty())
            return;
        _lastReportedName = name;
    } else if (!name.empty()) {
        _lastReportedName = name;
    }
    _rollingState = state;
    TireStateMessage message(carId, _id, state, name);
    message.broadcast();
}

void Tire::switchEffect(VykTrack::SurfaceType* surface) {
    _effectSurfaceName = surface->name;
    _view->startEffect(tireEffectFor(surface->name), _owner != nullptr ? _owner->getClock() : nullptr);
}

void Tire::driveEffect(VykTrack::SurfaceType* surface, float slip) {
    float position[3];
    _view->getNodeWorldTranslation(position);
    const float distance = position[1];
    const bool loose = isLoose(surface);
    float intensity = 0.0f;
    if (isInContact()) {
        float translation[3];
        _view->getNodeTranslation(translation);
        _view->setEffectTranslation(translation);
        if (loose)
            _view->setEffectVelocity(_velocity);
        const bool front = (_positionCode & kFrontBit) != 0;
        if ((!loose && distance > kEffectRange) || front || slip < 0.0f) {
            _view->setEffectActive(false);
        } else {
            const float drive = loose ? kLooseSlipGain * slip : slip;
            _view->setEffectActive(drive > kEmitThreshold);
            intensity = std::min(drive, 1.0f);
            if (!loose)
                intensity *= _view->getSmokeLevelFactor();
        }
    } else if (distance > kEffectRange) {
        _view->setEffectActive(false);
    }
    _view->setEffectIntensity(intensity);
}

void Tire::analyseMesh() {
    const TireMesh mesh = _view->getMesh();
    if (mesh.vertices == nullptr || mesh.count == 0)
        return;
    _loadedVertices.assign(mesh.vertices, mesh.vertices + mesh.count);
    float largest = 0.0f;
    for (const QmPoint3& v : _loadedVertices)
        largest = std::max(largest, v.y * v.y + v.z * v.z);
    _meshAnalysed = true;
    setLoadedRadius(std::sqrt(largest));
}

void Tire::deformMesh() {
    if (!_radiusChanged)
        return;
    const TireMesh mesh = _view->getMesh();
    // A model without a triangle shape, or one whose shape changed size since it was analysed,
    // is left alone.
    if (!_meshAnalysed || mesh.vertices == nullptr || mesh.count != _loadedVertices.size() ||
        !(_loadedRadius > 0.0f))
        return;
    deformTread(_loadedVertices.data(), mesh.vertices, mesh.count, treadScale(_effectiveRadius, _loadedRadius));
    _view->meshChanged();
    _radiusChanged = false;
}

void Tire::restoreShape() {
    _effectiveRadius = _loadedRadius;
    _radiusChanged = true;
    deformMesh();
}

void Tire::reset() {
    _effectSurfaceName.clear();
    _lastReportedName.clear();
    _surface = nullptr;
}

} // namespace VykDynamics
