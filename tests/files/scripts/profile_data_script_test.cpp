/*
 * Reads profile settings, writes them back and checks that the two directions agree. Most inputs
 * are the example settings file with a numbered range of lines swapped out, so the line numbers in
 * the calls and in the expected errors are tied to that fixture. Syntax errors arrive as
 * exceptions with a position, while an exhausted parser stack makes parse return false. The writer
 * is tested through the reader: whatever it emits has to parse again, even from values that no
 * settings file could hold.
 */
#include "files/scripts/profile_data_script.h"

#include "files/scripts/script_test_support.h"

#include <cmath>
#include <sstream>
#include <vector>

using VykScript::ProfileData;
using VykScript::ProfileDataScript;
using VykScriptTest::ErrorCase;

namespace {

// Lines come back without their newline, so the functions below add one to each line they copy.
std::vector<std::string> exampleLines() {
    std::istringstream in(VykScriptTest::readFixture("example_settings.cfg"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The example file with lines first..last (1-based) replaced by the given text.
std::string exampleWith(int first, int last, const std::string& replacement) {
    // The replacement is put in when line `first` is reached, so that line has to exist. It brings
    // its own newlines; an empty one deletes the range. For example, (4, 4, "") drops the Mode
    // line and moves all later lines up by one.
    const std::vector<std::string> lines = exampleLines();
    std::string text;
    for (int n = 1; n <= static_cast<int>(lines.size()); ++n) {
        if (n == first)
            text += replacement;
        if (n < first || n > last)
            text += lines[n - 1] + "\n";
    }
    return text;
}

// Copies lines first..last, both 1-based and included. The range is not checked against the length
// of the file.
std::string exampleBlock(int first, int last) {
    const std::vector<std::string> lines = exampleLines();
    std::string text;
    for (int n = first; n <= last; ++n)
        text += lines[n - 1] + "\n";
    return text;
}

// Falls back to a default profile when there is no result, so that the caller's checks fail one by
// one and nothing reads through a null pointer.
ProfileData parseOk(const std::string& text) {
    ProfileDataScript script;
    EXPECT_TRUE(script.parse(text));
    auto data = script.parsedProfileData();
    return data ? *data : ProfileData();
}

} // namespace

TEST(ProfileDataScript, ExampleFileReadsAndIsWrittenBackByteForByte) {
    const std::string text = VykScriptTest::readFixture("example_settings.cfg");
    const ProfileData data = parseOk(text);
    EXPECT_EQ(data.displayName, "Player");
    EXPECT_EQ(data.video.mode, "FULL");
    EXPECT_EQ(data.video.fullScreen.width, 800.0f);
    EXPECT_EQ(data.video.window.height, 480.0f);
    EXPECT_EQ(data.video.window.bpp, 16.0f);
    EXPECT_TRUE(data.sound.enabled);
    EXPECT_EQ(data.options.textureDetail, 1);
    EXPECT_TRUE(data.game.unlocked.empty());
    EXPECT_EQ(data.inputConfigCarFile, "vid-car");
    EXPECT_EQ(data.inputConfigCameraFile, "vid-camera");
    // The fixture is also the expected output, so its tabs, order of entries and number format are
    // the writer's layout. A change to either needs the matching change to the other.
    EXPECT_EQ(VykScript::formatProfileData(data), text);
}

TEST(ProfileDataScript, LeftOutEntriesTakeTheirDefaults) {
    // The OptionsSystem entries, Device and WBuffer are absent here, and the text ends without a
    // newline. "8 0 0" reads as 800, and an empty Filter counts as 0.
    const std::string text = "DisplayName = \"\";\n"
                             "VideoSystem = { Mode = WINDOWED; FullScreen = { Width = 8 0 0; "
                             "Height = 600; bpp = 32; } Window = { Width = 640; Height = 480; "
                             "bpp = 16; } Filter = ; }\n"
                             "SoundSystem = { Enabled = false; UIVolume = .5F; }\n"
                             "Game = { Unlocked = { } CameraChoice = 4294967295; }\n"
                             "InputConfigCarFile = \"car\";\nInputConfigCameraFile = \"cam\";";
    const ProfileData data = parseOk(text);
    EXPECT_EQ(data.video.device, "");
    EXPECT_EQ(data.video.mode, "WINDOWED");
    EXPECT_EQ(data.video.fullScreen.width, 800.0f);
    EXPECT_EQ(data.video.filter, 0);
    EXPECT_FALSE(data.video.wBuffer);
    EXPECT_FALSE(data.sound.enabled);
    EXPECT_EQ(data.sound.provider, "");
    EXPECT_EQ(data.sound.masterVolume, 1.0f);
    EXPECT_EQ(data.sound.uiVolume, 0.5f);
    EXPECT_TRUE(data.options.shadows);
    EXPECT_EQ(data.options.viewDistance, 1.0f);
    // A missing detail level is 1, whereas an unknown name, tested next, gives 0.
    EXPECT_EQ(data.options.textureDetail, 1);
    EXPECT_TRUE(data.game.unlocked.empty());
    // The largest 32-bit unsigned value has to come through without turning negative or being
    // capped.
    EXPECT_EQ(data.game.cameraChoice, 4294967295u);
}

TEST(ProfileDataScript, NamedValuesAndLists) {
    const ProfileData data = parseOk(exampleWith(17, 17, "\tFilter = Trilinear;\n"));
    EXPECT_EQ(data.video.filter, 2);
    // Detail names are matched without regard to case, with or without a match being found: "HIGH"
    // gives 2 and "best" falls back to 0.
    const ProfileData high = parseOk(exampleWith(34, 34, "\tTextureDetail = \"HIGH\";\n"));
    EXPECT_EQ(high.options.textureDetail, 2);
    const ProfileData best = parseOk(exampleWith(34, 34, "\tTextureDetail = \"best\";\n"));
    EXPECT_EQ(best.options.textureDetail, 0);
    const ProfileData list = parseOk(exampleWith(38, 38, "\t\t\"Track A\",\n\t\t\"Car\nB\"\n\t}\n"));
    ASSERT_EQ(list.game.unlocked.size(), 2u);
    // A quoted text may run over a line end, and the newline stays in the value.
    EXPECT_EQ(list.game.unlocked[1], "Car\nB");
}

TEST(ProfileDataScript, SyntaxErrorsNameWhatWasMissingOrUnexpected) {
    const std::string gameFirst = exampleWith(28, 41, exampleBlock(36, 41) + exampleBlock(28, 35));
    std::string crlf = exampleWith(15, 15, "\tWBuffer = TRUE;\n");
    // After the insert the newline sits at at + 1, so the search goes on from at + 2. Starting any
    // earlier would find the same newline again and never end.
    for (std::size_t at = crlf.find('\n'); at != std::string::npos; at = crlf.find('\n', at + 2))
        crlf.insert(at, "\r");
    const std::vector<ErrorCase> cases = {
        {"mode left out", exampleWith(4, 4, ""), "Missing modeKeyword, line 4, column 9"},
        {"window left out", exampleWith(10, 14, ""),
         "Missing windowResolutionKeyword, line 10, column 9"},
        {"sound left out", exampleWith(20, 27, ""),
         "Missing soundSystemKeyword, line 20, column 1"},
        {"camera file left out", exampleWith(43, 43, ""),
         "Missing icamerafKeyword, line 43, column 1"},
        {"game before options", gameFirst, "Missing icarfKeyword, line 34, column 1"},
        {"upper-case flag", exampleWith(15, 15, "\tWBuffer = TRUE;\n"),
         "Unexpected 'T', line 15, column 19"},
        {"carriage returns do not move the column", crlf, "Unexpected 'T', line 15, column 19"},
        {"two tabs", exampleWith(6, 6, "\t\tWidht = 800;\n"), "Unexpected 'W', line 6, column 17"},
        {"terminator after a block", exampleWith(35, 35, "};\n"),
         "Unexpected terminator, line 35, column 2"},
        {"comma after the last unlocked", exampleWith(38, 38, "\t\t\"a\",\n\t}\n"),
         "Unexpected setRightDelimiter, line 39, column 9"},
        {"keyword followed by a letter", exampleWith(4, 4, "\tMode = FULLX;\n"),
         "Unexpected 'X', line 4, column 20"},
        {"negative volume", exampleWith(24, 24, "\tUIVolume = -0.5;\n"),
         "Unexpected '-', line 24, column 20"},
        {"only comments", "// nothing\n/* here */\n", "Unexpected eof, line 3, column 1"},
        {"line comment at the end", exampleWith(43, 43, "InputConfigCameraFile = \"c\"; // x"),
         "Unexpected eof, line 43, column 34"},
    };
    for (const ErrorCase& c : cases) {
        const auto error = VykScriptTest::syntaxError<ProfileDataScript>(c.text);
        EXPECT_EQ(error.firstLine, c.firstLine) << c.what;
        EXPECT_EQ(error.className, "ProfileDataScript") << c.what;
        EXPECT_EQ(error.methodName, "Parser") << c.what;
    }
}

TEST(ProfileDataScript, ErrorContextIsFiveLinesOrTheRestOfTheText) {
    // The quoted part starts at the offending word, without the tab before it, and runs for five
    // lines: FullScreen, the three values and the closing brace.
    const auto inside = VykScriptTest::syntaxError<ProfileDataScript>(exampleWith(4, 4, ""));
    EXPECT_EQ(inside.message, "Missing modeKeyword, line 4, column 9\n\nFullScreen = {\n"
                              "\t\tWidth = 800;\n\t\tHeight = 600;\n\t\tbpp = 16;\n\t}\n\n");
    // The error is at the very end of the text, so the quoted part is empty and just the newlines
    // around it remain.
    const auto atEnd = VykScriptTest::syntaxError<ProfileDataScript>(exampleWith(43, 43, ""));
    EXPECT_EQ(atEnd.message, "Missing icamerafKeyword, line 43, column 1\n\n\n");
}

// Opens `depth` comments and closes them all again, so the result is balanced. Comments nest in
// this format, unlike those of font scripts.
static std::string nestedComment(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "/*";
    for (int i = 0; i < depth; ++i)
        text += "*/";
    return text;
}

// Both a long run of digits and deep comment nesting use up the parser's stack. That is not a
// syntax error: nothing is thrown, parse returns false, and the message goes to stderr, which is
// captured so that it can be checked.
TEST(ProfileDataScript, StackOverflowReturnsFalse) {
    const std::vector<std::string> texts = {
        exampleWith(24, 24, "\tUIVolume = 0." + std::string(120, '5') + ";\n"),
        nestedComment(130) + VykScriptTest::readFixture("example_settings.cfg"),
    };
    for (const std::string& text : texts) {
        // A new script for each text keeps the first overflow from influencing the second.
        ProfileDataScript script;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(script.parse(text));
        EXPECT_NE(testing::internal::GetCapturedStderr().find("Parser stack overflow"),
                  std::string::npos);
    }
    // Nesting well below the limit is still a comment.
    parseOk(nestedComment(100) + VykScriptTest::readFixture("example_settings.cfg"));
}

// The writer copied texts and numbers as they were: a name with a quote, a negative volume or a
// resolution of a million gave a settings.cfg that the game could no longer read.
TEST(ProfileDataScript, WriterNeverEmitsTextItsReaderRejects) {
    // Starts from a valid profile and spoils single fields. Fields left alone should come back as
    // they were.
    ProfileData data = parseOk(VykScriptTest::readFixture("example_settings.cfg"));
    data.displayName = "Joe \"Fast\"\nJr";
    data.video.device = "Card\r\n\"3D\"";
    data.video.mode = "Fullscreen";
    // The writer caps resolutions at six digits, so 1e9 comes back as 999999.
    data.video.fullScreen.width = 1e9f;
    data.video.filter = 9;
    data.sound.masterVolume = -0.5f;
    // A very small volume must keep its value and not be rounded to 0 on the way through the text.
    data.sound.uiVolume = 1e-6f;
    data.options.textureDetail = -1;
    // The empty entry in the middle has to survive, since dropping it would shift the ones after
    // it.
    data.game.unlocked = {"A \"B\"", "", "C"};
    data.inputConfigCarFile = "car\"";
    const std::string text = VykScript::formatProfileData(data);
    const ProfileData back = parseOk(text);
    // Quotes and line ends are removed, not escaped, so "Fast" and "Jr" run together. Values
    // outside the known set turn into a fallback: the mode into WINDOWED, filter 9 and detail -1
    // into 0.
    EXPECT_EQ(back.displayName, "Joe FastJr");
    EXPECT_EQ(back.video.device, "Card3D");
    EXPECT_EQ(back.video.mode, "WINDOWED");
    EXPECT_EQ(back.video.fullScreen.width, 999999.0f);
    EXPECT_EQ(back.video.filter, 0);
    EXPECT_EQ(back.sound.masterVolume, 0.0f);
    EXPECT_FLOAT_EQ(back.sound.uiVolume, 1e-6f);
    EXPECT_EQ(back.options.textureDetail, 0);
    EXPECT_EQ(back.game.unlocked, (std::vector<std::string>{"A B", "", "C"}));
    EXPECT_EQ(back.inputConfigCarFile, "car");
    // Writing the values that were read back gives the same text, so a repaired profile does not
    // change again with later saves.
    EXPECT_EQ(VykScript::formatProfileData(back), text);
}

TEST(ProfileDataScript, NameMapsAndFilterCode) {
    EXPECT_STREQ(VykScript::trueFalseName(true), "true");
    EXPECT_STREQ(VykScript::filterName(1), "Bilinear");
    EXPECT_STREQ(VykScript::filterName(3), "None");
    EXPECT_STREQ(VykScript::textureDetailName(2), "High");
    EXPECT_STREQ(VykScript::textureDetailName(5), "Low");
    // Name and level must map back to each other for each of the three valid levels.
    for (int level = 0; level <= 2; ++level)
        EXPECT_EQ(VykScript::textureDetailFromName(VykScript::textureDetailName(level)), level);
    // With mipMap set, filters 0 and 1 gain 4, so 1 becomes 5, while 2 stays 2 either way. An
    // unknown filter such as 7 is treated as 0, which gives 0 or 4.
    const struct {
        bool mipMap;
        int filter;
        int code;
    } codes[] = {{false, 0, 0}, {false, 1, 1}, {false, 2, 2}, {false, 7, 0},
                 {true, 0, 4},  {true, 1, 5},  {true, 2, 2},  {true, 7, 4}};
    for (const auto& c : codes) {
        VykScript::ProfileVideo video;
        video.mipMap = c.mipMap;
        video.filter = c.filter;
        EXPECT_EQ(video.textureFilterMode(), c.code) << c.mipMap << " " << c.filter;
    }
}
