// Links and actions in their safe forms, the configuration store's levels and folders, and the
// paths that typed names become.
#include "tagpages_test_local.h"

#include "chart/tagpages/pellam.h"
#include "chart/tagpages/safe_path.h"

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

using TagPagesTest::Compiler;
using TagPagesTest::TempFolder;
namespace fs = std::filesystem;


// Holds the file and href folders on one path for a test's scope. They are static state of
// CTagCompiler, so the destructor empties them again; otherwise later tests would resolve links
// against a temporary folder that is gone. Declare it after the TempFolder so that it is destroyed
// first.
struct Folders {
    explicit Folders(const std::string& file) {
        CTagCompiler::Dir_SetFileDirectory(file.c_str());
        CTagCompiler::Dir_SetHrefDirectory(file.c_str());
    }
    ~Folders() {
        CTagCompiler::Dir_SetFileDirectory("");
        CTagCompiler::Dir_SetHrefDirectory("");
    }
};

TEST(Links, FoldersGetTheirClosingBackslash) {
    // The backslash is added just when it is missing, and an empty folder stays empty instead of
    // turning into a root.
    CTagCompiler::Dir_SetImageDirectory("C:\\Data");
    EXPECT_STREQ(CTagCompiler::Dir_GetImageDirectory(), "C:\\Data\\");
    CTagCompiler::Dir_SetImageDirectory("C:\\Data\\");
    EXPECT_STREQ(CTagCompiler::Dir_GetImageDirectory(), "C:\\Data\\");
    CTagCompiler::Dir_SetImageDirectory("");
    EXPECT_STREQ(CTagCompiler::Dir_GetImageDirectory(), "");
    EXPECT_EQ(CTagCompiler::ResolvePath("F\\", "\\\\tool"), "F\\tool");
    EXPECT_EQ(CTagCompiler::ResolvePath("F\\", "tool"), "tool");
}

TEST(Links, ActionsRunBeforeAndAfterTheLinkByKind) {
    Compiler c;
    // An action record is a kind letter glued to a setting's name, a newline, the value and a
    // newline. Asking for A skips the B record, so nothing is stored.
    c.Execute_Actions('A', "BMode\n3\n");
    EXPECT_EQ(c.FormOut_GetSize(), 0);
    // The last record breaks off after its name, yet Mode before it is still stored; Gear waits
    // for the A pass.
    c.Execute_Actions('B', "BMode\n3\nAGear\n1\nBcut");
    EXPECT_STREQ(c.FormOut_Get("Mode"), "3");
    EXPECT_STREQ(c.FormOut_Get("Gear"), "");
    // Starts at 1 so that the 0 after the call proves RunLink wrote it.
    int changed = 1;
    // A handled link returns 1, and its A records have run by then, which sets Gear.
    EXPECT_EQ(c.RunLink("HELP", "0x1F", "AGear\n1\n", changed), 1);
    EXPECT_EQ(changed, 0);
    EXPECT_STREQ(c.FormOut_Get("Gear"), "1");
    EXPECT_EQ(c.RunLink("HELP", " 12", "", changed), 1);
    EXPECT_EQ(c.RunLink("HELP", "abc", "", changed), 1);
    // Topic numbers may be hexadecimal (0x1F is 31) or have leading blanks, and text without a
    // number gives 0.
    EXPECT_EQ(c.launcher.m_Help, (std::vector<unsigned long>{31, 12, 0}));
    EXPECT_EQ(c.RunLink("CUSTOM", "x", "", changed), 0);
    EXPECT_EQ(c.RunLink("PAGE", "x", "", changed), 0);
}

