/*
 * Checks how the game, sound and video settings get their values, when they are written to the
 * user's Settings folder and which calls they make to the application and the synthesizer. A test
 * places a file, and the first getSingletonPtr reads it or falls back on defaults. Video writes
 * its file on creation, game and sound on release, so release followed by a new fetch plays the
 * part of a restart. The singletons and hooks outlive a single test, which is why the fixture
 * clears them. The second half puts a recording synthesizer behind the hooks and checks the order
 * of its calls.
 */
#include "content/game_settings.h"
#include "content/sound_settings.h"
#include "content/video_settings.h"

#include "content_test_support.h"

#include "core/damaged_file_notes.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using VykContentTest::ContentTest;
using VykVORNX::GameSettings;
using VykVORNX::SoundSettings;
using VykVORNX::VideoSettings;

class SettingsTest : public ContentTest {
protected:
    // Sound is released while the hooks are still set, because with high quality on its release
    // calls the shutdown hook. The hooks are emptied next, since their lambdas refer to objects of
    // the test that is ending. The base class comes last because releasing still writes settings
    // files.
    void TearDown() override {
        GameSettings::releaseSingleton();
        SoundSettings::releaseSingleton();
        VideoSettings::releaseSingleton();
        VykVORNX::getEngineSoundHooks() = {};
        ContentTest::TearDown();
    }
    void writeSettings(const std::string& name, const std::string& text) {
        VykFilesTest::writeBytes(userFile("Settings", name), text);
    }
};

TEST_F(SettingsTest, FirstStartHasTheValuesAtCreationAndWritesVideoAtOnce) {
    const GameSettings& game = *GameSettings::getSingletonPtr();
    EXPECT_FLOAT_EQ(game.ffStrength, 0.5f);
    EXPECT_TRUE(game.showGauge && game.showSlip && game.showBackup && game.showTree && game.showProgress &&
                game.showHelp);
    const SoundSettings& sound = *SoundSettings::getSingletonPtr();
    EXPECT_FALSE(sound.drivingMusic);
    EXPECT_TRUE(sound.highQuality);
    EXPECT_EQ(sound.provider, "");
    // All four volumes start at 1, so their sum is 4.
    EXPECT_FLOAT_EQ(sound.masterVolume + sound.fxVolume + sound.uiVolume + sound.musicVolume, 4.0f);

    // Fetching the instance is enough to write the file; no setter or release is needed. The
    // element name ENVIROMENTMAPS is spelled this way in the file and has to stay so for the text
    // to match.
    VideoSettings::getSingletonPtr();
    EXPECT_EQ(readUserFile("Settings", "Video.set"),
              "<VIDEOSETTINGS>\r\n<CARDETAIL>Medium</CARDETAIL>\r\n<TRACKDETAIL>Medium</TRACKDETAIL>\r\n"
              "<DRIVERANIM>1</DRIVERANIM>\r\n<STAGINGANIM>1</STAGINGANIM>\r\n<PITANIM>1</PITANIM>\r\n"
              "<RACEANIM>1</RACEANIM>\r\n<TOWANIM>1</TOWANIM>\r\n<SHADOWS>1</SHADOWS>\r\n<DETAILMAPS>0</DETAILMAPS>\r\n"
              "<CROWDS>0</CROWDS>\r\n<ENVIROMENTMAPS>1</ENVIROMENTMAPS>\r\n<GLOSSMAPS>1</GLOSSMAPS>\r\n"
              "<SMOKELEVEL>0.5</SMOKELEVEL>\r\n</VIDEOSETTINGS>\r\n");
    // The game settings were created above but are written only on release, so no file exists yet.
    EXPECT_FALSE(std::filesystem::exists(userFile("Settings", "Game.set")));
}

