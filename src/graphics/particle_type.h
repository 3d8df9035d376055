#pragma once
// Particle effects: VykParticle::ParticleType (this file) is one effect read from a particle
// definition file particles\<name>.xml, a resource shared by all its emitters: its parameters,
// a fixed set of particle pools (one per emitter that may be active at a time) and the one
// mesh every particle of the type is drawn into (particle_render.cpp). Emitters and the
// subsystem that advances them: particle_emitter_node.h, particle_subsystem.h.
//
// Capacity: POOLSIZE × NUMBERPOOLS particles of four vertices each must fit 16-bit indices, so
// each is at least 1 and their product at most 16,383; a file asking for more is refused with
// an Error naming it. Units: feet, seconds, degrees for rotations; colours 0 to 1.

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/qm_point2d.h"
#include "engine/scene/qm_point3.h"
#include "engine/scene/qm_rgba.h"
#include "engine/scene/qm_tri_shape.h"
#include "files/resources/resource.h"
#include "graphics/depth_sorter.h"

class QmCamera;
class QmNode;

namespace VykFile {
class Xml;
}

namespace VykParticle {

class ParticleEmitterNode;

struct Particle {
    float life = 0.0f;         // s left; dead at 0 or below
    float initialLife = 0.0f;  // s
    float sizeX = 1.0f, sizeY = 1.0f;      // ft, half-extents of the quad
    float growthX = 0.0f, growthY = 0.0f;  // ft/s
    QmPoint3 velocity;         // ft/s, world
    QmPoint3 position;         // ft, world
    QmPoint3 carriedVelocity;  // ft/s: the emitter's velocity at emission
    QmRGBA startColor{1.0f, 1.0f, 1.0f, 1.0f};
    std::uint32_t uvSet = 0;
    float rotation = 0.0f;          // degrees
    float rotationVelocity = 0.0f;  // degrees/s
    float velocityDeformation = 0.0f;  // ft, length of a stretched quad
};

struct ParticlePool {
    explicit ParticlePool(std::size_t size) : particles(size) {}
    ParticleEmitterNode* owner = nullptr;  // not owned
    std::vector<Particle> particles;
    std::uint32_t drawnPass = 0;  // the type's draw pass this pool was last drawn in
};

// Texture coordinates of a quad's corners: upper left, upper right, lower right, lower left.
struct UvSet {
    QmPoint2D corners[4];
};

enum BlendType { kBlendEnergy = 0, kBlendTranslucent = 1, kBlendDark = 2 };

class ParticleType : public VykResource::Resource {
public:
    static constexpr int kMaxParticles = 16383;  // 4 vertices each below 65,536

    explicit ParticleType(std::string name);
    ~ParticleType() override;

    // The "xml" load function: null when the document has no ParticleDefinition element;
    // throws Error for a pool size or pool count the mesh cannot hold.
    static VykResource::Resource* loadParticleType(const std::string& name);
    // The type a parsed definition document describes, named after its file; null and the
    // Error as for loadParticleType.
    static ParticleType* fromDocument(VykFile::Xml& document, const std::string& name);

    ParticlePool* findFreePool();
    int countFreePools() const;

    // Rendering (particle_render.cpp).
    void buildGeometry();
    void resetGeometry();
    void renderPool(QmCamera* camera, ParticlePool& pool);
    void attachToRoot(QmNode* root);
    QmTriShape* getRenderNode() const { return _renderNode; }
    QmTriShapeData* getGeometry() const { return _geometry; }
    const QmPoint3& getFrameBoundsMin() const { return _frameMin; }
    const QmPoint3& getFrameBoundsMax() const { return _frameMax; }
    DepthSorter& getSorter() { return _sorter; }

    QmRGBA getStartColorMin() const { return startColorMin; }
    QmRGBA getStartColorMax() const { return startColorMax; }
    std::list<std::unique_ptr<ParticlePool>>& getPools() { return _pools; }

    // The definition.
    std::int32_t poolSize = 50;
    std::int32_t numberPools = 1;
    float longevityMin = 0.0f, longevityMax = 1.0f;  // s
    QmPoint3 spreadMin{0.0f, 0.0f, 0.0f}, spreadMax{1.0f, 1.0f, 1.0f};  // ft/s
    bool elevationBounded = false;
    float elevationMin = 0.0f, elevationMax = 0.0f;  // ft
    float maxScreenPercentage = 1000.0f;  // of the screen's half-width per particle size
    QmRGBA startColorMin{0.0f, 0.0f, 0.0f, 0.0f}, startColorMax{1.0f, 1.0f, 1.0f, 1.0f};
    QmRGBA endColor{0.0f, 0.0f, 0.0f, 0.0f};
    QmPoint2D diameterMin, diameterMax;  // ft
    QmPoint2D growthMin, growthMax;      // ft/s
    float rotationVelocityMin = 0.0f, rotationVelocityMax = 0.0f;  // degrees/s
    float initialRotationMin = 0.0f, initialRotationMax = 0.0f;    // degrees
    float velocityDeformationMin = 0.0f, velocityDeformationMax = 0.0f;  // ft
    float velocityDeformationOffset = 0.0f;  // -1 all behind the particle .. 1 all ahead
    bool uniformSize = true;
    std::string textureName = "none";
    std::int32_t blendType = kBlendEnergy;
    std::vector<UvSet> uvSets;

private:
    std::list<std::unique_ptr<ParticlePool>> _pools;
    QmRef<QmTriShapeData> _geometry;
    QmRef<QmTriShape> _renderNode;
    std::vector<float> _distances;  // squared ft, of the pool being drawn
    DepthSorter _sorter;
    QmPoint3 _frameMin, _frameMax;
    std::uint32_t _drawPass = 1;  // advanced by each reset and each new render pass
};

} // namespace VykParticle
