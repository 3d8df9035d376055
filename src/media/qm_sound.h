#pragma once
// The engine's sound layer: QmSoundSystem (process-wide: starts and stops the sound library,
// keeps its 3D providers, the registered sources and the one listener), QmSource (a scene object
// owning one library sample or stream, following its parent node's world transform) and
// QmListener (the scene object that places the library's 3D listener).
//
// The world is right-handed in feet; the library is left-handed in metres with velocities per
// millisecond: positions go out as (x, y, -z), velocities divided by (units per metre x 1000)
// with z negated, orientation vectors rotated by the world rotation with z negated.
//
// Nothing here throws: operations answer false, 0 or do nothing when the source has no library
// handle or is not loaded. Decoded 3D sample data is shared between sources of the same base
// name by reference count, so the last sharer frees it. Main thread only.

#include "engine/scene/qm_av_object.h"
#include "engine/scene/qm_point3.h"

#include <memory>
#include <string>
#include <vector>

namespace VykPlatform::Audio {
class Provider;
class SampleData;
class Voice;
} // namespace VykPlatform::Audio

class QmListener;
class QmSource;

// One 3D provider of the library: its name, its handle and whether it is open.
class QmSoundProvider {
public:
    QmSoundProvider(std::string name, VykPlatform::Audio::Provider* handle) : m_kName(std::move(name)), m_pkHandle(handle) {}
    ~QmSoundProvider() { Close(); }
    bool Open();
    void Close();
    bool IsOpen() const { return m_bOpen; }
    const std::string& GetName() const { return m_kName; }
    VykPlatform::Audio::Provider* GetHandle() const { return m_pkHandle; }

private:
    std::string m_kName;
    VykPlatform::Audio::Provider* m_pkHandle;
    bool m_bOpen = false;
};

class QmSoundSystem {
public:
    static QmSoundSystem* GetSingleton();

    void SetWindow(void* pvWindow) { m_pvWindow = pvWindow; }
    void* GetWindow() const { return m_pvWindow; }
    bool SetUnitsPerMeter(float fUnits);
    float GetUnitsPerMeter() const { return m_fUnitsPerMeter; }
    QmListener* GetListener() const { return m_pkListener; }

    // Starts the library; the provider folder is taken from the program's own folder, never
    // from the working folder. False when no provider could be opened.
    bool Startup(const char* pcProviderFolder);
    void Shutdown();
    bool IsStarted() const { return m_bStarted; }
    // The absolute folder start-up resolved the provider folder to.
    const std::string& GetProviderFolder() const { return m_kProviderFolder; }

    std::size_t GetProviderCount() const { return m_kProviders.size(); }
    QmSoundProvider* GetProviderAt(std::size_t i) const { return i < m_kProviders.size() ? m_kProviders[i].get() : nullptr; }
    bool SetSpeakerType(QmSoundProvider* pkProvider, int iType);

    void RegisterSource(QmSource* pkSource);
    void UnregisterSource(QmSource* pkSource);
    const std::vector<QmSource*>& GetSources() const { return m_kSources; }

    // With true: the listener, then every source pushes its position; false does nothing.
    void Update(bool bAll);

    std::string GetLastError() const;

private:
    QmSoundSystem();
    ~QmSoundSystem();

    void* m_pvWindow = nullptr;
    float m_fUnitsPerMeter = 1.0f;
    unsigned char m_ucFlag = 0;
    QmListener* m_pkListener = nullptr;  // held by reference
    std::vector<QmSource*> m_kSources;
    std::vector<std::unique_ptr<QmSoundProvider>> m_kProviders;
    bool m_bStarted = false;
    std::string m_kProviderFolder;
};

class QmSource : public QmAVObject {
public:
    enum Kind { KIND_3D = 0, KIND_QUICK = 1, KIND_STREAM = 2 };
    enum Status { DONE = 0, PLAYING = 1, STOPPED = 2, FREE = 3, PLAYING_RELEASED = 4, LOADED = 5, NOT_LOADED = 6 };

    static constexpr std::uint16_t ORIENTATION_MASK = 0x100;
    static constexpr std::uint16_t LOADED_MASK = 0x200;
    static constexpr std::uint16_t LOOPING_MASK = 0x400;
    static constexpr std::uint16_t NEVER_SHARE_MASK = 0x800;

    explicit QmSource(int iKind = KIND_3D);
    ~QmSource() override;

    int GetKind() const { return m_iKind; }
    void SetFileName(const char* pcName, QmSoundProvider* pkProvider, int iShare);
    const char* GetFileName() const { return m_kFileName.empty() && !m_bHasName ? nullptr : m_kFileName.c_str(); }
    const std::string& GetBaseName() const { return m_kBaseName; }
    bool Load();
    bool Unload();
    bool Play();
    bool Stop();
    int GetStatus() const;
    bool SetVolume(float fVolume);
    void SetPlaybackRate(int iRate);
    int GetPlaybackRate() const;
    void SetTime(float fSeconds);
    float GetTime() const;
    void SetMinMaxDistance(float fMin, float fMax);
    void Update();

    bool GetLoop() const { return GetFlagBits(LOOPING_MASK); }
    void SetLoop(bool bLoop) { SetFlagBits(LOOPING_MASK, bLoop); }
    bool IsLoaded() const { return GetFlagBits(LOADED_MASK); }
    bool HasHandle() const { return m_spVoice != nullptr; }
    void SetOrientation(const QmPoint3& kFace, const QmPoint3& kUp);

    // For the engine-sample tests: the library's view of this source.
    VykPlatform::Audio::Voice* GetVoice() const { return m_spVoice.get(); }
    const std::shared_ptr<VykPlatform::Audio::SampleData>& GetSampleData() const { return m_spData; }

private:
    void ReleaseHandle();
    bool LoadShared(QmSource* pkOther);

    int m_iKind;
    std::string m_kFileName;
    bool m_bHasName = false;
    std::string m_kBaseName;
    QmSoundProvider* m_pkProvider = nullptr;
    std::unique_ptr<VykPlatform::Audio::Voice> m_spVoice;
    std::shared_ptr<VykPlatform::Audio::SampleData> m_spData;  // 3D sample data, shared by count
    int m_iShare = 0;
    QmPoint3 m_kFace{-1.0f, 0.0f, 0.0f};
    QmPoint3 m_kUp{0.0f, 1.0f, 0.0f};
};

class QmListener : public QmAVObject {
public:
    QmListener() = default;
    ~QmListener() override = default;

    void SetProvider(QmSoundProvider* pkProvider);
    void Close() { m_bOpen = false; }
    bool IsOpen() const { return m_bOpen; }
    void Update();

    const QmPoint3& GetFace() const { return m_kFace; }
    const QmPoint3& GetUp() const { return m_kUp; }
    void SetFace(const QmPoint3& kFace) { m_kFace = kFace; }
    void SetUp(const QmPoint3& kUp) { m_kUp = kUp; }

private:
    QmPoint3 m_kFace{1.0f, 0.0f, 0.0f};
    QmPoint3 m_kUp{0.0f, 1.0f, 0.0f};
    bool m_bOpen = false;
};
