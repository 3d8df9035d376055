#include "game/ai/vorn_car_view.h"

#include "game/car/vorn_car.h"

namespace VykAi {

namespace {
// Positions in VORNCar::treeLamps.
enum Lamp { kOtherStage, kOtherPreStage, kOwnStage, kOwnPreStage, kOwnAmber, kOwnRed, kOtherRed };
} // namespace

VykDynamics::BaseCarInterface* VornCarView::getCarInterface() { return _car; }
float VornCarView::getAxleOffset() const { return _car->getReferenceOffset(); }
float VornCarView::getStagingReferenceLength() const {
    return _car->getDistanceOffset() + _car->getReferenceOffset() - 0.5f * _car->getWheelbase();
}
float VornCarView::getBrakeLevel() const { return _car->getBrakePressure(); }
float VornCarView::getFuelFlowRate() const { return _car->getFuelSupplyFactor(); }
bool VornCarView::isIgnitionOn() const { return _car->isEngineRunning(); }
bool VornCarView::isLineLockActive() const { return _car->isLineLockOn(); }
float VornCarView::getRunDistance() const { return _car->getDistance(); }
bool VornCarView::isDrivenWheelSpinning() const { return _car->isDrivenTireSpinning(); }
bool VornCarView::isTopFuel() const { return _car->isNitroCar(); }
bool VornCarView::getLaneFlag() const { return _car->getLane() == 1; }

AiTreeLamps VornCarView::getTreeLamps() const {
    const auto& l = _car->treeLamps;
    AiTreeLamps lamps;
    lamps.ownPreStage = l[kOwnPreStage];
    lamps.ownStage = l[kOwnStage];
    lamps.ownAmber = l[kOwnAmber];
    lamps.ownRed = l[kOwnRed];
    lamps.otherPreStage = l[kOtherPreStage];
    lamps.otherStage = l[kOtherStage];
    lamps.otherRed = l[kOtherRed];
    return lamps;
}

bool VornCarView::hasOpponent() const { return _car->getOpponent() != nullptr; }
float VornCarView::getOpponentX() const {
    const VykVORNX::VORNCar* other = _car->getOpponent();
    return other != nullptr ? other->getPositionX() : 0.0f;
}
bool VornCarView::isOpponentAmberLit() const {
    const VykVORNX::VORNCar* other = _car->getOpponent();
    return other != nullptr && other->treeLamps[kOwnAmber];
}
bool VornCarView::isOpponentRedLit() const {
    const VykVORNX::VORNCar* other = _car->getOpponent();
    return other != nullptr && other->treeLamps[kOwnRed];
}
VykDynamics::BaseCarInterface* VornCarView::getTowedCar() { return _car->getTowedCar(); }
VykDynamics::BaseCarInterface* VornCarView::getOpposingTowVehicle() {
    VykVORNX::VORNCar* other = _car->getOpponent();
    return other != nullptr ? other->getTowVehicle() : nullptr;
}

} // namespace VykAi
