// The load functions of the script formats and their descriptors, on a temporary data folder.

#include "files/file_cipher.h"
#include "files/file_subsystem.h"
#include "files/files_test_support.h"
#include "files/resources/ai_pers_descriptor.h"
#include "files/resources/driving_path_descriptor.h"
#include "files/resources/dynamics_descriptor.h"
#include "files/resources/profile_descriptor.h"
#include "files/resources/resource_subsystem.h"
#include "files/resources/sectors_descriptor.h"
#include "files/resources/team_descriptor.h"
#include "files/resources/vid_mapping_descriptor.h"
#include "files/scripts/font_data_script.h"
#include "files/scripts/script_test_support.h"
#include "files/scripts/vid_mapping_data_script.h"
#include "files/xml.h"
#include "core/damaged_file_notes.h"

#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;
using VykFilesTest::readBytes;
using VykFilesTest::writeBytes;
using VykResource::Resource;
using VykResource::ResourceSubsystem;

// Registry names use backslashes and are relative to a root folder, while the paths given to put
// use forward slashes and start at the temporary folder.
const std::string kProfile = "userdata\\profile\\settings.cfg";

// Gives each test its own temporary folder, served by new file and resource singletons. The folder
// has two roots, Data and the folder itself, so "ai\\aipers.aip" is found under Data and
// "userdata\\..." directly below the folder. Tests place files with put, load them by registry
// name, and release what they acquired.
class ScriptDescriptorsTest : public ::testing::Test {
protected:
    // The folder and the file layer come first, because the registry's loaders read through them.
    void SetUp() override {
        fs::create_directories(_folder.path() / "Data");
        VykFile::FileSubsystem::createSingleton();
        files()->addRoot((_folder.path() / "Data").string());
        files()->addRoot(_folder.path().string());
        _registry = ResourceSubsystem::createSingleton();
        // The registry picks the loader by file extension, so a format without a line here can't
        // be acquired in these tests.
        _registry->registerLoader(&ResourceSubsystem::getProfileList, "cfg");
        _registry->registerLoader(&ResourceSubsystem::getVIDMappingDescriptorPtr, "vmp");
        _registry->registerLoader(&ResourceSubsystem::getTeamList, "team");
        _registry->registerLoader(&ResourceSubsystem::getAiPersDescriptorPtr, "aip");
        _registry->registerLoader(&ResourceSubsystem::getDynamicsDescriptor, "ddf");
        _registry->registerLoader(&ResourceSubsystem::getSectorsDescriptorPtr, "sec");
        _registry->registerLoader(&ResourceSubsystem::getDrivingPathDescriptorPtr, "drp");
    }
    // Takes the singletons down in the reverse order of SetUp. The temporary folder is a member
    // and is deleted later, with the fixture object, so both can still reach their files here.
    void TearDown() override {
        ResourceSubsystem::destroySingleton();
        VykFile::FileSubsystem::destroySingleton();
    }

    static VykFile::FileSubsystem* files() { return VykFile::FileSubsystem::getSingletonPtr(); }
    fs::path at(const std::string& relative) const { return _folder.path() / relative; }
    // Paths are not resolved through the roots: a file meant for the Data root needs the "Data/"
    // prefix.
    void put(const std::string& relative, const std::string& bytes) const {
        writeBytes(at(relative), bytes);
    }
    // The error a load through the registry throws.
    VykError::Error loadError(const std::string& name) {
        // Catches by reference and returns a copy. When the load succeeds against expectation, the
        // failure is recorded and an empty error is returned, so the caller's comparisons still
        // run.
        try {
            _registry->acquire(name);
        } catch (const VykError::Error& error) {
            return error;
        }
        ADD_FAILURE() << "no error for " << name;
        return VykError::Error("", "", "");
    }

    VykFilesTest::TempFolder _folder;
    // Not owned: the singleton made in SetUp, valid until TearDown.
    ResourceSubsystem* _registry = nullptr;
};

// Compares just the end of the message, since the start holds the position and quoted lines that
// differ from case to case. The size check has to be fatal: the subtraction below it is unsigned
// and would wrap for a message shorter than the ending.
void expectError(const VykError::Error& error, const std::string& ending,
                 const std::string& className, const std::string& methodName) {
    const std::string& message = error.getMessage();
    ASSERT_GE(message.size(), ending.size()) << message;
    EXPECT_EQ(message.substr(message.size() - ending.size()), ending);
    EXPECT_EQ(error.getClassName(), className);
    EXPECT_EQ(error.getMethodName(), methodName);
}

} // namespace

