// The sound layer's engine side against a recording playback hook: provider start-up, sharing,
// loop counts and the world-to-library conversion under rotation, scale and unit changes,
// checked against double-precision arithmetic of its own.

#include <gtest/gtest.h>

#include "engine/scene/qm_node.h"
#include "engine/scene/qm_sound.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using VykPlatform::Audio::Provider;
using VykPlatform::Audio::Voice;

// Opaque library objects: the engine never looks inside them.
char g_acProviders[4];
char g_acVoices[8];

// A provider's identity is just its address in g_acProviders, so the index can be recovered by
// subtracting the start of the array.
Provider* FakeProvider(int i) { return reinterpret_cast<Provider*>(&g_acProviders[i]); }

// Stands in for the playback library. Most commands are logged as text in call order, so a test
// can compare the whole sequence at once; placements are kept as values instead, and each new one
// overwrites the last.
class RecordingHook final : public QmSoundHook {
public:
    std::vector<std::string> m_kCalls;
    std::vector<bool> m_kOpens{true, true, true};  // per provider: whether it opens
    // Counts down as voices are handed out and never goes back up, since ReleaseVoice only logs.
    int m_iFreeVoices = 8;
    QmPoint3 m_kPos, m_kVel, m_kFace, m_kUp;
    bool m_bOriented = false;

    // Starting always succeeds here, so a failed Startup in these tests comes from the providers
    // not opening.
    bool StartLibrary(const char*, std::string& kResolved, std::vector<std::pair<std::string, Provider*>>& kProviders) override {
        m_kCalls.push_back("start");
        kResolved = "/install/redist/win32";
        const char* apcNames[] = {"First 3D", "Broken 3D", "Plain 2D"};
        for (int i = 0; i < 3; ++i) kProviders.emplace_back(apcNames[i], FakeProvider(i));
        return true;
    }
    void StopLibrary() override { m_kCalls.push_back("stop"); }
    std::string LastError() const override { return "recorded"; }
    bool OpenProvider(Provider* pk) override {
        // The address of g_acProviders[2] gives 2, which picks the matching entry of m_kOpens.
        const int i = static_cast<int>(reinterpret_cast<char*>(pk) - g_acProviders);
        m_kCalls.push_back("open " + std::to_string(i));
        return m_kOpens[static_cast<std::size_t>(i)];
    }
    void CloseProvider(Provider* pk) override {
        m_kCalls.push_back("close " + std::to_string(reinterpret_cast<char*>(pk) - g_acProviders));
    }
    bool SetSpeakerType(Provider*, int iType) override { return iType == 0; }
    void AllocateVoice(QmSource& kSource) override {
        // With no voice left the slot stays untouched, and that is how the source learns that it
        // has no handle.
        if (m_iFreeVoices == 0) return;
        // The first call takes index 7 and the eighth index 0. The deleter does nothing because
        // the voices are bytes of a static array and must not be freed.
        kSource.VoiceSlot().reset(reinterpret_cast<Voice*>(&g_acVoices[--m_iFreeVoices]), [](Voice*) {});
    }
    void ReleaseVoice(QmSource&) override { m_kCalls.push_back("release"); }
    bool LoadShared(QmSource&, QmSource& kOther) override {
        // Logs the source that is shared from, not the one being loaded.
        m_kCalls.push_back("share " + std::string(kOther.GetFileName()));
        return true;
    }
    bool LoadFile(QmSource& kSource) override {
        m_kCalls.push_back("read " + std::string(kSource.GetFileName()));
        // Other kinds get their voice while loading. A 3D source gets none here and depends on a
        // separate AllocateVoice call.
        if (kSource.GetKind() != QmSource::KIND_3D) AllocateVoice(kSource);
        return true;
    }
    void Play(QmSource&, int iLoopCount) override { m_kCalls.push_back("play " + std::to_string(iLoopCount)); }
    void Stop(QmSource&) override { m_kCalls.push_back("halt"); }
    int Status(const QmSource&) const override { return QmSource::PLAYING; }
    void SetVolume(QmSource&, int iVolume) override { m_kCalls.push_back("volume " + std::to_string(iVolume)); }
    int GetVolume(const QmSource&) const override { return 0; }
    void SetPlaybackRate(QmSource&, int) override {}
    int GetPlaybackRate(const QmSource&) const override { return 0; }
    void SetTime(QmSource&, float) override {}
    float GetTime(const QmSource&) const override { return 0.0f; }
    void SetDistances(QmSource&, float fMax, float fMin) override {
        // The casts drop fractions, so distances in the tests should be whole numbers.
        m_kCalls.push_back("distances " + std::to_string(static_cast<int>(fMax)) + " " + std::to_string(static_cast<int>(fMin)));
    }
    void PlaceSource(QmSource&, const QmPoint3& kPos, const QmPoint3& kVel, const QmPoint3* pkFace, const QmPoint3* pkUp) override {
        m_kPos = kPos;
        m_kVel = kVel;
        // A null face means the source has no orientation. m_kFace and m_kUp then keep older
        // values, so check m_bOriented before reading them.
        m_bOriented = pkFace != nullptr;
        if (pkFace) m_kFace = *pkFace;
        if (pkUp) m_kUp = *pkUp;
    }
    // Writes the same fields as PlaceSource, so after an update that places both, only the later
    // call can be seen.
    void PlaceListener(const QmPoint3& kPos, const QmPoint3& kFace, const QmPoint3& kUp, const QmPoint3& kVel) override {
        m_kPos = kPos;
        m_kFace = kFace;
        m_kUp = kUp;
        m_kVel = kVel;
    }
};

