#pragma once
// The crew chief the player hired on the crew chief screen, as the rest of the run sees him:
// his two numbers as process-wide values (both 0 until a chief is first selected) and the
// player's crew chief (VykAi::AiCrewChief) from which the tuning screens build the AI tune.
// Hiring a chief sets all of them; nothing here is saved.

#include "game/ai/ai_crew_chief.h"

namespace VykVORNX {

class CrewChiefInfo;

// EFFICIENCY and TIRE_SMOKE_FRACTION of the last selected chief; 0 before any selection.
extern float selectedCrewChiefEfficiency;
extern float selectedCrewChiefTireSmokeFraction;

// The player's crew chief, built from the tuning-style slider or from the hired chief.
VykAi::AiCrewChief& playerCrewChief();
// True once a chief has been selected in this run (the tuning-style page then starts at his
// efficiency's slider position without applying it).
bool isCrewChiefHired();

// Hiring a chief: both values and the player's crew chief (efficiency, mistake chance = the
// tire smoke fraction) take his numbers.
void publishCrewChief(const CrewChiefInfo& chief);

// The 1-based entry a chief button n selects among count entries; 0 when there are none. Past
// the end the count goes round with one extra step that keeps the last entry: with five
// entries, button 6 gives entry 5 and button 7 entry 1. A button below 1 gives entry 1.
int crewChiefPosition(int button, int count);

// The tuning-style slider position of an efficiency: (e - 0.3) / 0.7 within 0..1; 0 for a
// value that is not finite.
float tuningStyleForEfficiency(float efficiency);

// Back to the start of a run: values 0, no chief hired, the default player's crew chief.
void resetCrewChiefValues();

} // namespace VykVORNX
