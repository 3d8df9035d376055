#pragma once
// A domain event carrying a number.

#include "ui/widgets/domain_event.h"

namespace VykUi {

class DomainValueEvent : public DomainEvent {
public:
    DomainValueEvent(int id, float value) : DomainEvent(id, kValue), _value(value) {}

    float getValue() const { return _value; }
    int getFormat() const { return _format; }

private:
    float _value;
    int _format = 1;  // carried for senders that set it; no widget reads it
};

} // namespace VykUi
