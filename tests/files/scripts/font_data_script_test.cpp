/*
 * Builds small font scripts from a template and checks the FontDescription they parse to, or the
 * text of the error they raise. font() supplies the fixed entries, and the tests pass in the kern
 * pairs, metrics and heights or patch the finished text. The expected positions are literal, so
 * they hold only while the template keeps its lines and tabs. The last test covers the values that
 * later serve as divisors, which must be refused while parsing.
 */
#include "files/scripts/font_data_script.h"

#include "files/scripts/script_test_support.h"

using VykScript::FontDataScript;
using VykScriptTest::ErrorCase;

namespace {

// The entries of a font around its kern pairs and metrics table.
std::string font(const std::string& kernPairs, const std::string& metrics,
                 const std::string& heights = "\tASCENDER = 10.6;\n\tDESCENDER = 3.6;\n") {
    return "FONT {\n\tFACE = \"Arial\";\n\tWEIGHT = 400;\n\tSLANT = 0;\n"
           "\tFILENAME = \"arial.tga\";\n\tTEXTUREDIM = 256;\n\tKERNPAIRS {\n" +
           kernPairs + "\t}\n\tMETRICSTABLE {\n" + metrics + "\t}\n" + heights + "}\n";
}

// The height is 16 - 2 = 14, so the width ratio is 10.5 / 14 = 0.75, the value expected below.
const std::string kMetric =
    "\t\t65 { WIDTH = 10.5; XSTART = 0; YSTART = 2; XEND = 10; YEND = 16; }\n";

std::unique_ptr<VykScript::FontDescription> parseOk(const std::string& text) {
    FontDataScript script;
    EXPECT_TRUE(script.parse(text));
    return script.parsedFontData();
}

} // namespace

TEST(FontDataScript, ReadsEveryEntryInFileOrder) {
    // The second amount has blanks inside it and still reads as -1.5e2, that is -150. Code 65
    // comes in two separate blocks, and their pairs stay in file order without being merged.
    const auto description = parseOk(font("\t\t65 { 86 = -1.5; 87 = - 1 . 5 e 2; }\n"
                                          "\t\t70 { 71 { 72 = 2.0; } }\n"
                                          "\t\t65 { 86 = +2.E-1; }\n"
                                          "\t\t321 { 200 = 1.; }\n",
                                          kMetric +
                                              "\t\t66 { width = 9.; xstart = 10; ystart = 0; "
                                              "xend = 19; yend = 14; }\n"));
    ASSERT_TRUE(description);
    EXPECT_EQ(description->face, "Arial");
    EXPECT_EQ(description->textureFileName, "arial.tga");
    EXPECT_EQ(description->textureSize, 256);
    EXPECT_EQ(description->weight, 400);
    EXPECT_EQ(description->globalKern, 0);
    // 10.6 + 3.6 is 14.2, and the height is given as the whole number 14.
    EXPECT_EQ(description->fontHeight(), 14);
    const auto& pairs = description->kernPairs;
    ASSERT_EQ(pairs.size(), 5u);
    // The key holds the left code in its upper 16 bits and the right code in its lower 16: 65 *
    // 65536 + 86 = 4259926.
    EXPECT_EQ(pairs[0].key(), 65 * 65536 + 86);
    EXPECT_EQ(pairs[0].amount, -1.5f);
    EXPECT_EQ(pairs[1].amount, -150.0f);
    EXPECT_EQ(pairs[2].left, 71);  // the nested block's code replaced the outer one
    EXPECT_EQ(pairs[2].right, 72);
    EXPECT_FLOAT_EQ(pairs[3].amount, 0.2f);
    EXPECT_EQ(pairs[4].left, 65);    // 321 reduced to its low byte
    EXPECT_EQ(pairs[4].right, -56);  // 200 as a signed byte
    // -56 goes into the lower half as its 16-bit pattern, 65536 - 56 = 0xFFC8, so a negative right
    // code does not borrow from the left one.
    EXPECT_EQ(pairs[4].key(), 65 * 65536 + 0xFFC8);
    ASSERT_EQ(description->metrics.size(), 2u);
    EXPECT_EQ(description->metrics[0].code, 65);
    EXPECT_EQ(description->metrics[0].yStart, 2);
    EXPECT_FLOAT_EQ(description->metrics[0].widthRatio(), 0.75f);
    EXPECT_EQ(description->metrics[1].xEnd, 19);
}

