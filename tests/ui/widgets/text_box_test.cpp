// The text box against the recording implementation factory, whose text lines measure 0.01
// window units a character: line breaking as a table of texts, the window of visible lines with
// its scroll bar, and the wrapping and zero-line faults it mends.

#include "recording_impl_factory.h"

#include "ui/widgets/domain_events.h"
#include "ui/widgets/scroll_bar.h"
#include "ui/widgets/slider.h"
#include "ui/widgets/text_box.h"
#include "ui/widgets/text_line.h"
#include "ui/widgets/ui_subsystem.h"
#include "ui/widgets/window.h"

#include <gtest/gtest.h>

using namespace VykUi;

namespace {

class TextBoxes : public ::testing::Test {
protected:
    void SetUp() override { window = ui.createWindowAt("W", QmPoint2D(0.0f, 1.0f), QmPoint2D(1.0f, 0.0f)); }
    void TearDown() override { ui.destroyWindow(window); }
    // A box whose text area is `characters` wide (0.02 is kept for the scroll bar).
    TextBox* makeBox(int characters, int visible) {
        auto* box = new TextBox("X", window);
        box->setActiveRegion(ActiveRegion::box(0.1f, 0.9f, 0.1f + 0.01f * float(characters) + 0.02f, 0.6f));
        box->setVisibleLineCount(visible);
        window->addChild(box);
        return box;
    }
    static std::vector<std::string> texts(const TextBox* box) {
        std::vector<std::string> out;
        for (const TextLine* line : box->getLines())
            out.push_back(line->getText());
        return out;
    }
    static std::vector<int> shownLines(const TextBox* box) {
        std::vector<int> out;
        for (std::size_t i = 0; i < box->getLines().size(); ++i)
            if (box->getLines()[i]->isVisible())
                out.push_back(int(i));
        return out;
    }

    VykUiTest::RecordingImplFactory factory;
    UISubsystem ui;
    Window* window = nullptr;
};

} // namespace

TEST_F(TextBoxes, BreaksTextAtSpacesWithinTheWidthAndAtLineFeeds) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"the quick brown fox", {"the quick", "brown fox"}},
        {"abcdefghijklmno", {"abcdefghij", "klmno"}},       // a word wider than a line is cut
        {"ab\ncd", {"ab", "cd"}},
        {"ab\n", {"ab", ""}},
        {"  lead wordy next", {"  lead", "wordy next"}},  // leading spaces of a continuation dropped
        {"", {""}},
        // A line that fits ends at its line feed, wherever the window's last space stands: once
        // broken at its last word, and a rest that fitted whole kept its feed inside one line.
        {"ab cd ef\ngh ij", {"ab cd ef", "gh ij"}},
        {"ab cd efgh\nij", {"ab cd efgh", "ij"}},
        {"ab cd\nef", {"ab cd", "ef"}},
    };
    for (const Case& c : cases) {
        TextBox* box = makeBox(10, 8);
        box->setText(c.text);
        EXPECT_EQ(texts(box), c.lines) << c.text;
        window->deleteChild(box);
    }
}

TEST_F(TextBoxes, EachStringOfAListStartsANewLine) {
    TextBox* box = makeBox(20, 4);
    box->addDomainEvent(5, DomainEvent::kStringList);
    box->handleDomainEvent(DomainStringListEvent(5, {"one", "two"}));
    EXPECT_EQ(texts(box), (std::vector<std::string>{"one", "two"}));
}

// The window shows exactly the visible line count: with 3 visible lines, a fourth line brings
// the scroll bar and leaves lines 1 to 3 shown, not four lines.
TEST_F(TextBoxes, ShowsExactlyItsVisibleLinesAndScrollsThroughTheRest) {
    TextBox* box = makeBox(10, 3);
    window->show();
    box->setText("l0\nl1\nl2");
    EXPECT_EQ(box->getScrollBar(), nullptr);
    EXPECT_EQ(shownLines(box), (std::vector<int>{0, 1, 2}));
    box->setText("l0\nl1\nl2\nl3");
    ASSERT_NE(box->getScrollBar(), nullptr);
    EXPECT_EQ(box->getScrollBar()->getItemCount(), 4);
    EXPECT_EQ(shownLines(box), (std::vector<int>{1, 2, 3}));
    // Lines stack from the box's top, one line height each.
    EXPECT_NEAR(box->getLines()[1]->getActiveRegion().top, 0.9f, 1e-6);
    EXPECT_NEAR(box->getLines()[3]->getActiveRegion().bottom, 0.6f, 1e-6);
}