// HREF and FILE hand the path to the desktop opener as one argument, never a command line.
TEST(Links, HrefAndFileOpenThePathAsOneArgument) {
    TempFolder t;
    Folders folders(t.path.string());
    Compiler c;
    int changed = 0;
    // The part after the folder holds a semicolon and blanks, and must arrive as a single entry.
    EXPECT_EQ(c.Execute_Link("FILE", "\\\\notes; rm -rf x.txt", changed), 1);
    ASSERT_EQ(c.launcher.m_Opened.size(), 1u);
    EXPECT_EQ(c.launcher.m_Opened[0], t.path.string() + "/notes; rm -rf x.txt");
    // Without an extension there is no document type to accept, so the link returns 0; the
    // 400-letter name below has none either.
    EXPECT_EQ(c.Execute_Link("FILE", "\\\\noextension", changed), 0);
    EXPECT_EQ(c.Execute_Link("HREF", std::string(400, 'a').c_str(), changed), 0);
    EXPECT_TRUE(c.launcher.m_Started.empty());
}

// The desktop opener runs scripts and launcher files too: HREF and FILE links pass it only the
// document types a help file may have.
TEST(Links, HrefAndFileOpenOnlyDocumentTypes) {
    TempFolder t;
    Folders folders(t.path.string());
    Compiler c;
    int changed = 0;
    // The opened field serves twice: as the expected return value and as the growth of m_Opened.
    // The types are matched without regard to case (.HTM, .Jpg) and by the last extension, so
    // notes.txt.py counts as py.
    struct Case {
        const char* type;
        const char* value;
        int opened;
    } cases[] = {
        {"HREF", "\\\\guide.HTM", 1}, {"HREF", "\\\\page.html", 1}, {"FILE", "\\\\manual.pdf", 1},
        {"FILE", "\\\\photo.Jpg", 1}, {"HREF", "\\\\run.sh", 0},     {"FILE", "\\\\tool.desktop", 0},
        {"FILE", "\\\\setup.exe", 0}, {"HREF", "/usr/bin/env", 0},       {"FILE", "\\\\notes.txt.py", 0},
    };
    for (const Case& k : cases) {
        const std::size_t before = c.launcher.m_Opened.size();
        EXPECT_EQ(c.Execute_Link(k.type, k.value, changed), k.opened) << k.value;
        EXPECT_EQ(c.launcher.m_Opened.size(), before + static_cast<std::size_t>(k.opened)) << k.value;
    }
}

TEST(Links, ExecRunsOnlyConfirmedProgramsOfTheFileFolder) {
    TempFolder t;
    const std::string tool = t.file("tool.sh", "#!/bin/sh\n", true);
    t.file("plain.txt");
    TempFolder other;
    other.file("evil.sh", "#!/bin/sh\n", true);
    Folders folders(t.path.string());
    Compiler c;
    int changed = 0;

    // Answering No returns 0 and starts nothing. The question shows the resolved path and the
    // arguments already split, so the quotes around b c are gone. The expected path goes through
    // fs::canonical because the temporary folder may itself lie behind a symbolic link.
    c.messages.m_Answers = {VykPlatform::kIdNo};
    EXPECT_EQ(c.Execute_Link("EXEC", "\\\\tool.sh -a \"b c\"", changed), 0);
    EXPECT_TRUE(c.launcher.m_Started.empty());
    ASSERT_EQ(c.messages.m_Boxes.size(), 1u);
    EXPECT_EQ(c.messages.m_Boxes[0].text, "Run this program?\n" + fs::canonical(tool).string() + " -a b c");

    // A No is not remembered: the same command asks a second time.
    c.messages.m_Answers = {VykPlatform::kIdYes};
    EXPECT_EQ(c.Execute_Link("EXEC", "\\\\tool.sh -a \"b c\"", changed), 1);
    ASSERT_EQ(c.launcher.m_Started.size(), 1u);
    EXPECT_EQ(c.launcher.m_Started[0], fs::canonical(tool).string());
    // The first argument is the program's name without its folder, and the quoted b c stays one
    // argument.
    EXPECT_EQ(c.launcher.m_Arguments[0], (std::vector<std::string>{"tool.sh", "-a", "b c"}));
    // Confirmed once per compiler: the same command runs without asking again.
    EXPECT_EQ(c.Execute_Link("EXEC", "\\\\tool.sh -a \"b c\"", changed), 1);
    // One box for the No and one for the Yes; the third run added none.
    EXPECT_EQ(c.messages.m_Boxes.size(), 2u);

    // In order: climbing out with .., a full path into another folder, a system shell, a text file
    // inside the folder, and a name that does not exist.
    const std::string outside[] = {
        "\\\\..\\" + other.path.filename().string() + "\\evil.sh",
        (other.path / "evil.sh").string(),
        "/bin/sh -c x",
        "\\\\plain.txt",
        "\\\\missing.sh",
    };
    for (const std::string& command : outside) {
        // The confirmed runs above have already filled m_Started, so the count is compared with
        // its value before the call, not with zero.
        const std::size_t started = c.launcher.m_Started.size();
        EXPECT_EQ(c.Execute_Link("EXEC", command.c_str(), changed), 0) << command;
        EXPECT_EQ(c.launcher.m_Started.size(), started) << command;
        EXPECT_EQ(c.messages.m_Boxes.back().caption, "Link Refused") << command;
    }
}

