/*
 * Draws the marks of tires as textured ribbons taken from a pool. A tire state event runs through
 * onTireStateMessage and startStripForTire to startStrip, which moves a strip from the free list
 * to the map of active ones. The manager's update then lets the active strips follow their tires
 * and takes back those that ended. A strip ends itself by clearing its active flag but never
 * changes lists; the manager does that, so a strip sits in one container at a time. Strips know
 * their tire by id and look it up on each update, so a tire that is gone ends its mark.
 */
#include "track/skid_manager.h"

#include "dynamics/core/entity.h"
#include "engine/scene/qm_texturing_property.h"
#include "engine/scene/qm_vertex_color_property.h"
#include "dynamics/core/skid_tire.h"
#include "track/track_local.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace VykVORNX {

namespace {

constexpr float kBandWidth = 0.140625f;           // 9/64 of the texture width
constexpr float kMarkLift = 0.041666668f;         // ft, half an inch above the ground
constexpr float kHalfWidth = 0.55f;               // ft, half a tread
constexpr float kOpacityPerIntensity = 0.0005f;   // opacity of one unit of mark intensity
constexpr float kTexturePerFoot = 0.25f;          // the texture repeats every 4 ft
constexpr float kTransitionBack = 2.0f / 3.0f;    // ft behind the tire, where surfaces meet
constexpr float kMinSpinRate = 8.0f * std::numbers::pi_v<float>;  // rad/s
constexpr float kMinCrossLength = 1e-6f;
constexpr std::uint16_t kChangedVerticesColoursTextures = 0xd;
// A strip needs two pairs to draw anything; its vertex count is held in 16 bits.
constexpr std::int32_t kMinCapacity = 2;
// Two vertices a pair make 65534 here; one pair more would be 65536, which wraps to 0 in 16 bits.
constexpr std::int32_t kMaxCapacity = 32767;

struct Band {
    const char* surface;
    float u0;
};
// Concrete and CementWall share a band, so the eight names use seven bands and the last ends at
// 0.984375.
constexpr Band kBands[] = {{"Grass", 0.0f},      {"Concrete", 0.140625f}, {"CementWall", 0.140625f},
                           {"Asphalt", 0.28125f}, {"Sand", 0.421875f},     {"Gravel", 0.5625f},
                           {"Dirt", 0.703125f},   {"RumbleStrip", 0.84375f}};

bool onLooseGround(const VykTrack::SurfaceContact& contact) {
    return contact.secondName == "Sand" || contact.secondName == "Gravel";
}

// Tests 2 to 4 of whether a tire marks, for a tire in contact.
bool marksOn(const VykDynamics::SkidTire& tire, const VykTrack::SurfaceContact& contact) {
    // Loose ground is tested first, so a tire in contact marks there whatever its spin rate or
    // effect state.
    if (onLooseGround(contact))
        return true;
    if (tire.isSpinning() && tire.getSpinRate() < kMinSpinRate)
        return false;
    const int state = tire.getEffectState();
    return state >= 3 && state <= 5;
}

const VykDynamics::SkidTire* findTire(std::int32_t id) {
    return dynamic_cast<const VykDynamics::SkidTire*>(VykDynamics::Entity::find(id));
}

// Gives the zero vector for a length too small to divide by; a mark then has no width instead of
// invalid corners.
QmPoint3 unit(const QmPoint3& v) {
    const float length = v.Length();
    return length > kMinCrossLength ? v * (1.0f / length) : QmPoint3();
}

} // namespace

// A name missing from the table gets the first band, u0 = 0.
SkidBand textureBand(const std::string& surfaceName) {
    if (surfaceName.empty())
        return SkidBand{};
    float u0 = 0.0f;
    for (const Band& band : kBands) {
        if (surfaceName == band.surface) {
            u0 = band.u0;
            break;
        }
    }
    return SkidBand{u0, u0 + kBandWidth};
}

bool tireMarks(const VykDynamics::SkidTire& tire) {
    const VykTrack::SurfaceContact* contact = tire.getSurfaceContact();
    return contact != nullptr && marksOn(tire, *contact);
}

// --- Strip -------------------------------------------------------------------------------------

