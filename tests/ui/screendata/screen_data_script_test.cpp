/*
 * Feeds small layout texts to the ScreenData parser and checks what comes out: a tree of window
 * and widget records, or an error with an exact message. Texts that should parse go through
 * parseOk or parseWidget, which hand back the finished tree, while faulty ones go through errorOf
 * or diagnosisOf, which turn the thrown error into a string to compare. Parsing has three outcomes
 * here: true, a thrown syntax error, and a plain false when the parser's own stack runs out. The
 * tests for the last one call parse directly, because the helpers do not tell it apart cleanly
 * from the others.
 */
#include "ui/screendata/screen_data_script.h"

#include "core/error.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace VykScript;

// Parses text that is expected to be valid and gives the caller ownership of the tree. A syntax
// error is recorded as a test failure and yields nullptr, so callers check the pointer with
// ASSERT_TRUE before they read through it. A parse that returns false also fails the test, but
// still returns whatever getScreenData holds.
std::unique_ptr<ScreenData> parseOk(const std::string& text) {
    ScreenDataScript script;
    // Declared outside the try block so that the check after it can still read the result.
    bool parsed = false;
    try {
        parsed = script.parse(text);
    } catch (const VykError::Error& e) {
        ADD_FAILURE() << "syntax error: " << e.getMessage() << "\nin: " << text;
        return nullptr;
    }
    EXPECT_TRUE(parsed) << text;
    return script.getScreenData();
}

// The message of the syntax error the text raises, or "" when it parses.
std::string errorOf(const std::string& text) {
    // The result of parse is not looked at here, so a parser stack overflow, which returns false
    // without throwing, also gives "". An empty result therefore means that nothing was thrown.
    ScreenDataScript script;
    try {
        script.parse(text);
    } catch (const VykError::Error& e) {
        // Checked on each caught error, so all the diagnosis tests also pin the origin that the
        // parser puts into its errors.
        EXPECT_EQ(e.getClassName(), "ScreenDataScript");
        EXPECT_EQ(e.getMethodName(), "Parser");
        return e.getMessage();
    }
    return "";
}

// The diagnosis line of the error (up to the first newline).
std::string diagnosisOf(const std::string& text) {
    // With no error the message is empty, find returns npos and substr gives "" again, so callers
    // can compare with "" to ask whether the text was accepted.
    const std::string message = errorOf(text);
    return message.substr(0, message.find('\n'));
}

// Returns a reference into the tree, valid only while data lives. The count check records a
// failure but does not stop the function, so the window must have at least one child before this
// is called.
const SDFBaseWidget& onlyChild(const ScreenData& data) {
    EXPECT_EQ(data.window->children.size(), 1u);
    return data.window->children.front();
}

std::unique_ptr<ScreenData> parseWidget(const std::string& widget) {
    return parseOk("Window W {\n" + widget + "\n}\n");
}

// ---------------------------------------------------------------------------------------------
// Diagnoses

struct DiagnosisCase {
    // A C string ends at its first NUL, so a text with an embedded NUL cannot be put in this
    // table; StringsKeepEveryByteBetweenTheirQuotes builds that one as a std::string.
    const char* text;
    const char* diagnosis;
};

