#pragma once
// AiCrewChief: a crew chief reduced to two numbers, an efficiency (how close to the ideal a tune
// lands, 0.3 to 1.0) and a mistake chance (0.05 to 0.15), plus a flag that allows randomness.
// Each computer competitor owns one; the tuning screens keep the player's and set it from the
// tuning-style slider through update.

namespace VykVORNX {
class VORNCar;
}
namespace VykResource {
class TuningDescriptor;
}

namespace VykAi {

class AiCrewChief {
public:
    AiCrewChief(float efficiency, float mistakeChance) : _efficiency(efficiency), _mistakeChance(mistakeChance) {}
    explicit AiCrewChief(float tuningStyle) { update(tuningStyle); }
    virtual ~AiCrewChief() = default;

    // From a tuning style in [0, 1]: efficiency 0.3 + 0.7 e, mistake chance 0.05 + 0.1 e.
    void update(float tuningStyle);
    void setRandomise(bool flag) { _randomise = flag; }
    // The global race tuning's tune for the car with this chief's numbers; the caller owns it.
    VykResource::TuningDescriptor* buildTuning(const VykVORNX::VORNCar* car, int raceClass, bool flag) const;

    float getEfficiency() const { return _efficiency; }
    float getMistakeChance() const { return _mistakeChance; }
    bool getRandomise() const { return _randomise; }

private:
    float _efficiency = 1.0f;
    float _mistakeChance = 0.08f;
    bool _randomise = true;
};

} // namespace VykAi
