/*
 * Turns the text of a window layout script into a tree of widget records by recursive descent, one
 * method for each construct of the grammar. Control runs from parse to file, then through
 * widgetList, widget and widgetBody, which call each other again for nested widgets, while the
 * value, appearance and attribute methods fill the parts. All of them share one reader, whose
 * position is the only parsing state, so methods must be called in the order the text is written.
 * Nesting is charged against the reader's stack limit, and overrunning it makes parse report the
 * place and return false.
 */
#include "ui/screendata/screen_data_script.h"

#include "files/scripts/script_reader.h"
#include "files/scripts/script_text.h"
#include "files/scripts/script_values.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

// Sections: keywords and lexicon; values (strings, names, numbers, points, colours); appearance
// blocks; attribute blocks; widgets; the file.

namespace VykScript {

namespace {

// ---------------------------------------------------------------------------------------------
// Keywords and lexicon

enum Keyword {
    // These values index kKeywords directly, so the two lists must keep the same order: a keyword
    // added here needs its row at the same place there. A forgotten row still compiles, but every
    // later keyword would then take its neighbour's text. Words that differ only in case are
    // separate entries, such as kAlignLeft for "LEFT" and kNavLeft for "Left".
    kActivateEvent, kActivateSound, kActive, kActiveRegion, kAliased, kAliasing, kAlignment,
    kAntiAliased, kArmed, kArmedEvent, kArmedSound, kAudioEvent, kBackground, kBold, kBorderWidth,
    kBottomLeft, kBottomRight, kBoundingBox, kButtonA, kButtonB, kCenter, kCheckStyle,
    kCheckPattern, kCheckBox, kColorSet, kComboBox, kCoordinates, kDate, kDesensitizeEvent,
    kDesensitizeSound, kDomainEvents, kDown, kDragable, kDragEvent, kEditBox, kEndDegrees,
    kEndValue, kFace, kFalse, kFilename, kFocus, kFocusEvent, kFocusNextEvent, kFocusPrevEvent,
    kFocusSound, kFontPattern, kFrame, kGauge, kGrayed, kHorizontal, kImageBox, kImageEvent,
    kIndex, kInherited, kInverted, kItalic, kLabel, kLayer1, kLayer2, kAlignLeft, kNavLeft,
    kListBox, kMaxChars, kNavigationEvents, kNeedleCenter, kNeedleRadius, kNeedleWidth, kNoItalic,
    kNormal, kOrientation, kPoint, kPointSize, kProgressBar, kPushButton, kRadio, kRadioBox,
    kRangeEvent, kRegular, kAlignRight, kNavRight, kScene, kSceneEvent, kScrollbar, kSelectedItem,
    kSensitizeEvent, kSlant, kSlider, kSoundSet, kStartDegrees, kStartValue, kStateButton,
    kStringEvent, kStringListEvent, kStyle, kTab, kTabStack, kText, kTextBox, kTextLine, kTexture,
    kThumb, kTime, kTint, kTitle, kTopLeft, kTopRight, kTriggerEvents, kTrue, kUnselectedItem,
    kUp, kValueEvent, kValueListEvent, kVertical, kVisible, kVisibleEvent, kVisibleItems, kWeight,
    kWindow, kCommentStart, kCommentEnd, kLineComment,
    kKeywordCount
};

// Keyword text and the name a diagnosis gives it.
constexpr ScriptKeyword kKeywords[kKeywordCount] = {
    {"ActivateEvent", "activateEventKeyword"},
    {"ActivateSound", "activateSoundKeyword"},
    {"Active", "activeColorKeyword"},
    {"ActiveRegion", "\"ActiveRegion\""},
    {"ALIASED", "AliasingValueAliased"},
    {"Aliasing", "aliasingKeyword"},
    {"Alignment", "alignmentKeyword"},
    {"ANTI_ALIASED", "AliasingValueAntiAliased"},
    {"Armed", "armedColorKeyword"},
    {"ArmedEvent", "armedEventKeyword"},
    {"ArmedSound", "armedSoundKeyword"},
    {"AudioEvent", "audioEventKeyword"},
    {"Background", "backgroundKeyword"},
    {"BOLD", "WeightValueBold"},
    {"BorderWidth", "borderWidthKeyword"},
    {"BottomLeft", "bottomLeftKeyword"},
    {"BottomRight", "bottomRightKeyword"},
    {"BoundingBox", "boundingBoxKeyword"},
    {"ButtonA", "\"ButtonA\""},
    {"ButtonB", "\"ButtonB\""},
    {"CENTER", "AlignValueCenter"},
    {"CHECK", "\"CHECK\""},
    {"Check", "\"Check\""},
    {"CheckBox", "\"CheckBox\""},
    {"ColorSet", "colorSetKeyword"},
    {"ComboBox", "comboBoxKeyword"},
    {"Coordinates", "coordinatesKeyword"},
    {"Date", "dateKeyword"},
    {"DesensitizeEvent", "desensitizeEventKeyword"},
    {"DesensitizeSound", "desensitizeSoundKeyword"},
    {"DomainEvents", "domainEventKeyword"},
    {"Down", "\"Down\""},
    {"Dragable", "dragableKeyword"},
    {"DragEvent", "\"DragEvent\""},
    {"EditBox", "editBoxKeyword"},
    {"EndDegrees", "endDegreesKeyword"},
    {"EndValue", "endValueKeyword"},
    {"Face", "faceKeyword"},
    {"false", "falseKeyword"},
    {"Filename", "filenameKeyword"},
    {"Focus", "focusColorKeyword"},
    {"FocusEvent", "focusEventKeyword"},
    {"FocusNextEvent", "\"FocusNextEvent\""},
    {"FocusPrevEvent", "\"FocusPrevEvent\""},
    {"FocusSound", "focusSoundKeyword"},
    {"FontPattern", "fontPatternKeyword"},
    {"Frame", "frameKeyword"},
    {"Gauge", "gaugeKeyword"},
    {"Grayed", "insensitiveColorKeyword"},
    {"HORIZONTAL", "horizontalTypeKeyword"},
    {"ImageBox", "imageBoxKeyword"},
    {"ImageEvent", "imageEventKeyword"},
    {"Index", "\"Index\""},
    {"Inherited", "inheritedKeyword"},
    {"Inverted", "invertedKeyword"},
    {"ITALIC", "SlantValueItalic"},
    {"Label", "labelKeyword"},
    {"Layer1", "layer1Keyword"},
    {"Layer2", "layer2Keyword"},
    {"LEFT", "AlignValueLeft"},
    {"Left", "\"Left\""},
    {"ListBox", "listBoxKeyword"},
    {"MaxChars", "maxCharsKeyword"},
    {"NavigationEvents", "\"NavigationEvents\""},
    {"NeedleCenter", "needleCenterKeyword"},
    {"NeedleRadius", "needleRadiusKeyword"},
    {"NeedleWidth", "needleWidthKeyword"},
    {"NO_ITALIC", "SlantValueRegular"},
    {"Normal", "normalColorKeyword"},
    {"Orientation", "orientationKeyword"},
    {"Point", "pointKeyword"},
    {"PointSize", "pointSizeKeyword"},
    {"ProgressBar", "progressBarKeyword"},
    {"PushButton", "pushButtonKeyword"},
    {"RADIO", "\"RADIO\""},
    {"RadioBox", "radioBoxKeyword"},
    {"RangeEvent", "rangeEventKeyword"},
    {"REGULAR", "WeightValueRegular"},
    {"RIGHT", "AlignValueRight"},
    {"Right", "\"Right\""},
    {"Scene", "\"Scene\""},
    {"SceneEvent", "sceneEventKeyword"},
    {"Scrollbar", "scrollBarKeyword"},
    {"SelectedItem", "selectedItemKeyword"},
    {"SensitizeEvent", "sensitizeEventKeyword"},
    {"Slant", "slantKeyword"},
    {"Slider", "sliderKeyword"},
    {"SoundSet", "soundSetKeyword"},
    {"StartDegrees", "startDegreesKeyword"},
    {"StartValue", "startValueKeyword"},
    {"StateButton", "stateButtonKeyword"},
    {"StringEvent", "stringEventKeyword"},
    {"StringListEvent", "stringListEventKeyword"},
    {"Style", "\"Style\""},
    {"Tab", "tabKeyword"},
    {"TabStack", "tabStackKeyword"},
    {"Text", "labelTextKeyword"},
    {"TextBox", "textBoxKeyword"},
    {"TextLine", "textLineKeyword"},
    {"Texture", "textureKeyword"},
    {"Thumb", "thumbKeyword"},
    {"Time", "timeKeyword"},
    {"Tint", "tintKeyword"},
    {"Title", "titleKeyword"},
    {"TopLeft", "topLeftKeyword"},
    {"TopRight", "topRightKeyword"},
    {"TriggerEvents", "triggerEventKeyword"},
    {"true", "trueKeyword"},
    {"UnselectedItem", "unselectedItemKeyword"},
    {"Up", "\"Up\""},
    {"ValueEvent", "valueEventKeyword"},
    {"ValueListEvent", "valueListEventKeyword"},
    {"VERTICAL", "verticalTypeKeyword"},
    {"Visible", "visibleKeyword"},
    {"VisibleEvent", "visibleEventKeyword"},
    {"VisibleItems", "visibleItemsKeyword"},
    {"Weight", "weightKeyword"},
    {"Window", "windowKeyword"},
    {"/*", "CommentStartKeyword"},
    {"*/", "CommentEndKeyword"},
    {"//", "\"//\""},
};

// Stack entries each construct holds while it is read; with them 24 frames nest (each with its
// title line) and the 25th overflows as it opens its title line's body.
constexpr int kFileEntries = 3;     // the start state and the two optional stamps
// By these constants, 3 + 3 + 4 = 10 entries are held while the window's widgets are read, and
// each nested frame adds 3 for its block and 1 + 1 for its attributes and title. Twenty-four
// nested frames thus stand at 10 + 24 * 5 = 130. Changing one of the constants moves the depth at
// which a script is refused.
constexpr int kWindowEntries = 4;   // background, title, attributes and the widget list
constexpr int kBlockEntries = 3;    // a widget's keyword, name and "{"
constexpr int kPartEntries = 1;     // each completed part of a widget body
constexpr int kClauseEntries = 2;   // a nested block of an attribute or pattern

// Display names of the bytes that form named terminals; the others have none.
const char* byteName(unsigned char c) {
    // A byte given a name here also counts as the start of a terminal, because startsTerminal asks
    // this function. Null means the byte has no display name, which letters and digits rely on,
    // since they are recognised by isNameChar instead.
    switch (c) {
    case '\n': return "newline";
    case '(': return "parenthesis";
    case ')': return "endParenthesis";
    case '{': return "curlyBrace";
    case '}': return "endCurlyBrace";
    case ';': return "terminator";
    case '=': return "equal";
    case ',': return "pointSeparator";
    case '.': return "period";
    case '+': return "'+'";
    case '-': return "'-'";
    case '"': return "'\\\"'";
    default: return nullptr;
    }
}

// Underscore and apostrophe count as letters, so a name may begin with or contain either. The
// comparison is by plain ASCII range, which keeps the result independent of the locale and leaves
// out bytes above 127.
bool isLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '\'';
}

bool isDigitByte(unsigned char c) {
    return c >= '0' && c <= '9';
}

// The hyphen is a name character too, so a name such as top-bar2 is read whole, and a name may
// even begin with a digit or a hyphen.
bool isNameChar(unsigned char c) {
    return isLetter(c) || isDigitByte(c) || c == '-';
}

bool startsTerminal(unsigned char c) {
    return isNameChar(c) || byteName(c) != nullptr;
}

// Nothing in this grammar lets white space follow a digit that another digit may follow.
bool followsDigit(int, unsigned char) {
    return false;
}

// The fields are filled by position and must follow the order ScriptLexicon declares. The line
// feed is left out of the white space string and appears in byteName as a terminal of its own
// instead.
constexpr ScriptLexicon kLexicon = {
    ScreenDataScript::kGrammarTag, false, true, " \t\v\f\r", kKeywords, kKeywordCount,
    byteName, startsTerminal, followsDigit, Term::ch('{'), Term::ch('}'),
    ScreenDataScript::kStackLimit, true,
};

using WidgetPtr = std::unique_ptr<SDFBaseWidget>;

// Each method starts with the reader on the first byte of its construct and leaves it on the first
// byte after it. The reader's optional and atKeyword only look, so the keyword still has to be
// consumed by clause, openBlock or shiftKeyword. The code after a call to fail or failCheck counts
// on that call not returning.
class LayoutParser {
public:
    // The reader is borrowed, not owned, and must outlive the parser.
    explicit LayoutParser(ScriptReader& r) : _r(r) {}

