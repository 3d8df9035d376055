// The engine's sound layer: state, sharing and the world-to-library conversion; the library
// calls go through the installed QmSoundHook.

#include "engine/scene/qm_sound.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Cuts after the last backslash, slash or colon, so "sounds\door.wav" and "c:door.wav" both give
// "door.wav". A name ending in a separator gives an empty string.
std::string BaseNameOf(const std::string& kName) {
    const std::size_t uiSlash = kName.find_last_of("\\/:");
    return uiSlash == std::string::npos ? kName : kName.substr(uiSlash + 1);
}

// Looked up again on each use, so an exchanged hook takes effect at once. Null while none is
// installed, which callers must check.
QmSoundHook* Hook() { return QmSoundSystem::GetSingleton()->GetHook(); }

// World to library: left-handed (z negated), velocities per millisecond in metres.
QmPoint3 ToLibrary(const QmPoint3& kWorld, float fDivisor) {
    return QmPoint3(kWorld.x / fDivisor, kWorld.y / fDivisor, -kWorld.z / fDivisor);
}

// With 3.28 units per metre the divisor is 3280, so 32.8 units per second becomes 0.01 metres per
// millisecond. It cannot be zero, because SetUnitsPerMeter takes only values above 0.
float VelocityDivisor() { return QmSoundSystem::GetSingleton()->GetUnitsPerMeter() * 1000.0f; }

} // namespace

// ---- QmSoundProvider

bool QmSoundProvider::Open() {
    // Opening twice is harmless: an open provider answers true without another library call, so
    // callers need not track the state.
    if (m_bOpen)
        return true;
    QmSoundHook* pkHook = Hook();
    if (pkHook == nullptr || m_pkHandle == nullptr || !pkHook->OpenProvider(m_pkHandle))
        return false;
    pkHook->SetSpeakerType(m_pkHandle, 0);
    m_bOpen = true;
    return true;
}

void QmSoundProvider::Close() {
    if (!m_bOpen)
        return;
    if (QmSoundHook* pkHook = Hook())
        pkHook->CloseProvider(m_pkHandle);
    // Cleared even when no hook is left to call, so the record never stays open after Close.
    m_bOpen = false;
}

// ---- QmSoundSystem

QM_IMPLEMENT_TYPE_RECORD(QmSoundSystem, QmObject)

QmSoundSystem* QmSoundSystem::GetSingleton() {
    // Lives for the whole process; its own reference keeps scene files that name it from
    // deleting it when they let go.
    static QmSoundSystem* s_pkSystem = [] {
        auto* pkSystem = new QmSoundSystem();
        pkSystem->IncRefCount();
        return pkSystem;
    }();
    return s_pkSystem;
}

QmSoundSystem::QmSoundSystem() {
    // Runs while GetSingleton is still initialising its static, so nothing called from here may
    // ask for the singleton again. The reference taken next keeps the listener alive when scene
    // objects drop theirs; the destructor gives it back.
    m_pkListener = new QmListener();
    m_pkListener->IncRefCount();
}

QmSoundSystem::~QmSoundSystem() { m_pkListener->ReleaseReference(); }

bool QmSoundSystem::SetUnitsPerMeter(float fUnits) {
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    // The old scale then stays in force.
    if (!(fUnits > 0.0f))
        return false;
    m_fUnitsPerMeter = fUnits;
    return true;
}

bool QmSoundSystem::Startup(const char* pcProviderFolder) {
    if (m_pkHook == nullptr)
        return false;
    std::vector<std::pair<std::string, VykPlatform::Audio::Provider*>> kLibraryProviders;
    if (!m_pkHook->StartLibrary(pcProviderFolder, m_kProviderFolder, kLibraryProviders))
        return false;
    // Old records go only once the library has started; a failed start returns above and leaves
    // them alone.
    m_kProviders.clear();
    for (auto& [kName, pkHandle] : kLibraryProviders) {
        auto spRecord = std::make_unique<QmSoundProvider>(kName, pkHandle);
        // A trial opening: providers that cannot open are left out of the list, and the others are
        // closed again until a source or the listener needs them.
        if (!spRecord->Open())
            continue;
        spRecord->Close();
        m_kProviders.push_back(std::move(spRecord));
    }
    // A library without one usable provider counts as a failed start and is stopped again, so
    // false never leaves it running from here.
    m_bStarted = !m_kProviders.empty();
    if (!m_bStarted)
        m_pkHook->StopLibrary();
    return m_bStarted;
}

