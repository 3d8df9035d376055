// Edit cycles: expanding a page, compiling it into controls, refreshing dependent controls,
// writing the controls back, checking them before a page is left, reporting errors, and the
// modal walk over page dialogs.
#include "chart/tagpages/tag_compiler.h"

#include "chart/rundoc/rpn_error.h"
#include "chart/tagpages/bound_item.h"
#include "chart/tagpages/tag_handler.h"
#include "platform/mfc/message_host.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Runs an edit cycle: Edit_Begin expands a page's arguments, compiles the result and registers
// each control as an item of m_Draw, and Edit_End optionally stores the contents and tears it all
// down. The item id ties a control, its m_Draw entry and its bound object together, and storing,
// checking and refreshing all go by it. The window held by m_Draw marks an open cycle. A compile
// error leaves the cycle half built until Edit_Error or Edit_End clears it. Edit_Modal sits above
// this and only chooses which page a runner shows next.
constexpr unsigned kWarningIcon = 0x30;
constexpr unsigned kErrorIcon = 0x10;

} // namespace

// A second object bound to the same id replaces the first.
void CTagCompiler::BindItem(int id, std::shared_ptr<CBoundItem> item) { m_Bound[id] = std::move(item); }

CBoundItem* CTagCompiler::BoundItem(int id) const {
    const auto found = m_Bound.find(id);
    return found == m_Bound.end() ? nullptr : found->second.get();
}

// Null when no cycle is open, so loops over item ids must test the result.
Pellam::PageControl* CTagCompiler::control(int id) const {
    return GetWnd() ? GetWnd()->Control(id) : nullptr;
}

// Copies src to out while replacing $0 to $9 and dropping comments, and records pairs (source
// offset, output offset) in m_PositionMap wherever the two drift apart. Src_GetPosition uses the
// pairs to turn a scanner position back into a place in the page source.
void CTagCompiler::expandInto(const std::string& src, std::string& out) {
    m_PositionMap.assign({0, 0});
    bool quoted = false;
    std::size_t i = 0;
    const auto mark = [&](std::size_t sourceOffset) {
        m_PositionMap.push_back(static_cast<int>(sourceOffset));
        m_PositionMap.push_back(static_cast<int>(out.size()));
    };
    while (i < src.size()) {
        const char c = src[i];
        if (c == '$') {
            if (i + 1 >= src.size()) {
                out += '$';
                ++i;
                continue;
            }
            const char d = src[i + 1];
            if (d == '$') {
                out += '$';
            } else if (d >= '0' && d <= '9') {
                const std::size_t n = static_cast<std::size_t>(d - '0');
                // An argument that was not passed expands to nothing. Passed text goes in as it
                // is: a '$' inside it is not expanded again.
                if (n < m_Arguments.size()) {
                    out += m_Arguments[n];
                }
            } else {
                out += c;
                out += d;
            }
            i += 2;
            mark(i);
            continue;
        }
        // Two backslashes outside quotes start a comment up to the line feed, which stays in the
        // output. Inside quotes they are kept, since a quoted path may begin with them.
        if (!quoted && c == '\\' && i + 1 < src.size() && src[i + 1] == '\\') {
            const std::size_t end = src.find('\n', i);
            i = end == std::string::npos ? src.size() : end;
            mark(i);
            continue;
        }
        if (c == '"') {
            quoted = !quoted;
        }
        out += c;
        ++i;
    }
    // The closing pair lies 2 past both ends, so a position at the very end of the output still
    // falls inside the last interval.
    m_PositionMap.push_back(static_cast<int>(src.size()) + 2);
    m_PositionMap.push_back(static_cast<int>(out.size()) + 2);
}

std::string CTagCompiler::ExpandPage(int page) {
    std::string out;
    expandInto(m_Pages.at(static_cast<std::size_t>(page)), out);
    return out;
}

// Finds the interval holding the scanner position and adds the distance from its start. With
// source "a$0b" and argument "xyz" the pairs are (0,0), (3,4), (6,7); output position 4, the 'b',
// gives 3 + (4 - 4) = 3. Inside inserted text the result is only approximate.
int CTagCompiler::Src_GetPosition() const {
    const int p = static_cast<int>(m_Scanner.Position());
    const std::size_t pairs = m_PositionMap.size() / 2;
    // Without an expansion there is no map, and the position is returned unchanged.
    if (pairs < 2) {
        return p;
    }
    for (std::size_t k = 0; k + 1 < pairs; ++k) {
        if (p < m_PositionMap[2 * (k + 1) + 1]) {
            return m_PositionMap[2 * k] + (p - m_PositionMap[2 * k + 1]);
        }
    }
    return m_PositionMap[2 * (pairs - 1)] + (p - m_PositionMap[2 * (pairs - 1) + 1]);
}

