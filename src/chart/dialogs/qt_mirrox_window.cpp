/*
 * Shows the toolkit-free dialogs as Qt widgets by polling: the dialogs do not announce changes, so
 * each pump copies their public fields into the widgets, and button clicks call back into the
 * dialog. A window arises in one of two ways. Either a caller constructs it around a dialog and
 * calls its Create, or QtMirroxPresenter builds it while a dialog without a host is being created
 * and owns it until that dialog is destroyed. In both cases the base constructor makes the window
 * the dialog's host.
 */
#include "chart/dialogs/qt_mirrox_window.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <clocale>

// Multiplies before dividing, so only the final fraction is dropped: 338 by 151 units become 507
// by 245 pixels.
QSize QtDialogUnits(int x, int y) { return QSize(x * 3 / 2, y * 13 / 8); }

namespace {

int pixelsAcross(int units) { return QtDialogUnits(units, 0).width(); }
int pixelsDown(int units) { return QtDialogUnits(0, units).height(); }

} // namespace

bool QtDialogOwner::IsWindowEnabled() const { return m_pWidget != nullptr && m_pWidget->isEnabled(); }

void QtDialogOwner::EnableWindow(bool enable) {
    if (m_pWidget != nullptr) {
        m_pWidget->setEnabled(enable);
    }
}

QtMirroxWindow::QtMirroxWindow(CMirroxDialog& dialog, VykPlatform::MessageHost& messages, const char* caption,
                               int width, int height)
    : m_Dialog(dialog), m_Messages(messages) {
    // The application object takes the user's locale; the numbers written to cout and read
    // back by the operations keep the decimal point.
    std::setlocale(LC_NUMERIC, "C");
    setWindowTitle(QString::fromUtf8(caption));
    setFixedSize(pixelsAcross(width), pixelsDown(height));
    // The dialog keeps this as a plain pointer, so the window has to outlive the dialog's pumping
    // or be detached with SetMessageHost(nullptr), as the presenter does.
    m_Dialog.SetMessageHost(this);
}

int QtMirroxWindow::MessageBox(const std::string& text, const std::string& caption, unsigned buttons) {
    return m_Messages.MessageBox(text, caption, buttons);
}

void QtMirroxWindow::PumpMessages() {
    Refresh();
    // Button slots run inside this call, beneath Qt's event handling, which exceptions must not
    // cross. That is why the progress dialog's OnCancel only sets a flag and the throw waits for
    // the next progress call.
    QApplication::processEvents();
}

bool QtMirroxWindow::Create(QWidget* owner) {
    // Held as a member because the dialog keeps the raw pointer and uses it again in
    // ReEnableParent.
    m_pOwner = std::make_unique<QtDialogOwner>(owner);
    if (!m_Dialog.Create(owner != nullptr ? m_pOwner.get() : nullptr)) {
        return false;
    }
    show();
    Refresh();
    return true;
}

void QtMirroxWindow::Place(QWidget* control, int x, int y, int width, int height) {
    control->setGeometry(pixelsAcross(x), pixelsDown(y), pixelsAcross(width), pixelsDown(height));
}

QPushButton* QtMirroxWindow::Button(int id, const char* text, int x, int y, int width, int height) {
    auto* button = new QPushButton(QString::fromUtf8(text), this);
    // The control's number doubles as its object name, so findChild can locate it. The window is
    // the parent and deletes the button.
    button->setObjectName(QString::number(id));
    Place(button, x, y, width, height);
    return button;
}

// Lines are only ever added at the end, the last one rewritten or removed, or all cleared.
void QtMirroxWindow::SyncList(QListWidget& list, const CListLines& lines) {
    const int n = lines.GetCount();
    while (list.count() > n) {
        // takeItem passes ownership to the caller, so the item has to be deleted here.
        delete list.takeItem(list.count() - 1);
    }
    for (int i = 0; i < n; ++i) {
        const QString text = QString::fromStdString(lines.GetText(i));
        if (i < list.count()) {
            if (list.item(i)->text() != text) {
                list.item(i)->setText(text);
            }
        } else {
            list.addItem(text);
        }
    }
    // An index outside the list is ignored. Scrolling happens only when the dialog's selection
    // differs from the current row, so a pump that changes nothing leaves the user's scroll
    // position alone.
    if (lines.Selected() >= 0 && lines.Selected() < n && list.currentRow() != lines.Selected()) {
        list.setCurrentRow(lines.Selected());
        list.scrollToItem(list.currentItem());
    }
}

