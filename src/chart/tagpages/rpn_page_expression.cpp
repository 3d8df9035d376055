/*
 * Binds the names in an expression to the page values of one compiler. Compile and CompileList
 * both store the compiler and empty the name table before parsing, FindVariable appends each name
 * and returns its index, and VariableValue turns that index back into a name to read the value. An
 * index is therefore good only until the next compile.
 */
#include "chart/tagpages/rpn_page_expression.h"

#include "chart/tagpages/tag_compiler.h"

#include <cstdlib>

int CRpnPageExpression::Compile(CTagCompiler* compiler, const char* text) {
    m_pCompiler = compiler;
    m_Names.clear();
    return CompileOne(text);
}

void CRpnPageExpression::CompileList(CTagCompiler* compiler, const char* text) {
    m_pCompiler = compiler;
    m_Names.clear();
    CompileListChecked(text);
}

int CRpnPageExpression::FindVariable(const std::string& name) {
    std::string full = name;
    SkipWhite();
    if (Peek() == '(') {
        std::string inner;
        Advance();
        while (!AtEnd() && Peek() != ')') {
            inner += Peek();
            Advance();
        }
        // Text that ends before the closing parenthesis still gives a complete name, because the
        // parenthesis is added here: "Speed(2" becomes "Speed(2)".
        if (!AtEnd()) {
            Advance();
        }
        full += "(" + inner + ")";
        SkipWhite();
    }
    m_Names.push_back(full);
    return static_cast<int>(m_Names.size()) - 1;
}

std::string CRpnPageExpression::GetVariableName(int index) {
    return index >= 0 && static_cast<std::size_t>(index) < m_Names.size()
               ? m_Names[static_cast<std::size_t>(index)]
               : std::string();
}

double CRpnPageExpression::VariableValue(int index) {
    const std::string name = GetVariableName(index);
    if (!m_pCompiler) {
        return 0.0;
    }
    if (!name.empty() && name[0] == '$') {
        return std::strtod(m_pCompiler->FormOut_CompileStr(name.c_str()).c_str(), nullptr);
    }
    return m_pCompiler->FormOut_GetDbl(name.c_str(), 0.0);
}
