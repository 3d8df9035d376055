#pragma once
// The game tire: the tire as the rest of the game sees it. The car motion writes the simulated
// tire's and wheel's state into it every step through BaseTireInterface; sounds, gauges and race
// control read it back. Once a frame the game car calls updateEffects, which places the tire's
// scene node, works out the rolling state, reports a change as a TireStateMessage and drives
// the particle effect of the surface under the tire (smoke on concrete and asphalt, dirt on
// grass and sand). The skid marks read the tire through VykDynamics::SkidTire. Not the simulated
// tire of the wheel, VykDynamics::VehicleSubSystems::Tire (tire.h); both names are the system's own.
//
// Everything drawn (the model node, its placement, the particle emitter, the mesh) sits behind
// TireView: SceneTireView (game/car/game_tire_scene.h) draws through the scene graph and the
// particle subsystem; NullTireView draws nothing, for headless runs. The tire owns its view.
//
// Rolling states (as updateEffects sets them):
//   held back by the car                          -> 1, the rolling flag unchanged
//   locked, |slip| > 0.6 or off the ground        -> rolling false; in contact and spinning 3,
//                                                    in contact, locked, not spinning 4, else 1
//   otherwise                                     -> rolling true, 2
// Units: ft, s, lb, psi, Rankine, rad. Main thread only.

#include "collision/surface_type.h"
#include "dynamics/core/tire_interface_values.h"
#include "dynamics/core/skid_tire.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QmAVObject;

namespace VykTime {
class Clock;
}

namespace VykDynamics {

// Where a tire sits on the car model, from the car's model data.
struct TireRecord {
    std::string dataName;                 // tire data "tires\<dataName>.tir"
    float mountingAngle = 0.0f;           // degrees; exactly 180 turns the model about z
    float mountingPosition[3] = {};       // ft, in the car node's frame
};

// What the tire reads of its car: the clock its emitters run on and the engine speeds that set
// the low-engine-speed factor the car sounds read.
class TireOwner {
public:
    virtual ~TireOwner() = default;
    virtual VykTime::Clock* getClock() = 0;
    virtual float getEngineRpm() const = 0;
    // The car data's idle speed; 1875 rpm until the car data is read.
    virtual float getReferenceEngineRpm() const = 0;
};

// A particle effect of a surface: the particle type, the effect group and whether the particles
// fall (grass and sand throw dirt that drops at 10 ft/s²).
struct TireEffect {
    const char* particleFile;
    const char* groupName;
    bool falls;
};
// The effect for a surface name; null for a surface without one.
const TireEffect* tireEffectFor(const std::string& surfaceName);

// The vertices of the tire model's triangle shape; empty when the model has none.
struct TireMesh {
    QmPoint3* vertices = nullptr;
    std::uint16_t count = 0;
};

// The drawing side of a game tire.
class TireView {
public:
    virtual ~TireView() = default;
    // Loads the model node (clone: a deep copy of the tire data's model, else a stream copy),
    // names it, mounts it as the record says and marks its objects with the own surface type
    // (may be null). False when the model cannot be had; the view then has no node.
    virtual bool loadModel(const TireRecord& record, bool clone, VykTrack::SurfaceType* ownSurface) = 0;
    virtual QmAVObject* getNode() const = 0;
    // The node's local rotation (the orientation as the motions write it, rotation of the
    // scene's column vectors) and translation (ft).
    virtual void place(const VykMath::Matrix3x3& orientation, const float* position) = 0;
    // The node's world and local translations (ft); without a node, the last placement.
    virtual void getNodeWorldTranslation(float* out) const = 0;
    virtual void getNodeTranslation(float* out) const = 0;

    // Drops the current emitter (detached from its parent) and, for an effect, makes a new one on
    // the clock, active, beside the node (under the node's parent).
    virtual void startEffect(const TireEffect* effect, VykTime::Clock* clock) = 0;
    virtual bool hasEffect() const = 0;
    virtual void setEffectTranslation(const float* translation) = 0;  // ft, the node's frame
    virtual void setEffectVelocity(const float* velocity) = 0;        // ft/s
    virtual void setEffectActive(bool active) = 0;
    virtual void setEffectIntensity(float intensity) = 0;             // 0..1
    // The player's smoke setting as a factor on the smoke intensity.
    virtual float getSmokeLevelFactor() const = 0;