// Pins the wording and position for one fault per text. "Missing" is used where a single symbol
// could follow, as after a complete window, where eof must come; "Unexpected" names the symbol
// that was found instead.
TEST(ScreenDataScript, SyntaxErrorsNameTheSymbolLineAndColumn) {
    const DiagnosisCase cases[] = {
        {"", "Unexpected eof, line 1, column 1"},
        {"Window Main { Title = \"x\" }\n", "Unexpected endCurlyBrace, line 1, column 27"},
        {"Window Main Title\n", "Missing curlyBrace, line 2, column 1"},
        {"Date = \"d\"; Time = \"t\"; Window W { }\n", "Missing windowKeyword, line 1, column 13"},
        {"Window Main { } extra\n", "Missing eof, line 1, column 17"},
        {"Window Main { Bogus = 1; }\n", "Unexpected 'B', line 1, column 15"},
        {"window Main { }\n", "Unexpected 'w', line 1, column 1"},
        {"Window Main { BorderWidth = 1; }\n", "Unexpected terminator, line 1, column 30"},
        {"Window Main { BorderWidth = 1.5 ; }\n", "Unexpected ' ', line 1, column 32"},
        {"Window Main { BorderWidth = -1.0; }\n", "Unexpected '-', line 1, column 29"},
        {"Window Main { TextLine T { Label { Text = \"a\"; } } }\n",
         "Missing alignmentKeyword, line 1, column 48"},
        {"Window Main { Title \"x\"; }\n", "Unexpected '\\\"', line 1, column 21"},
        {"\tWindow Main { Bogus }\n", "Unexpected 'B', line 1, column 23"},
        {"Window Main { }\r\n\t}\n", "Missing eof, line 2, column 9"},
        {"Window Main { \xC3 }\n", "Unexpected input, line 1, column 15"},
        {"Window Main { \\ }\n", "Unexpected input, line 1, column 15"},
        {"Window Main { } // end", "Unexpected eof, line 1, column 23"},
        {"Window Main { /* a /* b */ }\n", "Unexpected eof, line 2, column 1"},
        {"Window Main { Title = \"", "Missing stringLiteralData, line 1, column 24"},
        {"Window Main { Index = - 3; }\n", "Unexpected ' ', line 1, column 24"},
        {"Window Main { Visible = true; Index = 1; }\n", "Unexpected 'I', line 1, column 31"},
        {"Window Main { TopLeft }\n", "Unexpected 'T', line 1, column 15"},
        {"Window Main { BoundingBox { TopLeft = (0.0 , 0.5); BottomRight = (1.0,0.0); } }\n",
         "Unexpected ' ', line 1, column 43"},
        {"Window Main { Frame F { } }\n", "Unexpected endCurlyBrace, line 1, column 25"},
        {"Window Main { ScrollBar S { } }\n", "Unexpected 'S', line 1, column 15"},
        {"Window Main { RadioBox R { } }\n", "Unexpected endCurlyBrace, line 1, column 28"},
        {"Window Main { Layer1 }\n", "Unexpected endCurlyBrace, line 1, column 22"},
        {"Window Main { TextLine T { Visible = true; Label { Text = \"a\"; Alignment = LEFT; "
         "Aliasing = ALIASED; } } }\n",
         "Unexpected 'L', line 1, column 44"},
    };
    for (const DiagnosisCase& c : cases)
        EXPECT_EQ(diagnosisOf(c.text), c.diagnosis) << c.text;
}

// The message is the diagnosis, two newlines, the source text from the faulty symbol onwards, and
// one closing newline. In the first case the source part is empty, which leaves three newlines in
// a row. In the last case the context starts at "Bogus", not at the start of its line, and stops
// after the line "4", so "5" and "6" are cut.
TEST(ScreenDataScript, MessageHoldsTwoNewlinesAndAtMostFiveLinesOfContext) {
    EXPECT_EQ(errorOf(""), "Unexpected eof, line 1, column 1\n\n\n");
    EXPECT_EQ(errorOf("Window Main { Title = \"x\" }\n"),
              "Unexpected endCurlyBrace, line 1, column 27\n\n}\n\n");
    EXPECT_EQ(errorOf("Window Main { Bogus\n1\n2\n3\n4\n5\n6\n"),
              "Unexpected 'B', line 1, column 15\n\nBogus\n1\n2\n3\n4\n\n");
}

TEST(ScreenDataScript, TwentyFourNestedFramesFitTheStackAndTheTwentyFifthOverflows) {
    // Builds one window with depth frames inside each other. A frame must start with a text line,
    // so each level gets one. The first loop opens depth frames; the second closes them and the
    // window, hence its depth + 1 braces.
    const auto nested = [](int depth) {
        std::string text = "Window W {\n";
        for (int i = 1; i <= depth; ++i)
            text += "Frame F" + std::to_string(i) + " { TextLine T { }\n";
        for (int i = 0; i <= depth; ++i)
            text += "}\n";
        return text;
    };
    EXPECT_TRUE(parseOk(nested(24)));
    ScreenDataScript script;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(script.parse(nested(25)));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "\nParser stack overflow, line 26, column 25\n");
}

