#pragma once
// The screen-to-widget event: a controller builds one on its stack and sends it to a screen,
// whose widgets act on the ids their layout lists, by the event's own kind.

namespace VykUi {

class DomainEvent {
public:
    // Kinds (payload classes in domain_events.h; kinds 2, 3, 6, 7, 9 have no sender).
    static constexpr int kValue = 1;
    static constexpr int kRange = 3;
    static constexpr int kString = 4;
    static constexpr int kStringList = 5;
    static constexpr int kValueList = 6;
    static constexpr int kImage = 8;
    static constexpr int kScene = 9;
    static constexpr int kSound = 10;
    static constexpr int kSoundSet = 11;
    static constexpr int kLayerColor = 12;
    static constexpr int kLayerColorSet = 13;
    static constexpr int kBool = 14;
    static constexpr int kTime = 15;
    static constexpr int kVisible = 16;
    static constexpr int kSensitive = 17;
    static constexpr int kNavActivate = 18;
    static constexpr int kNavFocus = 19;
    static constexpr int kNavFocusNext = 20;
    static constexpr int kNavFocusPrev = 21;

    DomainEvent(int id, int kind) : _kind(kind), _id(id) {}
    virtual ~DomainEvent() = default;

    int getKind() const { return _kind; }
    int getId() const { return _id; }

private:
    int _kind;
    int _id;
};

} // namespace VykUi
