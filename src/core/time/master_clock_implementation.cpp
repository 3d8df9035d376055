/*
 * Construction registers the object, so the master clock can fetch what the factory's create call
 * made but did not return.
 */
#include "core/time/master_clock_implementation.h"

#include "core/error.h"

namespace VykTime {

namespace {
MasterClockImplementation* g_implementation = nullptr;
}

MasterClockImplementation::MasterClockImplementation() {
    g_implementation = this;
}

MasterClockImplementation::~MasterClockImplementation() {
    // A newer instance may have taken over the registration; deleting the older one must leave it.
    if (g_implementation == this)
        g_implementation = nullptr;
}

MasterClockImplementation* MasterClockImplementation::getSingletonPtr() {
    if (g_implementation == nullptr)
        throw VykError::Error("Master clock impelmentation singleton does not exist",
                              "MasterClockImplementation", "getSingletonPtr");
    return g_implementation;
}

} // namespace VykTime
