/*
 * Scrolls wrapped text upward through a fixed set of line widgets that travel at most about one
 * line before being reused. setText splits and wraps the text into textLines and rewinds the
 * scroll. The periodic timer made by start drives tick, which raises the widgets by a fraction of
 * a line while the top one fades out and the bottom one fades in. Once a whole line is covered,
 * layout puts the widgets back and fillFrom hands them text from the next index. The object owns
 * both the widgets and the timer.
 */
#include "ui/widgets/scrolling_text_area.h"

#include "core/time/master_clock.h"
#include "core/time/timeout_timer_factory.h"
#include "core/time/timer_factory.h"
#include "ui/widgets/text_line.h"

#include <algorithm>
#include <cmath>

namespace VykVORNX {

namespace {

constexpr float kCountSlack = 0.0001f;  // lines; keeps 0.5 high from rounding up to 21
constexpr float kStepSlack = 0.000001f; // screen fractions; float steps that just miss a line

const VykUi::ColorRgba kWhite{1.0f, 1.0f, 1.0f, 1.0f};

VykUi::FontPattern linePattern() {
    VykUi::FontPattern pattern;
    pattern.face = "Eras18";
    pattern.pointSize = 20;
    pattern.weight = 400;
    pattern.slant = 0;
    pattern.style = 1;
    pattern.colors = VykUi::ColorSet(kWhite);
    pattern.updateKey();
    return pattern;
}

} // namespace

ScrollingTextArea::ScrollingTextArea(VykUi::Widget* parent, const std::string& text_, const VykUi::ActiveRegion& area_,
                                     int alignment_)
    : text(text_), area(area_.boxOnly()), alignment(alignment_) {
    const float height = area.top - area.bottom;
    // A partly covered line still gets a widget. An area without height gets none, and the other
    // methods allow for an empty list.
    lineCount = height > 0.0f ? int(std::ceil(height / kLineHeight - kCountSlack)) : 0;
    const VykUi::FontPattern pattern = linePattern();
    for (int i = 0; i < lineCount; ++i) {
        auto* line = new VykUi::TextLine(std::string(), parent);
        line->setActiveRegion(VykUi::ActiveRegion::box(area.left, area.top - float(i) * kLineHeight, area.right,
                                                       area.top - float(i + 1) * kLineHeight));
        line->setAlignment(alignment);
        line->setFontColor(VykUi::kActive, kWhite);
        line->setColor(kWhite);
        line->setFontPattern(pattern, false);
        lineWidgets.push_back(line);
    }
    // Comes last because wrapping measures with the first widget, which needs its region and font
    // by then.
    setText(text_);
}

ScrollingTextArea::~ScrollingTextArea() {
    // The timer goes first: its callback holds this object and walks the line widgets deleted
    // below.
    if (timer != nullptr) {
        timer->stop();
        VykTime::TimerFactory::destroyTimer(timer);
        timer = nullptr;
    }
    for (VykUi::TextLine* line : lineWidgets)
        delete line;
    lineWidgets.clear();
    textLines.clear();
}

// Cuts one paragraph into lines that fit the first line's width; a word wider than a whole line
// drops the rest of its paragraph.
void ScrollingTextArea::wrapParagraph(std::string paragraph) {
    // Needs at least one widget; setText checks that before calling.
    VykUi::TextLine* first = lineWidgets.front();
    const VykUi::ActiveRegion box = first->getActiveRegion().boxOnly();
    if (first->getTextExtent(paragraph).first <= (box.right - box.left) - kWrapMargin) {
        textLines.push_back(paragraph);
        return;
    }
    VykUi::ActiveRegion narrowed = box;
    narrowed.right -= kWrapMargin;
    // The added space gives the last word a break after it, so it can be cut off like the others.
    paragraph += ' ';
    while (!paragraph.empty()) {
        const int fit = first->countFittingCharacters(paragraph, 0, narrowed);
        if (fit <= 0)
            return;
        if (fit >= int(paragraph.size())) {
            textLines.push_back(paragraph);
            return;
        }
        // The search includes the position just past the fitting characters, so a word that ends
        // exactly at the limit stays on the line. For "aaa bbb " with 3 characters fitting, the
        // space at index 3 is found and "aaa" is stored.
        const std::size_t cut = paragraph.rfind(' ', std::size_t(fit));
        if (cut == std::string::npos || cut == 0)
            return;
        textLines.push_back(paragraph.substr(0, cut));
        paragraph.erase(0, cut);
        // The rest now begins with the space at the cut, and this removes that one space so that
        // the next line starts with its word.
        paragraph.erase(0, paragraph.find(' ') + 1);
    }
}

void ScrollingTextArea::setText(const std::string& text_) {
    text = text_;
    textLines.clear();
    std::string rest = text;
    while (!rest.empty()) {
        // Only the pair "\r\n" ends a paragraph. "a\r\n\r\nb" yields "a", an empty paragraph and
        // "b", while a break at the very end adds nothing.
        const std::size_t end = rest.find("\r\n");
        std::string paragraph = rest.substr(0, end);
        rest = end == std::string::npos ? std::string() : rest.substr(end + 2);
        if (lineWidgets.empty())
            textLines.push_back(paragraph);
        else
            wrapParagraph(paragraph);
    }
    // Reset before layout, which derives both the positions and the two alphas from the offset.
    scrollOffset = 0.0f;
    firstLineIndex = 0;
    layout();
    fillFrom(0, false);
}

void ScrollingTextArea::applyAlpha(VykUi::TextLine* line, float alpha) {
    VykUi::ColorRgba colour = line->getFontColor();
    colour.alpha = alpha;
    line->setFontColor(VykUi::kActive, colour);
    line->setColor(colour);
}

void ScrollingTextArea::layout() {
    if (lineWidgets.empty())
        return;
    // At offset 0 the top line is opaque and the bottom one fully transparent; halfway through a
    // line both stand at 0.5.
    topAlpha = 1.0f - scrollOffset / lineHeight;
    applyAlpha(lineWidgets.front(), topAlpha);
    int i = 0;
    for (VykUi::TextLine* line : lineWidgets) {
        // Rows start one line below their place in the area, so at offset 0 the first row leaves a
        // line free above it, and the growing offset lifts the rows into that space.
        const float top = (scrollOffset - kLineHeight) + (area.top - kLineHeight * float(i));
        const float bottom = (scrollOffset - kLineHeight) + (area.top - kLineHeight * float(i + 1));
        line->setActiveRegion(VykUi::ActiveRegion::box(area.left, top, area.right, bottom));
        ++i;
    }
    bottomAlpha = scrollOffset / lineHeight;
    applyAlpha(lineWidgets.back(), bottomAlpha);
}

// From the given text line on, top down; after the last text line one empty line, then the
// first again. A fresh text fills only as far as its lines reach.
void ScrollingTextArea::fillFrom(int index, bool everyWidget) {
    const int count = int(textLines.size());
    int k = index;
    for (VykUi::TextLine* line : lineWidgets) {
        if (!everyWidget && k >= count)
            return;
        if (k >= count) {
            line->setText(std::string());
            k = 0;
        } else {
            line->setText(textLines[std::size_t(k)]);
            ++k;
        }
    }
}

void ScrollingTextArea::start() {
    for (VykUi::TextLine* line : lineWidgets)
        line->show();
    // The timer is made on the first start and kept through stop, and the scroll offset is kept
    // too, so a later start goes on from the same position.
    if (timer == nullptr) {
        timer = VykTime::TimeoutTimerFactory::createPeriodicTimer(&ScrollingTextArea::tick,
                                                                  VykTime::MasterClock::getSingletonPtr(), this, 0);
        timer->setTimeout(kPeriod, 0);
    }
    timer->start();
}

void ScrollingTextArea::stop() {
    // Stopped before the lines are hidden, because a tick shows every line again.
    if (timer != nullptr)
        timer->stop();
    for (VykUi::TextLine* line : lineWidgets)
        line->hide();
}

void ScrollingTextArea::tick(float, std::uint32_t) {
    const float step = lineHeight / float(stepsPerLine);
    scrollOffset += step;
    // With 4 steps per line, three ticks move the rows and the fourth ends up here. The slack
    // catches a sum of float steps that lands just short of the full line.
    if (scrollOffset >= lineHeight - kStepSlack) {
        // Rounding could still make the quotient fall below 1, hence the minimum of one line; the
        // clamp that follows removes the tiny negative offset this may leave.
        scrollOffset -= std::max(1.0f, std::floor((scrollOffset + kStepSlack) / lineHeight)) * lineHeight;
        scrollOffset = std::max(scrollOffset, 0.0f);
        layout();
        ++firstLineIndex;
        if (firstLineIndex >= int(textLines.size()))
            firstLineIndex = 0;
        fillFrom(firstLineIndex, true);
        return;
    }
    if (!lineWidgets.empty()) {
        topAlpha = std::max(0.0f, topAlpha - step / lineHeight);
        applyAlpha(lineWidgets.front(), topAlpha);
    }
    // With a single widget, front and back are the same line, and the rising alpha would overwrite
    // the falling one.
    if (lineWidgets.size() >= 2) {
        bottomAlpha += step / lineHeight;
        applyAlpha(lineWidgets.back(), bottomAlpha);
    }
    for (VykUi::TextLine* line : lineWidgets) {
        VykUi::ActiveRegion r = line->getActiveRegion();
        // Moves on from the widget's current region, so the positions build up tick by tick until
        // layout sets them afresh.
        r.top += step;
        r.bottom += step;
        line->hide();
        line->setActiveRegion(r);
        line->show();
    }
}

} // namespace VykVORNX
