// The engine sound layer's library calls over platform/audio.

#include "media/qm_sound_playback.h"

#include "engine/scene/qm_sound.h"
#include "platform/audio/audio.h"

#include <algorithm>

namespace Audio = VykPlatform::Audio;

namespace {

// The provider folder under the program's own folder; a Windows-style relative name such as
// ".\redist\win32" never reaches the working folder or the library search path.
std::string installFolder(const char* pcFolder) {
    // A null folder counts as empty and so resolves to the program folder itself.
    std::string folder = pcFolder != nullptr ? pcFolder : "";
    std::replace(folder.begin(), folder.end(), '\\', '/');
    // Repeated leading "./" pairs are all removed, so ".\redist\win32" is "redist/win32" after
    // this loop.
    while (folder.rfind("./", 0) == 0)
        folder.erase(0, 2);
    // A path that starts with a slash, after the backslashes were turned round, is taken as
    // absolute and returned without the clean-up below.
    if (!folder.empty() && folder[0] == '/')
        return folder;
    // Rebuilds the relative path from its usable parts. Empty, "." and ".." parts are dropped
    // rather than resolved, so "a/../b" gives "/a/b" and the result can't climb above the program
    // folder.
    std::string parts;
    for (std::size_t at = 0; at <= folder.size();) {
        // find gives npos when no slash is left; min turns that into the end of the string, so the
        // last part is still cut out and the next start, size + 1, ends the loop.
        const std::size_t next = std::min(folder.find('/', at), folder.size());
        const std::string part = folder.substr(at, next - at);
        if (!part.empty() && part != "." && part != "..")
            parts += "/" + part;
        at = next + 1;
    }
    return Audio::programFolder() + parts;
}

// Carries out the engine's sound calls on platform/audio. It holds no state of its own: each call
// works on the voice and sample data kept in the QmSource it is given, on a provider, or on the
// AudioDriver singleton, which exists between StartLibrary and StopLibrary. Most voice calls use
// GetVoice() unchecked, so a source needs its voice first, from AllocateVoice, LoadShared or
// LoadFile.
class AudioSoundHook final : public QmSoundHook {
public:
    bool StartLibrary(const char* pcFolder, std::string& kResolvedFolder,
                      std::vector<std::pair<std::string, Audio::Provider*>>& kProviders) override {
        // The resolved folder is filled in even when startup fails, so the caller can still report
        // it.
        kResolvedFolder = installFolder(pcFolder);
        if (!Audio::AudioDriver::startup(kResolvedFolder))
            return false;
        // The driver keeps ownership of the providers; the caller gets plain pointers that must
        // not be used once the driver has let go of them.
        for (const auto& provider : Audio::AudioDriver::get()->providers())
            kProviders.emplace_back(provider->name(), provider.get());
        return true;
    }

    void StopLibrary() override { Audio::AudioDriver::shutdown(); }
    std::string LastError() const override { return Audio::AudioDriver::lastError(); }

    bool OpenProvider(Audio::Provider* pkProvider) override { return pkProvider->open(); }

    void CloseProvider(Audio::Provider* pkProvider) override {
        // After StopLibrary the pointer may refer to a provider that went with the driver, so the
        // driver is checked before the pointer is followed.
        if (pkProvider != nullptr && Audio::AudioDriver::get() != nullptr)
            pkProvider->close();
    }

    bool SetSpeakerType(Audio::Provider* pkProvider, int iType) override {
        pkProvider->setSpeakerType(iType);
        // Success is judged by reading the type back, so a provider that keeps another type makes
        // this return false.
        return pkProvider->speakerType() == iType;
    }

    void AllocateVoice(QmSource& kSource) override {
        kSource.VoiceSlot() = kSource.GetProvider()->GetHandle()->allocateVoice();
    }

    void ReleaseVoice(QmSource& kSource) override {
        // Only stops the voice; the source's voice slot is left as it was. As in CloseProvider,
        // nothing is touched once the driver is gone.
        if (kSource.GetVoice() != nullptr && Audio::AudioDriver::get() != nullptr)
            kSource.GetVoice()->stop();
    }

