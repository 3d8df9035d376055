/*
 * Shares the wait dialog now up through one process-wide atomic pointer, set once Create succeeds
 * and cleared by DestroyWindow, and moves buffer length and recording mode between a document and
 * the parameters dialog. SetStatus and IsCancelled both pump the host.
 */
#include "chart/rundoc/telem_dialogs.h"

#include "chart/rundoc/rt.h"

#include <atomic>
#include <cstdlib>

namespace {

std::atomic<CTelemWaitDlg*>& activeWait() {
    static std::atomic<CTelemWaitDlg*> active{nullptr};
    return active;
}

} // namespace

CTelemWaitDlg::~CTelemWaitDlg() {
    if (m_bCreated) {
        CTelemWaitDlg::DestroyWindow();
    }
}

int CTelemWaitDlg::Create(CDialogOwner* owner) {
    m_bCancelled = 0;
    if (!CMirroxDialog::Create(owner)) {
        ReEnableParent();
        return 0;
    }
    activeWait() = this;
    return 1;
}

void CTelemWaitDlg::SetStatus(const std::string& text) {
    m_Status = text;
    PumpHost();
}

int CTelemWaitDlg::IsCancelled() {
    PumpHost();
    return m_bCancelled;
}

bool CTelemWaitDlg::DestroyWindow() {
    CTelemWaitDlg* self = this;
    // Clears the pointer only while it still names this dialog, so closing an older one leaves a
    // newer one registered.
    activeWait().compare_exchange_strong(self, nullptr);
    return CMirroxDialog::DestroyWindow();
}

CTelemWaitDlg* CTelemWaitDlg::Active() { return activeWait().load(); }

void CTelemParmsDlg::OnInitDialog() {
    m_BufferLength = m_pDocument->Get_BufferLength();
    m_RecordingMode = m_pDocument->Get_TimeLimit() > 1e9 ? 1 : 0;
}

bool CTelemParmsDlg::OnOK(const std::string& lengthText) {
    char* end = nullptr;
    double length = std::strtod(lengthText.c_str(), &end);
    while (end && (*end == ' ' || *end == '\t')) {
        ++end;
    }
    // Written as a negated range test so that NaN, which fails both comparisons, is refused as
    // well.
    if (lengthText.empty() || end == nullptr || *end != '\0' || !(length >= 1.0 && length <= kContinuousLimit)) {
        return false;
    }
    m_BufferLength = length;
    m_pDocument->Set_BufferLength(length);
    m_pDocument->Set_TimeLimit(m_RecordingMode == 1 ? kContinuousLimit : length);
    return true;
}
