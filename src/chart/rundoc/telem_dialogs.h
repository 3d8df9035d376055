#pragma once
// The telemetering dialogs' logic, toolkit-free: the wait dialog that keeps the interface alive
// while acquisition waits for the unit (status line, Cancel that does not close it), and the
// "Telemetering Parameters" data exchange (buffer length and recording mode). The Qt windows
// show and drive these objects.

#include "chart/dialogs/mirrox_dialogs.h"

#include <string>

class CRt;

class CTelemWaitDlg : public CMirroxDialog {
public:
    static constexpr int kResource = 269;
    ~CTelemWaitDlg() override;
    // Shows the dialog over the owner (disabled meanwhile); the wait dialog now up.
    int Create(CDialogOwner* owner);
    void SetStatus(const std::string& text);
    int IsCancelled();
    void OnCancel() { m_bCancelled = 1; }
    bool DestroyWindow() override;
    const std::string& Status() const { return m_Status; }
    // The wait dialog that is up, for the window that shows it; null when none.
    static CTelemWaitDlg* Active();

private:
    std::string m_Status;  // control 1149
    int m_bCancelled = 0;
};

class CTelemParmsDlg {
public:
    static constexpr int kResource = 274;
    static constexpr double kContinuousLimit = 1e10;

    explicit CTelemParmsDlg(CRt* document) : m_pDocument(document) {}
    void OnInitDialog();
    // Takes the length as typed; false (and the document unchanged) when it is no number or
    // lies outside 1 to 1e10, so the dialog stays open.
    bool OnOK(const std::string& lengthText);
    // The message shown for a refused length.
    static const char* RangeMessage() { return "Please enter a number between 1 and 1e+10."; }

    int m_RecordingMode = 0;  // 0 stop at the end of the buffer, 1 continue until stopped
    double m_BufferLength = 0.0;

private:
    CRt* m_pDocument;
};