TEST_F(ScriptDescriptorsTest, ProfileGivesItsFolderAndItsMappings) {
    // The settings name vid-car and vid-camera, but just the car's mapping file is created, so one
    // profile shows both outcomes.
    put("userdata/profile/settings.cfg", VykScriptTest::readFixture("example_settings.cfg"));
    put("userdata/profile/vid-car.vmp", VykScriptTest::readFixture("example.vmp"));
    auto* profile = dynamic_cast<VykResource::ProfileDescriptor*>(_registry->acquire(kProfile));
    ASSERT_NE(profile, nullptr);
    // The path keeps its trailing separator, so a file name can be appended to it directly.
    EXPECT_EQ(profile->getPath(), "userdata\\profile\\");
    EXPECT_EQ(profile->getName(), "settings.cfg");
    EXPECT_EQ(profile->getBaseName(), "settings");
    EXPECT_EQ(profile->getProfileData().displayName, "Player");

    const VykInput::VIDMapping car = profile->getCarVIDMapping();
    // The flag tells a mapping that was read from a file from the empty fallback, and other tests
    // here use it for that purpose.
    EXPECT_TRUE(car.dirty);
    ASSERT_EQ(car.entries.size(), 1u);
    EXPECT_EQ(car.entries[0].VirtualChannel, "Steering");
    // The mapping file stays parked in the registry, so the next call does not read it again.
    EXPECT_TRUE(_registry->isLoaded("userdata\\profile\\vid-car.vmp"));
    // With the file gone from the disk, a second mapping with its entry can only come from the
    // registry.
    fs::remove(at("userdata/profile/vid-car.vmp"));
    EXPECT_EQ(profile->getCarVIDMapping().entries.size(), 1u);

    // A missing mapping file is not an error; it gives an empty mapping with the flag unset.
    const VykInput::VIDMapping camera = profile->getCameraVIDMapping();
    EXPECT_FALSE(camera.dirty);
    EXPECT_TRUE(camera.entries.empty());
    profile->release();
}

// A key map with one block missing its ';' and '}' left every control on the defaults without a
// word: the file is kept as it was beside it as .bad and noted once, naming it and the fault,
// however often the mapping is asked for; the defaults are taken (an empty, unmarked mapping).
TEST_F(ScriptDescriptorsTest, DamagedKeyMapIsKeptAsBadAndNotedOnce) {
    put("userdata/profile/settings.cfg", VykScriptTest::readFixture("example_settings.cfg"));
    std::string damaged = VykScriptTest::readFixture("example.vmp");
    // Finds the end of the first VirtualChannel block. The brace is erased before the semicolon
    // because it comes later in the text, so removing it leaves the earlier position valid.
    const std::size_t end = damaged.find('}', damaged.find("VirtualChannel"));
    ASSERT_NE(end, std::string::npos);
    damaged.erase(end, 1);
    damaged.erase(damaged.rfind(';', end), 1);
    // A complete block follows the damaged one, so the fault lies in the middle of the file and
    // not at its end.
    damaged += "VirtualChannel \"Brake\" = {\n\tDevice = \"Keyboard\";\n}\n";
    put("userdata/profile/vid-car.vmp", damaged);
    VykApplication::takeDamagedFileNotes();  // none of another test's
    auto* profile = dynamic_cast<VykResource::ProfileDescriptor*>(_registry->acquire(kProfile));
    ASSERT_NE(profile, nullptr);
    ::testing::internal::CaptureStderr();
    // Asking three times is what shows that the note is made once and not for each request. Each
    // request still has to give the defaults.
    for (int i = 0; i < 3; ++i) {
        const VykInput::VIDMapping car = profile->getCarVIDMapping();
        EXPECT_FALSE(car.dirty);
        EXPECT_TRUE(car.entries.empty());
    }
    ::testing::internal::GetCapturedStderr();
    profile->release();
    // The copy must match byte for byte, so that the player's own settings can be recovered from
    // it.
    EXPECT_EQ(VykFilesTest::readBytes(at("userdata/profile/vid-car.vmp.bad")), damaged);
    EXPECT_EQ(VykFilesTest::readBytes(at("userdata/profile/vid-car.vmp")), damaged) << "the file itself is left as it was";
    const std::vector<std::string> notes = VykApplication::takeDamagedFileNotes();
    ASSERT_EQ(notes.size(), 1u);
    // rfind with position 0 tests whether the text starts with this prefix. The name in the note
    // is the registry name, with backslashes.
    EXPECT_EQ(notes[0].rfind("userdata\\profile\\vid-car.vmp was not read: ", 0), 0u) << notes[0];
    EXPECT_NE(notes[0].find("the default keys are used"), std::string::npos) << notes[0];
    EXPECT_NE(notes[0].find("kept as userdata\\profile\\vid-car.vmp.bad"), std::string::npos) << notes[0];
}