// Input that needs unbounded depth must end in a false result instead of an exception or a crash.
// A fraction is folded from its last digit, so its digits have to wait on the stack until the last
// one is read, and 200 of them are too many. The 200 unclosed comments nest in the same way. The
// same parser object takes both texts, so a failed parse must leave it fit for another call.
TEST(ScreenDataScript, DeepCommentsAndLongFractionsStayWithinTheStack) {
    ScreenDataScript script;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(script.parse("Window W { BorderWidth = 1." + std::string(200, '5') + "; }\n"));
    EXPECT_FALSE(script.parse(std::string(300, ' ') + [] {
        std::string s;
        for (int i = 0; i < 200; ++i)
            s += "/*";
        return s;
    }()));
    // Ends the capture and drops the text; the capture just keeps the overflow messages out of the
    // test output.
    testing::internal::GetCapturedStderr();
}

// Unchecked 32-bit folds would let a layout wrap a count into a huge or negative allocation: a
// count past 32 bits is refused, every other count is taken as written (the grammar sets no
// range of its own).
TEST(ScreenDataScript, OversizedCountsAreRefusedInsteadOfWrapping) {
    // The limit is 2147483647. The error points at the digit that passes it, not at the end of the
    // number: 99999999999 has eleven digits from column 20 on, nine of them still fit, and the
    // tenth, at column 29, is refused. 4294967297 is 2^32 + 1, which would come out as a harmless
    // looking 1 if it wrapped.
    const DiagnosisCase cases[] = {
        {"Window W { Index = 2147483648; }\n", "Number too large, line 1, column 29"},
        {"Window W { Index = 99999999999; }\n", "Number too large, line 1, column 29"},
        {"Window W { TextBox B { VisibleItems = 4294967297; } }\n", "Number too large, line 1, column 48"},
        {"Window W { FontPattern { Face = \"a\"; PointSize = 2147483648; } }\n", "Number too large, line 1, column 59"},
    };
    for (const DiagnosisCase& c : cases)
        EXPECT_EQ(diagnosisOf(c.text), c.diagnosis) << c.text;
    // A text box is written with a complete scroll bar, made of two buttons with their text lines
    // and a slider, so this part is shared by both boxes below.
    const std::string scrollBar = " Scrollbar S { PushButton U { TextLine T { } } PushButton D { TextLine T { } }"
                                  " Slider L { StartValue = 0.0; EndValue = 1.0; Orientation = VERTICAL; Thumb { } } }";
    // The accepted side of the limit: the largest count, its negative, zero, and values that are
    // merely unusual, such as 4097 items, all come through unchanged.
    const auto data = parseOk("Window W { Index = -2147483647; FontPattern { Face = \"a\"; PointSize = 0; }\n"
                              "  TextBox B { VisibleItems = 0;" + scrollBar + " }\n"
                              "  EditBox E { MaxChars = 2147483647; TextLine T { } }\n"
                              "  TextBox C { VisibleItems = 4097; FontPattern { Face = \"b\"; PointSize = 257; }" + scrollBar + " } }\n");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->window->attributes.index, -2147483647);
    EXPECT_EQ(data->window->attributes.fontPattern.pointSize, 0);
    // Iterating the widget list yields pointer holders, whereas front() yields the widget itself.
    // The raw pointers are collected to allow access by index and stay valid as long as data does.
    std::vector<const SDFBaseWidget*> children;
    for (const auto& child : data->window->children)
        children.push_back(child.get());
    ASSERT_EQ(children.size(), 3u);
    // The casts are unchecked, so the index must match the order of the widgets in the text: text
    // box B, edit box E, text box C.
    EXPECT_EQ(static_cast<const SDFTextBox&>(*children[0]).visibleItems, 0);
    EXPECT_EQ(static_cast<const SDFEditBox&>(*children[1]).maxChars, 2147483647);
    EXPECT_EQ(static_cast<const SDFTextBox&>(*children[2]).visibleItems, 4097);
    EXPECT_EQ(children[2]->attributes.fontPattern.pointSize, 257);
}

