/*
 * Shows the page library's models in Qt widgets and carries user actions back to them. The page
 * view and the page dialog hand control notifications to a logic object. The list, search and
 * chooser functions build a modal dialog on the stack, pass the input on when a button is pressed
 * and refill the widgets where the data changed. Their click handlers capture locals by reference,
 * which works because exec() blocks until the dialog closes. The configuration choosers return 1
 * for a choice and 2 for a cancel.
 */
#include "chart/tagpages/qt_page_dialogs.h"

#include "chart/tagpages/config_lists.h"
#include "chart/tagpages/page_dialogs.h"
#include "chart/tagpages/pellam.h"
#include "chart/tagpages/qt_paint_surface.h"
#include "chart/tagpages/search_log.h"
#include "chart/tagpages/tag_compiler.h"
#include "platform/fs/file_system.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace Pellam {

// Splits the Win32-style flag word in two: bits 4 to 7 choose the icon and bits 0 to 3 the button
// set. For example kMbOkCancel | 0x30 shows OK and Cancel with the warning icon. Values outside
// the listed ones fall back to no icon or to a lone OK button.
int QtMessageHost::MessageBox(const std::string& text, const std::string& caption, unsigned buttons) {
    QMessageBox box(m_Parent);
    box.setWindowTitle(QString::fromStdString(caption));
    box.setText(QString::fromStdString(text));
    const unsigned icon = buttons & 0xF0u;
    box.setIcon(icon == 0x10 ? QMessageBox::Critical : icon == 0x20 ? QMessageBox::Question
                : icon == 0x30 ? QMessageBox::Warning : QMessageBox::NoIcon);
    switch (buttons & 0x0Fu) {
    case VykPlatform::kMbOkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case VykPlatform::kMbYesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case VykPlatform::kMbYesNoCancel: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    switch (box.exec()) {
    case QMessageBox::Cancel: return VykPlatform::kIdCancel;
    case QMessageBox::Yes: return VykPlatform::kIdYes;
    case QMessageBox::No: return VykPlatform::kIdNo;
    default: return VykPlatform::kIdOk;
    }
}

void QtMessageHost::PumpMessages() { QApplication::processEvents(); }

// --- the page view --------------------------------------------------------------------------

QtPageView::QtPageView(QWidget* parent, const QFont& font)
    : QWidget(parent), m_Tabs(new QTabBar(this)), m_Page(new QtPageWindow(this, font)), m_Logic(*this, *m_Page) {
    m_Tabs->setShape(QTabBar::RoundedSouth);
    m_Page->SetHandler([this](int id, int code) { m_Logic.OnCommand(id, code); });
    // A tab change made by the user fills the page through the logic. The tab methods below set
    // m_Filling around their own changes, because QTabBar emits currentChanged for those too and
    // the page would be filled in the middle of an update.
    QObject::connect(m_Tabs, &QTabBar::currentChanged, this, [this] {
        if (!m_Filling) {
            m_Logic.FillActiveTag(nullptr);
        }
    });
}

// Tabs take their preferred height at the bottom and the page gets the rest: with a height of 400
// and a tab hint of 24 the page is 376 high and the tabs start at y 376.
void QtPageView::resizeEvent(QResizeEvent*) {
    const int h = m_Tabs->sizeHint().height();
    m_Tabs->setGeometry(0, height() - h, width(), h);
    m_Page->setGeometry(0, 0, width(), height() - h);
}

// Removing the current tab makes QTabBar select a neighbour and signal it, so the flag stays set
// for the whole loop.
void QtPageView::RemoveAllTabs() {
    m_Filling = true;
    while (m_Tabs->count() > 0) {
        m_Tabs->removeTab(0);
    }
    m_Filling = false;
}
void QtPageView::AddTab(const std::string& text) {
    m_Filling = true;
    m_Tabs->addTab(QString::fromStdString(text));
    m_Filling = false;
}
int QtPageView::TabCount() const { return m_Tabs->count(); }
std::string QtPageView::TabText(int index) const { return m_Tabs->tabText(index).toStdString(); }
int QtPageView::CurrentTab() const { return m_Tabs->currentIndex(); }
// Selects a tab without filling its page; a caller that wants the page shown has to ask the logic
// for it.
void QtPageView::SetCurrentTab(int index) {
    m_Filling = true;
    m_Tabs->setCurrentIndex(index);
    m_Filling = false;
}
void QtPageView::SetTabText(int index, const std::string& text) { m_Tabs->setTabText(index, QString::fromStdString(text)); }

namespace {

// Adds a button whose click runs action. The dialog is both parent and connection context, so the
// button is deleted and the connection dropped with it.
QPushButton* button(QDialog& d, QLayout* layout, const char* text, std::function<void()> action) {
    auto* b = new QPushButton(QString::fromUtf8(text), &d);
    layout->addWidget(b);
    QObject::connect(b, &QPushButton::clicked, &d, std::move(action));
    return b;
}

// --- page dialog ------------------------------------------------------------------------------

class PageDialog : public QDialog {
public:
    PageDialog(CTagCompiler& compiler, const std::string& name, QWidget* parent)
        : QDialog(parent), m_Window(new QtPageWindow(this, QtPaintSurface::PageFont())), m_Logic(compiler, *m_Window) {
        setWindowTitle(QStringLiteral("Dialog"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_Window);
        // The page name and the handler are in place before OnInitDialog runs, so notifications
        // sent while the controls are being created already reach the logic. A non-zero result
        // from a command closes the dialog with that value, and zero keeps it open.
        m_Logic.m_PageName = name;
        m_Window->SetHandler([this](int id, int code) {
            const int result = m_Logic.OnCommand(id, code);
            if (result != 0) {
                done(result);
            }
        });
        m_Logic.OnInitDialog();
    }
    // Escape and the close box are the cancel command.
    void reject() override { done(m_Logic.OnCommand(2, 0)); }
    std::string NextPage() const { return m_Logic.m_NextPage; }

private:
    QtPageWindow* m_Window;
    CTagPageDlgLogic m_Logic;
};

class QtDialogRunner : public CTagCompiler::PageDialogRunner {
public:
    explicit QtDialogRunner(QWidget* parent) : m_Parent(parent) {}
    // Runs one page as a modal dialog and hands back its result together with the page name the
    // logic left in m_NextPage. A fresh dialog is built for each call, so no widget state carries
    // over from one page to the next.
    int Run(CTagCompiler& compiler, const std::string& name, std::string& next) override {
        PageDialog dialog(compiler, name, m_Parent);
        const int result = dialog.exec();
        next = dialog.NextPage();
        return result;
    }

private:
    QWidget* m_Parent;
};

// --- page source ------------------------------------------------------------------------------

class PageSourceDialog : public QDialog {
public:
    // errorLine is shown under the text. When it is not empty the caret is placed at the reported
    // position; an empty one leaves the caret at the start.
    PageSourceDialog(const std::string& text, const std::string& errorLine, int caret, QWidget* parent)
        : QDialog(parent) {
        setWindowTitle(QStringLiteral("Edit Source"));
        setMinimumSize(600, 300);
        auto* layout = new QVBoxLayout(this);
        m_Edit = new QPlainTextEdit(QString::fromStdString(text), this);
        m_Edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        layout->addWidget(m_Edit);
        auto* error = new QLabel(QString::fromStdString(errorLine), this);
        layout->addWidget(error);
        auto* row = new QHBoxLayout();
        layout->addLayout(row);
        row->addStretch();
        button(*this, row, "OK", [this] { accept(); })->setDefault(true);
        button(*this, row, "Cancel", [this] { reject(); });
        if (!errorLine.empty()) {
            QTextCursor cursor = m_Edit->textCursor();
            // The position is clamped because QTextCursor refuses one beyond the document: a caret
            // of 200 in a 120-character text ends at 120.
            cursor.setPosition(std::clamp(caret, 0, static_cast<int>(m_Edit->toPlainText().size())));
            m_Edit->setTextCursor(cursor);
            m_Edit->ensureCursorVisible();
        }
        m_Edit->setFocus();
    }
    std::string Text() const { return m_Edit->toPlainText().toStdString(); }

private:
    QPlainTextEdit* m_Edit;
};

// Returns false and leaves out untouched when the user cancels. The compiler is asked for its
// position just when there is an error line to go with it.
bool editSource(CTagCompiler& compiler, const std::string& text, const std::string& errorLine, std::string& out,
                QWidget* parent) {
    PageSourceDialog dialog(text, errorLine, errorLine.empty() ? 0 : compiler.Src_GetPosition(), parent);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    out = dialog.Text();
    return true;
}

} // namespace

int Edit_Modal(CTagCompiler& compiler, int page, int& changed, QWidget* parent) {
    QtDialogRunner runner(parent);
    return compiler.Edit_Modal(runner, page, changed);
}

// The editor callback captures nothing: its context argument is null and ignored, and the compiler
// arrives as an argument. Without a parent the dialog opens as a top-level window of its own.
void InstallSourceEditor(CTagCompiler& compiler) {
    compiler.SetSourceEditor(
        [](void*, CTagCompiler& c, const std::string& text, const std::string& line, std::string& out) {
            return editSource(c, text, line, out, nullptr);
        },
        nullptr);
}

void Edit_Source(CTagCompiler& compiler, QWidget* parent) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Edit log pages"));
    QtMessageHost messages(&dialog);
    CPageListModel model(compiler, messages);
    auto* layout = new QHBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    layout->addWidget(list);
    auto* buttons = new QVBoxLayout();
    layout->addLayout(buttons);
    // clear() drops the current row, so it is read first and restored afterwards. A row that no
    // longer exists falls back to the first: deleting the last of three rows (index 2) leaves two
    // entries, 2 < 2 fails and row 0 is selected.
    const auto fill = [&] {
        const int selected = list->currentRow();
        list->clear();
        for (const std::string& e : model.Entries()) {
            list->addItem(QString::fromStdString(e));
        }
        list->setCurrentRow(selected >= 0 && selected < list->count() ? selected : 0);
    };
    const SourceEdit edit = [&](const std::string& text, std::string& out) {
        return editSource(compiler, text, std::string(), out, &dialog);
    };
    // The model decides whether the dialog closes. The list is rebuilt after a command that leaves
    // it open, so rows keep matching the model's entries by index.
    const auto command = [&](int id) {
        if (model.Command(id, list->currentRow(), edit)) {
            dialog.accept();
            return;
        }
        fill();
    };
    button(dialog, buttons, "Done", [&] { command(CPageListModel::kDone); })->setDefault(true);
    button(dialog, buttons, "Edit", [&] { command(CPageListModel::kEdit); });
    button(dialog, buttons, "Insert", [&] { command(CPageListModel::kInsert); });
    button(dialog, buttons, "Delete", [&] { command(CPageListModel::kDelete); });
    buttons->addStretch();
    fill();
    dialog.exec();
}

// Shows the logged keys of one kind with two fields for a key and its value. Selecting a line
// copies it through the model into the fields, and a command goes the other way, from the fields
// into the model, before the list is rebuilt.
void FormOut_View(CTagCompiler& compiler, int kind, QWidget* parent) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Currently Logged Values"));
    QtMessageHost messages(&dialog);
    CLoggedValuesModel model(compiler, kind, messages);
    auto* layout = new QGridLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    layout->addWidget(list, 0, 0, 1, 4);
    auto* key = new QLineEdit(&dialog);
    auto* value = new QLineEdit(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("New Key:"), &dialog), 1, 0);
    layout->addWidget(key, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("New Value:"), &dialog), 1, 2);
    layout->addWidget(value, 1, 3);
    auto* row = new QHBoxLayout();
    layout->addLayout(row, 2, 0, 1, 4);
    const auto fill = [&] {
        list->clear();
        for (const std::string& line : model.Lines()) {
            list->addItem(QString::fromStdString(line));
        }
    };
    // Rebuilding the list clears its current row, which brings row -1 here as well, so the fields
    // then show what the model holds after Select(-1).
    QObject::connect(list, &QListWidget::currentRowChanged, &dialog, [&](int row) {
        model.Select(row);
        key->setText(QString::fromStdString(model.m_Key));
        value->setText(QString::fromStdString(model.m_Value));
    });
    // The fields are copied first so that the model works on what the user typed, not on the
    // values of the last selection. A true result closes the dialog; otherwise the list is read
    // again.
    const auto command = [&](int id) {
        model.m_Key = key->text().toStdString();
        model.m_Value = value->text().toStdString();
        if (model.Command(id)) {
            dialog.accept();
            return;
        }
        fill();
    };
    button(dialog, row, "OK", [&] { command(CLoggedValuesModel::kOk); })->setDefault(true);
    button(dialog, row, "Remove Selected Key Entry", [&] { command(CLoggedValuesModel::kRemoveSelected); });
    button(dialog, row, "Add/Update Entry", [&] { command(CLoggedValuesModel::kAddUpdate); });
    button(dialog, row, "Remove ALL Keys", [&] { command(CLoggedValuesModel::kRemoveAll); });
    fill();
    dialog.exec();  // Escape rejects: the dialog closes and no value is removed
}

