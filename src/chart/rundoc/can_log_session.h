#pragma once
// The message log of the CAN device flows: cout goes into the log (decimal numbers, tab stops
// every 20 units, OK off, Cancel on) from construction; Close enables OK, waits for it and
// gives cout back. Errors of the flows are written with their markers through Report.

#include "chart/dialogs/mirrox_dialogs.h"

#include <ios>
#include <string>

class CCanLogSession {
public:
    CCanLogSession();
    ~CCanLogSession();
    CCanLogSession(const CCanLogSession&) = delete;
    CCanLogSession& operator=(const CCanLogSession&) = delete;

    // Writes the marker and the description, each error line closed by a line feed; Cancel is
    // disabled first when asked.
    void Report(const char* marker, const std::string& description, bool disableCancel = true);
    void Close();
    CList_MessageLogDlg& Dialog() { return m_Dialog; }

private:
    CList_MessageLogDlg m_Dialog;
    std::ios_base::fmtflags m_Flags;
    bool m_bClosed = false;
};
