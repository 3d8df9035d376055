/*
 * Keeps the dialogs' state and order of events without drawing anything. Create disables the
 * owner, lets the presenter supply a host, and only then runs OnInitDialog, which passes that host
 * on to the stream buffers. Progress calls pump messages through the host, and a Cancel pressed
 * there comes back as an exception from a later progress call. DestroyWindow enables the owner
 * first and tells the presenter last.
 */
#include "chart/dialogs/mirrox_dialogs.h"

#include "chart/dialogs/dirs_recursion.h"
#include "platform/fs/temporary_files.h"
#include "platform/mfc/message_host.h"

#include <cstdio>

bool CMirroxDialog::Create(CDialogOwner* owner) {
    m_pOwner = owner;
    // An owner that is already disabled is not recorded as ours, so closing a second dialog over
    // the same owner does not enable it while the first is still up.
    if (m_pOwner != nullptr && m_pOwner->IsWindowEnabled()) {
        m_pOwner->EnableWindow(false);
        m_bParentDisabled = true;
    }
    m_bCreated = true;
    // Must come before OnInitDialog, whose overrides copy m_pHost. A dialog that already has a
    // host, such as one wrapped in a QtMirroxWindow by the caller, gets no second window.
    if (s_pPresenter != nullptr && m_pHost == nullptr) {
        s_pPresenter->Created(*this, owner);
    }
    OnInitDialog();
    return true;
}

// A repeated call is harmless: the presenter is told only while m_bCreated was set, and the second
// call returns false.
bool CMirroxDialog::DestroyWindow() {
    ReEnableParent();
    bool was = m_bCreated;
    m_bCreated = false;
    if (was && s_pPresenter != nullptr) {
        s_pPresenter->Destroyed(*this);
    }
    return was;
}

void CMirroxDialog::ReEnableParent() {
    if (m_bParentDisabled && m_pOwner != nullptr) {
        m_pOwner->EnableWindow(true);
    }
    m_bParentDisabled = false;
}

void CMirroxDialog::PumpHost() {
    if (m_pHost != nullptr) {
        m_pHost->PumpMessages();
    }
}

// ---- message log ----

CList_MessageLogDlg::~CList_MessageLogDlg() {
    if (m_bCreated) {
        CList_MessageLogDlg::DestroyWindow();
    }
}

void CList_MessageLogDlg::OnInitDialog() {
    m_Streambuf.SetMessageHost(m_pHost);
    m_Streambuf.Enable();
    m_bOK = false;
}

void CList_MessageLogDlg::CancelDisable() {
    m_Streambuf.Clear_Cancel();
    m_bCancelEnabled = false;
}

int CList_MessageLogDlg::SetTabStops(const int& each) {
    m_TabStops = each;
    return each > 0 ? 1 : 0;
}

void CList_MessageLogDlg::WaitOK() {
    m_bOKEnabled = true;
    // Without a host nobody could press OK, so the loop ends at once and the dialog closes.
    while (!m_bOK && m_pHost != nullptr) {
        m_pHost->PumpMessages();
    }
    DestroyWindow();
}

void CList_MessageLogDlg::SaveText(const char* path) {
    std::string text;
    for (int i = 0; i < m_ListBox.GetCount(); ++i)
        text += m_ListBox.GetText(i) + "\r\n";
    // Through a temporary renamed over the file: a full disk leaves an older log whole.
    int error = 0;
    if (!VykPlatform::replaceFileContents(path, text, &error).empty())
        throw CFileException(CFileException::WriteCause(error), path, error);
}

bool CList_MessageLogDlg::DestroyWindow() {
    // Comes before the base call, which may delete the window that the stream buffer was given as
    // its host.
    m_Streambuf.Disable();
    return CMirroxDialog::DestroyWindow();
}

// ---- progress ----

CProgressDlg::~CProgressDlg() {
    if (m_bCreated) {
        CProgressDlg::DestroyWindow();
    }
}

void CProgressDlg::OnInitDialog() {
    m_Pos = m_Lower;
    m_Caption = m_Title;
}

void CProgressDlg::PumpMessages() {
    if (m_bCancel) {
        // Cleared before the throw, so one press gives one exception and the caller may go on
        // using the dialog.
        m_bCancel = false;
        throw CProgressError(CProgressError::kCancelled, "");
    }
    PumpHost();
}

// The range's percentage, 100 kept and anything beyond wrapped into 0..99 (150 shows 50); an
// empty range shows 0.
void CProgressDlg::UpdatePercent(int pos) {
    long long span = static_cast<long long>(m_Upper) - m_Lower;
    // Computed in 64 bits so that the product cannot overflow: range 200 to 400 at 250 gives 50 *
    // 100 / 200 = 25.
    long long percent = span == 0 ? 0 : (static_cast<long long>(pos) - m_Lower) * 100 / span;
    if (percent != 100) {
        percent %= 100;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%lld%c", percent, '%');
    if (m_Percent != text) {
        m_Percent = text;
    }
}

void CProgressDlg::SetRange(int lower, int upper) {
    m_Lower = lower;
    m_Upper = upper;
}

int CProgressDlg::SetStep(int step) {
    int previous = m_Step;
    m_Step = step;
    return previous;
}

int CProgressDlg::SetPos(int pos) {
    // Pumping first means that a pending cancel throws before the position changes.
    PumpMessages();
    int previous = m_Pos;
    m_Pos = pos;
    UpdatePercent(pos);
    return previous;
}

int CProgressDlg::SetPos(int pos, const char* text) {
    // Stored before the pump inside SetPos, so the text shows at once and stays even when that
    // call throws.
    SetStatus(text);
    return SetPos(pos);
}

int CProgressDlg::OffsetPos(int delta) {
    PumpMessages();
    int previous = m_Pos;
    m_Pos += delta;
    UpdatePercent(previous + delta);
    return previous;
}

int CProgressDlg::StepIt() {
    PumpMessages();
    int previous = m_Pos;
    m_Pos += m_Step;
    UpdatePercent(previous + m_Step);
    return previous;
}

int CProgressDlg::StepIt(const char* text) {
    SetStatus(text);
    return StepIt();
}

void CProgressDlg::SetStatus(const char* text) {
    if (m_bList) {
        m_ListBox.AddString(Mirrox_TimeStamp() + (text ? text : ""));
        m_ListBox.SelectLast();
    } else {
        m_Status = text ? text : "";
    }
}

// ---- status ----

void CStatic_MessagePrintDlg::OnInitDialog() {
    m_Streambuf.Init(&m_Text);
    m_Streambuf.SetMessageHost(m_pHost);
    m_Streambuf.Enable();
}

bool CStatic_MessagePrintDlg::DestroyWindow() {
    m_Streambuf.Disable();
    return CMirroxDialog::DestroyWindow();
}