// ---------------------------------------------------------------------------------------------
// Lexical rules

TEST(ScreenDataScript, AcceptedSpellingsOfNamesNumbersAndComments) {
    // Near twins of texts refused above. A blank may follow a bare point or an exponent, as in "1.
    // ;" and "1.5e0 ;", though not fraction digits as in "1.5 ;". An integer may carry a sign if
    // it touches the digits, and a comment may hold another one.
    const char* accepted[] = {
        "Window W { BorderWidth = 1. ; }",
        "Window W { BorderWidth = .5; }",
        "Window W { BorderWidth = 1.5e0 ; }",
        "Window W { BorderWidth = 2e3; }",
        "Window W { Index = -3; }",
        "Window W { Index = -3 ; }",
        "Window W { Index = +3; }",
        "/* a /* b */ c */ Window W { }",
        "// lead\nWindow W { } // trail\n",
        ("Window W { Gauge G { StartValue = 0.0; EndValue = 1.0; StartDegrees = -90.0; "
         "EndDegrees = +90.0; NeedleWidth = 0.1; NeedleRadius = 0.2; NeedleCenter = (0.5,0.5); } }"),
        "Window W { BoundingBox { TopLeft = (0.0, 0.5); BottomRight = (1.e1 , 2.0); } }",
    };
    for (const char* text : accepted)
        EXPECT_TRUE(parseOk(text)) << text;
    // A sign depends on the clause: the gauge above has signed degrees, but a negative StartValue
    // is refused. The check after it shows that an empty Scrollbar placed directly in a window is
    // refused as well.
    EXPECT_NE(diagnosisOf("Window W { Gauge G { StartValue = -1.0; EndValue = 1.0; StartDegrees = 0.0; "
                          "EndDegrees = 0.0; NeedleWidth = 0.1; NeedleRadius = 0.2; NeedleCenter = (0.5,0.5); } }"),
              "");
    EXPECT_NE(diagnosisOf("Window W { Scrollbar S { } }"), "");
}

TEST(ScreenDataScript, NamesDropTheirWhiteSpaceAndKeywordsNeedNoSeparator) {
    // White space inside a name is removed rather than ending it, so "Main Menu" becomes
    // "MainMenu". As a keyword is matched from the front without needing a blank after it,
    // "PushButtonOK" reads as the keyword and the name "OK".
    auto data = parseWidget("PushButton Main Menu { TextLine T { } }");
    ASSERT_TRUE(data);
    EXPECT_EQ(onlyChild(*data).name, "MainMenu");
    data = parseWidget("PushButton/* c */Back{ TextLine T { } }");
    ASSERT_TRUE(data);
    EXPECT_EQ(onlyChild(*data).name, "Back");
    data = parseWidget("PushButtonOK{TextLine Title{}}");
    ASSERT_TRUE(data);
    EXPECT_EQ(onlyChild(*data).name, "OK");
    EXPECT_EQ(static_cast<const SDFPushButton&>(onlyChild(*data)).textLine->name, "Title");
    data = parseWidget("TabStack S { Tab T { PushButton B { TextLine L { } } Frame F { TextLine L { } } } }");
    ASSERT_TRUE(data);
    EXPECT_EQ(onlyChild(*data).kind, SDF_TAB_STACK);
}

// Compares floats exactly on purpose, as the order of the arithmetic and the final rounding are
// part of what is checked. For .25 the fold gives (5 + 0) * 0.1 = 0.5, then (2 + 0.5) * 0.1 =
// 0.25. Blanks within an exponent are skipped, so "1.5e 1 0" is 1.5e10. 16777217 is 2^24 + 1,
// which a float cannot hold, so it rounds to 16777216.
TEST(ScreenDataScript, RealsFoldAsWrittenInSinglePrecision) {
    struct Case {
        const char* text;
        float value;
    };
    const Case cases[] = {
        {"1.5", 1.5f},
        {"1.", 1.0f},
        {".25", 0.25f},
        {"2.5e2", 250.0f},
        {"1.5e 1 0", 1.5e10f},
        {"3e-1", static_cast<float>(0.1 * 3.0)},
        // The fraction folds from its last digit: 0.7 = (7 + 0) * 0.1 in double, then float.
        {"0.7", static_cast<float>(7 * 0.1)},
        {"16777217.0", 16777216.0f},
    };
    for (const Case& c : cases) {
        const auto data = parseOk(std::string("Window W { BorderWidth = ") + c.text + "; }");
        ASSERT_TRUE(data) << c.text;
        EXPECT_EQ(data->window->attributes.borderWidth, c.value) << c.text;
    }
}

