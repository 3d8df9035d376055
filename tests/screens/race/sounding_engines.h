#pragma once
// The engine synthesizer over a recording library, both cars' instances made and sounding at full
// level and volume, for the tests of what the race screens do to the engines' sound.
#include "media/engine_sound_synthesizer.h"
#include "platform/synth/recording_synth_library.h"
#include "support/sound_files.h"

#include <sstream>
#include <string>

namespace VykRaceTest {

// The engine synthesizer on a recording library with both cars' instances made, sounding at full
// volume; gone with the fixture.
class SoundingEngines {
public:
    SoundingEngines() {
        VykSound::EngineSoundSynthesizer::setLibrary(&library);
        synth.setWindowHandle(&_window);
        synth.setAudioDevice(&_device);
        synth.setTuningFile(_folder.file("zuruzevi.ini"));
        synth.setControlLogFile(_folder.file("ZuruzeviControl.log"));
        _initialised = synth.initialize(true);
        synth.prepareCar(1, true);
        synth.prepareCar(0, true);
        synth.setMasterVolume(1.0f);
        for (int slot : {0, 1})
            synth.setPartVolume(slot, 1.0f);
    }
    ~SoundingEngines() {
        synth.shutdown();
        synth.closeControlLog();
        VykSound::EngineSoundSynthesizer::setLibrary(nullptr);
    }
    bool ready() const { return _initialised; }
    // The volume a car's part was last given, 0 to 127.
    double volume(int slot) const { return library.lastValue(synth.getInstance(slot), 0, "volume"); }
    // The level a car's instance was last given, 0 to 127; -1 when never.
    int level(int slot) const {
        const std::string call = "49 setInstanceLevel " + std::to_string(synth.getInstance(slot)) + " ";
        int last = -1;
        for (const std::string& line : library.calls)
            if (line.rfind(call, 0) == 0)
                std::istringstream(line.substr(call.size())) >> last;
        return last;
    }

    VykPlatform::Synth::RecordingSynthLibrary library;
    VykSound::EngineSoundSynthesizer& synth = *VykSound::EngineSoundSynthesizer::getSingletonPtr();

private:
    VykTest::TempFolder _folder;
    int _window = 1, _device = 2;
    bool _initialised = false;
};

} // namespace VykRaceTest
