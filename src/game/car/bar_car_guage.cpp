/*
 * Lights a bar of lamps in proportion to a value. The factory reads a node tree whose names carry
 * the section index, the step per segment and the segment order, and sorts the result into nested
 * sets. Each update walks the sections by index, hands each the value left over by the earlier
 * ones, and the section switches its lamps against rising thresholds.
 */
#include "game/car/bar_car_guage.h"

#include <cstring>

namespace VykVORNX {

namespace {
constexpr const char* kBarPrefix = "VYK_BAR_";
} // namespace

void BarCarGuage::Section::update(float value) {
    float threshold = 0.0f;
    // The set's elements are const only for their order; the segment's state is not part of it.
    for (const LCDBar& segment : segments) {
        auto& lamp = const_cast<LCDBar&>(segment);
        // The comparison is strict, so a value of 0 lights nothing. With step 10 and three
        // segments, 15 passes thresholds 0 and 10 but not 20, lighting two.
        lamp.event(value > threshold ? LCDBar::TURN_ON : LCDBar::TURN_OFF);
        threshold += step;
    }
}

void BarCarGuage::update(float value, float time) {
    (void)time;
    for (const Section& section : _sections) {
        // Only lamp states change here; the index that orders the set must stay as it is.
        const_cast<Section&>(section).update(value);
        // Takes off the range this section covers: with five segments of step 10, a value of 70
        // lights all five and passes 20 on.
        value -= static_cast<float>(section.segments.size()) * section.step;
        if (value < 0.0f)
            value = 0.0f;
    }
}

bool BarCarGuageFactoryImpl::matches(QmNode* node) const {
    // The prefix test rejects a null name before strlen can read it.
    return node != nullptr && GaugeText::startsWithNoCase(node->NameString(), kBarPrefix) &&
           std::strlen(node->NameString()) > std::strlen(kBarPrefix);
}

CarGuage* BarCarGuageFactoryImpl::create(QmNode* node) const {
    const std::string barName = GaugeText::upper(node->NameString());
    // Keeps only the part after the last underscore: "VYK_BAR_RPM" gives "VYK_RPM", the name
    // segment nodes must contain.
    const std::string gaugeName = "VYK_" + barName.substr(barName.rfind('_') + 1);
    std::set<BarCarGuage::Section> sections;
    for (std::uint32_t i = 0; i < node->GetArrayCount(); ++i) {
        QmNode* sectionNode = QmDynamicCast<QmNode>(node->GetAt(i));
        if (sectionNode == nullptr)
            continue;
        const std::string name = GaugeText::upper(sectionNode->NameString());
        const std::size_t at = name.find("_SECTION_");
        if (at == std::string::npos)
            continue;
        BarCarGuage::Section section;
        // The marker is nine characters long, so "VYK_RPM_SECTION_2_500" yields index 2 here and
        // step 500 from the text after the last underscore.
        section.index = GaugeText::readInteger(name.substr(at + 9));
        section.step = GaugeText::readNumber(name.substr(name.rfind('_') + 1));
        for (std::uint32_t j = 0; j < sectionNode->GetArrayCount(); ++j) {
            QmNode* segmentNode = QmDynamicCast<QmNode>(sectionNode->GetAt(j));
            if (segmentNode == nullptr)
                continue;
            const std::string segmentName = GaugeText::upper(segmentNode->NameString());
            // A child whose name does not hold the gauge name is no segment of it.
            const std::size_t found = segmentName.find(gaugeName);
            if (found == std::string::npos)
                continue;
            // Skips the gauge name and one separator: "VYK_RPM_S12" leaves "S12", and dropping its
            // first letter gives order 12. The check below guarantees at least that one letter.
            const std::size_t restAt = found + gaugeName.size() + 1;
            if (restAt >= segmentName.size())
                continue;
            const std::string rest = segmentName.substr(restAt);
            section.segments.insert(LCDBar(GaugeText::readInteger(rest.substr(1)), segmentNode));
        }
        // A set keeps the first of equal keys, so a second section with the same index is dropped.
        sections.insert(std::move(section));
    }
    return new BarCarGuage(gaugeName, std::move(sections));
}

} // namespace VykVORNX
