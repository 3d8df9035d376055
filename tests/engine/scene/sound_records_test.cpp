// Scene-file records of the sound layer's engine side (no playback hook installed here, so
// sources stay without a library handle): QmSource, QmListener and QmSoundSystem.

#include <gtest/gtest.h>

#include "engine/scene/qm_node.h"
#include "engine/scene/qm_sound.h"
#include "engine/scene/qm_stream.h"
#include "engine/scene/qmf_bytes.h"
#include "engine/scene/geometry/geometry_test_support.h"

#include <cstring>
#include <limits>

namespace {

std::vector<unsigned char> SaveTop(QmObject* pkTop) { return QmTestSupport::SaveTops({pkTop}); }

// The bytes between the file header and the top-object list.
std::vector<unsigned char> Records(const std::vector<unsigned char>& kFile, std::uint32_t uiTopCount = 1) {
    const std::size_t uiStart = std::strlen(QmStream::HEADER_TEXT) + 1 + 8;
    return std::vector<unsigned char>(kFile.begin() + static_cast<long>(uiStart), kFile.end() - 4 - 4 * uiTopCount);
}

// The flag word of a fresh source of a kind: the spatial defaults with the source's own bits.
std::uint16_t FreshFlags(int iKind) {
    return static_cast<std::uint16_t>((QmAVObject::DEFAULT_FLAGS & ~0x0F00) | (iKind == QmSource::KIND_STREAM ? 0x0800 : 0));
}

}  // namespace

TEST(QmSoundRecords, SourceRecordIsLaidOutFieldByField) {
    QmRef<QmSource> spSource = new QmSource(QmSource::KIND_3D);
    spSource->AssignName("horn");
    spSource->SetFileName("sounds\\Horn.wav", nullptr, 0);
    spSource->SetOrientation(QmPoint3(0.0f, 0.0f, -1.0f), QmPoint3(0.0f, 1.0f, 0.0f));
    spSource->SetCone(90.0f, 180.0f, 0.5f);
    spSource->SetMinMaxDistance(2.5f, 400.0f);
    QmfBytes kExpected;
    kExpected.Counted("QmSource").Named("horn").Spatial(static_cast<std::uint16_t>(FreshFlags(0) | QmSource::ORIENTATION_MASK));
    kExpected.U32(0)                                   // kind: 3D
        .Counted("sounds\\Horn.wav")                   // file name
        .U32(0)                                        // provider name: none (empty)
        .Floats({0.0f, 0.0f, -1.0f})                   // face
        .Floats({0.0f, 1.0f, 0.0f})                    // up
        .Floats({90.0f, 180.0f, 63.0f / 127.0f})       // cone: inner, outer, outer volume (0..127 steps)
        .Floats({2.5f, 400.0f})                        // minimum, maximum distance
        .U8(0)                                         // the byte
        .F32(1.0f)                                     // volume
        .U32(0);                                       // the value the reader takes after the volume
    EXPECT_EQ(Records(SaveTop(spSource)), kExpected.Get());
}

TEST(QmSoundRecords, StreamsAndQuickSamplesHaveNoProviderName) {
    for (int iKind : {QmSource::KIND_QUICK, QmSource::KIND_STREAM}) {
        QmRef<QmSource> spSource = new QmSource(iKind);
        spSource->SetFileName("track01.mp3", nullptr, 0);
        spSource->SetCone(10.0f, 20.0f, 0.0f);  // 3D only: ignored
        QmfBytes kExpected;
        kExpected.Counted("QmSource").Named("").Spatial(FreshFlags(iKind));
        kExpected.U32(static_cast<std::uint32_t>(iKind)).Counted("track01.mp3");
        kExpected.Floats({-1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f}).Floats({360.0f, 360.0f, 1.0f}).Floats({1.0f, 1.0e9f});
        kExpected.U8(0).F32(1.0f).U32(0);
        EXPECT_EQ(Records(SaveTop(spSource)), kExpected.Get()) << "kind " << iKind;
    }
}

