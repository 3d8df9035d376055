#include "game/car/game_tire_scene.h"

#include "cardata/tires_descriptor.h"
#include "content/video_settings.h"
#include "files/resources/resource_subsystem.h"
#include "graphics/content_name.h"
#include "graphics/particle_subsystem.h"
#include "graphics/qm_object_walk.h"
#include "engine/scene/qm_tri_shape.h"

#include <algorithm>
#include <numbers>

namespace VykDynamics {

namespace {

constexpr float kMountedBackwards = 180.0f;  // degrees
constexpr float kDirtFall = -10.0f;          // ft/s², z
const char* const kNodeName = "Tire::tireNodePtr";

} // namespace

SceneTireView::~SceneTireView() {
    dropEffect();
    if (_node != nullptr) {
        if (QmNode* parent = _node->GetParent())
            parent->RemoveChild(_node);
        _node = nullptr;
    }
    if (_tireData != nullptr)
        _tireData->release();
}

bool SceneTireView::loadModel(const TireRecord& record, bool clone, VykTrack::SurfaceType* ownSurface) {
    if (_node != nullptr)
        return true;
    // The tire data, held until the view goes, and its model; names from the car file stay
    // under the data roots.
    const std::string name = "tires\\" + record.dataName + ".tir";
    if (record.dataName.empty() || !VykQm::isContentNameSafe(name))
        return false;
    VykResource::ResourceSubsystem* registry = VykResource::ResourceSubsystem::getSingletonPtr();
    if (_tireData == nullptr && registry != nullptr)
        _tireData = registry->acquire(name);
    const auto* tires = dynamic_cast<VykResource::TiresDescriptor*>(_tireData);
    const QmRef<QmObject> model = tires != nullptr ? tires->getModel() : nullptr;
    if (model == nullptr)
        return false;
    // A copy of the model, used only when it is a scene object.
    QmRef<QmObject> copy;
    if (clone)
        copy = model->Duplicate();
    else
        model->CloneByStreaming(copy);
    QmRef<QmAVObject> node = QmDynamicCast<QmAVObject>(copy.Get());
    if (node == nullptr)
        return false;
    node->AssignName(kNodeName);
    // A tire mounted backwards turns half a turn about z inside a node of its own.
    if (record.mountingAngle == kMountedBackwards) {
        QmMatrix3x3 half;
        half.MakeZRotation(std::numbers::pi_v<float>);
        node->SetRotate(half);
        QmRef<QmNode> mount = new QmNode;
        mount->AddChild(node);
        node = mount.Get();
    }
    // Its place on the car.
    node->SetTranslate(QmPoint3(record.mountingPosition[0], record.mountingPosition[1], record.mountingPosition[2]));
    // Collisions with the model see the surface "Tire".
    if (ownSurface != nullptr) {
        for (SceneTreeIterator it(node), end; it != end; ++it)
            (*it)->PrependExtraData(new VykTrack::SurfaceTypeLink(ownSurface));
    }
    _node = node;
    return true;
}

void SceneTireView::place(const VykMath::Matrix3x3& orientation, const float* position) {
    std::copy_n(position, 3, _position);
    if (_node == nullptr)
        return;
    QmMatrix3x3 rotate;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            rotate(r, c) = orientation.m[r][c];
    _node->SetRotate(rotate);
    _node->SetTranslate(QmPoint3(position[0], position[1], position[2]));
}

void SceneTireView::getNodeWorldTranslation(float* out) const {
    copyOrLast(_node != nullptr ? &_node->GetWorldTranslate() : nullptr, out);
}

void SceneTireView::getNodeTranslation(float* out) const {
    copyOrLast(_node != nullptr ? &_node->GetTranslate() : nullptr, out);
}

void SceneTireView::copyOrLast(const QmPoint3* point, float* out) const {
    if (point == nullptr) {
        std::copy_n(_position, 3, out);
        return;
    }
    out[0] = point->x;
    out[1] = point->y;
    out[2] = point->z;
}

VykParticle::ParticleEmitterNode* SceneTireView::getEmitter() const {
    return static_cast<VykParticle::ParticleEmitterNode*>(_emitter.Get());
}

void SceneTireView::dropEffect() {
    if (_emitter == nullptr)
        return;
    if (QmNode* parent = _emitter->GetParent())
        parent->RemoveChild(_emitter);
    _emitter = nullptr;
}

void SceneTireView::startEffect(const TireEffect* effect, VykTime::Clock* clock) {
    dropEffect();
    if (effect == nullptr)
        return;
    VykParticle::ParticleEmitterNode* emitter =
        VykParticle::ParticleSubsystem::getSingletonPtr()->createEmitter(effect->particleFile, clock, effect->groupName);
    if (emitter == nullptr)
        return;
    _emitter = emitter;
    emitter->setEmitting(true);
    if (effect->falls)
        emitter->setAcceleration(QmPoint3(0.0f, 0.0f, kDirtFall));
    if (_node != nullptr && _node->GetParent() != nullptr)
        _node->GetParent()->AddChild(emitter);
    emitter->UpdateBranch(0.0f, false);
    emitter->RebuildPropertyState();
}

void SceneTireView::setEffectTranslation(const float* translation) {
    if (_emitter != nullptr)
        _emitter->SetTranslate(QmPoint3(translation[0], translation[1], translation[2]));
}

void SceneTireView::setEffectVelocity(const float* velocity) {
    if (_emitter != nullptr)
        getEmitter()->setEmitterVelocity(QmPoint3(velocity[0], velocity[1], velocity[2]));
}

void SceneTireView::setEffectActive(bool active) {
    if (_emitter != nullptr)
        getEmitter()->setEmitting(active);
}

void SceneTireView::setEffectIntensity(float intensity) {
    if (_emitter != nullptr)
        getEmitter()->setIntensity(intensity);
}

float SceneTireView::getSmokeLevelFactor() const { return VykVORNX::VideoSettings::getSingletonPtr()->smokeFactor; }

QmTriShape* SceneTireView::findShape() const {
    if (_node == nullptr)
        return nullptr;
    VykQm::QmObjectFinder<QmTriShape> finder;
    finder.walk(_node);
    return finder.found;
}

namespace {

template <typename T>
T* copyArray(const T* from, std::size_t count) {
    if (from == nullptr)
        return nullptr;
    T* to = new T[count];
    std::copy_n(from, count, to);
    return to;
}

// A copy of the triangle list with its own arrays (every texture set; the shared-normal groups
// are left for the next normal smoothing to rebuild).
QmTriShapeData* copyShapeData(const QmTriShapeData& data) {
    const std::uint16_t n = data.GetVertexCount();
    auto* copy = new QmTriShapeData(n, copyArray(data.GetVertices(), n), copyArray(data.GetNormals(), n),
                                    copyArray(data.GetColors(), n), copyArray(data.TextureSet(0), n),
                                    data.GetTriangleCount(), copyArray(data.GetTriList(), data.GetTriListLength()));
    for (std::uint16_t set = 1; set < data.GetTextureSets(); ++set)
        copy->AppendTextureSet(data.TextureSet(set));
    return copy;
}

} // namespace

// The model's vertex block is shared by every copy of the tire data's model (the other tires of
// this car and of every car on the same tires): a growing tire reshapes a block of its own, or
// one car's wheel spin would swell the other cars' tires and spoil their loaded shape.
TireMesh SceneTireView::getMesh() {
    QmTriShape* shape = findShape();
    QmTriShapeData* data = shape != nullptr ? shape->ShapeData() : nullptr;
    if (data == nullptr || data->GetVertices() == nullptr)
        return {};
    if (data != _ownShapeData) {
        _ownShapeData = copyShapeData(*data);
        shape->SetModelData(_ownShapeData);
        data = _ownShapeData;
    }
    return TireMesh{data->GetVertices(), data->GetVertexCount()};
}

void SceneTireView::meshChanged() {
    QmTriShape* shape = findShape();
    QmTriShapeData* data = shape != nullptr ? shape->ShapeData() : nullptr;
    if (data == nullptr)
        return;
    data->FitBound(data->GetVertexCount());
    data->MarkChanged(QmGeometryData::VERTEX_MASK);
}

} // namespace VykDynamics
