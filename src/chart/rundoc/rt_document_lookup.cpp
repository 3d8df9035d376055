/*
 * Forwards the expression compiler's questions to the run document, by name for channels and
 * constants and by index for the rest; an index without a channel yields 0 arguments or an empty
 * name.
 */
#include "chart/rundoc/rt_document_lookup.h"

#include "chart/rundoc/rt.h"

int CRtDocumentLookup::FindVariable(const std::string& name) { return m_Rt.Channel_ID(name.c_str()); }

int CRtDocumentLookup::FindConstant(const std::string& name, double& value) {
    return m_Rt.Rt_Constant(name.c_str(), value);
}

int CRtDocumentLookup::GetArgumentCount(int index) {
    CRtIo* channel = m_Rt.Channel(index);
    return channel ? channel->Channel_ArgNumber() : 0;
}

std::string CRtDocumentLookup::GetVariableName(int index) {
    CRtIo* channel = m_Rt.Channel(index);
    return channel ? channel->Channel_Name() : std::string();
}
