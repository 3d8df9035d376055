/*
 * Turns a value into text in the gauge's radix and hands the characters to the digits from the
 * right; the factory builds such gauges from counter nodes. `create` reads the structure out of
 * the node names and gives each digit a segment or a switch implementation. After that `update`
 * only calls `setChar` and need not know which kind it drives. Both kinds fall back to a blank for
 * a character they cannot show.
 */
#include "game/car/numeric_car_guage.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace VykVORNX {

namespace {
constexpr const char* kCounterPrefix = "VYK_COUNTER_";
// Must equal the length of the prefix above, since `create` cuts the counter's name off at this
// index.
constexpr std::size_t kCounterPrefixLength = 12;
} // namespace

const std::uint8_t NumericCarGuage::kPatterns[17] = {0x77, 0x03, 0x5D, 0x1F, 0x2B, 0x3E, 0x7E, 0x07, 0x7F,
                                                     0x3F, 0x6F, 0x7A, 0x74, 0x5B, 0x7C, 0x6C, 0x00};

void NumericCarGuage::LCDDigitImpl::setChar(char ch) {
    int index = 16;
    // Letters follow the ten digits in the table: 'c' is 99, so its index is 12.
    if (ch >= 'a' && ch <= 'f')
        index = ch - 87;
    else if (ch >= '0' && ch <= '9')
        index = ch - 48;
    // Any other character (the gauge makes none) shows as a blank rather than reading past the table.
    const std::uint8_t pattern = kPatterns[index];
    int k = 0;
    // The set is sorted by order number, so the k-th segment in that order takes bit k; segments
    // past the seventh are left alone.
    for (const LCDBar& segment : _segments) {
        if (k >= 7)
            break;
        // Set elements are const, but an event changes only the machine and the node, not the
        // order number the set sorts by.
        const_cast<LCDBar&>(segment).event((pattern >> k) & 1 ? LCDBar::TURN_ON : LCDBar::TURN_OFF);
        ++k;
    }
}

void NumericCarGuage::SwitchDigitImpl::setChar(char ch) {
    // '7' gives key 7 and a space gives 10. A character without a picture of its own takes the
    // blank's, and with no blank either the switch stays as it is.
    const int key = ch == ' ' ? 10 : ch - 48;
    auto it = _characters.find(key);
    if (it == _characters.end())
        it = _characters.find(10);
    if (it == _characters.end())
        return;
    const int index = it->second;
    if (index >= -1 && index < static_cast<int>(_node->GetArrayCount()))
        _node->SetActiveIndex(index);
}

void NumericCarGuage::update(float value, float time) {
    (void)time;
    // A value the dash cannot hold (NaN, or beyond 32 bits) shows as 0 or the nearest limit
    // instead of an undefined conversion.
    std::int32_t whole = 0;
    // As a float 2147483647 rounds up to 2147483648, so what reaches the final cast fits in 32
    // bits. The cast drops the fraction: 12.9 shows as 12.
    if (std::isnan(value))
        whole = 0;
    else if (value >= 2147483647.0f)
        whole = std::numeric_limits<std::int32_t>::max();
    else if (value <= -2147483648.0f)
        whole = std::numeric_limits<std::int32_t>::min();
    else
        whole = static_cast<std::int32_t>(value);
    std::uint32_t number = static_cast<std::uint32_t>(whole);
    // A radix of 0 would divide by zero and 1 would never bring the number down to 0.
    const std::uint32_t radix = _radix < 2 ? 10u : _radix;
    std::string text;
    // The body runs at least once, so 0 gives "0" and not an empty text. 305 yields 5, 0, 3, each
    // put in front of the last.
    do {
        const std::uint32_t d = number % radix;
        text.insert(text.begin(), static_cast<char>(d < 10 ? '0' + d : 'a' + (d - 10)));
        number /= radix;
    } while (number != 0);
    // Text and digits are both walked from their ends. On three digits "42" shows as blank, 4, 2,
    // and "1234" as 2, 3, 4.
    auto ch = text.rbegin();
    for (auto digit = _digits.rbegin(); digit != _digits.rend(); ++digit) {
        if (ch != text.rend())
            digit->impl().setChar(*ch++);
        else
            digit->impl().setChar(' ');
    }
}

