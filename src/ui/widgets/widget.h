#pragma once
// The logic side of every element of a screen: name, parent, geometry (an active region in
// window units), appearance (two layer patterns, a font pattern, a border width, a sound set),
// interaction state, the trigger events it raises and the domain ids it accepts. Drawing is the
// implementation object's (widget_impl.h); the widget tells it what changed. Each widget owns
// three scene nodes: its root (under the parent's child node), the node its implementation's
// geometry hangs under, and the node its children's roots hang under.
//
// State changes (each plays the new state's sound and tells the implementation):
//   operation        condition                          result
//   focus(event)     not focused, has a parent           parent told, focused, state 2, trigger 2 = 1
//   unfocus(event)   focused, has a parent               parent told, state 1, trigger 2 = 0
//   arm(event)       focused and not armed               state 3, trigger 0
//   disarm(event)    armed (3 or 5)                      state 1 (focus kept)
//   activate(event)  focused, armed, not vetoed          state 4, trigger 1, then state 2
//   drag(event)      focused                             state 5, trigger 4
// Pointer input (bits of the pointer mask): moved inside focuses, moved outside unfocuses an
// unarmed widget; pressed inside arms, outside disarms; released inside an armed widget
// activates, else disarms. The hit test uses the region's box only.

#include "engine/scene/qm_node.h"
#include "ui/widgets/domain_event_subscriber.h"
#include "ui/widgets/input_event.h"
#include "ui/widgets/ui_types.h"

#include <array>
#include <functional>
#include <list>
#include <map>
#include <string>
#include <vector>

namespace VykUi {

class DomainEvent;
class TriggerEvent;
class Window;
class WidgetImpl;

// Trigger kinds, the key under which a widget stores its events.
enum TriggerKind { kTriggerArmed = 0, kTriggerActivate = 1, kTriggerFocus = 2, kTriggerDesensitize = 3, kTriggerDrag = 4 };

class Widget : public DomainEventSubscriber {
public:
    // Plays a state sound at a volume; set by the application (nothing plays without it).
    using SoundHook = std::function<void(const std::string& sound, float volume)>;
    static SoundHook& soundHook();

    Widget(const std::string& name, Widget* parent);
    ~Widget() override;
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    void handleDomainEvent(const DomainEvent& event) override;

    virtual bool hasFocus() const { return _hasFocus; }
    virtual bool isVisible() const { return _visible; }
    virtual bool isLayer1Changed() const { return _layer1Changed; }
    virtual bool isLayer2Changed() const { return _layer2Changed; }
    virtual bool isFontChanged() const { return _fontChanged; }
    virtual bool isSensitive() const;
    virtual bool isWindow() const;
    virtual bool isActive() const { return _state == kActive; }
    virtual bool isArmed() const { return _state == kArmed || _state == kDragging; }
    virtual bool isFocused() const { return _state == kFocused; }
    // True for containers; their children are then reachable through Container::getChildren.
    virtual bool isContainer() const { return false; }
    virtual TriggerEvent* getTriggerEvent(int kind) const;
    virtual int getState() const { return _state; }
    virtual Widget* getParent() const { return _parent; }
    virtual const ActiveRegion& getActiveRegion() const { return _activeRegion; }
    virtual WidgetImpl* getImpl() const { return _impl; }
    virtual unsigned getPointerMask() const { return _pointerMask; }
    virtual unsigned getKeyMask() const { return _keyMask; }
    virtual float getBorderWidth() const { return _borderWidth; }
    virtual const FontPattern& getFontPattern() const;
    virtual ColorRgba getLayer1Color() const;
    virtual ColorRgba getLayer2Color() const;
    virtual Window* getWindow() const;
    virtual int getPixelWidth() const;
    virtual int getPixelHeight() const;
    virtual int getWindowPixelWidth() const;
    virtual int getWindowPixelHeight() const;
    virtual ColorRgba getFontColor() const;
    virtual Widget* findWidget(const std::string& name, bool ignoreCase);
    virtual const std::string& getSound(int index) const { return _soundSet[std::size_t(index)]; }
    virtual const SoundSet& getSoundSet() const { return _soundSet; }
    virtual bool isAppearanceChanged() const { return _appearanceChanged; }
    virtual void clearAppearanceChanged() { _appearanceChanged = false; }