TEST_F(SettingsTest, ReleaseWritesGameAndSoundInFileOrderAndTheNextStartReadsThem) {
    GameSettings* game = GameSettings::getSingletonPtr();
    game->showTree = false;
    // 0.08 has no exact float, so the expected text also checks that it is written in short form
    // and not as a long row of digits.
    game->ffStrength = 0.08f;
    GameSettings::releaseSingleton();
    EXPECT_EQ(readUserFile("Settings", "Game.set"),
              "<GAMESETTINGS>\r\n<SHOWGAUGE>1</SHOWGAUGE>\r\n<SHOWSLIP>1</SHOWSLIP>\r\n<SHOWBACKUP>1</SHOWBACKUP>\r\n"
              "<SHOWTREE>0</SHOWTREE>\r\n<SHOWPROGRESS>1</SHOWPROGRESS>\r\n<SHOWHELP>1</SHOWHELP>\r\n"
              "<FFSTRENGTH>0.08</FFSTRENGTH>\r\n</GAMESETTINGS>\r\n");
    // The release above ended the life of the object behind game; this fetch builds a new one from
    // the file.
    EXPECT_FALSE(GameSettings::getSingletonPtr()->showTree);
    EXPECT_FLOAT_EQ(GameSettings::getSingletonPtr()->ffStrength, 0.08f);

    // Each volume its own value, so a volume saved or read under another's element shows.
    SoundSettings* sound = SoundSettings::getSingletonPtr();
    // The ampersand and angle brackets must be escaped on writing and restored on reading, or the
    // provider would break the markup.
    sound->provider = "Fast & <3D>";
    // The four volumes are sums of powers of two, such as 0.875 = 0.5 + 0.25 + 0.125, so neither
    // the float nor its decimal text is rounded.
    sound->masterVolume = 0.875f;
    sound->fxVolume = 0.75f;
    sound->uiVolume = 0.5f;
    sound->musicVolume = 0.25f;
    SoundSettings::releaseSingleton();
    EXPECT_EQ(readUserFile("Settings", "Sound.set"),
              "<SOUNDSETTINGS>\r\n<DRIVINGMUSIC>0</DRIVINGMUSIC>\r\n<HIGHQUALITY>1</HIGHQUALITY>\r\n"
              "<PROVIDER>Fast &amp; &lt;3D&gt;</PROVIDER>\r\n<MASTERVOLUME>0.875</MASTERVOLUME>\r\n"
              "<FXVOLUME>0.75</FXVOLUME>\r\n<UIVOLUME>0.5</UIVOLUME>\r\n<MUSICVOLUME>0.25</MUSICVOLUME>\r\n"
              "</SOUNDSETTINGS>\r\n");
    const SoundSettings& read = *SoundSettings::getSingletonPtr();
    EXPECT_EQ(read.provider, "Fast & <3D>");
    EXPECT_FLOAT_EQ(read.masterVolume, 0.875f);
    EXPECT_FLOAT_EQ(read.fxVolume, 0.75f);
    EXPECT_FLOAT_EQ(read.uiVolume, 0.5f);
    EXPECT_FLOAT_EQ(read.musicVolume, 0.25f);
}

// There are two sets of defaults. Values at creation hold when no usable file exists; once the
// root element is found, a missing element takes the reader's default instead. Driving music,
// detail maps and crowds show the difference: off at creation, on here.
TEST_F(SettingsTest, ElementsMissingFromAFileWithTheRootTakeTheReadersDefaults) {
    writeSettings("Sound.set", "<SOUNDSETTINGS/>");
    writeSettings("Video.set", "<VIDEOSETTINGS></VIDEOSETTINGS>");
    // Any number but zero counts as on, so 2 turns the help on. A strength that is not a number
    // falls back to 0.5.
    writeSettings("Game.set", "<GAMESETTINGS><SHOWHELP>2</SHOWHELP><SHOWSLIP>0</SHOWSLIP>"
                              "<FFSTRENGTH>abc</FFSTRENGTH></GAMESETTINGS>");
    EXPECT_TRUE(SoundSettings::getSingletonPtr()->drivingMusic);
    const VideoSettings& video = *VideoSettings::getSingletonPtr();
    EXPECT_TRUE(video.detailMaps && video.crowds && video.shadows && video.towAnim);
    EXPECT_FLOAT_EQ(video.smokeLevel, 0.5f);
    EXPECT_EQ(video.carDetailLevel, 2);
    EXPECT_EQ(video.carDetail, "Medium");
    const GameSettings& game = *GameSettings::getSingletonPtr();
    EXPECT_TRUE(game.showHelp);
    EXPECT_FALSE(game.showSlip);
    EXPECT_FLOAT_EQ(game.ffStrength, 0.5f);
}

