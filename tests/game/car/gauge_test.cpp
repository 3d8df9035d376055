// The dash gauges built from node trees named by the model grammar: which factory takes which
// node, the needle's angles and speed limit, the bar's sections, the digits and the indicators.
#include "engine/scene/qm_zbuffer_property.h"
#include "game/car/bar_car_guage.h"
#include "game/car/numeric_car_guage.h"
#include "game/car/switch_car_indicator.h"
#include "game/car/gauge_tree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace VykVORNX;
using namespace GaugeTree;

namespace {

struct Collected {
    QmRef<QmNode> root;
    std::vector<std::unique_ptr<CarGuage>> gauges;
    std::vector<CarGuage*> raw;
    explicit Collected(QmNode* tree) : root(tree) {
        collectGauges(makeGaugeFactories(), tree, raw);
        for (CarGuage* g : raw)
            gauges.emplace_back(g);
    }
};

TEST(CarGauges, FactoriesTakeTheirNodesAndOtherNamesAreSearchedBelow) {
    struct Case {
        const char* name;
        const char* kind;  // which gauge class, "" none, "null" a factory gave no gauge
    } cases[] = {
        {"VYK_ANALOG_", "null"},       // the bare analog prefix is accepted (its needle is missing)
        {"VYK_COUNTER_", ""},          // the others need a character after the prefix
        {"VYK_BAR_", ""},
        {"VYK_TEXT_", ""},
        {"vyk_bar_oil", "bar"},        // case does not matter
        {"VYK_COUNTER_MPH", "numeric"},
        {"Vyk_Text_shift", "switch"},
        {"VY", ""},
        {"VYX_ANALOG_A", ""},
    };
    for (const Case& c : cases) {
        Collected found(node(c.name));
        SCOPED_TRACE(c.name);
        if (std::string(c.kind).empty()) {
            EXPECT_TRUE(found.raw.empty());
            continue;
        }
        ASSERT_EQ(found.raw.size(), 1u);
        CarGuage* g = found.raw[0];
        if (std::string(c.kind) == "null")
            EXPECT_EQ(g, nullptr);
        else if (std::string(c.kind) == "bar")
            EXPECT_NE(dynamic_cast<BarCarGuage*>(g), nullptr);
        else if (std::string(c.kind) == "numeric")
            EXPECT_NE(dynamic_cast<NumericCarGuage*>(g), nullptr);
        else
            EXPECT_NE(dynamic_cast<SwitchCarIndicator*>(g), nullptr);
    }
    // A gauge inside a plain node is found; children of a gauge node are not searched.
    Collected nested(node("Dash", {node("Frame", {node("VYK_TEXT_SHIFT", {node("VYK_TEXT_INNER")})}), node("VYX")}));
    ASSERT_EQ(nested.raw.size(), 1u);
    EXPECT_EQ(nested.raw[0]->getName(), "SHIFT");
}

// A tachometer: needle at 0 rpm turned 0.5 rad, maximum mark at 9000 turned 0.2 rad.
QmNode* tachometer(QmGeometry*& needleShape) {
    needleShape = shape();
    return node("VYK_ANALOG_RPM", {turned(node("VYK_ANALOG_RPM_NEEDLE_0", {needleShape}), 0.5f),
                                   turned(node("VYK_ANALOG_RPM_MAX_9000"), 0.2f)});
}

TEST(CarGauges, NeedleTakesItsLimitsFromItsNodesAndTurnsAtMostTwelvePointSixRadiansASecond) {
    QmGeometry* needleShape = nullptr;
    Collected found(tachometer(needleShape));
    ASSERT_EQ(found.raw.size(), 1u);
    auto* needle = dynamic_cast<AnalogCarGuage*>(found.raw[0]);
    ASSERT_NE(needle, nullptr);
    EXPECT_EQ(needle->getName(), "RPM");
    const float minAngle = 0.5f, maxAngle = 0.2f + 3.141592f;
    EXPECT_NEAR(needle->valueToAngle(0.0f), minAngle, 1e-5f);
    EXPECT_NEAR(needle->getMaxAngle(), maxAngle, 1e-5f);
    EXPECT_EQ(needle->getMaxValue(), 9000.0f);
    EXPECT_NEAR(needle->valueToAngle(4500.0f), minAngle + 0.5f * (maxAngle - minAngle), 1e-5f);
    // Above the maximum the needle turns on at the same rate; below the minimum it rests.
    EXPECT_NEAR(needle->valueToAngle(12000.0f), minAngle + 12000.0f / 9000.0f * (maxAngle - minAngle), 1e-4f);
    EXPECT_NEAR(needle->valueToAngle(-10.0f), minAngle, 1e-6f);

    // The needle shape sits 0.05 ft back and is drawn over the dial (no depth test).
    EXPECT_NEAR(needleShape->GetTranslate().y, -0.05f, 1e-6f);
    auto* z = dynamic_cast<QmZBufferProperty*>(needleShape->FindPropertyOfKind(QmProperty::ZBUFFER));
    ASSERT_NE(z, nullptr);
    EXPECT_FALSE(z->GetZBufferTest());
    EXPECT_TRUE(z->GetZBufferWrite());

    // 0.1 s allows 1.26 rad; the full-scale target lies further.
    needle->update(9000.0f, 0.1f);
    EXPECT_NEAR(needle->getCurrentAngle(), minAngle + 1.26f, 1e-5f);
    QmMatrix3x3 expected;
    expected.FromEulerAnglesXYZ(0.0f, -(minAngle + 1.26f), 0.0f);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(needleShape->GetRotate().GetEntry(i, j), expected.GetEntry(i, j), 1e-5f);
    needle->update(9000.0f, 0.4f);
    EXPECT_NEAR(needle->getCurrentAngle(), maxAngle, 1e-5f);
    needle = nullptr;
    found.gauges.clear();
    EXPECT_NEAR(needleShape->GetTranslate().y, 0.0f, 1e-6f);  // moved back when the gauge goes
}

TEST(CarGauges, NeedleOnANewRaceClockWaitsInsteadOfSteppingBackwards) {
    QmGeometry* needleShape = nullptr;
    Collected found(tachometer(needleShape));
    auto* needle = dynamic_cast<AnalogCarGuage*>(found.raw[0]);
    needle->update(9000.0f, 5.0f);  // the first update may go the whole way
    const float atFull = needle->getCurrentAngle();
    // The race clock restarts at 0.05 s: a negative step would push the needle the wrong way.
    needle->update(9000.0f, 0.05f);
    EXPECT_FLOAT_EQ(needle->getCurrentAngle(), atFull);
    needle->update(0.0f, 0.05f);
    EXPECT_FLOAT_EQ(needle->getCurrentAngle(), atFull);  // resynchronised: no step yet
    needle->update(0.0f, 0.15f);
    EXPECT_NEAR(needle->getCurrentAngle(), atFull - 1.26f, 1e-5f);
}

TEST(CarGauges, IncompleteNeedlesMakeNoGauge) {
    struct Case {
        const char* needle;
        const char* maximum;
    } cases[] = {{"VYK_ANALOG_RPM_NEEDLE", "VYK_ANALOG_RPM_MAX_9000"},   // no minimum text
                 {"VYK_ANALOG_RPM_NEEDLE_0", "VYK_ANALOG_RPM_MAX_X"},   // maximum reads 0
                 {"VYK_ANALOG_RPM_NEEDLE_10", "VYK_ANALOG_RPM_MAX_10"}, // not above the minimum
                 {"VYK_ANALOG_RPM_NEEDLE_0", "OTHER"}};
    for (const Case& c : cases) {
        Collected found(node("VYK_ANALOG_RPM", {node(c.needle, {shape()}), node(c.maximum)}));
        ASSERT_EQ(found.raw.size(), 1u);
        EXPECT_EQ(found.raw[0], nullptr) << c.needle << " " << c.maximum;
    }
}

// The bar of the grammar's example: 8 lamps of 500 then 4 of 250.
QmNode* rpmBar() {
    return node("VYK_BAR_RPM",
                {node("VYK_RPM_SECTION_1_250", {node("VYK_RPM_S1"), node("VYK_RPM_S2"), node("VYK_RPM_S3"), node("VYK_RPM_S4")}),
                 node("VYK_RPM_SECTION_0_500", {node("VYK_RPM_S1"), node("VYK_RPM_S2"), node("VYK_RPM_S3"), node("VYK_RPM_S4"),
                                                node("VYK_RPM_S5"), node("VYK_RPM_S6"), node("VYK_RPM_S7"), node("VYK_RPM_S8")}),
                 node("VYK_RPM_SECTION_1_100", {node("VYK_RPM_S1")}),  // same index: dropped
                 node("LABEL")});
}

std::string lit(const BarCarGuage& bar) {
    std::string s;
    for (const auto& section : bar.getSections()) {
        for (const LCDBar& segment : section.segments)
            s += segment.getNode()->GetAppCulled() ? '.' : '#';
        s += '|';
    }
    return s;
}

TEST(CarGauges, BarLightsTheSegmentsTheValueExceeds) {
    Collected found(rpmBar());
    auto* bar = dynamic_cast<BarCarGuage*>(found.raw.at(0));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getName(), "VYK_RPM");
    EXPECT_EQ(lit(*bar), "........|....|");  // every segment starts dark
    struct Case {
        float value;
        const char* shown;
    } cases[] = {{0.0f, "........|....|"},    {-5.0f, "........|....|"}, {1.0f, "#.......|....|"},
                 {500.0f, "#.......|....|"},  {4100.0f, "########|#...|"}, {5000.0f, "########|####|"},
                 {9000.0f, "########|####|"}, {250.0f, "#.......|....|"}};
    for (const Case& c : cases) {
        bar->update(c.value, 0.0f);
        EXPECT_EQ(lit(*bar), c.shown) << c.value;
    }
}

