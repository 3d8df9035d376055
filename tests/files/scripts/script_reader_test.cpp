// The shared reader on a small lexicon of its own: keyword matching, position counting and
// the error report.

#include "files/scripts/script_reader.h"

#include "files/scripts/ai_pers_data_script.h"
#include "files/scripts/profile_data_script.h"
#include "files/scripts/team_data_script.h"

#include "files/scripts/script_test_support.h"

namespace {

using VykScript::ScriptKeyword;
using VykScript::ScriptLexicon;
using VykScript::ScriptReader;
using VykScript::Term;
using VykScript::Trailer;

enum { kWin, kWindow, kWindowed, kAccent, kCount };
constexpr ScriptKeyword kKeywords[kCount] = {
    {"WIN", "\"WIN\""}, {"WINDOW", "\"WINDOW\""}, {"WINDOWED", "\"WINDOWED\""},
    {"\xC9T\xC9", "\"ETE\""}};

const char* byteName(unsigned char c) {
    return c == ';' ? "terminator" : nullptr;
}
bool anyByte(unsigned char) {
    return true;
}
bool anyAfterDigit(int, unsigned char) {
    return true;
}

ScriptLexicon lexicon(bool caseInsensitive) {
    return ScriptLexicon{"ToyScript", caseInsensitive, true, " \t\f\r",
                         kKeywords, kCount, byteName, anyByte, anyAfterDigit, Term::ch('{'), Term::ch('}'),
                         VykScript::kStackLimit, false};
}

} // namespace

TEST(ScriptReader, LongestValidKeywordWins) {
    const ScriptLexicon toy = lexicon(false);
    const struct {
        const char* text;
        int expected;
    } cases[] = {
        {"WINDOWED", kWindowed}, {"WINDOWX", kWindow}, {"WINDOWE", kWindow},
        {"WINDO", kWin},         {"WIX", VykScript::kNoKeyword}, {"window", VykScript::kNoKeyword},
    };
    for (const auto& c : cases) {
        ScriptReader reader(toy, c.text);
        EXPECT_EQ(reader.matchKeyword({kWin, kWindow, kWindowed}), c.expected) << c.text;
    }
    // Only the keywords valid at this point count.
    ScriptReader reader(toy, "WINDOWED");
    EXPECT_EQ(reader.matchKeyword({kWin}), kWin);
}

TEST(ScriptReader, CaseInsensitiveFormatsFoldLatin1LettersToo) {
    const ScriptLexicon toy = lexicon(true);
    ScriptReader lower(toy, "windowed");
    EXPECT_EQ(lower.matchKeyword({kWindowed}), kWindowed);
    ScriptReader accented(toy, "\xE9t\xE9");  // é t é
    EXPECT_EQ(accented.matchKeyword({kAccent}), kAccent);
    ScriptReader division(toy, "\xF7");
    EXPECT_EQ(division.peek(), 0xF7);
}

TEST(ScriptReader, PositionsAndContext) {
    const ScriptLexicon toy = lexicon(false);
    // Tabs stop at columns 1, 9, 17; carriage returns and form feeds do not move the column.
    ScriptReader reader(toy, "\n\n\t\r\f\t x\n1\n2\n3\n4\n5\n6\n");
    EXPECT_EQ(reader.line(), 3);
    EXPECT_EQ(reader.column(), 18);
    try {
        reader.fail({Term::ch(';')});
        FAIL();
    } catch (const VykError::Error& error) {
        EXPECT_EQ(error.getMessage(), "Unexpected 'x', line 3, column 18\n\nx\n1\n2\n3\n4\n\n");
        EXPECT_EQ(error.getClassName(), "ToyScript");
    }
    ScriptReader control(toy, "\x01");
    try {
        control.fail({Term::ch(';'), Term::kw(kWin)});
        FAIL();
    } catch (const VykError::Error& error) {
        // Control bytes are quoted escaped, so a binary file cannot put raw bytes into the log.
        EXPECT_EQ(error.getMessage(), "Unexpected input, line 1, column 1\n\n\\x01\n");
    }
}

// A damaged file of one huge line used to be quoted whole into the error (and so onto standard
// error): each quoted line stops after its first 200 characters.
TEST(ScriptReader, HugeLineFloodingTheDiagnosis) {
    const ScriptLexicon toy = lexicon(false);
    const std::string huge(1 << 20, 'x');
    const std::string text = huge + "\nshort\n" + std::string(300, 'y');
    ScriptReader reader(toy, text.c_str());
    try {
        reader.fail({Term::ch(';')});
        FAIL();
    } catch (const VykError::Error& error) {
        EXPECT_EQ(error.getMessage(), "Unexpected 'x', line 1, column 1\n\n" + std::string(200, 'x') +
                                          "\nshort\n" + std::string(200, 'y') + "\n");
    }
}

// A keyword found right after an opener reads as entries left out once optional entries were
// passed over there (and as unexpected when none were); a text cut off inside a block ends
// unexpectedly instead of missing the block's next entry.
TEST(ScriptDiagnosis, LeftOutEntriesAndTextsCutOffInsideABlock) {
    using VykScript::AiPersDataScript;
    using VykScript::ProfileDataScript;
    using VykScript::TeamDataScript;
    const std::string settings = VykScriptTest::readFixture("example_settings.cfg");
    const std::string noDeviceNoMode =
        settings.substr(0, settings.find("\tDevice")) + settings.substr(settings.find("\tFullScreen"));
    std::string braceNoCameraFile = settings.substr(0, settings.find("InputConfigCameraFile"));
    braceNoCameraFile.replace(braceNoCameraFile.find("Player"), 6, "{Player");
    const std::string personalities = VykScriptTest::readFixture("personalities.aip");
    const std::string endsAfterName =
        personalities.substr(0, personalities.find("Name = Bob;") + 11) + "\n";
    const struct {
        const char* what;
        VykScriptTest::SyntaxError (*parse)(const std::string&);
        std::string text;
        const char* firstLine;
    } cases[] = {
        {"settings without device and mode", VykScriptTest::syntaxError<ProfileDataScript>,
         noDeviceNoMode, "Missing modeKeyword, line 3, column 9"},
        {"personalities ending inside a driver", VykScriptTest::syntaxError<AiPersDataScript>,
         endsAfterName, "Unexpected eof, line 20, column 1"},
        {"team naming its nick name first", VykScriptTest::syntaxError<TeamDataScript>,
         "TEAM {\n\tNICKNAME = \"b\";\n\tFULLNAME = \"a\";\n}\n",
         "Unexpected \"NICKNAME\", line 2, column 9"},
        {"brace in quoted text opens no block", VykScriptTest::syntaxError<ProfileDataScript>,
         braceNoCameraFile, "Missing icamerafKeyword, line 43, column 1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.parse(c.text).firstLine, c.firstLine) << c.what;
}
