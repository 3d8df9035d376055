#pragma once
// BarCarGuage: a light bar made of sections of segments. A section node
// "<gauge>_SECTION_<index>_<step>" holds segment nodes "<gauge>_S<order>"; each segment covers
// `step` of the value and the sections follow one another by index, so a segment is lit exactly
// when the value exceeds the full ranges of the earlier sections plus its own place × step.

#include "game/car/car_guage.h"
#include "game/car/lcd_bar.h"

#include <set>

namespace VykVORNX {

class BarCarGuage : public CarGuage {
public:
    struct Section {
        int index = 0;
        float step = 0.0f;
        std::set<LCDBar> segments;
        void update(float value);
        bool operator<(const Section& other) const { return index < other.index; }
    };

    BarCarGuage(std::string name, std::set<Section> sections) : CarGuage(std::move(name)), _sections(std::move(sections)) {}
    void update(float value, float time) override;
    const std::set<Section>& getSections() const { return _sections; }

private:
    std::set<Section> _sections;
};

class BarCarGuageFactoryImpl : public CarGuageFactoryImpl {
public:
    bool matches(QmNode* node) const override;
    CarGuage* create(QmNode* node) const override;
};

} // namespace VykVORNX
