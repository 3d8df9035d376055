#pragma once
// The Qt 6 front ends of the tag page library: the tabbed page view, the modal page dialog and
// its walk over pages, the page list and page source dialogs, the logged-values dialog, the
// three dialogs of a logger-file search and the two configuration choosers. Their logic lives
// in the toolkit-free models (tag_page_router.h, page_dialogs.h, config_lists.h); these
// classes only show it.

#include "chart/tagpages/qt_page_window.h"
#include "chart/tagpages/tag_page_router.h"
#include "platform/mfc/message_host.h"

#include <QMessageBox>
#include <QTabBar>
#include <QWidget>

#include <memory>
#include <string>

class CPellam;
class CSearchLog;
class CTagCompiler;

namespace Pellam {

// Message boxes over Qt, for the compiler's and the dialogs' messages.
class QtMessageHost : public VykPlatform::MessageHost {
public:
    explicit QtMessageHost(QWidget* parent = nullptr) : m_Parent(parent) {}
    int MessageBox(const std::string& text, const std::string& caption, unsigned buttons) override;
    void PumpMessages() override;

private:
    QWidget* m_Parent;
};

// The tabbed page view: tabs along the bottom, the selected page above them.
class QtPageView : public QWidget, public TabStrip {
public:
    explicit QtPageView(QWidget* parent = nullptr, const QFont& font = QFont());
    CTagCompileViewLogic& Logic() { return m_Logic; }
    QtPageWindow& Page() { return *m_Page; }
    QTabBar& Tabs() { return *m_Tabs; }

    void RemoveAllTabs() override;
    void AddTab(const std::string& text) override;
    int TabCount() const override;
    std::string TabText(int index) const override;
    int CurrentTab() const override;
    void SetCurrentTab(int index) override;
    void SetTabText(int index, const std::string& text) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QTabBar* m_Tabs;
    QtPageWindow* m_Page;
    CTagCompileViewLogic m_Logic;
    bool m_Filling = false;
};

// Runs page dialogs from page on (draw flags 0x31); 1 finished, 2 cancelled.
int Edit_Modal(CTagCompiler& compiler, int page, int& changed, QWidget* parent = nullptr);
// "Edit log pages": the page list with Edit, Insert and Delete.
void Edit_Source(CTagCompiler& compiler, QWidget* parent = nullptr);
// Makes the page source dialog the compiler's editor of pages with errors.
void InstallSourceEditor(CTagCompiler& compiler);
// "Currently Logged Values" over the keys of the subset kind.
void FormOut_View(CTagCompiler& compiler, int kind, QWidget* parent = nullptr);
// A whole search: conditions, then results; the result files are left in the search.
void SEDIT_Fixed(CSearchLog& search, const char* folder, const char* ext, QWidget* parent = nullptr);
// The flat and the tree configuration choosers; 1 chosen (path set), 2 cancelled.
int Path_SelectConfiguration(CPellam& store, const char* root, const char* pattern, QWidget* parent = nullptr);
int Path_TreeConfiguration(CPellam& store, const char* root, const char* extension, const char* current,
                           QWidget* parent = nullptr);
// The tree chooser without a current path; the chosen path goes to path.
int Static_TreeConfiguration(const char* root, const char* extension, std::string& path, QWidget* parent = nullptr);

} // namespace Pellam