    // Lets a source use audio that another source has already loaded, without decoding the file
    // again. A quick source gets a new voice here; other kinds must bring a voice with them and
    // take over the other source's sample data.
    bool LoadShared(QmSource& kSource, QmSource& kOther) override {
        if (kSource.GetKind() == QmSource::KIND_QUICK) {
            Audio::AudioDriver* pkDriver = Audio::AudioDriver::get();
            // Everything that can fail is tested before the voice slot is written, so a false
            // return leaves the source unchanged.
            if (kOther.GetVoice() == nullptr || kOther.GetVoice()->data() == nullptr || pkDriver == nullptr)
                return false;
            kSource.VoiceSlot() = pkDriver->createQuickVoice();
            kSource.GetVoice()->setData(kOther.GetVoice()->data());
            return true;
        }
        if (kOther.GetSampleData() == nullptr || kSource.GetVoice() == nullptr)
            return false;
        kSource.SampleDataSlot() = kOther.GetSampleData();
        kSource.GetVoice()->setData(kSource.GetSampleData());
        return true;
    }

    // Decodes the source's file into sample data and hands that to a voice. The slots are written
    // only after the last failure return, so a failed load keeps what the source had.
    bool LoadFile(QmSource& kSource) override {
        Audio::AudioDriver* pkDriver = Audio::AudioDriver::get();
        if (pkDriver == nullptr)
            return false;
        Audio::PcmData kPcm;
        std::string kError;
        Audio::FileType eType = Audio::kFileUnknown;
        if (!Audio::decodeAudioFile(kSource.GetFileName(), kPcm, kError, &eType))
            return false;
        // The file type is known only once the decoder has run, so this test follows the decoding.
        // 3D sources accept PCM wave, ADPCM wave and MPEG layer 3; other kinds take whatever
        // decodes.
        const bool b3D = kSource.GetKind() == QmSource::KIND_3D;
        if (b3D && eType != Audio::kFilePcmWave && eType != Audio::kFileAdpcmWave && eType != Audio::kFileMpeg3)
            return false;
        std::shared_ptr<Audio::SampleData> spData = Audio::SampleData::create(kPcm);
        if (spData == nullptr)
            return false;
        // A 3D source keeps the data in its own slot and plays it on the voice it already has, so
        // AllocateVoice must come first. Streams and quick samples get a new voice here.
        if (b3D)
            kSource.SampleDataSlot() = spData;
        else
            kSource.VoiceSlot() = kSource.GetKind() == QmSource::KIND_STREAM ? pkDriver->createStreamVoice() : pkDriver->createQuickVoice();
        kSource.GetVoice()->setData(spData);
        return true;
    }

    void Play(QmSource& kSource, int iLoopCount) override {
        // The loop count is set before the start so that it holds from the first pass.
        kSource.GetVoice()->setLoopCount(iLoopCount);
        kSource.GetVoice()->start();
    }

    void Stop(QmSource& kSource) override { kSource.GetVoice()->stop(); }

    // Quick voices report in a different set of status values from the other kinds, so the
    // source's kind picks the switch. A value that neither table lists becomes NOT_LOADED.
    int Status(const QmSource& kSource) const override {
        const int iStatus = kSource.GetVoice()->status();
        if (kSource.GetKind() == QmSource::KIND_QUICK) {
            switch (iStatus) {
            case Audio::kQuickDone: return QmSource::DONE;
            case Audio::kQuickLoaded: return QmSource::LOADED;
            case Audio::kQuickPlaying: return QmSource::PLAYING;
            default: return QmSource::NOT_LOADED;
            }
        }
        switch (iStatus) {
        case Audio::kSampleFree: return QmSource::FREE;
        case Audio::kSampleDone: return QmSource::DONE;
        case Audio::kSamplePlaying: return QmSource::PLAYING;
        case Audio::kSampleStopped: return QmSource::STOPPED;
        case Audio::kSamplePlayingReleased: return QmSource::PLAYING_RELEASED;
        default: return QmSource::NOT_LOADED;
        }
    }

    void SetVolume(QmSource& kSource, int iVolume) override {
        kSource.GetVoice()->setVolume(iVolume);
        // For quick voices each volume change also writes the pan, so a pan set elsewhere lasts
        // only until the next call.
        if (kSource.GetKind() == QmSource::KIND_QUICK)
            kSource.GetVoice()->setPan(64);
    }