// A message box's reasons open at their first line with the scroll bar at its top, over all the
// lines: five unreadable files once showed as their last three, the first name unseen.
TEST_F(TextBoxes, BoxOpeningAtItsFirstLineScrollsDownToTheRest) {
    TextBox* box = makeBox(10, 3);
    box->setOpensAtFirstLine(true);
    window->show();
    box->setText("f1\nf2\nf3\nf4\nf5");
    ASSERT_NE(box->getScrollBar(), nullptr);
    EXPECT_EQ(shownLines(box), (std::vector<int>{0, 1, 2}));
    EXPECT_FLOAT_EQ(box->getScrollBar()->getValue(), 0.0f);
    EXPECT_NEAR(box->getLines()[0]->getActiveRegion().top, 0.9f, 1e-6);
    EXPECT_EQ(box->getScrollBar()->getItemCount(), 5);
    // A text that fits shows whole, as before.
    box->setText("only");
    EXPECT_EQ(shownLines(box), (std::vector<int>{0}));
}

// Every line of a long reason can be brought into sight: the layout's own bar shows only while
// lines are hidden, the wheel over the box steps a line (down the text as it turns toward the
// player), a screen's keys step any number within the text, and the bar follows. A list of seven
// unreadable files once showed two and a half of them with no bar and no way to the rest.
TEST_F(TextBoxes, LayoutBarWheelAndStepsBringEveryLineIntoSight) {
    TextBox* box = makeBox(10, 3);
    box->setOpensAtFirstLine(true);
    auto* bar = new ScrollBar("Layout", box, true);
    bar->setActiveRegion(ActiveRegion::box(0.18f, 0.9f, 0.2f, 0.6f));
    box->setScrollBar(bar);
    window->show();
    EXPECT_FALSE(bar->isVisible()) << "no bar while nothing is hidden";
    box->setText("f1\nf2\nf3\nf4\nf5\nf6\nf7");
    ASSERT_EQ(box->getScrollBar(), bar);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->getItemCount(), 7);
    EXPECT_EQ(bar->getVisibleItemCount(), 3);
    EXPECT_EQ(shownLines(box), (std::vector<int>{0, 1, 2}));

    const auto wheel = [&](float x, float y, float step) {
        PointerInputEvent event(0);
        event.x = x;
        event.y = y;
        event.wheel = step;
        event.flags = PointerInputEvent::kWheel;
        box->handleInput(event, true);
        return event.consumed;
    };
    EXPECT_TRUE(wheel(0.12f, 0.75f, -0.1f));
    EXPECT_EQ(shownLines(box), (std::vector<int>{1, 2, 3}));
    EXPECT_FLOAT_EQ(bar->getValue(), 1.0f);
    EXPECT_FALSE(wheel(0.5f, 0.3f, -0.1f)) << "the wheel away from the box scrolls nothing";
    EXPECT_EQ(shownLines(box), (std::vector<int>{1, 2, 3}));
    wheel(0.12f, 0.75f, 0.1f);
    EXPECT_EQ(shownLines(box), (std::vector<int>{0, 1, 2}));

    box->scrollLines(2);
    EXPECT_EQ(shownLines(box), (std::vector<int>{2, 3, 4}));
    const float thumbAtLine2 = bar->getSlider()->getThumbRegion().top;
    box->scrollLines(1 << 20);  // past the end stops at the last lines
    EXPECT_EQ(shownLines(box), (std::vector<int>{4, 5, 6}));
    EXPECT_LT(bar->getSlider()->getThumbRegion().top, thumbAtLine2) << "the thumb follows the text down";
    EXPECT_FLOAT_EQ(bar->getValue(), 4.0f);
    EXPECT_EQ(box->getFirstShownLine(), 4);
    box->scrollLines(-(1 << 20));
    EXPECT_EQ(shownLines(box), (std::vector<int>{0, 1, 2}));

    // A shorter text hides the bar again; a text that fits takes no steps.
    box->setText("one\ntwo");
    EXPECT_FALSE(bar->isVisible());
    box->scrollLines(1);
    EXPECT_EQ(shownLines(box), (std::vector<int>{0, 1}));
    // A bar shorter than four of its buttons (a message's three lines) keeps half its length
    // for the thumb's track.
    auto* shortBar = new ScrollBar("Short", box, true);
    shortBar->setActiveRegion(ActiveRegion::box(0.18f, 0.52f, 0.2f, 0.43f));
    box->setScrollBar(shortBar);
    const ActiveRegion track = shortBar->getSlider()->getActiveRegion();
    EXPECT_NEAR(track.top - track.bottom, 0.045f, 1e-5);
}

