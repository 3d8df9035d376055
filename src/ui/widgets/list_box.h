#pragma once
// A vertical list of text rows shown through a window of the visible row count, with an
// optional scroll bar at its right edge, from which the player picks a row with the pointer.
//   ListItem  one row: a left-aligned text line over a face; a selected and a normal colour pair
//             (text, background) give its look. Rows do not take the pointer themselves.
//   ListBox   owns the rows and the scroll bar. A press on a shown row selects it; the release
//             that activates the list box raises its activate trigger with the selected row's
//             index (value trigger) or text (string trigger). Its scroll bar's arm and drag
//             triggers (id 0) move the top row; id-0 triggers from anywhere else are left alone.
//
// Domain events: a string appends a row, a string list replaces the rows, a value selects that
// row (a negative value empties the list). Indices outside the rows select nothing.
//
// Layout of the rows (box left, top, right, bottom; row right edge = right minus the scroll
// bar's width, or minus 0.02 without one): row k of the window spans
// (left, top - k h) to (left + w, top - (k + 1) h), h = (top - bottom) / visible row count.

#include "ui/widgets/widget.h"

#include <list>
#include <string>
#include <vector>

namespace VykUi {

class ListBoxImpl;
class ListItemImpl;
class ScrollBar;
class TextLine;

class ListItem : public Widget {
public:
    static constexpr ColorRgba kClearFace{0.0f, 0.0f, 1.0f, 0.0f};  // the row's own layer 2 at first

    ListItem(const std::string& name, Widget* parent);
    ~ListItem() override;

    ColorRgba getLayer2Color() const override;
    ColorRgba getFontColor() const override;
    void setBounds(const QmPoint2D& topLeft, const QmPoint2D& bottomRight) override;
    void setActiveRegion(const ActiveRegion& region) override;
    bool moveBy(float dx, float dy) override;
    void update() override;
    void refresh() override;

    void setSelectedColors(const ColorRgba& text, const ColorRgba& background);
    void setNormalColors(const ColorRgba& text, const ColorRgba& background);
    void setSelected(bool selected) { _selected = selected; }
    bool isSelected() const { return _selected; }
    bool hitTest(float x, float y) const;
    // Height, window units, of "ABC" in the row's font.
    float getTextHeight() const;
    void setText(const std::string& text);
    const std::string& getText() const;
    TextLine* getTextLine() const { return _textLine; }

protected:
    void onShown() override;
    void onHide() override;
    void onGeometryChanged() override;

private:
    void applyColors(const ColorRgba& text, const ColorRgba& background);

    ListItemImpl* _itemImpl;  // owned
    TextLine* _textLine;      // owned
    bool _selected = false;
    ColorRgba _selectedTextColor;
    ColorRgba _normalTextColor;
    ColorRgba _selectedBackgroundColor;
    ColorRgba _normalBackgroundColor;
};

class ListBox : public Widget {
public:
    static constexpr float kScrollBarWidth = 0.02f;  // window units; also the gap without a bar
    static constexpr int kScrollTrigger = 0;         // id of the scroll bar's arm and drag triggers

    ListBox(const std::string& name, Widget* parent, bool withScrollBar);
    ~ListBox() override;

    // Every kind gets a value trigger, so an activation carries the selected row's index.
    void setTrigger(int kind, int triggerId) override;
    bool handleInput(InputEvent& event, bool propagate) override;
    bool moveBy(float dx, float dy) override;
    void update() override;

    void addItem(const std::string& text);
    void removeItem(const std::string& text);
    void clear();
    void setStringList(const std::list<std::string>& strings);
    // -1 selects nothing; any other index outside the rows is ignored.
    void select(int index);
    void selectByText(const std::string& text);
    // Lowered to the rows of text that fit the height; at least one.
    void setVisibleItemCount(int count);
    // Deletes the current scroll bar and installs the given one (null: none).
    void setScrollBar(ScrollBar* scrollBar);
    void createScrollBar();
    void showScrollBar();
    bool hasHiddenItems() const { return int(_items.size()) > _visibleItemCount; }
    void setSelectedItemColors(const ColorRgba& text, const ColorRgba& background);
    void setNormalItemColors(const ColorRgba& text, const ColorRgba& background);
    void setActivateTriggerId(int id);
    // Writes the selection into the activate trigger, as an activation does.
    void updateActivateTrigger();
    void setScrollBarButtonLayer1(const Pattern& pattern);
    void setScrollBarButtonLayer2(const Pattern& pattern);
    void setScrollBarSliderLayer1(const Pattern& pattern);
    void setScrollBarSliderLayer2(const Pattern& pattern);
    void setScrollBarThumbPattern(const Pattern& pattern);

    ScrollBar* getScrollBar() const { return _scrollBar; }
    const std::vector<ListItem*>& getItems() const { return _items; }
    int getSelectedIndex() const { return _selectedIndex; }
    const std::string& getSelectedText() const { return _selectedText; }
    int getFirstVisibleItem() const { return _firstVisibleItem; }
    int getVisibleItemCount() const { return _visibleItemCount; }
    float getItemHeight() const { return _itemHeight; }
    float getItemWidth() const { return _itemWidth; }

    bool _dropDown = false;  // built as a combo box's list; drawn and handled the same

protected:
    void onShown() override;
    void onHide() override;
    void onGeometryChanged() override;
    bool onArm(InputEvent& event) override;
    bool onActivate(InputEvent& event) override;
    void _handleDomainStringEvent(const DomainEvent& event) override;
    void _handleDomainValueEvent(const DomainEvent& event) override;
    void _handleDomainStringListEvent(const DomainEvent& event) override;

private:
    void layoutItems();
    void deleteItems();
    // The last row of the visible window, bounded by the last row.
    int lastVisibleItem() const;
    ScrollBar* requireScrollBar();

    ListBoxImpl* _listImpl;           // owned
    ScrollBar* _scrollBar = nullptr;  // owned
    std::vector<ListItem*> _items;    // owned, display order
    float _itemHeight = 0.0f;         // window units
    float _itemWidth = 0.0f;          // window units
    int _visibleItemCount = 1;
    std::string _selectedText;
    int _selectedIndex = -1;
    int _firstVisibleItem = 0;
    ColorRgba _selectedTextColor;
    ColorRgba _selectedBackgroundColor;
    ColorRgba _normalTextColor;
    ColorRgba _normalBackgroundColor;
};

} // namespace VykUi
