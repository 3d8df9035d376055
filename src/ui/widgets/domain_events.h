#pragma once
// The remaining domain-event kinds screens send (string lists, images, flags, times, visibility,
// sensitivity) and the navigation events widgets build from navigation input.

#include "core/time/clock_time.h"
#include "core/events/domain_event.h"
#include "core/events/domain_string_event.h"
#include "core/events/domain_value_event.h"
#include "ui/widgets/ui_types.h"

#include <list>
#include <memory>
#include <string>

namespace VykUi {

class InputEvent;

class DomainStringListEvent : public DomainEvent {
public:
    DomainStringListEvent(int id, std::list<std::string> strings) : DomainEvent(id, kStringList), _strings(std::move(strings)) {}
    std::list<std::string> _strings;
};

// Owns its texture description.
class DomainTextureEvent : public DomainEvent {
public:
    DomainTextureEvent(int id, const TextureInfo& texture)
        : DomainEvent(id, kImage), _texture(std::make_unique<TextureInfo>(texture)) {}
    std::unique_ptr<TextureInfo> _texture;
};

class DomainBoolEvent : public DomainEvent {
public:
    DomainBoolEvent(int id, bool flag) : DomainEvent(id, kBool), _flag(flag) {}
    bool _flag;
};

class DomainTimeEvent : public DomainEvent {
public:
    DomainTimeEvent(int id, const VykTime::ClockTime& time) : DomainEvent(id, kTime), _time(time) {}
    VykTime::ClockTime _time;
    ColorRgba _color;
    bool _hasColor = false;
};

class DomainVisibleEvent : public DomainEvent {
public:
    DomainVisibleEvent(int id, int show) : DomainEvent(id, kVisible), _show(show) {}
    int _show;  // non-zero shows
};

class DomainSensitiveEvent : public DomainEvent {
public:
    DomainSensitiveEvent(int id, bool sensitive) : DomainEvent(id, kSensitive), _sensitive(sensitive) {}
    bool _sensitive;
};

// A sound name replacing the sound of one state.
class DomainSoundEvent : public DomainEvent {
public:
    DomainSoundEvent(int id, const std::string& sound, int index) : DomainEvent(id, kSound), _sound(sound), _index(index) {}
    std::string _sound;
    int _index;
};

class DomainSoundSetEvent : public DomainEvent {
public:
    DomainSoundSetEvent(int id, const SoundSet& sounds) : DomainEvent(id, kSoundSet), _sounds(sounds) {}
    SoundSet _sounds;
};

// Layer 1, 2, or 3 (an image box's image).
class DomainLayerColorEvent : public DomainEvent {
public:
    DomainLayerColorEvent(int id, const ColorRgba& color, int state, int layer)
        : DomainEvent(id, kLayerColor), _color(color), _state(state), _layer(layer) {}
    ColorRgba _color;
    int _state;
    int _layer;
};

class DomainLayerColorSetEvent : public DomainEvent {
public:
    DomainLayerColorSetEvent(int id, const ColorSet& colors, int layer)
        : DomainEvent(id, kLayerColorSet), _colors(colors), _layer(layer) {}
    ColorSet _colors;
    int _layer;
};

// Kinds 18 to 21, built by a widget from a navigation input event.
class DomainNavigationEvent : public DomainEvent {
public:
    DomainNavigationEvent(int id, int kind, InputEvent* input) : DomainEvent(id, kind), _input(input) {}
    InputEvent* _input;  // not owned
};

} // namespace VykUi
