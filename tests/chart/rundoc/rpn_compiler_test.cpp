// The expression compiler: values worked by hand, the error of each malformed text with its
// exact message, the stack check and the fixed evaluation stack.
#include "chart/rundoc/rpn_compiler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

// Variables "x" = 3 and "y" = -2 read without arguments, "f" taking two arguments, the
// constant "PI"; names used with the page binding's "Name(text)" form are not modelled here.
class TestExpression : public CRpnExpression {
public:
    // The lookup is exact, so case counts: "SIN" is a variable here while "sin" stays the built-in
    // function. The result is an index that the overrides below switch on, and -1 means the name
    // is unknown.
    int FindVariable(const std::string& name) override {
        static const std::map<std::string, int> names = {{"x", 0}, {"y", 1}, {"f", 2}, {"SIN", 3}};
        auto it = names.find(name);
        return it == names.end() ? -1 : it->second;
    }
    // Zero means found and -1 not found, the reverse of a truth value. The value is written only
    // when the name is found. 3.25 is exact in binary and is not pi, so a test reading it proves
    // this override was asked.
    int FindConstant(const std::string& name, double& value) override {
        if (name == "PI") {
            value = 3.25;
            return 0;
        }
        return -1;
    }
    // Index 2 is "f". Zero for the others is what makes "x(1)" and "x[1]" errors while "x" and
    // "x[]" compile.
    int GetArgumentCount(int index) override { return index == 2 ? 2 : 0; }
    std::string GetVariableName(int index) override { return "v" + std::to_string(index); }

protected:
    // "f" and "SIN" would read as 0 here; their tests look only at the compiled items and never
    // evaluate them.
    double VariableValue(int index) override { return index == 0 ? 3.0 : index == 1 ? -2.0 : 0.0; }
};

// A new expression for each call keeps code from an earlier text out of the result.
double eval(const char* text) {
    TestExpression e;
    e.CompileOne(text);
    return e.Evaluate();
}

// Returns a copy of the error thrown while compiling. If nothing is thrown, the failure is
// recorded and a code 0 error returned, so the caller's check of the code fails too. ADD_FAILURE
// is used because gtest's fatal macros return without a value and cannot stand in a function that
// returns one.
CRpnError errorOf(const char* text, int count = 1) {
    TestExpression e;
    try {
        e.CompileChecked(count, text);
    } catch (const CRpnError& error) {
        return error;
    }
    ADD_FAILURE() << "no error for " << text;
    return CRpnError(0, 0, "", "");
}

} // namespace