    std::unique_ptr<ScreenData> file();

private:
    // Values
    std::string quoted();
    std::string name();
    std::int32_t digits();
    std::int32_t signedInteger();
    float real(bool allowSign, unsigned char follow);
    SDFXYPair point();
    SDFColor color();
    bool boolean();
    // Keyword = value ;
    template <typename Read>
    auto clause(int keyword, Read read) {
        // The callback runs between "=" and ";" and must consume exactly the value, leaving the
        // reader on the ";". For "Index = -3;" it reads "-3" and the result is passed on once the
        // terminator has been seen. Throughout the parser, ";" and "}" are shifted with
        // Trailer::Close.
        _r.expectKeyword(keyword, Trailer::Open);
        _r.expectByte('=', Trailer::Open);
        auto value = read();
        _r.expectByte(';', Trailer::Close);
        return value;
    }
    std::string textClause(int keyword) { return clause(keyword, [this] { return quoted(); }); }
    // Keyword = unsigned integer ; taken as written (a value past 32 bits is refused by digits).
    std::int32_t countClause(int keyword) { return clause(keyword, [this] { return digits(); }); }
    // An absent clause and one with an empty quoted text both give an empty string, so callers
    // cannot tell the two apart.
    std::string optionalText(int keyword) { return _r.optional(keyword) ? textClause(keyword) : std::string(); }
    // The ";" is passed down because real itself checks which byte comes after the number, though
    // clause is what consumes it.
    float realClause(int keyword, bool allowSign) {
        return clause(keyword, [&] { return real(allowSign, ';'); });
    }
    SDFXYPair pointClause(int keyword) { return clause(keyword, [this] { return point(); }); }
    // The result is the keyword's index, not its text. Callers compare it with a constant or look
    // its text up in kKeywords.
    int wordClause(int keyword, std::initializer_list<int> words);
    void openBlock(int keyword);  // Keyword {  (a nested block of a clause)

