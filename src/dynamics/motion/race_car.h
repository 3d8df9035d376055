#pragma once
// The part of every race car (drag and road) that owns its components: the chassis and the two
// suspension systems the model makes over its four wheel assemblies, and the common component
// set (car_part_set.h). destroyParts deletes them all and may run twice; initialize runs the
// set-up from the car descriptor and then, with the developer switch of the dynamics
// configuration on, the steering self test, written to the logs folder.

#include "dynamics/core/debug_page.h"
#include "dynamics/motion/car.h"
#include "dynamics/motion/car_part_set.h"

#include <memory>

namespace VykDynamics {

class RaceCar : public Car {
public:
    static constexpr const char* kSelfTestFile = "SelfTest_Steering.gnu";
    static constexpr float kSelfTestSpeed = 60.0f;  // mph

    // Out of line, where the owned component types are complete.
    RaceCar(BaseCarInterface* car, VehicleDynamicsSimulator* simulator);
    ~RaceCar() override;

    void destroyParts() override;
    void initialize() override;

    CarPartSet& parts() { return _parts; }
    const CarPartSet& parts() const { return _parts; }

    // The developer pages of the car's state (debug_page.h): null for index 0 and in the simple
    // or towed motion, pages 1 to 3 filled, any other index an error naming the car's class.
    virtual std::unique_ptr<VykDebug::DebugPage> getPage(std::int32_t index) const;
    virtual std::int32_t getPageCount() const { return kDebugPageCount; }
    virtual void fillPage1(VykDebug::DebugPage& page) const { fillCarPage1(page, pageSource()); }
    virtual void fillPage2(VykDebug::DebugPage& page) const { fillCarPage2(page, pageSource()); }
    virtual void fillPage3(VykDebug::DebugPage& page) const { fillCarPage3(page, pageSource()); }
    // What the pages show: the game car's id, distance and g values, the motion mode, the body's
    // state and place, and each wheel's constraints (bits 1 on the ground, 2 lateral, 4
    // longitudinal, 8 spin locked, 16 normal) and forces.
    CarPageSource pageSource() const;

protected:
    // The model's wheels, chassis and suspension systems (front over assemblies 0 and 1, rear
    // over 2 and 3, each bound to the game's tires), then the common components with the
    // model's aerodynamics.
    template <class ChassisType, class SuspensionType>
    void buildParts(bool dragRacingWheels, bool withSpringDampers, bool rigidWheels,
                    std::unique_ptr<VehicleSubSystems::Aerodynamics> aerodynamics);
    // Runs between the suspension systems and the common components (the wheelie bar).
    virtual void beforeCommonParts() {}
    // The class the page errors name.
    virtual const char* pageClassName() const { return "RaceCar"; }

    std::unique_ptr<VehicleSubSystems::Chassis> _chassisOwned;
    std::unique_ptr<VehicleSubSystems::SuspensionSystem> _front, _rear;

private:
    CarPartSet _parts;
};

} // namespace VykDynamics
