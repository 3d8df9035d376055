// The player profile: creation from the template, the mapping choice, display modes, saves and
// the sound settings it applies.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <sys/stat.h>

#include "content/sound_settings.h"
#include "files/resources/profile_descriptor.h"
#include "files/scripts/profile_data_script.h"
#include "graphics/camera.h"
#include "input/player/camera_director.h"
#include "input/player/camera_set.h"
#include "input/player/player.h"
#include "input/player/player_test_support.h"
#include "media/engine_sound_synthesizer.h"
#include "platform/synth/recording_synth_library.h"
#include "support/file_size_limit.h"

namespace {

using VykPlayerTest::kVmpHeader;
using VykPlayerTest::RecordRow;
using VykPlayerTest::rows;
using VykPlayerTest::vmpRecord;
using VykVORNX::Player;

// Runs the player profile against files in a test folder and checks both the player's state and
// what it writes back. A test usually lays down a template, creates the Player singleton, which
// adopts the profile or makes one from the template, then edits the player or the profile's data,
// saves, and reads the files again. Settings text is built here with the mode, full-screen width
// and car file left open, as those are what the tests vary. The sound tests go on to the shared
// sound settings and synthesizer, and the last test drives a camera director that stores its
// choice in the profile.
std::string settingsText(const std::string& mode, const std::string& fullWidth, const std::string& carFile = "vid-car")
{
    return "DisplayName = \"Ada\";\n"
           "VideoSystem = {\n\tDevice = \"\";\n\tMode = " + mode + ";\n"
           "\tFullScreen = {\n\t\tWidth = " + fullWidth + ";\n\t\tHeight = 600;\n\t\tbpp = 16;\n\t}\n"
           "\tWindow = {\n\t\tWidth = 640;\n\t\tHeight = 480;\n\t\tbpp = 32;\n\t}\n"
           "\tWBuffer = false;\n\tMipMap = true;\n\tFilter = Bilinear;\n\tFullScreenAA = false;\n}\n"
           "SoundSystem = {\n\tEnabled = true;\n\tProvider = \"\";\n\tMasterVolume = 1;\n\tUIVolume = 0.8;\n"
           "\tMusicVolume = 0.5;\n\tHighQuality = false;\n}\n"
           "Options = {\n\tShadows = true;\n\tEnviroMap = true;\n\tViewDistance = 1;\n\tSkidMarks = true;\n"
           "\tParticles = true;\n\tTextureDetail = \"Medium\";\n}\n"
           "Game = {\n\tUnlocked = {\n\t}\n\tSingleEventUnlocked = false;\n\tCameraChoice = 0;\n}\n"
           "InputConfigCarFile = \"" + carFile + "\";\nInputConfigCameraFile = \"vid-camera\";\n";
}

// Two records, so a test that pops the last entry is left with Acceleration alone and can tell an
// edited file from the old one.
const std::string kCarFile = kVmpHeader + vmpRecord("Acceleration", "Keyboard", "Up", "Full") +
                             vmpRecord("Brake", "Keyboard", "Down", "Full");
const std::string kCameraFile = kVmpHeader + vmpRecord("Next Camera Select", "Keyboard", "C", "Full");

// A car with plain cameras only: enough for the director's choices.
class FakeCameraCar : public VykVORNX::CameraSet {
public:
    void setupScene(int) override {}
    void setActiveCamera(int) override {}
    // Gives null for an index outside the array. The pointers lead into this object, so it has to
    // outlive a director that uses it.
    VykGraphics::Camera* getCamera(int index) override { return index >= 0 && index < kCameraCount ? &cameras[index] : nullptr; }
    VykGraphics::Camera cameras[kCameraCount];
};

class PlayerTest : public VykPlayerTest::ProfileFolderTest {
protected:
    void SetUp() override
    {
        ProfileFolderTest::SetUp();
        // No synthesized engine sound unless a test asks for it.
        put("Userdata/Settings/Sound.set", "<SOUNDSETTINGS><HIGHQUALITY>0</HIGHQUALITY></SOUNDSETTINGS>");
    }
    // The singleton outlives a test unless it is destroyed here, and would carry its profile into
    // the next one. It goes before the base fixture cleans up.
    void TearDown() override
    {
        Player::destroySingleton();
        ProfileFolderTest::TearDown();
    }
    // Writes only to userdata, not to userdata/profile, so the first createSingleton finds no
    // profile and has to make one.
    void putTemplate(const std::string& settings = settingsText("WINDOWED", "800"))
    {
        put("userdata/settings.cfg", settings);
        put("userdata/vid-car.vmp", kCarFile);
        put("userdata/vid-camera.vmp", kCameraFile);
    }
    // What the settings writer makes of a settings text.
    std::string rewritten(const std::string& relative)
    {
        auto* profile = VykResource::ProfileDescriptor::acquireProfile(relative);
        EXPECT_NE(profile, nullptr);
        // A function that returns a value cannot use ASSERT, so the null case is reported above
        // and left here before the pointer is used.
        if (profile == nullptr) return "";
        std::ostringstream text;
        VykScript::writeProfileData(text, profile->getProfileData());
        // Gives back the reference taken by acquireProfile, so that this helper does not disturb
        // later counts.
        profile->release();
        return text.str();
    }
};

TEST_F(PlayerTest, MissingProfileIsWrittenFromTheTemplateAndAdopted)
{
    putTemplate();
    // Settings pass through the writer on their way to the profile, so the expected text has to
    // pass through it too. The mapping files below are compared with the template's text directly.
    const std::string expectedSettings = rewritten("userdata\\settings.cfg");
    Player* player = Player::createSingleton();
    EXPECT_EQ(Player::getSingletonPtr(), player);
    EXPECT_EQ(read("userdata/profile/settings.cfg"), expectedSettings);
    EXPECT_EQ(read("userdata/profile/vid-car.vmp"), kCarFile);
    EXPECT_EQ(read("userdata/profile/vid-camera.vmp"), kCameraFile);
    ASSERT_NE(player->getProfile(), nullptr);
    EXPECT_EQ(player->getName(), "Ada");
    EXPECT_FALSE(player->isFullScreen());
    EXPECT_EQ(player->getWindowedMode().width, 640);
    EXPECT_EQ(player->getWindowedMode().name, "640 x 480 x 32");
    EXPECT_TRUE(player->getFullScreenMode().fullScreen);
    const VykInput::VIDMapping car = player->getCarVIDMapping();
    EXPECT_TRUE(car.dirty);  // read from the profile's own file
    EXPECT_EQ(rows(car), (std::vector<RecordRow>{{"Acceleration", "Keyboard", "Up", "Full"},
                                                 {"Brake", "Keyboard", "Down", "Full"}}));

    // Made a second time from the same template, the three files come out the same.
    auto* again = Player::createDefaultProfile();
    ASSERT_NE(again, nullptr);
    // createDefaultProfile returns a profile with a reference that the caller has to release.
    again->release();
    EXPECT_EQ(read("userdata/profile/settings.cfg"), expectedSettings);
    EXPECT_EQ(read("userdata/profile/vid-car.vmp"), kCarFile);
}

TEST_F(PlayerTest, WithoutProfileOrTemplateThePlayerRunsEmptyOnTheDefaultsAndSavesNothing)
{
    put("userdata/vid-car.vmp", kCarFile);  // the keyboard defaults, no template settings
    Player* player = Player::createSingleton();
    EXPECT_EQ(player->getProfile(), nullptr);
    EXPECT_EQ(player->getName(), "Empty");
    EXPECT_FALSE(player->isFullScreen());
    EXPECT_EQ(player->getWindowedMode().width, 0);
    EXPECT_TRUE(player->getFullScreenMode().fullScreen);
    const VykInput::VIDMapping car = player->getCarVIDMapping();
    // The flag tells a mapping read from the profile's own file from the defaults, which are not
    // saved.
    EXPECT_FALSE(car.dirty);
    EXPECT_EQ(car.entries.size(), 2u);
    EXPECT_FALSE(player->saveProfile());
    EXPECT_FALSE(player->saveCarVIDMapping());
    // Neither creating the player nor the two refused saves leaves a settings file behind.
    EXPECT_FALSE(exists("userdata/profile/settings.cfg"));
}

TEST_F(PlayerTest, CorruptProfileSettingsAreLoggedAndTheDefaultProfileIsUsed)
{
    putTemplate();
    // The quote after DisplayName is never closed and neither is the brace, so the text cannot be
    // parsed.
    put("userdata/profile/settings.cfg", "DisplayName = \"Broken\nVideoSystem = {\n");
    Player* player = nullptr;
    ASSERT_NO_THROW(player = Player::createSingleton());
    ASSERT_NE(player->getProfile(), nullptr);
    EXPECT_EQ(player->getName(), "Ada");
    // The broken file on disk has been replaced by the one made from the template, so the next
    // start would read good settings.
    EXPECT_EQ(read("userdata/profile/settings.cfg"), rewritten("userdata\\settings.cfg"));
}

TEST_F(PlayerTest, CreatingThePlayerAgainReleasesThePreviousOne)
{
    putTemplate();
    Player* first = Player::createSingleton();
    ASSERT_NE(first, nullptr);
    // The leak checker reports the first Player if it was kept; the profile it held goes back
    // to the registry idle, not still held.
    Player* second = Player::createSingleton();
    EXPECT_EQ(Player::getSingletonPtr(), second);
    // One reference, the second player's own; a count of 2 would mean the first player had not let
    // go.
    EXPECT_EQ(second->getProfile()->getRefCount(), 1);
    Player::destroySingleton();
    EXPECT_EQ(Player::getSingletonPtr(), nullptr);
}

TEST_F(PlayerTest, ModeOtherThanFullIsWindowedAndSizesAreWholeNumbers)
{
    putTemplate(settingsText("FULL", "800"));
    Player* player = Player::createSingleton();
    EXPECT_TRUE(player->isFullScreen());
    // A width with a fraction (written by hand into the profile) is cut to whole pixels, in
    // the mode and in the profile; one no int holds gives 0.
    player->getProfile()->getProfileData().video.fullScreen.width = 800.7f;
    // Far beyond the largest 32-bit int, about 2.1e9, so converting it without a range check would
    // be undefined behaviour.
    player->getProfile()->getProfileData().video.fullScreen.height = 3e12f;
    // The match is case-sensitive: FULL gave full screen above, while Full counts as windowed.
    player->getProfile()->getProfileData().video.mode = "Full";
    // The player is given the profile it already holds. The extra reference stands for the one
    // handed over, so that letting go of the old profile cannot free the new one.
    player->getProfile()->addRef();
    player->setProfile(player->getProfile());
    EXPECT_EQ(player->getFullScreenMode().width, 800);
    EXPECT_EQ(player->getFullScreenMode().height, 0);
    EXPECT_FALSE(player->isFullScreen());
    ASSERT_TRUE(player->saveProfile());
    const std::string saved = read("userdata/profile/settings.cfg");
    // The mode is written from the player's state, so the hand-written Full is not carried over.
    EXPECT_NE(saved.find("Mode = WINDOWED;"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Width = 800;"), std::string::npos) << saved;
    player->setFullScreen(true);
    ASSERT_TRUE(player->saveProfile());
    EXPECT_NE(read("userdata/profile/settings.cfg").find("Mode = FULL;"), std::string::npos);
}

TEST_F(PlayerTest, DefaultMappingsAreAskedForAfreshAndNeverSaved)
{
    putTemplate();
    // With settings already in the profile folder the template's settings are not used, and the
    // car file they name exists nowhere.
    put("userdata/profile/settings.cfg", settingsText("WINDOWED", "800", "no-such-file"));
    put("userdata/profile/vid-camera.vmp", kCameraFile);
    Player* player = Player::createSingleton();
    EXPECT_TRUE(player->getCameraVIDMapping().dirty);
    // The car file the profile names is missing: the defaults, asked for afresh, never saved.
    EXPECT_EQ(player->getCarVIDMapping().entries.size(), 2u);
    // The two entries are those of userdata/vid-car.vmp, which putTemplate wrote; since they are
    // not from the profile's file, the save below is refused and creates nothing.
    EXPECT_FALSE(player->getCarVIDMapping().dirty);
    EXPECT_FALSE(player->saveCarVIDMapping());
    EXPECT_FALSE(exists("userdata/profile/no-such-file.vmp"));

    VykInput::VIDMapping edited;
    // Set by hand because this mapping was not read from a file, and a mapping without the flag is
    // not saved.
    edited.dirty = true;
    edited.addDeviceMapping({"Keyboard", "Space", "Full", "Next Camera Select", 0.05f, 1.0f});
    player->setCameraVIDMapping(edited);
    ASSERT_TRUE(player->saveCameraVIDMapping());
    EXPECT_EQ(read("userdata/profile/vid-camera.vmp"),
              kVmpHeader + "VirtualChannel \"Next Camera Select\" = {\n\tDevice = \"Keyboard\";\n\tChannel = \"Space\";\n"
                           "\tAxis = \"Full\";\n\tDeadZone = 0.05;\n\tThreshold = 1;\n}\n");
}

// A binding the player set that cannot be written (a full disk, its file gone) is reported with
// the reason, for the screen to tell, and the old file stays; once dropped without a word.
TEST_F(PlayerTest, AMappingThatCannotBeWrittenIsReportedWithItsReason)
{
    putTemplate();
    Player* player = Player::createSingleton();
    const std::string before = read("userdata/profile/vid-car.vmp");
    VykInput::VIDMapping car = player->getCarVIDMapping();
    car.entries.pop_back();
    player->setCarVIDMapping(car);
    // In a child whose files cannot grow past 16 bytes, as on a full disk.
    EXPECT_EQ(VykTest::runWithFileSizeLimit(16, [&] {
                  // Both conditions are folded into one result because the player's state changes
                  // in the child and cannot be looked at from here; true comes back as 1.
                  return !player->saveMappings() && player->getSaveError().find("could not be written") != std::string::npos;
              }),
              1);
    // The failed write has not touched the existing file, not even by cutting it short.
    EXPECT_EQ(read("userdata/profile/vid-car.vmp"), before);
    // The car's file gone, the camera's written after it: the car's reason is the one kept.
    std::filesystem::remove(at("userdata/profile/vid-car.vmp"));
    EXPECT_FALSE(player->saveMappings());
    EXPECT_NE(player->getSaveError().find("vid-car.vmp is missing"), std::string::npos) << player->getSaveError();
    // The wider save passes the mapping failure on instead of hiding it behind the parts that
    // succeeded.
    EXPECT_FALSE(player->saveAll());
    // A FIFO in its place is said as what it is, not as missing, and left there.
    ASSERT_EQ(::mkfifo(at("userdata/profile/vid-car.vmp").c_str(), 0600), 0);
    EXPECT_FALSE(player->saveMappings());
    EXPECT_NE(player->getSaveError().find("vid-car.vmp is a FIFO, not a regular file"), std::string::npos)
        << player->getSaveError();
    EXPECT_TRUE(std::filesystem::is_fifo(at("userdata/profile/vid-car.vmp")));
    std::filesystem::remove(at("userdata/profile/vid-car.vmp"));
    // Saving replaces a regular file that is already there and does not create a missing one, so
    // the file has to be put back before a save can succeed.
    put("userdata/profile/vid-car.vmp", before);
    EXPECT_TRUE(player->saveMappings());
    // A successful save clears the earlier reason, so an old message is not shown again.
    EXPECT_EQ(player->getSaveError(), "");
}

TEST_F(PlayerTest, ProfileAndMappingSavesReplaceTheFileWholeThroughATemporaryFile)
{
    putTemplate();
    Player* player = Player::createSingleton();
    // If the save wrote over the file in place without shortening it, some of these 4000 spaces
    // would remain after the one record and the comparison below would fail.
    put("userdata/profile/vid-car.vmp", kCarFile + std::string(4000, ' '));  // longer than the save
    VykInput::VIDMapping car = player->getCarVIDMapping();
    car.entries.pop_back();
    player->setCarVIDMapping(car);
    ASSERT_TRUE(player->saveCarVIDMapping());
    EXPECT_EQ(read("userdata/profile/vid-car.vmp"), kVmpHeader + vmpRecord("Acceleration", "Keyboard", "Up", "Full"));
    // The temporary file must have been renamed or removed by now; none may be left beside the
    // profile.
    for (const auto& entry : std::filesystem::directory_iterator(at("userdata/profile")))
        EXPECT_EQ(entry.path().extension().string().find("tmp"), std::string::npos) << entry.path();
}

TEST_F(PlayerTest, SoundSettingsAreAppliedClampedToTheUnitRange)
{
    put("Userdata/Settings/Sound.set",
        "<SOUNDSETTINGS><HIGHQUALITY>0</HIGHQUALITY><MUSICVOLUME>1.5</MUSICVOLUME><FXVOLUME>-0.2</FXVOLUME>"
        "<UIVOLUME>0.25</UIVOLUME></SOUNDSETTINGS>");
    // Lies outside the valid range, so a hook that was never called cannot be mistaken for a
    // volume of 0.
    float uiHeard = -1.0f;
    VykVORNX::SoundSettings::uiVolumeHook() = [&](float v) { uiHeard = v; };
    putTemplate();
    Player::createSingleton();
    // The first hook holds a reference to the local uiHeard, so it has to be replaced before this
    // test returns.
    VykVORNX::SoundSettings::uiVolumeHook() = [](float) {};
    // Loading clamps 1.5 to 1 and -0.2 to 0, while 0.25 reaches the hook unchanged.
    EXPECT_EQ(VykVORNX::SoundSettings::getSingletonPtr()->musicVolume, 1.0f);
    EXPECT_EQ(VykVORNX::SoundSettings::getSingletonPtr()->fxVolume, 0.0f);
    EXPECT_EQ(uiHeard, 0.25f);
    Player::setMusicVolume(3.0f);  // the setters store as given
    EXPECT_EQ(VykVORNX::SoundSettings::getSingletonPtr()->musicVolume, 3.0f);
    // The stored value is 3, but the getter limits what it returns to 1.
    EXPECT_EQ(Player::getMusicVolume(), 1.0f);
}

TEST_F(PlayerTest, FxVolumeOnARunningSynthesizerSetsOnlyItsOutputLevel)
{
    VykPlatform::Synth::RecordingSynthLibrary library;
    // The synthesizer is a singleton that outlives this test, yet it is given pointers to locals:
    // the library, window and device. The lines at the end switch it off and clear them before
    // those locals go out of scope.
    auto& synth = *VykSound::EngineSoundSynthesizer::getSingletonPtr();
    VykSound::EngineSoundSynthesizer::setLibrary(&library);
    // Only the addresses matter; they stand in for real handles.
    int window = 1, device = 2;
    synth.setWindowHandle(&window);
    synth.setAudioDevice(&device);
    synth.setInstallFolder(at("synth").string());
    synth.setTuningFile(at("synth/zuruzevi.ini").string());
    synth.setControlLogFile(at("ZuruzeviControl.log").string());

    VykVORNX::SoundSettings::getSingletonPtr()->masterVolume = 0.5f;
    Player::setHighQualitySound(true);
    ASSERT_TRUE(synth.isInitialised());
    // Marks where the calls made by starting up end. Each call after this point has to begin with
    // the output-level text, which rfind with position 0 checks as a prefix.
    const std::size_t callsAfterStart = library.calls.size();
    // Kept for comparison with the level after the volume change. The check against 0 further down
    // is needed too, as two silent levels would also be equal.
    const std::int32_t levelAtStart = synth.getMasterLevel();
    Player::setFxVolume(1.0f);
    // A second start would reset the output level to silence and set the library up again.
    for (std::size_t i = callsAfterStart; i < library.calls.size(); ++i)
        EXPECT_EQ(library.calls[i].rfind("49 setInstanceLevel", 0), 0u) << library.calls[i];
    EXPECT_EQ(synth.getMasterLevel(), levelAtStart);
    EXPECT_NE(synth.getMasterLevel(), 0);
    EXPECT_TRUE(Player::isHighQualitySound());

    Player::setHighQualitySound(false);
    // Switching high quality off shuts the synthesizer down, which has to happen while the library
    // is still set.
    EXPECT_FALSE(synth.isInitialised());
    synth.closeControlLog();
    synth.setWindowHandle(nullptr);
    synth.setAudioDevice(nullptr);
    VykSound::EngineSoundSynthesizer::setLibrary(nullptr);
}

} // namespace

namespace {

TEST_F(PlayerTest, ResolutionChangeSavesTheProfileAndItsOwnMappings)
{
    putTemplate(settingsText("FULL", "800"));
    Player* player = Player::createSingleton();
    ASSERT_TRUE(player->isFullScreen());
    // Changes the file behind the player's back. The player still holds both records in memory, so
    // the full text can only return through a save.
    put("userdata/profile/vid-car.vmp", kVmpHeader);  // to be written over
    player->resolutionChanging();
    EXPECT_EQ(read("userdata/profile/vid-car.vmp"), kVmpHeader);  // nothing before the change
    player->resolutionChanged(640, 480, 32);
    // No graphics subsystem here: the display is not full screen after the change.
    EXPECT_FALSE(player->isFullScreen());
    // The template said FULL, so WINDOWED shows that the save took place after the player had
    // picked up the new display state.
    EXPECT_NE(read("userdata/profile/settings.cfg").find("Mode = WINDOWED;"), std::string::npos);
    EXPECT_EQ(read("userdata/profile/vid-car.vmp"), kCarFile);
}

TEST_F(PlayerTest, MappingFileNamesThatLeaveTheProfileFolderAreNeverWritten)
{
    putTemplate();
    Player* player = Player::createSingleton();
    VykInput::VIDMapping edited = player->getCarVIDMapping();
    // A mapping without this flag is refused whatever its file is called, and the checks below
    // would then pass without testing the names.
    ASSERT_TRUE(edited.dirty);
    player->setCarVIDMapping(edited);
    // Four ways out of the folder: climbing up, a drive path, a path from the root, and a climb
    // hidden behind a subfolder.
    for (const char* name : {"..\\..\\escaped", "c:\\escaped", "\\escaped", "sub\\..\\..\\escaped"}) {
        player->getProfile()->getProfileData().inputConfigCarFile = name;
        EXPECT_FALSE(player->saveCarVIDMapping()) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(_folder.path().parent_path() / "escaped.vmp"));
    // The first name would end up here, as two steps up from userdata/profile is the top of the
    // test folder.
    EXPECT_FALSE(exists("escaped.vmp"));
}

TEST_F(PlayerTest, CameraChoiceKeepsTheLastCameraChosen)
{
    putTemplate();
    Player* player = Player::createSingleton();
    FakeCameraCar car;
    // The director keeps a pointer to this list, so the list and the car are declared before it
    // and are destroyed after it.
    std::vector<VykVORNX::CameraSet*> cars{&car};
    VykVORNX::CameraDirector director(&cars);
    // The followed car is set before Start, so the director has cameras to choose from when it
    // begins.
    director.setFollowedCar(&car);
    director.event(VykVORNX::CameraDirector::Start);
    // Reads the profile each time it is called, so a check sees what the latest tick stored.
    auto choice = [&] { return player->getProfile()->getProfileData().game.cameraChoice; };
    // Holds the channel at 1 for exactly one tick. Without the reset to 0, the next tick would see
    // the same selection again along with the new one.
    auto press = [&](int channel) {
        director.getCameraDevice().getChannel(channel).intValue = 1;
        director.tick();
        director.getCameraDevice().getChannel(channel).intValue = 0;
    };
    using Ch = VykVORNX::CameraVirtualInputDevice;
    press(Ch::kOrbitalSelect);
    EXPECT_EQ(choice(), 9u);
    press(Ch::kNextCameraSelect);  // orbital to near chase
    EXPECT_EQ(choice(), 2u);
    press(Ch::kLookBehindSelect);
    EXPECT_EQ(choice(), 8u);
    press(Ch::kNextCameraSelect);  // nothing moves from look-behind, nothing is stored
    EXPECT_EQ(choice(), 8u);
    press(Ch::kHoodSelect);
    EXPECT_EQ(choice(), 5u);
    // The stored choice is now 5, the hood camera, so a restart that used it would not end in
    // NearChase.
    director.event(VykVORNX::CameraDirector::Stop);
    director.event(VykVORNX::CameraDirector::Start);
    EXPECT_EQ(director.getState(), VykVORNX::CameraDirector::NearChase);  // the choice is never read back
}

} // namespace