    // Appearance
    SDFPattern pattern();
    SDFColorSet colorSet();
    SDFTexture texture();
    SDFCoordinates coordinates();
    SDFFontPattern fontPattern();
    SDFLabel label();

    // Attributes
    SDFAttributes attributes();
    SDFBoundingBox boundingBox();
    SDFSoundSet soundSet();
    SDFTriggerEvents triggerEvents();
    SDFDomainEvents domainEvents();
    SDFNavigationEvents navigationEvents();

    // Widgets
    WidgetPtr widget(int keyword);
    WidgetPtr widgetBody(int keyword, std::string name);
    template <typename Record>
    std::unique_ptr<Record> required(int keyword);
    SDFWidgetList widgetList();
    SDFWidgetList oneOrMore(int keyword);

    // The reader's position and stack count are the whole state of a parse; the parser keeps
    // nothing else between calls.
    ScriptReader& _r;
};

// ---------------------------------------------------------------------------------------------
// Values

// "text": any bytes but NUL and the quote, line breaks kept. White space may follow it.
std::string LayoutParser::quoted() {
    // Shifting the quote as a lexeme keeps any white space after it as part of the text. With
    // Trailer::Open, leading blanks in a caption would be lost.
    _r.expectByte('"', Trailer::Lexeme);
    std::string text;
    for (;;) {
        const unsigned char c = _r.peek();
        if (c == '"')
            break;
        // The reader works on a terminated C string, so a zero byte is where the text stops.
        // Without this test an unclosed string would run past the end of the buffer.
        if (c == '\0') {
            // A string opened at the very end of the text lacks its body.
            if (text.empty())
                _r.fail({Term::ch('a'), Term::ch('"')}, "stringLiteralData");
            _r.fail({Term::ch('a'), Term::ch('"')});
        }
        // There are no escapes: a backslash is stored as written, and a double quote cannot occur
        // inside the text because it always ends it.
        text += static_cast<char>(c);
        _r.shiftByte(Trailer::Lexeme);
    }
    _r.shiftByte(Trailer::Open);
    return text;
}

// Name characters, each of which white space may follow; the white space is not kept.
std::string LayoutParser::name() {
    if (!isNameChar(_r.peek()))
        _r.fail({Term::ch('a'), Term::ch('0'), Term::ch('-')});
    std::string text;
    // Only a byte that is not a name character ends the name, so blanks do not separate words:
    // "Frame Left Panel {" gives the name "LeftPanel". Any word placed between the name and its
    // "{" is therefore absorbed into the name.
    while (isNameChar(_r.peek())) {
        text += static_cast<char>(_r.peek());
        _r.shiftByte(Trailer::Word);
    }
    return text;
}

// Digits without white space between them; a number that does not fit 32 bits is refused
// rather than wrapped. White space may follow the last digit.
std::int32_t LayoutParser::digits() {
    if (!isDigitByte(_r.peek()))
        _r.fail({Term::ch('0')});
    // Held in 64 bits so that the step past the limit can be computed before it is tested. The
    // largest intermediate value is 2147483647 * 10 + 9, which fits easily.
    std::int64_t value = 0;
    while (isDigitByte(_r.peek())) {
        value = value * 10 + (_r.peek() - '0');
        // Tested before the digit is shifted, so the reader still stands on the digit that made
        // the number too large. 2147483647 passes, while 2147483648 is refused at its final 8.
        if (value > INT32_MAX)
            _r.failCheck("Number too large");
        _r.shiftByte(Trailer::Lexeme);
    }
    // White space is taken only here, after the last digit. In "1 2;" the number ends at 1, and
    // the caller then finds 2 where it expects the terminator.
    _r.endLexeme(Trailer::Open);
    return static_cast<std::int32_t>(value);
}

// An optional sign directly followed by digits.
std::int32_t LayoutParser::signedInteger() {
    const unsigned char c = _r.peek();
    if (c == '+' || c == '-') {
        // Shifted as a lexeme so that "- 5" is refused: digits would find a blank where it needs a
        // digit.
        _r.shiftByte(Trailer::Lexeme);
        const std::int32_t magnitude = digits();
        // Negation cannot overflow, because digits returns at most 2147483647. The lowest value
        // that can be written is therefore -2147483647.
        return c == '-' ? -magnitude : magnitude;
    }
    // Checked here although digits tests it again, because at this point a sign would also have
    // been accepted and the error has to list it.
    if (!isDigitByte(c))
        _r.fail({Term::ch('+'), Term::ch('-'), Term::ch('0')});
    return digits();
}

// Keyword = digits ; with the value inside [low, high], else the parser's error naming it.
// I.F, I., .F, each optionally with an exponent, or I with an exponent; the sign only where
// allowSign. The value: integer part and fraction as every script reader folds them, times 10
// to the exponent in double precision, stored in single precision. No white space stands
// between the sign, the digits and the period, nor between a final digit and follow.
float LayoutParser::real(bool allowSign, unsigned char follow) {
    bool negative = false;
    // Where signs are not allowed, a leading "+" or "-" is left unread and fails the test for a
    // digit or period further down.
    if (allowSign && (_r.peek() == '+' || _r.peek() == '-')) {
        negative = _r.peek() == '-';
        _r.shiftByte(Trailer::Lexeme);
    }
    std::string mantissa;  // digits[.digits] as decimalTextValue reads it
    bool hasPoint = false;
    while (isDigitByte(_r.peek())) {
        mantissa += static_cast<char>(_r.peek());
        _r.shiftByte(Trailer::Lexeme);
    }
    // Remembered before the period is added, since a number may start with its fraction. It
    // decides whether at least one fraction digit is needed and whether a leading zero is
    // supplied.
    const bool hasInteger = !mantissa.empty();
    if (_r.peek() == '.') {
        hasPoint = true;
        mantissa += '.';
        // White space is accepted after the period, unlike after the digits before it, so "2. ;"
        // is a complete number while "2.0 ;" is refused by the check on the following byte.
        _r.shiftByte(Trailer::Open);
        // The fraction folds from its last digit: each digit holds an entry until then.
        int fractionDigits = 0;
        while (isDigitByte(_r.peek())) {
            // Fraction digits count toward the same stack limit as nested blocks until the pop
            // below, so the room for a long fraction shrinks as nesting gets deeper.
            _r.push(1);
            ++fractionDigits;
            mantissa += static_cast<char>(_r.peek());
            _r.shiftByte(Trailer::Lexeme);
        }
        _r.pop(fractionDigits);
        // A lone period is no number. "3." and ".5" both pass, because one side of the period is
        // enough.
        if (!hasInteger && fractionDigits == 0)
            _r.fail({Term::ch('0')});
    } else if (!hasInteger) {
        _r.fail({Term::ch('0'), Term::ch('.')});
    }
    const unsigned char e = _r.peek();
    const bool hasExponent = e == 'E' || e == 'e';
    // A plain integer is not accepted as a real: "BorderWidth = 2;" is refused here, while "2.",
    // "2.0" and "2e0" are accepted.
    if (!hasPoint && !hasExponent)
        _r.fail({Term::ch('0'), Term::ch('.'), Term::ch('e')});
    // The text handed over always begins with a digit: ".25" goes in as "0.25". The value is still
    // unsigned here, as the sign is applied only on return.
    float value = decimalTextValue(hasInteger ? mantissa : "0" + mantissa);
    if (hasExponent) {
        _r.shiftByte(Trailer::Open);
        bool negativePower = false;
        // The exponent takes a sign even where allowSign is false, since that flag covers only the
        // number's own sign. "2.5e-1" is thus valid as a width and gives 0.25.
        if (_r.peek() == '+' || _r.peek() == '-') {
            negativePower = _r.peek() == '-';
            _r.shiftByte(Trailer::Open);
        }
        if (!isDigitByte(_r.peek()))
            _r.fail({Term::ch('0')});
        constexpr int kPowerCap = 100000;  // far past any float; keeps the fold from wrapping
        int power = 0;
        while (isDigitByte(_r.peek())) {
            // Clamping at every step keeps the product at or below 100000 * 10 + 9, well within
            // int, however many digits are written. White space may follow each exponent digit, so
            // "1.0e1 2" has the exponent 12.
            power = std::min(power * 10 + (_r.peek() - '0'), kPowerCap);
            _r.shiftByte(Trailer::Open);
        }
        if (negativePower)
            power = -power;
        // The scaling is done in double and narrowed once. For "1.5e2" it is 100.0 * 1.5, stored
        // as 150.
        value = static_cast<float>(std::pow(10.0, power) * static_cast<double>(value));
    }
    // The byte is only checked, never consumed: the caller shifts it next. Testing it here lets
    // the error offer another digit or an exponent beside the closing byte, as for "1.5x;".
    if (_r.peek() != follow)
        _r.fail({Term::ch('0'), Term::ch('e'), Term::ch(follow)});
    return negative ? -value : value;
}

// ( x , y )
SDFXYPair LayoutParser::point() {
    // Coordinates are unsigned, so a negative one is refused. Blanks may follow "(" and "," but
    // not a plain decimal: "(0.1, 0.2)" is read and "(0.1 , 0.2)" is not.
    _r.expectByte('(', Trailer::Open);
    const float x = real(false, ',');
    _r.expectByte(',', Trailer::Open);
    const float y = real(false, ')');
    _r.expectByte(')', Trailer::Open);
    return SDFXYPair(x, y);
}

// ( red , green , blue , alpha )
SDFColor LayoutParser::color() {
    _r.expectByte('(', Trailer::Open);
    // All four components are required, and each is kept as written, with no clamping to a range.
    // The first three must be followed by a comma and the last by the closing parenthesis.
    float parts[4];
    for (int i = 0; i < 4; ++i) {
        parts[i] = real(false, i < 3 ? ',' : ')');
        _r.expectByte(i < 3 ? ',' : ')', Trailer::Open);
    }
    return SDFColor(parts[0], parts[1], parts[2], parts[3]);
}

bool LayoutParser::boolean() {
    // Only the two words are accepted; 0 and 1 are not. The call merely identifies the word, and
    // the shift that follows consumes it.
    const int word = _r.requireKeyword({kTrue, kFalse});
    _r.shiftKeyword(word, Trailer::Open);
    return word == kTrue;
}

// Keyword = WORD ; gives the word's keyword.
int LayoutParser::wordClause(int keyword, std::initializer_list<int> words) {
    return clause(keyword, [&] {
        const int word = _r.requireKeyword(words);
        _r.shiftKeyword(word, Trailer::Open);
        return word;
    });
}

void LayoutParser::openBlock(int keyword) {
    _r.expectKeyword(keyword, Trailer::Open);
    _r.expectByte('{', Trailer::Open);
}

// ---------------------------------------------------------------------------------------------
// Appearance blocks

// { [Inherited = b;] [Tint = b;] [ColorSet {..}] [Texture {..}] }
SDFPattern LayoutParser::pattern() {
    // Begins at the "{" and reads no keyword, because the same block follows several of them:
    // Layer1, Layer2, Check, Thumb, SelectedItem and UnselectedItem. Callers must have consumed
    // theirs first.
    StackEntries held(_r, kClauseEntries);
    _r.expectByte('{', Trailer::Open);
    // An absent clause gives false, because the && then skips the read. The parts are tried once
    // each in a fixed order, so Inherited written after Tint is met by the test for "}" and
    // refused.
    const bool inherited = _r.optional(kInherited) && clause(kInherited, [this] { return boolean(); });
    const bool tint = _r.optional(kTint) && clause(kTint, [this] { return boolean(); });
    const SDFColorSet colors = _r.optional(kColorSet) ? colorSet() : SDFColorSet();
    const SDFTexture image = _r.optional(kTexture) ? texture() : SDFTexture();
    _r.expectByte('}', Trailer::Close);
    return SDFPattern(inherited, tint, colors, image);
}

// ColorSet { [Grayed = c;] [Normal = c;] [Focus = c;] [Armed = c;] [Active = c;] }
SDFColorSet LayoutParser::colorSet() {
    StackEntries held(_r, kClauseEntries);
    openBlock(kColorSet);
    SDFColor colors[5];
    // This is both the order the script must use and the order of the record's constructor
    // arguments. A colour left out keeps the default SDFColor; one written out of turn or twice
    // ends the loop unread and fails at the "}".
    const int keywords[5] = {kGrayed, kNormal, kFocus, kArmed, kActive};
    for (int i = 0; i < 5; ++i)
        if (_r.optional(keywords[i]))
            colors[i] = clause(keywords[i], [this] { return color(); });
    _r.expectByte('}', Trailer::Close);
    return SDFColorSet(colors[0], colors[1], colors[2], colors[3], colors[4]);
}

// Texture { [Filename = "f";] [Coordinates {..}] }
SDFTexture LayoutParser::texture() {
    StackEntries held(_r, kClauseEntries);
    openBlock(kTexture);
    // Both parts may be missing, so an empty Texture block is valid and gives an empty file name
    // with default coordinates.
    std::string filename = optionalText(kFilename);
    const SDFCoordinates corners = _r.optional(kCoordinates) ? coordinates() : SDFCoordinates();
    _r.expectByte('}', Trailer::Close);
    return SDFTexture(std::move(filename), corners);
}

// Coordinates { TopLeft = p; BottomLeft = p; BottomRight = p; TopRight = p; }
SDFCoordinates LayoutParser::coordinates() {
    StackEntries held(_r, kClauseEntries);
    openBlock(kCoordinates);
    // All four corners are required in exactly this order. They are read into locals first because
    // C++ does not fix the order in which constructor arguments are evaluated, and reading inside
    // the call could swap them.
    const SDFXYPair topLeft = pointClause(kTopLeft);
    const SDFXYPair bottomLeft = pointClause(kBottomLeft);
    const SDFXYPair bottomRight = pointClause(kBottomRight);
    const SDFXYPair topRight = pointClause(kTopRight);
    _r.expectByte('}', Trailer::Close);
    return SDFCoordinates(topLeft, bottomLeft, bottomRight, topRight);
}

// FontPattern { [Inherited = b;] Face = "f"; [Weight = w;] [Slant = s;] PointSize = n; [ColorSet] }
SDFFontPattern LayoutParser::fontPattern() {
    StackEntries held(_r, kClauseEntries);
    openBlock(kFontPattern);
    const bool inherited = _r.optional(kInherited) && clause(kInherited, [this] { return boolean(); });
    std::string face = textClause(kFace);
    // The default when no Weight clause is given; it is the same text that an explicit REGULAR
    // gives, so the record does not show which was the case. Slant works the same way with
    // NO_ITALIC. Face and PointSize have no default and must be present.
    std::string weight = "REGULAR";
    if (_r.optional(kWeight))
        weight = wordClause(kWeight, {kBold, kRegular}) == kBold ? "BOLD" : "REGULAR";
    std::string slant = "NO_ITALIC";
    if (_r.optional(kSlant))
        slant = wordClause(kSlant, {kItalic, kNoItalic}) == kItalic ? "ITALIC" : "NO_ITALIC";
    const int pointSize = countClause(kPointSize);
    const SDFColorSet colors = _r.optional(kColorSet) ? colorSet() : SDFColorSet();
    _r.expectByte('}', Trailer::Close);
    return SDFFontPattern(inherited, std::move(face), std::move(weight), std::move(slant),
                          pointSize, colors);
}

// Label { Text = "t"; Alignment = a; Aliasing = a; }
SDFLabel LayoutParser::label() {
    StackEntries held(_r, kClauseEntries);
    openBlock(kLabel);
    std::string text = textClause(kText);
    const int align = wordClause(kAlignment, {kAlignLeft, kCenter, kAlignRight});
    const int alias = wordClause(kAliasing, {kAliased, kAntiAliased});
    _r.expectByte('}', Trailer::Close);
    // The record receives the keyword's script text: "Alignment = CENTER;" yields kCenter, which
    // is stored as "CENTER". Editing those rows of kKeywords therefore changes the stored values
    // as well as the accepted syntax.
    return SDFLabel(std::move(text), kKeywords[align].text, kKeywords[alias].text);
}

// ---------------------------------------------------------------------------------------------
// Attribute blocks

SDFAttributes LayoutParser::attributes() {
    // Every attribute is optional, and one that is absent keeps the value SDFAttributes starts
    // with. The attributes stand directly in the widget's body without a block of their own, so
    // with none present this reads nothing. Their order is fixed: one written too late or repeated
    // is left for the caller, which refuses it.
    SDFAttributes a;
    // The one attribute read as a signed integer, so "Index = -1;" is valid.
    if (_r.optional(kIndex))
        a.index = clause(kIndex, [this] { return signedInteger(); });
    if (_r.optional(kBorderWidth))
        a.borderWidth = realClause(kBorderWidth, false);
    if (_r.optional(kDragable))
        a.dragable = clause(kDragable, [this] { return boolean(); });
    if (_r.optional(kVisible))
        a.visible = clause(kVisible, [this] { return boolean(); });
    if (_r.optional(kBoundingBox))
        a.boundingBox = boundingBox();
    if (_r.optional(kLayer1)) {
        // Consumed here because pattern starts at the brace, whereas boundingBox, fontPattern and
        // the event blocks read their own keyword.
        _r.shiftKeyword(kLayer1, Trailer::Open);
        a.layer1 = pattern();
    }
    if (_r.optional(kLayer2)) {
        _r.shiftKeyword(kLayer2, Trailer::Open);
        // Layer2 may stand as a bare keyword, which leaves the default pattern in place. Layer1
        // has no such form and must be followed by its block.
        if (_r.peek() == '{')
            a.layer2 = pattern();
    }
    if (_r.optional(kFontPattern))
        a.fontPattern = fontPattern();
    if (_r.optional(kSoundSet))
        a.soundSet = soundSet();
    if (_r.optional(kTriggerEvents))
        a.triggerEvents = triggerEvents();
    if (_r.optional(kDomainEvents))
        a.domainEvents = domainEvents();
    if (_r.optional(kNavigationEvents))
        a.navigationEvents = navigationEvents();
    return a;
}

// BoundingBox { TopLeft = p; BottomRight = p; [ActiveRegion { Point = p; ... }] }
SDFBoundingBox LayoutParser::boundingBox() {
    StackEntries held(_r, kClauseEntries);
    openBlock(kBoundingBox);
    const SDFXYPair topLeft = pointClause(kTopLeft);
    const SDFXYPair bottomRight = pointClause(kBottomRight);
    // Stays empty when there is no ActiveRegion block. When the block is present it must hold at
    // least one point, since the loop reads before it tests, and the points keep their written
    // order.
    std::list<SDFXYPair> region;
    if (_r.optional(kActiveRegion)) {
        openBlock(kActiveRegion);
        do
            region.push_back(pointClause(kPoint));
        while (_r.peek() != '}' && _r.atKeyword(kPoint));
        _r.expectByte('}', Trailer::Close);
    }
    _r.expectByte('}', Trailer::Close);
    return SDFBoundingBox(topLeft, bottomRight, std::move(region));
}

SDFSoundSet LayoutParser::soundSet() {
    StackEntries held(_r, kClauseEntries);
    openBlock(kSoundSet);
    // Each sound may be left out, but those present must come in this order. The locals also keep
    // the reads in sequence before the constructor call.
    std::string focus = optionalText(kFocusSound);
    std::string armed = optionalText(kArmedSound);
    std::string activate = optionalText(kActivateSound);
    std::string desensitize = optionalText(kDesensitizeSound);
    _r.expectByte('}', Trailer::Close);
    return SDFSoundSet(std::move(focus), std::move(armed), std::move(activate), std::move(desensitize));
}

SDFTriggerEvents LayoutParser::triggerEvents() {
    StackEntries held(_r, kClauseEntries);
    openBlock(kTriggerEvents);
    // FocusEvent and ActivateEvent are keywords of the DomainEvents block too; the enclosing block
    // alone decides which record they end up in.
    std::string focus = optionalText(kFocusEvent);
    std::string armed = optionalText(kArmedEvent);
    std::string activate = optionalText(kActivateEvent);
    std::string desensitize = optionalText(kDesensitizeEvent);
    std::string drag = optionalText(kDragEvent);
    _r.expectByte('}', Trailer::Close);
    return SDFTriggerEvents(std::move(focus), std::move(armed), std::move(activate),
                            std::move(desensitize), std::move(drag));
}

SDFDomainEvents LayoutParser::domainEvents() {
    StackEntries held(_r, kClauseEntries);
    openBlock(kDomainEvents);
    // In the block's written order, which the record's constructor takes.
    constexpr int kOrder[14] = {kStringEvent, kValueEvent, kRangeEvent, kImageEvent,
                                kSceneEvent, kAudioEvent, kValueListEvent, kSensitizeEvent,
                                kStringListEvent, kVisibleEvent, kActivateEvent, kFocusEvent,
                                kFocusNextEvent, kFocusPrevEvent};
    // Entries that are absent stay as empty strings in their slot, so positions never shift: n[10]
    // is ActivateEvent whether or not anything before it was written. A change to kOrder must be
    // matched in the constructor call.
    std::string n[14];
    for (int i = 0; i < 14; ++i)
        n[i] = optionalText(kOrder[i]);
    _r.expectByte('}', Trailer::Close);
    return SDFDomainEvents(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8], n[9], n[10],
                           n[11], n[12], n[13]);
}