// The mapping file names come from a settings file the player can edit; they must not reach
// files outside the profile's folder tree.
TEST_F(ScriptDescriptorsTest, MappingNamesThatLeaveTheProfileFolderAreRefused) {
    // A valid mapping lies at the temporary folder's top, where the first two names lead: two
    // levels up from userdata/profile. For those a refusal can't be mistaken for a missing file.
    put("secret.vmp", VykScriptTest::readFixture("example.vmp"));
    put("userdata/profile/sub/car.vmp", VykScriptTest::readFixture("example.vmp"));
    // The names cover both kinds of separator, a climb hidden behind a subfolder, a drive letter
    // and a leading separator. The last one stays below the profile's folder and has to keep
    // working, so subfolders are not refused outright.
    const struct {
        const char* name;
        bool readable;
    } cases[] = {{"..\\..\\secret", false}, {"sub/../../../secret", false},
                 {"c:\\secret", false},     {"\\secret", false},
                 {"/secret", false},        {"sub\\car", true}};
    std::string settings = VykScriptTest::readFixture("example_settings.cfg");
    // Puts a marker in place of the name once; the 9 characters include both quotes. Each pass
    // then replaces the marker in a fresh copy.
    settings.replace(settings.find("\"vid-car\""), 9, "\"NAME\"");
    for (const auto& c : cases) {
        std::string text = settings;
        text.replace(text.find("NAME"), 4, c.name);
        put("userdata/profile/settings.cfg", text);
        // The registry keeps released profiles, so without this the next acquire would return the
        // profile with the previous name.
        _registry->markStale(kProfile);
        auto* profile = dynamic_cast<VykResource::ProfileDescriptor*>(_registry->acquire(kProfile));
        ASSERT_NE(profile, nullptr) << c.name;
        // The mapping's flag is set exactly when the file was read, so it can be compared with the
        // expected outcome directly.
        EXPECT_EQ(profile->getCarVIDMapping().dirty, c.readable) << c.name;
        profile->release();
    }
}

