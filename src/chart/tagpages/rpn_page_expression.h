#pragma once
// CRpnPageExpression: an expression whose names are page values of a CTagCompiler. Every name
// that is no built-in function becomes a variable of its own (equal names are not merged); a
// name followed by "(" takes the text up to the next ")" into the name, so Speed(2) names the
// page value "Speed(2)". A name starting with "$" is read through FormOut_CompileStr, any other
// through FormOut_GetDbl(name, 0.0).

#include "chart/rundoc/rpn_compiler.h"

#include <string>
#include <vector>

class CTagCompiler;

class CRpnPageExpression : public CRpnExpression {
public:
    int Compile(CTagCompiler* compiler, const char* text);
    // A parenthesised list of any number of expressions; no depth check beyond the stack's.
    void CompileList(CTagCompiler* compiler, const char* text);

    int FindVariable(const std::string& name) override;
    int FindConstant(const std::string&, double&) override { return -1; }
    int GetArgumentCount(int) override { return 0; }
    std::string GetVariableName(int index) override;

protected:
    double VariableValue(int index) override;

private:
    CTagCompiler* m_pCompiler = nullptr;
    std::vector<std::string> m_Names;
};
