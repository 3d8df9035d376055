/*
 * An input that agrees with the state can at most clear the opposite edge's counter; one that
 * differs advances its own counter, and reaching the count flips the state and clears that
 * counter.
 */
#include "core/math/n_shot.h"

namespace VykMath {

NShot::NShot(int riseCount, int fallCount, bool resetRiseOnLow, bool resetFallOnHigh)
    : resetRiseOnLow(resetRiseOnLow),
      resetFallOnHigh(resetFallOnHigh),
      riseCount(riseCount),
      fallCount(fallCount) {}

bool NShot::update(bool input) {
    if (input == state) {
        if (input && resetFallOnHigh) {
            fallCounter = 0;
        }
        if (!input && resetRiseOnLow) {
            riseCounter = 0;
        }
        return false;
    }
    if (input) {
        // A riseCount of 1 or less rises on the first true input.
        if (++riseCounter >= riseCount) {
            state = true;
            riseCounter = 0;
            return true;
        }
        return false;
    }
    if (++fallCounter >= fallCount) {
        state = false;
        fallCounter = 0;
        return true;
    }
    return false;
}

} // namespace VykMath
