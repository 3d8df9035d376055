#pragma once
// The engine's sound layer: QmSoundSystem (process-wide: starts and stops the sound library,
// keeps its 3D providers, the registered sources and the one listener), QmSource (a scene object
// owning one library sample or stream, following its parent node's world transform) and
// QmListener (the scene object that places the library's 3D listener).
//
// The engine holds the objects, their type records, their scene-file records and their
// registration; the playback itself goes through the QmSoundHook that the program's sound
// library installs (media/qm_sound_playback.h). Without a hook nothing plays: start-up answers
// false and every source stays without a handle, so scene files holding sources load anywhere.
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
#include <utility>
#include <vector>

// The library's own objects, opaque to the engine: a provider, a voice (sample, quick sample or
// stream handle) and decoded sample data.
namespace VykPlatform::Audio {
class Provider;
class SampleData;
class Voice;
} // namespace VykPlatform::Audio

class QmListener;
class QmSoundHook;
class QmSource;

// One 3D provider of the library: its name, its handle and whether it is open.
class QmSoundProvider {
public:
    QmSoundProvider(std::string name, VykPlatform::Audio::Provider* handle) : m_kName(std::move(name)), m_pkHandle(handle) {}
    ~QmSoundProvider() { Close(); }
    QmSoundProvider(const QmSoundProvider&) = delete;
    QmSoundProvider& operator=(const QmSoundProvider&) = delete;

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

class QmSoundSystem : public QmObject {
    QM_DECLARE_TYPE_RECORD

public:
    static QmSoundSystem* GetSingleton();
    // The registry's create function: the singleton itself.
    static QmObject* CreateObject() { return GetSingleton(); }

    // The playback half; null (the default) leaves the layer silent. Not owned.
    void SetHook(QmSoundHook* pkHook) { m_pkHook = pkHook; }
    QmSoundHook* GetHook() const { return m_pkHook; }

    void SetWindow(void* pvWindow) { m_pvWindow = pvWindow; }
    void* GetWindow() const { return m_pvWindow; }
    bool SetUnitsPerMeter(float fUnits);
    float GetUnitsPerMeter() const { return m_fUnitsPerMeter; }
    std::uint8_t GetFlag() const { return m_ucFlag; }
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
    // The first provider whose name contains the text, else the first provider; null without any.
    QmSoundProvider* FindProvider(const char* pcNamePart) const;
    bool SetSpeakerType(QmSoundProvider* pkProvider, int iType);

    void RegisterSource(QmSource* pkSource);
    void UnregisterSource(QmSource* pkSource);
    const std::vector<QmSource*>& GetSources() const { return m_kSources; }

    // With true: the listener, then every source pushes its position; false does nothing.
    void Update(bool bAll);

    std::string GetLastError() const;

    // --- QmObject operations: units per metre (applied only above 0) and the flag byte ---
    void LoadFromStream(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;

private:
    QmSoundSystem();
    ~QmSoundSystem() override;

    QmSoundHook* m_pkHook = nullptr;
    void* m_pvWindow = nullptr;
    float m_fUnitsPerMeter = 1.0f;  // engine units per metre
    std::uint8_t m_ucFlag = 0;
    QmListener* m_pkListener = nullptr;  // held by reference
    std::vector<QmSource*> m_kSources;
    std::vector<std::unique_ptr<QmSoundProvider>> m_kProviders;
    bool m_bStarted = false;
    std::string m_kProviderFolder;
};

class QmSource : public QmAVObject {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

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
    const char* GetFileName() const { return m_bHasName ? m_kFileName.c_str() : nullptr; }
    const std::string& GetBaseName() const { return m_kBaseName; }
    QmSoundProvider* GetProvider() const { return m_pkProvider; }
    int GetShare() const { return m_iShare; }
    bool Load();
    bool Unload();
    bool Play();
    bool Stop();
    int GetStatus() const;
    bool SetVolume(float fVolume);
    // 0..1: the library's volume read back, or the last value given without a handle.
    float GetVolume() const;
    void SetPlaybackRate(int iRate);
    int GetPlaybackRate() const;
    void SetTime(float fSeconds);
    float GetTime() const;
    void SetMinMaxDistance(float fMin, float fMax);
    void GetMinMaxDistance(float& fMin, float& fMax) const { fMin = m_fMinDistance; fMax = m_fMaxDistance; }
    // Angles in degrees, outer volume 0..1; sets the orientation flag (3D only).
    void SetCone(float fInner, float fOuter, float fOuterVolume);
    void GetCone(float& fInner, float& fOuter, float& fOuterVolume) const;
    void Update();

    bool GetLoop() const { return GetFlagBits(LOOPING_MASK); }
    void SetLoop(bool bLoop) { SetFlagBits(LOOPING_MASK, bLoop); }
    bool IsLoaded() const { return GetFlagBits(LOADED_MASK); }
    bool HasHandle() const { return m_spVoice != nullptr; }
    void SetOrientation(const QmPoint3& kFace, const QmPoint3& kUp);
    const QmPoint3& GetFace() const { return m_kFace; }
    const QmPoint3& GetUp() const { return m_kUp; }