// Accepts a title with arguments: "Setup(3,Main)" looks up "Setup" and passes on "(3,Main)". A
// bracket in first place counts as part of the title. An unknown title throws 22.
void CTagCompiler::Edit_Begin(Pellam::PageWindow* parent, const char* name) {
    const char* bracket = std::strchr(name, '(');
    std::string title = name;
    std::string args;
    if (bracket && bracket != name) {
        title.assign(name, bracket);
        args = bracket;
    }
    const int page = Src_GetNamedPage(title.c_str());
    if (page < 0) {
        throw CTagCompiler_Error(22, title);
    }
    Edit_Begin(parent, page, args.c_str());
}

void CTagCompiler::Edit_Begin(Pellam::PageWindow* parent, int page, const char* args) {
    // Handlers left over from a cycle that failed would otherwise appear as parents of the new
    // page's tags.
    Tag_RemoveAll();
    m_Arguments.clear();
    CTagScanner a;
    a.Init(args, 0);
    if (a.Peek() == '(') {
        a.Step();
    }
    // Splits at commas up to the first ')', so "(3,Main)" makes $0 "3" and $1 "Main". Arguments
    // after the tenth are stored but no $ digit reaches them.
    while (!a.AtEnd() && a.Peek() != ')') {
        m_Arguments.push_back(a.GetUpToAny(",)"));
        if (a.Peek() == ',') {
            a.Step();
        }
    }
    // Expansion comes after the arguments are stored, because it reads them. A bad page index
    // throws std::out_of_range here, before m_Draw is touched.
    const std::string text = ExpandPage(page);
    m_Draw.Begin(parent, 6, 4, 0, 3);
    // Set before compiling, so that Edit_Error can offer the source of the page that failed.
    m_SrcIndex = page;
    m_Scanner.Init(text.c_str(), 0);
    try {
        // Errors of the layout, scale and expression code are rethrown as CTagCompiler_Error, so
        // callers can handle them as language errors.
        compilePage();
    } catch (const CDlgItemRouter_Error& e) {
        throw CTagCompiler_Error(1, e.Description());
    } catch (const CScale_Error& e) {
        throw CTagCompiler_Error(1, e.Description());
    } catch (const CRpnError& e) {
        throw CTagCompiler_Error(24, e.Description());
    }
}

void CTagCompiler::compilePage() {
    CTagScanner& s = m_Scanner;
    while (!s.AtEnd()) {
        if (s.Peek() == '<') {
            Tag_Compile();
            continue;
        }
        const std::string run = s.GetText('<');
        if (run.empty()) {
            continue;
        }
        int w = 0;
        int h = 0;
        // The extent is set even when nothing is created: a measuring pass must move the layout
        // cursor just as a real one does.
        m_Draw.GetTextExtent(w, h, run);
        m_Draw.m_Right = m_Draw.m_X + w;
        m_Draw.m_Bottom = m_Draw.m_Y + h;
        if (!IsSet(kMeasureOnly) && GetWnd()) {
            Pellam::ControlSpec spec;
            spec.rect = {m_Draw.m_X, m_Draw.m_Y, m_Draw.m_Right, m_Draw.m_Bottom};
            spec.text = run;
            // Text directly inside a link tag becomes a button carrying that link. AddItem
            // supplies the id, so the item is registered before its control exists.
            if (Tag_IsLink(0)) {
                spec.type = Pellam::ControlType::LinkButton;
                spec.id = m_Draw.AddItem(Tag_LinkType(0), 1005, Tag_LinkValue(0),
                                         Tag_LinkActions(0), "", "");
            } else {
                spec.type = Pellam::ControlType::Static;
                spec.id = m_Draw.AddItem("", 0, "", "", "", "");
            }
            GetWnd()->CreateControl(spec);
        }
        m_Draw.Advance();
    }
    // A tag still open at the end of the page is an error, reported for the innermost one.
    if (!m_Stack.empty()) {
        throw CTagCompiler_Error(2, Tag_Peek()->m_Name);
    }
    m_Draw.NewLine();
    if (IsSet(kFitWindow)) {
        m_Draw.FitWindow();
    }
    // Both calls come after the whole page, when its items are all registered.
    m_Draw.MarkUpdateSources();
    m_Draw.MarkResetSources();
}

