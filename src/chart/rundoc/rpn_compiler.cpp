/*
 * Translates expressions written as text into a list of postfix items and evaluates that list on a
 * fixed stack. The parser is recursive descent: comparisons call sums, sums call products,
 * products call factors, and an operator is emitted after its operands, so the list runs from
 * front to back without jumps. Operators and named functions share one table, while other names
 * are resolved through m_pLookup. Before code counts as compiled, CheckStack replays its effect on
 * the stack depth, and the evaluator compares that depth with its stack size before running.
 * Errors leave as a thrown CRpnError.
 */
#include "chart/rundoc/rpn_compiler.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Colours are numbers 0x00BBGGRR with flags in the top byte.
constexpr std::uint32_t kFlashBit = 1u << 24;
constexpr double kTriangleTurn = 6.28;  // the period of the triangle wave
constexpr double kTriangleHalf = 3.14;

// x + 0.1 truncated toward zero, kept to its low 32 bits so that colours up to 0xFFFFFFFF
// (read back as unsigned) come through whole; values beyond any colour give 0.
std::uint32_t colourBits(double x) {
    double t = std::trunc(x + 0.1);
    // Written as a negated test so that NaN, which fails every ordering comparison, also gives 0.
    // The bound lies below 2^63, which keeps the cast to int64 defined.
    if (!(std::fabs(t) < 9.0e18)) {
        return 0;
    }
    // Goes through int64 because converting a negative double straight to an unsigned type is
    // undefined; from int64 the value wraps to its low 32 bits.
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(t));
}

double opNegate(double x) { return -x; }
double opMul(double a, double b) { return a * b; }
double opAdd(double a, double b) { return a + b; }
double opSub(double a, double b) { return a - b; }
double opDiv(double a, double b) { return a / b; }
// Comparisons give exactly 1.0 or 0.0, so their results can be added, multiplied or handed to IF.
double opGreater(double a, double b) { return a > b ? 1.0 : 0.0; }
double opGreaterEqual(double a, double b) { return a >= b ? 1.0 : 0.0; }
double opLess(double a, double b) { return a < b ? 1.0 : 0.0; }
double opLessEqual(double a, double b) { return a <= b ? 1.0 : 0.0; }
double opEqual(double a, double b) { return a == b ? 1.0 : 0.0; }
double opNotEqual(double a, double b) { return a != b ? 1.0 : 0.0; }
double fnAcos(double x) { return std::acos(x); }
double fnAsin(double x) { return std::asin(x); }
double fnAtan(double x) { return std::atan(x); }
double fnAtan2(double a, double b) { return std::atan2(a, b); }
double fnCos(double x) { return std::cos(x); }
double fnCosh(double x) { return std::cosh(x); }
double fnExp(double x) { return std::exp(x); }
double fnFabs(double x) { return std::fabs(x); }
double fnFmod(double a, double b) { return std::fmod(a, b); }
double fnLog(double x) { return std::log(x); }
double fnLog10(double x) { return std::log10(x); }
double fnPow(double a, double b) { return std::pow(a, b); }
double fnSin(double x) { return std::sin(x); }
double fnSinh(double x) { return std::sinh(x); }
double fnSqr(double x) { return x * x; }
double fnSqrt(double x) { return std::sqrt(x); }
double fnTan(double x) { return std::tan(x); }
double fnTanh(double x) { return std::tanh(x); }
// A cosine made of straight lines. For x from 0 on it falls from 1 at 0 through 0 at 1.57 to -1 at
// 3.14, then rises through 0 at 4.71 (s is 3, and 3 - 3 is 0) back towards 1 at 6.28.
double fnTcos(double x) {
    double r = std::fmod(x, kTriangleTurn);
    double s = 2.0 * r / kTriangleHalf;
    return r <= kTriangleHalf ? 1.0 - s : s - 3.0;
}
// Compares by multiplying before it divides, so LimitDiv(5, 0, 100) returns 100 without dividing
// by zero. For a negative y the comparison turns round: with x -10, y -2 and limit 3, -10 is less
// than -6, so the quotient 5 is held to 3.
double fnLimitDiv(double x, double y, double limit) {
    if (x == 0.0) {
        return limit;
    }
    if (y >= 0.0) {
        return x > y * limit ? limit : x / y;
    }
    return x < y * limit ? limit : x / y;
}
// The parts are not clamped, so they should be whole numbers from 0 to 255; a red of 256 would
// count as a green of 1. RGB(0, 200, 0) is 51200, the same as GREEN().
double fnRgb(double r, double g, double b) { return r + 256.0 * g + 65536.0 * b; }
// Both alternatives have been evaluated by the time this runs, so IF does not keep the unused one
// from being computed.
double fnIf(double test, double yes, double no) { return test > 0.5 ? yes : no; }
double fnRed() { return 200.0; }
double fnGreen() { return 51200.0; }
double fnBlue() { return 13107200.0; }
double fnYellow() { return 51400.0; }
double fnWhite() { return 16777215.0; }
double fnBlack() { return 0.0; }
double fnGrey() { return 11184810.0; }
// Raises each colour byte by half and stops at 255: 100 becomes 150, and 200 would be 300 but
// becomes 255. Without the cap a bright channel would spill into the next. The flags in the top
// byte pass through.
double fnLight(double x) {
    std::uint32_t n = colourBits(x);
    std::uint32_t out = n & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        std::uint32_t byte = (n >> shift) & 0xFFu;
        out |= std::min<std::uint32_t>(byte * 3 / 2, 255u) << shift;
    }
    return static_cast<double>(out);
}
// Halves each colour byte on its own, 200 to 100, so no bit moves into the neighbouring channel;
// the top byte is kept.
double fnDark(double x) {
    std::uint32_t n = colourBits(x);
    std::uint32_t out = n & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        out |= (((n >> shift) & 0xFFu) >> 1) << shift;
    }
    return static_cast<double>(out);
}
// FLASH(200) is 200 + 16777216 = 16777416. The result is read as signed, so a value with the
// highest bit set comes out negative.
double fnFlash(double x) {
    return static_cast<double>(static_cast<std::int32_t>(colourBits(x) | kFlashBit));
}