    // The vertices of the model's triangle shape, which the tire may reshape: no other model
    // changes with them.
    virtual TireMesh getMesh() = 0;
    // Refits the shape's bound and marks its vertices changed after a deformation.
    virtual void meshChanged() = 0;
};

// Draws nothing: no node, no emitter, no mesh. Placement is remembered, so the node position
// reads as the tire's placed position.
class NullTireView : public TireView {
public:
    bool loadModel(const TireRecord&, bool, VykTrack::SurfaceType*) override { return false; }
    QmAVObject* getNode() const override { return nullptr; }
    void place(const VykMath::Matrix3x3& orientation, const float* position) override;
    void getNodeWorldTranslation(float* out) const override;
    void getNodeTranslation(float* out) const override { getNodeWorldTranslation(out); }
    void startEffect(const TireEffect*, VykTime::Clock*) override {}
    bool hasEffect() const override { return false; }
    void setEffectTranslation(const float*) override {}
    void setEffectVelocity(const float*) override {}
    void setEffectActive(bool) override {}
    void setEffectIntensity(float) override {}
    float getSmokeLevelFactor() const override { return 1.0f; }
    TireMesh getMesh() override { return {}; }
    void meshChanged() override {}

private:
    float _position[3] = {};  // ft
};

// The radial deformation of a growing tire: every tread vertex (current y² + z² above 0.69 ft²)
// takes the loaded vertex's y and z scaled by c, and when c > 1 its x scaled by 1.5 - 0.5 c (the
// tire narrows as it grows). c = effective / loaded radius, its growth damped to 35 %.
float treadScale(float effectiveRadius, float loadedRadius);
void deformTread(const QmPoint3* loaded, QmPoint3* current, std::uint16_t count, float c);

namespace GameTireLocal {
// Gives the skid marks' contact-point query a name of its own: the tire interface already has
// getContactPoint with another result.
class SkidTireFace : public VykDynamics::SkidTire {
public:
    QmPoint3 getContactPoint() const final { return getSkidContactPoint(); }

protected:
    virtual QmPoint3 getSkidContactPoint() const = 0;
};
} // namespace GameTireLocal

class Tire : public TireInterfaceValues, public GameTireLocal::SkidTireFace {
public:
    static constexpr std::int32_t kLeftFront = 5;
    static constexpr std::int32_t kRightFront = 6;
    static constexpr std::int32_t kLeftRear = 9;
    static constexpr std::int32_t kRightRear = 10;
    static constexpr std::int32_t kFrontBit = 4;

    // Takes an entity id and, with a resolver, its own surface type "Tire" (without one the tire
    // has none and leaves its model unmarked). A null view draws nothing.
    Tire(std::int32_t positionCode, const TireRecord& record, TireOwner* owner,
         VykTrack::SurfaceTypeResolver* resolver, std::unique_ptr<TireView> view = nullptr);
    ~Tire() override;

    using TireInterfaceValues::getContactPoint;
    void getNodePosition(float* out) const override;
    VykTrack::SurfaceType* getOwnSurfaceType() const override { return _ownSurface; }
    bool isSpinning() const override { return TireInterfaceValues::isSpinning(); }
    float getSpinRate() const override { return TireInterfaceValues::getSpinRate(); }

    // What the skid marks read: the contact record of this tire on its surface (null off the
    // ground), the rolling state, the velocity as travel, the ground normal ((0, 0, 1) when the
    // motion found none) and the load (lb) as the mark's darkness.
    const VykTrack::SurfaceContact* getSurfaceContact() const override;
    int getEffectState() const override { return _rollingState; }
    QmPoint3 getTravelVector() const override;
    QmPoint3 getContactNormal() const override;
    float getMarkIntensity() const override { return _load; }

    // The scene node, loaded on first use; null when the model cannot be had or nothing draws.
    QmAVObject* getNode(bool clone);
    bool loadModel(bool clone);
    // The frame update: placement, rolling state, report, effect switch and drive.
    void updateEffects(std::int32_t carId, bool holdBack);
    // Holds the model's vertices as loaded; the loaded radius becomes their largest distance
    // from the axle (the x axis).
    void analyseMesh();
    // Grows or shrinks the tread to the effective radius; nothing unless the radius changed.
    void deformMesh();
    void restoreShape();
    // Forgets the surface and the names last reported and switched on.
    void reset();

    void setPartner(Tire* partner) { _partner = partner; }
    Tire* getPartner() const { return _partner; }
    float getLowEngineSpeedFactor() const { return _lowEngineSpeedFactor; }
    const std::string& getEffectSurfaceName() const { return _effectSurfaceName; }
    const std::string& getLastReportedSurfaceName() const { return _lastReportedName; }
    const TireRecord& getRecord() const { return _record; }
    TireView& getView() { return *_view; }

protected:
    QmPoint3 getSkidContactPoint() const override;

private:
    float blendedSlip() const;
    std::int32_t rollingStateNow(float slip, bool holdBack);
    VykTrack::SurfaceType* surfaceNow() const;
    void report(std::int32_t carId, std::int32_t state, VykTrack::SurfaceType* surface);
    void switchEffect(VykTrack::SurfaceType* surface);
    void driveEffect(VykTrack::SurfaceType* surface, float slip);

    TireRecord _record;
    TireOwner* _owner;                             // not owned
    VykTrack::SurfaceTypeResolver* _resolver;      // not owned
    QmRef<VykTrack::SurfaceType> _ownSurface;
    std::unique_ptr<TireView> _view;
    std::string _effectSurfaceName = "none";
    std::string _lastReportedName;
    Tire* _partner = nullptr;                      // the other rear tire
    float _lowEngineSpeedFactor = 1.0f;
    std::vector<QmPoint3> _loadedVertices;         // ft, the model as loaded
    bool _meshAnalysed = false;
};

} // namespace VykDynamics