    int GetVolume(const QmSource& kSource) const override { return kSource.GetVoice()->volume(); }
    void SetPlaybackRate(QmSource& kSource, int iRate) override { kSource.GetVoice()->setPlaybackRate(iRate); }
    int GetPlaybackRate(const QmSource& kSource) const override { return kSource.GetVoice()->playbackRate(); }

    // Quick samples and streams by milliseconds; a 3D sample by byte offset of its data.
    void SetTime(QmSource& kSource, float fSeconds) override {
        Audio::Voice* pkVoice = kSource.GetVoice();
        if (kSource.GetKind() == QmSource::KIND_3D) {
            // Bytes are seconds times rate times bits divided by 8: 0.5 s at 22050 Hz and 16 bits
            // is byte 22050. The rate is the current playback rate, so after a pitch change the
            // same time gives another offset.
            const double dOffset = static_cast<double>(fSeconds) * pkVoice->playbackRate() * bitsOf(*pkVoice) / 8.0;
            pkVoice->setByteOffset(static_cast<std::int64_t>(dOffset));
        } else {
            // The cast drops fractions of a millisecond.
            pkVoice->setMilliseconds(static_cast<std::int64_t>(fSeconds * 1000.0f));
        }
    }

    float GetTime(const QmSource& kSource) const override {
        const Audio::Voice* pkVoice = kSource.GetVoice();
        if (kSource.GetKind() == QmSource::KIND_3D) {
            // The inverse of SetTime: byte 22050 at 22050 Hz and 16 bits is 0.5 s. A rate of zero
            // returns 0 instead of dividing by zero.
            const double dBytesPerSecond = static_cast<double>(pkVoice->playbackRate()) * bitsOf(*pkVoice) / 8.0;
            return dBytesPerSecond > 0.0 ? static_cast<float>(pkVoice->byteOffset() / dBytesPerSecond) : 0.0f;
        }
        return static_cast<float>(pkVoice->milliseconds()) / 1000.0f;
    }

    // The maximum comes first here, the reverse of the order in Win32Sound::setDistances.
    void SetDistances(QmSource& kSource, float fMax, float fMin) override { kSource.GetVoice()->setDistances(fMax, fMin); }

    void PlaceSource(QmSource& kSource, const QmPoint3& kPos, const QmPoint3& kVel, const QmPoint3* pkFace,
                     const QmPoint3* pkUp) override {
        Audio::Voice* pkVoice = kSource.GetVoice();
        pkVoice->setPosition(kPos.x, kPos.y, kPos.z);
        pkVoice->setVelocity(kVel.x, kVel.y, kVel.z);
        // Orientation needs both vectors; if either is null, only position and velocity are sent.
        if (pkFace != nullptr && pkUp != nullptr)
            pkVoice->setOrientation(pkFace->x, pkFace->y, pkFace->z, pkUp->x, pkUp->y, pkUp->z);
    }

    void PlaceListener(const QmPoint3& kPos, const QmPoint3& kFace, const QmPoint3& kUp, const QmPoint3& kVel) override {
        // The listener belongs to the driver and not to a voice, so without a driver there is
        // nothing to place.
        Audio::AudioDriver* pkDriver = Audio::AudioDriver::get();
        if (pkDriver == nullptr)
            return;
        pkDriver->setListenerPosition(kPos.x, kPos.y, kPos.z);
        pkDriver->setListenerOrientation(kFace.x, kFace.y, kFace.z, kUp.x, kUp.y, kUp.z);
        pkDriver->setListenerVelocity(kVel.x, kVel.y, kVel.z);
    }

private:
    // Falls back to 16 bits while a voice has no data, which keeps the time conversions usable
    // before a load.
    static int bitsOf(const Audio::Voice& kVoice) { return kVoice.data() != nullptr ? kVoice.data()->bitsPerSample() : 16; }
};

} // namespace

namespace VykSound {

QmSoundHook& audioSoundHook() {
    // Built on the first call and kept until the program exits, so the address given to SetHook
    // stays valid for the whole run.
    static AudioSoundHook s_kHook;
    return s_kHook;
}

void installAudioSoundHook() { QmSoundSystem::GetSingleton()->SetHook(&audioSoundHook()); }

} // namespace VykSound
