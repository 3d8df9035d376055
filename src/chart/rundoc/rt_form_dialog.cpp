/*
 * Keeps the state of the form dialogs, converts numbers to and from field text, and ties three
 * forms to the document's settings. An entry point of the document re-reads the parameters, builds
 * a form on the stack and shows it through the dialog host, which fills it with OnInitDialog and
 * stores it with OnOK. The timing and boundary forms parse all their fields before calling a
 * setter, so a refused entry changes nothing. The control numbers link the two steps: OnOK must
 * read the ids that OnInitDialog set up.
 */
#include "chart/rundoc/rt_form_dialog.h"

#include "chart/rundoc/channel_list_dlg.h"
#include "chart/rundoc/channel_properties_dlg.h"
#include "chart/rundoc/rt.h"
#include "chart/rundoc/telem_dialogs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

// An unknown id gets a new empty field, so the result is always usable. The reference points into
// m_Fields and may dangle once a later call adds another field.
std::string& CRtFormDialog::Text(int id) {
    for (Field& f : m_Fields) {
        if (f.id == id) {
            return f.text;
        }
    }
    m_Fields.push_back(Field{id, "", ""});
    return m_Fields.back().text;
}

// Like Text, adds a missing entry, here unchecked, and returns a reference that lasts only until
// m_Checks grows.
bool& CRtFormDialog::Checked(int id) {
    for (Check& c : m_Checks) {
        if (c.id == id) {
            return c.checked;
        }
    }
    m_Checks.push_back(Check{id, "", false});
    return m_Checks.back().checked;
}

// Unlike Text and Checked, creates nothing: an unknown id gives null, which the caller must test.
CRtFormDialog::List* CRtFormDialog::FindList(int id) {
    for (List& l : m_Lists) {
        if (l.id == id) {
            return &l;
        }
    }
    return nullptr;
}

bool CRtFormDialog::Enabled(int id) const {
    for (int d : m_Disabled) {
        if (d == id) {
            return false;
        }
    }
    return true;
}

void CRtFormDialog::Enable(int id, bool enable) {
    // Erasing first keeps an id in the list at most once, so a single enable undoes repeated
    // disables.
    std::erase(m_Disabled, id);
    if (!enable) {
        m_Disabled.push_back(id);
    }
}

void CRtFormDialog::InsertAtEnd() {
    if (m_InsertField != 0) {
        Text(m_InsertField) += m_sInsert;
    }
    // The request is cleared even when no field was named, so a second call inserts nothing.
    m_InsertField = 0;
    m_sInsert.clear();
}

int RtForm_Show(CRt& document, CRtFormDialog& dialog) {
    CRtDialogHost* host = document.Dialogs();
    return host != nullptr ? host->DoModal(dialog) : 2;
}

bool RtForm_ReadNumber(const std::string& text, double low, double high, double& value) {
    const char* start = text.c_str();
    char* end = nullptr;
    double v = std::strtod(start, &end);
    // No number could be read at all, as for an empty text or "abc".
    if (end == start) {
        return false;
    }
    while (*end == ' ' || *end == '\t') {
        ++end;
    }
    // Text after the number is refused, so "12 s" fails. The finite test is needed because strtod
    // accepts "nan" and "inf": a NaN passes both range comparisons, and infinite bounds would let
    // an infinity through.
    if (*end != '\0' || !std::isfinite(v) || v < low || v > high) {
        return false;
    }
    value = v;
    return true;
}