// Without the expected root nothing is taken over, not even the DRIVINGMUSIC element inside the
// foreign one, and the values at creation remain.
TEST_F(SettingsTest, FileWithoutTheRootLeavesTheValuesAtCreation) {
    writeSettings("Sound.set", "<OTHER><DRIVINGMUSIC>1</DRIVINGMUSIC></OTHER>");
    writeSettings("Video.set", "not xml at all");
    EXPECT_FALSE(SoundSettings::getSingletonPtr()->drivingMusic);
    EXPECT_FALSE(VideoSettings::getSingletonPtr()->crowds);
    EXPECT_NE(readUserFile("Settings", "Video.set").find("<CROWDS>0</CROWDS>"), std::string::npos)
        << "a file without the root is replaced by the defaults";
}

// One bad byte turned the player's settings into defaults, written over the file at exit without
// a word: the unreadable file is kept as <name>.bad and the loss is logged.
TEST_F(SettingsTest, UnreadableSettingsFileIsKeptAsBadAndLogged) {
    // Taking the notes also empties the shared store, which is what makes the count of one below
    // meaningful.
    VykApplication::takeDamagedFileNotes();  // none of another test's
    // The text is broken twice: XML does not allow the byte 1, and the closing root tag is cut
    // short. The hex escape ends before the angle bracket because that is no hex digit.
    const std::string damaged = "<GAMESETTINGS><SHOWTREE>0</SHOWTREE>\x01<FFSTRENGTH>0.2</FFSTRENGTH></GAMESETT";
    writeSettings("Game.set", damaged);
    writeSettings("Sound.set", " \r\n");
    ::testing::internal::CaptureStderr();
    // SHOWTREE is 0 ahead of the bad byte, yet the value is true: nothing is used from a file that
    // cannot be read to its end.
    EXPECT_TRUE(GameSettings::getSingletonPtr()->showTree);
    SoundSettings::getSingletonPtr();
    const std::string logged = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(readUserFile("Settings", "Game.set.bad"), damaged);
    EXPECT_NE(logged.find("Settings file Game.set unreadable"), std::string::npos) << logged;
    EXPECT_NE(logged.find("kept as Game.set.bad"), std::string::npos) << logged;
    // A blank file holds nothing to lose.
    EXPECT_FALSE(std::filesystem::exists(userFile("Settings", "Sound.set.bad")));
    EXPECT_EQ(logged.find("Sound.set"), std::string::npos) << logged;
    // Noted for the game's box too, naming the file, why and where the copy is.
    const std::vector<std::string> notes = VykApplication::takeDamagedFileNotes();
    // One note for two files: the blank Sound.set adds none. The assertion also guards the
    // indexing below.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("Settings\\Game.set was not read: "), std::string::npos) << notes[0];
    EXPECT_NE(notes[0].find("kept as "), std::string::npos) << notes[0];
    EXPECT_NE(notes[0].find("Game.set.bad"), std::string::npos) << notes[0];
}