// The row builders keep the argument count, the item kind and the one filled pointer in agreement;
// emitFunction chooses by the count and run by the kind.
RpnFunctionEntry row0(std::string_view name, RpnFunction0 f, std::string_view usage) {
    return {name, 0, RpnItem::kFunction0, f, nullptr, nullptr, nullptr, usage};
}
RpnFunctionEntry row1(std::string_view name, RpnFunction1 f, std::string_view usage) {
    return {name, 1, RpnItem::kFunction1, nullptr, f, nullptr, nullptr, usage};
}
RpnFunctionEntry row2(std::string_view name, RpnFunction2 f, std::string_view usage) {
    return {name, 2, RpnItem::kFunction2, nullptr, nullptr, f, nullptr, usage};
}
RpnFunctionEntry row3(std::string_view name, RpnFunction3 f, std::string_view usage) {
    return {name, 3, RpnItem::kFunction3, nullptr, nullptr, nullptr, f, usage};
}

// Operator names begin with '@', which cannot start an unquoted name, and their empty usage keeps
// them out of Enum_Functions.
std::vector<RpnFunctionEntry> makeTable() {
    return {
        row1("@-", opNegate, ""),
        row2("@@*", opMul, ""),
        row2("@@+", opAdd, ""),
        row2("@@-", opSub, ""),
        row2("@@/", opDiv, ""),
        row2("@@>", opGreater, ""),
        row2("@@>=", opGreaterEqual, ""),
        row2("@@<", opLess, ""),
        row2("@@<=", opLessEqual, ""),
        row2("@@==", opEqual, ""),
        row2("@@!=", opNotEqual, ""),
        row1("acos", fnAcos, "acos(x)"),
        row1("asin", fnAsin, "asin(x)"),
        row1("atan", fnAtan, "atan(x)"),
        row2("atan2", fnAtan2, "atan2(y,x)"),
        row1("cos", fnCos, "cos(x)"),
        row1("cosh", fnCosh, "cosh(x)"),
        row1("exp", fnExp, "exp(x)"),
        row1("fabs", fnFabs, "fabs(x)"),
        row2("fmod", fnFmod, "fmod(x,y)"),
        row1("log", fnLog, "log(x)"),
        row1("log10", fnLog10, "log10(x)"),
        row2("pow", fnPow, "pow(x,y)"),
        row1("sin", fnSin, "sin(x)"),
        row1("sinh", fnSinh, "sinh(x)"),
        row1("sqr", fnSqr, "sqr(x)"),
        row1("sqrt", fnSqrt, "sqrt(x)"),
        row1("tan", fnTan, "tan(x)"),
        row1("tanh", fnTanh, "tanh(x)"),
        row1("tcos", fnTcos, "tcos(x)"),
        row3("LimitDiv", fnLimitDiv, "LimitDiv(x,y,limit)"),
        row3("RGB", fnRgb, "RGB(r,g,b)"),
        row3("IF", fnIf, "IF(expr,iftrue,iffalse)"),
        row0("RED", fnRed, "RED()"),
        row0("GREEN", fnGreen, "GREEN()"),
        row0("BLUE", fnBlue, "BLUE()"),
        row0("YELLOW", fnYellow, "YELLOW()"),
        row0("WHITE", fnWhite, "WHITE()"),
        row0("BLACK", fnBlack, "BLACK()"),
        row1("LIGHT", fnLight, "LIGHT(colour)"),
        row1("DARK", fnDark, "DARK(colour)"),
        row0("GREY", fnGrey, "GREY()"),
        row1("FLASH", fnFlash, "FLASH(colour)"),
    };
}

