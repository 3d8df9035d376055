#pragma once
// A domain event carrying a text.

#include "ui/widgets/domain_event.h"

#include <string>

namespace VykUi {

class DomainStringEvent : public DomainEvent {
public:
    DomainStringEvent(int id, const std::string& text) : DomainEvent(id, kString), _string(text) {}

    const std::string& getString() const { return _string; }

private:
    std::string _string;
};

} // namespace VykUi
