/*
 * Fills a driver model or a whole dynamics record from values that are already read, without
 * checking their ranges. The constructors copy or move their arguments into the members, and
 * whatever an initializer list leaves out keeps the default given in the class. In each name(name)
 * pair the outer name is the member and the inner one the parameter.
 */
#include "files/scripts/dynamics_data.h"

namespace VykScript {

// Neighbouring parameters often share a type, so arguments in the wrong order still compile:
// integrationType, modelType and tireSpring are three plain integers in a row.
DDFDriverModel::DDFDriverModel(std::int32_t type, float frontFrictionCircleType,
                               float rearFrictionCircleType, std::int32_t integrationType,
                               std::int32_t modelType, std::int32_t tireSpring,
                               bool antiStallEnable, float targetIntegrationFrequency,
                               std::int32_t collisionPlantMethod,
                               bool transmissionDisengageCheckEnable,
                               std::int32_t transmissionType, std::int32_t resetGear)
    : frontFrictionCircleType(frontFrictionCircleType),
      rearFrictionCircleType(rearFrictionCircleType), integrationType(integrationType),
      modelType(modelType), tireSpring(tireSpring), antiStallEnable(antiStallEnable),
      targetIntegrationFrequency(targetIntegrationFrequency),
      collisionPlantMethod(collisionPlantMethod),
      transmissionDisengageCheckEnable(transmissionDisengageCheckEnable), type(type),
      transmissionType(transmissionType), resetGear(resetGear) {}

// The frequency is the second argument here but the eighth in the player form.
DDFDriverModel::DDFDriverModel(std::int32_t type, float targetIntegrationFrequency,
                               float lateralG, float brakingG, std::int32_t transmissionType,
                               std::int32_t resetGear)
    : targetIntegrationFrequency(targetIntegrationFrequency), type(type),
      transmissionType(transmissionType), resetGear(resetGear), lateralG(lateralG),
      brakingG(brakingG) {}

// Time comes before date in the parameters but after it in the members; both are strings, so the
// compiler would not notice a swap. Fields from gravityAcceleration on have no parameter and must
// be assigned afterwards.
DynamicsData::DynamicsData(std::string time, std::string date, std::string version,
                           std::string displayName, bool holdUpEnable, bool suspensionTestEnable,
                           float dropHeight, float dropRoll, float dropPitch,
                           bool holdClutchDisengaged, bool transmissionDamageEnable,
                           bool thermalModelEnable, bool tireWearModelEnable, bool aiDriverEnable,
                           const DDFDriverModel& playerModel, const DDFDriverModel& aiModel)
    : date(std::move(date)), time(std::move(time)), version(std::move(version)),
      displayName(std::move(displayName)), holdUpEnable(holdUpEnable),
      suspensionTestEnable(suspensionTestEnable), dropHeight(dropHeight), dropRoll(dropRoll),
      dropPitch(dropPitch), holdClutchDisengaged(holdClutchDisengaged),
      transmissionDamageEnable(transmissionDamageEnable), thermalModelEnable(thermalModelEnable),
      tireWearModelEnable(tireWearModelEnable), aiDriverEnable(aiDriverEnable),
      playerModel(playerModel), aiModel(aiModel) {}

} // namespace VykScript
