#pragma once
// The game tire drawn through the scene graph: the model node copied from the tire data's model,
// the particle emitter of the surface effect made by the particle subsystem and hung beside the
// node, and the model's triangle shape for the growing rear tires.
//
// The tire data is named by the car file ("tires\<name>.tir"): a name that is absolute, carries
// a drive letter or climbs out of the data roots is refused and the tire draws nothing. The view
// holds one registry reference to the tire data from the load to its destruction, which also
// detaches the node and the emitter from their parents.

#include "dynamics/vehicle/game_tire.h"
#include "engine/scene/qm_node.h"

namespace VykResource {
class Resource;
}
namespace VykParticle {
class ParticleEmitterNode;
}
class QmTriShape;
class QmTriShapeData;

namespace VykDynamics {

class SceneTireView : public TireView {
public:
    SceneTireView() = default;
    ~SceneTireView() override;
    SceneTireView(const SceneTireView&) = delete;
    SceneTireView& operator=(const SceneTireView&) = delete;

    bool loadModel(const TireRecord& record, bool clone, VykTrack::SurfaceType* ownSurface) override;
    QmAVObject* getNode() const override { return _node; }
    void place(const VykMath::Matrix3x3& orientation, const float* position) override;
    void getNodeWorldTranslation(float* out) const override;
    void getNodeTranslation(float* out) const override;
    void startEffect(const TireEffect* effect, VykTime::Clock* clock) override;
    bool hasEffect() const override { return _emitter != nullptr; }
    void setEffectTranslation(const float* translation) override;
    void setEffectVelocity(const float* velocity) override;
    void setEffectActive(bool active) override;
    void setEffectIntensity(float intensity) override;
    float getSmokeLevelFactor() const override;
    TireMesh getMesh() override;
    void meshChanged() override;

    // Uses a node made elsewhere (the tests' models) in place of the tire data's.
    void setNode(QmAVObject* node) { _node = node; }
    VykParticle::ParticleEmitterNode* getEmitter() const;

private:
    QmTriShape* findShape() const;
    void dropEffect();
    // The point, or without a node the last placement.
    void copyOrLast(const QmPoint3* point, float* out) const;

    VykResource::Resource* _tireData = nullptr;  // one registry reference
    QmRef<QmAVObject> _node;
    QmRef<QmNode> _emitter;                      // a ParticleEmitterNode
    float _position[3] = {};                     // ft, the last placement
    QmTriShapeData* _ownShapeData = nullptr;     // the shape's block once it is the tire's own
};

} // namespace VykDynamics
