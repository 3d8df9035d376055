#pragma once
// The dynamics car: the ground vehicle that the game's race cars and the tow vehicle's driven
// cars are. It holds the link to the game car and its simulator, the chassis through which the
// components are reached, the per-wheel collision words and wheel positions the motions place
// the body by, and the switches the motions read (held at rest, sub-step index, simulation
// detail). Its three motions are the full car motion (mode 0), the simple motion (mode 1) and
// the towed motion (mode 2); a motion registers itself with the car when it is made.
//
// Wheel order: 0 right front, 1 left front, 2 right rear, 3 left rear. Body axes: x right,
// y forward, z up; ft, s, rad, slug.

#include "collision/line_seg.h"
#include "dynamics/motion/ground_vehicle.h"

#include <cstdint>
#include <memory>

class CarData;
struct CDFClutchFields;
struct CDFSuspensionSetFields;
struct TiresData;

namespace VykCollision {
class CollisionAnalyzer;
} // namespace VykCollision

namespace VykDynamics {

class DynamicsConfig;
class VehicleDynamicsSimulator;

namespace VehicleSubSystems {
class Chassis;
class FuelSystem;
class SuspensionSystem;
class Wheel;
class WheelAssembly;
} // namespace VehicleSubSystems
namespace MotionModels {
struct CarMotionState;
class NonNetworkGVMotion;
class ReplayGVMotion;
class TowedGVMotion;
} // namespace MotionModels

class Car : public GroundVehicle {
public:
    static constexpr int kCarWheels = 4;

    Car();
    Car(BaseCarInterface* car, VehicleDynamicsSimulator* simulator);
    ~Car() override;

    VehicleDynamicsSimulator* getSimulator() const { return _simulator; }
    // The simulator's body-to-body collision analyzer, or null (no simulator, or none given to
    // it): the car motion attaches its collision body to it while it moves the car.
    VykCollision::CollisionAnalyzer* getCollisionAnalyzer() const;
    // 0, 1 road-race cars, 2 no-spring-damper drag car, 3 pro-stock drag car, 4 tow vehicle.
    std::int32_t getDynamicsModel() const { return _dynamicsModel; }
    void setDynamicsModel(std::int32_t model) { _dynamicsModel = model; }

    // The chassis the car's component factory built; null before and for a car without one.
    VehicleSubSystems::Chassis* getChassis() const { return _chassis; }
    void setChassis(VehicleSubSystems::Chassis* chassis) { _chassis = chassis; }

    // The axles' suspension systems (the part table's positions 10 and 11): the chassis's when
    // it holds them, else those set here; null without.
    VehicleSubSystems::SuspensionSystem* getSuspensionSystem(bool front) const;
    void setSuspensionSystems(VehicleSubSystems::SuspensionSystem* front, VehicleSubSystems::SuspensionSystem* rear) {
        _suspension[0] = front;
        _suspension[1] = rear;
    }

    // The full car motion's state the components fill; null without a full car motion.
    MotionModels::CarMotionState* getMotionState() const;

    // The full car motion (mode 0) as the locally simulated layer; null until it registers.
    MotionModels::NonNetworkGVMotion* getNormalMotion() const;
    TowHitch* getTowHitch() override;
    void setTowedMotion(MotionModels::VehicleMotion* motion) override;
    // The replay motion the factory makes for motion kind 3 becomes the car's extra motion
    // (mode 3) and is deleted with the car, before its other motions; null without one.
    void adoptReplayMotion(std::unique_ptr<MotionModels::ReplayGVMotion> motion);
    MotionModels::ReplayGVMotion* getReplayMotion() const { return _replayMotion.get(); }

    // 1 while the car is held at rest (nothing moves it).
    std::int32_t getHeldFlag() const { return _heldFlag; }
    void setHeldFlag(std::int32_t flag) { _heldFlag = flag; }
    std::int32_t getSubStepIndex() const { return _subStepIndex; }
    void setSubStepIndex(std::int32_t index) { _subStepIndex = index; }

