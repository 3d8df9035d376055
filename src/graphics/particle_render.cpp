// Drawing a particle type: one shared mesh with room for every particle of every pool, emptied
// once per frame by the subsystem and refilled while the engine draws: each drawn emitter
// appends its live particles as quads, farthest first.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/scene/qm_alpha_property.h"
#include "engine/scene/qm_camera.h"
#include "engine/scene/qm_node.h"
#include "engine/scene/qm_texturing_property.h"
#include "engine/scene/qm_tri_shape_data.h"
#include "engine/scene/qm_vertex_color_property.h"
#include "engine/scene/qm_zbuffer_property.h"
#include "files/resources/resource_subsystem.h"
#include "graphics/particle_subsystem.h"
#include "graphics/particle_type.h"
#include "graphics/qm_resources.h"

namespace VykParticle {

namespace {
constexpr float kMinLife = 0.0001f;            // s: younger is not drawn
constexpr float kMinDeformation = 0.01f;       // ft: shorter is drawn as a billboard
constexpr float kMinTurn = 0.01f;              // degrees
constexpr float kMinDirectionLength = 0.000001f;
constexpr float kVerticalToHorizontalFov = 0.75f;
constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;
constexpr float kInvisibleAlpha = 0.25f / 255.0f;  // a blend weight that moves no 8-bit channel
constexpr std::uint16_t kParticleChangedBits = 0x2D;  // positions, colours, texture coordinates, triangles

QmPoint3 normalisedOrZero(const QmPoint3& v) {
    const float length = v.Length();
    return length > kMinDirectionLength ? v * (1.0f / length) : QmPoint3(0.0f, 0.0f, 0.0f);
}

// v turned about the unit axis by the angle, right-handed.
QmPoint3 turned(const QmPoint3& v, const QmPoint3& axis, float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    return v * c + axis.Cross(v) * s + axis * (axis.Dot(v) * (1.0f - c));
}

QmAlphaProperty* alphaFor(int blendType) {
    auto* alpha = new QmAlphaProperty();
    alpha->SetAlphaBlending(true);
    alpha->SetAlphaTesting(false);
    alpha->SetNoSorter(true);
    switch (blendType) {
        case kBlendTranslucent:
            alpha->SetSrcBlendMode(QmAlphaProperty::ALPHA_SRCALPHA);
            alpha->SetDestBlendMode(QmAlphaProperty::ALPHA_INVSRCALPHA);
            break;
        case kBlendDark:
            alpha->SetSrcBlendMode(QmAlphaProperty::ALPHA_ZERO);
            alpha->SetDestBlendMode(QmAlphaProperty::ALPHA_INVSRCCOLOR);
            break;
        default:
            alpha->SetSrcBlendMode(QmAlphaProperty::ALPHA_ONE);
            alpha->SetDestBlendMode(QmAlphaProperty::ALPHA_ONE);
            break;
    }
    return alpha;
}
} // namespace

void ParticleType::buildGeometry() {
    // Pools: made once; a type rebuilt after its render resources were released keeps them, so
    // the emitters that own pools keep drawing into the new mesh.
    if (_pools.empty()) {
        for (std::int32_t i = 0; i < numberPools; ++i)
            _pools.push_back(std::make_unique<ParticlePool>(static_cast<std::size_t>(poolSize)));
    }
    if (uvSets.empty())
        uvSets.push_back(UvSet{{QmPoint2D(0, 0), QmPoint2D(1, 0), QmPoint2D(1, 1), QmPoint2D(0, 1)}});

    // The mesh for every particle of every pool; each slot's two triangles never change.
    const std::uint32_t particles = static_cast<std::uint32_t>(poolSize) * static_cast<std::uint32_t>(numberPools);
    const auto vertexCount = static_cast<std::uint16_t>(4 * particles);
    const auto triangleCount = static_cast<std::uint16_t>(2 * particles);
    auto* indices = new std::uint16_t[3u * triangleCount];
    for (std::uint32_t p = 0; p < particles; ++p) {
        const auto e = static_cast<std::uint16_t>(4 * p);
        const std::uint16_t quad[6] = {std::uint16_t(e + 2), std::uint16_t(e + 1), e,
                                       std::uint16_t(e + 3), std::uint16_t(e + 2), e};
        std::copy(quad, quad + 6, indices + 6 * p);
    }
    _geometry = new QmTriShapeDynamicData(vertexCount, new QmPoint3[vertexCount], nullptr, new QmRGBA[vertexCount],
                                          new QmPoint2D[vertexCount], triangleCount, indices, 0, 0);
    _renderNode = new QmTriShape(_geometry);

    // The render states, only with a texture.
    VykResource::ResourceSubsystem* registry = VykResource::ResourceSubsystem::getSingletonPtr();
    if (textureName.size() > 4 && registry != nullptr) {
        if (VykResource::Resource* resource = registry->acquire(textureName)) {
            auto* textureResource = dynamic_cast<VykQm::QmTextureResource*>(resource);
            if (textureResource != nullptr && textureResource->getTexture() != nullptr) {
                auto* texturing = new QmTexturingProperty();
                texturing->SetMap(QmTexturingProperty::BASE_INDEX,
                                  new QmTexturingProperty::Map(textureResource->getTexture(),
                                                               QmTexturingProperty::WRAP_S_WRAP_T,
                                                               QmTexturingProperty::FILTER_BILERP_MIPNEAREST, 0));
                texturing->SetApplyMode(QmTexturingProperty::APPLY_MODULATE);
                _renderNode->AddProperty(texturing);
                auto* vertexColour = new QmVertexColorProperty();
                vertexColour->SetSourceMode(QmVertexColorProperty::SOURCE_EMISSIVE);
                vertexColour->SetLightingMode(QmVertexColorProperty::LIGHTING_E);
                _renderNode->AddProperty(vertexColour);
                auto* zBuffer = new QmZBufferProperty();
                zBuffer->SetZBufferTest(true);
                zBuffer->SetZBufferWrite(false);
                zBuffer->SetTestFunction(QmZBufferProperty::TEST_LESSEQUAL);
                _renderNode->AddProperty(zBuffer);
                _renderNode->AddProperty(alphaFor(blendType));
            }
            resource->release();
        }
    }
    _distances.assign(static_cast<std::size_t>(poolSize), 0.0f);
    _sorter.resize(static_cast<std::uint32_t>(poolSize));
    resetGeometry();

    if (ParticleSubsystem* subsystem = ParticleSubsystem::findSingletonPtr()) {
        if (QmNode* root = subsystem->getRootNode()) {
            root->AddChild(_renderNode);
            _renderNode->RebuildPropertyState();
        }
    }
}

void ParticleType::resetGeometry() {
    if (_geometry) {
        _geometry->SetActiveVertexCount(0);
        _geometry->SetActiveTriangleCount(0);
    }
    _frameMin = QmPoint3(FLT_MAX, FLT_MAX, FLT_MAX);
    _frameMax = QmPoint3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    ++_drawPass;
}

void ParticleType::renderPool(QmCamera* camera, ParticlePool& pool) {
    if (!_geometry || camera == nullptr || pool.particles.empty())
        return;
    // A pool drawn a second time since the last reset means a new render of the scene (a
    // repaint, another camera): start the mesh again rather than append past its end.
    if (pool.drawnPass == _drawPass)
        resetGeometry();
    pool.drawnPass = _drawPass;

    // Distances from the camera, farthest first.
    const QmPoint3& eye = camera->GetWorldLocation();
    const QmPoint3& D = camera->GetWorldDirection();
    const QmPoint3& U = camera->GetWorldUpVector();
    const QmPoint3& R = camera->GetWorldRightVector();
    const float tanH = camera->GetFrustum().m_fRight;
    const float tanV = std::tan(kVerticalToHorizontalFov * std::atan(tanH));
    const auto count = static_cast<std::uint32_t>(pool.particles.size());
    for (std::uint32_t i = 0; i < count; ++i)
        _distances[i] = (pool.particles[i].position - eye).SqrLength();
    const std::vector<std::uint32_t>& order = _sorter.sort(_distances.data(), count);

    QmPoint3* positions = _geometry->GetVertices();
    QmRGBA* colours = _geometry->GetColors();
    QmPoint2D* uv = _geometry->GetTextures();
    const std::uint32_t capacity = _geometry->GetVertexCount();
    std::uint32_t e = _geometry->ActiveVertexCount();
    bool coveringDrawn = false;
    for (std::uint32_t n = count; n-- > 0;) {
        const std::uint32_t index = order[n];
        const Particle& p = pool.particles[index];
        if (p.life < kMinLife)
            continue;
        if (e + 4 > capacity)
            break;

        // A particle covering more of the screen than allowed: only the farthest, faded out.
        const float dist = std::sqrt(_distances[index]);
        const float cx = p.sizeX / (dist * tanH);
        const float cy = p.sizeY / (dist * tanV);
        float fade;
        if (cx > maxScreenPercentage || cy > maxScreenPercentage) {
            if (coveringDrawn)
                continue;
            coveringDrawn = true;
            fade = 0.0f;
        } else {
            // A particle wider than the whole screen would fade below nothing.
            fade = std::max(0.0f, 1.0f - cx);
        }

        // Colour from the start colour toward the end colour as the particle ages.
        const float a = p.initialLife > 0.0f ? p.life / p.initialLife : 0.0f;
        const QmRGBA colour(a * p.startColor.r + (1.0f - a) * endColor.r, a * p.startColor.g + (1.0f - a) * endColor.g,
                            a * p.startColor.b + (1.0f - a) * endColor.b,
                            a * p.startColor.a * fade + (1.0f - a) * endColor.a);
        // A translucent particle without alpha changes no pixel (a blend weight under half a step
        // of an 8-bit channel rounds to nothing), so it is not drawn and costs no fill: one as
        // wide as the screen is faded to nothing, and a burnout in place piles its smoke around
        // the chase camera, where such quads filled up to ten screens a frame.
        if (blendType == kBlendTranslucent && colour.a < kInvisibleAlpha)
            continue;

        // Corner offsets: upper left, upper right, lower right, lower left.
        QmPoint3 corners[4];
        if (std::fabs(p.velocityDeformation) > kMinDeformation) {
            const QmPoint3 v = normalisedOrZero(p.velocity);
            const QmPoint3 side = normalisedOrZero(v.Cross(D)) * p.sizeX;
            const QmPoint3 s = v * p.velocityDeformation;
            const float f = velocityDeformationOffset * 0.5f + 0.5f;
            const QmPoint3 front = s * f;
            const QmPoint3 back = s * (1.0f - f);
            corners[0] = front + side;
            corners[1] = front - side;
            corners[2] = -side - back;
            corners[3] = side - back;
        } else {
            const QmPoint3 r = R * p.sizeX;
            const QmPoint3 u = U * p.sizeY;
            corners[0] = u - r;
            corners[1] = r + u;
            corners[2] = r - u;
            corners[3] = -r - u;
        }
        if (std::fabs(p.rotation) > kMinTurn) {
            for (QmPoint3& corner : corners)
                corner = turned(corner, D, p.rotation * kDegreesToRadians);
        }
        if (elevationBounded) {
            const float low = p.position.z - p.sizeY;
            if (low < elevationMin) {
                for (QmPoint3& corner : corners)
                    corner.z += elevationMin - low;
            }
        }
        for (QmPoint3& corner : corners)
            corner = corner + p.position;
        for (int c : {0, 2}) {
            _frameMin = QmPoint3(std::min(_frameMin.x, corners[c].x), std::min(_frameMin.y, corners[c].y),
                                 std::min(_frameMin.z, corners[c].z));
            _frameMax = QmPoint3(std::max(_frameMax.x, corners[c].x), std::max(_frameMax.y, corners[c].y),
                                 std::max(_frameMax.z, corners[c].z));
        }

        const UvSet& set = uvSets[p.uvSet < uvSets.size() ? p.uvSet : 0];
        for (int c = 0; c < 4; ++c) {
            positions[e + c] = corners[c];
            colours[e + c] = colour;
            uv[e + c] = set.corners[c];
        }
        e += 4;
    }

    // The mesh's bound holds what was drawn this frame.
    _geometry->SetActiveVertexCount(static_cast<std::uint16_t>(e));
    _geometry->SetActiveTriangleCount(static_cast<std::uint16_t>(e / 2));
    if (e > 0) {
        const QmPoint3 box[2] = {_frameMin, _frameMax};
        QmBoundSphere bound;
        bound.FitToPoints(2, box);
        _geometry->SetBound(bound);
        _renderNode->SetWorldBound(bound);
    }
    _geometry->MarkChanged(kParticleChangedBits);
    _renderNode->UpdateBranch(0.0f, false);
}

void ParticleType::attachToRoot(QmNode* root) {
    if (!_renderNode) {
        buildGeometry();  // hangs the new node under the subsystem's root
        if (root != nullptr && _renderNode->GetParent() != root) {
            if (QmNode* parent = _renderNode->GetParent())
                parent->RemoveChild(_renderNode);
            root->AddChild(_renderNode);
            _renderNode->UpdateBranch(0.0f, false);
        }
        return;
    }
    if (QmNode* parent = _renderNode->GetParent()) {
        QmRef<QmAVObject> keep = parent->RemoveChild(_renderNode);
        parent->UpdateBranch(0.0f, false);
    }
    if (root != nullptr) {
        root->AddChild(_renderNode);
        _renderNode->UpdateBranch(0.0f, false);
        _renderNode->RebuildPropertyState();
    } else {
        _renderNode = nullptr;
        _geometry = nullptr;
    }
}

} // namespace VykParticle
