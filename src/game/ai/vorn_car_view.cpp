/*
 * Answers the AI driver's questions from two sources: the car for its own state, and the race
 * signals for the tree lamps, the lane and the opponent. The signals may be absent, and each
 * method that reads them then has a fallback; the car is used without a test and must exist.
 */
#include "game/ai/vorn_car_view.h"

#include "game/car/vorn_car.h"
#include "game/race/ai_driver_factory.h"

namespace VykAi {

VykDynamics::BaseCarInterface* VornCarView::getCarInterface() { return _car; }
float VornCarView::getAxleOffset() const { return _car->getReferenceOffset(); }
float VornCarView::getStagingReferenceLength() const {
    // With offsets of 12 and 8 and a wheelbase of 25 this gives 7.5.
    return _car->getDistanceOffset() + _car->getReferenceOffset() - 0.5f * _car->getWheelbase();
}
float VornCarView::getBrakeLevel() const { return _car->getBrakePressure(); }
float VornCarView::getFuelFlowRate() const { return _car->getFuelSupplyFactor(); }
bool VornCarView::isIgnitionOn() const { return _car->isEngineRunning(); }
bool VornCarView::isLineLockActive() const { return _car->isLineLockOn(); }
float VornCarView::getRunDistance() const { return _car->getDistance(); }
bool VornCarView::isDrivenWheelSpinning() const { return _car->isDrivenTireSpinning(); }
// The signals' flag wins over the car's own answer, which counts only without signals.
bool VornCarView::isTopFuel() const { return _signals != nullptr ? _signals->topFuel : _car->isNitroCar(); }
float VornCarView::getBrakeScale() const { return _signals != nullptr ? _signals->brakeScale : 1.0f; }
bool VornCarView::getLaneFlag() const { return _signals != nullptr && _signals->laneFlag; }

AiTreeLamps VornCarView::getTreeLamps() const {
    AiTreeLamps lamps;
    // Without signals the caller gets the lamps in their default state.
    if (_signals == nullptr)
        return lamps;
    lamps.ownPreStage = _signals->ownPreStage;
    lamps.ownStage = _signals->ownStage;
    lamps.ownAmber = _signals->ownAmbers;
    lamps.ownRed = _signals->ownRed;
    lamps.otherPreStage = _signals->otherPreStage;
    lamps.otherStage = _signals->otherStage;
    lamps.otherRed = _signals->otherRed;
    return lamps;
}

bool VornCarView::hasOpponent() const { return _signals != nullptr && _signals->opponent != nullptr; }
// 0 is also a possible position, so hasOpponent has to tell the two cases apart.
float VornCarView::getOpponentX() const { return hasOpponent() ? _signals->opponent->getPositionX() : 0.0f; }
// The other lane's red lamp is the opponent's own.
bool VornCarView::isOpponentRedLit() const { return hasOpponent() && _signals->otherRed; }
VykDynamics::BaseCarInterface* VornCarView::getTowedCar() { return _car->getTowedCar(); }
VykDynamics::BaseCarInterface* VornCarView::getOpposingTowVehicle() {
    // Null without an opponent, which the tow truck driver takes as no truck to wait for.
    return hasOpponent() ? _signals->opponent->getTowVehicle() : nullptr;
}

} // namespace VykAi