// ---- "Message Log", template 305 ----

QtMessageLogWindow::QtMessageLogWindow(CList_MessageLogDlg& dialog, VykPlatform::MessageHost& messages)
    : QtMirroxWindow(dialog, messages, "Message Log", 338, 151), m_Log(dialog), m_pList(new QListWidget(this)) {
    m_pList->setObjectName(QStringLiteral("2001"));
    Place(m_pList, 7, 7, 324, 117);
    m_pOK = Button(1, "OK", 268, 130, 63, 14);
    m_pCancel = Button(2, "Cancel", 198, 130, 63, 14);
    // Passing this as the context ends the connection together with the window.
    connect(m_pOK, &QPushButton::clicked, this, [this] { m_Log.OnOK(); });
    connect(m_pCancel, &QPushButton::clicked, this, [this] { m_Log.OnCancel(); });
}

void QtMessageLogWindow::Refresh() {
    SyncList(*m_pList, m_Log.m_ListBox);
    m_pOK->setEnabled(m_Log.m_bOKEnabled);
    m_pCancel->setEnabled(m_Log.m_bCancelEnabled);
    // A window that the presenter does not hold learns here that its dialog has been destroyed, at
    // its next Refresh.
    setVisible(m_Log.IsCreated());
}

// ---- "Progress", templates 304 (list) and 302 (bar) ----

QtProgressWindow::QtProgressWindow(CList_ProgressDlg& dialog, VykPlatform::MessageHost& messages)
    : QtMirroxWindow(dialog, messages, "Progress", 254, 111), m_Progress(dialog) {
    m_pList = new QListWidget(this);
    m_pList->setObjectName(QStringLiteral("2000"));
    Place(m_pList, 7, 7, 240, 77);
    m_pBar = new QProgressBar(this);
    Place(m_pBar, 7, 91, 144, 13);
    m_pPercent = new QLabel(this);
    Place(m_pPercent, 157, 94, 18, 8);
    m_pCancel = Button(2, "Cancel", 197, 90, 50, 14);
    connect(m_pCancel, &QPushButton::clicked, this, [this] { m_Progress.OnCancel(); });
}

QtProgressWindow::QtProgressWindow(CBar_ProgressDlg& dialog, VykPlatform::MessageHost& messages)
    : QtMirroxWindow(dialog, messages, "Progress", 186, 79), m_Progress(dialog) {
    m_pStatus = new QLabel(this);
    Place(m_pStatus, 13, 7, 158, 8);
    m_pPercent = new QLabel(this);
    Place(m_pPercent, 85, 23, 18, 8);
    m_pBar = new QProgressBar(this);
    Place(m_pBar, 15, 34, 154, 13);
    m_pCancel = Button(2, "Cancel", 67, 58, 50, 14);
    connect(m_pCancel, &QPushButton::clicked, this, [this] { m_Progress.OnCancel(); });
}

void QtProgressWindow::Refresh() {
    // The caption is empty until OnInitDialog copies the title, and until then the constructor's
    // "Progress" stays.
    if (!m_Progress.m_Caption.empty()) {
        setWindowTitle(QString::fromStdString(m_Progress.m_Caption));
    }
    // The percentage has its own label, so the bar's built-in text is turned off.
    m_pBar->setTextVisible(false);
    m_pBar->setRange(m_Progress.m_Lower, m_Progress.m_Upper);
    // QProgressBar ignores a value outside its range, so the position is clamped: 150 in 0 to 100
    // fills the bar, although the label then reads 50%. The min and max put the bounds in the
    // order std::clamp requires.
    m_pBar->setValue(std::clamp(m_Progress.m_Pos, std::min(m_Progress.m_Lower, m_Progress.m_Upper),
                                std::max(m_Progress.m_Lower, m_Progress.m_Upper)));
    const QString percent = QString::fromStdString(m_Progress.m_Percent);
    if (m_pPercent->text() != percent) {
        m_pPercent->setText(percent);
    }
    // The list form has no status label and the bar form no list; the pointer of the absent one
    // stays null.
    if (m_pList != nullptr) {
        SyncList(*m_pList, m_Progress.m_ListBox);
    }
    if (m_pStatus != nullptr) {
        m_pStatus->setText(QString::fromStdString(m_Progress.m_Status));
    }
    m_pCancel->setVisible(m_Progress.m_bCancelShown);
    setVisible(m_Progress.IsCreated());
}

