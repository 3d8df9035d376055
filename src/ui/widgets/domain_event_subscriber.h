#pragma once
// The receiver of domain events: every widget.

namespace VykUi {

class DomainEvent;

class DomainEventSubscriber {
public:
    virtual ~DomainEventSubscriber() = default;
    virtual void handleDomainEvent(const DomainEvent& event) = 0;
};

} // namespace VykUi
