/*
 * The local car is reached through the local human competitor, so a missing competitor also yields
 * a null car.
 */
#include "screens/race/local_car.h"

#include "game/race/competitor.h"

namespace VykVORNX {

Competitor* findLocalCompetitor() {
    return Competitor::findLocalHuman();
}

VORNCar* findLocalCar() {
    Competitor* competitor = findLocalCompetitor();
    return competitor != nullptr ? competitor->getRaceCar() : nullptr;
}

} // namespace VykVORNX
