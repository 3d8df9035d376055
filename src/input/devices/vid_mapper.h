#pragma once
// Carries a mapping between its data form (VIDMapping, the entries of a `.vmp` file) and the
// routing of a virtual device. Stateless; make one where it is used.
//
// createMapping matches names exactly (case-sensitive) against the input subsystem's devices and
// their channel descriptors, and against the virtual device's channels; every matching
// combination is routed, and entries that match nothing are skipped silently.

#include "files/scripts/vid_mapping.h"

namespace VykInput {

class VirtualInputDevice;

class VIDMapper {
public:
    // Clears the device's routing, then routes every entry of the mapping.
    void createMapping(VirtualInputDevice& device, const VIDMapping& mapping);
    // The device's routing as mapping entries (dead zone 0, threshold 1), marked dirty.
    VIDMapping extractMapping(const VirtualInputDevice& device);
};

} // namespace VykInput