TEST(RpnCompiler, ValuesWorkedByHand) {
    struct Case {
        const char* text;
        double value;
    };
    // Comparisons group from the left: 1 < 2 gives 1, then 1 < 3 gives 1; from the right it would
    // be 0. IF needs more than 0.5 to choose its second argument. Colours are red + 256 * green +
    // 65536 * blue: LIGHT takes 200,100,0 to 255,150,0, which is 255 + 38400 = 38655, and FLASH
    // adds 16777216. LimitDiv caps only from above: 100/5 = 20 becomes 10, but 100/-5 stays -20,
    // and a zero dividend gives the limit.
    const Case cases[] = {
        {"2+3*4", 14.0}, {"2*3-4/2", 4.0}, {"-2*3", -6.0}, {"1 < 2 < 3", 1.0}, {"1==1", 1.0},
        {"1 = = 1", 1.0}, {"2 < = 1", 0.0}, {"3 != 3", 0.0}, {"+-+2", -2.0}, {" \t\r\n7 ", 7.0},
        {".5", 0.5}, {"5.", 5.0}, {"1d3", 1000.0}, {"2E-1", 0.2}, {"10-4-3", 3.0}, {"8/4/2", 1.0},
        {"x*y", -6.0}, {"x[]+x [ ]", 6.0}, {"PI", 3.25}, {"'x'", 3.0}, {"'@@+'(1,2)", 3.0},
        {"-x*x", -9.0}, {"1 == x", 0.0}, {"(x) == 3", 1.0},
        {"IF(0.5,1,2)", 2.0}, {"IF(0.6,1,2)", 1.0}, {"RGB(255,0,0)", 255.0},
        {"LIGHT(RGB(200,100,0))", 38655.0}, {"DARK(WHITE())", 8355711.0}, {"FLASH(RED())", 16777416.0},
        {"LIGHT(FLASH(GREY()))", 16777216.0 + 16777215.0}, {"GREEN()+BLUE()+YELLOW()+BLACK()", 51200.0 + 13107200.0 + 51400.0},
        {"LimitDiv(0,5,10)", 10.0}, {"LimitDiv(100,5,10)", 10.0}, {"LimitDiv(20,5,10)", 4.0},
        {"LimitDiv(-100,-5,10)", 10.0}, {"LimitDiv(-20,-5,10)", 4.0}, {"LimitDiv(100,-5,10)", -20.0},
        {"tcos(0)", 1.0}, {"tcos(3.14)", -1.0}, {"sqr(3)", 9.0}, {"fmod(7,3)", 1.0}, {"pow(2,10)", 1024.0},
        {"atan2(1,1)*4", std::atan2(1.0, 1.0) * 4.0}, {"fabs(-2)+sqrt(16)", 6.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(eval(c.text), c.value) << c.text;
    }
}

TEST(RpnCompiler, ErrorsCarryTheirCodeTextAndMessage) {
    struct Case {
        const char* text;
        int count;
        int code;
        const char* message;
    };
    // Where a message ends in source text, it is mostly the unread rest, so it also pins where
    // parsing stopped. "x == 1" fails although "(x) == 3" compiles: after a bare variable the
    // first "=" opens its arguments, as in "f=1,2", which leaves a lone "=" before the 1.
    const Case cases[] = {
        {"", 1, 11, "Not Enough Default_Channel_Arguments: 1 Expected"},
        {"1,", 2, 11, "Not Enough Default_Channel_Arguments: 2 Expected"},
        {"1,2", 1, 12, "Too Many Default_Channel_Arguments: 1 Expected"},
        {"1 2", 1, 10, "Unknown Syntax At Expression End: 2"},
        {"1 2", 2, 13, "Comma Separating Channel Arguments Expected: 2"},
        {"sin(1,2)", 1, 7, "Too Many Arguments in Call to Function sin"},
        {"pow(2)", 1, 6, "Syntax Error in Expression: )"},
        {"sin 1", 1, 3, "Opening Parenthesis Expected in Expression: 1"},
        {"(1+2", 1, 4, "Closing Parenthesis Expected in Expression: "},
        {"x(1)", 1, 4, "Closing Parenthesis Expected in Expression: 1)"},
        {"SIN2(1)", 1, 5, "Unknown Identifier in Expression: SIN2"},
        {"'abc", 1, 15, "Unterminated Quoted Identifier"},
        {"''", 1, 15, "Unterminated Quoted Identifier"},
        {"'a\nb'", 1, 15, "Unterminated Quoted Identifier"},
        {"x[1]", 1, 6, "Syntax Error in Expression: 1]"},
        {"x == 1", 1, 6, "Syntax Error in Expression: 1"},
        {"1 ! 2", 1, 6, "Syntax Error in Expression: 2"},
        {"2*#", 1, 6, "Syntax Error in Expression: #"},
        {"1+", 1, 6, "Syntax Error in Expression: "},
        {"@-(1)", 1, 6, "Syntax Error in Expression: @-(1)"},
        {"RED", 1, 3, "Opening Parenthesis Expected in Expression: "},
    };
    for (const Case& c : cases) {
        CRpnError error = errorOf(c.text, c.count);
        EXPECT_EQ(error.m_Code, c.code) << c.text;
        EXPECT_EQ(error.Description(), c.message) << c.text;
        // The error keeps the whole text, not just the part quoted in the message.
        EXPECT_EQ(error.m_sSource, c.text);
    }
}

TEST(RpnCompiler, MessagesOfCodesNoOperationRaises) {
    // Codes outside the known range show their number in place of the text, and code 0 shows no
    // text at all.
    const std::pair<int, const char*> cases[] = {
        {0, "No Error"}, {1, "Required Code Not Implemented: t"}, {2, "Corrupted Data: t"},
        {8, "Too Few Arguments in Call to Function t"}, {9, "Compiled Expression Corrupted t"},
        {14, "Pure Virtual Function Called: t"}, {16, "Do not know how to draw symbol: t"},
        {17, "Undefined Error Code 17"}, {-3, "Undefined Error Code -3"},
    };
    for (const auto& [code, message] : cases) {
        EXPECT_EQ(CRpnError(code, 0, "", "t").Description(), message);
    }
    // A '%' in the text is shown, never read as a format.
    EXPECT_EQ(CRpnError(5, 0, "", "%s%n").Description(), "Unknown Identifier in Expression: %s%n");
}

TEST(RpnCompiler, NamesAreCaseSensitiveAndVariablesTakeTheirArguments) {
    TestExpression e;
    e.CompileOne("SIN");  // a variable, not the built-in sin
    // The variable and the end item.
    ASSERT_EQ(e.Code().size(), 2u);
    EXPECT_EQ(e.Code()[0].kind, RpnItem::kVariable);
    EXPECT_EQ(e.Code()[0].index, 3);

    // f takes two arguments: with "(" or "=" it is called, kind 2.
    for (const char* text : {"f(1,2)", "f=1,2"}) {
        TestExpression g;
        // The return value is the deepest stack use, here the two arguments, not the number of
        // expressions.
        EXPECT_EQ(g.CompileOne(text), 2) << text;
        // Two numbers, the call and the end item. The call's kind is its argument count, and its
        // index is the one FindVariable gave.
        ASSERT_EQ(g.Code().size(), 4u);
        EXPECT_EQ(g.Code()[2].kind, 2);
        EXPECT_EQ(g.Code()[2].index, 2);
        EXPECT_EQ(g.Code()[3].kind, RpnItem::kEnd);
    }
}

TEST(RpnCompiler, CompileCountsAndSeparators) {
    TestExpression e;
    EXPECT_EQ(e.Compile(CRpnCompiler::kAnyCount, ""), 0);
    // Each result stays on the stack until the end, so three expressions need three slots. A
    // trailing separator is accepted here.
    EXPECT_EQ(e.Compile(CRpnCompiler::kAnyCount, "1;2,3,"), 3);
    std::vector<double> values;
    e.EvaluateList(values);
    EXPECT_EQ(values, (std::vector<double>{1.0, 2.0, 3.0}));
    // Four slots for three results: 1 and x are waiting while 2 and y are multiplied.
    EXPECT_EQ(e.Compile(3, "1 ; x , 2*y"), 4);
    e.EvaluateList(values);
    // Three values, not six: EvaluateList replaces what the vector held.
    EXPECT_EQ(values, (std::vector<double>{1.0, 3.0, -4.0}));
}

TEST(RpnCompiler, ListCompilesAnyNumberAndNeedsOne) {
    TestExpression e;
    e.CompileListChecked("(1, 2+3, RED()) and text after it is not read");
    std::vector<double> values;
    e.EvaluateList(values);
    EXPECT_EQ(values, (std::vector<double>{1.0, 5.0, 200.0}));
    EXPECT_THROW(e.CompileListChecked("()"), CRpnError);
    try {
        // Unlike the trailing separator in Compile, a comma before the closing parenthesis must be
        // followed by an expression.
        e.CompileListChecked("(1,)");
        FAIL();
    } catch (const CRpnError& error) {
        EXPECT_EQ(error.m_Code, 6);
    }
}

TEST(RpnCompiler, StackCheckCountsEachKind) {
    // depth: 1, 2, 3, then the three-argument function leaves 1.
    TestExpression e;
    EXPECT_EQ(e.CompileOne("IF(1,2,3)"), 3);
    // The argument is the number of values the code must leave. IF leaves one, so asking for two
    // below is reported as corrupted.
    EXPECT_EQ(e.CheckStack(1), 3);
    try {
        e.CheckStack(2);
        FAIL();
    } catch (const CRpnError& error) {
        EXPECT_EQ(error.m_Code, 9);
        EXPECT_EQ(error.m_sText, "A");
    }
    // Deepest of a right-leaning sum: 1+(1+(1+1)) needs four slots.
    EXPECT_EQ(e.CompileOne("1+(1+(1+1))"), 4);
}

// Code deeper than the 60 evaluation slots would write past the stack: it is refused as
// corrupted right after compiling, for single expressions and for lists alike.
TEST(RpnCompiler, CodeDeeperThanTheStackIsRefusedNotOverrun) {
    // Both the value and the slots needed equal depth: nested(3) is "1+(1+(1))", which holds three
    // ones before the first addition.
    auto nested = [](int depth) {
        std::string text;
        for (int i = 1; i < depth; ++i) {
            text += "1+(";
        }
        text += "1";
        text += std::string(static_cast<std::size_t>(depth - 1), ')');
        return text;
    };
    TestExpression e;
    // Exactly 60 still fits, so this pair of depths pins the limit from both sides.
    EXPECT_EQ(e.CompileOne(nested(60).c_str()), 60);
    EXPECT_DOUBLE_EQ(e.Evaluate(), 60.0);
    CRpnError deep = errorOf(nested(61).c_str());
    EXPECT_EQ(deep.m_Code, 9);
    EXPECT_EQ(deep.Description(), "Compiled Expression Corrupted D");
    // No nesting is needed to overflow: 61 results in a list each hold a slot until the end.
    std::string many = "(";
    for (int i = 0; i < 61; ++i) {
        many += i ? ",1" : "1";
    }
    many += ")";
    EXPECT_THROW(e.CompileListChecked(many.c_str()), CRpnError);
    // Evaluating what the unchecked compile let through is refused too.
    e.Compile(1, nested(61).c_str());
    EXPECT_THROW(e.Evaluate(), CRpnError);
}

// A failed compilation leaves code without an end item; evaluating it must not run it.
TEST(RpnCompiler, EvaluatingAfterAFailedCompileIsRefused) {
    TestExpression e;
    EXPECT_THROW(e.CompileOne("1+"), CRpnError);
    EXPECT_THROW(e.Evaluate(), CRpnError);
}

// Parentheses nested without end would exhaust the native stack while parsing.
TEST(RpnCompiler, DeepNestingIsASyntaxErrorNotACrash) {
    std::string text(100000, '(');
    CRpnError error = errorOf(text.c_str());
    EXPECT_EQ(error.m_Code, 6);
    // A run of signs nests without any parenthesis, so it needs the same bound.
    std::string minus(100000, '-');
    EXPECT_EQ(errorOf(minus.c_str()).m_Code, 6);
}

TEST(RpnCompiler, UsageTextsOfTheBuiltInsInTableOrder) {
    const auto& table = RpnFunctionTable();
    // An assertion, since front() and back() on an empty table would be undefined.
    ASSERT_EQ(table.size(), 43u);
    EXPECT_EQ(table.front().name, "@-");
    EXPECT_EQ(table.back().name, "FLASH");
    std::vector<std::string> usage;
    CRpnCompiler::Enum_Functions(usage);
    ASSERT_EQ(usage.size(), 32u);  // every row but the eleven operators
    EXPECT_EQ(usage[0], "acos(x)");
    // The edit transaction's function list is tested for this same text at index 8, so reordering
    // the table breaks both tests.
    EXPECT_EQ(usage[8], "fmod(x,y)");
    for (const std::string& text : usage) {
        EXPECT_LE(text.size(), 48u);
    }
}