SkidTriStrip::SkidTriStrip(QmNode* root, float minSegmentLength, std::int32_t capacity)
    : capacity(std::clamp(capacity, kMinCapacity, kMaxCapacity)), minSegmentLength(minSegmentLength) {
    // A strip of n vertices makes n - 2 triangles: a capacity of 100 allocates 200 vertices for
    // 198.
    const std::size_t vertices = 2 * static_cast<std::size_t>(this->capacity);
    auto* data = new QmTriStripData(new QmPoint3[vertices], nullptr, new QmRGBA[vertices], new QmPoint2D[vertices],
                                    static_cast<std::uint16_t>(vertices - 2));
    data->SetActiveTriangleCount(0);
    _strip = new QmTriStrip(data);
    _strip->AssignName("SkidTriStrip");
    root->AddChild(_strip);
}

SkidTriStrip::~SkidTriStrip() {
    if (QmNode* parent = _strip->GetParent())
        parent->RemoveChild(_strip);
}

// Setting the triangle count to 0 is what removes the old mark from view. surfaceName needs no
// reset because update sets it while count is 0.
void SkidTriStrip::reset(std::int32_t id) {
    active = true;
    tireId = id;
    count = 0;
    textureV = 0.0f;
    _strip->TriData()->SetActiveTriangleCount(0);
}

// The index must be below capacity. Pair 3 fills vertices 6 and 7, with centre - across on the
// left of travel.
void SkidTriStrip::writePair(std::int32_t index, const QmPoint3& centre, const QmPoint3& across, const SkidBand& band,
                             float v, float alpha) {
    QmTriBasedGeomData* data = _strip->TriData();
    const std::size_t left = 2 * static_cast<std::size_t>(index);
    data->GetVertices()[left] = centre - across;
    data->GetVertices()[left + 1] = centre + across;
    data->GetTextures()[left] = QmPoint2D(band.u0, v);
    data->GetTextures()[left + 1] = QmPoint2D(band.u1, v);
    data->GetColors()[left] = QmRGBA(1.0f, 1.0f, 1.0f, alpha);
    data->GetColors()[left + 1] = QmRGBA(1.0f, 1.0f, 1.0f, alpha);
}

void SkidTriStrip::update(bool hold) {
    if (hold || !active)
        return;
    // The tire, still marking.
    const VykDynamics::SkidTire* tire = findTire(tireId);
    const VykTrack::SurfaceContact* contact = tire != nullptr ? tire->getSurfaceContact() : nullptr;
    if (contact == nullptr || !marksOn(*tire, *contact)) {
        deactivate();
        return;
    }
    // The cross section at the contact point.
    const QmPoint3 point = tire->getContactPoint() + QmPoint3(0.0f, 0.0f, kMarkLift);
    // A negative heightOffset widens the mark: -0.2 gives 0.75 ft, while a positive one leaves
    // 0.55.
    const float halfWidth = kHalfWidth + std::max(0.0f, -contact->heightOffset);
    const QmPoint3 across = unit(tire->getTravelVector().Cross(tire->getContactNormal())) * halfWidth;
    const float alpha = std::clamp(kOpacityPerIntensity * tire->getMarkIntensity(), 0.0f, 1.0f);
    if (count == 0)
        surfaceName = contact->secondName;
    const QmPoint3 step = point - lastPoint;
    const float travelled = step.Length();
    // Measured from the last committed point, so rewriting the head on each update does not add
    // up: 6 ft on, v is 1.5 higher.
    const float v = textureV + kTexturePerFoot * travelled;
    // The head pair, and where the surface changes a half-opaque pair just behind it.
    writePair(count, point, across, textureBand(surfaceName), v, alpha);
    const bool surfaceChanged = contact->secondName != surfaceName;
    // The extra pair and the head's commit take two indices, and the test leaves at least one more
    // for the next head. In a nearly full strip the extra pair is left out.
    if (surfaceChanged && count + 2 < capacity) {
        const QmPoint3 back = point - unit(step) * kTransitionBack;
        writePair(count + 1, back, across, textureBand(contact->secondName), v, 0.5f * alpha);
        ++count;
    }
    QmTriBasedGeomData* data = _strip->TriData();
    // Pairs 0 to count are written, which is 2 * count + 2 vertices and so 2 * count triangles: at
    // count 3, 8 vertices and 6 triangles.
    data->SetActiveTriangleCount(static_cast<std::uint16_t>(2 * count));
    data->MarkChanged(kChangedVerticesColoursTextures);
    // Commit the head once the tire has moved far enough or the surface changed.
    if (travelled > minSegmentLength || surfaceChanged || count == 0) {
        surfaceName = contact->secondName;
        lastPoint = point;
        textureV = v;
        ++count;
        // A full strip ends here, which keeps count below capacity for the next writePair.
        if (count >= capacity)
            deactivate();
    }
}

