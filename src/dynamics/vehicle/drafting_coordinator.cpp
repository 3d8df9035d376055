/*
 * Finds the car each vehicle drafts behind and turns that wake into a moving-air velocity for it.
 * update snapshots the cars, tests pairs close enough along the course and keeps each follower's
 * lowest factor, where 1 means undisturbed air. evaluatePair places the follower in the leader's
 * frame; its two distances feed longitudinalFactor and lateralFactor, which combineFactors merges.
 * Air velocities go out only once the pairing is finished. An enabled coordinator needs traffic
 * installed before update runs.
 */
#include "dynamics/vehicle/drafting_coordinator.h"

#include "core/error.h"
#include "dynamics/core/dynamics_config.h"

#include <algorithm>
#include <cmath>

namespace VykDynamics {

namespace {
constexpr float kMinimumCurvatureG = 0.1f;            // below it the leader's path is straight
constexpr float kDirectWakeHalfWidth = 0.2f;          // car lengths
constexpr float kNearDraftFactor = 0.65f;             // one car length behind
constexpr float kTwoLengthDraftFactor = 0.75f;        // two car lengths behind

} // namespace

DraftingCoordinator::DraftingCoordinator(bool enabled) : _enabled(enabled) {}

DraftingCoordinator::DraftingCoordinator() : _enabled(DynamicsConfig::read().getDraftingEnabled()) {}

DraftingCoordinator::DraftingCoordinator(const DraftingCoordinator& /*other*/) {
    throw VykError::Error("Unexpected use of copy ctor", "DraftingCoordinator", "copy ctor");
}

DraftingCoordinator& DraftingCoordinator::operator=(const DraftingCoordinator& /*other*/) {
    throw VykError::Error("Unexpected use of operator=", "DraftingCoordinator", "operator=");
}

// Rises from 0.65 at d = 0 through 0.75 at d = 1, where the two pieces meet, to 1 at the limit.
// With a limit of 15, d = 8 gives 0.75 + 0.25 x 7 / 14 = 0.875. The limit must exceed 1.
float DraftingCoordinator::longitudinalFactor(float d, float limit) {
    if (d < 0.0f || d > limit)
        return 1.0f;
    if (d <= 1.0f)
        return kNearDraftFactor + 0.1f * d;
    return kTwoLengthDraftFactor + 0.25f * (d - 1.0f) / (limit - 1.0f);
}

float DraftingCoordinator::lateralFactor(float d, float y, float limit) {
    if (d < 0.0f || d > limit)
        return 0.0f;
    // The wake widens from half a car length either side at d = 0 to a full one at the limit, so
    // halfWidth stays above 0.2 and the division below never meets zero.
    const float halfWidth = (d / limit + 1.0f) * 0.5f;
    const float a = std::fabs(y);
    if (a > halfWidth)
        return 0.0f;
    if (a > kDirectWakeHalfWidth)
        return 0.8f - (a - kDirectWakeHalfWidth) * 0.8f / (halfWidth - kDirectWakeHalfWidth);
    return 1.0f - a;
}

float DraftingCoordinator::combineFactors(float fx, float fy) {
    return std::clamp(1.0f - fy * (1.0f - fx), 0.0f, 1.0f);
}

// dn and yn are usable only when the result is true.
bool DraftingCoordinator::evaluatePair(float referenceLength, const float* leaderPosition,
                                       const float* leaderVelocity, float leaderLateralG,
                                       const float* followerPosition, float& dn, float& yn) {
    dn = 0.0f;
    yn = 0.0f;
    const float speedSquared = leaderVelocity[0] * leaderVelocity[0] + leaderVelocity[1] * leaderVelocity[1] +
                               leaderVelocity[2] * leaderVelocity[2];
    const float speed = speedSquared > 0.0f ? std::sqrt(speedSquared) : 0.0f;
    if (speed < kMinimumLeaderSpeed)
        return false;
    // A leader moving straight up or down has no heading and so leaves no wake.
    const float horizontal = std::sqrt(leaderVelocity[0] * leaderVelocity[0] + leaderVelocity[1] * leaderVelocity[1]);
    if (!(horizontal > 0.0f))
        return false;
    const float hx = leaderVelocity[0] / horizontal;
    const float hy = leaderVelocity[1] / horizontal;
    const float ex = followerPosition[0] - leaderPosition[0];
    const float ey = followerPosition[1] - leaderPosition[1];
    const float dx = ex * hx + ey * hy;
    float dy = ex * hy - ey * hx;
    const float nearEnd = -referenceLength;
    const float farEnd = -(kWakeLengthLimit + 1.0f) * referenceLength;
    if (dx > nearEnd) {
        dn = nearEnd;
        return false;
    }
    if (dx < farEnd) {
        dn = farEnd;
        return false;
    }
    // Corrects the sideways offset by how far the leader's arc departs from its straight heading
    // line. The threshold also keeps the division by leaderLateralG away from zero.
    if (std::fabs(leaderLateralG) > kMinimumCurvatureG) {
        const float radius = speed * speed / leaderLateralG;
        const float c = std::fabs(radius * (1.0f - std::cos(-dx / radius)));
        dy = leaderLateralG >= 0.0f ? dy - c : dy + c;
    }
    // With a 20 ft car length, 60 ft behind gives dn = 2; the bounds above keep dn within 0 to 15.
    dn = -dx / referenceLength - 1.0f;
    yn = dy / referenceLength;
    return true;
}

void DraftingCoordinator::update() {
    if (!_enabled)
        return;
    DraftingTraffic* traffic = DraftingTraffic::getInstalled();
    if (traffic == nullptr)
        throw VykError::Error("ProximityAdvisor singleton does not exist!", "ProximityAdvisor", "getSingletonPtr");
    _cars.clear();
    traffic->getCars(_cars);
    float courseLength = 0.0f;
    if (!traffic->getCourseLength(courseLength))
        return;

    // Candidates in list order.
    _candidates.resize(_cars.size());
    for (std::size_t i = 0; i < _cars.size(); ++i) {
        DraftCandidate& c = _candidates[i];
        // resize keeps entries from the last pass, so without this reset an old leader index would
        // survive.
        c = DraftCandidate();
        c.vehicle = _cars[i];
        std::copy_n(c.vehicle->getPosition(), 3, c.position);
        std::copy_n(c.vehicle->getVelocity(), 3, c.velocity);
        const float dot = c.velocity[0] * c.velocity[0] + c.velocity[1] * c.velocity[1] + c.velocity[2] * c.velocity[2];
        c.speed = dot >= 0.0f ? std::sqrt(dot) : 0.0f;
        c.distance = c.vehicle->getDistance();
    }

    // Each follower's strongest wake; a tie goes to the later leader.
    for (std::size_t i = 0; i < _candidates.size(); ++i) {
        DraftCandidate& follower = _candidates[i];
        for (std::size_t j = 0; j < _candidates.size(); ++j) {
            if (j == i)
                continue;
            const DraftCandidate& leader = _candidates[j];
            float w = leader.distance - follower.distance;
            // Takes the shorter way round the course: on 10000 ft, a leader at 50 and a follower
            // at 9900 give -9850, wrapped to 150.
            if (w > courseLength / 2.0f)
                w -= courseLength;
            else if (w < -courseLength / 2.0f)
                w += courseLength;
            if (std::fabs(w) >= kCandidateWindow)
                continue;
            float dn = 0.0f;
            float yn = 0.0f;
            if (!evaluatePair(kReferenceLength, leader.position, leader.velocity, leader.vehicle->getLateralG(),
                              follower.position, dn, yn))
                continue;
            const float fx = longitudinalFactor(dn, kWakeLengthLimit);
            const float fy = lateralFactor(dn, yn, kWakeLengthLimit);
            const float factor = combineFactors(fx, fy);
            // The first leader found is taken even at factor 1, which ends as zero air velocity
            // below.
            if (follower.leader < 0 || factor <= follower.factor) {
                follower.leader = static_cast<int>(j);
                follower.factor = factor;
                follower.normalisedDistance = dn;
            }
        }
    }

    // Hand every vehicle its drafting air velocity.
    for (DraftCandidate& c : _candidates) {
        float air[3] = {0.0f, 0.0f, 0.0f};
        if (c.leader >= 0) {
            const DraftCandidate& leader = _candidates[static_cast<std::size_t>(c.leader)];
            // Drag goes with airspeed squared, hence the root: factor 0.81 gives u = 0.1, so
            // behind a 200 ft/s leader the air moves at 20 ft/s and a follower at equal speed
            // meets 180.
            const float u = 1.0f - std::sqrt(c.factor);
            const float v[3] = {u * leader.velocity[0], u * leader.velocity[1], u * leader.velocity[2]};
            const float lateralG = leader.vehicle->getLateralG();
            const float extent = leader.vehicle->getModelExtentB();
            // leader.speed is at least 60 ft/s here, since evaluatePair rejects slower leaders, so
            // the division is defined.
            const float angle = -(lateralG * (extent + c.normalisedDistance) / (leader.speed * leader.speed));
            const float cosine = std::cos(angle);
            const float sine = std::sin(angle);
            air[0] = v[0] * cosine + v[1] * sine;
            air[1] = v[1] * cosine - v[0] * sine;
            air[2] = v[2];
        }
        // A car without a leader is handed zero air too, so leaving a wake ends its draft.
        c.vehicle->setDraftState(air);
    }
}

} // namespace VykDynamics