void QmSoundSystem::Shutdown() {
    // Destroying the records closes their providers through the hook, and unloading the sources
    // releases their voices through it too. Both must therefore happen before StopLibrary.
    m_kProviders.clear();
    for (QmSource* pkSource : m_kSources)
        pkSource->Unload();
    m_pkListener->Close();
    if (m_pkHook != nullptr)
        m_pkHook->StopLibrary();
    m_bStarted = false;
}

QmSoundProvider* QmSoundSystem::FindProvider(const char* pcNamePart) const {
    if (m_kProviders.empty())
        return nullptr;
    if (pcNamePart != nullptr) {
        // The match is case-sensitive and takes the first hit in the library's order. An empty
        // text matches the first provider.
        for (const auto& spProvider : m_kProviders) {
            if (spProvider->GetName().find(pcNamePart) != std::string::npos)
                return spProvider.get();
        }
    }
    return m_kProviders.front().get();
}

bool QmSoundSystem::SetSpeakerType(QmSoundProvider* pkProvider, int iType) {
    if (pkProvider == nullptr || !pkProvider->IsOpen() || m_pkHook == nullptr)
        return false;
    return m_pkHook->SetSpeakerType(pkProvider->GetHandle(), iType);
}

// The list holds plain pointers without a reference. The QmSource constructor and destructor keep
// it in step, and its order decides which source Load finds first for sharing.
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

std::string QmSoundSystem::GetLastError() const { return m_pkHook != nullptr ? m_pkHook->LastError() : "no sound library"; }

// ---- QmSource

QM_IMPLEMENT_TYPE_RECORD(QmSource, QmAVObject)
QM_IMPLEMENT_CREATE_FUNCTION(QmSource)

QmSource::QmSource(int iKind) : m_iKind(iKind) {
    SetKind(iKind);
    SetFlagBits(LOOPING_MASK | LOADED_MASK | ORIENTATION_MASK, false);
    QmSoundSystem::GetSingleton()->RegisterSource(this);
}

QmSource::~QmSource() {
    // The handle goes; shared sample data is released by count.
    m_spVoice.reset();
    m_spData.reset();
    QmSoundSystem::GetSingleton()->UnregisterSource(this);
}

void QmSource::SetKind(int iKind) {
    m_iKind = iKind;
    // Derived from the kind on each call, so a flag word read from a scene file cannot leave a
    // stream shareable.
    SetFlagBits(NEVER_SHARE_MASK, iKind == KIND_STREAM);
}

void QmSource::ReleaseHandle() {
    // The hook goes first because it needs the voice still in its slot. The resets then empty both
    // slots even without a hook.
    if (QmSoundHook* pkHook = Hook())
        pkHook->ReleaseVoice(*this);
    m_spVoice.reset();
    m_spData.reset();
}

void QmSource::SetFileName(const char* pcName, QmSoundProvider* pkProvider, int iShare) {
    const std::string kName = pcName != nullptr ? pcName : "";
    // A new name gives up a loaded voice, while a 3D voice that is not yet loaded stays and serves
    // the new name. The same name with a voice in place changes nothing, not even provider or
    // share. The same name without a voice goes on, which lets a source try again for one.
    if (m_bHasName && kName != m_kFileName) {
        if (IsLoaded())
            ReleaseHandle();
    } else if (m_bHasName && kName == m_kFileName && m_spVoice != nullptr) {
        return;
    }
    SetFlagBits(LOADED_MASK, false);
    m_kFileName = kName;
    m_bHasName = pcName != nullptr;
    m_kBaseName = BaseNameOf(kName);
    m_pkProvider = pkProvider;
    // Only 3D sources get their voice here; quick and stream sources receive theirs from LoadFile.
    if (m_spVoice != nullptr || m_iKind != KIND_3D)
        return;
    QmSoundHook* pkHook = Hook();
    if (pkHook == nullptr || pkProvider == nullptr || !pkProvider->Open())
        return;
    pkHook->AllocateVoice(*this);  // no handle when every 3D voice is taken
    m_iShare = iShare;
}

