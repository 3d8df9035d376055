#pragma once
// The five orders in which the code numbers a car's four wheels and tires, each as its own enum
// so that no bare index crosses an interface, and the conversions between them. Every order
// keeps the numbering its users write and read.
//
//   order                  RF   LF   RR   LR   car   users
//   WheelIndex             0    1    2    3    -     the car's wheels, suspensions, motions
//   TirePositionCode       6    5    10   9    -     game tire, beam crossings (bits: 1 left,
//                                                     2 right, 4 front, 8 rear)
//   LineTireIndex          1    0    3    2    4     race line messages
//   GameTireOrder          2    0    3    1    -     the game car's four game tires (the two
//                                                     rear tires are partners)
//   TireDataOrder          1    0    3    2    -     the car data's tire files (LF, RF, LR, RR)

#include <cstdint>

namespace VykDynamics {

enum class WheelIndex : std::int32_t { RightFront = 0, LeftFront = 1, RightRear = 2, LeftRear = 3 };

enum class TirePositionCode : std::int32_t {
    LeftFront = 5,   // left | front
    RightFront = 6,  // right | front
    LeftRear = 9,    // left | rear
    RightRear = 10   // right | rear
};

enum class LineTireIndex : std::int32_t { LeftFront = 0, RightFront = 1, LeftRear = 2, RightRear = 3, Car = 4 };

enum class GameTireOrder : std::int32_t { LeftFront = 0, LeftRear = 1, RightFront = 2, RightRear = 3 };

enum class TireDataOrder : std::int32_t { LeftFront = 0, RightFront = 1, LeftRear = 2, RightRear = 3 };

constexpr int kWheelCount = 4;

// Position bits.
constexpr std::int32_t kTireLeftBit = 1;
constexpr std::int32_t kTireRightBit = 2;
constexpr std::int32_t kTireFrontBit = 4;
constexpr std::int32_t kTireRearBit = 8;

constexpr bool isLeft(WheelIndex w) { return w == WheelIndex::LeftFront || w == WheelIndex::LeftRear; }
constexpr bool isFront(WheelIndex w) { return w == WheelIndex::RightFront || w == WheelIndex::LeftFront; }

constexpr TirePositionCode toPositionCode(WheelIndex w) {
    return static_cast<TirePositionCode>((isLeft(w) ? kTireLeftBit : kTireRightBit) |
                                         (isFront(w) ? kTireFrontBit : kTireRearBit));
}

// False for a code that names no single tire (both or neither side, both or neither end).
constexpr bool fromPositionCode(std::int32_t code, WheelIndex& wheel) {
    const bool left = (code & kTireLeftBit) != 0;
    const bool right = (code & kTireRightBit) != 0;
    const bool front = (code & kTireFrontBit) != 0;
    const bool rear = (code & kTireRearBit) != 0;
    if (left == right || front == rear || (code & ~0xF) != 0)
        return false;
    wheel = front ? (left ? WheelIndex::LeftFront : WheelIndex::RightFront)
                  : (left ? WheelIndex::LeftRear : WheelIndex::RightRear);
    return true;
}

constexpr LineTireIndex toLineTireIndex(WheelIndex w) {
    switch (w) {
    case WheelIndex::RightFront: return LineTireIndex::RightFront;
    case WheelIndex::LeftFront: return LineTireIndex::LeftFront;
    case WheelIndex::RightRear: return LineTireIndex::RightRear;
    case WheelIndex::LeftRear: break;
    }
    return LineTireIndex::LeftRear;
}

constexpr GameTireOrder toGameTireOrder(WheelIndex w) {
    switch (w) {
    case WheelIndex::RightFront: return GameTireOrder::RightFront;
    case WheelIndex::LeftFront: return GameTireOrder::LeftFront;
    case WheelIndex::RightRear: return GameTireOrder::RightRear;
    case WheelIndex::LeftRear: break;
    }
    return GameTireOrder::LeftRear;
}

constexpr TireDataOrder toTireDataOrder(WheelIndex w) {
    switch (w) {
    case WheelIndex::RightFront: return TireDataOrder::RightFront;
    case WheelIndex::LeftFront: return TireDataOrder::LeftFront;
    case WheelIndex::RightRear: return TireDataOrder::RightRear;
    case WheelIndex::LeftRear: break;
    }
    return TireDataOrder::LeftRear;
}

constexpr int toInt(WheelIndex w) { return static_cast<int>(w); }
constexpr WheelIndex wheelAt(int index) { return static_cast<WheelIndex>(index); }  // 0..3

} // namespace VykDynamics
