// SELECT with its OPTION entries, and TEXTAREA.
#include "chart/tagpages/tag_handlers.h"

#include <algorithm>

// The box is worked out before the measure-only return, so the measuring pass and the building
// pass get the same extent. With the default SIZE 15 and a CharWidth of 8 it is 15 * 8 + 4 = 124
// wide.
int CTagHnd_SELECT::Tag_Open() {
    CSequentialDraw& d = *m_pCompiler->SeqDraw();
    const int rows = Param_GetIntDefault("ROWS", 1);
    const int size = Param_GetIntDefault("SIZE", 15);
    const Pellam::Rect r{d.m_X, d.m_Y - 2, d.m_X + size * d.CharWidth() + 4, d.m_Y + rows * d.LineHeight() + 2};
    d.m_Right = r.right;
    d.m_Bottom = r.bottom;
    if (m_pCompiler->IsSet(CTagCompiler::kMeasureOnly)) {
        return 0;
    }
    m_Key = Param_Get("NAME");
    Pellam::ControlSpec spec;
    spec.type = Pellam::ControlType::ListBox;
    spec.rect = r;
    spec.style = Pellam::kTabStop | Pellam::kClientEdge;
    // OPTION handlers find this object again and use m_Id, m_Key and m_pList, so all of them have
    // to be set before the first OPTION opens.
    spec.id = m_Id = d.AddItem(m_Key, 3, "", "", "", "");
    m_pList = CreatePageControl(*m_pCompiler, spec);
    // Text between the SELECT tag and the next '<' is read and dropped, which leaves the cursor at
    // the next tag.
    m_pCompiler->Scanner().GetText('<');
    return 0;
}

void CTagHnd_SELECT::Tag_Close() { m_pCompiler->SeqDraw()->Advance(); }

int CTagHnd_OPTION::Tag_Open() {
    CSequentialDraw& d = *m_pCompiler->SeqDraw();
    const std::string text = m_pCompiler->Scanner().GetText('<');
    if (m_pCompiler->IsSet(CTagCompiler::kMeasureOnly)) {
        int cx = 0;
        int cy = 0;
        d.GetTextExtent(cx, cy, text);
        // When measuring, an option can only widen or deepen the extent that SELECT set. A text
        // 100 wide asks for at least m_X + 104.
        d.m_Right = std::max(d.m_Right, d.m_X + cx + 4);
        d.m_Bottom = std::max(d.m_Bottom, d.m_Y + cy + 2);
        return 1;
    }
    // Without a VALUE attribute the visible text serves as the value.
    const std::string value = Param_GetDefault("VALUE", text.c_str());
    auto* sel = static_cast<CTagHnd_SELECT*>(m_pCompiler->Tag_Previous("OPTION", "SELECT"));
    int entry = -1;
    if (sel->m_pList) {
        entry = sel->m_pList->AddString(text);
        // The first entry is selected at once, so the list shows a choice even when no option
        // matches below. A later match replaces it.
        if (entry == 0) {
            sel->m_pList->SetCurSel(0);
        }
    }
    // The value belongs to the enclosing SELECT's item, even when another control (an image,
    // a text run) was registered inside the SELECT after it.
    if (d.HasItem(sel->m_Id)) {
        // Every value ends with a line feed: options "a" and "b" append "a\nb\n".
        d.AppendItemValue(sel->m_Id, value + "\n");
    }
    // Under kDefaults the SELECTED attribute decides. Otherwise it is ignored and the form value
    // stored under the SELECT's name decides.
    const bool choose = m_pCompiler->IsSet(CTagCompiler::kDefaults)
                            ? Param_IsDefined("SELECTED") != 0
                            : value == m_pCompiler->FormOut_Get(sel->m_Key.c_str());
    if (choose && sel->m_pList && entry >= 0) {
        sel->m_pList->SetCurSel(entry);
    }
    return 1;
}

int CTagHnd_TEXTAREA::Tag_Open() {
    CSequentialDraw& d = *m_pCompiler->SeqDraw();
    const int rows = Param_GetIntDefault("ROWS", 4);
    const int cols = Param_GetIntDefault("COLS", 40);
    const Pellam::Rect r{d.m_X, d.m_Y - 2, d.m_X + cols * d.CharWidth() + 4, d.m_Y + rows * d.LineHeight() + 2};
    d.m_Right = r.right;
    d.m_Bottom = r.bottom;
    if (m_pCompiler->IsSet(CTagCompiler::kMeasureOnly)) {
        return 0;
    }
    const std::string name = Param_Get("NAME");
    Pellam::ControlSpec spec;
    spec.type = Pellam::ControlType::MultiEdit;
    spec.rect = r;
    spec.style = Pellam::kTabStop | Pellam::kClientEdge;
    spec.id = d.AddItem(name, 6, "", "", "", "");
    Pellam::PageControl* c = CreatePageControl(*m_pCompiler, spec);
    // GetUpTo keeps tabs and line breaks, which GetText would change. The body is read even
    // without a control, so that the cursor still moves past it.
    const std::string text = m_pCompiler->Scanner().GetUpTo('<');
    if (c) {
        c->SetText(m_pCompiler->IsSet(CTagCompiler::kDefaults) ? text : std::string(m_pCompiler->FormOut_Get(name.c_str())));
    }
    d.Advance();
    return 0;
}

void CTagHnd_TEXTAREA::Tag_Close() { m_pCompiler->SeqDraw()->Advance(); }
