#pragma once
// "Channel Properties": every general setting of one channel inside an edit transaction (name,
// type, definition, arguments, timer, priority, buffering, start value), with the installed
// drivers and the defined channels to pick from. It is the channel list's full edit page and
// the page of every channel type without a page of its own.

#include "chart/rundoc/rt_form_dialog.h"
#include "chart/rundoc/select_dialogs.h"

class CChannelPropertiesDlg : public CRtFormDialog {
public:
    explicit CChannelPropertiesDlg(CRtParms& parms) : m_Parms(parms) {}
    int Resource() const override { return 232; }
    std::string Caption() const override { return "Channel Properties"; }
    void OnInitDialog() override;
    bool OnOK(std::string& message) override;
    // A double click on a driver replaces the definition; on a channel puts its quoted name
    // into the arguments.
    void OnControl(int id, tEvent event) override;

private:
    CRtParms& m_Parms;
};

// "Select Driver Name <and Type>" in the form window.
class CDriverSelectForm : public CRtFormDialog {
public:
    explicit CDriverSelectForm(CDriverSelectDlg& dialog) : m_Dialog(dialog) {}
    int Resource() const override { return 249; }
    std::string Caption() const override { return "Select Driver Name <and Type>"; }
    void OnInitDialog() override;
    bool OnOK(std::string& message) override;
    void OnControl(int id, tEvent event) override;

private:
    void showTypes();

    CDriverSelectDlg& m_Dialog;
};

// "Easy Copy Channel" in the form window; OK on the empty last line closes with no source
// (m_Source -1), which the channel list takes as cancelled.
class CEasyCopyForm : public CRtFormDialog {
public:
    explicit CEasyCopyForm(CEasyCopyDlg& dialog) : m_Dialog(dialog) {}
    int Resource() const override { return 252; }
    std::string Caption() const override { return "Easy Copy Channel"; }
    void OnInitDialog() override;
    bool OnOK(std::string& message) override;

private:
    CEasyCopyDlg& m_Dialog;
};

class CChannelListDlg;
// Opens the channel list's property page, driver selection and Easy Copy as forms on the host.
void RtForm_ConnectChannelList(CChannelListDlg& list, CRtDialogHost& host);
