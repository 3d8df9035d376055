#pragma once
// The game message: a fixed record that the race objects and screens post on the router.
//
// category and type each carry one bit; consumers subscribe with masks and receive a message
// when both share a bit with their masks. code, lane, value0..value4 and time mean what the
// posters and readers of each type agree on; a value word holds an integer or a float's bits.
// Messages never leave the process, so where one must refer to an object (the race-finished
// message: the race in lane, the track descriptor in value0) it does so through the
// pointer-sized fields beside the words.

#include <bit>
#include <cstdint>

namespace VykVORNX {

struct VORNXMessage {
    // Categories.
    static constexpr std::uint16_t kApplication = 2;  // application and chat
    static constexpr std::uint16_t kRace = 16;

    std::uint16_t category = 0;
    std::uint16_t type = 0;
    std::uint16_t code = 0;
    std::uint16_t unused = 0;  // no meaning; keeps the words aligned
    std::int32_t lane = 0;
    std::int32_t value0 = 0;
    std::int32_t value1 = 0;
    std::int32_t value2 = 0;
    std::int32_t value3 = 0;
    std::int32_t value4 = 0;
    float time = 0.0f;  // s
    void* laneObject = nullptr;    // the object a message refers to in place of lane
    void* value0Object = nullptr;  // the object a message refers to in place of value0

    // A value word read or written as a float.
    static float wordToFloat(std::int32_t word) { return std::bit_cast<float>(word); }
    static std::int32_t floatToWord(float value) { return std::bit_cast<std::int32_t>(value); }
};

// The race's name for the same record.
using GameMessage = VORNXMessage;

} // namespace VykVORNX
