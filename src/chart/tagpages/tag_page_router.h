#pragma once
// What a page does with its controls' notifications, toolkit-free: the page dialog's command
// handling (CTagPageDlgLogic) and the tabbed page view (CTagCompileViewLogic). The Qt page
// window reports every notification as (control id, code) with the codes below.

#include "chart/tagpages/page_window.h"

#include <string>
#include <vector>

class CTagCompiler;

namespace Pellam {

enum Notification : int {
    kClicked = 0,        // buttons, links, sliders moved
    kSelChange = 1,      // list and combo selection changed
    kComboEditChange = 5,
    kEditChange = 0x300,
};

// The modal page dialog: builds the page named m_PageName and ends with one of 1000 to 1005
// (negated when nothing changed), or 0 while it stays open.
class CTagPageDlgLogic {
public:
    CTagPageDlgLogic(CTagCompiler& compiler, PageWindow& window) : m_Compiler(compiler), m_Window(window) {}
    void OnInitDialog();
    int OnCommand(int id, int notification);

    std::string m_PageName;
    std::string m_NextPage;

private:
    int end(int kind, bool canExit);
    CTagCompiler& m_Compiler;
    PageWindow& m_Window;
};

// The tab strip of the page view.
class TabStrip {
public:
    virtual void RemoveAllTabs() = 0;
    virtual void AddTab(const std::string& text) = 0;
    virtual int TabCount() const = 0;
    virtual std::string TabText(int index) const = 0;
    virtual int CurrentTab() const = 0;
    virtual void SetCurrentTab(int index) = 0;
    virtual void SetTabText(int index, const std::string& text) = 0;

protected:
    ~TabStrip() = default;
};

// The tabbed page view: one tab per page the user may view, the selected page built in the
// page window, notifications routed to the compiler.
class CTagCompileViewLogic {
public:
    CTagCompileViewLogic(TabStrip& tabs, PageWindow& window) : m_Tabs(tabs), m_Window(window) {}
    void OnUpdate(int hint, CTagCompiler* object);
    void CreateAll(CTagCompiler* compiler);
    void RemoveAll();
    void FillActiveTag(const char* pageName);
    void SelectNamedPage(const std::string& name);
    void SetTitle(int index, const char* title);
    // A control notification; true when handled.
    bool OnCommand(int id, int notification);
    CTagCompiler* GetTagCompiler() const { return m_pCompiler; }
    const std::string& CurrentPage() const { return m_PageName; }
    bool Modified() const { return m_Modified; }
    void ClearModified() { m_Modified = false; }

private:
    TabStrip& m_Tabs;
    PageWindow& m_Window;
    CTagCompiler* m_pCompiler = nullptr;
    std::string m_PageName;
    bool m_Modified = false;
};

} // namespace Pellam
