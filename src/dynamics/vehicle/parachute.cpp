/*
 * Models a chute as a timed opening after a single request. setDeployEna stamps the request with
 * the time stored by the last update, and each later update measures the elapsed time from that
 * stamp to get the open fraction and the drag. Until a request succeeds, update only stores its
 * inputs.
 */
#include "dynamics/vehicle/parachute.h"

#include "core/error.h"
#include "core/math/pseudo_random_number.h"

#include <algorithm>
#include <cmath>

namespace VykDynamics::VehicleSubSystems {

Parachute::Parachute(const Parachute& other) {
    (void)other;
    throw VykError::Error("Unexpected use of copy constructor", "Parachute", "copy ctor");
}

Parachute& Parachute::operator=(const Parachute& other) {
    (void)other;
    throw VykError::Error("Unexpected use of operator=", "Parachute", "operator=");
}

void Parachute::setup(float deployDelay, float deployDuration, const float* position, float dragArea,
                      float efficiency, float failureProbability) {
    _deployDelay = deployDelay;
    // The floor keeps the division in update away from zero.
    _deployDuration = std::max(deployDuration, kShortestDuration);
    for (int i = 0; i < 3; ++i)
        _position[i] = position != nullptr ? position[i] : 0.0f;
    _dragArea = dragArea;
    _efficiency = efficiency;
    _failureProbability = failureProbability;
}

void Parachute::setDeployEna(bool request) {
    // Returning before the draw means a request held over many steps draws once, not once per
    // step.
    if (_failed || !request || _deployRequested)
        return;
    const float u = VykMath::PseudoRandomNumber::next(VykMath::PseudoRandomNumber::getSingletonPtr()->seed);
    // With a failure probability of 0.25, a draw of 0.2 fails and one of 0.25 deploys.
    if (u >= _failureProbability) {
        _deployTimer = _time;
        _deployRequested = true;
        if (std::isnan(_deployTimer))
            throw VykError::Error("_deployTimer _isnan", "Parachute", "setDeployEna");
    } else {
        _failed = true;
    }
}

void Parachute::update(float time, float dynamicPressure) {
    _time = time;
    _dynamicPressure = dynamicPressure;
    if (!_deployRequested)
        return;
    if (_deployDuration < kShortestDuration)
        throw VykError::Error("Invalid small parachute deployDur", "Parachute", "update");
    const float e = time - _deployTimer;
    if (e > _deployDelay) {
        // With delay 0.3 and duration 0.35, 0.475 s after the request gives 0.5; at pressure 100,
        // efficiency 1 and area 60 the drag is 1500 lb.
        _openFraction = std::clamp((e - _deployDelay) / _deployDuration, 0.0f, 1.0f);
        _drag = _efficiency * dynamicPressure * _openFraction * _openFraction * _dragArea;
    } else {
        _openFraction = 0.0f;
        _drag = 0.0f;
    }
}

// Keeps the settings, the stored time and the failed flag, so a failed chute still refuses
// requests afterwards.
void Parachute::reset() {
    _deployRequested = false;
    _deployTimer = 0.0f;
    _openFraction = 0.0f;
    _drag = 0.0f;
    _dynamicPressure = 0.0f;
}

} // namespace VykDynamics::VehicleSubSystems
