#pragma once
// CSequentialDraw: the layout and the control registry of one page.
//
// Layout: pages flow like text. The cursor (m_X, m_Y, ...) counts pixels of the page window;
// Begin takes the font's line height H and average character width W, and margins and gaps in
// dialog units (W/4 across, H/8 down, integer arithmetic). Registry: every control a page
// creates gets an identifier (m_FirstId for the first, then consecutive), a kind, a key, a
// value text and an action text; UPDATEDBY and RESETBY lists become maps from a value key to
// the identifiers to refresh or reset when it changes. A list that would lead a change back
// to the key it started from throws CDlgItemRouter_Error.

#include "chart/tagpages/page_window.h"

#include <map>
#include <string>
#include <vector>

class CSequentialDraw {
public:
    // Layout.
    void Begin(Pellam::PageWindow* window, int left, int top, int gapX, int gapY);
    void GetTextExtent(int& cx, int& cy, const std::string& text) const;
    void FitWindow();
    // Places a cell of n characters and k lines with a margin rectangle (l, t, r, b).
    Pellam::Rect PlaceCell(int chars, int lines, int l, int t, int r, int b);
    // A block width by height pixels at the cursor (held, as every coordinate); it becomes the
    // current item's extent.
    Pellam::Rect PlaceBlock(long long width, long long height);
    void Advance();
    void NewLine();
    // Moves down to y from the current line's top (BR with LINES, ROWS or DLGUNITS).
    void LineAt(long long y);  // held to what a screen could show, as every coordinate
    void Origin();
    void Tab(long long column);
    int LineHeight() const { return m_H; }
    int CharWidth() const { return m_W; }
    Pellam::PageWindow* GetWnd() const { return m_pWindow; }
    void SetWnd(Pellam::PageWindow* window) { m_pWindow = window; }

    // Registry.
    int AddItem(const std::string& key, int kind, const std::string& value,
                const std::string& actions, const std::string& updatedBy,
                const std::string& resetBy);
    const std::vector<int>& GetUpdateList(const std::string& key) const;
    const std::vector<int>& GetResetList(const std::string& key) const;
    const std::string& GetItemName(int id) const { return m_Names.at(index(id)); }
    const std::string& GetItemValue(int id) const { return m_Values.at(index(id)); }
    const std::string& GetItemActions(int id) const { return m_Actions.at(index(id)); }
    unsigned GetItemKind(int id) const { return m_Kinds.at(index(id)); }
    bool IsDependent(int id) const { return m_Dependent.at(index(id)) != 0; }
    void AppendItemValue(int id, const std::string& text) { m_Values.at(index(id)) += text; }
    void GetItemValueLine(int id, int n, std::string& out) const;
    void MarkUpdateSources();
    void MarkResetSources();
    int ItemCount() const { return static_cast<int>(m_Names.size()); }
    bool HasItem(int id) const { return id >= m_FirstId && id < m_FirstId + ItemCount(); }
    int FirstId() const { return m_FirstId; }
    void RemoveAll();

    int m_Left = 0;
    int m_Top = 0;
    int m_GapX = 0;
    int m_GapY = 0;
    int m_X = 0;
    int m_Y = 0;
    int m_Right = 0;
    int m_Bottom = 0;
    int m_RowRight = 0;
    int m_NextY = 0;
    int m_PageRight = 0;
    int m_PageBottom = 0;

private:
    using ListMap = std::map<std::string, std::vector<int>>;
    std::size_t index(int id) const { return static_cast<std::size_t>(id - m_FirstId); }
    void addLists(const std::string& text, int id, ListMap& map, int code);
    void addToList(std::string key, int id, ListMap& map, int code);
    void checkCycle(const std::string& key, int id, const ListMap& map, int code, int depth) const;
    void mark(const ListMap& map);

    Pellam::PageWindow* m_pWindow = nullptr;
    int m_H = 0;
    int m_W = 0;
    int m_FirstId = 10;
    std::vector<std::string> m_Names;
    std::vector<unsigned> m_Kinds;
    std::vector<std::string> m_Values;
    std::vector<unsigned char> m_Dependent;
    std::vector<int> m_NoItems;
    std::vector<std::string> m_Actions;
    ListMap m_UpdateLists;
    ListMap m_ResetLists;
};