// Runs each test on a started sound system with a fresh hook. The system is a singleton that
// outlives the test while the hook dies with the fixture, so whatever a test changes in the system
// has to be put back.
class QmSoundHookTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The hook goes in before Startup, which reaches the library only through it.
        m_pkSystem->SetHook(&m_kHook);
        ASSERT_TRUE(m_pkSystem->Startup(".\\redist\\win32"));
        // Drops the start-up entries so that a test's log begins with its own calls.
        m_kHook.m_kCalls.clear();
    }
    void TearDown() override {
        // Shutdown comes first, while the hook can still receive the stop. The pointer is then
        // cleared because m_kHook is about to be destroyed, and the units are reset for later
        // tests.
        m_pkSystem->Shutdown();
        m_pkSystem->SetHook(nullptr);
        m_pkSystem->SetUnitsPerMeter(1.0f);
    }

    QmSoundSystem* m_pkSystem = QmSoundSystem::GetSingleton();
    RecordingHook m_kHook;
};

// A rotation of fAngle radians about the unit axis, entries from Rodrigues' formula in double.
void AxisRotation(double dAngle, double dX, double dY, double dZ, double aadOut[3][3]) {
    // For a quarter turn about z, c is 0 and s and t are 1, so the rows become (0, -1, 0), (1, 0,
    // 0) and (0, 0, 1), which carries x onto y.
    const double c = std::cos(dAngle), s = std::sin(dAngle), t = 1.0 - c;
    const double adRow0[3] = {t * dX * dX + c, t * dX * dY - s * dZ, t * dX * dZ + s * dY};
    const double adRow1[3] = {t * dX * dY + s * dZ, t * dY * dY + c, t * dY * dZ - s * dX};
    const double adRow2[3] = {t * dX * dZ - s * dY, t * dY * dZ + s * dX, t * dZ * dZ + c};
    for (int j = 0; j < 3; ++j) {
        aadOut[0][j] = adRow0[j];
        aadOut[1][j] = adRow1[j];
        aadOut[2][j] = adRow2[j];
    }
}

QmMatrix3x3 ToMatrix(const double aad[3][3]) {
    QmMatrix3x3 kM;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) kM.SetEntry(i, j, static_cast<float>(aad[i][j]));
    return kM;
}