    // Motion switching is permitted once the car's set-up is complete.
    bool isSwitchingPermitted() const { return isSetupComplete(); }
    float getSimulationDetail() const { return _simulationDetail; }  // 0..1
    void setSimulationDetail(float value) { _simulationDetail = value; }

    float getBoundingRadius() const { return _boundingRadius; }  // ft
    void setBoundingRadius(float radius) { _boundingRadius = radius; }
    float getResetStepBack() const { return _resetStepBack; }  // ft
    // The collision body's probe point (body axes, ft). No car data sets it, so it stays zero
    // and the probe is the body's reference point.
    const QmPoint3& getCollisionBoxVector() const { return _collisionBoxVector; }
    void setCollisionBoxVector(const QmPoint3& vector) { _collisionBoxVector = vector; }
    // The collision outline, the box other bodies' probes meet: centre (3), three unit axes
    // (3 each) and three half extents, fifteen floats in body axes (ft). It follows the body
    // box; until the contact points are prepared it is the unit box about the origin.
    static constexpr int kCollisionOutlineFloats = 15;
    const float* getCollisionOutline() const { return _collisionOutline; }
    void setResetStepBack(float length) { _resetStepBack = length; }

    // The collision-group word of wheel i (0 while the wheel is not probed); i in 0..3.
    std::int32_t getContactMask(int i) const { return _contactMask[i]; }
    void setContactMask(int i, std::int32_t mask) { _contactMask[i] = mask; }

    // Wheel i's contact point in body axes, for the loaded (static travel) or unloaded (full
    // extension) case: x = ± half the track (+ on the right), y = the axle, z = the axle height
    // less the travel of the wheel's spring-damper (none: 0). From the axle's suspension system
    // when the car has one, else the position set here.
    void getWheelPosition(int i, bool loaded, float* out) const;
    void setWheelPosition(int i, bool loaded, const float* position);

    // The static attitude on level ground from the axles' loads, springs and tires: answers the
    // height of the reference point (ft) and gives the cosine and sine of the static pitch
    // (nose up positive). Without both suspension systems or a wheelbase: 0, level.
    float computeStaticAttitude(float& cosine, float& sine) const;

    // The wheel's steering factor (its float property 9); i in 0..3.
    float getWheelSteeringFactor(int i) const { return _wheelSteeringFactor[i]; }
    void setWheelSteeringFactor(int i, float factor) { _wheelSteeringFactor[i] = factor; }
    // The lever arms of the towed motion: the steering and yaw levers (ft).
    float getSteeringLever() const { return _steeringLever; }
    float getYawLever() const { return _yawLever; }
    void setTowLevers(float steering, float yaw) {
        _steeringLever = steering;
        _yawLever = yaw;
    }
    // Front axle position less rear axle position (ft): the chassis's once it knows it, else
    // the set-up's.
    float getWheelbase() const;
    void setWheelbase(float wheelbase) { _wheelbase = wheelbase; }
    // The aerodynamic drag area (ft²): the chassis's aerodynamics' when fitted, else the
    // set-up's.
    float getDragArea() const;
    void setDragArea(float area) { _dragArea = area; }

    // Mode switches: the body state moves as for every ground vehicle; the simple motion also
    // takes the engine speed and the gear over, and starts on the ground when the full motion
    // had more than two wheel contacts. Both reduced motions take each wheel's pose (its frame
    // and hub position in body axes) into their wheel records. The towed motion takes the car's
    // collision body off the collision analyzer, and gives it back.
    //
    // Back to the full motion the drive line resumes where the reduced motion left the car: the
    // engine turns at the simple motion's speed (0 from the towed motion, which leaves the car
    // in neutral), its launch flags are cleared and its traction factor is 1, the transmission
    // is in the other motion's gear, every wheel rolls without slip at the body's forward speed
    // over its rolling radius, the pinion and the transmission input follow the driven wheels
    // through the ratios (the input shaft turns with the engine in neutral), and the clutch
    // slips from there until the drive train locks it. So neither the speed nor the wheel spin
    // jumps at the switch.
    void switchFullToSimple() override;
    void switchSimpleToFull() override;
    void switchFullToTowed() override;
    void switchTowedToFull() override;
    // Simple and towed hand each other the wheel records; the towed motion takes the car's
    // collision body out of the analyzer and the simple one puts it back, starting at 0 rpm in
    // gear 0 (a towed car's engine does not run).
    void switchSimpleToTowed() override;
    void switchTowedToSimple() override;
    // False until the car motion is ready; then resets the active motion and clears the ground
    // contact time and the collision flags.
    bool reset() override;
    // The body-axes velocity again from the world velocity through the current orientation.
    void refreshBodyFrame() override;