bool QmSource::Load() {
    if (!m_bHasName || IsLoaded() || (m_spVoice == nullptr && m_iKind == KIND_3D))
        return false;
    QmSoundHook* pkHook = Hook();
    if (pkHook == nullptr)
        return false;
    // Sharing goes by base name, so "a/step.wav" can take the data of a loaded "b/step.wav". The
    // first loaded source of that name decides: the same kind is shared, another kind ends the
    // search and the file is read. A failed LoadShared is final, with no fallback to the file.
    if (m_iShare != 0 && !GetFlagBits(NEVER_SHARE_MASK)) {
        for (QmSource* pkOther : QmSoundSystem::GetSingleton()->GetSources()) {
            if (pkOther == this || !pkOther->m_bHasName || pkOther->m_kBaseName != m_kBaseName || !pkOther->IsLoaded())
                continue;
            if (pkOther->m_iKind == KIND_STREAM || pkOther->m_iKind != m_iKind)
                break;
            if (!pkHook->LoadShared(*this, *pkOther))
                return false;
            SetFlagBits(LOADED_MASK, true);
            return true;
        }
    }
    if (!pkHook->LoadFile(*this))
        return false;
    SetFlagBits(LOADED_MASK, true);
    return true;
}

bool QmSource::Unload() {
    if (!IsLoaded() || m_spVoice == nullptr)
        return false;
    // Drops the voice as well as the data. A 3D source must go through SetFileName again before
    // Load accepts it; other kinds can call Load directly.
    ReleaseHandle();
    SetFlagBits(LOADED_MASK, false);
    return true;
}

bool QmSource::Play() {
    QmSoundHook* pkHook = Hook();
    if (!IsLoaded() || m_spVoice == nullptr || pkHook == nullptr)
        return false;
    // The hook takes a loop count: 0 repeats endlessly, 1 plays once.
    pkHook->Play(*this, GetLoop() ? 0 : 1);
    return true;
}

bool QmSource::Stop() {
    QmSoundHook* pkHook = Hook();
    if (!IsLoaded() || m_spVoice == nullptr || pkHook == nullptr)
        return false;
    pkHook->Stop(*this);
    return true;
}

int QmSource::GetStatus() const {
    QmSoundHook* pkHook = Hook();
    if (!IsLoaded() || m_spVoice == nullptr || pkHook == nullptr)
        return NOT_LOADED;
    return pkHook->Status(*this);
}

bool QmSource::SetVolume(float fVolume) {
    const float fClamped = std::clamp(fVolume, 0.0f, 1.0f);
    QmSoundHook* pkHook = Hook();
    if (m_spVoice == nullptr || pkHook == nullptr)
        return false;
    // The library has whole steps from 0 to 127 and the cast cuts downwards: 0.5 gives 63.5, then
    // 63, and 63 / 127 is stored as about 0.496. Without a voice the stored volume is untouched,
    // so LoadFromStream and MakeDuplicate set the field themselves first.
    const int iVolume = static_cast<int>(fClamped * 127.0f);
    pkHook->SetVolume(*this, iVolume);
    m_fVolume = static_cast<float>(iVolume) / 127.0f;
    return true;
}

float QmSource::GetVolume() const {
    QmSoundHook* pkHook = Hook();
    if (m_spVoice == nullptr || pkHook == nullptr)
        return m_fVolume;
    return static_cast<float>(pkHook->GetVolume(*this)) / 127.0f;
}

void QmSource::SetPlaybackRate(int iRate) {
    if (QmSoundHook* pkHook = Hook(); pkHook != nullptr && m_spVoice != nullptr)
        pkHook->SetPlaybackRate(*this, iRate);
}

int QmSource::GetPlaybackRate() const {
    QmSoundHook* pkHook = Hook();
    return pkHook != nullptr && m_spVoice != nullptr ? pkHook->GetPlaybackRate(*this) : 0;
}