TEST(ConfigurationStore, LevelsOfThePathAnswerUnsetLevelKeys) {
    CPellam p;
    // The path splits at backslashes, and the last level loses just its final extension:
    // Setup.old.cfg becomes Setup.old. An index past the end gives an empty string, a negative one
    // the first level.
    p.Path_SetName("Cars\\Dragster\\Setup.old.cfg");
    EXPECT_STREQ(p.Path_GetSection(0), "Cars");
    EXPECT_STREQ(p.Path_GetSection(1), "Dragster");
    EXPECT_STREQ(p.Path_GetSection(2), "Setup.old");
    EXPECT_STREQ(p.Path_GetSection(3), "");
    EXPECT_STREQ(p.Path_GetSection(-2), "Cars");
    // A stored key wins over the path's level of the same number, while _Dir2, not stored, is
    // answered from the path.
    p.FormOut_Set("_Dir1", "Funny");
    EXPECT_STREQ(p.FormOut_Get("_Dir1"), "Funny");
    EXPECT_STREQ(p.FormOut_Get("_Dir2"), "Setup.old");
    // The digits after _Dir decide the level and trailing text is ignored, so _Dir2x reads level 2
    // before the default is considered.
    EXPECT_STREQ(p.FormOut_GetRaw("_Dir2x", "def"), "Setup.old");
    EXPECT_STREQ(p.FormOut_GetRaw("Other", "def"), "def");
    EXPECT_EQ(CPellam::LevelKey("_Dir12abc"), 12);
    EXPECT_EQ(CPellam::LevelKey("Dir1"), -1);
    // With the stored Funny removed, _Dir1 falls back to the path's Dragster, not to the default.
    p.Path_ClearDirKeys();
    EXPECT_STREQ(p.FormOut_GetRaw("_Dir1", "gone"), "Dragster");
}

TEST(ConfigurationStore, SaveNamesAreMadeUnderTheDataFolder) {
    TempFolder t;
    CPellam p;
    p.Path_SetDataFolder(t.path.string());
    p.FormOut_Set("_Dir0", "A");
    p.FormOut_Set("_Dir1", "B");
    p.FormOut_Set("_Dir2", "C.x");
    // With 1 the last level is a file name: its extension is replaced, C.x giving C.cfg, and just
    // the folders above it are created.
    EXPECT_EQ(std::string(p.Path_GetSaveName(".cfg", 1)), (t.path / "A" / "B" / "C.cfg").string());
    EXPECT_TRUE(fs::is_directory(t.path / "A" / "B"));
    EXPECT_FALSE(fs::exists(t.path / "A" / "B" / "C.x"));
    // With 0 the last level is a folder too and is created, so the check that C.x does not exist
    // has to come before this call.
    EXPECT_EQ(std::string(p.Path_GetSaveName("", 0)), (t.path / "A" / "B" / "C.x").string());
    EXPECT_TRUE(fs::is_directory(t.path / "A" / "B" / "C.x"));
}

