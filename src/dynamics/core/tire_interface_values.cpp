/*
 * Ties the entity id to the object's lifetime: the constructor takes it and the destructor
 * releases it.
 */
#include "dynamics/core/tire_interface_values.h"

namespace VykDynamics {

TireInterfaceValues::TireInterfaceValues(std::int32_t positionCode)
    : _id(Entity::allocateId(this)), _positionCode(positionCode) {}

TireInterfaceValues::~TireInterfaceValues() { Entity::releaseId(_id); }

void TireInterfaceValues::getNodePosition(float* out) const { copy(_position, out); }

} // namespace VykDynamics
