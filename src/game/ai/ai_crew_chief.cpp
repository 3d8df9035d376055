/*
 * Maps one tuning style to a chief's two numbers and passes them to the shared race tuning.
 */
#include "game/ai/ai_crew_chief.h"

#include "game/ai/ai_race_tuning.h"

namespace VykAi {

void AiCrewChief::update(float tuningStyle) {
    if (tuningStyle <= 0.0f) {
        _efficiency = 0.3f;
        _mistakeChance = 0.05f;
    } else if (tuningStyle >= 1.0f) {
        _efficiency = 1.0f;
        _mistakeChance = 0.15f;
    } else {
        // A style of 0.5 gives efficiency 0.65 and mistake chance 0.10.
        _efficiency = 0.3f + (1.0f - 0.3f) * tuningStyle;
        _mistakeChance = 0.05f + (0.15f - 0.05f) * tuningStyle;
    }
}

VykResource::TuningDescriptor* AiCrewChief::buildTuning(const VykVORNX::VORNCar* car, int raceClass, bool flag) const {
    AiRaceTuning& tuning = getRaceTuning();
    // Randomness needs both this chief's flag and the global tuning's.
    return tuning.buildTuning(car, _efficiency, _mistakeChance, raceClass, flag, tuning.getChiefWeight(),
                              _randomise && tuning.getRandomise());
}

} // namespace VykAi
