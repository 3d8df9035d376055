#pragma once
// The car of the local player's competitor, which the instrument pages read every tick; null
// without a local competitor or car.

namespace VykVORNX {

class Competitor;
class VORNCar;

Competitor* findLocalCompetitor();
VORNCar* findLocalCar();

} // namespace VykVORNX
