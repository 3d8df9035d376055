// List box, list item and combo box against the recording implementation factory (text 0.02
// window units high): row layout and visible counts, scrolling by the list's own bar only,
// picking rows by pointer and domain events, and the combo box's coordination of its parts.

#include "widget_window_fixture.h"

#include "ui/widgets/combo_box.h"
#include "ui/widgets/domain_events.h"
#include "ui/widgets/list_box.h"
#include "ui/widgets/push_button.h"
#include "ui/widgets/root_window.h"
#include "ui/widgets/scroll_bar.h"
#include "ui/widgets/text_line.h"
#include "core/events/trigger_event.h"
#include "core/events/trigger_event_subscriber.h"
#include "ui/widgets/ui_subsystem.h"
#include "ui/widgets/window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace VykUi;
using VykUiTest::RecordingImplFactory;

namespace {

// Fixture whose helpers build a list of numbered rows, move it through its own scroll bar's
// trigger and read back which rows show. Row indices here count from the first item of the list,
// not from the first row on screen.
class Lists : public VykUiTest::WindowFixture {
protected:
    // A list box in the window from (0.1, 0.9) to (0.5, 0.5) with rows "r0".."r<n-1>".
    ListBox* makeList(int rows, int visible) {
        // The region is 0.4 high, so a visible count of 4 gives rows 0.1 high. The tests work out
        // their click positions from this.
        auto* list = new ListBox("L", window, false);
        list->setActiveRegion(ActiveRegion::box(0.1f, 0.9f, 0.5f, 0.5f));
        list->setVisibleItemCount(visible);
        for (int i = 0; i < rows; ++i)
            list->addItem("r" + std::to_string(i));
        // From here the list is reached through the window, so the window's show() and pointer
        // clicks act on it as well.
        window->addChild(list);
        return list;
    }
    // What the list's own scroll bar raises when its slider is armed at the value.
    static void scrollBy(ListBox* list, float value) {
        // Needs a list with more rows than its visible count, since otherwise getScrollBar() is
        // null. Using the bar's own trigger object matters: the list must tell it from other
        // triggers that also have id 0. The event goes straight to the list, so no pointer
        // position is involved.
        TriggerEvent* trigger = list->getScrollBar()->getTriggerEvent(kTriggerArmed);
        trigger->setValue(value);
        PointerInputEvent event(0);
        event.triggers.push_back(trigger);
        list->handleInput(event, true);
    }
    static std::vector<int> shownRows(const ListBox* list) {
        std::vector<int> shown;
        for (std::size_t i = 0; i < list->getItems().size(); ++i)
            if (list->getItems()[i]->isVisible())
                shown.push_back(int(i));
        return shown;
    }

};

} // namespace

TEST_F(Lists, VisibleCountIsLoweredToTheRowsThatFitTheHeight) {
    // The box is 0.25 high and a row of text 0.02: twelve rows fit.
    struct Case {
        float bottom;
        int asked;
        int kept;
    };
    // The count kept is the one asked for, held between 1 and the rows that fit: 0.25 / 0.02 =
    // 12.5 gives 12, so 20 is lowered to 12 while 4 stays. A height of 0.01 fits no whole row and
    // an asked count of 0 is too low, yet both end at 1, which keeps the division for the row
    // height valid.
    const Case cases[] = {{0.5f, 20, 12}, {0.5f, 4, 4}, {0.74f, 3, 1} /* lower than one row */, {0.5f, 0, 1}};
    for (const Case& c : cases) {
        ListBox list("L", window, false);
        list.setActiveRegion(ActiveRegion::box(0.25f, 0.75f, 0.75f, c.bottom));
        list.setVisibleItemCount(c.asked);
        EXPECT_EQ(list.getVisibleItemCount(), c.kept) << c.asked;
        // Rows stretch to share the full height and do not keep the text's 0.02: four rows in 0.25
        // are 0.0625 high each.
        EXPECT_FLOAT_EQ(list.getItemHeight(), (0.75f - c.bottom) / float(c.kept));
        EXPECT_FLOAT_EQ(list.getItemWidth(), 0.5f);
    }
}