TEST(ScreenDataScript, StringsKeepEveryByteBetweenTheirQuotes) {
    // Terminators, braces, comment signs and a real line break lose their meaning inside quotes.
    // The "\\n" at the end is a backslash and an n in the layout, and it stays two characters, as
    // escapes are not translated.
    const auto data = parseOk("Window W { Title = \"a; {b}\n// c \\n\"; }");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->window->title, "a; {b}\n// c \\n");
    // A NUL ends the text: what follows it is not read.
    EXPECT_EQ(diagnosisOf(std::string("Window W ") + '\0' + "{ }"),
              "Missing curlyBrace, line 1, column 10");
}

// ---------------------------------------------------------------------------------------------
// Values and records

TEST(ScreenDataScript, EmptyWindowTakesEveryDefault) {
    // Records are filled even for clauses the text leaves out, so readers need no presence test.
    // The default bounding box spans the unit square with y growing upwards: its top left is (0,1)
    // and its bottom right (1,0). An index of -1 stands for a window without an Index clause.
    const auto data = parseOk("Window Main { }");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->timeStamp, "Undefined");
    EXPECT_EQ(data->dateStamp, "Undefined");
    const SDFWindow& w = *data->window;
    EXPECT_EQ(w.kind, SDF_WINDOW);
    EXPECT_EQ(w.name, "Main");
    EXPECT_EQ(w.background, "");
    EXPECT_EQ(w.title, "");
    EXPECT_TRUE(w.children.empty());
    const SDFAttributes& a = w.attributes;
    EXPECT_EQ(a.index, -1);
    EXPECT_EQ(a.borderWidth, 0.0f);
    EXPECT_FALSE(a.dragable);
    EXPECT_TRUE(a.visible);
    EXPECT_EQ(a.boundingBox.topLeft.x, 0.0f);
    EXPECT_EQ(a.boundingBox.topLeft.y, 1.0f);
    EXPECT_EQ(a.boundingBox.bottomRight.x, 1.0f);
    EXPECT_EQ(a.boundingBox.bottomRight.y, 0.0f);
    EXPECT_TRUE(a.boundingBox.activeRegion.empty());
    EXPECT_FALSE(a.layer1.inherited);
    EXPECT_EQ(a.layer2.texture.filename, "");
    EXPECT_EQ(a.fontPattern.face, "");
    EXPECT_EQ(a.fontPattern.weight, "");
    EXPECT_EQ(a.fontPattern.slant, "");
    EXPECT_EQ(a.fontPattern.pointSize, 0);
    EXPECT_EQ(a.soundSet.FocusSound, "");
    EXPECT_EQ(a.triggerEvents.ActivateEvent, "");
    EXPECT_EQ(a.domainEvents.StringEvent, "");
    EXPECT_EQ(a.navigationEvents.ButtonBEvent, "");
}