// Reads the controls' contents back into the page values.
void CTagCompiler::storeControls(int& changed) {
    // Item ids run without gaps from FirstId, but an item need not have a control. Each store
    // result is ORed into changed, so one changed value is enough. Kinds not listed in the switch
    // store nothing here.
    for (int id = m_Draw.FirstId(); id < m_Draw.FirstId() + m_Draw.ItemCount(); ++id) {
        Pellam::PageControl* c = control(id);
        if (!c) {
            continue;
        }
        const std::string key = m_Draw.GetItemName(id);
        switch (m_Draw.GetItemKind(id)) {
        case 1: case 6: case 7: case 8:
            changed |= FormOut_Set(key.c_str(), c->GetText().c_str());
            break;
        case 11:
            if (CBoundItem* list = BoundItem(id)) {
                changed |= FormOut_Set(key.c_str(), list->Text().c_str());
            }
            break;
        case 2:
            // An unchecked control writes nothing, so it cannot overwrite the value of a checked
            // one sharing its key.
            if (c->GetCheck()) {
                changed |= FormOut_Set(key.c_str(), m_Draw.GetItemValue(id).c_str());
            }
            break;
        case 3: {
            std::string line;
            // With no selection the stored value is the empty string.
            if (c->GetCurSel() >= 0) {
                m_Draw.GetItemValueLine(id, c->GetCurSel(), line);
            }
            changed |= FormOut_Set(key.c_str(), line.c_str());
            break;
        }
        case 14:
            changed |= FormOut_SetInt(key.c_str(), c->GetPos());
            break;
        case 18:
            changed |= FormOut_SetInt(key.c_str(), c->GetCheck() ? 1 : 0);
            break;
        default:
            break;
        }
    }
}

// Returns 1 when storing changed a value. Without an open cycle it does nothing, so a second call
// is harmless.
int CTagCompiler::Edit_End(int save) {
    if (!GetWnd()) {
        return 0;
    }
    int changed = 0;
    // Storing must come first: it reads the controls and the bound items that the next steps
    // destroy.
    if (save) {
        storeControls(changed);
    }
    m_Bound.clear();
    GetWnd()->DestroyControls();
    m_Draw.RemoveAll();
    // Clearing the window comes last, since GetWnd reads it from m_Draw; from then on the cycle
    // counts as closed.
    m_Draw.SetWnd(nullptr);
    return changed ? 1 : 0;
}

namespace {

bool validDate(const std::string& text) {
    int m = 0;
    int d = 0;
    int y = 0;
    if (std::sscanf(text.c_str(), "%d/%d/%d", &m, &d, &y) != 3) {
        return false;
    }
    return m >= 1 && m <= 12 && y >= 1900 && y <= 2100;
}

// Three numbers are required, so "12:30" fails. "9:5:0" passes without leading zeros, 23:59:59 is
// the latest time accepted, and "24:00:00" fails on the hour.
bool validTime(const std::string& text) {
    unsigned h = 0;
    unsigned m = 0;
    unsigned s = 0;
    if (std::sscanf(text.c_str(), "%u:%u:%u", &h, &m, &s) != 3) {
        return false;
    }
    return h <= 23 && m < 60 && s < 60;
}

} // namespace

// Stops at the first bad item, tells the user, puts the focus there and returns 0. Nothing is
// stored, so a caller can run it before Edit_End(1). With no window open it returns 1.
int CTagCompiler::Edit_CanExit() {
    for (int id = m_Draw.FirstId(); id < m_Draw.FirstId() + m_Draw.ItemCount(); ++id) {
        Pellam::PageControl* c = control(id);
        if (!c) {
            continue;
        }
        const unsigned kind = m_Draw.GetItemKind(id);
        const std::string text = c->GetText();
        const char* message = nullptr;
        const char* caption = nullptr;
        if (kind == 4 || kind == 5) {
            if (text.empty()) {
                message = "File Name Cannot Be Empty";
                caption = "Enter Name";
            } else if (text.find_first_of("#%;/\\") != std::string::npos) {
                message = "File Name Cannot Contain characters: #%;/\\";
                caption = "Correct Name";
            }
        } else if (kind == 7 && !validDate(text)) {
            message = "Date must be in format MM/DD/YYYY";
            caption = "Correct Date";
        } else if (kind == 8 && !validTime(text)) {
            message = "Time must be in format HH:MM:SS";
            caption = "Correct Date";
        }
        if (message) {
            Messages().MessageBox(message, caption, VykPlatform::kMbOk | kWarningIcon);
            c->SetFocus();
            return 0;
        }
    }
    return 1;
}

void CTagCompiler::Edit_Error(const CTagCompiler_Error& e) {
    const std::string text = e.Description();
    Messages().MessageBox(text, "Source Compilation Error", VykPlatform::kMbOk | kErrorIcon);
    // The index is checked against the page count because it is -1 before the first cycle and
    // pages may have been removed since.
    if (m_SourceEditor && m_SrcIndex >= 0 && m_SrcIndex < Src_GetSize()) {
        std::string edited;
        if (m_SourceEditor(m_SourceEditorContext, *this, m_Pages[static_cast<std::size_t>(m_SrcIndex)],
                           "ERROR: " + text, edited)) {
            m_Pages[static_cast<std::size_t>(m_SrcIndex)] = edited;
        }
    }
    // Drops the half-built page without storing its controls. An edited source is not compiled
    // here; the caller has to begin a new cycle.
    Edit_End(0);
}