SDFNavigationEvents LayoutParser::navigationEvents() {
    StackEntries held(_r, kClauseEntries);
    openBlock(kNavigationEvents);
    // Left and Right here are the navigation keywords, distinct from the upper-case LEFT and RIGHT
    // used for alignment. As with the domain events, position in the array decides the constructor
    // argument.
    constexpr int kOrder[6] = {kUp, kDown, kNavLeft, kNavRight, kButtonA, kButtonB};
    std::string n[6];
    for (int i = 0; i < 6; ++i)
        n[i] = optionalText(kOrder[i]);
    _r.expectByte('}', Trailer::Close);
    return SDFNavigationEvents(n[0], n[1], n[2], n[3], n[4], n[5]);
}

// ---------------------------------------------------------------------------------------------
// Widgets

template <typename Record>
std::unique_ptr<Record> LayoutParser::required(int keyword) {
    // Must come first, because widget consumes the keyword without checking it.
    if (!_r.atKeyword(keyword))
        _r.fail({Term::kw(keyword)});
    // The downcast is unchecked and holds only while Record is the type widgetBody builds for this
    // keyword, such as SDFTextLine for kTextLine. A mismatched pair would compile and be undefined
    // behaviour. Ownership passes straight from the released pointer into the new one.
    return std::unique_ptr<Record>(static_cast<Record*>(widget(keyword).release()));
}