// Runs in two stages: a conditions dialog fills the search with rows, then a results dialog lets
// the user pick among the files found. The previous result files are cleared at the start, so
// cancelling the conditions leaves the search with an empty list.
void SEDIT_Fixed(CSearchLog& search, const char* folder, const char* ext, QWidget* parent) {
    search.KeyList_RemoveAll();
    search.KeyList_Build(folder, ext);
    search.ResFile_Set({});
    QDialog conditions(parent);
    conditions.setWindowTitle(QStringLiteral("Select Search Conditions"));
    QtMessageHost messages(&conditions);
    CSearchConditionsModel model(messages);
    auto* grid = new QGridLayout(&conditions);
    const char* headers[] = {"Parameter Name", "Condition", "Value/Min Value", "Max Value"};
    for (int c = 0; c < 4; ++c) {
        grid->addWidget(new QLabel(QString::fromUtf8(headers[c]), &conditions), 0, c);
    }
    QComboBox* keys[kQuickSearchRows];
    QComboBox* types[kQuickSearchRows];
    QLineEdit* mins[kQuickSearchRows];
    QLineEdit* maxs[kQuickSearchRows];
    for (int i = 0; i < kQuickSearchRows; ++i) {
        keys[i] = new QComboBox(&conditions);
        keys[i]->setEditable(true);
        for (const std::string& k : search.KeyList()) {
            keys[i]->addItem(QString::fromStdString(k));
        }
        types[i] = new QComboBox(&conditions);
        // The items keep the order of kConditionTexts because toControls uses the number from
        // ConditionType as the row of this box.
        for (const char* text : CSearchLog::kConditionTexts) {
            types[i]->addItem(QString::fromUtf8(text));
        }
        mins[i] = new QLineEdit(&conditions);
        maxs[i] = new QLineEdit(&conditions);
        grid->addWidget(keys[i], i + 1, 0);
        grid->addWidget(types[i], i + 1, 1);
        grid->addWidget(mins[i], i + 1, 2);
        grid->addWidget(maxs[i], i + 1, 3);
    }
    // Writes the model to the widgets; fromControls is its inverse. Code that changes the model
    // calls this afterwards, and code that reads it calls fromControls first.
    const auto toControls = [&] {
        for (int i = 0; i < kQuickSearchRows; ++i) {
            const QuickSearchRow& r = model.m_Rows[static_cast<std::size_t>(i)];
            keys[i]->setEditText(QString::fromStdString(r.key));
            types[i]->setCurrentIndex(CSearchLog::ConditionType(r.condition));
            mins[i]->setText(QString::fromStdString(r.minimum));
            maxs[i]->setText(QString::fromStdString(r.maximum));
        }
    };
    const auto fromControls = [&] {
        for (int i = 0; i < kQuickSearchRows; ++i) {
            model.SetRow(i, keys[i]->currentText().toStdString(), types[i]->currentText().toStdString(),
                         mins[i]->text().toStdString(), maxs[i]->text().toStdString());
        }
    };
    const std::string qfolder = CTagCompiler::Dir_GetQSearchDirectory();
    model.Load(QuickSearchPath(qfolder, "_Default"), false);
    toControls();
    auto* row = new QHBoxLayout();
    grid->addLayout(row, kQuickSearchRows + 1, 0, 1, 4);
    // fromControls saves the rows typed so far before the nested dialog opens. After it closes,
    // toControls rewrites the widgets even on a cancel, and without that first step the typed rows
    // would be replaced by the model's older ones.
    button(conditions, row, "Save/Load Quick Search", [&] {
        fromControls();
        QDialog quick(&conditions);
        quick.setWindowTitle(QStringLiteral("Select/Type Quicksearch Name"));
        auto* layout = new QVBoxLayout(&quick);
        auto* names = new QComboBox(&quick);
        names->setEditable(true);
        for (const auto& entry : VykPlatform::listDirectory(qfolder)) {
            // Offers files ending in .qsr under their bare name: flow.qsr has 8 characters and is
            // listed as flow. The length test also keeps out a file named just .qsr, which would
            // give an empty entry.
            if (!entry.isDirectory && entry.name.size() > 4 && entry.name.substr(entry.name.size() - 4) == ".qsr") {
                names->addItem(QString::fromStdString(entry.name.substr(0, entry.name.size() - 4)));
            }
        }
        names->model()->sort(0);
        layout->addWidget(names);
        auto* buttons = new QHBoxLayout();
        layout->addLayout(buttons);
        QPushButton* load = button(quick, buttons, "Load", [&] {
            const std::string name = names->currentText().toStdString();
            model.Load(QuickSearchPath(qfolder, name), true);
            quick.done(6);
        });
        load->setDefault(true);
        // A save that returns false leaves the dialog open, so another name can be tried.
        QPushButton* save = button(quick, buttons, "Save", [&] {
            const std::string name = names->currentText().toStdString();
            if (model.Save(QuickSearchPath(qfolder, name), name)) {
                quick.done(5);
            }
        });
        button(quick, buttons, "Delete", [&] {
            const std::string name = names->currentText().toStdString();
            if (messages.MessageBox("Are you sure you want to delete: " + name, "Please Confirm",
                                    VykPlatform::kMbOkCancel | 0x30) == VykPlatform::kIdOk) {
                const std::string path = QuickSearchPath(qfolder, name);
                if (!path.empty()) {
                    VykPlatform::removeFile(path);
                }
                names->removeItem(names->currentIndex());
            }
        });
        button(quick, buttons, "Cancel", [&] { quick.reject(); });
        // Load and Save need a name. The first call is made by hand, since the signal fires on
        // later changes and not for the text already present.
        const auto enable = [&] {
            load->setEnabled(!names->currentText().isEmpty());
            save->setEnabled(!names->currentText().isEmpty());
        };
        QObject::connect(names, &QComboBox::editTextChanged, &quick, enable);
        enable();
        quick.exec();
        toControls();
    });
    button(conditions, row, "Cancel", [&] { conditions.reject(); });
    button(conditions, row, "OK", [&] {
        fromControls();
        model.Apply(search);
        conditions.accept();
    })->setDefault(true);
    if (conditions.exec() != QDialog::Accepted) {
        return;
    }

    QDialog results(parent);
    results.setWindowTitle(QStringLiteral("Searching... Please Wait..."));
    auto* layout = new QVBoxLayout(&results);
    auto* list = new QListWidget(&results);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(list);
    auto* buttons = new QHBoxLayout();
    layout->addLayout(buttons);
    QPushButton* cancel = button(results, buttons, "Cancel", [&] { results.reject(); });
    // Stores the selected lines in list order. Entries that begin with UnreadableMark() are left
    // out even when selected, as rfind with position 0 finds the mark just at the start of the
    // text. With nothing selected the search gets an empty list.
    QPushButton* ok = button(results, buttons, "OK", [&] {
        std::vector<std::string> files;
        for (int i = 0; i < list->count(); ++i) {
            const std::string text = list->item(i)->text().toStdString();
            if (list->item(i)->isSelected() && text.rfind(UnreadableMark(), 0) != 0) {
                files.push_back(text);
            }
        }
        search.ResFile_Set(files);
        results.accept();
    });
    ok->setDefault(true);
    class View : public SearchResultsView {
    public:
        View(QDialog& d, QListWidget* l, QPushButton* o, QPushButton* c) : dialog(d), list(l), ok(o), cancel(c) {}
        void EnableButtons(bool on) override {
            ok->setEnabled(on);
            cancel->setEnabled(on);
        }
        void AddEntry(const std::string& path) override { list->addItem(QString::fromStdString(path)); }
        void SetCaption(const std::string& caption) override { dialog.setWindowTitle(QString::fromStdString(caption)); }
        QDialog& dialog;
        QListWidget* list;
        QPushButton* ok;
        QPushButton* cancel;
    } view(results, list, ok, cancel);
    // An exception ends the search but not the dialog: after the warning, exec() still shows the
    // entries added before it.
    try {
        RunSearchResults(search, folder, ext, view);
    } catch (...) {
        messages.MessageBox("The search stopped at a file it could not read.", "Search", VykPlatform::kMbOk | 0x30);
    }
    results.exec();
}

