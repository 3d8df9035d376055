#pragma once
// The calculated channels' pages in the form window: ratio, expression (with its derivative
// and integrator forms) and attached, over the page logic of calc_pages.h, and the display
// fields every calculated page shares.

#include "chart/rundoc/calc_pages.h"
#include "chart/rundoc/rt_form_dialog.h"

#include <string>

// The display fields (1016 minimum unless left out, 1017, 1014, 1015, 1013, 1057) shown from
// and read into a CPageDisplay; false with the message for a field that is not a number.
void RtForm_ShowDisplay(CRtFormDialog& form, const CPageDisplay& display, bool allowHide, bool withMinimum = true);
bool RtForm_ReadDisplay(CRtFormDialog& form, CPageDisplay& display, std::string& message);
// The selected line of a list, empty when none.
std::string RtForm_Selected(CRtFormDialog& form, int id);

class CRatioForm : public CRtFormDialog {
public:
    explicit CRatioForm(CRtParms& parms) : m_Page(parms), m_Parms(parms) {}
    int Resource() const override { return 246; }
    std::string Caption() const override { return "Ratio Channel Parameters"; }
    void OnInitDialog() override;
    bool OnOK(std::string& message) override;

private:
    CRatioPage m_Page;
    CRtParms& m_Parms;
};

class CExpressionForm : public CRtFormDialog {
public:
    explicit CExpressionForm(CRtParms& parms) : m_Page(parms), m_Parms(parms) {}
    int Resource() const override { return 247; }
    std::string Caption() const override { return m_Page.Title(); }
    void OnInitDialog() override;
    bool OnOK(std::string& message) override;
    // A double click on a channel puts its quoted name at the expression's caret; on a
    // function, its usage text.
    void OnControl(int id, tEvent event) override;

private:
    CExpressionPage m_Page;
    CRtParms& m_Parms;
};

class CAttachedForm : public CRtFormDialog {
public:
    explicit CAttachedForm(CRtParms& parms) : m_Page(parms), m_Parms(parms) {}
    int Resource() const override { return 264; }
    std::string Caption() const override { return "Simple Expression Channel Parameters"; }
    void OnInitDialog() override;
    bool OnOK(std::string& message) override;

private:
    CAttachedPage m_Page;
    CRtParms& m_Parms;
};