// Multiplies the matrix by a column vector. adIn and adOut must be different arrays, because
// adOut[0] is written before adIn[0] is last read.
void Apply(const double aad[3][3], const double adIn[3], double adOut[3]) {
    for (int i = 0; i < 3; ++i) adOut[i] = aad[i][0] * adIn[0] + aad[i][1] * adIn[1] + aad[i][2] * adIn[2];
}

// The tolerance is absolute and leaves room for the engine's float arithmetic against the
// double-precision expectation.
void ExpectPoint(const QmPoint3& kGot, double dX, double dY, double dZ, const char* pcWhat) {
    EXPECT_NEAR(kGot.x, dX, 1e-4) << pcWhat;
    EXPECT_NEAR(kGot.y, dY, 1e-4) << pcWhat;
    EXPECT_NEAR(kGot.z, dZ, 1e-4) << pcWhat;
}

}  // namespace

TEST_F(QmSoundHookTest, ProvidersThatFailToOpenAreNotListedAndNoneMeansNoStart) {
    // The fixture has already started the system with all providers opening, so it is shut down
    // and started again with new answers.
    m_pkSystem->Shutdown();
    m_kHook.m_kOpens = {true, false, true};
    m_kHook.m_kCalls.clear();
    ASSERT_TRUE(m_pkSystem->Startup(".\\redist\\win32"));
    // Each provider is opened once as a trial and closed again at once. The one that fails to open
    // gets no close.
    EXPECT_EQ(m_kHook.m_kCalls,
              (std::vector<std::string>{"start", "open 0", "close 0", "open 1", "open 2", "close 2"}));
    ASSERT_EQ(m_pkSystem->GetProviderCount(), 2u);
    // The list has no gaps: the library's third provider moves up to index 1. FindProvider is
    // satisfied with part of a name.
    EXPECT_EQ(m_pkSystem->GetProviderAt(1)->GetName(), "Plain 2D");
    EXPECT_EQ(m_pkSystem->FindProvider("2D"), m_pkSystem->GetProviderAt(1));
    EXPECT_EQ(m_pkSystem->FindProvider("Broken"), m_pkSystem->GetProviderAt(0));  // not listed: the first
    // The folder is the one the hook resolved, not the path passed to Startup.
    EXPECT_EQ(m_pkSystem->GetProviderFolder(), "/install/redist/win32");

    m_pkSystem->Shutdown();
    m_kHook.m_kOpens = {false, false, false};
    m_kHook.m_kCalls.clear();
    EXPECT_FALSE(m_pkSystem->Startup(".\\redist\\win32"));
    // The library was already started when the last provider failed, so Startup has to stop it
    // again before returning false.
    EXPECT_EQ(m_kHook.m_kCalls.back(), "stop");
    EXPECT_EQ(m_pkSystem->GetProviderCount(), 0u);
}

// The first 3D file name opens the provider. Sharing looks for a loaded source of the same base name (folders dropped, case kept); a
// stream never shares, and a loop plays with count 0, a single pass with 1.
TEST_F(QmSoundHookTest, SharingAndLoopCounts) {
    QmSoundProvider* pkProvider = m_pkSystem->GetProviderAt(0);
    QmRef<QmSource> spFirst = new QmSource(QmSource::KIND_3D);
    QmRef<QmSource> spSecond = new QmSource(QmSource::KIND_3D);
    QmRef<QmSource> spOtherCase = new QmSource(QmSource::KIND_3D);
    // This name uses backslashes and the next one slashes; both must reduce to Horn.wav for the
    // two to share.
    spFirst->SetFileName("sounds\\Horn.wav", pkProvider, 1);
    spSecond->SetFileName("other/folder/Horn.wav", pkProvider, 1);
    spOtherCase->SetFileName("horn.wav", pkProvider, 1);
    ASSERT_TRUE(spFirst->Load());
    ASSERT_TRUE(spSecond->Load());
    ASSERT_TRUE(spOtherCase->Load());
    QmRef<QmSource> spStream = new QmSource(QmSource::KIND_STREAM);
    QmRef<QmSource> spStream2 = new QmSource(QmSource::KIND_STREAM);
    spStream->SetFileName("track01.mp3", nullptr, 1);
    spStream2->SetFileName("track01.mp3", nullptr, 1);
    ASSERT_TRUE(spStream->Load());
    ASSERT_TRUE(spStream2->Load());
    // The provider opens once although three sources name it. The second source shares the first
    // one's sample, the lower-case name is read separately, and the stream is read twice.
    EXPECT_EQ(m_kHook.m_kCalls, (std::vector<std::string>{"open 0", "read sounds\\Horn.wav", "share sounds\\Horn.wav",
                                                          "read horn.wav", "read track01.mp3", "read track01.mp3"}));
    m_kHook.m_kCalls.clear();
    // Looping belongs to the source, not to the sample, so spSecond still plays a single pass.
    spFirst->SetLoop(true);
    EXPECT_TRUE(spFirst->Play());
    EXPECT_TRUE(spSecond->Play());
    EXPECT_EQ(m_kHook.m_kCalls, (std::vector<std::string>{"play 0", "play 1"}));
}

