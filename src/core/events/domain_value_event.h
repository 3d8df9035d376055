#pragma once
// A domain event carrying a number, and optionally the text colour for the receiving text line.

#include "core/events/domain_event.h"
#include "core/events/ui_colour.h"

namespace VykUi {

class DomainValueEvent : public DomainEvent {
public:
    DomainValueEvent(int id, float value) : DomainEvent(id, kValue), _value(value) {}

    float getValue() const { return _value; }
    int getFormat() const { return _format; }

    float _value;
    int _format = 1;  // carried for senders that set it; no widget reads it
    ColorRgba _color;
    bool _hasColor = false;
};

} // namespace VykUi