bool isNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isNamePart(char c) { return isNameStart(c) || isDigit(c); }
bool isWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

} // namespace

// Built on the first call and constant afterwards, so pointers to its entries stay valid for the
// rest of the program.
const std::vector<RpnFunctionEntry>& RpnFunctionTable() {
    static const std::vector<RpnFunctionEntry> table = makeTable();
    return table;
}

// The match is exact and case matters: "RGB" is found, "rgb" is not. The parser dereferences the
// result for operators without a test, so the '@' names in the table and in the parse methods must
// be changed together.
const RpnFunctionEntry* RpnFindFunction(std::string_view name) {
    for (const RpnFunctionEntry& entry : RpnFunctionTable()) {
        if (entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

void CRpnCompiler::Enum_Functions(std::vector<std::string>& out) {
    out.clear();
    for (const RpnFunctionEntry& entry : RpnFunctionTable()) {
        if (!entry.usage.empty()) {
            out.emplace_back(entry.usage);
        }
    }
}

// Without a lookup object these methods answer as if no variable or constant existed, so only the
// table's functions are known.
int CRpnCompiler::FindVariable(const std::string& name) { return m_pLookup ? m_pLookup->FindVariable(name) : -1; }
int CRpnCompiler::FindConstant(const std::string& name, double& value) {
    return m_pLookup ? m_pLookup->FindConstant(name, value) : -1;
}
int CRpnCompiler::GetArgumentCount(int index) { return m_pLookup ? m_pLookup->GetArgumentCount(index) : 0; }
std::string CRpnCompiler::GetVariableName(int index) {
    return m_pLookup ? m_pLookup->GetVariableName(index) : std::string();
}

void CRpnCompiler::SkipWhite() {
    while (!AtEnd() && isWhite(m_sSource[m_Pos])) {
        ++m_Pos;
    }
}

// Throws with the whole source text attached, so nothing after a call to Fail is reached.
void CRpnCompiler::Fail(int code, std::string text, int count) const {
    throw CRpnError(code, count, m_sSource, std::move(text));
}

// Resets everything an earlier compilation left, so one object can be used again. m_bCompiled
// stays false until the new code has passed its check, which makes run refuse code left by a
// failed attempt. Null text counts as empty.
void CRpnCompiler::begin(const char* text) {
    m_sSource = text ? text : "";
    m_Pos = 0;
    m_Flags |= 1u;
    m_Nesting = 0;
    SkipWhite();
    m_Code.clear();
    m_MaxDepth = 0;
    m_bCompiled = false;
}

// Reads count expressions separated by ',' or ';'. For count 2, "1," fails with
// kNotEnoughExpressions and "1" with kCommaExpected; for count 1, "1,2" fails with
// kTooManyExpressions. kAnyCount takes as many as there are, including none for empty text.
int CRpnCompiler::Compile(int count, const char* text) {
    begin(text);
    for (int i = 0; i < count; ++i) {
        if (AtEnd()) {
            if (count == kAnyCount) {
                break;
            }
            Fail(CRpnError::kNotEnoughExpressions, std::string(), count);
        }
        parseExpression();
        if (i == count - 1 || (AtEnd() && count == kAnyCount)) {
            break;
        }
        if (Peek() != ',' && Peek() != ';') {
            Fail(CRpnError::kCommaExpected, Rest());
        }
        Advance();
        token();
    }
    if (Peek() == ',' || Peek() == ';') {
        Fail(CRpnError::kTooManyExpressions, std::string(), count);
    }
    if (!AtEnd()) {
        Fail(CRpnError::kSyntaxAtEnd, Rest());
    }
    // A default item closes the code; CheckStack accepts a list only on reaching an end item.
    m_Code.emplace_back();
    m_MaxDepth = CheckStack(count);
    m_bCompiled = true;
    return m_MaxDepth;
}

// The text has to start with its opener: "(1, 2, 3)" leaves three values on the stack. Their
// number is not known beforehand, hence kAnyCount for the check.
int CRpnCompiler::CompileList(const char* text) {
    begin(text);
    parseArguments(kListArguments, std::string());
    m_Code.emplace_back();
    m_MaxDepth = CheckStack(kAnyCount);
    m_bCompiled = true;
    return m_MaxDepth;
}

// Replays the code by counting values instead of computing them, and returns the greatest depth.
// For 1 + 2 * 3 the depth goes 1, 2, 3, 2, 1, so the result is 3, and the final depth of 1 must
// equal count.
int CRpnCompiler::CheckStack(int count) const {
    int depth = 0;
    int greatest = 0;
    for (const RpnItem& item : m_Code) {
        if (item.kind == RpnItem::kEnd) {
            if (count == kAnyCount || depth == count) {
                return greatest;
            }
            Fail(CRpnError::kCodeCorrupted, "A");
        }
        if (item.kind >= 0) {
            // A kind of 0 or more is the argument count of a called variable, which takes that
            // many values and leaves one.
            depth += 1 - item.kind;
        } else if (item.kind == RpnItem::kVariable || item.kind == RpnItem::kConstant) {
            depth += 1;
        } else if (item.kind >= RpnItem::kFunction3 && item.kind <= RpnItem::kFunction0) {
            // Relies on the four function kinds being consecutive: kind + 5 gives -2 for three
            // arguments, then -1, 0, and +1 for none.
            depth += item.kind + 5;
        } else {
            Fail(CRpnError::kCodeCorrupted, "C");
        }
        if (depth < 0) {
            Fail(CRpnError::kCodeCorrupted, "B");
        }
        greatest = std::max(greatest, depth);
    }
    Fail(CRpnError::kCodeCorrupted, "C");
}

// Comparisons, loosest binding; two-character comparisons may have white space inside.
void CRpnCompiler::parseExpression() {
    // Limits the recursion, so deeply nested text ends in an error and not in an exhausted call
    // stack. A pair of parentheses costs two levels, one here and one in parseFactor. A throw
    // skips the decrement, which is why begin resets the counter.
    if (++m_Nesting > kMaxNesting) {
        Fail(CRpnError::kSyntax, Rest());
    }
    parseAdditive();
    // Comparisons group from the left: 3 > 2 > 1 is (3 > 2) > 1, thus 1 > 1, which is 0.
    for (;;) {
        char c = Peek();
        if (c != '=' && c != '!' && c != '<' && c != '>') {
            break;
        }
        Advance();
        token();
        bool equalFollows = Peek() == '=';
        // '=' and '!' are no operators on their own; only '<' and '>' may stand without a
        // following '='.
        if ((c == '=' || c == '!') && !equalFollows) {
            Fail(CRpnError::kSyntax, Rest());
        }
        if (equalFollows) {
            Advance();
            token();
        }
        std::string_view op = c == '=' ? "@@==" : c == '!' ? "@@!=" : c == '<' ? (equalFollows ? "@@<=" : "@@<")
                                                                                 : (equalFollows ? "@@>=" : "@@>");
        parseAdditive();
        emitFunction(*RpnFindFunction(op));
    }
    --m_Nesting;
}

// Emitting inside the loop groups from the left: 8 - 3 - 2 becomes 8 3 @@- 2 @@-, which is 3.
void CRpnCompiler::parseAdditive() {
    parseTerm();
    while (Peek() == '+' || Peek() == '-') {
        std::string_view op = Peek() == '+' ? "@@+" : "@@-";
        Advance();
        token();
        parseTerm();
        emitFunction(*RpnFindFunction(op));
    }
}

void CRpnCompiler::parseTerm() {
    parseFactor();
    while (Peek() == '*' || Peek() == '/') {
        std::string_view op = Peek() == '*' ? "@@*" : "@@/";
        Advance();
        token();
        parseFactor();
        emitFunction(*RpnFindFunction(op));
    }
}

// A sign belongs to the factor after it, so 2 * -3 is accepted and -2 * 3 negates the 2 first. A
// unary plus emits nothing.
void CRpnCompiler::parseFactor() {
    if (++m_Nesting > kMaxNesting) {
        Fail(CRpnError::kSyntax, Rest());
    }
    char c = Peek();
    if (c == '+') {
        Advance();
        token();
        parseFactor();
    } else if (c == '-') {
        Advance();
        token();
        parseFactor();
        emitFunction(*RpnFindFunction("@-"));
    } else if (c == '(') {
        Advance();
        token();
        parseExpression();
        if (Peek() != ')') {
            Fail(CRpnError::kClosingParenthesis, Rest());
        }
        Advance();
        token();
    } else if (isDigit(c) || c == '.') {
        parseNumber();
    } else if (isNameStart(c) || c == '\'') {
        parseName();
    } else {
        Fail(CRpnError::kSyntax, Rest());
    }
    --m_Nesting;
}

// Digits, optionally '.' and digits, optionally an exponent letter (e, E, d, D) with a sign
// and digits; 'd' reads as 'e' ("1d3" is 1000).
void CRpnCompiler::parseNumber() {
    // parseFactor comes here only on a digit or '.', so the text is not empty when its first
    // character is examined.
    std::string text;
    while (isDigit(Peek())) {
        text += Peek();
        Advance();
    }
    if (Peek() == '.') {
        text += '.';
        Advance();
        while (isDigit(Peek())) {
            text += Peek();
            Advance();
        }
    }
    // The letter is taken even when no digits follow; "2e" still reads as 2, because strtod stops
    // before an incomplete exponent.
    char e = Peek();
    if (e == 'e' || e == 'E' || e == 'd' || e == 'D') {
        text += 'e';
        Advance();
        if (Peek() == '+' || Peek() == '-') {
            text += Peek();
            Advance();
        }
        while (isDigit(Peek())) {
            text += Peek();
            Advance();
        }
    }
    // The text is plain ASCII in the forms above, read independently of the process locale.
    if (text.front() == '.') {
        text.insert(text.begin(), '0');
    }
    RpnItem item;
    item.kind = RpnItem::kConstant;
    item.value = std::strtod(text.c_str(), nullptr);
    m_Code.push_back(item);
    token();
}

// Quotes allow names with characters such as spaces. A quoted name must close on the same line,
// and an empty pair of quotes raises the same error as a missing quote.
std::string CRpnCompiler::readName() {
    std::string name;
    if (Peek() == '\'') {
        Advance();
        while (!AtEnd() && Peek() != '\'' && Peek() != '\n') {
            name += Peek();
            Advance();
        }
        if (Peek() != '\'' || name.empty()) {
            Fail(CRpnError::kUnterminatedQuote, std::string());
        }
        Advance();
    } else {
        while (isNamePart(Peek())) {
            name += Peek();
            Advance();
        }
    }
    token();
    return name;
}

// Looks a name up as function, then variable, then constant, so a function hides a variable of the
// same name, quoted or not.
void CRpnCompiler::parseName() {
    std::string name = readName();
    if (const RpnFunctionEntry* entry = RpnFindFunction(name)) {
        parseArguments(entry->arguments, name);
        emitFunction(*entry);
        return;
    }
    int index = FindVariable(name);
    if (index >= 0) {
        if (Peek() == '(' || Peek() == '=') {
            int n = GetArgumentCount(index);
            parseArguments(n, name);
            // The argument count itself serves as the item's kind, which is how CheckStack
            // recognises such a call.
            emit(n, index);
        } else {
            // Empty brackets after a variable are accepted and change nothing: x[] yields the same
            // item as x.
            if (Peek() == '[') {
                Advance();
                token();
                if (Peek() != ']') {
                    Fail(CRpnError::kSyntax, Rest());
                }
                Advance();
                token();
            }
            emit(RpnItem::kVariable, index);
        }
        return;
    }
    double value = 0.0;
    if (FindConstant(name, value) >= 0) {
        RpnItem item;
        item.kind = RpnItem::kConstant;
        // The value is fixed in the code at compile time, whereas a variable is stored by index
        // and read again on each run.
        item.value = value;
        m_Code.push_back(item);
        return;
    }
    Fail(CRpnError::kUnknownIdentifier, name);
}

// An argument list of n expressions: "(a, b)" or, after "=", "a, b" up to the n-th; a list of
// kListArguments or more may close early.
void CRpnCompiler::parseArguments(int n, const std::string& name) {
    char opener = Peek();
    if (opener != '(' && opener != '=') {
        Fail(CRpnError::kOpeningParenthesis, Rest());
    }
    Advance();
    token();
    for (int i = 0; i < n; ++i) {
        if (i > 0) {
            // Tested from the second expression on, so an open-ended list holds at least one.
            if (n >= kListArguments && Peek() == ')') {
                break;
            }
            if (Peek() != ',') {
                Fail(CRpnError::kSyntax, Rest());
            }
            Advance();
            token();
        }
        parseExpression();
    }
    // With '=' there is no closing character, and the text after the last argument is left to the
    // caller: "sin = 1 + 2" means sin(1 + 2).
    if (opener == '(') {
        // A comma here means more arguments than the function takes: sin(1, 2) is reported as too
        // many arguments for sin, and other characters as a missing parenthesis.
        if (Peek() == ',') {
            Fail(CRpnError::kTooManyArguments, name);
        }
        if (Peek() != ')') {
            Fail(CRpnError::kClosingParenthesis, Rest());
        }
        Advance();
        token();
    }
}

void CRpnCompiler::emitFunction(const RpnFunctionEntry& entry) {
    RpnItem item;
    item.kind = entry.kind;
    switch (entry.arguments) {
    case 0: item.f0 = entry.f0; break;
    case 1: item.f1 = entry.f1; break;
    case 2: item.f2 = entry.f2; break;
    default: item.f3 = entry.f3; break;
    }
    m_Code.push_back(item);
}

void CRpnCompiler::emit(std::int32_t kind, std::int32_t index) {
    RpnItem item;
    item.kind = kind;
    item.index = index;
    m_Code.push_back(item);
}

// ---- evaluation on the fixed stack ----

void CRpnExpression::checkDepth() const {
    if (MaxDepth() > kStackSize) {
        Fail(CRpnError::kCodeCorrupted, "D");
    }
}

int CRpnExpression::CompileOne(const char* text) { return CompileChecked(1, text); }

int CRpnExpression::CompileChecked(int count, const char* text) {
    int depth = Compile(count, text);
    checkDepth();
    return depth;
}

int CRpnExpression::CompileListChecked(const char* text) {
    int depth = CompileList(text);
    checkDepth();
    return depth;
}

int CRpnExpression::run(double* stack) {
    if (!IsCompiled()) {
        Fail(CRpnError::kCodeCorrupted, "C");
    }
    // Checked again because Compile and CompileList mark the code as compiled before the depth is
    // compared with kStackSize, and the writes below have no bounds test.
    checkDepth();
    int top = 0;  // values on the stack
    for (const RpnItem& item : Code()) {
        switch (item.kind) {
        case RpnItem::kConstant: stack[top++] = item.value; break;
        case RpnItem::kVariable: stack[top++] = VariableValue(item.index); break;
        case RpnItem::kFunction0: stack[top++] = item.f0(); break;
        case RpnItem::kFunction1: stack[top - 1] = item.f1(stack[top - 1]); break;
        case RpnItem::kFunction2:
            // The left operand lies deeper on the stack, which keeps the order right: 5 - 3 calls
            // f2(5, 3). The result overwrites it, and the right operand is dropped.
            stack[top - 2] = item.f2(stack[top - 2], stack[top - 1]);
            --top;
            break;
        case RpnItem::kFunction3:
            stack[top - 3] = item.f3(stack[top - 3], stack[top - 2], stack[top - 1]);
            top -= 2;
            break;
        default: return top;  // the end item, or a variable called with arguments
        }
    }
    return top;
}

double CRpnExpression::Evaluate() {
    double stack[kStackSize] = {0.0};
    run(stack);
    // The bottom value, so if several expressions were compiled this is the first one's result;
    // the zeroed stack gives 0 when the code leaves no value.
    return stack[0];
}

void CRpnExpression::EvaluateList(std::vector<double>& out) {
    out.clear();
    double stack[kStackSize] = {0.0};
    int top = run(stack);
    // Values come out in the order in which they were written. Since out was cleared first, it
    // stays empty if run throws.
    out.assign(stack, stack + top);
}