void CTagCompiler::refreshItem(int id, bool reset, int depth) {
    Pellam::PageControl* c = control(id);
    const unsigned kind = m_Draw.GetItemKind(id);
    const std::string& key = m_Draw.GetItemName(id);
    const std::string& value = m_Draw.GetItemValue(id);
    // A reset reaches only the bound object and is not passed on to further items.
    if (reset) {
        if (CBoundItem* item = BoundItem(id)) {
            item->Refresh(true);
        }
        return;
    }
    switch (kind) {
    case 1:
        if (c) {
            c->SetText(FormOut_Get(key.c_str()));
        }
        break;
    case 19:
        if (c) {
            c->SetText(FormOut_CompileStr(value.c_str()));
        }
        break;
    case 17:
        if (CBoundItem* item = BoundItem(id)) {
            item->Refresh(false);
            // Stores the new text under the item's key before refreshing dependents, since they
            // read that value. The depth limit ends circular dependencies: with 2 items that
            // depend on each other, the refresh at depth 2 still updates its item but goes no
            // further.
            if (!key.empty() && depth < m_Draw.ItemCount()) {
                FormOut_Set(key.c_str(), item->Text().c_str());
                for (const int next : m_Draw.GetUpdateList(key)) {
                    refreshItem(next, false, depth + 1);
                }
                for (const int next : m_Draw.GetResetList(key)) {
                    refreshItem(next, true, depth + 1);
                }
            }
        }
        break;
    default:
        if (CBoundItem* item = BoundItem(id)) {
            item->Refresh(false);
        }
        break;
    }
}

// Brings the controls that depend on key up to date, the update list before the reset list.
// Without an open window it does nothing.
void CTagCompiler::Edit_UpdateControls(const char* key) {
    if (!GetWnd()) {
        return;
    }
    // Copies: a refresh may store values, which must not disturb the walk.
    const std::vector<int> update = m_Draw.GetUpdateList(key);
    const std::vector<int> reset = m_Draw.GetResetList(key);
    for (const int id : update) {
        refreshItem(id, false, 0);
    }
    for (const int id : reset) {
        refreshItem(id, true, 0);
    }
}

// An open cycle is not ended, so a later Edit_End(1) can still write its controls into the emptied
// table.
void CTagCompiler::Edit_RemoveAll() {
    m_Values.clear();
    m_Pages.clear();
}

// Returns 1 when the walk was completed and 2 when it was left, including a start page that does
// not exist. The sign of a runner result tells only whether something changed: -1002 moves on like
// 1002 but leaves changed alone. Once set, changed stays 1 for the whole walk.
int CTagCompiler::Edit_Modal(PageDialogRunner& runner, int page, int& changed) {
    changed = 0;
    int i = page;
    if (i < 0 || i >= Src_GetSize()) {
        return 2;
    }
    std::string name;
    Src_GetTitle(i, name);
    for (;;) {
        std::string next;
        const int result = runner.Run(*this, name, next);
        if (result > 0) {
            changed = 1;
        }
        switch (result < 0 ? -result : result) {
        case 1000:
            return 1;
        case 1001:
            return 2;
        case 1002:
            // Going forward from the last page completes the walk, while going back from page 0
            // leaves it.
            if (i + 1 >= Src_GetSize()) {
                return 1;
            }
            ++i;
            Src_GetTitle(i, name);
            break;
        case 1003:
            if (i == 0) {
                return 2;
            }
            --i;
            Src_GetTitle(i, name);
            break;
        case 1004:
            // The title is read again because the dialog may have altered the page.
            Src_GetTitle(i, name);
            break;
        case 1005: {
            // A PAGE link: the walk goes on from the named page when the configuration has
            // it, else shows page i again.
            const std::size_t bracket = next.find('(');
            const std::string title = bracket != std::string::npos && bracket != 0
                                          ? next.substr(0, bracket)
                                          : next;
            const int target = Src_GetNamedPage(title.c_str());
            if (target >= 0) {
                i = target;
                // The name keeps its bracketed arguments for the runner, while only the title is
                // looked up: "Lead(2)" finds page "Lead" and runs "Lead(2)". Later forward and
                // back steps count from that page.
                name = next;
            } else {
                Src_GetTitle(i, name);
            }
            break;
        }
        default:
            return 2;
        }
    }
}