bool NumericCarGuageFactoryImpl::matches(QmNode* node) const {
    return node != nullptr && GaugeText::startsWithNoCase(node->NameString(), kCounterPrefix) &&
           std::strlen(node->NameString()) > kCounterPrefixLength;
}

CarGuage* NumericCarGuageFactoryImpl::create(QmNode* node) const {
    // `matches` demands a name longer than the prefix, so the counter is not empty for a node it
    // accepted.
    const std::string counter = GaugeText::upper(node->NameString()).substr(kCounterPrefixLength);
    const std::string digitPattern = counter + "_DIGIT_";
    std::set<NumericCarGuage::Digit> digits;
    for (std::uint32_t i = 0; i < node->GetArrayCount(); ++i) {
        QmNode* digitNode = QmDynamicCast<QmNode>(node->GetAt(i));
        if (digitNode == nullptr || digitNode->NameString() == nullptr)
            continue;
        const std::string name = GaugeText::upper(digitNode->NameString());
        if (name.find(digitPattern) == std::string::npos)
            continue;
        // The 4 skips "VYK_". In "VYK_SPEED_DIGIT_2" the pattern "SPEED_DIGIT_" has 12 characters,
        // so the position starts at index 16.
        const std::size_t positionAt = 4 + digitPattern.size();
        const std::string position = positionAt < name.size() ? name.substr(positionAt) : std::string();
        const std::string segmentPattern = counter + "_" + position + "_SEGMENT_";
        const std::string switchPattern = counter + "_" + position + "_SWITCH_";
        bool isSwitch = false;
        std::set<LCDBar> segments;
        std::map<int, int> characters;
        for (std::uint32_t j = 0; j < digitNode->GetArrayCount(); ++j) {
            QmNode* child = QmDynamicCast<QmNode>(digitNode->GetAt(j));
            if (child == nullptr || child->NameString() == nullptr)
                continue;
            const std::string childName = GaugeText::upper(child->NameString());
            // One child that does not fit the segment pattern makes the whole digit a switch; the
            // flag is not cleared again for later children.
            if (childName.find(segmentPattern) == std::string::npos)
                isSwitch = true;
            const std::string& pattern = isSwitch ? switchPattern : segmentPattern;
            if (childName.find(pattern) == std::string::npos)
                continue;
            const std::size_t numberAt = 4 + pattern.size();
            const int number = GaugeText::readInteger(numberAt < childName.size() ? childName.substr(numberAt) : "");
            // The index among all children is stored, not a count of matches, because
            // `SetActiveIndex` needs the child's real slot.
            if (isSwitch)
                characters[number] = static_cast<int>(j);
            else
                segments.insert(LCDBar(number, child));
        }
        std::unique_ptr<NumericCarGuage::DigitImpl> impl;
        // The name alone is not enough: a digit read as a switch is left out unless its node
        // really is a switch node.
        if (isSwitch) {
            auto* switchNode = QmDynamicCast<QmSwitchNode>(digitNode);
            if (switchNode == nullptr)
                continue;
            impl = std::make_unique<NumericCarGuage::SwitchDigitImpl>(switchNode, std::move(characters));
        } else {
            impl = std::make_unique<NumericCarGuage::LCDDigitImpl>(std::move(segments));
        }
        // The set compares positions only, so a second digit with the same position is not added.
        digits.insert(NumericCarGuage::Digit(GaugeText::readInteger(position), std::move(impl)));
    }
    return new NumericCarGuage(counter, std::move(digits), 10);
}

} // namespace VykVORNX
