#pragma once
// The channel pages that are forms (CRtFormDialog): built by title over a transaction and shown
// through a dialog host, so one window serves every such page. Titles without a form page
// answer Cancel.

#include "chart/rundoc/rt.h"

#include <memory>
#include <string>

class CRtDialogHost;
class CRtFormDialog;

// The form page of a title, or null when the title has none.
std::unique_ptr<CRtFormDialog> RtPage_Form(const std::string& title, CRtParms& parms);

class CRtFormPageHost : public CRtPageHost {
public:
    explicit CRtFormPageHost(CRtDialogHost& dialogs) : m_Dialogs(dialogs) {}
    int ShowChannelPage(const std::string& title, CRtParms& parms) override;

private:
    CRtDialogHost& m_Dialogs;
};
