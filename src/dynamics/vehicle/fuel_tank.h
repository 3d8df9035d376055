#pragma once
// The car's fuel. FuelSystem is the pick-up: from the car's filtered accelerations (g) it
// decides how much of the wanted flow reaches the engine and latches a starvation event.
// FuelTank is the fuel as a moving mass: as the engine burns fuel it gives the loss of mass
// (slug), the shift of the fuel's centre (ft) and the change of inertia (slug·ft²), and adds them
// to the vehicle's mass matrix and inertial loads.
//
// Lengths ft, volumes ft³, densities slug/ft³, accelerations g, frequencies Hz.

namespace VykDynamics::VehicleSubSystems {

// What the tank follows: the engine's fuel mass.
class FuelMassSource {
public:
    virtual ~FuelMassSource() = default;
    virtual float getFuelMass() const = 0;  // slug
};

class FuelSystem {
public:
    struct Settings {
        float filterFreq = 0.5f;        // Hz
        float fuelMassOffLevel = 0.1f;  // slug: at or below it nothing is picked up
        float gLimitGain = 0.0f;        // g of excess that shuts the flow completely
        float left = 99.9f;             // g limits of the pick-up
        float right = 99.9f;
        float forward = 99.9f;
        float aft = 99.9f;
        float up = 99.9f;
        float down = 99.9f;
        bool inhibitFuelAfterFirstStarvation = false;
    };

    FuelSystem() = default;
    virtual ~FuelSystem() = default;
    FuelSystem(const FuelSystem&) = delete;
    FuelSystem& operator=(const FuelSystem&) = delete;

    // Stores the settings and clears the starvation latch.
    void setup(const Settings& settings);
    // The flow factor 0..valve; dt s, accelerations in g (vertical with its sign reversed).
    float update(float dt, bool powered, float valve, float fuelMass, float lateral, float longitudinal,
                 float vertical);
    bool isStarved() const { return _starved; }
    void clearStarved() { _starved = false; }
    bool getInhibitAfterFirstStarvation() const { return _settings.inhibitFuelAfterFirstStarvation; }
    float getFlowFactor() const { return _flowFactor; }

private:
    Settings _settings{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, true};
    float _flowFactor = 0.0f;
    float _lateral = 0.0f;       // g, filtered
    float _longitudinal = 0.0f;  // g, filtered
    float _vertical = 0.0f;      // g, filtered
    bool _starved = false;
};

class FuelTank {
public:
    FuelTank();
    virtual ~FuelTank() = default;
    FuelTank(const FuelTank&) = delete;
    FuelTank& operator=(const FuelTank&) = delete;

    virtual void setPosition(const float* position);  // ft, three floats
    virtual const float* getPosition() const { return _position; }
    virtual void computeProperties();
    virtual void updateCentreHeight();
    // Follows the engine's fuel mass; nothing without an engine or for a fixed tank.
    virtual void update();
    // Adds the tank to the 6 x 6 mass matrix (three translational, three rotational rows).
    virtual void addMassProperties(float (*massMatrix)[6]) const;
    // Adds the tank's inertial loads for the vector a and the caller's six scalars s1..s6.
    virtual void addInertialLoads(const float* a, const float* s, float* loads) const;

    // density slug/ft³, width and length ft, volume and start volume ft³. A volume that is not
    // positive makes a fixed tank: full, its mass never changing.
    void setup(float density, float width, float length, float volume, float startVolume);
    void setEngine(const FuelMassSource* engine) { _engine = engine; }

    float getMassChange() const { return _massChange; }          // slug, negative
    float getInitialMassChange() const { return _initialMassChange; }
    float getFullMass() const { return _fullMass; }              // slug
    float getHeight() const { return _height; }                  // ft
    const float* getCentre() const { return _centre; }           // ft
    const float* getFirstMoments() const { return _firstMoments; }  // slug·ft
    const float* getInertiaChanges() const { return _inertiaChanges; }  // slug·ft²
    bool isFixed() const { return _fixed; }

private:
    const FuelMassSource* _engine = nullptr;
    float _density = 1.455f;
    float _massChange = 0.0f;
    float _initialMassChange = 0.0f;
    float _fullMass = 0.0f;
    float _inertiaChanges[3] = {};
    float _unitInertias[3] = {};
    float _width = 2.5f;
    float _length = 0.8f;
    float _height = 4.277778f / (0.8f * 2.5f);
    float _centre[3] = {};
    float _position[3] = {};
    float _firstMoments[3] = {};
    bool _fixed = false;
};

} // namespace VykDynamics::VehicleSubSystems
