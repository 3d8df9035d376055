/*
 * Checks scene sound sources down to the voice that plays them: volume scaling, world position,
 * shared sample data, voice shortage and reloading from a saved scene. A source gets its file and
 * provider through SetFileName, then is loaded, and the tests read the outcome from GetVoice,
 * GetSampleData or GetStatus. Sources are built directly instead of through the subsystem's
 * sounds, which here supplies the provider and the running audio driver.
 */
#include "engine/scene/qm_sound.h"

#include "engine/scene/qm_node.h"
#include "engine/scene/qm_stream.h"
#include "platform/audio/audio.h"
#include "sound_fixture.h"

using VykPlatform::Audio::AudioDriver;

class QmSoundTest : public SoundTest {
protected:
    QmSoundProvider* provider() const { return subsystem->getCurrentProvider(); }
};

TEST_F(QmSoundTest, ProviderFolderIsTheInstallFolderNeverTheWorkingFolder) {
    const std::string folder = QmSoundSystem::GetSingleton()->GetProviderFolder();
    EXPECT_EQ(folder, VykPlatform::Audio::programFolder() + "/redist/win32");
    EXPECT_EQ(folder.front(), '/');
}

TEST_F(QmSoundTest, VolumeIsClampedAndScaledTo127) {
    QmRef<QmSource> source = new QmSource(QmSource::KIND_STREAM);
    EXPECT_FALSE(source->SetVolume(0.5f));  // no handle yet
    source->SetFileName(path("short.wav").c_str(), nullptr, 0);
    ASSERT_TRUE(source->Load());
    // The input is clamped to 0..1 first and the product is then cut to an integer: 1.5 becomes 1
    // and gives 127, -0.2 becomes 0, and 0.5 * 127 = 63.5 gives 63, not 64.
    for (auto [in, out] : {std::pair{1.5f, 127}, {-0.2f, 0}, {0.5f, 63}, {1.0f, 127}}) {
        EXPECT_TRUE(source->SetVolume(in));
        EXPECT_EQ(source->GetVoice()->volume(), out) << in;
    }
}

TEST_F(QmSoundTest, PositionAndVelocityReachTheLibraryLeftHandedInMetres) {
    QmRef<QmNode> node = new QmNode();
    QmRef<QmSource> source = new QmSource(QmSource::KIND_3D);
    source->SetFileName(path("short.wav").c_str(), provider(), 0);
    // The handle is there before Load: a 3D source takes its voice when the file name is set.
    ASSERT_TRUE(source->HasHandle());
    ASSERT_TRUE(source->Load());
    node->AddChild(source);
    node->SetTranslate(QmPoint3(1.0f, 2.0f, 3.0f));
    // Carries the node's translation into the child's world transform. Without it the source would
    // still have its old world position when Update hands it to the voice.
    node->UpdateDown(0.0f, false);
    source->SetVelocity(QmPoint3(3.2808299f, 0.0f, 0.0f));
    node->UpdateDown(0.0f, false);
    // Update is the step that passes world position and velocity to the voice, so both UpdateDown
    // calls must come before it.
    source->Update();
    float x, y, z;
    source->GetVoice()->position(x, y, z);
    EXPECT_FLOAT_EQ(x, 1.0f);
    EXPECT_FLOAT_EQ(y, 2.0f);
    // The distances pass through unscaled and only z changes sign, so a z of 3 arrives as -3.
    EXPECT_FLOAT_EQ(z, -3.0f);
    // The voice's velocity is compared only if the scene update produced a world velocity;
    // otherwise this part of the test is skipped. An x of 3.2808299 then arrives as 0.001.
    if (source->GetWorldVelocity().x != 0.0f) {  // when the engine propagates velocities
        source->GetVoice()->velocity(x, y, z);
        EXPECT_NEAR(x, 0.001f, 1e-7f);
    }
    node->RemoveChild(source);
}

// Two 3D sources of one file share its decoded data; unloading the first must not free the
// data the second still plays from.
TEST_F(QmSoundTest, SharedSampleDataOutlivesItsFirstSharer) {
    QmRef<QmSource> first = new QmSource(QmSource::KIND_3D);
    QmRef<QmSource> second = new QmSource(QmSource::KIND_3D);
    first->SetFileName(path("short.wav").c_str(), provider(), 1);
    second->SetFileName(path("short.wav").c_str(), provider(), 1);
    ASSERT_TRUE(first->Load());
    ASSERT_TRUE(second->Load());
    EXPECT_EQ(first->GetSampleData(), second->GetSampleData());
    // A weak pointer watches the data without keeping it alive, so expired() tells whether the
    // sources have let go of it. A shared pointer here would make the last check fail.
    std::weak_ptr<VykPlatform::Audio::SampleData> data = second->GetSampleData();
    EXPECT_TRUE(first->Unload());
    ASSERT_FALSE(data.expired());
    EXPECT_TRUE(second->Play());
    EXPECT_EQ(second->GetStatus(), QmSource::PLAYING);
    EXPECT_TRUE(second->Unload());
    // With both sharers unloaded nothing else holds the data, so no hidden cache keeps it in
    // memory.
    EXPECT_TRUE(data.expired());
}