TEST_F(SettingsTest, DetailWordsAndSmokeRules) {
    VideoSettings& video = *VideoSettings::getSingletonPtr();
    // The stored word takes the standard spelling whatever case was passed in.
    video.setCarDetail("medium");
    EXPECT_EQ(video.carDetail, "Medium");
    const std::pair<const char*, int> words[] = {{"Low", 1}, {"Medium", 2}, {"High", 3}, {"Ultra", 4}};
    for (const auto& [word, level] : words) {
        video.setTrackDetail(word);
        EXPECT_EQ(video.trackDetail, word);
        EXPECT_EQ(video.trackDetailLevel, level);
    }
    video.setTrackDetail("ULTRA ");
    EXPECT_EQ(video.trackDetailLevel, 4);

    // The level is held to 0 to 1 and then turned into a factor. Below 0.05 the factor is 0; from
    // there the rows fit 0.6 + 0.4 times the level, so 0.05 gives 0.62, 0.5 gives 0.8 and 1 gives
    // 1. NaN needs a row of its own, since every ordering comparison with it is false and a simple
    // clamp would let it through.
    const struct {
        float level, stored, factor;
    } smoke[] = {{0.04f, 0.04f, 0.0f}, {0.05f, 0.05f, 0.62f}, {2.0f, 1.0f, 1.0f}, {-1.0f, 0.0f, 0.0f},
                 {std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f}, {0.5f, 0.5f, 0.8f}};
    for (const auto& row : smoke) {
        video.setSmokeLevel(row.level);
        EXPECT_FLOAT_EQ(video.smokeLevel, row.stored) << row.level;
        EXPECT_FLOAT_EQ(video.smokeFactor, row.factor) << row.level;
    }
}

TEST_F(SettingsTest, ApplyingSettersCallTheApplicationWithTrackThenCar) {
    std::vector<std::pair<int, int>> calls;
    VideoSettings::applyDetailLevelsHook() = [&calls](int track, int car) { calls.emplace_back(track, car); };
    VideoSettings& video = *VideoSettings::getSingletonPtr();
    // Both details start at Medium, level 2. Setting the car to Ultra therefore reports 2 and 4,
    // and setting the track to Low reports 1 with the car still at 4.
    video.setCarDetailAndApply("Ultra");
    video.setTrackDetailAndApply("Low");
    // The lambda refers to the local vector, and the fixture's TearDown does not reset this hook,
    // so the test has to do it.
    VideoSettings::applyDetailLevelsHook() = nullptr;
    // The extra parentheses keep the preprocessor from splitting the macro argument at the commas
    // of the template and the braces.
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{2, 4}, {1, 4}}));
}

TEST_F(SettingsTest, ProviderDecidesWhetherPositionsPassUnchanged) {
    std::vector<bool> flags;
    VykVORNX::getEngineSoundHooks().setPositionsUnchanged = [&flags](bool on) { flags.push_back(on); };
    SoundSettings& sound = *SoundSettings::getSingletonPtr();
    // Every call reports a flag, even one equal to the last, so six names give six entries. The
    // fourth and fifth names show that letter case matters.
    for (const char* name : {"Dolby Surround", "", "Miles Fast 2D", "RAD Game Tools", "rad lowercase", "OpenAL"})
        sound.setProvider(name);
    EXPECT_EQ(flags, (std::vector<bool>{false, true, false, false, true, true}));
}

TEST_F(SettingsTest, ReleasingSoundStopsTheSynthesizerOnlyWhenHighQuality) {
    int stops = 0;
    // Counts the call and returns true, since the counter is at least 1 by then.
    VykVORNX::getEngineSoundHooks().shutdown = [&stops] { return ++stops > 0; };
    SoundSettings::getSingletonPtr()->highQuality = false;
    SoundSettings::releaseSingleton();
    EXPECT_EQ(stops, 0);
    // The release above saved the switch as off, and the new instance reads that back, so it must
    // be turned on again.
    SoundSettings::getSingletonPtr()->highQuality = true;
    SoundSettings::releaseSingleton();
    EXPECT_EQ(stops, 1);
}

