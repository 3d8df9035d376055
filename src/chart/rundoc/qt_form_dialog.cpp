/*
 * Builds Qt widgets from a CRtFormDialog and keeps the two in step while the dialog runs. A user
 * action arrives in control, which copies the widgets into the form with pull, lets the form's
 * OnControl react, and shows the result with push. The form therefore holds the state that counts,
 * and the widgets are a view of it found by control number. OK takes the same route through pull
 * and then asks the form's OnOK. QtDialogHost runs such windows modally and also provides the file
 * chooser and the channel list window.
 */
#include "chart/rundoc/qt_form_dialog.h"

#include "chart/rundoc/channel_list_dlg.h"
#include "chart/rundoc/channel_properties_dlg.h"
#include "platform/mfc/message_host.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QPainter>
#include <QSlider>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTextOption>
#include <QVBoxLayout>

namespace {

// Searches the pairs from the front, so the first widget with the number wins; nullptr when there
// is none.
template <class W>
W* findIn(const std::vector<std::pair<int, W*>>& widgets, int id) {
    for (const auto& [wid, w] : widgets) {
        if (wid == id) {
            return w;
        }
    }
    return nullptr;
}

// Draws a line's text with tab stops every `tab` pixels, as list boxes with tab stops do.
class TabStopDelegate : public QStyledItemDelegate {
public:
    TabStopDelegate(qreal tab, QObject* parent) : QStyledItemDelegate(parent), m_Tab(tab) {}
    qreal TabStop() const { return m_Tab; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QString text = item.text;
        // The style draws the background and selection from an item without text; otherwise it
        // would also draw the text itself, under the one drawn below with tab stops.
        item.text.clear();
        const QWidget* widget = item.widget;
        QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
        QTextOption layout;
        layout.setTabStopDistance(m_Tab);
        layout.setWrapMode(QTextOption::NoWrap);
        painter->save();
        painter->setPen(item.palette.color((item.state & QStyle::State_Selected) != 0 ? QPalette::HighlightedText
                                                                                       : QPalette::Text));
        painter->drawText(QRectF(style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget)), text, layout);
        painter->restore();
    }

private:
    qreal m_Tab;
};

} // namespace

