#pragma once
// A domain event carrying a text, and optionally the text colour for the receiving text line.

#include "core/events/domain_event.h"
#include "core/events/ui_colour.h"

#include <string>

namespace VykUi {

class DomainStringEvent : public DomainEvent {
public:
    DomainStringEvent(int id, const std::string& text) : DomainEvent(id, kString), _string(text) {}

    const std::string& getString() const { return _string; }

    std::string _string;
    ColorRgba _color;
    bool _hasColor = false;
};

} // namespace VykUi
