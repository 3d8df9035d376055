/*
 * Lays out a page as flowing rows and keeps the register of its controls. After Begin, PlaceCell
 * or PlaceBlock sets a rectangle at the cursor without moving it, Advance steps past it, and
 * NewLine, LineAt or Origin closes the row. AddItem stores each control in parallel vectors
 * indexed by identifier minus m_FirstId and files it under the keys that update or reset it,
 * refusing cycles as it goes. The Mark methods look only at lists filed so far, so they belong
 * after the last AddItem.
 */
#include "chart/tagpages/sequential_draw.h"

#include "chart/tagpages/tag_compiler_error.h"

#include <algorithm>

namespace {

// A page file gives the field sizes, line counts and gaps: a value no screen could show is held
// here, so that the sums of a few coordinates stay far inside what an int counts.
constexpr long long kFarthest = 1LL << 28;  // pixels

// Callers must widen to long long before they multiply or add, since an int that has already
// overflowed cannot be held here. With the limit at 2^28, even seven coordinates added together
// stay below 2^31.
int coordinate(long long value) {
    return static_cast<int>(std::clamp(value, -kFarthest, kFarthest));
}

} // namespace

void CSequentialDraw::Begin(Pellam::PageWindow* window, int a, int b, int c, int d) {
    m_pWindow = window;
    m_H = 0;
    m_W = 0;
    if (window) {
        // The metrics must be known before the margins, which are multiples of them. With W = 7, a
        // left margin of 3 units gives 21 / 4 = 5 pixels. Without a window both are 0 and every
        // coordinate starts at 0.
        window->TextMetrics(m_H, m_W);
    }
    m_Left = coordinate(static_cast<long long>(a) * m_W / 4);
    m_Top = coordinate(static_cast<long long>(b) * m_H / 8);
    m_GapX = coordinate(static_cast<long long>(c) * m_W / 4);
    m_GapY = coordinate(static_cast<long long>(d) * m_H / 8);
    m_X = m_Right = m_RowRight = m_Left;
    m_Y = m_Bottom = m_Top;
    m_NextY = m_GapY + m_Top + m_H;
    m_PageRight = m_PageBottom = 0;
}

void CSequentialDraw::GetTextExtent(int& cx, int& cy, const std::string& text) const {
    cx = cy = 0;
    if (m_pWindow) {
        m_pWindow->TextExtent(text, cx, cy);
    }
}

// A row's width reaches m_RowRight only when the row is closed, so the last row has to be ended
// before the window is fitted. The left and top margins are repeated on the right and at the
// bottom.
void CSequentialDraw::FitWindow() {
    if (m_pWindow) {
        m_pWindow->ResizeTo(std::max(m_RowRight, m_PageRight) + m_Left,
                            std::max(m_NextY, m_PageBottom) + m_Top);
    }
}

Pellam::Rect CSequentialDraw::PlaceCell(int chars, int lines, int l, int t, int r, int b) {
    Pellam::Rect rect;
    rect.left = m_X;
    // The left margin widens the cell instead of moving it, so its left edge stays on the cursor:
    // with W = 8, 10 characters, l = -2 and r = 3, the width is 80 + 5 = 85. t and b, in contrast,
    // move the top and bottom edges.
    rect.right = coordinate(m_X + static_cast<long long>(chars) * m_W + (static_cast<long long>(r) - l));
    rect.top = coordinate(static_cast<long long>(m_Y) + t);
    rect.bottom = coordinate(m_Y + static_cast<long long>(lines) * m_H + b);
    m_Right = rect.right;
    m_Bottom = rect.bottom;
    return rect;
}

Pellam::Rect CSequentialDraw::PlaceBlock(long long width, long long height) {
    Pellam::Rect rect;
    rect.left = m_X;
    rect.top = m_Y;
    rect.right = coordinate(m_X + width);
    rect.bottom = coordinate(m_Y + height);
    m_Right = rect.right;
    m_Bottom = rect.bottom;
    return rect;
}

// Leaves m_X equal to m_Right, which Tab takes as the sign that nothing has been placed at the
// cursor yet. m_NextY only grows here, so the tallest item of a row decides where the next one
// starts.
void CSequentialDraw::Advance() {
    m_Right = coordinate(static_cast<long long>(m_Right) + m_GapX);
    m_X = m_Right;
    m_NextY = std::max(m_NextY, coordinate(static_cast<long long>(m_Bottom) + m_GapY));
}

void CSequentialDraw::NewLine() {
    m_RowRight = std::max(m_RowRight, m_Right);
    m_X = m_Right = m_Left;
    m_Y = m_Bottom = m_NextY;
    m_NextY = coordinate(static_cast<long long>(m_NextY) + m_H + m_GapY);
}

// Uses y as the new top whatever m_NextY says, so a tall item of the row just closed can reach
// below it.
void CSequentialDraw::LineAt(long long y) {
    m_RowRight = std::max(m_RowRight, m_Right);
    m_X = m_Right = m_Left;
    m_Y = m_Bottom = coordinate(y);
    m_NextY = coordinate(static_cast<long long>(m_Y) + m_H + m_GapY);
}

// Puts the cursor back at the top left so that further items can lie over or beside the earlier
// ones. NewLine comes first to bring the open row into m_RowRight; the extents then go to
// m_PageRight and m_PageBottom, where FitWindow still finds them after the reset.
void CSequentialDraw::Origin() {
    NewLine();
    m_PageRight = std::max(m_PageRight, m_RowRight);
    m_PageBottom = std::max(m_PageBottom, m_NextY);
    m_X = m_Right = m_RowRight = m_Left;
    m_Y = m_Bottom = m_Top;
    m_NextY = m_Top + m_H + m_GapY;
}

