#pragma once
// The playback half of the engine's sound layer (engine/scene/qm_sound.h) over platform/audio.
// The sound subsystem installs it before it starts the engine's sound system.

class QmSoundHook;

namespace VykSound {

// The process-wide hook over platform/audio.
QmSoundHook& audioSoundHook();
// Installs it in the engine's sound system (idempotent).
void installAudioSoundHook();

} // namespace VykSound
