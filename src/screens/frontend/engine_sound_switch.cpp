/*
 * Reaches the synthesizer through one set of hooks, kept in a function-local static and filled on
 * first use. The highQuality flag in the sound settings carries the outcome of start over to stop.
 */
#include "screens/frontend/engine_sound_switch.h"

#include "content/sound_settings.h"
#include "media/engine_sound_synthesizer.h"

namespace VykVORNX {

namespace {

EngineSoundSwitch::Synthesizer defaultSynthesizer() {
    EngineSoundSwitch::Synthesizer hooks;
    // The singleton is looked up at each call, not when the hooks are made.
    hooks.initialize = [] { return VykSound::EngineSoundSynthesizer::getSingletonPtr()->initialize(true); };
    hooks.shutdown = [] { VykSound::EngineSoundSynthesizer::getSingletonPtr()->shutdown(); };
    hooks.setMasterVolume = [](float level) { VykSound::EngineSoundSynthesizer::getSingletonPtr()->setMasterVolume(level); };
    return hooks;
}

} // namespace

EngineSoundSwitch::Synthesizer& EngineSoundSwitch::synthesizer() {
    static Synthesizer hooks = defaultSynthesizer();
    return hooks;
}

void EngineSoundSwitch::reset() {
    synthesizer() = defaultSynthesizer();
}

bool EngineSoundSwitch::start() {
    SoundSettings* settings = SoundSettings::getSingletonPtr();
    // Raised before initialize runs, so code called from there reads it as true; the result then
    // overwrites it.
    settings->highQuality = true;
    Synthesizer& synth = synthesizer();
    // An empty hook counts as a failed start.
    settings->highQuality = synth.initialize && synth.initialize();
    if (settings->highQuality && synth.setMasterVolume)
        synth.setMasterVolume(settings->fxVolume * settings->masterVolume);
    return settings->highQuality;
}

void EngineSoundSwitch::stop() {
    SoundSettings* settings = SoundSettings::getSingletonPtr();
    if (settings->highQuality && synthesizer().shutdown)
        synthesizer().shutdown();
    settings->highQuality = false;
}

} // namespace VykVORNX