// The tree chooser's path is data folder\folder\file: its first level is the data folder
// itself. The save folder of such a configuration used to come out empty, so a new run was
// written to the program's current folder; it is the folder's own subfolder under the data
// folder, and the folder combos list the levels below the data folder.
TEST(ConfigurationStore, ChooserPathsSaveUnderTheDataFolder) {
    TempFolder t;
    fs::create_directories(t.path / "Tarnwick");
    // The slash stays part of the first level, since levels are split at backslashes; that level
    // then equals the data folder and is not repeated in the save name.
    const std::string root = t.path.string() + "/";
    CPellam p;
    p.Path_SetDataFolder(root);
    p.Path_SetName((root + "\\Tarnwick\\live.kcg").c_str());
    EXPECT_EQ(std::string(p.Path_GetSaveName("", 0)), (t.path / "Tarnwick" / "live").string());
    EXPECT_TRUE(fs::is_directory(t.path / "Tarnwick" / "live"));
    EXPECT_EQ(std::string(p.Path_GetSaveName(".kcg", 1)), (t.path / "Tarnwick" / "live.kcg").string());
    p.Path_SetName((t.path.string() + "/elsewhere\\live.kcg").c_str());
    EXPECT_STREQ(p.Path_GetSaveName("", 0), "") << "a first level that is not the data folder stays refused";
}

TEST(ConfigurationStore, LevelNamesFromPagesCannotLeaveTheDataFolder) {
    TempFolder t;
    const std::string levels[] = {"..", "a/b", "a\\b", "C:", "/etc", std::string(101, 'x')};
    for (const std::string& level : levels) {
        CPellam p;
        // The data folder is a subfolder that does not exist yet, so the count after the loop also
        // shows that a refused name creates nothing, not even the data folder.
        p.Path_SetDataFolder((t.path / "data").string());
        p.FormOut_Set("_Dir0", level.c_str());
        p.FormOut_Set("_Dir1", "f");
        EXPECT_STREQ(p.Path_GetSaveName(".cfg", 0), "") << level;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(t.path), fs::directory_iterator()), 0);

    // A symbolic link inside the data folder that points out of it is refused too.
    fs::create_directories(t.path / "data");
    fs::create_directory_symlink(fs::temp_directory_path(), t.path / "data" / "out");
    // Both names are plain, so checking the text alone would accept them; the link has to be
    // followed to see that it leaves the folder. The next line shows that names not on disk yet
    // are accepted.
    EXPECT_EQ(Pellam::JoinUnder((t.path / "data").string(), {"out", "x"}), "");
    EXPECT_NE(Pellam::JoinUnder((t.path / "data").string(), {"in", "x"}), "");
}

TEST(ConfigurationStore, FolderAndFileListsOfALevel) {
    TempFolder t;
    t.file("Cars/Dragster/Setup.kcg");
    t.file("Cars/Dragster/Other.txt");
    t.file("Cars/Dragster/Sub/x.kcg");
    CPellam p;
    p.Path_SetDataFolder(t.path.string());
    p.FormOut_Set("_Dir0", "Cars");
    p.FormOut_Set("_Dir1", "Dragster");
    Pellam::RecordingControl box(Pellam::ControlSpec{});
    // Filling the list must leave the text the user has typed.
    box.SetText("typed");
    p.Path_FillDirectories(&box, "_Dir2");
    // Level 2 lists what lies in Cars/Dragster: Sub is a folder there, while the two files are
    // left out.
    EXPECT_EQ(box.m_Strings, (std::vector<std::string>{"Sub"}));
    EXPECT_EQ(box.GetText(), "typed");
    Pellam::RecordingControl files(Pellam::ControlSpec{});
    // The mask ignores case and the names are listed without extension. Sub/x.kcg lies a level
    // deeper and does not appear.
    p.Path_FillFiles(&files, "_Dir2", "*.KCG");
    EXPECT_EQ(files.m_Strings, (std::vector<std::string>{"Setup"}));
    Pellam::RecordingControl none(Pellam::ControlSpec{});
    // Cars holds one folder, Dragster, which _Dir1 already names, and the list stays empty.
    p.Path_FillDirectories(&none, "_Dir1");
    EXPECT_TRUE(none.m_Strings.empty());
}

} // namespace
