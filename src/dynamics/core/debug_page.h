#pragma once
// Text pages a car can fill with its state for a developer display: a page holds lines, a
// line holds fields, a field holds one text. The drag-race and road-race cars build the same
// three pages through buildCarPage; nothing in the game asks for one.

#include "dynamics/core/wheel_order.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace VykDebug {

class DebugField {
public:
    explicit DebugField(std::string text) : _text(std::move(text)) {}
    virtual ~DebugField() = default;
    const std::string& getText() const { return _text; }

private:
    std::string _text;
};

class DebugLine {
public:
    virtual ~DebugLine() = default;
    void addField(const std::string& text) { _fields.emplace_back(text); }
    const std::vector<DebugField>& getFields() const { return _fields; }
    // The fields joined without separators.
    std::string getText() const;

private:
    std::vector<DebugField> _fields;
};

class DebugPage {
public:
    virtual ~DebugPage() = default;
    // Appends an empty line and answers its index.
    int addLine();
    // Appends a field to an existing line; a text for a line that does not exist is dropped.
    void addField(int lineIndex, const std::string& text);
    int getLineCount() const { return int(_lines.size()); }
    const DebugLine& getLine(int i) const { return _lines[std::size_t(i)]; }

private:
    std::vector<DebugLine> _lines;
};

} // namespace VykDebug

namespace VykDynamics {

// What a car's pages show of it.
struct CarPageSource {
    std::int32_t carId = 0;
    std::int32_t motionMode = 0;  // 1 simple or 2 towed: no pages
    std::int32_t bodyState = 0;   // 1 stopped
    struct Wheel {
        std::int32_t constraintState = 0;  // bits 1 g, 2 a, 4 o, 8 r, 16 t
        float normalForce = 0.0f;          // lb
        float lateralForce = 0.0f;
        float longitudinalForce = 0.0f;
    };
    std::array<Wheel, kWheelCount> wheels{};  // by WheelIndex
    float position[3] = {};                   // ft
    float distance = 0.0f;                    // ft down the strip
    float lateralG = 0.0f, longitudinalG = 0.0f;
};

constexpr std::int32_t kDebugPageCount = 4;

// The page of an index: null for index 0 and for a car in the simple or towed motion; pages 1
// to 3 filled; any other index throws "Bad pageIndex, out of range" with the car's class name.
// The index is checked before the page is made, so a refused index leaves nothing behind.
std::unique_ptr<VykDebug::DebugPage> buildCarPage(std::int32_t index, const CarPageSource& source,
                                                  const char* carClassName);

void fillCarPage1(VykDebug::DebugPage& page, const CarPageSource& source);
void fillCarPage2(VykDebug::DebugPage& page, const CarPageSource& source);
void fillCarPage3(VykDebug::DebugPage& page, const CarPageSource& source);

// A number as the pages write it: rounded to the given decimals (0, 1 or 3) by adding 0.5 to
// the scaled value and truncating toward zero.
std::string formatPageNumber(float value, int decimals);

} // namespace VykDynamics