    float getEngineSpeed() const override;   // rpm, 0 without an engine
    std::int32_t getGearNumber() const override;  // gear index − 1, 0 without a transmission
    // The motion's second pass, then one collision message per contact the collision pass
    // recorded, in record order: this car's and the other car's ids (0 when the other party is
    // no car), the scene nodes of both cars, the contact point, the closing speed and the probe
    // point that touched. Each message goes through onCollisionMessage before it is broadcast.
    // The car motion's burn-out phase follows the clutch's burn-out flag, refreshed first.
    void stepPass2() override;
    // Another body's probe against this car: the part it hit (this car's scene object, by name)
    // is looked up in the car's own scene, and when that node has a surface kind whose contact
    // with the prober's kind is known, the contact takes that record's restitution and friction
    // (e and friction, what the impulse solve reads), as a probe of this car takes the ground's.
    // Otherwise the contact keeps the collider's values. Then the body's contact count.
    void onCollision(VykCollision::ContactData* contact) override;
    // Collision flags: a message from body corner 4, 5, 6 or 7 (right front, left front, right
    // rear, left rear) sets bit 1, 2, 4 or 8, keeping the others; any contact change clears them.
    // A roof corner's message (8 to 11) during the burn-out loses its closing speed.
    void onCollisionMessage(VykCollision::CollisionMessage* message) override;
    void onContact(std::int32_t kind) override;
    std::uint8_t getCollisionFlags() const { return _collisionFlags; }
    // The simulator's forwarders to the car's components; nothing without the component. The
    // output factor becomes the engine's damage factor, limited to 0..1 (not a number: 0).
    void setEngineOutputFactor(float factor) override;
    void shutDownEngine() override;
    void disableCylinder(std::int32_t cylinder) override;
    void clutchRequest() override;  // the clutch skips to its staged state
    void setSteeringHold(bool hold) override;
    bool getSteeringHold() const override;

    // The concrete cars make and remove their components and run their set-up here. The full
    // car motion calls createParts while it is made, once it is the car's motion: a chassis
    // made there takes getMotionState() before its parts are attached, so that every part
    // fills the motion's state.
    virtual void createParts() {}
    virtual void destroyParts() {}
    virtual void initialize() {}

    // Set-up from the car data, its four tire files (left front, right front, left rear, right
    // rear) and the dynamics configuration: every component gets its values in a fixed order
    // (car_setup.cpp). Needs the chassis and both suspension systems. A missing tire file
    // leaves that wheel's tire values at their defaults. Throws VykError::Error for a wheel
    // index outside 0..3 and for a transmission without reverse or neutral gear.
    void setupFromCarData(const CarData& data, const TiresData* const (&tires)[kCarWheels],
                          const DynamicsConfig& config);
    // The same from the car interface's descriptor, its tire files and Dynamics\Dynamics.ddf
    // (read through the resource registry). False when the car has no descriptor.
    bool setupFromCarDescriptor();