TEST(CarGauges, SegmentSettlesAndIgnoresARepeatedEvent) {
    QmRef<QmNode> n = new QmNode();
    LCDBar segment(1, n.Get());
    EXPECT_EQ(segment.getState(), LCDBar::OFF);
    segment.event(LCDBar::TURN_ON);
    EXPECT_EQ(segment.getState(), LCDBar::ON);
    EXPECT_FALSE(n->GetAppCulled());
    segment.event(LCDBar::TURN_ON);
    EXPECT_EQ(segment.getState(), LCDBar::ON);
    segment.event(LCDBar::TURN_OFF);
    EXPECT_EQ(segment.getState(), LCDBar::OFF);
    EXPECT_TRUE(n->GetAppCulled());
}

// Four LCD digits (positions 0-3) of seven segments each, named as the grammar says.
QmNode* mphCounter() {
    QmNode* counter = node("VYK_COUNTER_MPH");
    for (int p = 0; p < 4; ++p) {
        const std::string digitName = "VYK_MPH_DIGIT_" + std::to_string(p);
        QmNode* digit = node(digitName.c_str());
        for (int k = 0; k < 7; ++k)
            digit->AddChild(node(("VYK_MPH_" + std::to_string(p) + "_SEGMENT_" + std::to_string(k)).c_str()));
        counter->AddChild(digit);
    }
    return counter;
}