// Keyword Name { body }: the body's stack entries are taken right after the "{", before the
// white space that follows it.
WidgetPtr LayoutParser::widget(int keyword) {
    // Callers must already have matched the keyword, as required, widgetList and oneOrMore do.
    _r.shiftKeyword(keyword, Trailer::Open);
    std::string widgetName = name();
    _r.expectByte('{', Trailer::Lexeme);
    // Held until the closing brace has been read, so it covers the whole nested body. It is
    // claimed before the white space is skipped so that an overflow is raised at the brace and not
    // at whatever follows it.
    StackEntries block(_r, kBlockEntries);
    _r.endLexeme(Trailer::Open);
    WidgetPtr record = widgetBody(keyword, std::move(widgetName));
    _r.expectByte('}', Trailer::Close);
    return record;
}

// Builds the record for one widget kind, with the reader just inside its "{". Child widgets are
// read through required, oneOrMore or widgetList, which recurse into widget. No argument list
// holds more than one reading call, and earlier parts go into locals, because C++ leaves the order
// of argument evaluation open.
WidgetPtr LayoutParser::widgetBody(int keyword, std::string n) {
    switch (keyword) {
    case kFrame: {
        const SDFAttributes a = attributes();
        // Claimed once the attributes are complete, so it counts while the title line and the
        // children are read. The title adds a second entry in the same way.
        StackEntries part(_r, kPartEntries);
        // A frame's first child must be a text line, which becomes its title and is not part of
        // the widget list.
        auto title = required<SDFTextLine>(kTextLine);
        StackEntries titlePart(_r, kPartEntries);
        // std::move on the name and title is only a cast; their contents are taken when the record
        // is built, after widgetList has returned.
        return std::make_unique<SDFFrame>(std::move(n), a, std::move(title), widgetList());
    }
    case kPushButton: {
        const SDFAttributes a = attributes();
        return std::make_unique<SDFPushButton>(std::move(n), a, required<SDFTextLine>(kTextLine));
    }
    case kTextLine: {
        // The label comes before the attributes in the script, although the constructor takes it
        // after them.
        const SDFLabel text = _r.optional(kLabel) ? label() : SDFLabel();
        StackEntries part(_r, kPartEntries);
        return std::make_unique<SDFTextLine>(std::move(n), attributes(), text);
    }
    case kGauge: {
        // All seven gauge values are required, in this order and ahead of the attributes. Only the
        // two angles may carry a sign, so "StartDegrees = -45.0;" is valid and a negative
        // StartValue is not.
        const float startValue = realClause(kStartValue, false);
        const float endValue = realClause(kEndValue, false);
        const float startDegrees = realClause(kStartDegrees, true);
        const float endDegrees = realClause(kEndDegrees, true);
        const float needleWidth = realClause(kNeedleWidth, false);
        const float needleRadius = realClause(kNeedleRadius, false);
        const SDFXYPair needleCenter = pointClause(kNeedleCenter);
        return std::make_unique<SDFGauge>(std::move(n), attributes(), startValue, endValue,
                                          startDegrees, endDegrees, needleWidth, needleRadius,
                                          needleCenter);
    }
    case kCheckBox: {
        // CHECK is stored as 1 and RADIO as 0. The pattern that follows is introduced by the
        // separate keyword "Check", which differs from the style word only in case.
        const int style = wordClause(kStyle, {kRadio, kCheckStyle}) == kCheckStyle ? 1 : 0;
        _r.expectKeyword(kCheckPattern, Trailer::Open);
        const SDFPattern check = pattern();
        return std::make_unique<SDFCheckBox>(std::move(n), attributes(), style, check);
    }
    case kStateButton: {
        wordClause(kStyle, {kRadio, kCheckStyle});  // read, not kept: the check box's counts
        const SDFAttributes a = attributes();
        // The caption must be written before the check box; both are required.
        auto caption = required<SDFTextLine>(kTextLine);
        return std::make_unique<SDFStateButton>(std::move(n), a, std::move(caption),
                                                required<SDFCheckBox>(kCheckBox));
    }
    case kRadioBox: {
        const SDFAttributes a = attributes();
        // At least one state button is required, and no other kind of widget may stand among them.
        return std::make_unique<SDFRadioBox>(std::move(n), a, oneOrMore(kStateButton));
    }
    case kProgressBar: {
        const float startValue = realClause(kStartValue, false);
        const float endValue = realClause(kEndValue, false);
        // Reads as false when the clause is left out.
        const bool inverted = _r.optional(kInverted) && clause(kInverted, [this] { return boolean(); });
        const SDFAttributes a = attributes();
        return std::make_unique<SDFProgressBar>(std::move(n), a, startValue, endValue, inverted,
                                                required<SDFTextLine>(kTextLine));
    }
    case kSlider: {
        const float startValue = realClause(kStartValue, false);
        const float endValue = realClause(kEndValue, false);
        // VERTICAL is stored as 1 and HORIZONTAL as 0. The clause has no default and must be
        // present.
        const int orientation = wordClause(kOrientation, {kVertical, kHorizontal}) == kVertical ? 1 : 0;
        _r.expectKeyword(kThumb, Trailer::Open);
        const SDFPattern thumb = pattern();
        return std::make_unique<SDFSlider>(std::move(n), attributes(), startValue, endValue,
                                           orientation, thumb);
    }
    case kImageBox:
        return std::make_unique<SDFImageBox>(std::move(n), attributes());
    case kTextBox: {
        // The count stands before the attributes, so a script that puts it after them is refused.
        const int visibleItems = countClause(kVisibleItems);
        const SDFAttributes a = attributes();
        return std::make_unique<SDFTextBox>(std::move(n), a, visibleItems, required<SDFScrollBar>(kScrollbar));
    }
    case kScrollbar: {
        const SDFAttributes a = attributes();
        // The two buttons are told apart only by their order in the script, and the slider must
        // follow both. Reading them in separate statements is what fixes which is first.
        auto first = required<SDFPushButton>(kPushButton);
        auto second = required<SDFPushButton>(kPushButton);
        return std::make_unique<SDFScrollBar>(std::move(n), a, std::move(first), std::move(second),
                                              required<SDFSlider>(kSlider));
    }
    case kEditBox: {
        // Digits only: a sign or a decimal point is refused.
        const int maxChars = countClause(kMaxChars);
        const SDFAttributes a = attributes();
        return std::make_unique<SDFEditBox>(std::move(n), a, maxChars, required<SDFTextLine>(kTextLine));
    }
    case kComboBox: {
        const SDFAttributes a = attributes();
        // The parts must come as button, line, list box. The list box needs a scroll bar, which in
        // turn needs two buttons and a slider, so a single combo box nests several blocks deep and
        // claims stack entries for each.
        auto button = required<SDFPushButton>(kPushButton);
        auto line = required<SDFTextLine>(kTextLine);
        return std::make_unique<SDFComboBox>(std::move(n), a, std::move(button), std::move(line),
                                             required<SDFListBox>(kListBox));
    }
    case kTab: {
        const SDFAttributes a = attributes();
        // The push button comes first and the frame after it, and that frame must open with its
        // own title line.
        auto button = required<SDFPushButton>(kPushButton);
        return std::make_unique<SDFTab>(std::move(n), a, std::move(button), required<SDFFrame>(kFrame));
    }
    case kTabStack: {
        const SDFAttributes a = attributes();
        return std::make_unique<SDFTabStack>(std::move(n), a, oneOrMore(kTab));
    }
    case kListBox: {
        const int visibleItems = countClause(kVisibleItems);
        // Both item patterns are required, selected first, and each keyword is consumed here
        // because pattern begins at the brace.
        _r.expectKeyword(kSelectedItem, Trailer::Open);
        const SDFPattern selected = pattern();
        _r.expectKeyword(kUnselectedItem, Trailer::Open);
        const SDFPattern unselected = pattern();
        const SDFAttributes a = attributes();
        return std::make_unique<SDFListBox>(std::move(n), a, visibleItems, selected, unselected,
                                            required<SDFScrollBar>(kScrollbar));
    }
    // Every other kind that widgetList can match has its own case. A kind added there without a
    // case here would be built as an SDFScene without any error.
    default:  // kScene
        return std::make_unique<SDFScene>(std::move(n), attributes());
    }
}