TEST_F(Lists, RowsStackDownFromTheTopAndEndBeforeTheScrollStrip) {
    // Three rows in four slots: the row height follows the visible count, not the number of rows,
    // so the last 0.1 of the box stays empty.
    ListBox* list = makeList(3, 4);
    window->show();
    ASSERT_EQ(list->getScrollBar(), nullptr);
    EXPECT_EQ(shownRows(list), (std::vector<int>{0, 1, 2}));
    for (int k = 0; k < 3; ++k) {
        const ActiveRegion& row = list->getItems()[std::size_t(k)]->getActiveRegion();
        EXPECT_FLOAT_EQ(row.left, 0.1f);
        EXPECT_FLOAT_EQ(row.top, 0.9f - 0.1f * float(k));
        EXPECT_FLOAT_EQ(row.bottom, 0.9f - 0.1f * float(k + 1));
        EXPECT_FLOAT_EQ(row.right, 0.48f) << "0.02 before the right edge without a scroll bar";
        EXPECT_EQ(list->getItems()[std::size_t(k)]->getTextLine()->getText(), "r" + std::to_string(k));
    }
}

TEST_F(Lists, RowBeyondTheVisibleCountBringsTheBuiltInScrollBar) {
    // As many rows as the visible count still need no bar; the seventh row is the first one too
    // many.
    ListBox* list = makeList(6, 6);
    window->show();
    EXPECT_EQ(list->getScrollBar(), nullptr);
    // Added while the window is already showing, so the bar has to be created and made visible at
    // once, without another show().
    list->addItem("r6");
    ASSERT_NE(list->getScrollBar(), nullptr);
    EXPECT_TRUE(list->getScrollBar()->isVisible());
    EXPECT_EQ(list->getScrollBar()->getName(), "Lscrollbar");
    // The bar starts at 0.5 - 0.02 = 0.48, just where rows end even without a bar, so its arrival
    // does not change their width.
    EXPECT_FLOAT_EQ(list->getScrollBar()->getActiveRegion().left, 0.48f);
    EXPECT_EQ(list->getScrollBar()->getItemCount(), 7);
    EXPECT_EQ(shownRows(list), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(Lists, OwnScrollBarMovesTheTopRowClampedToTheLastRow) {
    ListBox* list = makeList(10, 4);
    window->show();
    // A fraction is cut off, so 2.7 gives row 2. Values outside 0 to 9, NaN among them, end at the
    // last row, 9. The 0 just before the NaN puts the list back at the top, so the final 9 has to
    // come from a real move.
    const std::pair<float, int> cases[] = {{2.7f, 2}, {12.0f, 9}, {-1.0f, 9}, {0.0f, 0},
                                           {std::numeric_limits<float>::quiet_NaN(), 9}};
    for (const auto& [value, top] : cases) {
        scrollBy(list, value);
        EXPECT_EQ(list->getFirstVisibleItem(), top) << value;
    }
    // The top row may pass the last full page: four slots from row 8 would reach row 11, but only
    // 8 and 9 exist.
    scrollBy(list, 8.0f);
    EXPECT_EQ(shownRows(list), (std::vector<int>{8, 9})) << "the window is bounded by the last row";
}

// An id of 0 is not enough to scroll. The list has to look at which widget the trigger belongs to,
// and cope with a trigger that has none.
TEST_F(Lists, IdZeroTriggerFromAnotherWidgetDoesNotScrollTheList) {
    ListBox* list = makeList(10, 4);
    window->show();
    PushButton neighbour("N", window, false);
    TriggerValueEvent fromNeighbour(0);
    fromNeighbour.setWidget(&neighbour);
    fromNeighbour.setValue(5.0f);
    TriggerValueEvent fromBinding(0);  // a key binding's trigger has no widget
    fromBinding.setValue(6.0f);
    for (TriggerEvent* stray : {static_cast<TriggerEvent*>(&fromNeighbour), static_cast<TriggerEvent*>(&fromBinding)}) {
        PointerInputEvent event(0);
        event.triggers.push_back(stray);
        list->handleInput(event, true);
        // Both stray values, 5 and 6, are valid rows, so if the list took either one the top row
        // would visibly change.
        EXPECT_EQ(list->getFirstVisibleItem(), 0);
        EXPECT_EQ(shownRows(list), (std::vector<int>{0, 1, 2, 3}));
    }
}

TEST_F(Lists, ClickOnAVisibleRowRaisesTheActivateTriggerWithItsIndex) {
    ListBox* list = makeList(10, 4);
    list->setTrigger(kTriggerActivate, 7);
    window->show();
    scrollBy(list, 4.0f);
    // With row 4 on top, the slots run down from 0.9 in steps of 0.1. The height 0.65 lies in the
    // third slot, 0.7 to 0.6, which holds row 4 + 2 = 6.
    click(0.2f, 0.65f);  // the third row shown
    EXPECT_EQ(list->getSelectedIndex(), 6);
    EXPECT_EQ(list->getSelectedText(), "r6");
    EXPECT_TRUE(list->getItems()[6]->isSelected());
    // Exactly one entry: neither the earlier scrolling nor the press and release add a trigger of
    // their own. The value is the row's index in the whole list, 6, not its slot on screen.
    ASSERT_EQ(log.ids, (std::vector<int>{7}));
    EXPECT_EQ(log.values, (std::vector<float>{6.0f}));
    click(0.2f, 0.85f);  // the selection moves to the top row shown
    EXPECT_FALSE(list->getItems()[6]->isSelected());
    EXPECT_EQ(log.values.back(), 4.0f);
}

TEST_F(Lists, ValueAndStringEventsSelectFillAndEmptyTheList) {
    ListBox* list = makeList(10, 4);
    list->addDomainEvent(30, DomainEvent::kValue);
    list->addDomainEvent(31, DomainEvent::kString);
    list->addDomainEvent(32, DomainEvent::kStringList);
    window->show();
    // The kind registered for an id decides what its event does: a value selects a row, a string
    // appends one and a string list replaces them all.
    list->handleDomainEvent(DomainValueEvent(30, 3.0f));
    EXPECT_EQ(list->getSelectedIndex(), 3);
    EXPECT_EQ(list->getFirstVisibleItem(), 0) << "selecting does not scroll";
    list->handleDomainEvent(DomainStringEvent(31, "added"));
    EXPECT_EQ(list->getItems().back()->getText(), "added");
    list->handleDomainEvent(DomainStringListEvent(32, {"a", "b"}));
    // Replacing the rows drops the selection too. The old index 3 would lie outside the two new
    // rows.
    ASSERT_EQ(list->getItems().size(), 2u);
    EXPECT_EQ(list->getSelectedIndex(), -1);
    EXPECT_EQ(list->getSelectedText(), "");
    // A value of -1 empties the list, unlike a direct select() with a negative index, which
    // changes nothing.
    list->handleDomainEvent(DomainValueEvent(30, -1.0f));
    EXPECT_TRUE(list->getItems().empty());
}

TEST_F(Lists, OutOfRangeListIndicesSelectNothing) {
    ListBox* list = makeList(10, 4);
    list->addDomainEvent(30, DomainEvent::kValue);
    list->select(2);
    // 10 is one past the last row. NaN and infinity have no int value, and converting them is
    // undefined in C++, so the range has to be checked while the value is still a float.
    const float values[] = {10.0f, 1e9f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
    for (float value : values) {
        list->handleDomainEvent(DomainValueEvent(30, value));
        EXPECT_EQ(list->getSelectedIndex(), 2) << value;
        // The row count is checked as well because a value event can also empty the list.
        EXPECT_EQ(list->getItems().size(), 10u);
    }
    list->select(10);
    list->select(-2);
    EXPECT_EQ(list->getSelectedIndex(), 2);
    EXPECT_EQ(list->getSelectedText(), "r2");
}

TEST_F(Lists, SelectByTextKeepsAnUnknownTextWithNoRowSelected) {
    ListBox* list = makeList(3, 3);
    list->selectByText("r1");
    EXPECT_EQ(list->getSelectedIndex(), 1);
    // The selected text can differ from every row: the index goes to -1 and the old row is
    // deselected, but the text is kept. A combo box relies on this to show a text that its list
    // lacks.
    list->selectByText("missing");
    EXPECT_EQ(list->getSelectedIndex(), -1);
    EXPECT_FALSE(list->getItems()[1]->isSelected());
    EXPECT_EQ(list->getSelectedText(), "missing");
    // Removing a row clears the kept text, even though the removed row was not the selected one.
    list->removeItem("r0");
    EXPECT_EQ(list->getItems().size(), 2u);
    EXPECT_EQ(list->getSelectedText(), "");
}

TEST_F(Lists, RowsShowTheSelectedOrNormalColourPair) {
    ListBox* list = makeList(2, 2);
    const ColorRgba white{1, 1, 1, 1}, black{0, 0, 0, 1}, red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    // The rows exist before the colours are set, so the setters must reach them too. The first
    // colour of each pair is for the text, the second for the row's layer 2.
    list->setNormalItemColors(white, black);
    list->setSelectedItemColors(red, blue);
    list->select(1);
    const ListItem* normal = list->getItems()[0];
    const ListItem* chosen = list->getItems()[1];
    EXPECT_EQ(normal->getFontColor(), white);
    EXPECT_EQ(normal->getLayer2Color(), black);
    EXPECT_EQ(chosen->getFontColor(), red);
    EXPECT_EQ(chosen->getLayer2Color(), blue);
    EXPECT_EQ(chosen->getTextLine()->getFontColor(), red) << "the row's text line takes the row's colour";
    EXPECT_EQ(normal->getLayer2().colors.getColor(kNormal), black);
    EXPECT_TRUE(normal->getLayer2().tint);
}

TEST_F(Lists, ComboBoxLaysOutItsPartsInTheTopStripAndBelow) {
    auto* combo = new ComboBox("C", window, true);
    window->addChild(combo);
    combo->setActiveRegion(ActiveRegion::box(0.2f, 0.8f, 0.6f, 0.4f));
    // The top strip is 0.06 high, from 0.8 to 0.74. The button takes its right 0.04, the text line
    // the rest, and the list has the full width below.
    const struct {
        const Widget* part;
        float left, top, right, bottom;
    } cases[] = {{combo->getTextLine(), 0.2f, 0.8f, 0.56f, 0.74f},
                 {combo->getButton(), 0.56f, 0.8f, 0.6f, 0.74f},
                 {combo->getListBox(), 0.2f, 0.74f, 0.6f, 0.4f}};
    for (const auto& c : cases) {
        const ActiveRegion& r = c.part->getActiveRegion();
        EXPECT_NEAR(r.left, c.left, 1e-6f) << c.part->getName();
        EXPECT_NEAR(r.top, c.top, 1e-6f) << c.part->getName();
        EXPECT_NEAR(r.right, c.right, 1e-6f) << c.part->getName();
        EXPECT_NEAR(r.bottom, c.bottom, 1e-6f) << c.part->getName();
    }
    EXPECT_EQ(combo->getListBox()->getName(), "ClistBox");
    EXPECT_EQ(combo->getButton()->getName(), "Cbutton");
    window->show();
    EXPECT_TRUE(combo->getTextLine()->isVisible());
    EXPECT_TRUE(combo->getButton()->isVisible());
    EXPECT_FALSE(combo->getListBox()->isVisible()) << "showing the combo box leaves its list closed";
}

TEST_F(Lists, ComboBoxButtonTogglesTheListAndAPickBecomesTheComboBoxTrigger) {
    auto* combo = new ComboBox("C", window, true);
    window->addChild(combo);
    combo->setActiveRegion(ActiveRegion::box(0.2f, 0.8f, 0.6f, 0.4f));
    combo->setTrigger(kTriggerActivate, 9);
    combo->_showSelection = true;
    combo->setVisibleItemCount(5);  // rows 0.068 high from 0.74 down
    for (const char* text : {"a", "b", "c", "d"})
        combo->addItem(text);
    window->show();
    click(0.58f, 0.77f);
    EXPECT_TRUE(combo->getListBox()->isVisible());
    // The same spot on the button opens the list and closes it again, so the third click below
    // finds it closed and opens it for the pick.
    click(0.58f, 0.77f);
    EXPECT_FALSE(combo->getListBox()->isVisible());
    EXPECT_TRUE(log.ids.empty()) << "the button's own trigger never reaches the screen";
    click(0.58f, 0.77f);
    // Rows are 0.34 / 5 = 0.068 high, so the third runs from 0.604 to 0.536 and holds 0.57. It is
    // index 2, the value logged next to the combo box's own id 9.
    click(0.3f, 0.57f);  // the third row
    EXPECT_EQ(log.ids, (std::vector<int>{9}));
    EXPECT_EQ(log.values, (std::vector<float>{2.0f}));
    EXPECT_FALSE(combo->getListBox()->isVisible());
    EXPECT_EQ(combo->getTextLine()->getText(), "c");
}

TEST_F(Lists, ComboBoxDomainEventsChooseThroughItsList) {
    auto* combo = new ComboBox("C", window, true);
    window->addChild(combo);
    combo->_showSelection = true;
    combo->addDomainEvent(40, DomainEvent::kString);
    combo->addDomainEvent(41, DomainEvent::kValue);
    combo->addDomainEvent(42, DomainEvent::kStringList);
    // The combo box is never shown here, so its events have to work while it is hidden.
    combo->handleDomainEvent(DomainStringListEvent(42, {"x", "y", "z"}));
    EXPECT_EQ(combo->getListBox()->getItems().size(), 3u);
    combo->handleDomainEvent(DomainValueEvent(41, 1.0f));
    EXPECT_EQ(combo->getTextLine()->getText(), "y");
    combo->handleDomainEvent(DomainValueEvent(41, 7.0f));
    EXPECT_EQ(combo->getListBox()->getSelectedIndex(), 1) << "an index past the rows chooses nothing";
    // A string event chooses by text here, where on a plain list box it appends a row. No row
    // reads "Zed", so the text line shows it while the list's index falls from 1 to -1.
    combo->handleDomainEvent(DomainStringEvent(40, "Zed"));
    EXPECT_EQ(combo->getTextLine()->getText(), "Zed");
    EXPECT_EQ(combo->getListBox()->getSelectedIndex(), -1);
}