// The characters the digits show, position 0 first ('?' for a pattern of no character).
std::string shown(const NumericCarGuage& gauge) {
    std::string s;
    for (const auto& digit : gauge.getDigits()) {
        auto& lcd = dynamic_cast<NumericCarGuage::LCDDigitImpl&>(digit.impl());
        std::uint8_t pattern = 0;
        int k = 0;
        for (const LCDBar& segment : lcd.getSegments())
            pattern |= static_cast<std::uint8_t>((segment.getNode()->GetAppCulled() ? 0 : 1) << k++);
        char c = '?';
        const char* chars = "0123456789abcdef ";
        for (int i = 0; i < 17; ++i)
            if (NumericCarGuage::kPatterns[i] == pattern)
                c = chars[i];
        s += c;
    }
    return s;
}

TEST(CarGauges, DigitsShowTheTailOfTheValueFromTheHighestPositionDown) {
    Collected found(mphCounter());
    auto* mph = dynamic_cast<NumericCarGuage*>(found.raw.at(0));
    ASSERT_NE(mph, nullptr);
    EXPECT_EQ(mph->getName(), "MPH");
    ASSERT_EQ(mph->getDigits().size(), 4u);
    struct Case {
        float value;
        const char* shown;  // positions 0, 1, 2, 3
    } cases[] = {{87.6f, "  87"}, {12345.0f, "2345"}, {0.0f, "   0"}, {8888.0f, "8888"},
                 {-3.0f, "7293"},  // -3 as the unsigned 4294967293
                 {std::numeric_limits<float>::quiet_NaN(), "   0"},  // NaN shows 0
                 {1e12f, "3647"}};                                   // clamped to 2147483647
    for (const Case& c : cases) {
        mph->update(c.value, 0.0f);
        EXPECT_EQ(shown(*mph), c.shown) << c.value;
    }
}

