/*
 * Checks the message program in two ways: the helper functions are called directly with literal
 * paths, texts and small ini files, and the last test runs the built program itself and reads its
 * exit code and standard error.
 */
#include "program_runner.h"
#include "quibb_message.h"

#include <gtest/gtest.h>

using VykTest::TemporaryFolder;

TEST(Quibb, EscapesAreExpandedInPlace) {
    struct Case { const char* text; const char* expected; };
    // In these literals \\n is two characters, a backslash and an n. Either letter case expands;
    // an unknown escape, a doubled backslash and a lone one at the end stay as they are.
    const Case cases[] = {
        {"Line one\\nLine two", "Line one\nLine two"},
        {"A\\Nb", "A\nb"},
        {"tab\\there\\T.", "tab\there\t."},
        {"keep \\x and \\\\", "keep \\x and \\\\"},
        {"ends with \\", "ends with \\"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Quibb::expandEscapes(c.text), c.expected) << c.text;
}

TEST(Quibb, IniFileBesideTheProgramIsNamedAfterIt) {
    EXPECT_EQ(Quibb::chooseIniFile("/opt/game/quibb"), "/opt/game/quibb.ini");
    EXPECT_EQ(Quibb::chooseIniFile("/opt/game/quibb.exe"), "/opt/game/quibb.ini");
    // The dot belongs to the folder: cutting at the path's last dot would give /opt/game.ini.
    EXPECT_EQ(Quibb::chooseIniFile("/opt/game.d/quibb"), "/opt/game.d/quibb.ini");
}

TEST(Quibb, NoIniFileGivesTheDefaults) {
    const Quibb::Message message = Quibb::readMessage("/nonexistent/quibb.ini");
    EXPECT_EQ(message.caption, "Quibb");
    EXPECT_EQ(message.text, "Error!");
}

TEST(Quibb, LongValuesAreCutToTheBuffer) {
    TemporaryFolder folder;
    folder.write("q.ini", "[quibb]\nmessage=" + std::string(400, 'm') + "\n");
    EXPECT_EQ(Quibb::readMessage(folder.path() + "/q.ini").text.size(), 259u);
}

TEST(Quibb, IniInTheCurrentFolderWinsAndTheMessageGoesToStandardErrorWithoutADisplay) {
    TemporaryFolder folder;
    // The section name is in capitals here and in lower case in the test above; both must be
    // found.
    folder.write("quibb.ini", "[QUIBB]\ncaption=Here\nmessage=Two\\nlines\n");
    const VykTest::ProgramRun run =
        VykTest::runProgram(std::string(VYK_RUN_DIR) + "/quibb", folder.path(), {{"SDL_VIDEODRIVER", "offscreen"}});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.standardError, "Here: Two\nlines\n");
}
