#pragma once
// The slipstream behind moving vehicles. Once per simulator pass, update() looks at every
// vehicle the track's proximity advisor lists, picks for each the vehicle it drafts behind (the
// strongest wake it sits in) and hands it a drafting air velocity (ft/s, world) through the car
// interface; the car motion passes that to the car's aerodynamics.
//
// The traffic comes from a DraftingTraffic source (the proximity advisor and the track's first
// course), installed by the track; update() throws "ProximityAdvisor singleton does not exist!"
// when none is installed. Lengths in feet, speeds in ft/s, lateral accelerations in g as the car
// interface reports them; the curvature correction mixes that g with ft/s² as the model does.

#include "dynamics/core/base_car_interface.h"

#include <vector>

namespace VykDynamics {

class DraftingTraffic {
public:
    virtual ~DraftingTraffic() = default;
    // Copies the advisor's list of car interfaces into cars.
    virtual void getCars(std::vector<BaseCarInterface*>& cars) const = 0;
    // The first course's length (ft); false when there is no track or no first course.
    virtual bool getCourseLength(float& length) const = 0;

    static DraftingTraffic* getInstalled() { return s_installed; }
    static void install(DraftingTraffic* traffic) { s_installed = traffic; }

private:
    inline static DraftingTraffic* s_installed = nullptr;
};

class DraftingCoordinator {
public:
    static constexpr float kWakeLengthLimit = 15.0f;     // car lengths
    static constexpr float kReferenceLength = 20.0f;     // ft, one car length
    static constexpr float kMinimumLeaderSpeed = 60.0f;  // ft/s
    static constexpr float kCandidateWindow = 300.0f;    // ft of course distance

    // Enabled when entry 7 of the integer table of the dynamics configuration is non-zero.
    explicit DraftingCoordinator(bool enabled);
    // Reads the switch from "Dynamics\Dynamics.ddf" through the resource registry.
    DraftingCoordinator();
    virtual ~DraftingCoordinator() = default;
    // Throw "Unexpected use of copy ctor" / "Unexpected use of operator=".
    DraftingCoordinator(const DraftingCoordinator& other);
    DraftingCoordinator& operator=(const DraftingCoordinator& other);

    bool isEnabled() const { return _enabled; }
    void update();

    // Leader j ahead of follower i: dn (car lengths behind, 0 at one length) and yn (lateral,
    // car lengths); true inside the wake.
    static bool evaluatePair(float referenceLength, const float* leaderPosition, const float* leaderVelocity,
                             float leaderLateralG, const float* followerPosition, float& dn, float& yn);
    static float longitudinalFactor(float d, float limit);
    static float lateralFactor(float d, float y, float limit);
    static float combineFactors(float fx, float fy);

private:
    struct DraftCandidate {
        BaseCarInterface* vehicle = nullptr;
        float position[3] = {};
        float velocity[3] = {};
        float speed = 0.0f;
        float distance = 0.0f;
        int leader = -1;
        float factor = 1.0f;
        float normalisedDistance = 0.0f;
    };

    bool _enabled = false;
    // Kept between updates so that a step allocates nothing once the lists have grown.
    std::vector<BaseCarInterface*> _cars;
    std::vector<DraftCandidate> _candidates;
};

} // namespace VykDynamics