std::string RtForm_Number(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string RtForm_RangeMessage(double low, double high) {
    return "Please enter a number between " + RtForm_Number(low) + " and " + RtForm_Number(high) + ".";
}

// ---- Timing Parameters ----

void CTimingParmsDlg::OnInitDialog() {
    m_Fields = {{1036, "Circular Bufers Length [s]:", RtForm_Number(m_pDocument->Get_BufferLength())},
                {1037, "Stop Automaticaly After [s]:", RtForm_Number(m_pDocument->Get_TimeLimit())},
                {1038, "Screen Update Period [s]:", RtForm_Number(m_pDocument->Get_UpdateTime())}};
}

bool CTimingParmsDlg::OnOK(std::string& message) {
    struct {
        int id;
        double low;
        double high;
    } const ranges[] = {{1036, 0.1, 100000.0}, {1037, 0.1, 100000.0}, {1038, 0.01, 10.0}};
    double v[3];
    // Stops at the first bad field and reports that field's range only. The results follow the
    // table: v[0] is the buffer length, v[1] the time limit, v[2] the update period.
    for (int i = 0; i < 3; ++i) {
        if (!RtForm_ReadNumber(Text(ranges[i].id), ranges[i].low, ranges[i].high, v[i])) {
            message = RtForm_RangeMessage(ranges[i].low, ranges[i].high);
            return false;
        }
    }
    m_pDocument->Set_BufferLength(v[0]);
    m_pDocument->Set_UpdateTime(v[2]);
    m_pDocument->Set_TimeLimit(v[1]);
    return true;
}

// ---- Default Time Boundaries ----

void CTimeBoundariesDlg::OnInitDialog() {
    // The start time is derived, not stored: a limit of 60 and a buffer of 20 show 40 to 60. OnOK
    // reverses this, storing 60 - 40 = 20 as the length and 60 as the limit.
    const double limit = m_pDocument->Get_TimeLimit();
    m_Fields = {{1092, "Default Start Time:", RtForm_Number(limit - m_pDocument->Get_BufferLength())},
                {1045, "Default End Time:", RtForm_Number(limit)}};
    m_Notes = {"NOTE: The default start/end times are used for setting",
               "time limits of calculated channels that are not ", "otherwise limited by range of recorded data"};
}

bool CTimeBoundariesDlg::OnOK(std::string& message) {
    double start = 0.0;
    double end = 0.0;
    // Infinite bounds leave only the finite test in force, so negative times are accepted.
    if (!RtForm_ReadNumber(Text(1092), -HUGE_VAL, HUGE_VAL, start) ||
        !RtForm_ReadNumber(Text(1045), -HUGE_VAL, HUGE_VAL, end)) {
        message = "Please enter a number.";
        return false;
    }
    // A start at or after the end would make the buffer length 0 or negative, and every ring
    // sized from it empty.
    if (!(start < end)) {
        message = "The default start time must be before the default end time.";
        return false;
    }
    m_pDocument->Set_BufferLength(end - start);
    m_pDocument->Set_TimeLimit(end);
    return true;
}

// ---- Telemetering Parameters ----

void CTelemParmsForm::OnInitDialog() {
    CTelemParmsDlg logic(m_pDocument);
    logic.OnInitDialog();
    m_Fields = {{1036, "Circular Bufers Length [s]:", RtForm_Number(logic.m_BufferLength)}};
    m_RadioGroup = "Recording Mode";
    m_Radios = {"Stop after reaching the end of buffer", "Continue until stopped manually - overwrite oldest data"};
    m_Radio = logic.m_RecordingMode;
}

bool CTelemParmsForm::OnOK(std::string& message) {
    CTelemParmsDlg logic(m_pDocument);
    // The radio index is used directly as the recording mode, so the order of m_Radios must match
    // the mode numbers. The range check of the length is left to CTelemParmsDlg.
    logic.m_RecordingMode = m_Radio;
    if (!logic.OnOK(Text(1036))) {
        message = CTelemParmsDlg::RangeMessage();
        return false;
    }
    return true;
}

// ---- the document's entry points ----

namespace {

int showForm(CRtDocument& document, CRtFormDialog& dialog) {
    // Must come before the form is shown, because OnInitDialog copies the document's values into
    // the fields.
    document.DlgReReadParms();
    return RtForm_Show(document, dialog);
}

} // namespace

int CRtDocument::DlgTimingParms() {
    CTimingParmsDlg dialog(this);
    return showForm(*this, dialog);
}

int CRtDocument::DlgTimeBoundaries() {
    CTimeBoundariesDlg dialog(this);
    return showForm(*this, dialog);
}

int CRtDocument::DlgTelemParms() {
    CTelemParmsForm dialog(this);
    return showForm(*this, dialog);
}

void CRtDocument::DlgChannelsMaintenance(int allowProtected, int allowFullEdit, int allowEasyEdit, int allowRearrange) {
    // The channel list is not opened while data is being acquired.
    if (IsAcquiringData()) {
        return;
    }
    DlgReReadParms();
    CChannelListDlg dialog(allowProtected, allowFullEdit, allowEasyEdit, allowRearrange, this);
    dialog.Refresh();
    if (CRtDialogHost* host = Dialogs()) {
        // Connected before it is shown, since the list needs the host for what it opens; without a
        // host nothing is displayed.
        RtForm_ConnectChannelList(dialog, *host);
        host->ShowChannelList(dialog);
    }
}
