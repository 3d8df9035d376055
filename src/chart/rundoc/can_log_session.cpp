#include "chart/rundoc/can_log_session.h"

#include "chart/dialogs/progress_error.h"
#include "chart/rundoc/rt_aux_can_device.h"

#include <iostream>

CCanLogSession::CCanLogSession() : m_Dialog(0) {
    m_Dialog.SetMessageHost(CRtAux_CAN_Device::m_pLogHost);
    m_Dialog.Create(nullptr);
    m_Flags = std::cout.flags();
    std::cout << std::dec;
    m_Dialog.SetTabStops(20);
    m_Dialog.OKDisable();
    m_Dialog.CancelEnable();
}

CCanLogSession::~CCanLogSession() { Close(); }

void CCanLogSession::Report(const char* marker, const std::string& description, bool disableCancel) {
    if (disableCancel) {
        m_Dialog.CancelDisable();
    }
    CProgressError::ResumeOutput();
    std::cout << marker << description << "\n";
}

void CCanLogSession::Close() {
    if (m_bClosed) {
        return;
    }
    m_bClosed = true;
    CProgressError::ResumeOutput();
    std::cout.flush();
    m_Dialog.OKEnable();
    m_Dialog.CancelDisable();
    if (CRtAux_CAN_Device::m_LogObserver) {
        CRtAux_CAN_Device::m_LogObserver(m_Dialog.m_ListBox);
    }
    m_Dialog.WaitOK();
    std::cout.flags(m_Flags);
    m_Dialog.DestroyWindow();
}