// A hand-made file: the loaded flag in the file's flag word is not believed, a stream gets its
// never-share bit, and the 4-byte value after the volume is consumed so the next record reads.
TEST(QmSoundRecords, SourceLoadsFromAHandMadeFile) {
    QmfBytes kFile;
    kFile.Header(QmStream::CURRENT_VERSION, 2);
    kFile.Counted("QmNode").Named("root").Spatial(0x0184).U32(1).I32(1).U32(0);
    kFile.Counted("QmSource").Named("music").Spatial(0x0084 | QmSource::LOADED_MASK | QmSource::LOOPING_MASK);
    kFile.U32(QmSource::KIND_STREAM).Counted("track03.mp3");
    kFile.Floats({1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}).Floats({45.0f, 90.0f, 0.25f}).Floats({3.0f, 30.0f});
    kFile.U8(7).F32(0.75f).U32(0xDEADBEEF);
    kFile.U32(1).I32(0);
    QmRef<QmObject> spTop = QmTestSupport::LoadTop(kFile);
    auto* pkRoot = QmDynamicCast<QmNode>(spTop.Get());
    ASSERT_NE(pkRoot, nullptr);
    auto* pkSource = QmDynamicCast<QmSource>(pkRoot->GetAt(0));
    ASSERT_NE(pkSource, nullptr);
    EXPECT_EQ(pkSource->GetKind(), QmSource::KIND_STREAM);
    EXPECT_STREQ(pkSource->GetFileName(), "track03.mp3");
    EXPECT_EQ(pkSource->GetBaseName(), "track03.mp3");
    EXPECT_FALSE(pkSource->IsLoaded());
    EXPECT_TRUE(pkSource->GetLoop());
    EXPECT_TRUE(pkSource->GetFlags() & QmSource::NEVER_SHARE_MASK);
    EXPECT_EQ(pkSource->GetFace(), QmPoint3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(pkSource->GetUp(), QmPoint3(0.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(pkSource->GetVolume(), 0.75f);
    EXPECT_FALSE(pkSource->HasHandle());
    EXPECT_FALSE(pkSource->Play());
    EXPECT_EQ(pkSource->GetStatus(), QmSource::NOT_LOADED);
}

TEST(QmSoundRecords, UnknownSourceKindOrCutRecordIsDamaged) {
    struct Case {
        std::uint32_t uiKind;
        bool bCut;
    };
    for (const Case& kCase : {Case{3, false}, Case{0xFFFFFFFF, false}, Case{0, true}}) {
        QmfBytes kFile;
        kFile.Header(QmStream::CURRENT_VERSION, 1).Counted("QmSource").Named("s").Spatial(0x0084);
        kFile.U32(kCase.uiKind).Counted("a.wav").Counted("2D");
        if (!kCase.bCut) kFile.Floats({-1, 0, 0, 0, 1, 0, 360, 360, 1, 1, 100}).U8(0).F32(1.0f).U32(0);
        kFile.U32(1).I32(0);
        EXPECT_EQ(QmTestSupport::LoadTop(kFile).Get(), nullptr) << "kind " << kCase.uiKind;
    }
}

// Saving the listener saves the sound system too: units per metre and the flag byte. Loading
// gives the one listener and the singleton back, and units of 0 are not taken.
TEST(QmSoundRecords, ListenerBringsTheSoundSystemAlong) {
    QmSoundSystem* pkSystem = QmSoundSystem::GetSingleton();
    ASSERT_TRUE(pkSystem->SetUnitsPerMeter(3.2808299f));
    QmListener* pkListener = pkSystem->GetListener();
    pkListener->SetFace(QmPoint3(0.0f, 1.0f, 0.0f));
    pkListener->SetUp(QmPoint3(0.0f, 0.0f, 1.0f));
    pkListener->AssignName("ears");

    QmfBytes kExpected;
    kExpected.Counted("QmListener").Named("ears").Spatial(pkListener->GetFlags());
    kExpected.Floats({0.0f, 1.0f, 0.0f}).Floats({0.0f, 0.0f, 1.0f});
    kExpected.Counted("QmSoundSystem").F32(3.2808299f).U8(0);
    EXPECT_EQ(Records(SaveTop(pkListener)), kExpected.Get());

    for (float fUnits : {0.0f, -2.0f, 2.0f}) {
        ASSERT_TRUE(pkSystem->SetUnitsPerMeter(3.2808299f));
        QmfBytes kFile;
        kFile.Header(QmStream::CURRENT_VERSION, 2).Counted("QmListener").Named("ears").Spatial(0x0084);
        kFile.Floats({1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f}).Counted("QmSoundSystem").F32(fUnits).U8(0);
        kFile.U32(2).I32(0).I32(1);
        QmStream kStream;
        ASSERT_TRUE(kStream.LoadFromMemory(kFile.Data(), kFile.Size())) << QmStream::LastErrorText();
        EXPECT_EQ(kStream.TopObjectAt(0), pkListener);
        EXPECT_EQ(kStream.TopObjectAt(1), pkSystem);
        EXPECT_EQ(pkListener->GetFace(), QmPoint3(1.0f, 0.0f, 0.0f));
        EXPECT_FLOAT_EQ(pkSystem->GetUnitsPerMeter(), fUnits > 0.0f ? fUnits : 3.2808299f) << fUnits;
    }
    pkSystem->SetUnitsPerMeter(1.0f);
}

TEST(QmSoundRecords, SourceRoundTripsAndDuplicates) {
    QmRef<QmSource> spSource = new QmSource(QmSource::KIND_3D);
    spSource->SetFileName("sounds\\Skid.wav", nullptr, 0);
    spSource->SetLoop(true);
    spSource->SetCone(30.0f, 60.0f, 0.2f);
    spSource->SetMinMaxDistance(1.5f, 250.0f);
    const std::vector<unsigned char> kFirst = SaveTop(spSource);
    QmRef<QmObject> pkLoaded = QmTestSupport::LoadTop(kFirst);
    ASSERT_NE(pkLoaded.Get(), nullptr);
    EXPECT_TRUE(pkLoaded->IsSameAs(spSource));
    EXPECT_EQ(SaveTop(pkLoaded.Get()), kFirst);

    QmRef<QmObject> spCopy = spSource->Duplicate();
    ASSERT_NE(spCopy.Get(), spSource.Get());
    EXPECT_TRUE(spCopy->IsSameAs(spSource));
    spSource->SetMinMaxDistance(1.5f, 251.0f);
    EXPECT_FALSE(spCopy->IsSameAs(spSource));
}

TEST(QmSoundRecords, RegistryCreatesSourcesAndYieldsTheSingletons) {
    QmStream::CreateFunction pfnSource = QmStream::FindCreateFunction("QmSource");
    ASSERT_NE(pfnSource, nullptr);
    QmRef<QmObject> spSource = pfnSource();
    auto* pkSource = QmDynamicCast<QmSource>(spSource.Get());
    ASSERT_NE(pkSource, nullptr);
    EXPECT_EQ(pkSource->GetKind(), QmSource::KIND_3D);
    EXPECT_EQ(QmStream::FindCreateFunction("QmListener")(), QmSoundSystem::GetSingleton()->GetListener());
    EXPECT_EQ(QmStream::FindCreateFunction("QmSoundSystem")(), QmSoundSystem::GetSingleton());
}

// Without a playback library the layer stays silent and answers false, never crashing.
TEST(QmSoundRecords, WithoutAHookNothingStartsOrPlays) {
    QmSoundSystem* pkSystem = QmSoundSystem::GetSingleton();
    ASSERT_EQ(pkSystem->GetHook(), nullptr);
    EXPECT_FALSE(pkSystem->Startup(".\\redist\\win32"));
    EXPECT_EQ(pkSystem->GetProviderCount(), 0u);
    QmRef<QmSource> spSource = new QmSource(QmSource::KIND_QUICK);
    spSource->SetFileName("a.wav", nullptr, 1);
    EXPECT_FALSE(spSource->Load());
    EXPECT_FALSE(spSource->SetVolume(0.5f));
    EXPECT_EQ(spSource->GetPlaybackRate(), 0);
    EXPECT_EQ(spSource->GetTime(), 0.0f);
}

// A scene file's cone volume goes through a 0..127 step count: out-of-range values clamp, and a
// NaN (a damaged file) becomes silence instead of an undefined float-to-int conversion.
TEST(QmSoundRecords, ConeOuterVolumeOutOfRangeOrNanIsClampedNotConvertedBlindly) {
    const struct {
        float fIn;
        float fExpected;
    } kCases[] = {{0.5f, 63.0f / 127.0f}, {-3.0f, 0.0f}, {7.0f, 1.0f},
                  {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                  {-std::numeric_limits<float>::quiet_NaN(), 0.0f},
                  {std::numeric_limits<float>::infinity(), 1.0f}};
    for (const auto& kCase : kCases) {
        QmRef<QmSource> spSource = new QmSource(QmSource::KIND_3D);
        spSource->SetCone(30.0f, 60.0f, kCase.fIn);
        float fInner = 0.0f, fOuter = 0.0f, fVolume = -1.0f;
        spSource->GetCone(fInner, fOuter, fVolume);
        EXPECT_EQ(fVolume, kCase.fExpected) << "volume in " << kCase.fIn;
    }
}
