/*
 * Fills the lists of the two pickers and turns a chosen line into a template or a channel index.
 * OnInitDialog must run first, since each OnOK checks its line against the lists built there.
 */
#include "chart/rundoc/select_dialogs.h"

#include "chart/rundoc/rt.h"

void CDriverSelectDlg::OnInitDialog() {
    m_Parms.Enum_Drivers(m_Drivers);
    SelectDriver(m_Drivers.items.empty() ? -1 : 0);
}

void CDriverSelectDlg::SelectDriver(int line) {
    m_Drivers.selected = line;
    if (line < 0 || line >= static_cast<int>(m_Drivers.items.size())) {
        m_Types.Clear();
        return;
    }
    m_Parms.Enum_Types(m_Types, m_Drivers.items[static_cast<std::size_t>(line)].c_str());
}

bool CDriverSelectDlg::OnOK(const std::string& typeText) {
    const int line = m_Drivers.selected;
    if (line < 0 || line >= static_cast<int>(m_Drivers.items.size())) {
        return false;
    }
    // The lookup uses the driver text alone, so types sharing a keyword resolve to the first
    // registered. Template_Driver then gives the keyword without any leading "#".
    m_Parms.m_TemplateID = CRt::Template_ID(m_Drivers.items[static_cast<std::size_t>(line)].c_str());
    m_Parms.m_sDriver = CRt::Template_Driver(m_Parms.m_TemplateID);
    m_Parms.m_sType = typeText;
    return true;
}

void CEasyCopyDlg::OnInitDialog() {
    m_Lines.clear();
    m_Indices.clear();
    for (int i = 0; i < m_pDocument->Total_Channels(); ++i) {
        CRtIo* c = m_pDocument->Channel(i);
        if (c == nullptr || (c->Channel_IS_ProtectedHW() && !m_bAllowProtected)) {
            continue;
        }
        m_Lines.push_back(c->Channel_Name());
        m_Indices.push_back(i);
    }
    // This blank line has no entry in m_Indices, so OnOK's range test refuses it.
    m_Lines.emplace_back();
    m_sNewName.clear();
}

bool CEasyCopyDlg::OnOK(int line, const std::string& newName) {
    // The lines skip protected channels, so a line is not a table index.
    if (line < 0 || line >= static_cast<int>(m_Indices.size())) {
        return false;
    }
    m_Source = m_Indices[static_cast<std::size_t>(line)];
    m_sNewName = newName;
    return true;
}
