#pragma once
// CRtDocumentLookup: resolves the names of a program (a channel's, or the document's start and
// stop expressions) through the run document: channels by name, constants, argument counts.

#include "chart/rundoc/rpn_compiler.h"

#include <string>

class CRt;

class CRtDocumentLookup : public CRpnLookup {
public:
    explicit CRtDocumentLookup(CRt& rt) : m_Rt(rt) {}
    int FindVariable(const std::string& name) override;
    int FindConstant(const std::string& name, double& value) override;
    int GetArgumentCount(int index) override;
    std::string GetVariableName(int index) override;

private:
    CRt& m_Rt;
};