qreal QtListTabStop(const QListWidget& list) {
    // A list without tab stops keeps Qt's own delegate, so the cast gives nullptr and the result
    // is 0.
    const auto* delegate = dynamic_cast<const TabStopDelegate*>(list.itemDelegate());
    return delegate != nullptr ? delegate->TabStop() : 0.0;
}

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
            // The button's id in the group is its index, so radio i reports to the form as control
            // m_RadioId + i, and m_Radio holds the plain index.
            m_pRadios->addButton(radio, static_cast<int>(i));
            radios->addWidget(radio);
        }
        // idClicked comes from clicks and not from setChecked, so push can select a radio without
        // calling control again.
        connect(m_pRadios, &QButtonGroup::idClicked, this,
                [this](int i) { control(m_Form.m_RadioId + i, CRtFormDialog::evChanged); });
        layout->addWidget(group);
    }
    for (const CRtFormDialog::List& l : form.m_Lists) {
        if (!l.label.empty()) {
            layout->addWidget(new QLabel(QString::fromStdString(l.label), this));
        }
        // Copied so that the lambdas, which outlive this loop, hold the number itself and not a
        // reference to the list entry.
        const int id = l.id;
        if (l.combo) {
            auto* combo = new QComboBox(this);
            combo->setEditable(true);
            layout->addWidget(combo);
            m_Combos.emplace_back(id, combo);
            // activated is sent for a choice by the user, not for the clear and setCurrentIndex in
            // push. Text typed into the box is picked up by the next pull.
            connect(combo, &QComboBox::activated, this, [this, id](int) { control(id, CRtFormDialog::evChanged); });
        } else {
            auto* list = new QListWidget(this);
            if (l.tabStopDlu > 0) {
                // The list is passed as parent because setItemDelegate does not take ownership;
                // the delegate is deleted with the list.
                list->setItemDelegate(new TabStopDelegate(QtDialogUnits(l.tabStopDlu, 0).width(), list));
            }
            layout->addWidget(list);
            m_Lists.emplace_back(id, list);
            connect(list, &QListWidget::currentRowChanged, this, [this, id](int) {
                // currentRowChanged is also sent when push refills the list or sets its row.
                // Without this test, push would call control, which calls push again.
                if (!m_bPushing) {
                    control(id, CRtFormDialog::evChanged);
                }
            });
            connect(list, &QListWidget::itemDoubleClicked, this,
                    [this, id](QListWidgetItem*) { control(id, CRtFormDialog::evDoubleClicked); });
        }
    }
    // A slider number of 0 means that the form has no slider, and m_pSlider then stays nullptr.
    if (form.m_Slider.id != 0) {
        auto* group = new QGroupBox(QString::fromStdString(form.m_Slider.label), this);
        auto* box = new QVBoxLayout(group);
        m_pSlider = new QSlider(Qt::Horizontal, group);
        // The range has to be set before push sets the position, because QSlider clamps a value to
        // its current range.
        m_pSlider->setRange(form.m_Slider.low, form.m_Slider.high);
        m_pSlider->setTickInterval(form.m_Slider.tick);
        m_pSlider->setTickPosition(QSlider::TicksBelow);
        box->addWidget(m_pSlider);
        layout->addWidget(group);
    }
    auto* fields = new QFormLayout();
    for (const CRtFormDialog::Field& f : form.m_Fields) {
        auto* edit = new QLineEdit(this);
        fields->addRow(QString::fromStdString(f.label), edit);
        m_Edits.emplace_back(f.id, edit);
        const int id = f.id;
        // textEdited: typing only, so the form's own updates start no second computation.
        connect(edit, &QLineEdit::textEdited, this, [this, id](const QString&) { control(id, CRtFormDialog::evChanged); });
    }
    layout->addLayout(fields);
    for (const CRtFormDialog::Check& c : form.m_Checks) {
        auto* check = new QCheckBox(QString::fromStdString(c.label), this);
        layout->addWidget(check);
        m_Checks.emplace_back(c.id, check);
        const int id = c.id;
        // clicked, unlike toggled, is not sent by setChecked, so push stays silent here as well.
        connect(check, &QCheckBox::clicked, this, [this, id](bool) { control(id, CRtFormDialog::evChanged); });
    }
    for (const CRtFormDialog::Button& b : form.m_Buttons) {
        auto* push = new QPushButton(QString::fromStdString(b.caption), this);
        layout->addWidget(push);
        m_Buttons.emplace_back(b.id, push);
        const int id = b.id;
        connect(push, &QPushButton::clicked, this, [this, id](bool) { control(id, CRtFormDialog::evChanged); });
    }
    for (const std::string& note : form.m_Notes) {
        layout->addWidget(new QLabel(QString::fromStdString(note), this));
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // The reject role makes the button box send rejected, which closes the dialog without asking
    // the form.
    m_pCancel = buttons->addButton(QString::fromStdString(form.m_sCancel), QDialogButtonBox::RejectRole);
    // accept is virtual, so this reaches the override below, where the form can still refuse.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    if (form.m_WidthDlu > 0 && form.m_HeightDlu > 0) {
        // The form's size is a wish: expandedTo enlarges it where the laid out controls need more
        // room.
        resize(QtDialogUnits(form.m_WidthDlu, form.m_HeightDlu).expandedTo(minimumSizeHint()));
    }
    // Comes last, since push fills widgets that must all exist by now.
    push();
}

QLineEdit* QtFormDialog::Edit(int id) const { return findIn(m_Edits, id); }
QCheckBox* QtFormDialog::Check(int id) const { return findIn(m_Checks, id); }
QListWidget* QtFormDialog::List(int id) const { return findIn(m_Lists, id); }
QComboBox* QtFormDialog::Combo(int id) const { return findIn(m_Combos, id); }
QPushButton* QtFormDialog::Button(int id) const { return findIn(m_Buttons, id); }

// Tries the kinds of control in turn, so a number should be unique across them; with a duplicate
// the earlier kind hides the later one. Radios have no entries of their own but take a range: with
// m_RadioId 100 and three radios, 100 to 102 map to buttons 0 to 2.
QWidget* QtFormDialog::Control(int id) const {
    if (QWidget* w = Edit(id)) {
        return w;
    }
    if (QWidget* w = Check(id)) {
        return w;
    }
    if (QWidget* w = List(id)) {
        return w;
    }
    if (QWidget* w = Combo(id)) {
        return w;
    }
    if (QWidget* w = Button(id)) {
        return w;
    }
    if (m_pSlider != nullptr && id == m_Form.m_Slider.id) {
        return m_pSlider;
    }
    if (m_pRadios != nullptr && id >= m_Form.m_RadioId && id < m_Form.m_RadioId + static_cast<int>(m_Form.m_Radios.size())) {
        return m_pRadios->button(id - m_Form.m_RadioId);
    }
    return nullptr;
}

