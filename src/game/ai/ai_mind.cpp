/*
 * Keeps a driver's characteristics as a current and a base copy, and turns the current one into
 * yes/no rolls and random multipliers. The setters check the kind before they compute an index,
 * but the private reader does not, so a caller of get must pass a kind from 2 to 8. Presets write
 * both copies; setCharacteristic changes the current one and leaves the base as it was.
 */
#include "game/ai/ai_mind.h"

#include "core/math/crt_rand.h"
#include "core/math/pseudo_random_number.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace VykAi {

namespace {

constexpr std::int32_t kFullPercent = 100;

// Index into _range of a kind with a roll; -1 for the others.
int rangeIndex(std::int32_t kind) {
    // The order follows _range, not the kind numbers: kAggresiveness is kind 8 but slot 1, so kind
    // - 2 would pick the wrong entry here.
    switch (kind) {
    case kAccuracy: return 0;
    case kAggresiveness: return 1;
    case kConsistency: return 2;
    case kAwareness: return 3;
    case kCourage: return 4;
    default: return -1;
    }
}

std::string lowered(const std::string& text) {
    std::string out = text;
    // tolower is undefined for negative values other than EOF, and char may be signed, hence the
    // unsigned char parameter.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

} // namespace

AiMind::AiMind() {
    _current.fill(kFullPercent);
    _base.fill(kFullPercent);
    // Reaction time counts ticks rather than percent, so it starts at 0 and not at 100.
    _current[kReactionTime - kFirstKind] = 0;
    _base[kReactionTime - kFirstKind] = 0;
}

void AiMind::setLevel(std::int32_t level) { _level = std::clamp(level, kExpert, kNovice); }

std::int32_t AiMind::get(std::int32_t kind, bool current) const {
    const std::size_t i = std::size_t(kind - kFirstKind);
    return current ? _current[i] : _base[i];
}

void AiMind::setCharacteristic(std::int32_t kind, std::int32_t value) {
    if (validKind(kind))
        _current[std::size_t(kind - kFirstKind)] = value;
}

void AiMind::setCharacteristicAndBase(std::int32_t kind, std::int32_t value) {
    if (!validKind(kind))
        return;
    _current[std::size_t(kind - kFirstKind)] = value;
    _base[std::size_t(kind - kFirstKind)] = value;
}

std::int32_t AiMind::getRange(std::int32_t kind) const {
    const int i = rangeIndex(kind);
    return i < 0 ? kFullPercent : _range[std::size_t(i)];
}

bool AiMind::roll(std::int32_t kind) const {
    const std::int32_t v = VykMath::randomInteger();
    // With a range of 100, a current value of 80 passes for remainders 0 to 79; 100 passes every
    // time and 0 fails every time.
    return v % getRange(kind) < get(kind, true);
}

float AiMind::randomFactor(std::int32_t kind) const {
    if (kind == kReactionTime || kind == kEndurance)
        return 1.0f;
    const bool rolled = rangeIndex(kind) >= 0;
    const std::int32_t range = rolled ? getRange(kind) : kFullPercent;
    const std::int32_t current = rolled ? get(kind, true) : kFullPercent;
    const std::int32_t spread = range - current;
    // A characteristic at its range has no spread: the remainder would divide by zero, and the
    // formula gives 1 whenever the remainder is 0.
    if (spread == 0)
        return 1.0f;
    const std::int32_t r = VykMath::crtRand() % spread;  // sign of the dividend: 0 <= r < |spread|
    const float sign = VykMath::crtRand() % 2 == 0 ? -1.0f : 1.0f;
    // With range 100 and current 80, r is 0 to 19, so the result runs from |-1 + 0.19| = 0.81 up
    // to 1 + 0.19 = 1.19.
    return std::fabs(sign + float(r) / float(range));
}

void AiMind::applyPreset(std::int32_t preset) {
    struct Preset {
        std::int32_t level, accuracy, awareness, reaction, consistency, courage, endurance, aggresiveness;
    };
    static constexpr Preset kPresets[] = {
        {1, 80, 80, 0, 80, 80, 80, 80},     // 10
        {3, 50, 50, 0, 50, 50, 50, 10},     // 11
        {2, 50, 50, 0, 50, 100, 50, 100},   // 12
        {3, 80, 80, 0, 80, 100, 80, 10},    // 13
    };
    static constexpr Preset kDefault = {0, 100, 100, 0, 100, 100, 100, 100};
    // The bounds are tested before the subtraction, so the index stays within 0 to 3. Preset 12
    // picks entry 2: level 2, with courage and aggresiveness at 100.
    const Preset& p = preset >= 10 && preset <= 13 ? kPresets[preset - 10] : kDefault;
    setLevel(p.level);
    setCharacteristicAndBase(kAccuracy, p.accuracy);
    setCharacteristicAndBase(kAwareness, p.awareness);
    setCharacteristicAndBase(kReactionTime, p.reaction);
    setCharacteristicAndBase(kConsistency, p.consistency);
    setCharacteristicAndBase(kCourage, p.courage);
    setCharacteristicAndBase(kEndurance, p.endurance);
    setCharacteristicAndBase(kAggresiveness, p.aggresiveness);
}

std::int32_t AiMind::levelFromName(const std::string& text) {
    const std::string name = lowered(text);
    if (name == "expert")
        return 0;
    if (name == "pro")
        return 1;
    if (name == "amateur")
        return 2;
    return 3;
}

} // namespace VykAi