// Never moves back: a column already passed is ignored. With nothing placed at the cursor, the
// cursor itself moves; with an item there, only its right edge does, and the next Advance goes on
// from that column.
void CSequentialDraw::Tab(long long wanted) {
    const int column = coordinate(wanted);
    if (m_X >= column) {
        return;
    }
    if (m_X == m_Right) {
        m_X = column;
    }
    m_Right = column;
}

int CSequentialDraw::AddItem(const std::string& key, int kind, const std::string& value,
                             const std::string& actions, const std::string& updatedBy,
                             const std::string& resetBy) {
    m_Names.push_back(key);
    m_Kinds.push_back(static_cast<unsigned>(kind));
    m_Values.push_back(value);
    m_Dependent.push_back(0);
    m_Actions.push_back(actions);
    // The item just pushed is already counted, so the first one gets m_FirstId itself. The pushes
    // must precede addLists, because checkCycle looks up the name of this identifier.
    const int id = m_FirstId + ItemCount() - 1;
    addLists(updatedBy, id, m_UpdateLists, 1);
    addLists(resetBy, id, m_ResetLists, 2);
    return id;
}

// Takes either one bare key or a list in parentheses: "(Low, High)" files the item under Low and
// under High, while "Low, High" without parentheses is a single key. A list may end without ")",
// and text after the ")" is ignored.
void CSequentialDraw::addLists(const std::string& text, int id, ListMap& map, int code) {
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n' ||
                                 text[pos] == '\r')) {
        ++pos;
    }
    if (pos >= text.size() || text[pos] != '(') {
        addToList(text, id, map, code);
        return;
    }
    ++pos;
    for (;;) {
        const std::size_t end = text.find_first_of(",)", pos);
        const std::size_t stop = end == std::string::npos ? text.size() : end;
        addToList(text.substr(pos, stop - pos), id, map, code);
        if (stop >= text.size() || text[stop] != ',') {
            return;
        }
        pos = stop + 1;
    }
}

void CSequentialDraw::addToList(std::string key, int id, ListMap& map, int code) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!key.empty() && blank(key.back())) {
        key.pop_back();
    }
    std::size_t first = 0;
    while (first < key.size() && blank(key[first])) {
        ++first;
    }
    key.erase(0, first);
    // Empty entries, as in "(A,,B)", are dropped, so the maps hold no empty key. A key given twice
    // files the identifier twice.
    if (key.empty()) {
        return;
    }
    // The check has to come before the insertion, since it relies on a map that is still free of
    // cycles.
    checkCycle(key, id, map, code, 0);
    map[key].push_back(id);
}

// Follows the chain from the item's own name to everything it changes, looking for key. If B is
// updated by A, the map holds A -> B; adding A with UPDATEDBY B then starts at A, reaches B, and
// throws. The code tells an update list (1) from a reset list (2).
void CSequentialDraw::checkCycle(const std::string& key, int id, const ListMap& map, int code,
                                 int depth) const {
    const std::string& name = m_Names.at(index(id));
    if (name == key) {
        throw CDlgItemRouter_Error(code, key);
    }
    // The maps never hold a cycle, so a chain is at most as long as the registry; the bound
    // only guards against a registry changed behind the check's back.
    if (depth > ItemCount()) {
        throw CDlgItemRouter_Error(code, key);
    }
    const auto found = map.find(name);
    if (found == map.end()) {
        return;
    }
    for (const int next : found->second) {
        checkCycle(key, next, map, code, depth + 1);
    }
}

// The reference stays good until RemoveAll; for an unknown key it refers to m_NoItems, which must
// stay empty for that reason.
const std::vector<int>& CSequentialDraw::GetUpdateList(const std::string& key) const {
    const auto found = m_UpdateLists.find(key);
    return found == m_UpdateLists.end() ? m_NoItems : found->second;
}

const std::vector<int>& CSequentialDraw::GetResetList(const std::string& key) const {
    const auto found = m_ResetLists.find(key);
    return found == m_ResetLists.end() ? m_NoItems : found->second;
}

// Lines count from 0: for "a\nb", n = 1 gives "b" and n = 2 gives an empty text. An identifier
// outside the register makes at() throw, also one below m_FirstId, whose index wraps to a huge
// value.
void CSequentialDraw::GetItemValueLine(int id, int n, std::string& out) const {
    out.clear();
    const std::string& text = m_Values.at(index(id));
    std::size_t pos = 0;
    for (int line = 0; line < n; ++line) {
        const std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) {
            return;
        }
        pos = end + 1;
    }
    if (pos >= text.size()) {
        return;
    }
    const std::size_t end = text.find('\n', pos);
    out = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
}

// Flags the items whose own key heads a list, that is, those whose change affects others. Update
// and reset sources share the one flag, and it is not cleared here.
void CSequentialDraw::mark(const ListMap& map) {
    for (std::size_t i = 0; i < m_Names.size(); ++i) {
        if (!m_Names[i].empty() && map.count(m_Names[i]) != 0) {
            m_Dependent[i] = 1;
        }
    }
}

void CSequentialDraw::MarkUpdateSources() { mark(m_UpdateLists); }
void CSequentialDraw::MarkResetSources() { mark(m_ResetLists); }

// The vectors must be emptied together, as one index serves them all. Identifiers start again at
// m_FirstId; the layout is left as it is.
void CSequentialDraw::RemoveAll() {
    m_Names.clear();
    m_Kinds.clear();
    m_Values.clear();
    m_Dependent.clear();
    m_Actions.clear();
    m_UpdateLists.clear();
    m_ResetLists.clear();
}
