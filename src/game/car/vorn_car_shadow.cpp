// The race car's shadow and reflection: a projected-shadow texture effect aimed each tick from
// the track's light through the car onto the ground under it, and an
// environment-map effect on the body. The video settings decide what is made.
#include "cardata/car_descriptor.h"
#include "content/video_settings.h"
#include "engine/render/qm_image_converter.h"
#include "engine/render/qm_source_texture.h"
#include "engine/scene/qm_texturing_property.h"
#include "engine/scene/qm_tri_shape.h"
#include "engine/scene/qm_tri_shape_data.h"
#include "files/resources/resource_subsystem.h"
#include "game/car/shadow_picture.h"
#include "game/car/vorn_car.h"
#include "engine/scene/qm_node.h"
#include "graphics/qm_object_walk.h"
#include "graphics/qm_resources.h"

#include <cmath>
#include <vector>

namespace VykVORNX {

namespace {
constexpr float kShadowHeight = 0.2f;    // ft above the ground
constexpr float kMaxShadowSlant = 2.0f;  // ft aside per ft down, at most

// The part of the shadow picture that darkens anything. The renderer may already hold the
// picture's pixels; otherwise they are read once here.
ShadowPictureBox darkenedPart(QmSourceTexture& picture) {
    QmRef<QmPixelData> pixels = picture.GetSourcePixelData();
    QmImageConverter* converter = QmImageConverter::GetInstalled();
    if (pixels == nullptr && converter != nullptr && picture.GetPlatformSpecificFilename() != nullptr)
        pixels = converter->LoadImage(picture.GetPlatformSpecificFilename(), nullptr);
    return pixels != nullptr ? shadowPictureBox(*pixels) : ShadowPictureBox{};
}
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
    QmRef<QmSourceTexture> texture = textureResource != nullptr ? textureResource->getTexture() : nullptr;
    if (resource != nullptr)
        resource->release();
    if (texture == nullptr)
        return;  // no shadow picture: no shadow
    _shadowBox = darkenedPart(*texture);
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
    // The shadow picture is the car seen from above, nose up, a w by w square centred on the
    // model's middle. It is laid in a plane at the model's middle height, turned with the car's
    // heading and carried to the ground along the light: a ground point takes the texel of the
    // point of that plane between it and the light. (Spinning the picture about the light's axis
    // instead tipped it out of level and sheared it across the ground on any heading but 0, and
    // the model's middle had to turn with the car or a turned car's shadow slid off it.)
    QmMatrix3x3 turn;
    turn.MakeZRotation(getHeadingFromEuler());
    const QmPoint3 across = turn * QmPoint3(1.0f, 0.0f, 0.0f);  // the car's right, level
    const QmPoint3 along = turn * QmPoint3(0.0f, 1.0f, 0.0f);   // its nose, level
    const QmPoint3 offset = turn * QmPoint3(_modelCentre[0], _modelCentre[1], 0.0f);
    const QmPoint3 c(getPositionX() + offset.x, getPositionY() + offset.y, getPositionZ());
    const float rise = _modelCentre[2];  // the picture's plane above c
    const QmPoint3& light = trackLightPosition();
    QmPoint3 d(c.x - light.x, c.y - light.y, c.z + rise - light.z);
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // A car at the light itself, or a light not above it, casts its shadow straight down; a low
    // light's slant is held to two feet aside for each foot down, so the shadow stays by the car.
    d = length > 1e-6f ? d * (1.0f / length) : QmPoint3(0.0f, 0.0f, -1.0f);
    if (d.z > -0.1f)
        d = QmPoint3(0.0f, 0.0f, -1.0f);
    const float slant = std::sqrt(d.x * d.x + d.y * d.y) / -d.z;
    if (slant > kMaxShadowSlant)
        d = QmPoint3(d.x * (kMaxShadowSlant / slant), d.y * (kMaxShadowSlant / slant), d.z);
    // Texture coordinates of a point X (in the car root's frame, the effect at c unturned):
    // u = 0.5 + (X' - p) . across / w, v = 0.5 - (X' - p) . along / w, with X' = X moved along d
    // into the plane and p the plane's middle over c. Moving along d changes X by
    // (X.z - p.z) / d.z times d, so each row is the axis less its slope along d in z.
    const auto row = [&](const QmPoint3& axis, float sign) {
        const float slope = (d.x * axis.x + d.y * axis.y) / d.z;
        return QmPoint3(axis.x, axis.y, -slope) * (sign / w);
    };
    const QmPoint3 rowU = row(across, 1.0f), rowV = row(along, -1.0f);
    QmMatrix3x3 projection = QmMatrix3x3::Zero;
    for (int i = 0; i < 3; ++i) {
        projection.SetEntry(0, i, rowU[i]);
        projection.SetEntry(1, i, rowV[i]);
    }
    _shadowEffectSPtr->SetRotate(QmMatrix3x3::Identity);
    _shadowEffectSPtr->SetTranslate(c);
    _shadowEffectSPtr->SetModelProjectionMatrix(projection);
    _shadowEffectSPtr->SetModelProjectionTranslation(QmPoint3(0.5f - rowU.z * rise, 0.5f - rowV.z * rise, 0.0f));
    // Only what lies below a foot over the car's ground point takes the shadow.
    _shadowEffectSPtr->SetModelClippingPlane(QmPlane(QmPoint3(0.0f, 0.0f, -1.0f), -1.0f));
    _shadowEffectSPtr->UpdateProjection();
    if (_shadowTriData == nullptr)
        return;
    // The ground piece is the part of the picture's square, carried down to the ground, where the
    // picture is not white: beyond the square its white edge is clamped, and white darkens nothing.
    const float down = (kShadowHeight - (c.z + rise)) / d.z;
    const QmPoint3 middle(c.x + d.x * down, c.y + d.y * down, kShadowHeight);
    const auto at = [&](float u, float v) { return middle + across * (w * (u - 0.5f)) + along * (w * (0.5f - v)); };
    const ShadowPictureBox& box = _shadowBox;
    const QmPoint3 corners[4] = {at(box.u0, box.v1), at(box.u1, box.v1), at(box.u1, box.v0), at(box.u0, box.v0)};
    const int order[6] = {0, 1, 2, 0, 2, 3};
    QmPoint3* v = _shadowTriData->GetVertices();
    for (int i = 0; i < 6 && i < _shadowTriData->GetVertexCount(); ++i)
        v[i] = QmPoint3(corners[order[i]].x, corners[order[i]].y, kShadowHeight);
    _shadowTriData->SetChangedFlags(0xFFFF);
    const float du = box.u1 - box.u0, dv = box.v1 - box.v0;
    _shadowTriData->SetBound(
        QmBoundSphere(at(0.5f * (box.u0 + box.u1), 0.5f * (box.v0 + box.v1)), 0.5f * w * std::sqrt(du * du + dv * dv)));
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