// Start-up once died on a profile it could not parse; it now runs on without it. The damaged
// file was overwritten by the defaults on the way out, and its text went to the terminal once
// for each reader: it is kept aside under a free name, and the log names the error in one line.
TEST_F(ScriptDescriptorsTest, UnparsableProfileIsLoggedOnceKeptAsideAndSkipped) {
    // Ends in a control byte and the escape sequence that clears a terminal, which would take
    // effect if the text were printed as it is.
    const std::string broken = "DisplayName = \"x\";\nVideoSystem = {\n\x01\x1b[2J";
    VykResource::ProfileDescriptor::takeDamagedNotes();  // none of another test's
    put("userdata/profile/settings.cfg", broken);
    // A direct load through the registry still throws. Turning the error into a null result is the
    // work of acquireProfile, used below.
    expectError(loadError(kProfile), "File: userdata\\profile\\settings.cfg", "ProfileDataScript",
                "Parser");
    // The second pass finds settings.cfg.damaged already taken, so the file has to go to the name
    // ending in -2 and the earlier copy is left alone.
    for (const char* aside : {"settings.cfg.damaged", "settings.cfg.damaged-2"}) {
        put("userdata/profile/settings.cfg", broken);
        _registry->markStale(kProfile);
        testing::internal::CaptureStderr();
        EXPECT_EQ(VykResource::ProfileDescriptor::acquireProfile(kProfile), nullptr);
        // The first call has moved the file away, so this one also returns null and must not add a
        // second log line.
        EXPECT_EQ(VykResource::ProfileDescriptor::acquireProfile(kProfile), nullptr) << "a second reader";
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("userdata\\profile\\settings.cfg"), std::string::npos);
        EXPECT_NE(log.find("ProfileDataScript::Parser"), std::string::npos);
        EXPECT_NE(log.find(aside), std::string::npos) << log;
        // A single newline means a single entry of one line: neither the second reader nor the
        // multi-line parser message adds more.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_EQ(log.find("VideoSystem"), std::string::npos) << "the damaged text stays out of the log";
        EXPECT_EQ(log.find('\x1b'), std::string::npos);
        EXPECT_EQ(readBytes(at(std::string("userdata/profile/") + aside)), broken);
        // With the broken file out of the way, defaults saved later under this name can't
        // overwrite it.
        EXPECT_FALSE(fs::exists(at("userdata/profile/settings.cfg")));
    }
    EXPECT_EQ(VykResource::ProfileDescriptor::acquireProfile("userdata\\missing.cfg"), nullptr);
    // The player is told of each damaged profile once (the menu shows the notes), with where it
    // is kept; a missing profile is no news.
    const std::vector<std::string> notes = VykResource::ProfileDescriptor::takeDamagedNotes();
    // Two damaged files were met, one for each pass, and the notes keep that order. The second
    // reader and the missing profile add none.
    ASSERT_EQ(notes.size(), 2u);
    for (std::size_t i = 0; i < notes.size(); ++i) {
        EXPECT_EQ(notes[i].rfind("userdata\\profile\\settings.cfg was not read: ", 0), 0u) << notes[i];
        EXPECT_NE(notes[i].find(i == 0 ? "kept as userdata\\profile\\settings.cfg.damaged"
                                       : "kept as userdata\\profile\\settings.cfg.damaged-2"),
                  std::string::npos)
            << notes[i];
    }
    EXPECT_TRUE(VykResource::ProfileDescriptor::takeDamagedNotes().empty()) << "each is told once";

    // A mapping file that does not parse gives the default (empty) mapping.
    put("userdata/profile/settings.cfg", VykScriptTest::readFixture("example_settings.cfg"));
    // This text does not parse as a mapping, yet the profile itself loads; the fault stays limited
    // to the mapping.
    put("userdata/profile/vid-car.vmp", "Time = t;\n");
    auto* profile = VykResource::ProfileDescriptor::acquireProfile(kProfile);
    ASSERT_NE(profile, nullptr);
    EXPECT_FALSE(profile->getCarVIDMapping().dirty);
    profile->release();
}

TEST_F(ScriptDescriptorsTest, EmptyTextsAndSyntaxErrorsOfEachFormat) {
    // The length is passed because the text starts with a NUL byte; without it the string would
    // end there and be empty. A text that starts with NUL gives a null resource and no error,
    // unlike the zero-length file below.
    put("teams/nul.team", std::string("\0TEAM", 5));
    EXPECT_EQ(_registry->acquire("teams\\nul.team"), nullptr);
    put("teams/empty.team", "");
    expectError(loadError("teams\\empty.team"), "File: teams\\empty.team", "TeamDataScript",
                "Parser");
    put("userdata/nul.vmp", std::string("\0Time", 5));
    EXPECT_EQ(_registry->acquire("userdata\\nul.vmp"), nullptr);
    // An empty file is a syntax error for this format too. The error gives the name in lower case,
    // although it was requested in mixed case.
    put("Data/Ai/AiPers.aip", "");
    expectError(loadError("Ai\\AiPers.aip"), "File: ai\\aipers.aip", "AiPersDataScript", "Parser");
    // The set is opened and never closed, so the end of the text is what the parser objects to.
    put("Data/Tracks/Strip/Strip.sec", "SectorSet 1 {");
    expectError(loadError("Tracks\\Strip\\Strip.sec"), "File: tracks\\strip\\strip.sec",
                "SectorsDataScript", "Parser");
    // Ends before the entry's semicolon.
    put("Data/Tracks/Strip/Strip.drp", "Time = \"t\"");
    expectError(loadError("tracks\\strip\\strip.drp"), "File: tracks\\strip\\strip.drp",
                "DrivingPathDataScript", "Parser");
    put("Data/Dynamics/Dynamics.ddf", "HoldUpEnable = maybe;");
    expectError(loadError("Dynamics\\Dynamics.ddf"), "File: dynamics\\dynamics.ddf",
                "DynamicsDataScript", "Parser");
    // A load that throws must not leave an entry behind that later requests would take for a
    // loaded resource.
    EXPECT_FALSE(_registry->isLoaded("dynamics\\dynamics.ddf"));
}

