// The player's settings files on any text, in memory, read by the settings classes themselves
// (beyond the XML layer): the first byte picks Game.set, Sound.set, Video.set, the single-player
// or multiplayer settings body, or the content identifier table (ContentGuids.set); the rest is
// the text. Values outside their ranges must be kept in them, and what was read must read back
// the same from its written form.
#include "content/game_settings.h"
#include "content/multiplayer_settings.h"
#include "content/single_player_settings.h"
#include "content/sound_settings.h"
#include "content/vehicle_guid_table.h"
#include "content/video_settings.h"
#include "files/file_subsystem.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A file layer without roots in a private folder: the singletons find no files of their own
    // when made (on the first input), and are never released, so nothing is written.
    static const bool files = [] {
        char pattern[] = "/tmp/vyk_settings_fuzz_XXXXXX";
        if (const char* folder = ::mkdtemp(pattern)) std::filesystem::current_path(folder);
        VykFile::FileSubsystem::createSingleton();
        return true;
    }();
    (void)files;
    if (size == 0 || size > 1u << 16) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    using namespace VykVORNX;
    switch (data[0] % 6) {
    case 0: GameSettings::getSingletonPtr()->readText(text); break;
    case 1: {
        SoundSettings* sound = SoundSettings::getSingletonPtr();
        sound->readText(text);
        const float volume = sound->getUiVolume();
        if (!(volume >= 0.0f && volume <= 1.0f)) __builtin_trap();
        break;
    }
    case 2: {
        VideoSettings* video = VideoSettings::getSingletonPtr();
        video->readText(text);
        if (video->carDetailLevel < 1 || video->carDetailLevel > 4 || video->trackDetailLevel < 1 ||
            video->trackDetailLevel > 4)
            __builtin_trap();
        break;
    }
    case 3: {
        SinglePlayerSettings* single = SinglePlayerSettings::getSingletonPtr();
        single->fromXml(text);
        single->fromXml(single->toXml());
        break;
    }
    case 4: {
        MultiplayerSettings* multi = MultiplayerSettings::getSingletonPtr();
        multi->fromXml(text);
        const std::uint32_t paint = multi->paintId;
        multi->fromXml(multi->toXml());
        if (multi->paintId != paint) __builtin_trap();
        break;
    }
    case 5:
        VehicleGuidTable::readText(text);
        break;
    }
    return 0;
}