// Widgets to form.
void QtFormDialog::pull() {
    for (const auto& [id, edit] : m_Edits) {
        m_Form.Text(id) = edit->text().toStdString();
    }
    for (const auto& [id, check] : m_Checks) {
        m_Form.Checked(id) = check->isChecked();
    }
    for (const auto& [id, list] : m_Lists) {
        if (CRtFormDialog::List* l = m_Form.FindList(id)) {
            // currentRow is -1 when no row is current, and the form receives that value as it is.
            l->choices.selected = list->currentRow();
        }
    }
    for (const auto& [id, combo] : m_Combos) {
        if (CRtFormDialog::List* l = m_Form.FindList(id)) {
            l->choices.selected = combo->currentIndex();
        }
        // An editable drop-down gives the form two values, the index of the choice and the text,
        // because the text may have been typed and match no choice.
        m_Form.Text(id) = combo->currentText().toStdString();
    }
    if (m_pRadios != nullptr && m_pRadios->checkedId() >= 0) {  // none chosen: the form's value stays
        m_Form.m_Radio = m_pRadios->checkedId();
    }
    if (m_pSlider != nullptr) {
        m_Form.m_Slider.position = m_pSlider->value();
    }
}

// Form to widgets.
void QtFormDialog::push() {
    // Stays set until the end of push, so that list signals caused by the updates below are not
    // taken for user actions.
    m_bPushing = true;
    for (const auto& [id, edit] : m_Edits) {
        const QString text = QString::fromStdString(m_Form.Text(id));
        if (edit->text() != text) {  // keeps the caret of the field being typed in
            edit->setText(text);
        }
    }
    for (const auto& [id, check] : m_Checks) {
        check->setChecked(m_Form.Checked(id));
    }
    for (const auto& [id, list] : m_Lists) {
        const CRtFormDialog::List* l = m_Form.FindList(id);
        // Refilled only when the lines changed: the list may be inside its own signal here.
        bool same = list->count() == static_cast<int>(l->choices.items.size());
        // The loop stops at the first line that differs; the count was compared first, so the
        // index is valid in both lists.
        for (int i = 0; same && i < list->count(); ++i) {
            same = list->item(i)->text().toStdString() == l->choices.items[static_cast<std::size_t>(i)];
        }
        if (!same) {
            list->clear();
            for (const std::string& item : l->choices.items) {
                list->addItem(QString::fromStdString(item));
            }
        }
        // Set after the refill, because clear loses the current row. A selected value of -1 leaves
        // no row current.
        list->setCurrentRow(l->choices.selected);
        // Done after setCurrentRow, which may scroll by itself. A top outside the list, such as
        // -1, leaves the scroll position alone.
        if (l->choices.top >= 0 && l->choices.top < list->count()) {
            list->scrollToItem(list->item(l->choices.top), QAbstractItemView::PositionAtTop);
        }
    }
    for (const auto& [id, combo] : m_Combos) {
        const CRtFormDialog::List* l = m_Form.FindList(id);
        combo->clear();
        for (const std::string& item : l->choices.items) {
            combo->addItem(QString::fromStdString(item));
        }
        combo->setCurrentIndex(l->choices.selected);
        // The order matters: clear empties the edit text and setCurrentIndex replaces it with the
        // chosen item, so the form's own text must be written last.
        combo->setEditText(QString::fromStdString(m_Form.Text(id)));
    }
    if (m_pRadios != nullptr) {
        // A value that belongs to no radio finds no button and leaves the selection as it was.
        if (QAbstractButton* radio = m_pRadios->button(m_Form.m_Radio)) {
            radio->setChecked(true);
        }
    }
    if (m_pSlider != nullptr) {
        m_pSlider->setValue(m_Form.m_Slider.position);
    }
    // Everything is enabled first, so m_Disabled needs to hold just the controls that are disabled
    // now; a number taken off that list becomes usable again without further work.
    for (QWidget* w : findChildren<QWidget*>()) {
        w->setEnabled(true);
    }
    for (int id : m_Form.m_Disabled) {
        if (QWidget* w = Control(id)) {
            w->setEnabled(false);
        }
    }
    m_bPushing = false;
}

