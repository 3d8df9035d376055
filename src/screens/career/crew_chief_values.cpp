#include "screens/career/crew_chief_values.h"

#include "content/crew_chief.h"

#include <algorithm>
#include <cmath>

namespace VykVORNX {

float selectedCrewChiefEfficiency = 0.0f;
float selectedCrewChiefTireSmokeFraction = 0.0f;

namespace {
// The tuning-style slider's middle until the player or a hired chief moves it.
constexpr float kDefaultTuningStyle = 0.5f;
VykAi::AiCrewChief gPlayerCrewChief(kDefaultTuningStyle);
bool gHired = false;
} // namespace

VykAi::AiCrewChief& playerCrewChief() { return gPlayerCrewChief; }

bool isCrewChiefHired() { return gHired; }

void publishCrewChief(const CrewChiefInfo& chief) {
    selectedCrewChiefEfficiency = chief.efficiency;
    selectedCrewChiefTireSmokeFraction = chief.tireSmokeFraction;
    const bool randomise = gPlayerCrewChief.getRandomise();
    gPlayerCrewChief = VykAi::AiCrewChief(chief.efficiency, chief.tireSmokeFraction);
    gPlayerCrewChief.setRandomise(randomise);
    gHired = true;
}

int crewChiefPosition(int button, int count) {
    if (count <= 0) return 0;
    if (button < 1) return 1;
    // Entries 1..count and one extra place that repeats the last entry make one turn.
    const int place = (button - 1) % (count + 1);
    return place == count ? count : place + 1;
}

float tuningStyleForEfficiency(float efficiency) {
    if (!std::isfinite(efficiency)) return 0.0f;
    return std::clamp((efficiency - 0.3f) / 0.7f, 0.0f, 1.0f);
}

void resetCrewChiefValues() {
    selectedCrewChiefEfficiency = 0.0f;
    selectedCrewChiefTireSmokeFraction = 0.0f;
    gPlayerCrewChief = VykAi::AiCrewChief(kDefaultTuningStyle);
    gHired = false;
}

} // namespace VykVORNX