// Volumes are clamped to 0..1 and sent as 0..127; distances go out maximum first.
TEST_F(QmSoundHookTest, VolumeAndDistancesReachTheLibraryInItsUnits) {
    QmRef<QmSource> spSource = new QmSource(QmSource::KIND_3D);
    spSource->SetFileName("a.wav", m_pkSystem->GetProviderAt(0), 0);
    // 0.5 * 127 is 63.5 and goes out as 63, so the step is cut off, not rounded.
    for (float f : {1.5f, -0.2f, 0.5f}) EXPECT_TRUE(spSource->SetVolume(f));
    spSource->SetMinMaxDistance(3.0f, 90.0f);
    EXPECT_EQ(m_kHook.m_kCalls,
              (std::vector<std::string>{"open 0", "volume 127", "volume 0", "volume 63", "distances 90 3"}));
}

TEST_F(QmSoundHookTest, NoFreeVoiceLeavesTheSourceWithoutAHandle) {
    // Must be set before SetFileName, since a 3D source is expected to have asked for its voice by
    // the time that call returns.
    m_kHook.m_iFreeVoices = 0;
    QmRef<QmSource> spSource = new QmSource(QmSource::KIND_3D);
    spSource->SetFileName("a.wav", m_pkSystem->GetProviderAt(0), 0);
    EXPECT_FALSE(spSource->HasHandle());
    // The hook's LoadFile never fails, so the refusal comes from the source lacking a handle.
    EXPECT_FALSE(spSource->Load());
    EXPECT_EQ(spSource->GetStatus(), QmSource::NOT_LOADED);
}

