/*
 * Turns control notifications into stored form values, page changes and dialog results. Both
 * classes look up an item's kind by control id in the compiler's SeqDraw, handle links (kind 1005)
 * themselves and pass value controls to storeValue. The dialog builds one page and ends with a
 * code, while the view keeps a tab strip and rebuilds its one window for the chosen page. In both,
 * Edit_End(1) closes the previous edit before Edit_Begin builds a page. The view ignores commands
 * until CreateAll has given it a compiler.
 */
#include "chart/tagpages/tag_page_router.h"

#include "chart/tagpages/bound_item.h"
#include "chart/tagpages/tag_compiler.h"

namespace Pellam {

namespace {

// The effects shared by the dialog and the view for typed, chosen and moved values.
bool storeValue(CTagCompiler& c, PageWindow& window, int id, int notification) {
    CSequentialDraw& d = *c.SeqDraw();
    PageControl* control = window.Control(id);
    // The item supplies the kind and the name, the control supplies the current value. If either
    // is absent nothing is stored.
    if (!d.HasItem(id) || !control) {
        return false;
    }
    const std::string key = d.GetItemName(id);
    switch (d.GetItemKind(id)) {
    case 1:
        // A text field that is not dependent stores nothing here, and neither does one reporting
        // another code. The caller gets false.
        if (d.IsDependent(id) && notification == kEditChange) {
            c.FormOut_Set(key.c_str(), control->GetText().c_str());
            c.Edit_UpdateControls(key.c_str());
            return true;
        }
        return false;
    case 4:
    case 5:
        // These kinds store without asking IsDependent, and afterwards rebuild the file lists
        // instead of updating the controls. A selection is read from the list entry, typed text
        // from the control itself.
        if (notification == kComboEditChange || notification == kSelChange) {
            const std::string text = notification == kSelChange ? control->GetString(control->GetCurSel())
                                                                : control->GetText();
            c.FormOut_Set(key.c_str(), text.c_str());
            c.Path_RebuildFileLists(&window, key.c_str());
            return true;
        }
        return false;
    case 11:
        if (d.IsDependent(id) && notification == kSelChange) {
            const CBoundItem* list = c.BoundItem(id);
            // Without a bound item an empty string is stored, and the dependent controls are still
            // updated.
            c.FormOut_Set(key.c_str(), list ? list->Text().c_str() : "");
            c.Edit_UpdateControls(key.c_str());
            return true;
        }
        return false;
    case 14:
        // The notification code is not tested, so any code from this kind stores the position.
        if (d.IsDependent(id)) {
            c.FormOut_SetInt(key.c_str(), control->GetPos());
            c.Edit_UpdateControls(key.c_str());
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace

void CTagPageDlgLogic::OnInitDialog() {
    m_Compiler.Edit_End(1);
    try {
        m_Compiler.Edit_Begin(&m_Window, m_PageName.c_str());
    } catch (const CTagCompiler_Error& e) {
        m_Compiler.Edit_Error(e);
    }
}

int CTagPageDlgLogic::end(int kind, bool canExit) {
    // A refusal by Edit_CanExit returns 0 before Edit_End runs, so the edit stays open. Otherwise
    // the sign carries the result of Edit_End: kind 1004 gives 1004 after a change and -1004
    // without one.
    if (canExit && !m_Compiler.Edit_CanExit()) {
        return 0;
    }
    return m_Compiler.Edit_End(1) ? kind : -kind;
}

int CTagPageDlgLogic::OnCommand(int id, int notification) {
    CSequentialDraw& d = *m_Compiler.SeqDraw();
    // Ids below FirstId belong to no page item. Id 1 ends like a kind 1000 item, and any other
    // ends the edit with 0 and returns -1001.
    if (id < d.FirstId()) {
        if (id == 1) {
            return end(1000, true);
        }
        m_Compiler.Edit_End(0);
        return -1001;
    }
    if (!d.HasItem(id)) {
        return 0;
    }
    switch (d.GetItemKind(id)) {
    case 1000:
    case 1002:
    case 1003:
        return end(static_cast<int>(d.GetItemKind(id)), true);
    case 1001:
        m_Compiler.Edit_End(0);
        return -1001;
    case 1005: {
        const std::string type = d.GetItemName(id);
        const std::string value = d.GetItemValue(id);
        const std::string actions = d.GetItemActions(id);
        if (type == "PAGE") {
            // The target is stored before the edit ends, so the caller finds it in m_NextPage when
            // it receives 1005 or -1005. Links skip the Edit_CanExit question.
            m_NextPage = value;
            return end(1005, false);
        }
        int changed = 0;
        m_Compiler.RunLink(type, value, actions, changed);
        return changed ? end(1004, false) : 0;
    }
    default:
        // The result is dropped on purpose of the return value: 0 keeps the dialog open whether or
        // not a value was stored.
        storeValue(m_Compiler, m_Window, id, notification);
        return 0;
    }
}

void CTagCompileViewLogic::OnUpdate(int hint, CTagCompiler* object) {
    if (hint == 101) {
        if (object) {
            CreateAll(object);
        }
    } else if (hint == 102 || hint == 103) {
        RemoveAll();
    }
}

void CTagCompileViewLogic::CreateAll(CTagCompiler* compiler) {
    // This has to come before m_pCompiler is replaced, because it ends the edit on the compiler
    // that is still set.
    RemoveAll();
    if (!compiler) {
        return;
    }
    m_pCompiler = compiler;
    if (compiler->Src_GetSize() == 0) {
        return;
    }
    int current = 0;
    bool matched = false;
    std::string title;
    for (int i = 0; i < compiler->Src_GetSize(); ++i) {
        compiler->Src_GetTitle(i, title);
        int edit = 0;
        int view = 0;
        compiler->Src_GetLevels(i, edit, view);
        // Pages above the view level get no tab, so tab numbers can differ from page numbers. With
        // view levels 0, 2, 0 and a user level of 1, page 2 becomes tab 1, which is why the match
        // below uses TabCount() - 1.
        if (view > compiler->Src_GetViewLevel()) {
            continue;
        }
        m_Tabs.AddTab(title);
        // With duplicate titles the first visible one wins. If none matches, tab 0 is selected and
        // the null argument below makes FillActiveTag take its text.
        if (!matched && title == m_PageName) {
            current = m_Tabs.TabCount() - 1;
            matched = true;
        }
    }
    m_Tabs.SetCurrentTab(current);
    FillActiveTag(matched ? m_PageName.c_str() : nullptr);
}

void CTagCompileViewLogic::RemoveAll() {
    if (!m_pCompiler) {
        return;
    }
    // A change found while closing is remembered in m_Modified, which stays set until
    // ClearModified.
    if (m_pCompiler->Edit_End(1)) {
        m_Modified = true;
    }
    m_Tabs.RemoveAllTabs();
    m_pCompiler = nullptr;
}

void CTagCompileViewLogic::FillActiveTag(const char* pageName) {
    if (!m_pCompiler) {
        return;
    }
    // The new string is complete before the assignment, so a caller may pass m_PageName's own
    // buffer, as CreateAll does.
    m_PageName = pageName ? std::string(pageName) : m_Tabs.TabText(m_Tabs.CurrentTab()).substr(0, 200);
    try {
        if (m_pCompiler->Edit_End(1)) {
            m_Modified = true;
        }
        m_pCompiler->Edit_Begin(&m_Window, m_PageName.c_str());
    } catch (const CTagCompiler_Error& e) {
        m_pCompiler->Edit_Error(e);
    }
}

void CTagCompileViewLogic::SelectNamedPage(const std::string& name) {
    const std::size_t bracket = name.find('(');
    // Only the part before '(' is compared with the tabs: "Engine(2)" selects the tab "Engine",
    // but the page is built under the full name. A bracket in first place is not cut. If no tab
    // matches, the current one stays selected.
    const std::string tab = bracket != std::string::npos && bracket != 0 ? name.substr(0, bracket) : name;
    for (int i = 0; i < m_Tabs.TabCount(); ++i) {
        if (m_Tabs.TabText(i) == tab) {
            m_Tabs.SetCurrentTab(i);
            break;
        }
    }
    FillActiveTag(name.c_str());
}

void CTagCompileViewLogic::SetTitle(int index, const char* title) {
    if (m_pCompiler) {
        m_pCompiler->Src_SetTitle(index, title);
    }
    m_Tabs.SetTabText(index, title);
}

bool CTagCompileViewLogic::OnCommand(int id, int notification) {
    if (!m_pCompiler) {
        return false;
    }
    CSequentialDraw& d = *m_pCompiler->SeqDraw();
    if (!d.HasItem(id)) {
        return false;
    }
    if (d.GetItemKind(id) == 1005) {
        // These are copies, so they stay usable while the actions and the link run and the page is
        // rebuilt.
        const std::string type = d.GetItemName(id);
        const std::string target = d.GetItemValue(id);
        const std::string actions = d.GetItemActions(id);
        m_pCompiler->Execute_Actions('B', actions.c_str());
        if (type == "PAGE") {
            SelectNamedPage(target);
            return true;
        }
        int refresh = 0;
        const int result = m_pCompiler->Execute_Link(type.c_str(), target.c_str(), refresh);
        m_pCompiler->Execute_Actions('A', actions.c_str());
        // The link asked for a refresh, so the same page is ended and built again under its
        // current name.
        if (refresh) {
            const std::string page = m_PageName;
            FillActiveTag(page.c_str());
        }
        return result != 0;
    }
    return storeValue(*m_pCompiler, m_Window, id, notification);
}

} // namespace Pellam
