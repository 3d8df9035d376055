#pragma once
// The run document's dialogs and pages over Qt 6 Widgets (sizes in the dialog units Mirrox's
// windows use): a QDialog laid out from a
// CRtFormDialog (a radio group, check boxes, lists and drop-downs, a slider, labelled line
// edits, buttons, the notes, OK and Cancel). Every use of a control hands the controls' state
// to the form's OnControl and shows the form's state after. OK hands the texts to OnOK; a
// refusal shows its message through the message host and keeps the dialog open.

#include "chart/dialogs/qt_mirrox_window.h"
#include "chart/rundoc/rt_form_dialog.h"

#include <QDialog>
#include <QSize>

#include <vector>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSlider;
class QWidget;

namespace VykPlatform {
class MessageHost;
}

// The tab stop a form's list draws its lines with, in pixels (0: none).
qreal QtListTabStop(const QListWidget& list);

class QtFormDialog : public QDialog {
public:
    QtFormDialog(CRtFormDialog& form, VykPlatform::MessageHost& messages, QWidget* parent = nullptr);
    void accept() override;
    QLineEdit* Edit(int id) const;
    QCheckBox* Check(int id) const;
    QListWidget* List(int id) const;
    QComboBox* Combo(int id) const;
    QPushButton* Button(int id) const;
    QPushButton* CancelButton() const { return m_pCancel; }
    QSlider* Slider() const { return m_pSlider; }
    QButtonGroup* Radios() const { return m_pRadios; }
    // The widget of a control number, for its enabled state.
    QWidget* Control(int id) const;

private:
    void pull();
    void push();
    void control(int id, CRtFormDialog::tEvent event);

    CRtFormDialog& m_Form;
    VykPlatform::MessageHost& m_Messages;
    std::vector<std::pair<int, QLineEdit*>> m_Edits;
    std::vector<std::pair<int, QCheckBox*>> m_Checks;
    std::vector<std::pair<int, QListWidget*>> m_Lists;
    std::vector<std::pair<int, QComboBox*>> m_Combos;
    std::vector<std::pair<int, QPushButton*>> m_Buttons;
    QButtonGroup* m_pRadios = nullptr;
    QSlider* m_pSlider = nullptr;
    QPushButton* m_pCancel = nullptr;
    bool m_bPushing = false;
};

class QtDialogHost : public CRtDialogHost {
public:
    QtDialogHost(VykPlatform::MessageHost& messages, QWidget* parent = nullptr)
        : m_Messages(messages), m_pParent(parent) {}
    int DoModal(CRtFormDialog& dialog) override;
    void ShowChannelList(CChannelListDlg& dialog) override;
    bool ChooseFile(const std::string& proposed, const std::string& extension, const std::string& filter,
                    std::string& chosen) override;

private:
    VykPlatform::MessageHost& m_Messages;
    QWidget* m_pParent;
};