// The round trip for one user action. The form must see the current widgets before OnControl runs,
// and the widgets must show its answer before a notice or an insertion follows.
void QtFormDialog::control(int id, CRtFormDialog::tEvent event) {
    pull();
    m_Form.OnControl(id, event);
    const int field = m_Form.m_InsertField;
    // nullptr when the requested number is not a line edit, and then nothing is inserted.
    QLineEdit* target = Edit(field);
    const std::string insert = m_Form.m_sInsert;
    // The request is copied and cleared before the steps that may lead back into control, so one
    // request inserts its text once.
    m_Form.m_InsertField = 0;
    m_Form.m_sInsert.clear();
    push();
    if (!m_Form.m_sNotice.empty()) {
        const std::string notice = m_Form.m_sNotice;
        // Cleared before the box opens, so that using a control in the meantime does not show the
        // same notice again.
        m_Form.m_sNotice.clear();
        m_Messages.MessageBox(notice, m_Form.Caption(), VykPlatform::kMbOk);
    }
    if (target != nullptr) {
        // Inserts at the caret and replaces a selection. It must follow push, which would
        // otherwise set the field back to the form's text without the insertion.
        target->insert(QString::fromStdString(insert));
        target->setFocus();
        // The form's copy predates the insertion, so it is brought up to date here.
        m_Form.Text(field) = target->text().toStdString();
    }
}

// Reads the widgets first so that OnOK judges what is on screen. An empty message refuses without
// a box. QDialog::accept, which ends exec, is reached only when the form agrees.
void QtFormDialog::accept() {
    pull();
    std::string message;
    if (!m_Form.OnOK(message)) {
        if (!message.empty()) {
            m_Messages.MessageBox(message, m_Form.Caption(), VykPlatform::kMbOk);
        }
        return;  // stays open
    }
    QDialog::accept();
}

// Returns 1 for OK and 2 for any other ending.
int QtDialogHost::DoModal(CRtFormDialog& dialog) {
    dialog.m_pHost = this;
    // Must run before the window is built, because the constructor creates its widgets from the
    // form's lists and fields. The host is set earlier so that the form can already reach it here.
    dialog.OnInitDialog();
    // A form that cancels itself while starting gets no window at all.
    if (dialog.m_bCancelled) {
        return 2;
    }
    QtFormDialog window(dialog, m_Messages, m_pParent);
    return window.exec() == QDialog::Accepted ? 1 : 2;
}

bool QtDialogHost::ChooseFile(const std::string& proposed, const std::string& extension, const std::string& filter,
                              std::string& chosen) {
    // "description|pattern|description|pattern": Qt wants the descriptions, ";;" apart.
    QStringList parts = QString::fromStdString(filter).split('|', Qt::SkipEmptyParts);
    QStringList descriptions;
    // Descriptions stand at the even positions. "Text (*.txt)|*.txt|All (*)|*" becomes "Text
    // (*.txt);;All (*)"; Qt takes the pattern from the parentheses, so a description has to
    // contain its own.
    for (int i = 0; i < parts.size(); i += 2) {
        descriptions << parts[i];
    }
    QFileDialog dialog(m_pParent, QString(), QString::fromStdString(proposed), descriptions.join(";;"));
    // Accepts a name that does not exist yet, although the dialog is one for opening.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix(QString::fromStdString(extension));
    // On cancel the caller's chosen is left untouched.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return false;
    }
    chosen = dialog.selectedFiles().front().toStdString();
    return true;
}

// Runs the channel list in a window on the stack. The lambdas hold references to locals of this
// method, which is valid because exec returns only after the window is closed.
void QtDialogHost::ShowChannelList(CChannelListDlg& dialog) {
    QDialog window(m_pParent);
    window.setWindowTitle("IO Channel Edit");
    window.resize(QtDialogUnits(293, 286));
    auto* layout = new QVBoxLayout(&window);
    auto* list = new QListWidget(&window);
    auto* details = new QLabel(&window);
    layout->addWidget(list);
    layout->addWidget(details);
    // Ties a button to its number in m_Enabled and to the dialog method it calls, so a new action
    // needs one more row in the table.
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
    // Declared before refresh, which captures it by reference and sees the buttons added later.
    std::vector<std::pair<int, QPushButton*>> pushes;
    auto refresh = [&] {
        // clear and setCurrentRow would send currentRowChanged, whose handler calls refresh again;
        // blocking the signals prevents that recursion.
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
    // Connected only while m_Properties is empty, so one that is already set stays in use.
    if (!dialog.m_Properties) {
        RtForm_ConnectChannelList(dialog, *this);
    }
    auto* ok = new QPushButton("OK", &window);
    layout->addWidget(ok);
    QObject::connect(ok, &QPushButton::clicked, &window, &QDialog::accept);
    // The first fill comes after the buttons exist, so their enabled states are right when the
    // window opens.
    refresh();
    window.exec();
}