// ---- "Status", template 306 ----

QtMessagePrintWindow::QtMessagePrintWindow(CStatic_MessagePrintDlg& dialog, VykPlatform::MessageHost& messages)
    : QtMirroxWindow(dialog, messages, "Status", 252, 54), m_Print(dialog), m_pText(new QLabel(this)) {
    m_pText->setObjectName(QStringLiteral("2002"));
    m_pText->setWordWrap(true);
    m_pText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Place(m_pText, 7, 7, 238, 23);
    m_pCancel = Button(2, "Cancel", 105, 33, 50, 14);
    connect(m_pCancel, &QPushButton::clicked, this, [this] { m_Print.OnCancel(); });
}

void QtMessagePrintWindow::Refresh() {
    const QString text = QString::fromStdString(m_Print.m_Text);
    if (m_pText->text() != text) {
        m_pText->setText(text);
    }
    setVisible(m_Print.IsCreated());
}

// ---- the presenter ----

// Dialogs still up run on without their windows.
QtMirroxPresenter::~QtMirroxPresenter() {
    // A presenter installed in the meantime is left in place.
    if (CMirroxDialog::Presenter() == this) {
        CMirroxDialog::SetPresenter(nullptr);
    }
    // The windows are deleted with m_Windows right after this body, so the dialogs must drop their
    // host pointers first.
    for (auto& [dialog, window] : m_Windows) {
        dialog->SetMessageHost(nullptr);
    }
}

void QtMirroxPresenter::Created(CMirroxDialog& dialog, CDialogOwner*) {
    std::unique_ptr<QtMirroxWindow> window;
    // The concrete classes are tested because the two progress forms choose different
    // QtProgressWindow constructors. Constructing the window already sets the dialog's host, in
    // time for the OnInitDialog that follows.
    if (auto* log = dynamic_cast<CList_MessageLogDlg*>(&dialog)) {
        window = std::make_unique<QtMessageLogWindow>(*log, m_Messages);
    } else if (auto* list = dynamic_cast<CList_ProgressDlg*>(&dialog)) {
        window = std::make_unique<QtProgressWindow>(*list, m_Messages);
    } else if (auto* bar = dynamic_cast<CBar_ProgressDlg*>(&dialog)) {
        window = std::make_unique<QtProgressWindow>(*bar, m_Messages);
    } else if (auto* print = dynamic_cast<CStatic_MessagePrintDlg*>(&dialog)) {
        window = std::make_unique<QtMessagePrintWindow>(*print, m_Messages);
    }
    // A dialog of another kind, including a plain CProgressDlg, keeps its null host and runs
    // windowless.
    if (window == nullptr) {
        return;
    }
    window->show();
    // The widgets have not been filled yet; the first pump does that.
    m_Windows[&dialog] = std::move(window);
}

// The dialog's calls end here, never inside its window's own event handling, so the window can
// go at once; the dialog keeps no pointer to it.
void QtMirroxPresenter::Destroyed(CMirroxDialog& dialog) {
    auto found = m_Windows.find(&dialog);
    // Windows opened through QtMirroxWindow::Create are not in the map, and their host is left as
    // it is.
    if (found == m_Windows.end()) {
        return;
    }
    // Cleared before the erase deletes the window. With a null host, the dialog also gets a fresh
    // window if it is created again.
    dialog.SetMessageHost(nullptr);
    m_Windows.erase(found);
}

QtMirroxWindow* QtMirroxPresenter::WindowOf(const CMirroxDialog& dialog) const {
    // The cast only matches the map's key type; the dialog is not modified.
    auto found = m_Windows.find(const_cast<CMirroxDialog*>(&dialog));
    return found == m_Windows.end() ? nullptr : found->second.get();
}