// Widgets of any kind up to the block's "}"; none is an empty list.
SDFWidgetList LayoutParser::widgetList() {
    SDFWidgetList list;
    for (;;) {
        if (_r.peek() == '}')
            return list;
        // Every widget kind is accepted at this level, including those that also serve as fixed
        // parts elsewhere, such as a lone Tab or Scrollbar. A new kind has to be listed here to be
        // usable as a free child.
        const int keyword = _r.matchKeyword({kPushButton, kTextLine, kFrame, kGauge, kCheckBox,
                                             kProgressBar, kSlider, kRadioBox, kStateButton,
                                             kEditBox, kScrollbar, kTextBox, kImageBox, kComboBox,
                                             kTab, kTabStack, kListBox, kScene});
        if (keyword == kNoKeyword)  // any widget or the "}" could stand here
            _r.fail({Term::kw(kPushButton), Term::kw(kFrame), Term::ch('}')});
        // Script order is kept. Each widget gives back its block entries before the next one
        // starts, so siblings do not add up against the stack limit; only depth does.
        list.push_back(widget(keyword));
    }
}

// One or more widgets of the kind, up to the block's "}".
SDFWidgetList LayoutParser::oneOrMore(int keyword) {
    SDFWidgetList list;
    if (!_r.atKeyword(keyword))
        _r.fail({Term::kw(keyword)});
    // The loop stops at the "}" or at the first word that is not the wanted keyword. It reports
    // nothing itself in the second case: widget then expects the "}" and refuses the word.
    do
        list.push_back(widget(keyword));
    while (_r.peek() != '}' && _r.atKeyword(keyword));
    return list;
}

