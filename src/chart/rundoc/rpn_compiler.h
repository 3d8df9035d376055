#pragma once
// The infix expression compiler shared by the run documents and the tag pages.
//
// CRpnCompiler turns text such as "sin(Speed)*2, IF(a>b, 1, 0)" into a reverse-Polish item
// list (RpnItem) and checks its stack effect. Names are resolved while compiling: first the
// built-in function table (RpnFunctionTable, case-sensitive), then the look-up hooks
// (FindVariable, FindConstant, GetArgumentCount). A caller either passes a CRpnLookup or
// derives and overrides the hooks; a derived hook may read on in the source text through the
// scanner members (the page binding takes "Name(text)" as one name that way).
//
// CRpnExpression adds evaluation on a fixed stack of kStackSize (60) values and refuses, right
// after compiling, code that would need more. The run document evaluates the items itself on
// stacks of its own size.
//
// Failure: every compile error throws CRpnError (rpn_error.h); the code compiled so far stays
// but is not usable. Evaluation allocates nothing.

#include "chart/rundoc/rpn_error.h"

#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using RpnFunction0 = double (*)();
using RpnFunction1 = double (*)(double);
using RpnFunction2 = double (*)(double, double);
using RpnFunction3 = double (*)(double, double, double);

// One compiled item: a kind and one operand.
struct RpnItem {
    static constexpr std::int32_t kEnd = -1000;
    static constexpr std::int32_t kFunction3 = -7;  // pops 3, pushes 1
    static constexpr std::int32_t kFunction2 = -6;  // pops 2, pushes 1 (all binary operators)
    static constexpr std::int32_t kFunction1 = -5;  // pops 1, pushes 1 (unary minus too)
    static constexpr std::int32_t kFunction0 = -4;  // pushes 1
    static constexpr std::int32_t kConstant = -3;   // pushes 1
    static constexpr std::int32_t kVariable = -1;   // a variable read without arguments
    // kind n >= 0: a variable called with n arguments: pops n, pushes 1

    std::int32_t kind = kEnd;
    union {
        double value;        // kConstant
        std::int32_t index;  // variables
        RpnFunction0 f0;
        RpnFunction1 f1;
        RpnFunction2 f2;
        RpnFunction3 f3;
    };
    RpnItem() : value(0.0) {}
};

// A row of the built-in function table.
struct RpnFunctionEntry {
    std::string_view name;   // up to 19 characters; "@..." rows are the operators
    int arguments;           // 0 to 3
    std::int32_t kind;       // kFunction0 - arguments
    RpnFunction0 f0;
    RpnFunction1 f1;
    RpnFunction2 f2;
    RpnFunction3 f3;
    std::string_view usage;  // up to 48 characters, empty for the operators
};

// The 43 built-in rows in table order (the end row is not part of the span).
const std::vector<RpnFunctionEntry>& RpnFunctionTable();
// The row of that exact name, or null.
const RpnFunctionEntry* RpnFindFunction(std::string_view name);

class CRpnLookup {
public:
    // Index of the variable, negative when the name is none.
    virtual int FindVariable(const std::string& name) = 0;
    // Non-negative when the name is a constant, with its value.
    virtual int FindConstant(const std::string& name, double& value) = 0;
    // Arguments the variable takes when used with an argument list.
    virtual int GetArgumentCount(int index) = 0;
    virtual std::string GetVariableName(int index) = 0;

protected:
    ~CRpnLookup() = default;
};

class CRpnCompiler {
public:
    static constexpr int kAnyCount = INT_MAX;
    static constexpr int kListArguments = 32767;
    static constexpr int kMaxNesting = 200;  // parentheses and calls inside one another

    explicit CRpnCompiler(CRpnLookup* lookup = nullptr) : m_pLookup(lookup) {}
    virtual ~CRpnCompiler() = default;
    CRpnCompiler(const CRpnCompiler&) = delete;
    CRpnCompiler& operator=(const CRpnCompiler&) = delete;

    // Compiles count expressions separated by ',' or ';' (kAnyCount: any number, none too),
    // replacing earlier code; returns the greatest stack depth and keeps it.
    int Compile(int count, const char* text);
    // Compiles one parenthesised list of any number (at least one) of expressions and appends
    // the end item; text after the list is not looked at. Returns the list's greatest depth.
    int CompileList(const char* text);
    // Checks the stack effect of the code; returns the greatest depth. Throws CRpnError 9.
    int CheckStack(int count) const;

    const std::vector<RpnItem>& Code() const { return m_Code; }
    int MaxDepth() const { return m_MaxDepth; }
    // True after a compilation that succeeded, until the next one starts.
    bool IsCompiled() const { return m_bCompiled; }
    const std::string& Source() const { return m_sSource; }

    // The non-empty usage texts of the built-in functions, in table order.
    static void Enum_Functions(std::vector<std::string>& out);

    // Look-up hooks; by default they ask the CRpnLookup given at construction.
    virtual int FindVariable(const std::string& name);
    virtual int FindConstant(const std::string& name, double& value);
    virtual int GetArgumentCount(int index);
    virtual std::string GetVariableName(int index);

protected:
    // Scanner, for hooks that read on after a name.
    char Peek() const { return m_Pos < m_sSource.size() ? m_sSource[m_Pos] : '\0'; }
    bool AtEnd() const { return m_Pos >= m_sSource.size(); }
    void Advance() { ++m_Pos; }
    void SkipWhite();
    std::string Rest() const { return m_Pos < m_sSource.size() ? m_sSource.substr(m_Pos) : std::string(); }
    [[noreturn]] void Fail(int code, std::string text, int count = 0) const;

    std::string m_sSource;
    std::size_t m_Pos = 0;
    unsigned m_Flags = 0;  // bit 0: skip white space after every token

private:
    void begin(const char* text);
    void parseExpression();
    void parseAdditive();
    void parseTerm();
    void parseFactor();
    void parseNumber();
    void parseName();
    std::string readName();
    void parseArguments(int n, const std::string& name);
    void emitFunction(const RpnFunctionEntry& entry);
    void emit(std::int32_t kind, std::int32_t index);
    void token() { if (m_Flags & 1u) SkipWhite(); }

    CRpnLookup* m_pLookup;
    std::vector<RpnItem> m_Code;
    int m_MaxDepth = 0;
    int m_Nesting = 0;
    bool m_bCompiled = false;
};

// A compiled expression evaluated on a fixed stack of kStackSize values: an abstract base whose
// derived class says what a variable is worth.
class CRpnExpression : public CRpnCompiler {
public:
    static constexpr int kStackSize = 60;

    using CRpnCompiler::CRpnCompiler;
    // Compile(1, text), refusing code deeper than the stack (CRpnError 9 "D").
    int CompileOne(const char* text);
    // Compile(count, text) with the same depth check.
    int CompileChecked(int count, const char* text);
    // CompileList with the same depth check.
    int CompileListChecked(const char* text);

    // Runs the code; returns the bottom slot (0.0 when nothing was pushed). Code that did not
    // compile, or compiled without the depth check deeper than the stack, throws CRpnError 9.
    double Evaluate();
    // Runs the code and gives every value left on the stack, bottom first.
    void EvaluateList(std::vector<double>& out);

protected:
    // The value of variable index read without arguments.
    virtual double VariableValue(int index) = 0;

private:
    int run(double* stack);
    void checkDepth() const;
};