// When the stack runs out, the parser reports failure without an error of its own, so the load
// function raises a general one under its own class and method name. 130 unclosed comments are
// enough to get there.
TEST_F(ScriptDescriptorsTest, AFullStackIsErrorParsingConfigFile) {
    std::string nested;
    for (int i = 0; i < 130; ++i)
        nested += "/*";
    put("Data/t/deep.sec", nested);
    // Keeps the parser's overflow message out of the test output; its text is not checked here.
    testing::internal::CaptureStderr();
    const VykError::Error error = loadError("t\\deep.sec");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(error.getMessage(), "Error Parsing Config File");
    EXPECT_EQ(error.getClassName(), "VykResourceSubsystem");
    EXPECT_EQ(error.getMethodName(), "getSectorsDescriptorPtr");
}

TEST_F(ScriptDescriptorsTest, TeamAndPersonalityDescriptors) {
    put("Data/Teams/VR.team", "TEAM { FULLNAME = \"Velocity\"; NICKNAME = \"VR\"; }");
    auto* team = dynamic_cast<VykResource::TeamDescriptor*>(_registry->acquire("Teams\\VR.team"));
    ASSERT_NE(team, nullptr);
    // For teams the path is the whole lower-cased file name and the name is empty. Profiles split
    // the two, and personalities put the full name into getName.
    EXPECT_EQ(team->getPath(), "teams\\vr.team");
    EXPECT_EQ(team->getName(), "");
    EXPECT_EQ(team->getFullName(), "Velocity");
    team->release();

    // A complete personality file with almost no blanks, which also shows that they are not needed
    // between the tokens. ReactionTime closes the driver block, so its value shows that the block
    // was read to the end.
    put("Data/Ai/AiPers.aip",
        "Time=t;Date=d;Version=v;DisplayName=n;Global={LevelsOfExpertise={Level L{Mistakes={"
        "Min=1.;Max=2.;}}}Accuracy={Min=1.;Max=2.;TimeEffect=3.;}Aggresiveness={Min=1.;Max=2.;}"
        "Awareness={Min=1.;Max=2.;TimeEffect=3.;Proximity=4.;}Consistency={Min=1.;Max=2.;"
        "TimeEffect=3.;}Courage={Min=1.;Max=2.;}Endurance={Min=1.;Max=2.;}ReactionTime={Min=1.;"
        "Max=2.;TimeEffect=3.;}}Driver d{Name=n;NickName=k;Level=L;Car=c;Accuracy=1.;"
        "Aggresiveness=2.;Awareness=3.;Consistency=4.;Courage=5.;Endurance=6.;ReactionTime=7.;}");
    Resource* first = _registry->acquire("Ai\\AiPers.aip");
    auto* personalities = dynamic_cast<VykResource::AiPersDescriptor*>(first);
    ASSERT_NE(personalities, nullptr);
    EXPECT_EQ(personalities->getName(), "ai\\aipers.aip");
    EXPECT_EQ(personalities->getBaseName(), "ai\\aipers");
    EXPECT_EQ(personalities->getAiPersData().drivers.at(0).reactionTime, 7.0f);
    first->release();
    // Parked, not parsed again.
    fs::remove(at("Data/Ai/AiPers.aip"));
    // Asks for the same resource in lower case after its file was deleted. Getting the same
    // pointer shows that names ignore case and that a released resource stays in the registry.
    Resource* second = _registry->acquire("ai\\aipers.aip");
    EXPECT_EQ(second, first);
    second->release();
}

TEST_F(ScriptDescriptorsTest, DynamicsPrefersItsEncipheredForm) {
    const std::string plain = VykScriptTest::readFixture("dynamics.ddf");
    // The two forms differ in one value, the driver's mass, which then tells which file was read:
    // 170 for the plain one and 180 for the enciphered one.
    std::string other = plain;
    other.replace(other.find("DriverMass = 170.0;"), 19, "DriverMass = 180.0;");
    put("Data/Dynamics/Dynamics.ddf", plain);
    put("Data/Dynamics/Dynamics.ddf.e", VykFile::FileCipher::encipher(other));
    Resource* resource = _registry->acquire("Dynamics\\Dynamics.ddf");
    auto* dynamics = dynamic_cast<VykResource::DynamicsDescriptor*>(resource);
    ASSERT_NE(dynamics, nullptr);
    EXPECT_EQ(dynamics->getDynamicsData().driverMass, 180.0f);
    EXPECT_EQ(dynamics->getName(), "");
    // A second acquire while the first is still held returns the same object and counts as a use
    // of its own, hence the two releases.
    EXPECT_EQ(_registry->acquire("dynamics\\dynamics.ddf"), resource);
    resource->release();
    resource->release();

    // Sector files read their plain form first.
    put("Data/s.sec", VykScriptTest::readFixture("example.sec"));
    // The enciphered form holds text that would not parse, so a successful load proves that the
    // plain file was taken.
    put("Data/s.sec.e", VykFile::FileCipher::encipher("not a sector file"));
    Resource* sectors = _registry->acquire("s.sec");
    ASSERT_NE(dynamic_cast<VykResource::SectorsDescriptor*>(sectors), nullptr);
    sectors->release();
}

