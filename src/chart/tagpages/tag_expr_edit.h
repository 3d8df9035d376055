#pragma once
// CTagExprEdit: the read-only value field of an expression (INPUT TYPE=expression). It
// compiles its text as a page expression before its window exists (a CRpnError leaves
// Create), and Refresh evaluates it and shows the value formatted "%lg".

#include "chart/tagpages/bound_item.h"
#include "chart/tagpages/page_window.h"
#include "chart/tagpages/rpn_page_expression.h"

#include <string>

class CTagExprEdit : public CBoundItem {
public:
    void Compile(CTagCompiler* compiler, const char* text) { m_Expression.Compile(compiler, text); }
    void Attach(Pellam::PageControl* control) { m_pControl = control; }
    const char* Evaluate();
    void Refresh(bool) override { Evaluate(); }
    std::string Text() const override { return m_Value; }

private:
    CRpnPageExpression m_Expression;
    std::string m_Value;
    Pellam::PageControl* m_pControl = nullptr;
};
