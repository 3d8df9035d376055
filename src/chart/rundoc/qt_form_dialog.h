#pragma once
// The run document's small dialogs over Qt 6 Widgets: a QDialog laid out from a CRtFormDialog
// (labelled line edits, the notes, a radio group, OK and Cancel). OK hands the texts to the
// dialog's OnOK; a refusal shows its message through the message host and keeps the dialog
// open with nothing stored.

#include "chart/rundoc/rt_form_dialog.h"

#include <QDialog>

#include <vector>

class QButtonGroup;
class QLineEdit;

namespace VykPlatform {
class MessageHost;
}

class QtFormDialog : public QDialog {
public:
    QtFormDialog(CRtFormDialog& form, VykPlatform::MessageHost& messages, QWidget* parent = nullptr);
    void accept() override;
    QLineEdit* Edit(int id) const;
    QButtonGroup* Radios() const { return m_pRadios; }

private:
    CRtFormDialog& m_Form;
    VykPlatform::MessageHost& m_Messages;
    std::vector<std::pair<int, QLineEdit*>> m_Edits;
    QButtonGroup* m_pRadios = nullptr;
};

class QtDialogHost : public CRtDialogHost {
public:
    QtDialogHost(VykPlatform::MessageHost& messages, QWidget* parent = nullptr)
        : m_Messages(messages), m_pParent(parent) {}
    int DoModal(CRtFormDialog& dialog) override;
    void ShowChannelList(CChannelListDlg& dialog) override;

private:
    VykPlatform::MessageHost& m_Messages;
    QWidget* m_pParent;
};