// ---------------------------------------------------------------------------------------------
// The file

// [Time = "t";] [Date = "d";] Window Name { [Background = "b";] [Title = "t";] attributes widgets }
std::unique_ptr<ScreenData> LayoutParser::file() {
    StackEntries start(_r, kFileEntries);
    // Time must precede Date when both are given. A missing stamp is stored as the text
    // "Undefined", which cannot be told from a script that writes that word itself.
    std::string time = _r.optional(kTime) ? textClause(kTime) : "Undefined";
    std::string date = _r.optional(kDate) ? textClause(kDate) : "Undefined";
    _r.expectKeyword(kWindow, Trailer::Open);
    std::string windowName = name();
    _r.expectByte('{', Trailer::Lexeme);
    // The window opens like any other widget, with its entries claimed between the brace and the
    // white space after it, but it is read here because it cannot be nested.
    StackEntries block(_r, kBlockEntries);
    _r.endLexeme(Trailer::Open);
    // Background and title are optional, in this order, and both precede the attributes.
    std::string background = optionalText(kBackground);
    std::string title = optionalText(kTitle);
    const SDFAttributes a = attributes();
    // Claimed only now that background, title and attributes have been read; it stays in force for
    // the whole widget list.
    StackEntries parts(_r, kWindowEntries);
    SDFWidgetList children = widgetList();
    _r.expectByte('}', Trailer::Close);
    // Exactly one window makes up a script, so a second one, or any other text after the closing
    // brace, is refused.
    if (!_r.atEnd())
        _r.fail({Term::end()});
    auto window = std::make_unique<SDFWindow>(std::move(windowName), a, std::move(background),
                                              std::move(title), std::move(children));
    return std::make_unique<ScreenData>(std::move(time), std::move(date), std::move(window));
}

} // namespace

bool ScreenDataScript::parse(const std::string& text) {
    try {
        // The reader gets a pointer without a length, so the text counts as ended at its first
        // zero byte.
        ScriptReader reader(kLexicon, text.c_str());
        // Assigned only after the whole script has been read, so a failed parse leaves the earlier
        // _result in place. The records built up to that point are owned by unique pointers and
        // are freed as the exception unwinds.
        _result = LayoutParser(reader).file();
        return true;
    } catch (const ScriptStackOverflow& overflow) {
        // Only stack overflow is turned into a false return here; any other exception type passes
        // on to the caller.
        reportStackOverflow(overflow.line, overflow.column);
        return false;
    }
}

} // namespace VykScript
