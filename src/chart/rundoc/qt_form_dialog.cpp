#include "chart/rundoc/qt_form_dialog.h"

#include "chart/rundoc/channel_list_dlg.h"
#include "platform/mfc/message_host.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

QtFormDialog::QtFormDialog(CRtFormDialog& form, VykPlatform::MessageHost& messages, QWidget* parent)
    : QDialog(parent), m_Form(form), m_Messages(messages) {
    setWindowTitle(QString::fromStdString(form.Caption()));
    auto* layout = new QVBoxLayout(this);
    if (!form.m_Radios.empty()) {
        auto* group = new QGroupBox(QString::fromStdString(form.m_RadioGroup), this);
        auto* radios = new QVBoxLayout(group);
        m_pRadios = new QButtonGroup(this);
        for (std::size_t i = 0; i < form.m_Radios.size(); ++i) {
            auto* radio = new QRadioButton(QString::fromStdString(form.m_Radios[i]), group);
            radio->setChecked(static_cast<int>(i) == form.m_Radio);
            m_pRadios->addButton(radio, static_cast<int>(i));
            radios->addWidget(radio);
        }
        layout->addWidget(group);
    }
    auto* fields = new QFormLayout();
    for (const CRtFormDialog::Field& f : form.m_Fields) {
        auto* edit = new QLineEdit(QString::fromStdString(f.text), this);
        fields->addRow(QString::fromStdString(f.label), edit);
        m_Edits.emplace_back(f.id, edit);
    }
    layout->addLayout(fields);
    for (const std::string& note : form.m_Notes) {
        layout->addWidget(new QLabel(QString::fromStdString(note), this));
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QLineEdit* QtFormDialog::Edit(int id) const {
    for (const auto& [editId, edit] : m_Edits) {
        if (editId == id) {
            return edit;
        }
    }
    return nullptr;
}

void QtFormDialog::accept() {
    for (const auto& [id, edit] : m_Edits) {
        m_Form.Text(id) = edit->text().toStdString();
    }
    if (m_pRadios != nullptr) {
        m_Form.m_Radio = m_pRadios->checkedId() < 0 ? 0 : m_pRadios->checkedId();
    }
    std::string message;
    if (!m_Form.OnOK(message)) {
        m_Messages.MessageBox(message, m_Form.Caption(), VykPlatform::kMbOk);
        return;  // stays open
    }
    QDialog::accept();
}

int QtDialogHost::DoModal(CRtFormDialog& dialog) {
    dialog.OnInitDialog();
    QtFormDialog window(dialog, m_Messages, m_pParent);
    return window.exec() == QDialog::Accepted ? 1 : 2;
}

void QtDialogHost::ShowChannelList(CChannelListDlg& dialog) {
    QDialog window(m_pParent);
    window.setWindowTitle("IO Channel Edit");
    auto* layout = new QVBoxLayout(&window);
    auto* list = new QListWidget(&window);
    auto* details = new QLabel(&window);
    layout->addWidget(list);
    layout->addWidget(details);
    struct Button {
        int id;
        const char* caption;
        void (CChannelListDlg::*action)();
    };
    const Button buttons[] = {{6, "Easy Edit Channel", &CChannelListDlg::EasyEditChannel},
                              {7, "Easy Insert Channel", &CChannelListDlg::EasyInsertChannel},
                              {8, "Easy Copy Channel", &CChannelListDlg::EasyCopyChannel},
                              {3, "Edit Channel", &CChannelListDlg::EditChannel},
                              {4, "Insert New Channel", &CChannelListDlg::InsertNewChannel},
                              {5, "Remove Channel", &CChannelListDlg::RemoveChannel},
                              {9, "Select Channel to Move", &CChannelListDlg::SelectChannelToMove},
                              {10, "Move Channel", &CChannelListDlg::MoveChannel}};
    std::vector<std::pair<int, QPushButton*>> pushes;
    auto refresh = [&] {
        list->blockSignals(true);
        list->clear();
        for (const std::string& line : dialog.m_Lines) {
            list->addItem(QString::fromStdString(line));
        }
        list->setCurrentRow(dialog.m_Selection);
        list->blockSignals(false);
        details->setText(QString::fromStdString(dialog.m_Details[1002] + "\n" + dialog.m_Details[1009] + "\n" +
                                                dialog.m_Details[1003] + "\n" + dialog.m_Details[1004]));
        for (auto& [id, push] : pushes) {
            push->setEnabled(dialog.m_Enabled[id]);
        }
    };
    for (const Button& b : buttons) {
        auto* push = new QPushButton(b.caption, &window);
        layout->addWidget(push);
        pushes.emplace_back(b.id, push);
        auto action = b.action;
        QObject::connect(push, &QPushButton::clicked, &window, [&dialog, action, &refresh] {
            (dialog.*action)();
            refresh();
        });
    }
    QObject::connect(list, &QListWidget::currentRowChanged, &window, [&dialog, &refresh](int row) {
        dialog.SelectionChanged(row);
        refresh();
    });
    // The property page, the driver selection and Easy Copy have no Qt window yet: their
    // hooks stay empty, so those buttons change nothing.
    auto* ok = new QPushButton("OK", &window);
    layout->addWidget(ok);
    QObject::connect(ok, &QPushButton::clicked, &window, &QDialog::accept);
    refresh();
    window.exec();
}