TEST(ScreenDataScript, EveryAttributeClauseInItsPlace) {
    // Uses the clauses in the order the grammar demands, with Time before Date and Background
    // before Title. Layer2 stands without braces, which is accepted when another clause follows,
    // although the same spelling directly before a closing brace is an error. It leaves the layer
    // at its defaults and does not disturb the FontPattern after it.
    const auto data = parseOk(
        "Time = \"12:00\"; Date = \"1.1.2000\";\n"
        "Window W { Background = \"bg.tga\"; Title = \"T\";\n"
        " Index = 7; BorderWidth = 0.5; Dragable = true; Visible = false;\n"
        " BoundingBox { TopLeft = (0.1,0.9); BottomRight = (0.8,0.2);\n"
        "   ActiveRegion { Point = (0.1,0.1); Point = (0.2,0.2); Point = (0.3,0.1); } }\n"
        " Layer1 { Inherited = true; }\n"
        " Layer2\n"
        " FontPattern { Face = \"arial\"; PointSize = 12; }\n"
        " SoundSet { ArmedSound = \"click\"; }\n"
        " TriggerEvents { ActivateEvent = \"GO\"; DragEvent = \"DRAG\"; }\n"
        " DomainEvents { ValueListEvent = \"VL\"; SensitizeEvent = \"SENS\"; ActivateEvent = \"ACT\"; }\n"
        " NavigationEvents { Up = \"U\"; ButtonB = \"B\"; }\n"
        "}\n");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->timeStamp, "12:00");
    EXPECT_EQ(data->dateStamp, "1.1.2000");
    const SDFWindow& w = *data->window;
    EXPECT_EQ(w.background, "bg.tga");
    EXPECT_EQ(w.title, "T");
    const SDFAttributes& a = w.attributes;
    EXPECT_EQ(a.index, 7);
    EXPECT_EQ(a.borderWidth, 0.5f);
    EXPECT_TRUE(a.dragable);
    EXPECT_FALSE(a.visible);
    EXPECT_EQ(a.boundingBox.topLeft.x, 0.1f);
    EXPECT_EQ(a.boundingBox.bottomRight.y, 0.2f);
    ASSERT_EQ(a.boundingBox.activeRegion.size(), 3u);
    EXPECT_EQ(a.boundingBox.activeRegion.back().x, 0.3f);
    EXPECT_EQ(a.boundingBox.activeRegion.front().y, 0.1f);
    EXPECT_TRUE(a.layer1.inherited);
    EXPECT_FALSE(a.layer1.tint);
    EXPECT_FALSE(a.layer2.inherited);
    EXPECT_EQ(a.fontPattern.face, "arial");
    // Weight and slant have two kinds of default: a FontPattern clause that omits them gives
    // "REGULAR" and "NO_ITALIC", while a window with no such clause has empty strings, as
    // EmptyWindowTakesEveryDefault shows.
    EXPECT_EQ(a.fontPattern.weight, "REGULAR");
    EXPECT_EQ(a.fontPattern.slant, "NO_ITALIC");
    EXPECT_EQ(a.fontPattern.pointSize, 12);
    EXPECT_EQ(a.soundSet.ArmedSound, "click");
    EXPECT_EQ(a.soundSet.FocusSound, "");
    EXPECT_EQ(a.triggerEvents.ActivateEvent, "GO");
    EXPECT_EQ(a.triggerEvents.DragEvent, "DRAG");
    EXPECT_EQ(a.domainEvents.ValueListEvent, "VL");
    EXPECT_EQ(a.domainEvents.SensitizeEvent, "SENS");
    EXPECT_EQ(a.domainEvents.StringListEvent, "");
    // Trigger and domain events both have an ActivateEvent; the different values "GO" and "ACT"
    // prove that neither overwrites the other.
    EXPECT_EQ(a.domainEvents.ActivateEvent, "ACT");
    EXPECT_EQ(a.triggerEvents.FocusEvent, "");
    EXPECT_EQ(a.navigationEvents.UpEvent, "U");
    EXPECT_EQ(a.navigationEvents.ButtonBEvent, "B");
}

