#pragma once
// A debounced boolean: the state turns true only after riseCount consecutive true inputs and
// false only after fallCount consecutive false inputs. With resetRiseOnLow a false input while
// the state is false restarts the rise count; with resetFallOnHigh a true input while the state
// is true restarts the fall count. Without them the counts accumulate across interruptions.
//
//   N = 3, resetRiseOnLow     input:  T  T  F  T  T  T
//                             state:  F  F  F  F  F  T   (update returns true on the last)

namespace VykMath {

class NShot {
public:
    NShot(int riseCount, int fallCount, bool resetRiseOnLow, bool resetFallOnHigh);
    virtual ~NShot() = default;
    NShot(const NShot&) = default;
    NShot& operator=(const NShot&) = default;

    // Feeds one input; true when the state changed.
    bool update(bool input);

    bool state = false;
    bool resetRiseOnLow;
    bool resetFallOnHigh;
    int riseCount;        // N: true inputs needed to rise
    int fallCount;        // M: false inputs needed to fall
    int riseCounter = 0;
    int fallCounter = 0;
};

} // namespace VykMath