// A source under a rotated, scaled and moved node: its library position is the world position
// with z negated, its orientation the world rotation applied to face and up, z negated.
TEST_F(QmSoundHookTest, SourcePlacementUnderRotationAndScale) {
    // AxisRotation needs a unit axis, and (1, 2, 3) has length sqrt(14).
    const double dInv = 1.0 / std::sqrt(14.0);
    double aadR[3][3];
    AxisRotation(0.7, 1.0 * dInv, 2.0 * dInv, 3.0 * dInv, aadR);
    QmRef<QmNode> spNode = new QmNode;
    spNode->SetRotate(ToMatrix(aadR));
    spNode->SetScale(2.5f);
    spNode->SetTranslate(QmPoint3(10.0f, -4.0f, 7.0f));
    QmRef<QmSource> spSource = new QmSource(QmSource::KIND_3D);
    spSource->SetFileName("a.wav", m_pkSystem->GetProviderAt(0), 0);
    spSource->SetTranslate(QmPoint3(0.5f, -1.0f, 2.0f));
    spSource->SetOrientation(QmPoint3(0.0f, 0.0f, -1.0f), QmPoint3(0.0f, 1.0f, 0.0f));
    spNode->AddChild(spSource);
    // The order matters: the child is attached first, UpdateBranch then works out world transforms
    // from the parent, and Update sends the result to the hook.
    spNode->UpdateBranch(0.0f, true);
    spSource->Update();

    const double adLocal[3] = {0.5, -1.0, 2.0};
    double adRotated[3];
    Apply(aadR, adLocal, adRotated);
    // The order is rotate, scale, translate, then negate z. Without the rotation the local point
    // (0.5, -1, 2) would land at (11.25, -6.5, 12) and be sent as (11.25, -6.5, -12).
    ExpectPoint(m_kHook.m_kPos, 10.0 + 2.5 * adRotated[0], -4.0 + 2.5 * adRotated[1], -(7.0 + 2.5 * adRotated[2]),
                "position");
    // Stops here if no orientation arrived, since the face and up fields would then hold nothing
    // from this source.
    ASSERT_TRUE(m_kHook.m_bOriented);
    const double adFace[3] = {0.0, 0.0, -1.0}, adUp[3] = {0.0, 1.0, 0.0};
    double adF[3], adU[3];
    Apply(aadR, adFace, adF);
    Apply(aadR, adUp, adU);
    // Only the rotation applies to directions; the node's scale of 2.5 and its translation must
    // not show up in them.
    ExpectPoint(m_kHook.m_kFace, adF[0], adF[1], -adF[2], "face");
    ExpectPoint(m_kHook.m_kUp, adU[0], adU[1], -adU[2], "up");
    spNode->RemoveChild(spSource);
}

// The listener: velocity in feet per second becomes metres per millisecond for the units in use.
TEST_F(QmSoundHookTest, ListenerPlacementAndVelocityUnits) {
    double aadR[3][3];
    // The axis is already of unit length, as 0.36 + 0.64 is 1.
    AxisRotation(-1.1, 0.0, 0.6, 0.8, aadR);
    QmListener* pkListener = m_pkSystem->GetListener();
    pkListener->SetProvider(m_pkSystem->GetProviderAt(0));
    ASSERT_TRUE(pkListener->IsOpen());
    pkListener->SetFace(QmPoint3(1.0f, 0.0f, 0.0f));
    pkListener->SetUp(QmPoint3(0.0f, 1.0f, 0.0f));
    pkListener->SetRotate(ToMatrix(aadR));
    pkListener->SetTranslate(QmPoint3(1.0f, 2.0f, 3.0f));
    pkListener->SetVelocity(QmPoint3(32.808299f, -6.5616598f, 3.2808299f));
    pkListener->UpdateBranch(0.0f, true);
    // At 3.2808299 units per metre the x velocity 32.808299 is 10 metres per second, sent as 0.01
    // per millisecond. At 1 unit per metre it is sent as 0.032808. The position is the same in
    // both passes.
    for (float fUnits : {1.0f, 3.2808299f}) {
        m_pkSystem->SetUnitsPerMeter(fUnits);
        m_pkSystem->Update(true);
        const double dDivisor = static_cast<double>(fUnits) * 1000.0;
        ExpectPoint(m_kHook.m_kPos, 1.0, 2.0, -3.0, "position");
        // The velocity is not turned by the listener's rotation; it is only rescaled, with z
        // negated.
        ExpectPoint(m_kHook.m_kVel, 32.808299 / dDivisor, -6.5616598 / dDivisor, -3.2808299 / dDivisor, "velocity");
        const double adFace[3] = {1.0, 0.0, 0.0};
        double adF[3];
        Apply(aadR, adFace, adF);
        ExpectPoint(m_kHook.m_kFace, adF[0], adF[1], -adF[2], "face");
    }
    // The listener belongs to the singleton system and outlives this test, so its transform and
    // velocity are reset and it is closed.
    pkListener->SetRotate(QmMatrix3x3::Identity);
    pkListener->SetTranslate(QmPoint3(0.0f, 0.0f, 0.0f));
    pkListener->SetVelocity(QmPoint3(0.0f, 0.0f, 0.0f));
    pkListener->Close();
}