    virtual void setTriggerEvent(int kind, TriggerEvent* event);
    virtual void setTrigger(int kind, int triggerId);
    virtual void setBorderWidth(float width);
    virtual void setBounds(const QmPoint2D& topLeft, const QmPoint2D& bottomRight);
    virtual void setActiveRegion(const ActiveRegion& region);
    virtual void setFontPattern(const FontPattern& pattern, bool inherited);
    virtual void setSensitive(bool sensitive, bool onlyIfInherited);
    virtual void setFontColor(int state, const ColorRgba& color) { _fontPattern.colors.setColor(state, color); }
    virtual void setSound(int index, const std::string& sound);
    virtual void setSoundSet(const SoundSet& sounds) { _soundSet = sounds; }
    virtual void setDefaultVisible(bool visible) { _defaultVisible = visible; }
    virtual void show();
    virtual void hide();
    virtual bool arm(InputEvent& event);
    virtual bool disarm(InputEvent& event);
    virtual bool activate(InputEvent& event);
    virtual bool focus();
    virtual bool focus(InputEvent& event);
    virtual bool unfocus();
    virtual bool unfocus(InputEvent& event);
    virtual bool drag(InputEvent& event);
    virtual bool moveBy(float dx, float dy);
    virtual void clearLayerChanged() { _layer1Changed = _layer2Changed = false; }
    virtual bool handleInput(InputEvent& event, bool propagate);
    virtual void prepareResolutionChange();
    virtual void finishResolutionChange();
    virtual void update() {}
    virtual void refresh();
    virtual bool findBinding(int keyCode, int keyGroup, int keyValue);
    virtual void addBinding(int keyCode, int keyGroup, int triggerId, int keyValue);
    virtual void clearBindings();
    virtual void restore();
    virtual void suspend();

    void addDomainEvent(int id, int kind);
    const std::vector<int>& getDomainIds() const { return _domainIds; }
    void setNavigationEvent(int direction, int domainId);
    int getNavigationEvent(int direction) const { return _navigationEvents[std::size_t(direction)]; }
    void setLayer1(const Pattern& pattern, bool onlyIfInherited);
    bool setLayer2(const Pattern& pattern, bool onlyIfInherited);
    void setLayer1(const Pattern* pattern, bool onlyIfInherited) {
        if (pattern)
            setLayer1(*pattern, onlyIfInherited);
    }
    const Pattern& getLayer1() const;
    const Pattern& getLayer2() const;
    void setImpl(WidgetImpl* impl) { _impl = impl; }
    void addPointerMask(unsigned bits) { _pointerMask |= bits; }
    void removePointerMask(unsigned bits) { _pointerMask &= ~bits; }
    void addKeyMask(unsigned bits) { _keyMask |= bits; }
    void removeKeyMask(unsigned bits) { _keyMask &= ~bits; }
    QmNode* getRootNode() const { return _rootNode; }
    QmNode* getGeometryNode() const { return _geometryNode; }
    QmNode* getChildNode() const { return _childNode; }
    const std::string& getName() const { return _name; }
    bool isDefaultVisible() const { return _defaultVisible; }
    bool isHiddenBySuspend() const { return _hiddenBySuspend; }
    bool isFontInherited() const { return _fontInherited; }
    std::size_t getBindingCount() const { return _bindings.size(); }

