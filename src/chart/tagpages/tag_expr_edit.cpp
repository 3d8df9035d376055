/*
 * Formats the expression's value into m_Value, which backs the returned pointer and any attached
 * control.
 */
#include "chart/tagpages/tag_expr_edit.h"

#include <cstdio>

const char* CTagExprEdit::Evaluate() {
    const double value = m_Expression.Evaluate();
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    m_Value = text;
    if (m_pControl) {
        m_pControl->SetText(m_Value);
    }
    return m_Value.c_str();
}
