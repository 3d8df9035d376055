#pragma once
// Named access to the slots of the dynamics configuration "Dynamics\Dynamics.ddf". The file's
// three indexed tables (addDamping, steeringLinearity, int) carry unrelated settings by slot
// number; every reader goes through the names here so a slot means one thing everywhere.
//
//   table              slot   meaning                                           unit, reader
//   addDamping         0..3   steering input map a0..a3 (a3 input threshold)    steering system
//   addDamping         4      chassis lateral-grip assist G                     g, chassis
//   addDamping         14     simple motion's cornering drag                    simple motion
//   steeringLinearity  0..8   aerodynamic assists, in the aerodynamics' order   aerodynamics
//   steeringLinearity  16     vertical-speed limit                              ft/s, car motion
//   int                0      developer switch (dumps, steering self test)
//   int                2      wheels' surface flags                             car set-up
//   int                3      motion flag handed to every motion                factory
//   int                4      traction control initially on                     engine
//   int                6      aerodynamic airborne assists on                   aerodynamics
//   int                7      drafting on                                       drafting
//
// Slots the file does not write are 0. A DynamicsConfig is a copy of the record, made from the
// record or read once through the resource registry (all zero when the registry or the file
// is missing); it needs nothing alive afterwards.

#include "files/scripts/dynamics_data.h"

#include <cstdint>

namespace VykDynamics {

class DynamicsConfig {
public:
    static constexpr const char* kResourceName = "dynamics\\dynamics.ddf";
    static constexpr int kSteeringMapSlots = 4;
    static constexpr int kAeroAssistSlots = 9;

    DynamicsConfig() = default;
    explicit DynamicsConfig(const VykScript::DynamicsData& data) : _data(data) {}
    // Acquires the configuration, copies it and releases it.
    static DynamicsConfig read();

    const VykScript::DynamicsData& getData() const { return _data; }

    // addDamping
    float getSteeringMap(int index) const { return slot(_data.addDamping, index, kSteeringMapSlots); }  // 0..3
    float getChassisLateralAssist() const { return _data.addDamping[4]; }  // g
    float getCorneringDrag() const { return _data.addDamping[14]; }
    // steeringLinearity
    float getAeroAssist(int index) const { return slot(_data.steeringLinearity, index, kAeroAssistSlots); }  // 0..8
    float getVerticalSpeedLimit() const { return _data.steeringLinearity[16]; }  // ft/s
    // int
    bool getDeveloperSwitch() const { return _data.intValues[0] != 0; }
    std::int32_t getWheelSurfaceFlags() const { return _data.intValues[2]; }
    bool getMotionFlag() const { return _data.intValues[3] != 0; }
    bool getTractionControlInitiallyOn() const { return _data.intValues[4] != 0; }
    bool getAirborneAssists() const { return _data.intValues[6] != 0; }
    bool getDraftingEnabled() const { return _data.intValues[7] != 0; }
    // Plain fields
    float getAddDownforce() const { return _data.addDownforce; }  // lb
    float getFrontFriction() const { return _data.playerModel.frontFrictionCircleType; }
    float getRearFriction() const { return _data.playerModel.rearFrictionCircleType; }
    bool getAntiStall() const { return _data.playerModel.antiStallEnable; }
    bool getThermalModelEnable() const { return _data.thermalModelEnable; }
    bool getTireWearModelEnable() const { return _data.tireWearModelEnable; }

private:
    // An index outside the named range reads 0.
    static float slot(const float* table, int index, int count) {
        return index >= 0 && index < count ? table[index] : 0.0f;
    }

    VykScript::DynamicsData _data;
};

} // namespace VykDynamics
