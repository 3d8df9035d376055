/*
 * Picks dash nodes by name prefix and wraps each in an indicator that does nothing but cull or
 * show it.
 */
#include "game/car/switch_car_indicator.h"

#include <cstring>

namespace VykVORNX {

namespace {
constexpr const char* kTextPrefix = "VYK_TEXT_";
constexpr std::size_t kTextPrefixLength = 9;
} // namespace

SwitchCarIndicator::SwitchCarIndicator(std::string name, QmNode* node) : CarGuage(std::move(name)), _node(node) {
    _node->SetAppCulled(true);
}

SwitchCarIndicator::~SwitchCarIndicator() { _node->SetAppCulled(true); }

void SwitchCarIndicator::update(float value, float time) {
    (void)time;
    // Negating the comparison makes NaN hide the node too, as zero does.
    _node->SetAppCulled(!(value > 0.0f));
}

bool SwitchCarIndicatorFactoryImpl::matches(QmNode* node) const {
    return node != nullptr && GaugeText::startsWithNoCase(node->NameString(), kTextPrefix) &&
           std::strlen(node->NameString()) > kTextPrefixLength;
}

CarGuage* SwitchCarIndicatorFactoryImpl::create(QmNode* node) const {
    // The name "Vyk_Text_Shift" gives "SHIFT"; matches() has already refused a bare prefix.
    return new SwitchCarIndicator(GaugeText::upper(node->NameString()).substr(kTextPrefixLength), node);
}

} // namespace VykVORNX
