/*
 * Turns a page title into the matching form over a transaction and runs it through the dialog
 * host. ShowChannelPage asks RtPage_Form for the form, shows it and destroys it on return, so the
 * user's input has to reach the caller through the transaction. A new form page needs an entry
 * here under the exact title its caller uses.
 */
#include "chart/rundoc/form_page_host.h"

#include "chart/rundoc/calc_forms.h"
#include "chart/rundoc/channel_properties_dlg.h"
#include "chart/rundoc/event_pages.h"
#include "chart/rundoc/hardware_parms_dlg.h"
#include "chart/rundoc/lookup_pages.h"
#include "chart/rundoc/scaled_buffer_page.h"
#include "chart/rundoc/rt_form_dialog.h"

// Titles are compared whole and with case. The caller owns the form, which works on parms by
// reference, so parms must outlive it.
std::unique_ptr<CRtFormDialog> RtPage_Form(const std::string& title, CRtParms& parms) {
    struct Hardware {
        const char* title;
        CHardwareParmsDlg::tKind kind;
    } const hardware[] = {{"Analog Channel Parameters", CHardwareParmsDlg::kAnalog},
                          {"Channel Parameters", CHardwareParmsDlg::kGeneric},
                          {"RPM Channel Parameters", CHardwareParmsDlg::kRpm},
                          {"Temperature Channel Parameters", CHardwareParmsDlg::kTemperature}};
    // These four titles share one class and differ in the kind passed to it, so a table serves
    // them.
    for (const Hardware& h : hardware) {
        if (title == h.title) {
            return std::make_unique<CHardwareParmsDlg>(h.kind, parms);
        }
    }
    if (title == "Ratio Channel Parameters") {
        return std::make_unique<CRatioForm>(parms);
    }
    if (title == "Simple Expression Channel Parameters") {
        // The attached type and the expression types share the title; the type tells them apart.
        if (parms.m_sType == "ATTACHED") {
            return std::make_unique<CAttachedForm>(parms);
        }
        return std::make_unique<CExpressionForm>(parms);
    }
    if (title == "Scaled Buffer Channel Parameters") {
        return std::make_unique<CScaledBufferForm>(parms);
    }
    if (title == "File Lookup Channel Definition") {
        return std::make_unique<CFileLookupForm>(parms);
    }
    if (title == "Segment Markers Channel Definition") {
        return std::make_unique<CSegmentForm>(parms);
    }
    if (title == "Channel Properties") {
        return std::make_unique<CChannelPropertiesDlg>(parms);
    }
    if (title == "Hardware Event Bit Definition") {
        return std::make_unique<CHardwareEventBitPage>(parms);
    }
    if (title == "TimeEvent List") {
        return std::make_unique<CTimeEventListPage>(parms);
    }
    if (title == "Bit Event Definition") {
        return std::make_unique<CBitEventForm>(parms);
    }
    if (title == "Modal Analysis Channel Parameters") {
        return std::make_unique<CModalForm>(parms);
    }
    return nullptr;
}

int CRtFormPageHost::ShowChannelPage(const std::string& title, CRtParms& parms) {
    std::unique_ptr<CRtFormDialog> form = RtPage_Form(title, parms);
    // 2 is the value of IDCANCEL in Windows, so a caller testing for 1 treats a missing form as
    // not accepted.
    return form != nullptr ? m_Dialogs.DoModal(*form) : 2;
}
