#pragma once
// Mirrox's modeless dialogs as Qt 6 windows: "Message Log", the two "Progress" dialogs and
// "Status", each drawn from its toolkit-free dialog and laid out from its template (dialog units
// of an 8-point font: 3/2 pixel across, 13/8 pixel down).
//
// A window is its dialog's message host: the dialog pumps through it on every cout line or
// progress step, and each pump first brings the window up to date with the dialog (lines, bar,
// percentage, labels, which buttons are enabled, closed once the dialog is destroyed), then runs
// Qt's pending events, so the buttons reach the dialog (OK, Cancel) during the long loop that
// writes. Message boxes go to the host given. Creating a window sets LC_NUMERIC back to "C".

#include "chart/dialogs/mirrox_dialogs.h"
#include "platform/mfc/message_host.h"

#include <QDialog>
#include <QSize>

#include <map>
#include <memory>
#include <string>

// Dialog units of the templates' 8-point font in pixels: 3/2 pixel across, 13/8 pixel down.
QSize QtDialogUnits(int x, int y);

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

// The owner a dialog disables while it is up, as a Qt widget.
class QtDialogOwner : public CDialogOwner {
public:
    explicit QtDialogOwner(QWidget* widget) : m_pWidget(widget) {}
    bool IsWindowEnabled() const override;
    void EnableWindow(bool enable) override;

private:
    QWidget* m_pWidget;
};

class QtMirroxWindow : public QDialog, public VykPlatform::MessageHost {
public:
    int MessageBox(const std::string& text, const std::string& caption, unsigned buttons) override;
    void PumpMessages() override;
    // Creates the dialog over owner (may be null) and shows the window; false when the dialog
    // could not be created.
    bool Create(QWidget* owner);
    // Brings the window up to date with its dialog.
    virtual void Refresh() = 0;

protected:
    QtMirroxWindow(CMirroxDialog& dialog, VykPlatform::MessageHost& messages, const char* caption, int width,
                   int height);
    // A control at dialog-unit position and size.
    void Place(QWidget* control, int x, int y, int width, int height);
    QPushButton* Button(int id, const char* text, int x, int y, int width, int height);
    static void SyncList(QListWidget& list, const CListLines& lines);

private:
    CMirroxDialog& m_Dialog;
    VykPlatform::MessageHost& m_Messages;
    std::unique_ptr<QtDialogOwner> m_pOwner;
};

class QtMessageLogWindow : public QtMirroxWindow {
public:
    QtMessageLogWindow(CList_MessageLogDlg& dialog, VykPlatform::MessageHost& messages);
    void Refresh() override;
    QListWidget* List() const { return m_pList; }
    QPushButton* OkButton() const { return m_pOK; }
    QPushButton* CancelButton() const { return m_pCancel; }

private:
    CList_MessageLogDlg& m_Log;
    QListWidget* m_pList;
    QPushButton* m_pOK;
    QPushButton* m_pCancel;
};

class QtProgressWindow : public QtMirroxWindow {
public:
    // The list form (template 304) for CList_ProgressDlg, the bar form (302) for CBar_ProgressDlg.
    QtProgressWindow(CList_ProgressDlg& dialog, VykPlatform::MessageHost& messages);
    QtProgressWindow(CBar_ProgressDlg& dialog, VykPlatform::MessageHost& messages);
    void Refresh() override;
    QProgressBar* Bar() const { return m_pBar; }
    QLabel* Percent() const { return m_pPercent; }
    QLabel* Status() const { return m_pStatus; }
    QListWidget* List() const { return m_pList; }
    QPushButton* CancelButton() const { return m_pCancel; }

private:
    CProgressDlg& m_Progress;
    QProgressBar* m_pBar = nullptr;
    QLabel* m_pPercent = nullptr;
    QLabel* m_pStatus = nullptr;
    QListWidget* m_pList = nullptr;
    QPushButton* m_pCancel = nullptr;
};

class QtMessagePrintWindow : public QtMirroxWindow {
public:
    QtMessagePrintWindow(CStatic_MessagePrintDlg& dialog, VykPlatform::MessageHost& messages);
    void Refresh() override;
    QLabel* Text() const { return m_pText; }
    QPushButton* CancelButton() const { return m_pCancel; }

private:
    CStatic_MessagePrintDlg& m_Print;
    QLabel* m_pText;
    QPushButton* m_pCancel;
};

// Every dialog created without a host gets the window of its kind, shown at once and deleted
// when the dialog is destroyed. Installed with CMirroxDialog::SetPresenter by a program that
// shows windows; it takes itself out again when it goes.
class QtMirroxPresenter : public CMirroxPresenter {
public:
    explicit QtMirroxPresenter(VykPlatform::MessageHost& messages) : m_Messages(messages) {}
    ~QtMirroxPresenter() override;
    QtMirroxPresenter(const QtMirroxPresenter&) = delete;
    QtMirroxPresenter& operator=(const QtMirroxPresenter&) = delete;
    void Created(CMirroxDialog& dialog, CDialogOwner* owner) override;
    void Destroyed(CMirroxDialog& dialog) override;
    // The window shown for the dialog, null when none.
    QtMirroxWindow* WindowOf(const CMirroxDialog& dialog) const;

private:
    VykPlatform::MessageHost& m_Messages;
    std::map<CMirroxDialog*, std::unique_ptr<QtMirroxWindow>> m_Windows;
};
