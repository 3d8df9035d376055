#pragma once
// AiMind: the personality a computer driver carries, a skill level and seven characteristics
// addressed by kind number, with random rolls against them. A value object embedded in every
// AI car driver; filled once when the driver is built.
//
//   kind  characteristic  unit            roll                random factor
//   2     Accuracy        percent         rollAccuracy        yes
//   3     Awareness       percent         rollAwareness       yes
//   4     ReactionTime    decision ticks  none                1.0
//   5     Consistency     percent         rollConsistency     yes
//   6     Courage         percent         rollCourage         yes
//   7     Endurance       percent         none                1.0
//   8     Aggresiveness   percent         rollAggresiveness   yes
//
// Rolls draw from the shared 15-bit generator (VykMath::randomInteger); the random factor from
// the game's C-library rand stand-in (VykMath::crtRand). Kinds outside 2 to 8 and levels outside
// 0 to 3 are refused: the kind is ignored, the level held within 0 to 3.

#include <array>
#include <cstdint>
#include <string>

namespace VykAi {

enum AiCharacteristic : std::int32_t {
    kAccuracy = 2,
    kAwareness = 3,
    kReactionTime = 4,
    kConsistency = 5,
    kCourage = 6,
    kEndurance = 7,
    kAggresiveness = 8,
};

class AiMind {
public:
    static constexpr std::int32_t kFirstKind = 2;
    static constexpr std::int32_t kLastKind = 8;
    static constexpr std::int32_t kExpert = 0;
    static constexpr std::int32_t kNovice = 3;

    AiMind();
    virtual ~AiMind() = default;
    AiMind(const AiMind&) = default;
    AiMind& operator=(const AiMind&) = default;

    std::int32_t getLevel() const { return _level; }
    // Held within 0 ("Expert") to 3 ("Novice").
    void setLevel(std::int32_t level);

    std::int32_t getAccuracy(bool current) const { return get(kAccuracy, current); }
    std::int32_t getAwareness(bool current) const { return get(kAwareness, current); }
    std::int32_t getReactionTime(bool current) const { return get(kReactionTime, current); }
    std::int32_t getConsistency(bool current) const { return get(kConsistency, current); }
    std::int32_t getCourage(bool current) const { return get(kCourage, current); }
    std::int32_t getEndurance(bool current) const { return get(kEndurance, current); }
    std::int32_t getAggresiveness(bool current) const { return get(kAggresiveness, current); }

    void setCharacteristic(std::int32_t kind, std::int32_t value);
    void setCharacteristicAndBase(std::int32_t kind, std::int32_t value);
    // The modulus of the kind's roll: 100 for every kind without a roll.
    std::int32_t getRange(std::int32_t kind) const;

    bool rollAccuracy() const { return roll(kAccuracy); }
    bool rollAwareness() const { return roll(kAwareness); }
    bool rollConsistency() const { return roll(kConsistency); }
    bool rollCourage() const { return roll(kCourage); }
    bool rollAggresiveness() const { return roll(kAggresiveness); }

    // A multiplier centred on 1 whose spread shrinks as the characteristic nears its range.
    float randomFactor(std::int32_t kind) const;
    // Presets 10 to 13; any other number gives the expert with every percentage 100.
    void applyPreset(std::int32_t preset);
    // 0 "Expert", 1 "Pro", 2 "Amateur", 3 anything else; case-insensitive.
    static std::int32_t levelFromName(const std::string& text);

private:
    static bool validKind(std::int32_t kind) { return kind >= kFirstKind && kind <= kLastKind; }
    std::int32_t get(std::int32_t kind, bool current) const;
    bool roll(std::int32_t kind) const;

    std::int32_t _level = 0;
    std::array<std::int32_t, 7> _current{};  // by kind - 2
    std::array<std::int32_t, 7> _base{};
    // Accuracy, Aggresiveness, Consistency, Awareness, Courage; nothing changes them.
    std::array<std::int32_t, 5> _range{100, 100, 100, 100, 100};
};

} // namespace VykAi