// --- Manager -----------------------------------------------------------------------------------

SkidManager::SkidManager(void* owner, QmNode* parent, QmTexture* texture, int stripCount, float minSegmentLength,
                         std::int32_t capacity)
    : _events(&VykEvent::rootEventMux(), this), _owner(owner) {
    _root = new QmNode;
    _root->AssignName("SkidManager::_rootSPtr");
    if (parent != nullptr)
        parent->AddChild(_root);
    auto* texturing = new QmTexturingProperty;
    auto* base = new QmTexturingProperty::Map;
    base->m_spTexture = texture;
    // Clamped across the mark and repeated along it, because v grows past 1 on a long strip.
    base->m_uiClamp = QmTexturingProperty::CLAMP_S_WRAP_T;
    base->m_uiFilter = QmTexturingProperty::FILTER_BILERP;
    texturing->SetMap(QmTexturingProperty::BASE_INDEX, base);
    texturing->SetApplyMode(QmTexturingProperty::APPLY_MODULATE);
    _root->AddProperty(texturing);
    auto* colours = new QmVertexColorProperty;
    colours->SetSourceMode(QmVertexColorProperty::SOURCE_EMISSIVE);
    colours->SetLightingMode(QmVertexColorProperty::LIGHTING_E);
    _root->AddProperty(colours);
    for (int i = 0; i < stripCount; ++i)
        _freeStrips.push_back(new SkidTriStrip(_root, minSegmentLength, capacity));
    VykTrack::updateBelow(_root);
    _events.addHandler(VykDynamics::TireStateMessage::kTypeName, &SkidManager::onTireStateMessage);
}

SkidManager::~SkidManager() {
    for (auto& [id, strip] : _activeStrips)
        delete strip;
    for (SkidTriStrip* strip : _freeStrips)
        delete strip;
    if (QmNode* parent = _root->GetParent())
        parent->RemoveChild(_root);
}

void SkidManager::onTireStateMessage(VykEvent::Event* event) {
    if (!_enabled)
        return;
    if (const auto* message = dynamic_cast<const VykDynamics::TireStateMessage*>(event))
        startStripForTire(message->tireId);
}

void SkidManager::startStripForTire(std::int32_t tireId) {
    const VykDynamics::SkidTire* tire = findTire(tireId);
    if (tire == nullptr || !tireMarks(*tire) || findStrip(tireId) != nullptr)
        return;
    startStrip(tireId);
}

// Ended strips join at the back and new ones are taken from the front, so the strip returned
// longest ago is reused first. The tire must have no strip yet, or its map entry would be
// overwritten and the earlier strip lost from both containers.
SkidTriStrip* SkidManager::startStrip(std::int32_t tireId) {
    if (_freeStrips.empty())
        return nullptr;
    SkidTriStrip* strip = _freeStrips.front();
    _freeStrips.pop_front();
    strip->reset(tireId);
    _activeStrips[tireId] = strip;
    return strip;
}

SkidTriStrip* SkidManager::findStrip(std::int32_t tireId) const {
    const auto it = _activeStrips.find(tireId);
    return it != _activeStrips.end() ? it->second : nullptr;
}

void SkidManager::setEnabled(bool on) {
    if (on == _enabled)
        return;
    // Culling hides the marks without clearing them, so after re-enabling they show again until
    // their strips are reused.
    _root->SetAppCulled(!on);
    _enabled = on;
    if (on)
        return;
    for (auto& [id, strip] : _activeStrips) {
        strip->deactivate();
        _freeStrips.push_back(strip);
    }
    _activeStrips.clear();
}

void SkidManager::update(bool hold) {
    if (!_enabled)
        return;
    for (auto it = _activeStrips.begin(); it != _activeStrips.end();) {
        it->second->update(hold);
        if (it->second->active) {
            ++it;
            continue;
        }
        _freeStrips.push_back(it->second);
        it = _activeStrips.erase(it);
    }
}

} // namespace VykVORNX