TEST(CarGauges, SwitchDigitFallsBackToItsBlankPictureOrKeepsItsChild) {
    // Pictures of 0-4 and the blank (10); no 5.
    auto makeDigit = [](bool withBlank) {
        QmSwitchNode* digit = switchNode("VYK_GEAR_DIGIT_0");
        for (int c = 0; c < 5; ++c)
            digit->AddChild(node(("VYK_GEAR_0_SWITCH_" + std::to_string(c)).c_str()));
        if (withBlank)
            digit->AddChild(node("VYK_GEAR_0_SWITCH_10"));
        return digit;
    };
    QmSwitchNode* withBlank = makeDigit(true);
    QmSwitchNode* without = makeDigit(false);
    Collected a(node("VYK_COUNTER_GEAR", {withBlank}));
    Collected b(node("VYK_COUNTER_GEAR", {without}));
    a.raw.at(0)->update(3.0f, 0.0f);
    b.raw.at(0)->update(3.0f, 0.0f);
    EXPECT_EQ(withBlank->GetActiveIndex(), 3);
    EXPECT_EQ(without->GetActiveIndex(), 3);
    a.raw.at(0)->update(5.0f, 0.0f);
    b.raw.at(0)->update(5.0f, 0.0f);
    EXPECT_EQ(withBlank->GetActiveIndex(), 5);  // the blank picture
    EXPECT_EQ(without->GetActiveIndex(), 3);    // kept
}

TEST(CarGauges, IndicatorShowsOnlyPositiveValues) {
    QmNode* lamp = node("VYK_TEXT_shift");
    Collected found(node("Dash", {lamp}));
    CarGuage* shift = found.raw.at(0);
    EXPECT_EQ(shift->getName(), "SHIFT");
    EXPECT_TRUE(lamp->GetAppCulled());
    for (auto [value, visible] : {std::pair{1.0f, true}, {0.0f, false}, {0.001f, true}, {-1.0f, false}}) {
        shift->update(value, 0.0f);
        EXPECT_EQ(!lamp->GetAppCulled(), visible) << value;
    }
    shift->setValueText("2.5 bar", 0.0f);
    EXPECT_FALSE(lamp->GetAppCulled());
    shift->setValueText("off", 0.0f);
    EXPECT_TRUE(lamp->GetAppCulled());
}

} // namespace