    int _index = -1;  // the layout's "Index", written by the screen builder

protected:
    virtual void onShow() {}
    virtual void onShown() {}
    virtual void onHide() {}
    virtual void onGeometryChanged() {}
    virtual void onSensitivityChanged() {}
    virtual bool onArm(InputEvent&) { return false; }
    virtual bool onDisarm(InputEvent&) { return false; }
    virtual bool onActivate(InputEvent&) { return false; }  // true vetoes
    virtual bool onDrag(InputEvent&) { return false; }
    virtual bool onActivated(InputEvent&) { return false; }
    virtual bool onFocus(InputEvent&) { return false; }
    virtual bool onUnfocus(InputEvent&) { return false; }
public:
    // A Left (-1) or Right (+1) key on the focused widget: a value widget steps its value and
    // raises its move trigger on the event; false (the key moves the focus) for any other.
    virtual bool stepByKey(int direction, InputEvent& event) {
        (void)direction;
        (void)event;
        return false;
    }
    virtual void onChildFocus(Widget*) {}
    virtual void onChildUnfocus(Widget*) {}
protected:
    virtual void _handleDomainStringEvent(const DomainEvent&) {}
    virtual void _handleDomainValueEvent(const DomainEvent&) {}
    virtual void _handleDomainRangeEvent(const DomainEvent&) {}
    virtual void _handleDomainBoolEvent(const DomainEvent&) {}
    virtual void _handleDomainEvent2(const DomainEvent&) {}
    virtual void _handleDomainStringListEvent(const DomainEvent&) {}
    virtual void _handleDomainEvent7(const DomainEvent&) {}
    virtual void _handleDomainTimeEvent(const DomainEvent&) {}
    virtual void _handleDomainSensitiveEvent(const DomainEvent& event);
    virtual void _handleDomainVisibleEvent(const DomainEvent& event);
    virtual void _handleDomainSoundEvent(const DomainEvent& event);
    virtual void _handleDomainSoundSetEvent(const DomainEvent& event);
    virtual void _handleDomainLayerColorEvent(const DomainEvent& event);
    virtual void _handleDomainLayerColorSetEvent(const DomainEvent& event);
    virtual void _handleDomainNavigationEvent(const DomainEvent& event);
    virtual void playStateSound();

    // The layer-1 and font colours the widget would show in the given state.
    ColorRgba layer1ColorOf(int state) const;
    ColorRgba fontColorOf(int state) const;
    // Appends the stored trigger of the kind, when there is one, to the event.
    void queueTrigger(int kind, InputEvent& event);
    FontPattern& ownFontPattern() { return _fontPattern; }
    // Deletes an owned part (a child not kept in a container) and clears the pointer.
    template <class Part>
    static void deletePart(Part*& part) {
        delete part;
        part = nullptr;
    }
    // Deletes the owned part in place and keeps the new one, shown when this widget is visible.
    template <class Part>
    void replacePart(Part*& place, Part* part) {
        if (part == place)
            return;
        deletePart(place);
        place = part;
        if (place && isVisible())
            place->show();
    }

private:
    void setState(int state) { _state = state; }
    bool changeFocus(bool gain, InputEvent* event);

    std::vector<int> _domainIds;
    QmRef<QmNode> _rootNode;
    QmRef<QmNode> _geometryNode;
    QmRef<QmNode> _childNode;
    ActiveRegion _activeRegion;
    FontPattern _fontPattern;
    WidgetImpl* _impl = nullptr;  // owned and deleted by the concrete widget
    Widget* _parent;              // not owned
    int _state = kNormal;
    Pattern _layer1;
    Pattern _layer2;
    std::string _name;
    TriggerEvent* _pendingTrigger = nullptr;
    SoundSet _soundSet;
    unsigned _pointerMask = 0;
    unsigned _keyMask = 0;
    float _borderWidth = 0.0f;  // window units
    bool _hasLayer1Colors = false;
    bool _hasLayer2Colors = false;
    bool _visible = false;
    bool _sensitive = true;
    bool _sensitivityInherited = true;
    bool _fontInherited = true;
    bool _layer1Inherited = true;
    bool _layer2Inherited = true;
    bool _layer1Changed = false;
    bool _layer2Changed = false;
    bool _fontChanged = false;
    bool _hasFocus = false;
    bool _appearanceChanged = false;
    bool _defaultVisible = true;
    bool _hiddenBySuspend = false;
    std::list<Binding*> _bindings;                  // owned
    std::array<int, 6> _navigationEvents{};         // domain id per direction
    std::map<int, TriggerEvent*> _triggerEvents;    // owned, by trigger kind
};

} // namespace VykUi
