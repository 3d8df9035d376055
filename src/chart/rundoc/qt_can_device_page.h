#pragma once
// The CAN device channel page over Qt 6 Widgets: the name, the parameter list with the editor
// of the selected parameter, the typical configurations, SEND and READ, "Extended Help", OK and
// Cancel, all driving a CCanDevicePage. OK that does not apply keeps the page open.

#include "chart/rundoc/can_device_page.h"
#include "chart/rundoc/qt_form_dialog.h"
#include "chart/rundoc/rt.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeWidget;

class QtCanDevicePage : public QDialog {
public:
    QtCanDevicePage(CRtParms& parms, QWidget* parent = nullptr);
    bool HasTable() const { return m_Page.HasTable(); }
    void accept() override;
    CCanDevicePage& Page() { return m_Page; }

    QLineEdit* m_pName = nullptr;
    QListWidget* m_pList = nullptr;
    QLineEdit* m_pValue = nullptr;
    QLabel* m_pCheck = nullptr;
    QLabel* m_pRange = nullptr;
    QRadioButton* m_pRadio0 = nullptr;
    QRadioButton* m_pRadio1 = nullptr;
    QComboBox* m_pOptions = nullptr;
    QListWidget* m_pTemplates = nullptr;
    QComboBox* m_pCanId = nullptr;       // 1129, layouts 261 and 263
    QTreeWidget* m_pCanIdTree = nullptr;  // its picker, shown when the combo takes the focus
    QPushButton* m_pHelp = nullptr;        // "Extended Help", shown when the template names a file

    // The picker over the page (the combo's focus does this); a leaf picked hides it again.
    void ShowCanIdTree();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pickCanId(int row);
    void showDetail();
    void refreshRows();

    CCanDevicePage m_Page;
    bool m_bUpdating = false;
};

// The document's page host over Qt: the CAN device page, and the form pages in the form window;
// titles without a page answer Cancel.
class QtRtPageHost : public CRtPageHost {
public:
    explicit QtRtPageHost(QWidget* parent = nullptr) : m_pParent(parent) {}
    int ShowChannelPage(const std::string& title, CRtParms& parms) override;

private:
    QWidget* m_pParent;
};

// The Qt dialog and page hosts of one run document, over its message host: a program that
// shows documents attaches them once, and the document's dialogs and channel pages open.
class QtRtHosts {
public:
    QtRtHosts(CRt& document, QWidget* parent = nullptr);
    ~QtRtHosts();
    QtRtHosts(const QtRtHosts&) = delete;
    QtRtHosts& operator=(const QtRtHosts&) = delete;

private:
    CRt& m_Document;
    QtDialogHost m_Dialogs;
    QtRtPageHost m_Pages;
};
