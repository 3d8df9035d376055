#pragma once
// The modeless dialogs of the chart suite, as document logic sees them: the message log (cout
// into a list, Cancel, OK), the progress dialogs (a bar, a percentage, status lines, Cancel) and
// the status dialog (cout's last line). Their windows are drawn by the toolkit's adapters; what
// they show and how Cancel reaches the operation lives here and tests without a window.
//
// Each dialog disables its owner while it is up and enables it again before it goes; messages
// are pumped through the MessageHost given (platform/mfc/message_host.h).

#include "chart/dialogs/streambufs.h"

#include <string>

namespace VykPlatform {
class MessageHost;
}

// The window a dialog disables while it is up.
class CDialogOwner {
public:
    virtual ~CDialogOwner() = default;
    virtual bool IsWindowEnabled() const = 0;
    virtual void EnableWindow(bool enable) = 0;
};

class CMirroxDialog;

// Gives the dialogs their windows in a program that has them: told when a dialog without a
// message host is created (it may give the dialog a window and that window's pump) and when a
// dialog is destroyed. Without one the dialogs run windowless (tests, headless tools).
class CMirroxPresenter {
public:
    virtual ~CMirroxPresenter() = default;
    virtual void Created(CMirroxDialog& dialog, CDialogOwner* owner) = 0;
    virtual void Destroyed(CMirroxDialog& dialog) = 0;
};

class CMirroxDialog {
public:
    // The program's presenter (null: none); not owned.
    static void SetPresenter(CMirroxPresenter* presenter) { s_pPresenter = presenter; }
    static CMirroxPresenter* Presenter() { return s_pPresenter; }

    virtual ~CMirroxDialog() = default;
    // Disables the owner (when enabled) and shows the dialog; false when it cannot be shown.
    bool Create(CDialogOwner* owner);
    virtual bool DestroyWindow();
    void ReEnableParent();
    bool IsCreated() const { return m_bCreated; }
    void SetMessageHost(VykPlatform::MessageHost* host) { m_pHost = host; }

protected:
    virtual void OnInitDialog() {}
    void PumpHost();

    CDialogOwner* m_pOwner = nullptr;
    bool m_bParentDisabled = false;
    bool m_bCreated = false;
    VykPlatform::MessageHost* m_pHost = nullptr;

private:
    static inline CMirroxPresenter* s_pPresenter = nullptr;
};

class CList_MessageLogDlg : public CMirroxDialog {
public:
    explicit CList_MessageLogDlg(unsigned options = 0) : m_Streambuf(&m_ListBox, options) {}
    ~CList_MessageLogDlg() override;

    void OnOK() { m_bOK = true; }
    void OnCancel() { m_Streambuf.Force_Cancel(); }
    void CancelEnable() { m_bCancelEnabled = true; }
    void CancelDisable();
    void OKEnable() { m_bOKEnabled = true; }
    void OKDisable() { m_bOKEnabled = false; }
    int SetTabStops(const int& each);
    // Enables OK and pumps messages until the user pressed it; then closes.
    void WaitOK();
    // The lines, each followed by "\r\n"; throws CFileException when the file cannot be written.
    void SaveText(const char* path);
    bool DestroyWindow() override;

    CListLines m_ListBox;
    bool m_bOK = false;
    bool m_bOKEnabled = true;
    bool m_bCancelEnabled = false;
    int m_TabStops = 0;

protected:
    void OnInitDialog() override;

private:
    CListBox_Streambuf m_Streambuf;
};

// The progress dialogs: with a list of time-stamped status lines, or with one status label.
class CProgressDlg : public CMirroxDialog {
public:
    CProgressDlg(bool withList, const char* title) : m_bList(withList), m_Title(title ? title : "Progress") {}
    ~CProgressDlg() override;

    void OnCancel() { m_bCancel = true; }
    void SetRange(int lower, int upper);
    int SetStep(int step);
    int SetPos(int pos);
    int SetPos(int pos, const char* text);
    int OffsetPos(int delta);
    int StepIt();
    int StepIt(const char* text);
    void SetStatus(const char* text);
    void NoCancel() { m_bCancelShown = false; }

    CListLines m_ListBox;     // the list dialog's status lines
    std::string m_Status;     // the bar dialog's status label
    std::string m_Percent = " 0 %";
    std::string m_Caption;
    int m_Pos = 0;
    int m_Lower = 0;
    int m_Upper = 100;
    int m_Step = 1;
    bool m_bCancel = false;
    bool m_bCancelShown = true;

protected:
    void OnInitDialog() override;
    // Delivers a pending cancel, else keeps the dialog alive.
    void PumpMessages();
    void UpdatePercent(int pos);

private:
    bool m_bList;
    const char* m_Title;
};

class CList_ProgressDlg : public CProgressDlg {
public:
    explicit CList_ProgressDlg(const char* title = "Progress") : CProgressDlg(true, title) {}
};

class CBar_ProgressDlg : public CProgressDlg {
public:
    explicit CBar_ProgressDlg(const char* title = "Progress") : CProgressDlg(false, title) {}
    void OnOK() {}
};

class CStatic_MessagePrintDlg : public CMirroxDialog {
public:
    void OnCancel() { m_Streambuf.Force_Cancel(); }
    bool DestroyWindow() override;
    std::string m_Text;  // control 2002: the last line written

protected:
    void OnInitDialog() override;

private:
    CStatic_Streambuf m_Streambuf;
};