void QmSource::SetTime(float fSeconds) {
    if (QmSoundHook* pkHook = Hook(); pkHook != nullptr && IsLoaded() && m_spVoice != nullptr)
        pkHook->SetTime(*this, fSeconds);
}

float QmSource::GetTime() const {
    QmSoundHook* pkHook = Hook();
    return pkHook != nullptr && IsLoaded() && m_spVoice != nullptr ? pkHook->GetTime(*this) : 0.0f;
}

void QmSource::SetMinMaxDistance(float fMin, float fMax) {
    if (m_iKind != KIND_3D)
        return;
    m_fMinDistance = fMin;
    m_fMaxDistance = fMax;
    // The hook takes the maximum first, the reverse of this method's order.
    if (QmSoundHook* pkHook = Hook(); pkHook != nullptr && m_spVoice != nullptr)
        pkHook->SetDistances(*this, fMax, fMin);
}

void QmSource::SetCone(float fInner, float fOuter, float fOuterVolume) {
    // The library here has no cones: the values are kept for the scene file and copies.
    if (m_iKind != KIND_3D)
        return;
    m_fConeInner = fInner;
    m_fConeOuter = fOuter;
    // A volume that is not a number (a damaged scene file) counts as silence: clamping leaves it
    // NaN, and converting NaN to a step count is undefined.
    const float fVolume = std::isnan(fOuterVolume) ? 0.0f : std::clamp(fOuterVolume, 0.0f, 1.0f);
    m_fConeOuterVolume = static_cast<float>(static_cast<int>(fVolume * 127.0f)) / 127.0f;
    // Also raises the orientation flag, so Update starts sending vectors. Loading and duplicating
    // save the flag beforehand and restore it afterwards.
    SetFlagBits(ORIENTATION_MASK, true);
}

void QmSource::GetCone(float& fInner, float& fOuter, float& fOuterVolume) const {
    fInner = m_fConeInner;
    fOuter = m_fConeOuter;
    fOuterVolume = m_fConeOuterVolume;
}

void QmSource::SetOrientation(const QmPoint3& kFace, const QmPoint3& kUp) {
    m_kFace = kFace;
    m_kUp = kUp;
    SetFlagBits(ORIENTATION_MASK, true);
}

void QmSource::Update() {
    QmSoundHook* pkHook = Hook();
    if (m_iKind != KIND_3D || m_spVoice == nullptr || pkHook == nullptr)
        return;
    const QmPoint3 kPos = ToLibrary(GetWorldTranslate(), 1.0f);
    const QmPoint3 kVel = ToLibrary(GetWorldVelocity(), VelocityDivisor());
    // Face and up are kept in local space and turned by the current world rotation on each update;
    // the divisor of 1 leaves only the z flip. Without the flag, null pointers tell the hook that
    // there is no orientation.
    if (GetFlagBits(ORIENTATION_MASK)) {
        const QmPoint3 kFace = ToLibrary(GetWorldRotate() * m_kFace, 1.0f);
        const QmPoint3 kUp = ToLibrary(GetWorldRotate() * m_kUp, 1.0f);
        pkHook->PlaceSource(*this, kPos, kVel, &kFace, &kUp);
    } else {
        pkHook->PlaceSource(*this, kPos, kVel, nullptr, nullptr);
    }
}

// ---- QmListener

QM_IMPLEMENT_TYPE_RECORD(QmListener, QmAVObject)

QmObject* QmListener::CreateObject() { return QmSoundSystem::GetSingleton()->GetListener(); }

void QmListener::SetProvider(QmSoundProvider* pkProvider) {
    // Opens the provider if necessary. Null or a failed opening closes the listener, and Update
    // then sends nothing.
    m_bOpen = pkProvider != nullptr && (pkProvider->IsOpen() || pkProvider->Open());
}

void QmListener::Update() {
    QmSoundHook* pkHook = Hook();
    if (!m_bOpen || pkHook == nullptr)
        return;
    pkHook->PlaceListener(ToLibrary(GetWorldTranslate(), 1.0f), ToLibrary(GetWorldRotate() * m_kFace, 1.0f),
                          ToLibrary(GetWorldRotate() * m_kUp, 1.0f), ToLibrary(GetWorldVelocity(), VelocityDivisor()));
}