// Offers a flat list of configurations. With none found it warns and returns 2, the same as a
// cancel, and the stored path is left alone.
int Path_SelectConfiguration(CPellam& store, const char* root, const char* pattern, QWidget* parent) {
    const std::vector<ConfigLine> lines = ConfigListLines(root, pattern);
    QtMessageHost messages(parent);
    if (lines.empty()) {
        messages.MessageBox("No configurations found on your system", "Missing configuration files",
                            VykPlatform::kMbOk | 0x30);
        return 2;
    }
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Select Configuration"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    // The list shows the lines in their original order, so the current row can serve as the index
    // into lines below.
    for (const ConfigLine& l : lines) {
        list->addItem(QString::fromStdString(l.line));
    }
    list->setCurrentRow(0);
    layout->addWidget(list);
    auto* row = new QHBoxLayout();
    layout->addLayout(row);
    button(dialog, row, "Cancel", [&] { dialog.reject(); });
    button(dialog, row, "OK", [&] { dialog.accept(); })->setDefault(true);
    if (dialog.exec() != QDialog::Accepted || list->currentRow() < 0) {
        return 2;
    }
    store.Path_SetName(lines[static_cast<std::size_t>(list->currentRow())].path.c_str());
    return 1;
}

// Shows folders on the left and the files of the current folder on the right. The path already in
// use, when given, decides what is selected at the start. The store is written after OK alone.
int Path_TreeConfiguration(CPellam& store, const char* root, const char* extension, const char* current,
                           QWidget* parent) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Select Configuration"));
    auto* layout = new QGridLayout(&dialog);
    auto* folders = new QListWidget(&dialog);
    auto* files = new QListWidget(&dialog);
    layout->addWidget(folders, 0, 0);
    layout->addWidget(files, 0, 1);
    const std::string cur = current ? current : "";
    // Rebuilds the file list for the current folder. The file whose full path equals the current
    // one is selected, otherwise the first, and an empty folder gets -1, meaning no row.
    const auto fillFiles = [&] {
        files->clear();
        if (!folders->currentItem()) {
            return;
        }
        const std::string folder = folders->currentItem()->text().toStdString();
        int chosen = 0;
        const std::vector<std::string> names = ConfigTreeFiles(root, folder, extension);
        for (std::size_t i = 0; i < names.size(); ++i) {
            files->addItem(QString::fromStdString(names[i]));
            if (ConfigTreePath(root, folder, names[i], extension) == cur) {
                chosen = static_cast<int>(i);
            }
        }
        files->setCurrentRow(files->count() > 0 ? chosen : -1);
    };
    int selected = -1;
    const std::vector<std::string> names = ConfigTreeFolders(root, extension);
    const std::string base = ConfigTreePath(root, "", "", "").substr(0, ConfigTreePath(root, "", "", "").size() - 2);
    for (std::size_t i = 0; i < names.size(); ++i) {
        folders->addItem(QString::fromStdString(names[i]));
        const std::string prefix = base + names[i];
        if (selected < 0 && cur.compare(0, prefix.size(), prefix) == 0) {
            selected = static_cast<int>(i);
        }
    }
    // Without a matching folder the first one is selected, and -1 stands for an empty list. The
    // row is set before fillFiles reads it, and before the signal is connected so that the files
    // are filled once.
    folders->setCurrentRow(selected >= 0 ? selected : (folders->count() > 0 ? 0 : -1));
    fillFiles();
    QObject::connect(folders, &QListWidget::currentRowChanged, &dialog, fillFiles);
    auto* row = new QHBoxLayout();
    layout->addLayout(row, 1, 0, 1, 2);
    button(dialog, row, "Cancel", [&] { dialog.reject(); });
    // With an empty list there is no selection to build a path from: OK keeps the dialog open.
    button(dialog, row, "OK", [&] {
        if (folders->currentItem() && files->currentItem()) {
            dialog.accept();
        }
    })->setDefault(true);
    if (dialog.exec() != QDialog::Accepted) {
        return 2;
    }
    // Both items exist here, because the OK handler accepts just when each list has a current one.
    // The c_str() pointer is valid until the end of this statement.
    store.Path_SetName(ConfigTreePath(root, folders->currentItem()->text().toStdString(),
                                      files->currentItem()->text().toStdString(), extension)
                           .c_str());
    return 1;
}

// Runs the tree chooser on a temporary store. path is written when a file was chosen and keeps its
// value on a cancel.
int Static_TreeConfiguration(const char* root, const char* extension, std::string& path, QWidget* parent) {
    CPellam store;
    const int result = Path_TreeConfiguration(store, root, extension, "", parent);
    if (result == 1) {
        path = store.Path_GetName();
    }
    return result;
}

} // namespace Pellam