TEST(ScreenDataScript, PatternsColoursAndTextureCorners) {
    const auto data = parseOk(
        "Window W { Layer1 { Tint = true; ColorSet { Normal = (2.5,0.5,0.25,1.0); }\n"
        " Texture { Filename = \"menu.tga\"; Coordinates { TopLeft = (0.0,0.0); BottomLeft = (0.0,1.0);\n"
        " BottomRight = (1.0,1.0); TopRight = (1.0,0.0); } } }\n"
        " FontPattern { Inherited = false; Face = \"Eras18\"; Weight = BOLD; Slant = ITALIC; PointSize = 20;\n"
        "  ColorSet { Grayed = (0.1,0.1,0.1,1.0); Active = (1.0,0.0,0.0,1.0); } } }");
    ASSERT_TRUE(data);
    const SDFPattern& p = data->window->attributes.layer1;
    EXPECT_TRUE(p.tint);
    // Colour parts are stored as written and not limited to 1.0. Colours the set does not mention
    // are zero throughout, alpha included.
    EXPECT_EQ(p.colorSet.normal.red, 2.5f);
    EXPECT_EQ(p.colorSet.normal.blue, 0.25f);
    EXPECT_EQ(p.colorSet.insensitive.alpha, 0.0f);
    EXPECT_EQ(p.colorSet.active.red, 0.0f);
    EXPECT_EQ(p.texture.filename, "menu.tga");
    EXPECT_EQ(p.texture.coordinates.topRight.x, 1.0f);
    // Texture corners are stored as given, here with y growing downwards, the reverse of the
    // default bounding box.
    EXPECT_EQ(p.texture.coordinates.topRight.y, 0.0f);
    EXPECT_EQ(p.texture.coordinates.bottomLeft.x, 0.0f);
    EXPECT_EQ(p.texture.coordinates.bottomLeft.y, 1.0f);
    const SDFFontPattern& f = data->window->attributes.fontPattern;
    EXPECT_EQ(f.face, "Eras18");
    EXPECT_EQ(f.weight, "BOLD");
    EXPECT_EQ(f.slant, "ITALIC");
    EXPECT_EQ(f.pointSize, 20);
    // The layout's keyword is Grayed, but the value is stored in the field called insensitive.
    EXPECT_EQ(f.colorSet.insensitive.red, 0.1f);
    EXPECT_EQ(f.colorSet.active.red, 1.0f);
    EXPECT_EQ(f.colorSet.normal.alpha, 0.0f);
    // Copies are deep.
    SDFPattern copy(p);
    EXPECT_EQ(copy.texture.filename, "menu.tga");
}