// A syntax error in an enciphered file once quoted five deciphered lines into the log, and a
// binary file read as a script copied its raw bytes there: an enciphered file's lines are left
// out and the error names the enciphered file; other quoted lines show control and non-ASCII
// bytes as \xNN.
TEST_F(ScriptDescriptorsTest, ErrorsQuoteNoEncipheredLinesAndNoRawBytes) {
    // No plain file lies beside it, so the load has to use the enciphered one. The second line is
    // there to show that lines after the faulty one are not quoted either.
    put("Data/Dynamics/Dynamics.ddf.e", VykFile::FileCipher::encipher("HoldUpEnable = maybe;\nSecretLine = 1;\n"));
    const VykError::Error error = loadError("Dynamics\\Dynamics.ddf");
    expectError(error, "File: dynamics\\dynamics.ddf.e", "DynamicsDataScript", "Parser");
    EXPECT_EQ(error.getMessage().find("maybe"), std::string::npos) << error.getMessage();
    EXPECT_EQ(error.getMessage().find("SecretLine"), std::string::npos) << error.getMessage();
    // The position is still given, so the fault can be found by someone who has the plain text.
    EXPECT_NE(error.getMessage().find(", line 1, column "), std::string::npos) << error.getMessage();

    // The length of 16 covers the text and its raw bytes: 7 for "FONT { ", 4 raw bytes, 3 for
    // "[2J", then the tab and x.
    put("Data/Fonts/binary.font", std::string("FONT { \x01\x7F\xC3\x1B[2J\tx", 16));
    // Fonts are loaded by a free function and not through the registry, so loadError can't be used
    // and the error is caught here.
    try {
        VykScript::loadFontDescription("fonts\\binary.font");
        ADD_FAILURE() << "no error";
    } catch (const VykError::Error& font) {
        expectError(font, "File: fonts\\binary.font", "FontDataScript", "Parser");
        const std::string& message = font.getMessage();
        // The four raw bytes appear as escapes, while the printable "[2J" and the tab are kept as
        // they are.
        EXPECT_NE(message.find("\\x01\\x7F\\xC3\\x1B[2J\tx"), std::string::npos) << message;
        // Goes through the whole message, not just the quoted line, so that a raw byte in any part
        // of it would be found.
        for (char c : message)
            EXPECT_TRUE(c == '\n' || c == '\t' || (c >= 0x20 && c < 0x7F)) << int(static_cast<unsigned char>(c));
    }
}

