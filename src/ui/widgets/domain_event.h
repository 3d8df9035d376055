#pragma once
// The screen-to-widget event: a controller builds one on its stack and sends it to a screen,
// whose widgets act on the ids their layout lists.

namespace VykUi {

class DomainEvent {
public:
    // Kinds screens send (the widgets know the others).
    static constexpr int kValue = 1;
    static constexpr int kString = 4;

    DomainEvent(int id, int kind) : _kind(kind), _id(id) {}
    virtual ~DomainEvent() = default;

    int getKind() const { return _kind; }
    int getId() const { return _id; }

private:
    int _kind;
    int _id;
};

} // namespace VykUi