    // The set-up operations; each adds the number of values it applies to the counter.
    // i 0, 1: the front axle's right and left assemblies; 2, 3: the rear's; others nothing.
    void selectWheel(int i);
    VehicleSubSystems::WheelAssembly* getSelectedAssembly() const { return _selectedAssembly; }
    VehicleSubSystems::Wheel* getSelectedWheel() const { return _selectedWheel; }
    // The selected assembly's spring-damper; answers the number of values applied.
    virtual int setupSpringDamper(float stiffness, float compressionDamping, float compressionDampingSoft,
                                  float extensionDamping, float extensionDampingSoft, float compressionLimit,
                                  float extensionLimit);
    // Anti-stall on when the value's size exceeds 0.01, then the clutch's own values by its type.
    void setupClutch(const CDFClutchFields& clutch, float antiStall);
    // Rounds the index (value + 0.49, truncated); sets the ring when it is at most count − 1.
    void setupDogRing(float index, int low, int high, int count);
    // The static pose from the axle data and masses (steps of the set-up); writes the body's
    // centre-of-mass offset, each wheel's reference travel and the car interface's beam offset.
    void computeStaticPose(float& offset, float& pitch, float& rearRadius, float rideHeight, float frontAxleZ,
                           float rearAxleZ, float wheelbase, float frontShare, float sprungMass, float frontUnsprung,
                           float rearUnsprung);
    // The rear wheelie bar's length and positions from the static pose; nothing without a bar.
    // A positionYB of 0 would put the bar wheels on the axle and divide by it: the set-up's
    // values are left unchanged then.
    void setupWheelieBar(float pitch, float rideOffset, float height, float positionYB, bool hasWheelDistance,
                         float wheelDistance);
    // Contact point i in 0..11 (ft, body axes); other i are ignored.
    void setContactPoint(int i, float x, float y, float z);
    const float* getContactPoint(int i) const { return _contactPoints[i]; }
    // The twelve contact segments are the body's collision probes, registered with the body's
    // collider from construction to destruction. The full car motion prepares them when it
    // starts: each point moves by the centre-of-mass offset (body vector kind 1) into the
    // collision body's frame, the body corners 4 to 7 drop to its height (z 0), the bounding
    // radius becomes the largest distance of a point from point 4, and the body box follows.
    void prepareContactPoints();
    const VykCollision::Detection::LineSeg& getContactSegment(int i) const { return _segments[i]; }
    // The body box from the prepared points: centre between corners 4 and 7 in x and y and
    // between point 8's and point 5's height; half-size half those spans (ft, body axes; the
    // box is not turned against the body).
    void computeBodyBox();
    const float* getBodyBoxCentre() const { return _bodyBoxCentre; }
    const float* getBodyBoxHalfSize() const { return _bodyBoxHalf; }
    // The body box of the drag cars; nothing here.
    virtual void setBoxHalfExtent(int axis, float value) { (void)axis, (void)value; }
    virtual void setBoxCentre(const float* point) { (void)point; }

    float getGripFactor() const { return _gripFactor; }
    float getFrontFriction() const { return _frontFriction; }
    float getRearFriction() const { return _rearFriction; }
    std::int32_t getAppliedValueCount() const { return _appliedValues; }
    void countValues(int n) { _appliedValues += n; }
    static constexpr int kContactPoints = 12;
    // Contact points 4 to 7 are the body's corners.
    static constexpr int kFirstBodyCorner = 4;
    // The collision pass strikes the car only at its body's corners, at the centre of mass's
    // height: contact points 0 to 3 stand at the tires' contact patches, on the ground, where the
    // tires meet it through their own probes (left in, every patch sinking a hundredth of a foot
    // under load struck the ground each step, and the impacts' friction held the car against
    // turning); 8 to 11 at the roof, where a push from the side rolls the car over (a car
    // side-swiping the other at speed tumbled). These points carry the flag that keeps a probe
    // segment out of the pass's impacts.
    static constexpr unsigned kPassSkippedSegment = 0x1u;
    static constexpr int kLastBodyCorner = 7;

private:
    // What the later set-up steps need of the axles: masses (slug), the front axle's place and
    // the wheelbase (ft), and the front axle's distance from the centre of mass over the
    // wheelbase.
    struct AxleLayout {
        float frontUnsprung = 0.0f, rearUnsprung = 0.0f, sprung = 0.0f;
        float frontY = 0.0f, wheelbase = 0.0f, share = 0.0f;
    };
    // The steps of setupFromCarData, in the order it runs them.
    AxleLayout setupMassAndAxles(const CarData& data, const TiresData* const (&tires)[kCarWheels]);
    void setupAntiRollBars(const CDFSuspensionSetFields& suspension);
    void setupWheels(const CDFSuspensionSetFields& suspension, const TiresData* const (&tires)[kCarWheels]);
    void setupAerodynamics(const CarData& data, const AxleLayout& axles);
    void setupBrakes(const CarData& data);
    void setupFuelAndEngine(const CarData& data, bool dumps);
    void setupDifferential(const CarData& data);
    void setupSteering(const CarData& data);
    void setupTransmission(const CarData& data);
    void setupCollisionBody(const CarData& data, float offset);
    void setupSurfaceFlags(const DynamicsConfig& config);