// The sector and driving-path writers once reported nothing and, for driving paths, wrote
// nothing at all; a failed write must leave the old file and say so.
TEST_F(ScriptDescriptorsTest, SectorAndPathWritersReportFailureAndKeepOldFiles) {
    put("Data/Tracks/Strip/Strip.sec", VykScriptTest::readFixture("example.sec"));
    auto* sectors =
        dynamic_cast<VykResource::SectorsDescriptor*>(_registry->acquire("tracks\\strip\\strip.sec"));
    ASSERT_NE(sectors, nullptr);
    // The sector file was read from the Data root, but saves go below the temporary folder itself,
    // and a save does not create folders, so this one has to be made first.
    fs::create_directories(_folder.path() / "tracks" / "strip");
    EXPECT_TRUE(sectors->writeFile("tracks\\strip\\copy.sec"));
    // Writing a loaded file under a new name gives the fixture's exact bytes, so reading and
    // writing lose nothing.
    EXPECT_EQ(readBytes(at("tracks/strip/copy.sec")), VykScriptTest::readFixture("example.sec"));
    // A name that climbs out of the roots is refused with false and not with an exception.
    EXPECT_FALSE(sectors->writeFile("..\\..\\escape.sec"));
    EXPECT_FALSE(fs::exists(_folder.path().parent_path() / "escape.sec"));
    sectors->release();

    // A record without a readable form writes nothing over the existing file.
    const std::string old = "keep me";
    put("tracks/strip/strip.drp", old);
    // The record holds no path at all. The refusal has to come before the target is opened for
    // writing, or the old content would be lost.
    VykResource::DrivingPathDescriptor empty("", "", std::make_unique<VykScript::DrivingPathData>());
    EXPECT_FALSE(empty.writeFile("tracks\\strip\\strip.drp"));
    EXPECT_EQ(readBytes(at("tracks/strip/strip.drp")), old);

    auto data = std::make_unique<VykScript::DrivingPathData>();
    data->displayName = "Path List";
    // One path with one segment is the smallest record used here that can be written and read
    // back.
    data->paths.emplace_back();
    data->paths[0].segments.emplace_back();
    data->paths[0].segments[0].drivingPoint = VykScript::DRPXYZ(1.5f, -2.0f, 0.0f);
    VykResource::DrivingPathDescriptor paths("", "", std::move(data));
    EXPECT_TRUE(paths.writeFile("tracks\\strip\\strip.drp"));
    // Makes the acquire below take its data from the file just written.
    _registry->markStale("tracks\\strip\\strip.drp");
    auto* back = dynamic_cast<VykResource::DrivingPathDescriptor*>(
        _registry->acquire("tracks\\strip\\strip.drp"));
    ASSERT_NE(back, nullptr);
    // Checks a negative coordinate, so the sign has to survive both the writer and the reader.
    EXPECT_EQ(back->getDrivingPathData().paths.at(0).segments.at(0).drivingPoint.y, -2.0f);
    back->release();
}

// Sector, driving-path and XML saves into a folder that does not exist: nothing is written,
// no folder is made, and the save reports failure.
TEST_F(ScriptDescriptorsTest, SavesIntoAMissingFolderMakeNoFolder) {
    put("Data/Tracks/Strip/Strip.sec", VykScriptTest::readFixture("example.sec"));
    auto* sectors =
        dynamic_cast<VykResource::SectorsDescriptor*>(_registry->acquire("tracks\\strip\\strip.sec"));
    ASSERT_NE(sectors, nullptr);
    // An empty record would be refused for its content, as the test above shows. With one segment
    // in place, a failure here can only be put down to the folder.
    auto pathData = std::make_unique<VykScript::DrivingPathData>();
    pathData->paths.emplace_back();
    pathData->paths[0].segments.emplace_back();
    VykResource::DrivingPathDescriptor paths("", "", std::move(pathData));
    VykFile::Xml xml;
    ASSERT_TRUE(xml.insertElement("root", nullptr, false, false));
    // Wraps three unrelated save functions in one signature so that they run through the same
    // checks. The lambdas refer to the test's local objects and are used just while those exist.
    struct Case { const char* what; std::function<bool(const std::string&)> save; };
    const Case cases[] = {
        {"sectors", [&](const std::string& name) { return sectors->writeFile(name); }},
        {"driving path", [&](const std::string& name) { return paths.writeFile(name); }},
        {"xml", [&](const std::string& name) { return xml.saveFile(name, false, false); }},
    };
    for (const Case& c : cases) {
        // Two folder levels are missing, and neither may appear below either of the two roots.
        EXPECT_FALSE(c.save("nowhere\\deeper\\out.txt")) << c.what;
        EXPECT_FALSE(fs::exists(at("nowhere"))) << c.what;
        EXPECT_FALSE(fs::exists(at("Data/nowhere"))) << c.what;
        // The same save into a folder that exists works.
        EXPECT_TRUE(c.save("out.txt")) << c.what;
        EXPECT_TRUE(fs::exists(at("out.txt"))) << c.what;
        // Removed so that the next case has to create the file itself for its own check to pass.
        fs::remove(at("out.txt"));
    }
    sectors->release();
}