    // The library's view of this source, kept by the hook.
    VykPlatform::Audio::Voice* GetVoice() const { return m_spVoice.get(); }
    std::shared_ptr<VykPlatform::Audio::Voice>& VoiceSlot() { return m_spVoice; }
    const std::shared_ptr<VykPlatform::Audio::SampleData>& GetSampleData() const { return m_spData; }
    std::shared_ptr<VykPlatform::Audio::SampleData>& SampleDataSlot() { return m_spData; }

    // --- QmObject operations ---
    QmObject* MakeDuplicate() override;
    void LoadFromStream(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;

private:
    void ReleaseHandle();
    void SetKind(int iKind);

    int m_iKind;
    std::string m_kFileName;
    bool m_bHasName = false;
    std::string m_kBaseName;
    QmSoundProvider* m_pkProvider = nullptr;
    std::shared_ptr<VykPlatform::Audio::Voice> m_spVoice;
    std::shared_ptr<VykPlatform::Audio::SampleData> m_spData;  // 3D sample data, shared by count
    int m_iShare = 0;
    QmPoint3 m_kFace{-1.0f, 0.0f, 0.0f};
    QmPoint3 m_kUp{0.0f, 1.0f, 0.0f};
    float m_fVolume = 1.0f;          // 0..1
    float m_fConeInner = 360.0f;     // degrees
    float m_fConeOuter = 360.0f;     // degrees
    float m_fConeOuterVolume = 1.0f;  // 0..1
    float m_fMinDistance = 1.0f;     // metres
    float m_fMaxDistance = 1.0e9f;   // metres
};

class QmListener : public QmAVObject {
    QM_DECLARE_TYPE_RECORD

public:
    // The registry's create function: the sound system's listener.
    static QmObject* CreateObject();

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

    // --- QmObject operations: face and up vectors; saving registers the sound system too ---
    void LoadFromStream(QmStream& kStream) override;
    bool RegisterForSave(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;

private:
    QmPoint3 m_kFace{1.0f, 0.0f, 0.0f};
    QmPoint3 m_kUp{0.0f, 1.0f, 0.0f};
    bool m_bOpen = false;
};

// The playback half of the layer, over the program's audio library. Each operation is called
// only in the state the engine side has checked (a handle where one is needed, loaded where
// the source must be loaded).
class QmSoundHook {
public:
    virtual ~QmSoundHook() = default;

    // Starts the library for the provider folder (resolved to an absolute folder under the
    // program's own folder) and lists its 3D providers; false when no device opens.
    virtual bool StartLibrary(const char* pcFolder, std::string& kResolvedFolder,
                              std::vector<std::pair<std::string, VykPlatform::Audio::Provider*>>& kProviders) = 0;
    virtual void StopLibrary() = 0;
    virtual std::string LastError() const = 0;

    virtual bool OpenProvider(VykPlatform::Audio::Provider* pkProvider) = 0;
    virtual void CloseProvider(VykPlatform::Audio::Provider* pkProvider) = 0;
    // Sets the speaker type; true when the provider reads back the same type.
    virtual bool SetSpeakerType(VykPlatform::Audio::Provider* pkProvider, int iType) = 0;

    // A 3D voice from the source's provider into its voice slot (none when all are taken).
    virtual void AllocateVoice(QmSource& kSource) = 0;
    // Halts and drops the voice and the source's hold on its sample data.
    virtual void ReleaseVoice(QmSource& kSource) = 0;
    // Plays from another loaded source's data (a quick sample copies its handle).
    virtual bool LoadShared(QmSource& kSource, QmSource& kOther) = 0;
    // Reads and decodes the source's file into its voice (a new voice for quick and stream).
    virtual bool LoadFile(QmSource& kSource) = 0;

    virtual void Play(QmSource& kSource, int iLoopCount) = 0;  // 0 endless
    virtual void Stop(QmSource& kSource) = 0;
    virtual int Status(const QmSource& kSource) const = 0;  // a QmSource::Status
    virtual void SetVolume(QmSource& kSource, int iVolume) = 0;  // 0..127
    virtual int GetVolume(const QmSource& kSource) const = 0;
    virtual void SetPlaybackRate(QmSource& kSource, int iRate) = 0;
    virtual int GetPlaybackRate(const QmSource& kSource) const = 0;
    virtual void SetTime(QmSource& kSource, float fSeconds) = 0;
    virtual float GetTime(const QmSource& kSource) const = 0;
    virtual void SetDistances(QmSource& kSource, float fMax, float fMin) = 0;
    // Library coordinates already converted (left-handed metres, per millisecond).
    virtual void PlaceSource(QmSource& kSource, const QmPoint3& kPos, const QmPoint3& kVel, const QmPoint3* pkFace,
                             const QmPoint3* pkUp) = 0;
    virtual void PlaceListener(const QmPoint3& kPos, const QmPoint3& kFace, const QmPoint3& kUp, const QmPoint3& kVel) = 0;
};
