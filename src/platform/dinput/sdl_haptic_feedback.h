#pragma once
// The SDL2 form of an effect description (see sdl_haptic_feedback.cpp); for the SDL backend and
// its tests only.

#include <SDL.h>

#include "platform/dinput/force_feedback.h"

namespace VykDInput {

// The effect as SDL plays it: levels scaled by the effect's gain from 10000 onto 32767,
// durations and periods in milliseconds (INFINITE stays infinite), the X axis in Cartesian
// form; the square wave as SDL's sine.
SDL_HapticEffect sdlHapticEffectOf(EffectType type, const DIEFFECT& effect);

} // namespace VykDInput