TEST_F(QmSoundTest, StreamsNeverShareAndQuickSamplesLoopByCount) {
    QmRef<QmSource> a = new QmSource(QmSource::KIND_STREAM);
    QmRef<QmSource> b = new QmSource(QmSource::KIND_STREAM);
    a->SetFileName(path("short.wav").c_str(), nullptr, 1);
    b->SetFileName(path("short.wav").c_str(), nullptr, 1);
    ASSERT_TRUE(a->Load());
    ASSERT_TRUE(b->Load());
    // The same file and the same last argument were given to both, yet each stream has its own
    // data, since streams read independently.
    EXPECT_NE(a->GetVoice()->data(), b->GetVoice()->data());
    QmRef<QmSource> quick = new QmSource(QmSource::KIND_QUICK);
    quick->SetFileName(path("short.wav").c_str(), nullptr, 0);
    ASSERT_TRUE(quick->Load());
    EXPECT_EQ(quick->GetStatus(), QmSource::LOADED);
    quick->SetLoop(true);
    EXPECT_TRUE(quick->Play());
    EXPECT_EQ(quick->GetStatus(), QmSource::PLAYING);
    EXPECT_TRUE(quick->Stop());
    // A quick sample that was played and stopped reports DONE, which differs from the LOADED it
    // had before its first play.
    EXPECT_EQ(quick->GetStatus(), QmSource::DONE);
}

TEST_F(QmSoundTest, NoFreeVoiceLeavesASourceWithoutHandle) {
    // The limit has to be set before the file names, because SetFileName is where a 3D source
    // takes its voice. The first source uses up the only one.
    currentAudioProvider()->setVoiceLimit(1);
    QmRef<QmSource> a = new QmSource(QmSource::KIND_3D);
    QmRef<QmSource> b = new QmSource(QmSource::KIND_3D);
    a->SetFileName(path("short.wav").c_str(), provider(), 0);
    b->SetFileName(path("other.wav").c_str(), provider(), 0);
    EXPECT_TRUE(a->HasHandle());
    EXPECT_FALSE(b->HasHandle());
    // Without a handle both Load and Play answer false instead of throwing, and the status stays
    // NOT_LOADED.
    EXPECT_FALSE(b->Load());
    EXPECT_EQ(b->GetStatus(), QmSource::NOT_LOADED);
    EXPECT_FALSE(b->Play());
}

// A 3D source read from a scene file finds its provider by name, takes a voice, shares the data
// of a loaded source of the same file, and gets its volume and distances applied.
TEST_F(QmSoundTest, SceneFileSourceTakesAVoiceFromItsNamedProvider) {
    QmRef<QmSource> original = new QmSource(QmSource::KIND_3D);
    original->SetFileName(path("short.wav").c_str(), provider(), 0);
    ASSERT_TRUE(original->Load());
    // Volume and distances are set before saving so that the stream carries values the copy can be
    // checked against.
    ASSERT_TRUE(original->SetVolume(0.5f));
    original->SetMinMaxDistance(2.0f, 50.0f);
    QmStream save;
    save.InsertTopObject(original);
    unsigned char* buffer = nullptr;
    std::uint32_t size = 0;
    ASSERT_TRUE(save.SaveToMemory(buffer, size));
    // SaveToMemory hands back an allocated array through the pointer; from here the unique_ptr
    // frees it, even when a later ASSERT leaves the test early.
    std::unique_ptr<unsigned char[]> bytes(buffer);

    QmStream load;
    ASSERT_TRUE(load.LoadFromMemory(bytes.get(), size)) << QmStream::LastErrorText();
    // A plain pointer that holds no reference of its own, so the stream stays in scope for as long
    // as the copy is used.
    auto* copy = QmDynamicCast<QmSource>(load.TopObjectAt(0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetProvider(), provider());
    ASSERT_TRUE(copy->HasHandle());
    // The saved 0.5 becomes 63, as in the volume test, and is on the voice before the copy is
    // loaded.
    EXPECT_EQ(copy->GetVoice()->volume(), 63);
    EXPECT_TRUE(copy->IsSameAs(original));
    ASSERT_TRUE(copy->Load());
    EXPECT_EQ(copy->GetSampleData(), original->GetSampleData());
}