    VehicleDynamicsSimulator* _simulator = nullptr;  // not owned
    VehicleSubSystems::Chassis* _chassis = nullptr;  // owned by the concrete car
    VehicleSubSystems::SuspensionSystem* _suspension[2] = {};  // front, rear; owned by the car
    MotionModels::TowedGVMotion* _towed = nullptr;
    std::int32_t _dynamicsModel = 2;
    std::int32_t _heldFlag = 0;
    std::int32_t _subStepIndex = 0;
    float _simulationDetail = 1.0f;
    float _boundingRadius = 0.0f;
    float _resetStepBack = 0.0f;
    std::int32_t _contactMask[kCarWheels] = {};
    float _wheelPosition[2][kCarWheels][3] = {};  // [loaded][wheel], ft, body axes
    float _wheelSteeringFactor[kCarWheels] = {};
    float _steeringLever = 0.0f;  // ft
    float _yawLever = 0.0f;       // ft
    float _dragArea = 0.0f;       // ft²
    float _wheelbase = 0.0f;      // ft
    // Set-up state.
    float _frontFriction = -2.0f;
    float _rearFriction = -2.0f;
    bool _thermalModel = false;
    bool _tireWear = false;
    float _gripFactor = 1.0f;
    VehicleSubSystems::WheelAssembly* _selectedAssembly = nullptr;
    VehicleSubSystems::Wheel* _selectedWheel = nullptr;
    bool _selectedFront = false;
    std::int32_t _appliedValues = 0;
    std::uint8_t _collisionFlags = 0;
    std::unique_ptr<VehicleSubSystems::FuelSystem> _fuelSystem;  // the engine's, when the data has one
    std::unique_ptr<MotionModels::ReplayGVMotion> _replayMotion;
    float _contactPoints[kContactPoints][3] = {
        {2.95f, 4.25f, 0.0f},        {-2.95f, 4.25f, 0.0f},       {2.95f, -4.25f, 0.0f},
        {-2.95f, -4.25f, 0.0f},      {3.397f, 7.145f, 1.167f},    {-3.397f, 7.145f, 1.167f},
        {3.697f, -7.868f, 1.167f},   {-3.697f, -7.868f, 1.167f},  {2.251f, 0.128f, 3.683f},
        {-2.251f, 0.128f, 3.683f},   {1.625f, -3.789f, 3.683f},   {-1.625f, -3.789f, 3.683f}};
    VykCollision::Detection::LineSeg _segments[kContactPoints];  // model space: head = tail = the point
    float _bodyBoxCentre[3] = {};
    float _bodyBoxHalf[3] = {};
    QmPoint3 _collisionBoxVector;
    float _collisionOutline[kCollisionOutlineFloats] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1};
    void _registerContactSegments();
    void _resumeDriveLine(float engineSpeed, std::int32_t gear);
    void _attachCollisionBody(bool attach);
    void _giveWheelPoses(MotionModels::VehicleMotion* motion) const;
    // The wheel records (poses) of one reduced motion into another's.
    static void _copyWheelPoses(const MotionModels::VehicleMotion* from, MotionModels::VehicleMotion* to);
    // The full motion's wheels placed where the reduced motion kept them, travel included.
    void _placeWheelsAtPoses(MotionModels::VehicleMotion* motion) const;
};

} // namespace VykDynamics