// The fraction is cut towards zero, so -2.75 gives -2 and not -3. A value too large for an int
// stops at the largest int. The keyword is accepted in lower and in upper case.
TEST(FontDataScript, GlobalKernIsTruncated) {
    std::string text = font("", "");
    text.insert(text.find("\tFILENAME"), "\tglobalkern = -2.75;\n");
    EXPECT_EQ(parseOk(text)->globalKern, -2);
    std::string huge = font("", "");
    huge.insert(huge.find("\tFILENAME"), "\tGLOBALKERN = 1.0e30;\n");
    EXPECT_EQ(parseOk(huge)->globalKern, 2147483647);
}

TEST(FontDataScript, SyntaxErrorsNameWhatWasMissingOrUnexpected) {
    std::string slantFirst = font("", "");
    // 26 is the length of the two entries with their tabs and the newline between them: 15 for the
    // WEIGHT line and 11 for SLANT.
    slantFirst.replace(slantFirst.find("\tWEIGHT = 400;\n\tSLANT = 0;"), 26,
                       "\tSLANT = 0;\n\tWEIGHT = 400;");
    std::string verticalTab = font("", "");
    verticalTab.insert(verticalTab.find("\tWEIGHT"), "\v");
    std::string realSize = font("", "");
    realSize.replace(realSize.find("256"), 3, "2.56");
    // A tab moves the column to the next multiple of 8 plus 1, so one tab leads to column 9 and
    // two lead to 17. In the kern amount case "65 { 86 = 1" fills columns 17 to 27, which puts the
    // ';' at 28.
    const std::vector<ErrorCase> cases = {
        {"slant before weight", slantFirst, "Missing \"WEIGHT\", line 3, column 9"},
        {"kern amount without period", font("\t\t65 { 86 = 1; }\n", ""),
         "Unexpected ';', line 8, column 28"},
        {"real texture size", realSize, "Unexpected period, line 6, column 23"},
        {"empty kern block", font("\t\t65 { }\n", ""), "Unexpected '}', line 8, column 22"},
        {"blanks of XSTART = ",
         font("", "\t\t65 { WIDTH = 1.; XSTART=0; }\n"), "Unexpected 'X', line 10, column 34"},
        {"vertical tab", verticalTab, "Unexpected input, line 3, column 1"},
        {"comments do not nest", "/* a /* b */ c */", "Unexpected 'c', line 1, column 14"},
    };
    for (const ErrorCase& c : cases) {
        const auto error = VykScriptTest::syntaxError<FontDataScript>(c.text);
        EXPECT_EQ(error.firstLine, c.firstLine) << c.what;
        EXPECT_EQ(error.className, "TrackDataScript") << c.what;
        EXPECT_EQ(error.methodName, "Parser") << c.what;
    }
}

// The font data divides each width by YEND - YSTART and each kern amount by the font height;
// such a description once gave infinite widths and kern values.
TEST(FontDataScript, EmptyCharacterHeightOrFontHeightIsAnError) {
    // The error is placed at the block's closing brace, column 78, once both values are known.
    const auto flat = VykScriptTest::syntaxError<FontDataScript>(
        font("", "\t\t65 { WIDTH = 1.; XSTART = 0; YSTART = 5; XEND = 4; YEND = 5; }\n"));
    EXPECT_EQ(flat.message, "Character 65 has YEND equal to YSTART, line 10, column 78\n");
    // 0.5 + 0.25 is 0.75, below the required 1. The check comes at the font's closing brace,
    // because the heights follow the kern pairs in the file.
    const auto low = VykScriptTest::syntaxError<FontDataScript>(
        font("\t\t65 { 86 = 1.; }\n", "", "\tASCENDER = 0.5;\n\tDESCENDER = 0.25;\n"));
    EXPECT_EQ(low.firstLine, "ASCENDER plus DESCENDER must be at least 1 for the kern pairs, "
                             "line 14, column 1");
    // Without kern pairs nothing is divided by the height.
    parseOk(font("", "", "\tASCENDER = 0.;\n\tDESCENDER = 0.;\n"));
}