TEST_F(ScriptDescriptorsTest, MappingFileIsWrittenOnlyOverAnExistingFile) {
    VykInput::VIDMapping mapping;
    // The same entry that example.vmp describes, so that the written file can be compared with the
    // fixture as a whole.
    mapping.entries.emplace_back("Keyboard", "Left", "DualLow", "Steering", 0.0f, 1.0f);
    // With no file in place the write is refused and none is created, so callers can't use this to
    // make a first mapping file.
    EXPECT_FALSE(VykScript::VIDMappingDataScript::writeFile("userdata\\profile\\vid-car.vmp", {},
                                                            mapping));
    EXPECT_FALSE(fs::exists(at("userdata/profile/vid-car.vmp")));
    // The old content is not a valid mapping, which does not matter: the file just has to exist,
    // and it is replaced completely.
    put("userdata/profile/vid-car.vmp", "old");
    EXPECT_TRUE(VykScript::VIDMappingDataScript::writeFile("userdata\\profile\\vid-car.vmp", {},
                                                           mapping));
    EXPECT_EQ(readBytes(at("userdata/profile/vid-car.vmp")),
              VykScriptTest::readFixture("example.vmp"));
}

TEST_F(ScriptDescriptorsTest, FontDescriptionsLoadThroughTheFileLayer) {
    // A missing font gives null, whereas a file that exists but does not parse throws. Callers
    // have to handle both.
    EXPECT_EQ(VykScript::loadFontDescription("fonts\\missing.font"), nullptr);
    put("Data/Fonts/bad.font", "FONT {");
    try {
        VykScript::loadFontDescription("fonts\\bad.font");
        ADD_FAILURE() << "no error";
    } catch (const VykError::Error& error) {
        expectError(error, "File: fonts\\bad.font", "FontDataScript", "Parser");
    }
    // The smallest complete font: empty kern and metrics blocks and an empty texture name are
    // accepted.
    put("Data/Fonts/ok.font", "FONT { FACE = \"a\"; WEIGHT = 1; SLANT = 0; FILENAME = \"\";"
                              " TEXTUREDIM = 8; KERNPAIRS { } METRICSTABLE { }"
                              " ASCENDER = 1.; DESCENDER = 1.; }");
    const auto font = VykScript::loadFontDescription("fonts\\ok.font");
    ASSERT_NE(font, nullptr);
    // ASCENDER and DESCENDER add up to 1 + 1 = 2.
    EXPECT_EQ(font->fontHeight(), 2);
}

// The sample data that the build copies into the run folder loads as the game loads it.
TEST(ScriptSampleData, StartUpFilesLoadThroughTheRegistry) {
    const fs::path run = fs::path(VYK_FIXTURES_DIR) / ".." / ".." / "data" / "run";
    VykFile::FileSubsystem::createSingleton();
    // The same order of roots as in the fixture: Data first, then the run folder.
    VykFile::FileSubsystem::getSingletonPtr()->addRoot((run / "Data").string());
    VykFile::FileSubsystem::getSingletonPtr()->addRoot(run.string());
    ResourceSubsystem* registry = ResourceSubsystem::createSingleton();
    registry->registerLoader(&ResourceSubsystem::getProfileList, "cfg");
    registry->registerLoader(&ResourceSubsystem::getVIDMappingDescriptorPtr, "vmp");
    registry->registerLoader(&ResourceSubsystem::getAiPersDescriptorPtr, "aip");
    registry->registerLoader(&ResourceSubsystem::getDynamicsDescriptor, "ddf");

    // Both profiles must come with car and camera mappings that have entries. An empty mapping
    // would mean that a file is missing or did not parse, since neither case throws.
    for (const char* name : {"userdata\\profile\\settings.cfg", "userdata\\settings.cfg"}) {
        auto* profile = dynamic_cast<VykResource::ProfileDescriptor*>(registry->acquire(name));
        ASSERT_NE(profile, nullptr) << name;
        EXPECT_FALSE(profile->getCarVIDMapping().entries.empty()) << name;
        EXPECT_FALSE(profile->getCameraVIDMapping().entries.empty()) << name;
        profile->release();
    }
    Resource* dynamics = registry->acquire("dynamics\\dynamics.ddf");
    EXPECT_NE(dynamic_cast<VykResource::DynamicsDescriptor*>(dynamics), nullptr);
    Resource* personalities = registry->acquire("Ai\\AiPers.aip");
    EXPECT_NE(dynamic_cast<VykResource::AiPersDescriptor*>(personalities), nullptr);
    // The checks above do not stop the test, so either pointer may still be null here.
    for (Resource* resource : {dynamics, personalities})
        if (resource != nullptr)
            resource->release();
    // The registry goes before the file layer, as in the fixture's TearDown.
    ResourceSubsystem::destroySingleton();
    VykFile::FileSubsystem::destroySingleton();
}
