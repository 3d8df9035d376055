// The engine's sound layer over platform/audio.

#include "media/qm_sound.h"

#include "engine/scene/qm_node.h"
#include "platform/audio/audio.h"

#include <algorithm>
#include <cmath>

namespace Audio = VykPlatform::Audio;

namespace {

std::string baseNameOf(const std::string& name) {
    // Backslash, slash and drive colon all end a folder part, so "snd\idle.wav" gives "idle.wav".
    // Load() compares these base names to find data to share, so the folder plays no part in the
    // match.
    const std::size_t slash = name.find_last_of("\\/:");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The provider folder under the program's own folder; a Windows-style relative name such as
// ".\redist\win32" never reaches the working folder or the library search path.
std::string installFolder(const char* pcFolder) {
    // A null or empty name resolves to the program's folder itself.
    std::string folder = pcFolder != nullptr ? pcFolder : "";
    std::replace(folder.begin(), folder.end(), '\\', '/');
    while (folder.rfind("./", 0) == 0)
        folder.erase(0, 2);
    // A name that starts with a slash, or with a backslash turned into one above, counts as
    // absolute and is returned as it is.
    if (!folder.empty() && folder[0] == '/')
        return folder;
    std::string parts;
    for (std::size_t at = 0; at <= folder.size();) {
        const std::size_t next = std::min(folder.find('/', at), folder.size());
        const std::string part = folder.substr(at, next - at);
        // Empty, "." and ".." parts are dropped, so a relative name cannot climb out of the
        // program's folder: "a/../b" adds "/a/b".
        if (!part.empty() && part != "." && part != "..")
            parts += "/" + part;
        at = next + 1;
    }
    return Audio::programFolder() + parts;
}

} // namespace

// ---- QmSoundProvider

bool QmSoundProvider::Open() {
    // Opening an open provider succeeds without touching the library. A real open also sets the
    // speaker type back to 0.
    if (m_bOpen)
        return true;
    if (m_pkHandle == nullptr || !m_pkHandle->open())
        return false;
    m_pkHandle->setSpeakerType(0);
    m_bOpen = true;
    return true;
}

void QmSoundProvider::Close() {
    if (!m_bOpen)
        return;
    // The handle is a raw pointer to a provider from the driver's own list, so it is used only
    // while a driver exists.
    if (m_pkHandle != nullptr && Audio::AudioDriver::get() != nullptr)
        m_pkHandle->close();
    m_bOpen = false;
}

// ---- QmSoundSystem

QmSoundSystem* QmSoundSystem::GetSingleton() {
    static QmSoundSystem* s_pkSystem = new QmSoundSystem();  // lives for the whole process
    return s_pkSystem;
}

QmSoundSystem::QmSoundSystem() {
    m_pkListener = new QmListener();
    m_pkListener->IncRefCount();
}

QmSoundSystem::~QmSoundSystem() { m_pkListener->ReleaseReference(); }

bool QmSoundSystem::SetUnitsPerMeter(float fUnits) {
    // Written as a negation so that NaN is refused along with zero and negative values. The units
    // divide the velocities sent to the library, so they must stay above zero.
    if (!(fUnits > 0.0f))
        return false;
    m_fUnitsPerMeter = fUnits;
    return true;
}

bool QmSoundSystem::Startup(const char* pcProviderFolder) {
    m_kProviderFolder = installFolder(pcProviderFolder);
    if (!Audio::AudioDriver::startup(m_kProviderFolder))
        return false;
    m_kProviders.clear();
    for (const auto& provider : Audio::AudioDriver::get()->providers()) {
        auto record = std::make_unique<QmSoundProvider>(provider->name(), provider.get());
        // Each provider is opened once as a trial and closed again. One that fails is dropped with
        // its record, so the list holds only providers that could be opened.
        if (!record->Open())
            continue;
        record->Close();
        m_kProviders.push_back(std::move(record));
    }
    m_bStarted = !m_kProviders.empty();
    // With no usable provider the library is shut down again, so a failed start leaves no driver
    // running.
    if (!m_bStarted)
        Audio::AudioDriver::shutdown();
    return m_bStarted;
}

void QmSoundSystem::Shutdown() {
    // The order matters: the provider records close their handles as they are destroyed, and
    // unloading stops the voices, both of which need the driver. Only then does the driver go. The
    // sources themselves stay registered.
    m_kProviders.clear();
    for (QmSource* pkSource : m_kSources)
        pkSource->Unload();
    m_pkListener->Close();
    Audio::AudioDriver::shutdown();
    m_bStarted = false;
}

bool QmSoundSystem::SetSpeakerType(QmSoundProvider* pkProvider, int iType) {
    if (pkProvider == nullptr || !pkProvider->IsOpen())
        return false;
    pkProvider->GetHandle()->setSpeakerType(iType);
    // The type is read back, so false also means that the provider did not take it.
    return pkProvider->GetHandle()->speakerType() == iType;
}

void QmSoundSystem::RegisterSource(QmSource* pkSource) { m_kSources.push_back(pkSource); }

void QmSoundSystem::UnregisterSource(QmSource* pkSource) {
    auto it = std::find(m_kSources.begin(), m_kSources.end(), pkSource);
    if (it != m_kSources.end())
        m_kSources.erase(it);
}

void QmSoundSystem::Update(bool bAll) {
    if (!bAll || m_pkListener == nullptr)
        return;
    m_pkListener->Update();
    for (QmSource* pkSource : m_kSources)
        pkSource->Update();
}

std::string QmSoundSystem::GetLastError() const { return Audio::AudioDriver::lastError(); }

// ---- QmSource

QmSource::QmSource(int iKind) : m_iKind(iKind) {
    SetFlagBits(NEVER_SHARE_MASK, iKind == KIND_STREAM);
    SetFlagBits(LOOPING_MASK | LOADED_MASK | ORIENTATION_MASK, false);
    // Registering puts the source in the list that Update(), Shutdown() and the search for shared
    // data walk, so the destructor has to take it out again.
    QmSoundSystem::GetSingleton()->RegisterSource(this);
}

QmSource::~QmSource() {
    // The handle goes; shared sample data is released by count.
    m_spVoice.reset();
    m_spData.reset();
    QmSoundSystem::GetSingleton()->UnregisterSource(this);
}

// Stops the voice while there is a driver, then drops the voice before this source's reference to
// the data. The loaded flag is left as it is, and the callers clear it.
void QmSource::ReleaseHandle() {
    if (m_spVoice != nullptr && Audio::AudioDriver::get() != nullptr)
        m_spVoice->stop();
    m_spVoice.reset();
    m_spData.reset();
}

void QmSource::SetFileName(const char* pcName, QmSoundProvider* pkProvider, int iShare) {
    const std::string kName = pcName != nullptr ? pcName : "";
    // A new name on a loaded source releases the old voice and data. The same name with a voice in
    // place changes nothing. An unloaded source that already has a voice keeps it for the new
    // name.
    if (m_bHasName && kName != m_kFileName) {
        if (IsLoaded())
            ReleaseHandle();
    } else if (m_bHasName && kName == m_kFileName && m_spVoice != nullptr) {
        return;
    }
    SetFlagBits(LOADED_MASK, false);
    m_kFileName = kName;
    m_bHasName = pcName != nullptr;
    m_kBaseName = baseNameOf(kName);
    m_pkProvider = pkProvider;
    // Only 3D sources get their voice here, from the provider, which is opened if needed. Quick
    // and stream sources get theirs when they load.
    if (m_spVoice != nullptr || m_iKind != KIND_3D)
        return;
    if (pkProvider == nullptr || !pkProvider->Open())
        return;
    m_spVoice = pkProvider->GetHandle()->allocateVoice();  // null when every 3D voice is taken
    m_iShare = iShare;
}

bool QmSource::LoadShared(QmSource* pkOther) {
    if (m_iKind == KIND_QUICK) {
        if (pkOther->m_spVoice == nullptr || pkOther->m_spVoice->data() == nullptr || Audio::AudioDriver::get() == nullptr)
            return false;
        m_spVoice = Audio::AudioDriver::get()->createQuickVoice();
        m_spVoice->setData(pkOther->m_spVoice->data());
    } else {
        if (pkOther->m_spData == nullptr || m_spVoice == nullptr)
            return false;
        // Both sources now hold the same sample data, and each plays it through its own voice, so
        // position and volume stay separate.
        m_spData = pkOther->m_spData;
        m_spVoice->setData(m_spData);
    }
    SetFlagBits(LOADED_MASK, true);
    return true;
}

bool QmSource::Load() {
    // Fails without a name, when already loaded, or for a 3D source that SetFileName() could give
    // no voice.
    if (!m_bHasName || IsLoaded() || (m_spVoice == nullptr && m_iKind == KIND_3D))
        return false;
    Audio::AudioDriver* pkDriver = Audio::AudioDriver::get();
    if (pkDriver == nullptr)
        return false;
    if (m_iShare != 0 && !GetFlagBits(NEVER_SHARE_MASK)) {
        for (QmSource* pkOther : QmSoundSystem::GetSingleton()->GetSources()) {
            // The first other loaded source with this base name decides. If its kind differs, the
            // search ends and the file is decoded below. If the kind matches, the result of
            // LoadShared() is final.
            if (pkOther == this || pkOther->m_kBaseName != m_kBaseName || !pkOther->m_bHasName || !pkOther->IsLoaded())
                continue;
            if (pkOther->m_iKind == KIND_STREAM)
                break;
            if (pkOther->m_iKind != m_iKind)
                break;
            return LoadShared(pkOther);
        }
    }
    Audio::PcmData kPcm;
    std::string kError;
    Audio::FileType eType = Audio::kFileUnknown;
    if (!Audio::decodeAudioFile(m_kFileName, kPcm, kError, &eType))
        return false;
    // 3D sources take only PCM wave, ADPCM wave and MP3 files. The other kinds take whatever the
    // decoder could read.
    if (m_iKind == KIND_3D && eType != Audio::kFilePcmWave && eType != Audio::kFileAdpcmWave && eType != Audio::kFileMpeg3)
        return false;
    std::shared_ptr<Audio::SampleData> spData = Audio::SampleData::create(kPcm);
    if (spData == nullptr)
        return false;
    if (m_iKind == KIND_3D) {
        // The source keeps its own reference to the data, which is where LoadShared() finds it for
        // later 3D sources.
        m_spData = spData;
    } else {
        m_spVoice = m_iKind == KIND_STREAM ? pkDriver->createStreamVoice() : pkDriver->createQuickVoice();
    }
    m_spVoice->setData(spData);
    SetFlagBits(LOADED_MASK, true);
    return true;
}

bool QmSource::Unload() {
    if (!IsLoaded() || m_spVoice == nullptr)
        return false;
    // This drops the voice too, so a 3D source needs SetFileName() again before its next Load().
    // The same name will do, since the missing voice makes it allocate a new one.
    ReleaseHandle();
    SetFlagBits(LOADED_MASK, false);
    return true;
}

bool QmSource::Play() {
    if (!IsLoaded() || m_spVoice == nullptr)
        return false;
    // The loop flag is read only here, so a SetLoop() during playback takes effect at the next
    // Play().
    m_spVoice->setLoopCount(GetLoop() ? 0 : 1);
    m_spVoice->start();
    return true;
}

bool QmSource::Stop() {
    if (!IsLoaded() || m_spVoice == nullptr)
        return false;
    m_spVoice->stop();
    return true;
}

int QmSource::GetStatus() const {
    if (!IsLoaded() || m_spVoice == nullptr)
        return NOT_LOADED;
    const int iStatus = m_spVoice->status();
    // Quick voices report their own set of status codes, so they are translated apart from the
    // sample codes below. An unknown code in either set reads as NOT_LOADED.
    if (m_iKind == KIND_QUICK) {
        switch (iStatus) {
        case Audio::kQuickDone: return DONE;
        case Audio::kQuickLoaded: return LOADED;
        case Audio::kQuickPlaying: return PLAYING;
        default: return NOT_LOADED;
        }
    }
    switch (iStatus) {
    case Audio::kSampleFree: return FREE;
    case Audio::kSampleDone: return DONE;
    case Audio::kSamplePlaying: return PLAYING;
    case Audio::kSampleStopped: return STOPPED;
    case Audio::kSamplePlayingReleased: return PLAYING_RELEASED;
    default: return NOT_LOADED;
    }
}

bool QmSource::SetVolume(float fVolume) {
    if (m_spVoice == nullptr)
        return false;
    // Clamped to 0 to 1, then scaled to 0 to 127 with the fraction cut off: 0.5 gives 63. A voice
    // is enough for this, so a 3D source can be set before it is loaded.
    const float fClamped = std::clamp(fVolume, 0.0f, 1.0f);
    m_spVoice->setVolume(static_cast<int>(fClamped * 127.0f));
    if (m_iKind == KIND_QUICK)
        m_spVoice->setPan(64);
    return true;
}

void QmSource::SetPlaybackRate(int iRate) {
    if (m_spVoice != nullptr)
        m_spVoice->setPlaybackRate(iRate);
}

int QmSource::GetPlaybackRate() const { return m_spVoice != nullptr ? m_spVoice->playbackRate() : 0; }

void QmSource::SetTime(float fSeconds) {
    if (!IsLoaded() || m_spVoice == nullptr)
        return;
    if (m_iKind == KIND_3D) {
        const auto& data = m_spVoice->data();
        const int iBits = data != nullptr ? data->bitsPerSample() : 16;
        // 3D voices are positioned by bytes, counted for one channel: 0.5 s at a rate of 22050
        // with 16 bits is byte 22050. The current playback rate is used, so the same time gives
        // another offset after a rate change.
        const double dOffset = static_cast<double>(fSeconds) * m_spVoice->playbackRate() * iBits / 8.0;
        m_spVoice->setByteOffset(static_cast<std::int64_t>(dOffset));
    } else {
        m_spVoice->setMilliseconds(static_cast<std::int64_t>(fSeconds * 1000.0f));
    }
}

float QmSource::GetTime() const {
    if (!IsLoaded() || m_spVoice == nullptr)
        return 0.0f;
    if (m_iKind == KIND_3D) {
        const auto& data = m_spVoice->data();
        const double dBytesPerSecond = static_cast<double>(m_spVoice->playbackRate()) * (data != nullptr ? data->bitsPerSample() : 16) / 8.0;
        // The reverse of the sum in SetTime(). A rate of 0 answers 0 instead of dividing by zero.
        return dBytesPerSecond > 0.0 ? static_cast<float>(m_spVoice->byteOffset() / dBytesPerSecond) : 0.0f;
    }
    return static_cast<float>(m_spVoice->milliseconds()) / 1000.0f;
}

void QmSource::SetMinMaxDistance(float fMin, float fMax) {
    // The library call takes the maximum first, so the two arguments change places here.
    if (m_iKind == KIND_3D && m_spVoice != nullptr)
        m_spVoice->setDistances(fMax, fMin);
}

void QmSource::SetOrientation(const QmPoint3& kFace, const QmPoint3& kUp) {
    m_kFace = kFace;
    m_kUp = kUp;
    // The vectors are local to the source and go out at the next Update(). Until this flag is set,
    // Update() sends no orientation at all.
    SetFlagBits(ORIENTATION_MASK, true);
}

void QmSource::Update() {
    if (m_iKind != KIND_3D || m_spVoice == nullptr)
        return;
    const QmPoint3& kPos = GetWorldTranslate();
    m_spVoice->setPosition(kPos.x, kPos.y, -kPos.z);
    // Turns units per second into metres per millisecond: with 3.28 units per metre the divisor is
    // 3280, so a speed of 32.8 goes out as 0.01.
    const float fScale = QmSoundSystem::GetSingleton()->GetUnitsPerMeter() * 1000.0f;
    const QmPoint3& kVel = GetWorldVelocity();
    m_spVoice->setVelocity(kVel.x / fScale, kVel.y / fScale, -kVel.z / fScale);
    if (GetFlagBits(ORIENTATION_MASK)) {
        const QmPoint3 kFace = GetWorldRotate() * m_kFace;
        const QmPoint3 kUp = GetWorldRotate() * m_kUp;
        m_spVoice->setOrientation(kFace.x, kFace.y, -kFace.z, kUp.x, kUp.y, -kUp.z);
    }
}

// ---- QmListener

void QmListener::SetProvider(QmSoundProvider* pkProvider) {
    // Opens the provider if it is not open yet. Null or a failed open closes the listener, and
    // Update() then sends nothing. The provider itself is not remembered.
    m_bOpen = pkProvider != nullptr && (pkProvider->IsOpen() || pkProvider->Open());
}

void QmListener::Update() {
    Audio::AudioDriver* pkDriver = Audio::AudioDriver::get();
    if (!m_bOpen || pkDriver == nullptr)
        return;
    const QmPoint3& kPos = GetWorldTranslate();
    pkDriver->setListenerPosition(kPos.x, kPos.y, -kPos.z);
    // Unlike a source, the listener sends its orientation at every update, starting from its
    // default face and up vectors.
    const QmPoint3 kFace = GetWorldRotate() * m_kFace;
    const QmPoint3 kUp = GetWorldRotate() * m_kUp;
    pkDriver->setListenerOrientation(kFace.x, kFace.y, -kFace.z, kUp.x, kUp.y, -kUp.z);
    const float fScale = QmSoundSystem::GetSingleton()->GetUnitsPerMeter() * 1000.0f;
    const QmPoint3& kVel = GetWorldVelocity();
    pkDriver->setListenerVelocity(kVel.x / fScale, kVel.y / fScale, -kVel.z / fScale);
}
