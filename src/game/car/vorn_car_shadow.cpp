// The race car's shadow and reflection: a projected-shadow texture effect aimed each tick from
// the track's light through the car onto a 40 by 40 ft ground square under it, and an
// environment-map effect on the body. The video settings decide what is made.
#include "cardata/car_descriptor.h"
#include "content/video_settings.h"
#include "engine/render/qm_source_texture.h"
#include "engine/scene/qm_texturing_property.h"
#include "engine/scene/qm_tri_shape.h"
#include "engine/scene/qm_tri_shape_data.h"
#include "files/resources/resource_subsystem.h"
#include "game/car/vorn_car.h"
#include "engine/scene/qm_node.h"
#include "graphics/qm_object_walk.h"
#include "graphics/qm_resources.h"

#include <cmath>
#include <vector>

namespace VykVORNX {

namespace {
constexpr float kShadowHalfSize = 20.0f;  // ft
constexpr float kShadowHeight = 0.2f;     // ft above the ground
} // namespace

QmPoint3& VORNCar::trackLightPosition() {
    // Where the track names no light: the sun high above the start line.
    static QmPoint3 light(0.0f, 0.0f, 1000.0f);
    return light;
}

void VORNCar::_createShadow(QmNode* decalNode) {
    VideoSettings* video = VideoSettings::getSingletonPtr();
    if (video == nullptr || !video->shadows || _shadowEffectSPtr != nullptr || _carDescriptorPtr == nullptr)
        return;
    VykResource::ResourceSubsystem* registry = VykResource::ResourceSubsystem::getSingletonPtr();
    if (registry == nullptr)
        return;
    VykResource::Resource* resource = registry->acquire(_carDescriptorPtr->getPath() + "shadow.bmp");
    auto* textureResource = dynamic_cast<VykQm::QmTextureResource*>(resource);
    QmRef<QmTexture> texture = textureResource != nullptr ? textureResource->getTexture() : nullptr;
    if (resource != nullptr)
        resource->release();
    if (texture == nullptr)
        return;  // no shadow picture: no shadow
    _shadowEffectSPtr = new QmTextureEffect();
    _shadowEffectSPtr->AssignName("VORNCar::_shadowEffectSPtr");
    _shadowEffectSPtr->SetEffectTexture(texture.Get());
    _shadowEffectSPtr->SetTextureFilter(QmTextureEffect::FILTER_BILERP);
    _shadowEffectSPtr->SetTextureClamp(QmTextureEffect::CLAMP_S_CLAMP_T);
    _shadowEffectSPtr->SetTextureType(QmTextureEffect::PROJECTED_SHADOW);
    _shadowEffectSPtr->SetTextureCoordGen(QmTextureEffect::WORLD_PARALLEL);
    _shadowEffectSPtr->UpdateProjection();
    _shadowEffectSPtr->SetClippingPlaneEnable(true);
    _shadowEffectSPtr->SetSwitch(true);
    _decalNodePtr = decalNode;
    if (decalNode != nullptr) {
        _shadowEffectedNodeSPtr = new QmNode();
        _shadowEffectedNodeSPtr->AssignName("VORNCar::_shadowEffectedNodeSPtr");
        decalNode->AddChild(_shadowEffectedNodeSPtr.Get());
        _shadowEffectSPtr->AddAffectedNode(_shadowEffectedNodeSPtr.Get());
        const int n = _shadowTriangleCount;
        auto* indices = new std::uint16_t[std::size_t(3 * n)];
        for (int k = 0; k < 3 * n; ++k)
            indices[k] = static_cast<std::uint16_t>(k);
        _shadowTriData = new QmTriShapeData(static_cast<std::uint16_t>(3 * n), new QmPoint3[std::size_t(3 * n)](),
                                            new QmPoint3[std::size_t(3 * n)](), new QmRGBA[std::size_t(3 * n)](), nullptr,
                                            static_cast<std::uint16_t>(n), indices);
        _shadowTriData->SetChangedFlags(0xFFFF);
        QmTriShape* shape = new QmTriShape(_shadowTriData.Get());
        shape->AssignName("VORNCar::triShapePtr");
        _shadowEffectedNodeSPtr->AddChild(shape);
    }
    if (_rootNodeSPtr != nullptr)
        _rootNodeSPtr->AddChild(_shadowEffectSPtr.Get());
    // A new shadow stays invisible until it is switched on.
    _shadowEffectSPtr->SetSwitch(false);
    if (_shadowEffectedNodeSPtr != nullptr)
        _shadowEffectedNodeSPtr->SetAppCulled(true);
}

void VORNCar::_projectShadowQuad() {
    // A car without a measured width casts no shadow rather than an infinitely scaled one.
    const float w = getModelExtentB();
    if (_shadowEffectSPtr == nullptr || !(w > 0.0f))
        return;
    const QmPoint3& light = trackLightPosition();
    const QmPoint3 c(_modelCentre[0] + getPositionX(), _modelCentre[1] + getPositionY(), getPositionZ());
    QmPoint3 d(c.x - light.x, c.y - light.y, c.z - light.z);
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // A car at the light itself has no direction to be projected along.
    d = length > 1e-6f ? QmPoint3(d.x / length, d.y / length, d.z / length) : QmPoint3(0.0f, 0.0f, 0.0f);
    const float heading = getHeadingFromEuler();
    QmMatrix3x3 spin, tilt;
    if (length > 1e-6f)
        spin.MakeAxisRotation(-heading, d.x, d.y, d.z);
    else
        spin = QmMatrix3x3::Identity;
    tilt.MakeXRotation(-1.5707963f);
    _shadowEffectSPtr->SetRotate(spin * tilt);
    _shadowEffectSPtr->SetTranslate(c);
    QmMatrix3x3 projection = QmMatrix3x3::Zero;
    projection.SetEntry(0, 0, 1.0f / w);
    projection.SetEntry(1, 2, 1.0f / w);
    _shadowEffectSPtr->SetModelProjectionMatrix(projection);
    _shadowEffectSPtr->SetModelProjectionTranslation(QmPoint3(0.5f, 0.5f, 0.0f));
    _shadowEffectSPtr->SetModelClippingPlane(QmPlane(QmPoint3(0.0f, -1.0f, 0.0f), -1.0f));
    _shadowEffectSPtr->UpdateProjection();
    if (_shadowTriData == nullptr)
        return;
    QmPoint3* v = _shadowTriData->GetVertices();
    const float s = kShadowHalfSize;
    const QmPoint3 corners[6] = {{c.x - s, c.y - s, kShadowHeight}, {c.x + s, c.y - s, kShadowHeight}, {c.x + s, c.y + s, kShadowHeight},
                                 {c.x - s, c.y - s, kShadowHeight}, {c.x + s, c.y + s, kShadowHeight}, {c.x - s, c.y + s, kShadowHeight}};
    for (int i = 0; i < 6 && i < _shadowTriData->GetVertexCount(); ++i)
        v[i] = corners[i];
    _shadowTriData->SetChangedFlags(0xFFFF);
    _shadowTriData->SetBound(QmBoundSphere(c, s));
}

float VORNCar::getHeadingFromEuler() const {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    const VykMath::Matrix3x3& r = getRotation();
    QmMatrix3x3 q;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            q.SetEntry(i, j, r.m[i][j]);
    q.ToEulerAnglesXYZ(x, y, z);
    return z;
}

void VORNCar::setShadowsEnabled(bool on) {
    if (_shadowEffectSPtr == nullptr)
        return;
    _shadowEffectSPtr->SetSwitch(on);
    if (_shadowEffectedNodeSPtr != nullptr)
        _shadowEffectedNodeSPtr->SetAppCulled(!on);
}

bool VORNCar::isShadowEnabled() const { return _shadowEffectSPtr != nullptr && _shadowEffectSPtr->GetSwitch(); }

void VORNCar::createEnvironmentMap(QmTexture* texture) {
    VideoSettings* video = VideoSettings::getSingletonPtr();
    if (video == nullptr || !video->environmentMaps || texture == nullptr || _envMapEffectSPtr != nullptr)
        return;
    _envMapEffectSPtr = new QmTextureEffect();
    _envMapEffectSPtr->AssignName("Car::_envMapEffectSPtr");
    _envMapEffectSPtr->SetEffectTexture(texture);
    _envMapEffectSPtr->SetTextureType(QmTextureEffect::ENVIRONMENT_MAP);
    _envMapEffectSPtr->SetTextureFilter(QmTextureEffect::FILTER_BILERP);
    _envMapEffectSPtr->SetTextureClamp(QmTextureEffect::CLAMP_S_CLAMP_T);
    _envMapEffectSPtr->SetTextureCoordGen(QmTextureEffect::SPECULAR_CUBE_MAP);
    _envMapEffectSPtr->UpdateProjection();
    _envMapEffectSPtr->SetSwitch(true);
    QmNode* yUp = new QmNode();
    yUp->AssignName("Car::yUpNode");
    QmMatrix3x3 r;
    r.MakeXRotation(-1.5707963f);
    yUp->SetRotate(r);
    yUp->AddChild(_envMapEffectSPtr.Get());
    if (_rootNodeSPtr != nullptr)
        _rootNodeSPtr->AddChild(yUp);
    if (_carDescriptorPtr != nullptr)
        applyGlossMaps(_carDescriptorPtr->getPath());
    applyGlossMaps("data\\tires\\");
    if (_chassisNodeSPtr == nullptr)
        return;
    // Without gloss maps the whole chassis reflects. With them, a gloss map says how strongly
    // a texture reflects, and only a textured part can carry one: a part drawn in plain colour
    // (no texture, no texture coordinates) would take the reflection unweighted and wash out
    // white, so the reflection reaches the textured parts alone.
    if (!video->glossMaps) {
        _envMapEffectSPtr->AddAffectedNode(_chassisNodeSPtr.Get());
        return;
    }
    // Each textured object is taken whole, with whatever hangs below it.
    std::vector<QmAVObject*> textured;
    std::vector<QmAVObject*> pending{_chassisNodeSPtr.Get()};
    while (!pending.empty()) {
        QmAVObject* object = pending.back();
        pending.pop_back();
        const auto* texturing = static_cast<QmTexturingProperty*>(object->FindPropertyOfKind(QmProperty::TEXTURING));
        const QmTexturingProperty::Map* base = texturing != nullptr ? texturing->GetMap(QmTexturingProperty::BASE_INDEX) : nullptr;
        if (base != nullptr && base->m_spTexture != nullptr && object == _chassisNodeSPtr.Get()) {
            _envMapEffectSPtr->AddAffectedNode(_chassisNodeSPtr.Get());  // textured throughout
            return;
        }
        if (base != nullptr && base->m_spTexture != nullptr) {
            textured.push_back(object);
        } else if (auto* node = QmDynamicCast<QmNode>(object)) {
            for (std::uint32_t i = 0; i < node->GetArrayCount(); ++i)
                if (QmAVObject* child = node->GetAt(i))
                    pending.push_back(child);
        }
    }
    VykQm::groupUnderEffect(_envMapEffectSPtr.Get(), std::move(textured));
}

void VORNCar::setEnvironmentMapEnabled(bool on) {
    if (_envMapEffectSPtr != nullptr)
        _envMapEffectSPtr->SetSwitch(on);
}

bool VORNCar::isEnvironmentMapEnabled() const { return _envMapEffectSPtr != nullptr && _envMapEffectSPtr->GetSwitch(); }

} // namespace VykVORNX