// A press and drag on the bar's thumb moves the text with it, and the box itself is not left
// armed under it: it was, and its lines were drawn in the armed state's colours, unseen.
TEST_F(TextBoxes, DraggingTheThumbScrollsAndLeavesTheBoxUnarmed) {
    TextBox* box = makeBox(10, 3);
    box->setOpensAtFirstLine(true);
    auto* bar = new ScrollBar("Layout", box, true);
    bar->setActiveRegion(ActiveRegion::box(0.18f, 0.9f, 0.2f, 0.6f));
    box->setScrollBar(bar);
    window->show();
    box->setText("f1\nf2\nf3\nf4\nf5\nf6\nf7");
    const ActiveRegion thumb = bar->getSlider()->getThumbRegion();
    const float x = 0.19f;
    const auto pointer = [&](float y, int flags) {
        PointerInputEvent event(0);
        event.x = x;
        event.y = y;
        event.flags = flags;
        event.leftDown = (flags & PointerInputEvent::kLeftReleased) == 0;
        box->handleInput(event, true);
    };
    const float grip = (thumb.top + thumb.bottom) / 2.0f;
    pointer(grip, PointerInputEvent::kPosition | PointerInputEvent::kLeftPressed);
    for (float y = grip - 0.02f; y > 0.66f; y -= 0.02f)
        pointer(y, PointerInputEvent::kPosition | PointerInputEvent::kDragY);
    pointer(0.66f, PointerInputEvent::kPosition | PointerInputEvent::kLeftReleased);
    EXPECT_GT(box->getFirstShownLine(), 0) << "the drag moved the text";
    EXPECT_EQ(box->getFirstShownLine(), int(bar->getValue()));
    EXPECT_FALSE(box->isArmed());
}

// A box too narrow for one character still ends its wrapping, one character a line.
TEST_F(TextBoxes, WrapThatCannotFitACharacterStillAdvances) {
    TextBox* box = makeBox(0, 3);
    box->setText("abc");
    EXPECT_EQ(texts(box), (std::vector<std::string>{"a", "b", "c"}));
}

// No visible lines: nothing is laid out or shown, and nothing divides by zero.
TEST_F(TextBoxes, ZeroLineBoxShowsNothing) {
    TextBox* box = makeBox(10, 0);
    window->show();
    box->setText("some words here");
    EXPECT_TRUE(shownLines(box).empty());
}

// A centred box (the message box's text) keeps a margin of the scroll bar's width on both sides,
// so its centred lines sit in the box's middle, and a text of fewer lines than the box shows is
// centred in its height; a left box keeps its lines at the top, from its left edge.
TEST_F(TextBoxes, CentredBoxCentresItsLinesAcrossAndDown) {
    TextBox* box = makeBox(12, 4);  // 0.1 to 0.24 across, 0.9 to 0.6 down: 0.075 a line
    box->setCentred(true);
    window->show();
    box->setText("the quick brown fox");  // ten characters a line between the margins
    EXPECT_EQ(texts(box), (std::vector<std::string>{"the quick", "brown fox"}));
    for (const TextLine* line : box->getLines()) {
        EXPECT_EQ(line->getAlignment(), TextLine::kCentre);
        EXPECT_NEAR(line->getActiveRegion().left, 0.12f, 1e-6);
        EXPECT_NEAR(line->getActiveRegion().right, 0.22f, 1e-6);
    }
    EXPECT_NEAR(box->getLines()[0]->getActiveRegion().top, 0.9f - 0.075f, 1e-6);
    EXPECT_NEAR(box->getLines()[1]->getActiveRegion().bottom, 0.6f + 0.075f, 1e-6);

    box->setCentred(false);
    box->setText("ab");
    EXPECT_EQ(box->getLines()[0]->getAlignment(), TextLine::kLeft);
    EXPECT_NEAR(box->getLines()[0]->getActiveRegion().left, 0.1f, 1e-6);
    EXPECT_NEAR(box->getLines()[0]->getActiveRegion().top, 0.9f, 1e-6);
}
