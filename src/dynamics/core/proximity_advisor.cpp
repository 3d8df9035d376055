/*
 * Holds the single advisor in a function-local static that every accessor reaches through
 * installed(), so it is created on first use and an advisor still installed at program exit is
 * deleted.
 */
#include "dynamics/core/proximity_advisor.h"

#include "core/error.h"

#include <memory>

namespace VykTrack {

namespace {

std::unique_ptr<ProximityAdvisor>& installed() {
    static std::unique_ptr<ProximityAdvisor> advisor;
    return advisor;
}

} // namespace

ProximityAdvisor* ProximityAdvisor::getSingletonPtr() {
    if (installed() == nullptr)
        throw VykError::Error("ProximityAdvisor singleton does not exist!", "ProximityAdvisor", "getSingletonPtr");
    return installed().get();
}

void ProximityAdvisor::_setSingletonPtr(ProximityAdvisor* advisor) {
    if (installed() != nullptr) {
        // The caller has already handed over ownership, so the refused advisor is freed before the
        // throw.
        delete advisor;
        throw VykError::Error("ProximityAdvisor already exists!", "ProximityAdvisor", "_setSingletonPtr");
    }
    installed().reset(advisor);
}

void ProximityAdvisor::destroySingleton() { installed().reset(); }

bool ProximityAdvisor::exists() { return installed() != nullptr; }

} // namespace VykTrack
