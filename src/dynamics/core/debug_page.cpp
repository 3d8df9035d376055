/*
 * Fills text pages with a car's state. buildCarPage decides whether a page is due, allocates it
 * and passes it to one of three fill functions. Those append lines in display order, using the
 * index from addLine to attach further fields to the same line. Numbers pass through
 * formatPageNumber and wheels through kPageOrder, so wheel rows follow the page's order whatever
 * the storage order is.
 */
#include "dynamics/core/debug_page.h"

#include "core/error.h"

#include <cmath>
#include <sstream>

namespace VykDebug {

std::string DebugLine::getText() const {
    std::string text;
    for (const DebugField& field : _fields)
        text += field.getText();
    return text;
}

int DebugPage::addLine() {
    _lines.emplace_back();
    // The index is taken after the append, so the first line of a page is 0.
    return int(_lines.size()) - 1;
}

void DebugPage::addField(int lineIndex, const std::string& text) {
    // The signed check comes before the cast, because a negative index turned into std::size_t
    // would become a huge subscript.
    if (lineIndex >= 0 && lineIndex < int(_lines.size()))
        _lines[std::size_t(lineIndex)].addField(text);
}

} // namespace VykDebug

namespace VykDynamics {

namespace {

// The wheels in the pages' order.
constexpr WheelIndex kPageOrder[kWheelCount] = {WheelIndex::LeftFront, WheelIndex::RightFront, WheelIndex::LeftRear,
                                               WheelIndex::RightRear};
// Parallel to kPageOrder: entry i labels the wheel at kPageOrder[i], so both arrays must be
// reordered together.
constexpr const char* kWheelLabels[kWheelCount] = {"LF ", "RF ", "LR ", "RR "};

// The inner addLine call finishes before addField runs, so the index it passes always names an
// existing line.
void addLineWith(VykDebug::DebugPage& page, const std::string& text) { page.addField(page.addLine(), text); }

void pageHeader(int number, std::int32_t carId, VykDebug::DebugPage& page) {
    const int line = page.addLine();
    page.addField(line, "Page: 0" + std::to_string(number) + "  CarID: ");
    page.addField(line, std::to_string(carId));
}

std::string numbers(std::initializer_list<float> values, int decimals) {
    std::string text;
    for (float v : values) {
        // An empty text marks the first value, so separators appear only between numbers.
        if (!text.empty())
            text += ' ';
        text += formatPageNumber(v, decimals);
    }
    return text;
}

// Writes one letter per constraint bit, upper case when the bit is set. State 5 has bits 1 and 4
// set and gives "GaOrt"; state 0 gives "gaort".
std::string constraintLetters(std::int32_t state) {
    static const char kLetters[] = "gaort";
    std::string text;
    for (int bit = 0; bit < 5; ++bit) {
        const char c = kLetters[bit];
        text += (state & (1 << bit)) != 0 ? char(c - 'a' + 'A') : c;
    }
    return text;
}

} // namespace

std::string formatPageNumber(float value, int decimals) {
    const float scale = decimals == 0 ? 1.0f : decimals == 1 ? 10.0f : 1000.0f;
    // With one decimal, 12.34 becomes 123.4, then 123.9 after the 0.5, is truncated to 123 and
    // returns as 12.3.
    const float rounded = std::trunc(value * scale + 0.5f) / scale;
    std::ostringstream stream;
    // The stream's default format drops trailing zeros and keeps six significant digits, so 12.0
    // is written as "12".
    stream << rounded;
    return stream.str();
}

std::unique_ptr<VykDebug::DebugPage> buildCarPage(std::int32_t index, const CarPageSource& source,
                                                  const char* carClassName) {
    if (index == 0)
        return nullptr;
    // This test precedes the range check, so a car in either of these modes gets null even for an
    // index that would otherwise throw.
    if (source.motionMode == 1 || source.motionMode == 2)
        return nullptr;
    if (index < 0 || index >= kDebugPageCount)
        throw VykError::Error("Bad pageIndex, out of range", carClassName, "getPage");
    auto page = std::make_unique<VykDebug::DebugPage>();
    if (index == 1)
        fillCarPage1(*page, source);
    else if (index == 2)
        fillCarPage2(*page, source);
    else
        fillCarPage3(*page, source);
    return page;
}

void fillCarPage1(VykDebug::DebugPage& page, const CarPageSource& source) {
    pageHeader(1, source.carId, page);
    addLineWith(page, "Constraints:");
    addLineWith(page, source.bodyState == 1 ? "VMS: Stopped" : "VMS: Normal");
    const int model = page.addLine();
    page.addField(model, "DynModel: ");
    page.addField(model, "?");
    // Pair 0 reads entries 0 and 1 of kPageOrder, the front wheels, and pair 1 reads entries 2 and
    // 3, the rear wheels.
    for (int pair = 0; pair < 2; ++pair) {
        const auto& a = source.wheels[std::size_t(toInt(kPageOrder[2 * pair]))];
        const auto& b = source.wheels[std::size_t(toInt(kPageOrder[2 * pair + 1]))];
        addLineWith(page, constraintLetters(a.constraintState) + "  " + constraintLetters(b.constraintState));
    }
    addLineWith(page, "Forces Nor,Lat,Lon:");
    for (int i = 0; i < kWheelCount; ++i) {
        const auto& w = source.wheels[std::size_t(toInt(kPageOrder[i]))];
        const int line = page.addLine();
        page.addField(line, kWheelLabels[i]);
        page.addField(line, numbers({w.normalForce, w.lateralForce, w.longitudinalForce}, 0));
    }
    const int position = page.addLine();
    page.addField(position, "(X,Y,Z) = ");
    page.addField(position, formatPageNumber(source.position[0], 1) + ' ' + formatPageNumber(source.position[1], 1) +
                                ' ' + formatPageNumber(source.position[2], 3));
    const int distance = page.addLine();
    page.addField(distance, "TD= ");
    page.addField(distance, formatPageNumber(source.distance, 0));
}

void fillCarPage2(VykDebug::DebugPage& page, const CarPageSource& source) {
    pageHeader(2, source.carId, page);
    addLineWith(page, "Acceleration:");
    const int line = page.addLine();
    page.addField(line, "Lat,Lon G= ");
    page.addField(line, numbers({source.lateralG, source.longitudinalG}, 3));
}

void fillCarPage3(VykDebug::DebugPage& page, const CarPageSource& source) {
    pageHeader(3, source.carId, page);
    addLineWith(page, "***NYI***:");
}

} // namespace VykDynamics
