// List item and list box (list_box.h).
#include "ui/widgets/list_box.h"

#include "ui/widgets/domain_events.h"
#include "ui/widgets/scroll_bar.h"
#include "ui/widgets/text_line.h"
#include "core/events/trigger_event.h"
#include "ui/widgets/widget_impl_factory.h"

#include <algorithm>

namespace VykUi {

// List item -------------------------------------------------------------------------------------

ListItem::ListItem(const std::string& name, Widget* parent) : Widget(name, parent) {
    _itemImpl = WidgetImplFactory::getSingletonPtr()->createListItemImpl(this);
    setImpl(_itemImpl);
    // A plain, tinted, fully transparent face until the list box hands over its colours.
    setLayer2(Pattern(ColorSet(kClearFace)), false);
    _textLine = new TextLine(name + "text line", this);
    _textLine->setAlignment(TextLine::kLeft);
}

// The implementation is detached before it is deleted, because the Widget base outlives this body
// and would otherwise be left holding a dangling pointer.
ListItem::~ListItem() {
    setImpl(nullptr);
    delete _itemImpl;
    deletePart(_textLine);
}

// The colour follows the selected flag at the moment of the call. setSelected changes only the
// flag, so the list box calls refresh() on the row after each change.
ColorRgba ListItem::getLayer2Color() const {
    return _selected ? _selectedBackgroundColor : _normalBackgroundColor;
}

ColorRgba ListItem::getFontColor() const {
    return _selected ? _selectedTextColor : _normalTextColor;
}

void ListItem::setBounds(const QmPoint2D& topLeft, const QmPoint2D& bottomRight) {
    Widget::setBounds(topLeft, bottomRight);
    if (_textLine)
        _textLine->setBounds(topLeft, bottomRight);
}

void ListItem::setActiveRegion(const ActiveRegion& region) {
    Widget::setActiveRegion(region);
    if (_textLine)
        _textLine->setActiveRegion(region);
}

// The text line is placed in window coordinates of its own, so it has to be moved along with the
// row. The result is false whatever the base returns.
bool ListItem::moveBy(float dx, float dy) {
    Widget::moveBy(dx, dy);
    if (_textLine)
        _textLine->moveBy(dx, dy);
    return false;
}

void ListItem::update() {
    if (_itemImpl)
        _itemImpl->update();
    if (_textLine)
        _textLine->update();
}

void ListItem::refresh() {
    Widget::refresh();
    if (_textLine)
        _textLine->refresh();
}

// Works on a copy of the current face and hands it back, so everything in the pattern except its
// normal colour is kept.
void ListItem::applyColors(const ColorRgba& text, const ColorRgba& background) {
    setFontColor(kNormal, text);
    Pattern face = getLayer2();
    face.setColor(kNormal, background);
    setLayer2(face, false);
}

// The pair is stored in either state but applied only while the row is selected. A new row in
// addItem is not selected, so there this call just records the colours and setNormalColors gives
// the row its look.
void ListItem::setSelectedColors(const ColorRgba& text, const ColorRgba& background) {
    _selectedTextColor = text;
    _selectedBackgroundColor = background;
    if (_selected)
        applyColors(text, background);
}

void ListItem::setNormalColors(const ColorRgba& text, const ColorRgba& background) {
    _normalTextColor = text;
    _normalBackgroundColor = background;
    if (!_selected)
        applyColors(text, background);
}

bool ListItem::hitTest(float x, float y) const {
    return getActiveRegion().contains(QmPoint2D(x, y));
}

// Measures a fixed sample instead of the row's own text, so a row without text has a usable height
// too; setVisibleItemCount relies on that with its dummy row. Without a text line the result is 0,
// which that method treats as unknown.
float ListItem::getTextHeight() const {
    return _textLine ? _textLine->getTextExtent("ABC").second : 0.0f;
}

void ListItem::setText(const std::string& text) {
    if (_textLine)
        _textLine->setText(text);
}

const std::string& ListItem::getText() const {
    // Static, so the returned reference stays valid when there is no text line to refer to.
    static const std::string kNone;
    return _textLine ? _textLine->getText() : kNone;
}

void ListItem::onShown() {
    if (_textLine) {
        _textLine->show();
        _textLine->setFontColor(kNormal, _normalTextColor);
    }
}

void ListItem::onHide() {
    if (_textLine)
        _textLine->hide();
}

void ListItem::onGeometryChanged() {
    if (_textLine)
        _textLine->setActiveRegion(getActiveRegion());
}

// List box: rows and layout ---------------------------------------------------------------------

ListBox::ListBox(const std::string& name, Widget* parent, bool withScrollBar) : Widget(name, parent) {
    _listImpl = WidgetImplFactory::getSingletonPtr()->createListBoxImpl(this);
    setImpl(_listImpl);
    if (withScrollBar)
        createScrollBar();
    addPointerMask(PointerInputEvent::kPosition | PointerInputEvent::kLeftPressed | PointerInputEvent::kLeftReleased |
                   PointerInputEvent::kDragX | PointerInputEvent::kDragY);
}

// The rows and the scroll bar were built with this box as their parent, so they are deleted first,
// while the box is still whole. The implementation follows, detached from the base before its
// deletion.
ListBox::~ListBox() {
    deleteItems();
    deletePart(_scrollBar);
    setImpl(nullptr);
    delete _listImpl;
}

void ListBox::setTrigger(int kind, int triggerId) {
    setTriggerEvent(kind, new TriggerValueEvent(triggerId));
}

// Leaves the selected index and the first visible row as they are. A caller must reset both, and
// must drop the selection beforehand, since select() still touches the formerly selected row.
void ListBox::deleteItems() {
    for (ListItem* item : _items)
        delete item;
    _items.clear();
}

// With first row 2, a window of 5 and 4 rows this is min(6, 3) = 3. For an empty list it is -1, so
// loops running up to it make no pass.
int ListBox::lastVisibleItem() const {
    return std::min(_firstVisibleItem + _visibleItemCount - 1, int(_items.size()) - 1);
}

// Appends the row, gives it the box's current colours, and creates a scroll bar the first time the
// rows outnumber the window: with a window of 3, the fourth row does it. The selection is not
// changed.
void ListBox::addItem(const std::string& text) {
    auto* item = new ListItem("listItem", this);
    item->setText(text);
    item->setSelectedColors(_selectedTextColor, _selectedBackgroundColor);
    item->setNormalColors(_normalTextColor, _normalBackgroundColor);
    _items.push_back(item);
    if (isVisible())
        layoutItems();
    if (_scrollBar)
        _scrollBar->setItemCount(int(_items.size()));
    if (hasHiddenItems()) {
        if (_scrollBar == nullptr)
            createScrollBar();
        if (isVisible())
            _scrollBar->show();
        // Must come before layoutItems, which places the rows with the stored row width; this call
        // narrows that width to make room for the bar.
        onGeometryChanged();
        layoutItems();
    }
}

void ListBox::removeItem(const std::string& text) {
    // Finds the first row with this text, so of several equal rows one call removes just the
    // topmost.
    const auto it = std::find_if(_items.begin(), _items.end(), [&](const ListItem* item) { return item->getText() == text; });
    if (it != _items.end()) {
        // Has to precede the delete, because select() refreshes the formerly selected row, which
        // may be the one being removed. The selection is dropped even when a different row goes;
        // if no row matches, it stays.
        select(-1);
        delete *it;
        _items.erase(it);
        // A window that began past the new last row would show nothing.
        if (_firstVisibleItem >= int(_items.size()))
            _firstVisibleItem = std::max(int(_items.size()) - 1, 0);
    }
    layoutItems();
}

// The order matters: select(-1) needs the rows alive to reset the selected one. The scroll bar is
// not told here; the next update() of a visible box brings it the new counts.
void ListBox::clear() {
    select(-1);
    _firstVisibleItem = 0;
    deleteItems();
}

void ListBox::setStringList(const std::list<std::string>& strings) {
    clear();
    for (const std::string& text : strings)
        addItem(text);
    select(-1);
}

// Derives the row size from the box and moves just the right edge of each row; vertical placement
// belongs to layoutItems. Without a bar, a box from 0.1 to 0.5 across gets rows ending at 0.48,
// 0.38 wide. The division holds because the visible count starts at 1 and setVisibleItemCount
// never lets it fall below that.
void ListBox::onGeometryChanged() {
    const ActiveRegion& r = getActiveRegion();
    const float rowRight = _scrollBar ? r.right - (_scrollBar->getActiveRegion().right - _scrollBar->getActiveRegion().left)
                                      : r.right - kScrollBarWidth;
    _itemHeight = (r.top - r.bottom) / float(_visibleItemCount);
    _itemWidth = rowRight - r.left;
    for (ListItem* item : _items) {
        ActiveRegion region = item->getActiveRegion();
        region.right = rowRight;
        item->setActiveRegion(region);
    }
}

void ListBox::layoutItems() {
    if (_items.empty())
        return;
    const ActiveRegion& r = getActiveRegion();
    const int first = _firstVisibleItem;
    const int last = lastVisibleItem();
    for (int i = 0; i < int(_items.size()); ++i) {
        ListItem* item = _items[std::size_t(i)];
        if (i >= first && i <= last) {
            const int k = i - first;
            item->setBounds(QmPoint2D(r.left, r.top - float(k) * _itemHeight),
                            QmPoint2D(r.left + _itemWidth, r.top - float(k + 1) * _itemHeight));
            // Rows are shown only while the box itself is visible, so a hidden box can be laid out
            // without its rows appearing. onShown runs the layout again and shows them then.
            if (!item->isVisible() && isVisible())
                item->show();
        } else {
            item->hide();
        }
    }
    // Trims the right edges to the scroll bar and renews the stored row size. The loop above used
    // the size as it stood on entry, which is why callers that may have added a bar run
    // onGeometryChanged beforehand as well.
    onGeometryChanged();
}

void ListBox::setVisibleItemCount(int count) {
    const ActiveRegion& r = getActiveRegion();
    const float height = r.top - r.bottom;
    float rowHeight = 0.0f;
    {
        // The list may be empty, so a temporary row is measured instead of a real one. It never
        // joins _items, and the enclosing block destroys it before the layout below.
        ListItem dummy("dummyItem", this);
        rowHeight = dummy.getTextHeight();
    }
    // With a height of 0.5 and text 0.06 high, 8 rows fit: a request for 10 becomes 8, and one for
    // 5 stays 5. If no text height is known, the request is not lowered.
    if (rowHeight > 0.0f && height >= 0.0f)
        count = std::min(count, int(height / rowHeight));
    // A box lower than one row of text still shows one row rather than dividing by zero.
    count = std::max(count, 1);
    _itemHeight = height / float(count);
    _visibleItemCount = count;
    // This is the full width of the box; the onGeometryChanged call that ends layoutItems takes
    // the bar's share off again.
    _itemWidth = r.right - r.left;
    if (_scrollBar)
        _scrollBar->setVisibleItemCount(count);
    if (isVisible())
        layoutItems();
}

// List box: scroll bar ---------------------------------------------------------------------------

void ListBox::setScrollBar(ScrollBar* scrollBar) {
    // Installing the present bar again must do nothing, as the deletion below would destroy the
    // very bar being installed.
    if (scrollBar == _scrollBar)
        return;
    deletePart(_scrollBar);
    _scrollBar = scrollBar;
    if (_scrollBar == nullptr)
        return;
    // Arm and drag carry the same id, so handleInput treats a press on the bar and a drag of it
    // alike.
    _scrollBar->setTriggerEvent(kTriggerArmed, new TriggerValueEvent(kScrollTrigger));
    _scrollBar->setTriggerEvent(kTriggerDrag, new TriggerValueEvent(kScrollTrigger));
    _scrollBar->setVisibleItemCount(_visibleItemCount);
    _scrollBar->setItemCount(int(_items.size()));
    if (isVisible())
        _scrollBar->show();
}

// The bar is a strip along the right edge, from 0.48 to 0.5 in a box whose right side is 0.5. Its
// region is set before setScrollBar, which may show it at once. Any bar already installed is
// deleted there.
void ListBox::createScrollBar() {
    const ActiveRegion& r = getActiveRegion();
    auto* bar = new ScrollBar(getName() + "scrollbar", this, true);
    bar->setActiveRegion(ActiveRegion::box(r.right - kScrollBarWidth, r.top, r.right, r.bottom));
    setScrollBar(bar);
}

void ListBox::showScrollBar() {
    if (_scrollBar == nullptr)
        createScrollBar();
    if (isVisible())
        _scrollBar->show();
    onGeometryChanged();
    layoutItems();
}

// The pattern setters below go through this, so styling the scroll bar of a box built without one
// creates it.
ScrollBar* ListBox::requireScrollBar() {
    if (_scrollBar == nullptr)
        createScrollBar();
    return _scrollBar;
}

void ListBox::setScrollBarButtonLayer1(const Pattern& pattern) { requireScrollBar()->setButtonLayer1(pattern); }
void ListBox::setScrollBarButtonLayer2(const Pattern& pattern) { requireScrollBar()->setButtonLayer2(pattern); }
void ListBox::setScrollBarSliderLayer1(const Pattern& pattern) { requireScrollBar()->setSliderLayer1(pattern); }
void ListBox::setScrollBarSliderLayer2(const Pattern& pattern) { requireScrollBar()->setSliderLayer2(pattern); }
void ListBox::setScrollBarThumbPattern(const Pattern& pattern) { requireScrollBar()->setSliderThumbPattern(pattern); }

// List box: selection -----------------------------------------------------------------------------

void ListBox::select(int index) {
    // An index past the rows would reach outside them.
    if (index < -1 || index >= int(_items.size()))
        return;
    // The flag is cleared before the refresh because the row picks its colours by that flag. This
    // also runs when the same index is chosen again; the row is then simply selected anew.
    if (_selectedIndex >= 0 && _selectedIndex < int(_items.size())) {
        ListItem* former = _items[std::size_t(_selectedIndex)];
        former->setSelected(false);
        former->refresh();
    }
    _selectedIndex = index;
    if (index == -1) {
        _selectedText.clear();
        return;
    }
    ListItem* chosen = _items[std::size_t(index)];
    chosen->setSelected(true);
    chosen->refresh();
    _selectedText = chosen->getText();
}

// Selects the first row with this text. If there is none, the index becomes -1 but the text is
// kept, so getSelectedText() and a string trigger still deliver it.
void ListBox::selectByText(const std::string& text) {
    for (std::size_t i = 0; i < _items.size(); ++i)
        if (_items[i]->getText() == text) {
            select(int(i));
            return;
        }
    select(-1);
    // Must follow select(-1), which clears the stored text.
    _selectedText = text;
}

// Reaches the existing rows now; the stored pair serves the rows that addItem creates later.
void ListBox::setSelectedItemColors(const ColorRgba& text, const ColorRgba& background) {
    _selectedTextColor = text;
    _selectedBackgroundColor = background;
    for (ListItem* item : _items)
        item->setSelectedColors(text, background);
}

void ListBox::setNormalItemColors(const ColorRgba& text, const ColorRgba& background) {
    _normalTextColor = text;
    _normalBackgroundColor = background;
    for (ListItem* item : _items)
        item->setNormalColors(text, background);
}

void ListBox::setActivateTriggerId(int id) {
    setTriggerEvent(kTriggerActivate, new TriggerValueEvent(id));
}

void ListBox::updateActivateTrigger() {
    TriggerEvent* trigger = getTriggerEvent(kTriggerActivate);
    if (trigger == nullptr)
        return;
    // Reads the text again because onArm changes the index alone. With no row selected, the text
    // left by selectByText stays in force.
    if (_selectedIndex >= 0 && _selectedIndex < int(_items.size()))
        _selectedText = _items[std::size_t(_selectedIndex)]->getText();
    // The index travels as a float, and -1 means that no row is selected.
    if (trigger->_type == TriggerEvent::kValue)
        trigger->setValue(float(_selectedIndex));
    else if (trigger->_type == TriggerEvent::kString)
        trigger->setString(_selectedText);
}

// The last shown row under the pointer becomes the selection.
bool ListBox::onArm(InputEvent& event) {
    if (event.kind != InputEvent::kPointer)
        return false;
    const auto& pointer = static_cast<const PointerInputEvent&>(event);
    // There is no break, so where two rows both contain the point, the later one deselects the
    // earlier and wins. A press that hits no row leaves the selection alone.
    for (int i = std::max(_firstVisibleItem, 0); i <= lastVisibleItem(); ++i) {
        if (!_items[std::size_t(i)]->hitTest(pointer.x, pointer.y))
            continue;
        if (_selectedIndex >= 0 && _selectedIndex < int(_items.size())) {
            _items[std::size_t(_selectedIndex)]->setSelected(false);
            _items[std::size_t(_selectedIndex)]->refresh();
        }
        _selectedIndex = i;
        _items[std::size_t(i)]->setSelected(true);
        _items[std::size_t(i)]->refresh();
    }
    return false;
}

bool ListBox::onActivate(InputEvent&) {
    updateActivateTrigger();
    return false;
}

// List box: input, update, visibility ---------------------------------------------------------------

bool ListBox::handleInput(InputEvent& event, bool propagate) {
    if (!isSensitive() || !isVisible())
        return false;
    // The scroll bar, then the rows.
    if (_scrollBar)
        _scrollBar->handleInput(event, propagate);
    // The bar and the rows see the event before the trigger loop below, so a scroll trigger the
    // bar adds to it is acted on in the same call.
    for (ListItem* item : _items)
        item->handleInput(event, propagate);
    // A scroll from this list's own bar moves the window; the trigger stays queued. Only the
    // bar's triggers count: an id-0 trigger from a neighbour must not scroll this list.
    for (TriggerEvent* trigger : event.triggers) {
        if (_scrollBar == nullptr || trigger->getWidget() != _scrollBar || trigger->_id != kScrollTrigger)
            continue;
        const int count = int(_items.size());
        // A trigger without a number counts as 0 and scrolls to the top.
        const float value = trigger->_type == TriggerEvent::kValue ? trigger->getValue() : 0.0f;
        // The value is cut down to a row number, so 2.7 makes row 2 the first. With 5 rows,
        // anything from 5 up, anything negative and NaN all lead to row 4, which keeps the
        // conversion to int within range.
        if (count == 0)
            _firstVisibleItem = 0;
        else if (value >= 0.0f && value < float(count))
            _firstVisibleItem = int(value);
        else
            _firstVisibleItem = count - 1;
        layoutItems();
        // Leaves before the base class sees the event, so an input that scrolled the list is not
        // also handled as one on the list box itself.
        return false;
    }
    // The list box as a plain widget.
    return Widget::handleInput(event, propagate);
}

bool ListBox::moveBy(float dx, float dy) {
    Widget::moveBy(dx, dy);
    if (_scrollBar)
        _scrollBar->moveBy(dx, dy);
    for (ListItem* item : _items)
        item->moveBy(dx, dy);
    return false;
}

void ListBox::update() {
    if (!isVisible())
        return;
    if (_listImpl)
        _listImpl->update();
    if (_scrollBar) {
        // Drops the fraction, so the bar rests on whole rows: a value of 2.7 is written back as 2.
        const float top = float(int(_scrollBar->getValue()));
        const bool hidden = hasHiddenItems();
        // While every row fits, the bar is given 0 for both counts instead of the real ones.
        const int visible = hidden ? _visibleItemCount : 0;
        const int count = hidden ? int(_items.size()) : 0;
        // Only changes reach the bar, so a still list does not rebuild its thumb every tick.
        if (_scrollBar->getVisibleItemCount() != visible)
            _scrollBar->setVisibleItemCount(visible);
        if (_scrollBar->getItemCount() != count)
            _scrollBar->setItemCount(count);
        // The value was read before the counts were set, so this also restores it should a new
        // count have changed it.
        if (_scrollBar->getValue() != top)
            _scrollBar->setValue(top);
        _scrollBar->update();
    }
    for (int i = std::max(_firstVisibleItem, 0); i <= lastVisibleItem(); ++i)
        _items[std::size_t(i)]->update();
}

void ListBox::onShown() {
    if (_scrollBar)
        _scrollBar->show();
    layoutItems();
}

// Hides each row, not just those in the window, as layoutItems does not run here.
void ListBox::onHide() {
    if (_scrollBar)
        _scrollBar->hide();
    for (ListItem* item : _items)
        item->hide();
}

// List box: domain events ----------------------------------------------------------------------------

void ListBox::_handleDomainStringEvent(const DomainEvent& event) {
    // An event of another type makes the cast give null and is ignored.
    if (const auto* e = dynamic_cast<const DomainStringEvent*>(&event))
        addItem(e->getString());
}

void ListBox::_handleDomainStringListEvent(const DomainEvent& event) {
    if (const auto* e = dynamic_cast<const DomainStringListEvent*>(&event))
        setStringList(e->_strings);
}

void ListBox::_handleDomainValueEvent(const DomainEvent& event) {
    const auto* e = dynamic_cast<const DomainValueEvent*>(&event);
    if (e == nullptr)
        return;
    const float value = e->getValue();
    // Truncated towards zero, so -0.5 is row 0; the range checks also keep NaN and huge values
    // away from the conversion.
    if (value <= -1.0f)
        clear();
    else if (value > -1.0f && value < float(_items.size()))
        select(int(value));
}

} // namespace VykUi