TEST(ScreenDataScript, EveryWidgetKindWithItsMembers) {
    // One window with nine direct children, which the checks below walk in the same order.
    const auto data = parseOk(
        "Window W {\n"
        " Frame F { Dragable = true; TextLine Title { Label { Text = \"Hi\"; Alignment = LEFT; Aliasing = ALIASED; } }\n"
        "   ImageBox I { } Scene S { } }\n"
        " Gauge G { StartValue = 0.0; EndValue = 100.0; StartDegrees = -135.0; EndDegrees = 135.0;\n"
        "   NeedleWidth = 0.01; NeedleRadius = 0.2; NeedleCenter = (0.5,0.25); }\n"
        " StateButton SB { Style = CHECK; TextLine T { } CheckBox C { Style = RADIO; Check { } } }\n"
        " RadioBox R { StateButton A { Style = RADIO; TextLine T { } CheckBox C { Style = RADIO; Check { } } }\n"
        "              StateButton B { Style = RADIO; TextLine T { } CheckBox C { Style = CHECK; Check { } } } }\n"
        " ProgressBar P { StartValue = 0.0; EndValue = 1.0; Inverted = true; TextLine T { } }\n"
        " Slider L { StartValue = 1.0; EndValue = 5.0; Orientation = VERTICAL; Thumb { } }\n"
        " TextBox X { VisibleItems = 4; Scrollbar S { PushButton U { TextLine T { } } PushButton D { TextLine T { } }\n"
        "   Slider L { StartValue = 0.0; EndValue = 1.0; Orientation = HORIZONTAL; Thumb { } } } }\n"
        " EditBox E { MaxChars = 16; TextLine T { } }\n"
        " ComboBox C { PushButton B { TextLine T { } } TextLine T { }\n"
        "   ListBox L { VisibleItems = 3; SelectedItem { Tint = true; } UnselectedItem { }\n"
        "     Scrollbar S { PushButton U { TextLine T { } } PushButton D { TextLine T { } }\n"
        "       Slider L { StartValue = 0.0; EndValue = 1.0; Orientation = VERTICAL; Thumb { } } } } }\n"
        "}\n");
    ASSERT_TRUE(data);
    const SDFWidgetList& kids = data->window->children;
    ASSERT_EQ(kids.size(), 9u);
    auto it = kids.begin();
    // The first dereference gives the list's pointer holder, the second the widget, and the
    // iterator moves on by one. The casts are unchecked, so inserting or reordering a widget in
    // the text means changing these lines in step.
    const auto& frame = static_cast<const SDFFrame&>(**it++);
    EXPECT_EQ(frame.kind, SDF_FRAME);
    EXPECT_TRUE(frame.attributes.dragable);
    EXPECT_EQ(frame.textLine->label.text, "Hi");
    EXPECT_EQ(frame.textLine->label.alignment, "LEFT");
    EXPECT_EQ(frame.textLine->label.aliasing, "ALIASED");
    // The frame's text line lives in its own member and is not counted, which leaves the image box
    // and the scene.
    ASSERT_EQ(frame.children.size(), 2u);
    EXPECT_EQ(frame.children.front().kind, SDF_IMAGE_BOX);
    const auto& gauge = static_cast<const SDFGauge&>(**it++);
    EXPECT_EQ(gauge.endValue, 100.0f);
    EXPECT_EQ(gauge.startDegrees, -135.0f);
    EXPECT_EQ(gauge.needleCenter.y, 0.25f);
    const auto& stateButton = static_cast<const SDFStateButton&>(**it++);
    // The two styles in the text differ deliberately: the button says CHECK and its check box
    // RADIO, and RADIO is stored as 0.
    EXPECT_EQ(stateButton.checkBox->style, 0);  // the nested check box's style counts
    const auto& radio = static_cast<const SDFRadioBox&>(**it++);
    ASSERT_EQ(radio.stateButtons.size(), 2u);
    EXPECT_EQ(static_cast<const SDFStateButton&>(radio.stateButtons.front()).name, "A");
    const auto& bar = static_cast<const SDFProgressBar&>(**it++);
    EXPECT_TRUE(bar.inverted);
    EXPECT_EQ(bar.endValue, 1.0f);
    const auto& slider = static_cast<const SDFSlider&>(**it++);
    // VERTICAL is stored as 1 and HORIZONTAL as 0; the text box's slider below covers the second
    // value.
    EXPECT_EQ(slider.orientation, 1);
    EXPECT_EQ(slider.startValue, 1.0f);
    const auto& textBox = static_cast<const SDFTextBox&>(**it++);
    EXPECT_EQ(textBox.visibleItems, 4);
    EXPECT_EQ(textBox.scrollBar->button2->name, "D");
    EXPECT_EQ(textBox.scrollBar->slider->orientation, 0);
    const auto& edit = static_cast<const SDFEditBox&>(**it++);
    EXPECT_EQ(edit.maxChars, 16);
    const auto& combo = static_cast<const SDFComboBox&>(**it++);
    EXPECT_EQ(combo.listBox->visibleItems, 3);
    EXPECT_TRUE(combo.listBox->selectedItem.tint);
    EXPECT_FALSE(combo.listBox->unselectedItem.tint);
    EXPECT_EQ(combo.listBox->scrollBar->slider->orientation, 1);
}

TEST(ScreenDataScript, ClausesKeepTheirFixedOrder) {
    // Besides clauses that are swapped or repeated, this covers missing parts: an ActiveRegion
    // without points, a StateButton without its Style and a FontPattern without its Face. As the
    // check wants a non-empty diagnosis, these must raise a syntax error; a plain false from parse
    // would not pass.
    const char* rejected[] = {
        "Window W { Visible = true; Visible = true; }",
        "Window W { Title = \"t\"; Background = \"b\"; }",
        "Window W { TextLine T { Visible = true; Label { Text = \"\"; Alignment = LEFT; Aliasing = ALIASED; } } }",
        "Window W { BoundingBox { TopLeft = (0.0,0.0); BottomRight = (1.0,1.0); ActiveRegion { } } }",
        "Window W { StateButton S { TextLine T { } CheckBox C { Style = RADIO; Check { } } } }",
        "Window W { Layer1 { Tint = true; Inherited = true; } }",
        "Window W { FontPattern { PointSize = 3; } }",
        "Time = \"t\"; Time = \"t\"; Window W { }",
    };
    for (const char* text : rejected)
        EXPECT_NE(diagnosisOf(text), "") << text;
}

} // namespace