TEST_F(SettingsTest, RestoreDefaultsWritesAtOnce) {
    SoundSettings& sound = *SoundSettings::getSingletonPtr();
    sound.drivingMusic = true;
    sound.provider = "X";
    // Driving music goes back to its value at creation, off, and not to the reader's default for a
    // missing element, which is on. The file is checked without a release to show that the write
    // is immediate.
    sound.restoreDefaults();
    EXPECT_FALSE(sound.drivingMusic);
    EXPECT_NE(readUserFile("Settings", "Sound.set").find("<PROVIDER/>"), std::string::npos);
    VideoSettings& video = *VideoSettings::getSingletonPtr();
    video.crowds = true;
    video.restoreDefaults();
    EXPECT_NE(readUserFile("Settings", "Video.set").find("<CROWDS>0</CROWDS>"), std::string::npos);
}

} // namespace

namespace {

// The engine-sound switch on a recording synthesizer: "init", "stop" and "level <x>".
class EngineSoundSwitchTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        auto& hooks = VykVORNX::getEngineSoundHooks();
        // The lambda reads startable when it is called, so a test can make the start fail by
        // clearing it after SetUp.
        hooks.initialize = [this] {
            calls.push_back("init");
            return startable;
        };
        hooks.shutdown = [this] {
            calls.push_back("stop");
            return true;
        };
        hooks.setMasterVolume = [this](float level) {
            // std::to_string gives six decimals, such as 0.400000; the first four characters leave
            // 0.40, enough to tell the levels apart and free of float noise.
            calls.push_back("level " + std::to_string(level).substr(0, 4));
            return true;
        };
        // Fetched after the hooks are in place. Creating the settings makes no call of its own, as
        // the tests expect their lists to begin with what they do themselves.
        sound = SoundSettings::getSingletonPtr();
        sound->masterVolume = 0.5f;
        sound->fxVolume = 0.8f;
    }
    std::vector<std::string> calls;
    bool startable = true;
    // Borrowed from the singleton, which the inherited TearDown releases.
    SoundSettings* sound = nullptr;
};

TEST_F(EngineSoundSwitchTest, StartingSetsTheLevelToMasterTimesEffects) {
    EXPECT_TRUE(sound->startEngineSound());
    EXPECT_TRUE(sound->highQuality);
    EXPECT_EQ(calls, (std::vector<std::string>{"init", "level 0.40"}));
}

TEST_F(EngineSoundSwitchTest, ASynthesizerThatCannotStartLeavesTheSwitchOffAndVolumeChangesQuiet) {
    startable = false;
    EXPECT_FALSE(sound->startEngineSound());
    // The switch was on by default, so the failed start has actively turned it off. The volume
    // call then finds it off, returns false and reaches no hook.
    EXPECT_FALSE(sound->highQuality);
    EXPECT_FALSE(sound->setEngineSoundVolume(0.2f));
    EXPECT_EQ(calls, (std::vector<std::string>{"init"}));
}

TEST_F(EngineSoundSwitchTest, AVolumeChangeWhileRunningSetsOnlyTheLevel) {
    sound->startEngineSound();
    // Drops the calls of the start, so the list shows what the volume change does alone: 0.5 times
    // 0.2, and no second init.
    calls.clear();
    EXPECT_TRUE(sound->setEngineSoundVolume(0.2f));
    EXPECT_EQ(calls, (std::vector<std::string>{"level 0.10"}));
}

TEST_F(EngineSoundSwitchTest, AVolumeSetWhileOffIsUsedByTheNextStart) {
    // Setting the field directly turns the switch off without a stop call, which keeps the list
    // empty. The refused volume is remembered all the same: the start uses 0.5 times 0.4.
    sound->highQuality = false;
    EXPECT_FALSE(sound->setEngineSoundVolume(0.4f));
    EXPECT_TRUE(calls.empty());
    sound->startEngineSound();
    EXPECT_EQ(calls, (std::vector<std::string>{"init", "level 0.20"}));
}

TEST_F(EngineSoundSwitchTest, StoppingASwitchThatIsOffDoesNotCallTheSynthesizer) {
    sound->highQuality = false;
    sound->stopEngineSound();
    EXPECT_TRUE(calls.empty());
    sound->startEngineSound();
    sound->stopEngineSound();
    EXPECT_FALSE(sound->highQuality);
    EXPECT_EQ(calls.back(), "stop");
}

} // namespace
