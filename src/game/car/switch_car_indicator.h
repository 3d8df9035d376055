#pragma once
// SwitchCarIndicator: one node of the dash model (a warning lamp, the shift light, a gear marker)
// shown while its value is positive and hidden otherwise. Dark from construction until the first
// positive value; hidden again when destroyed.

#include "game/car/car_guage.h"

namespace VykVORNX {

class SwitchCarIndicator : public CarGuage {
public:
    SwitchCarIndicator(std::string name, QmNode* node);
    ~SwitchCarIndicator() override;
    void update(float value, float time) override;

private:
    QmRef<QmNode> _node;
};

class SwitchCarIndicatorFactoryImpl : public CarGuageFactoryImpl {
public:
    bool matches(QmNode* node) const override;
    CarGuage* create(QmNode* node) const override;
};

} // namespace VykVORNX
