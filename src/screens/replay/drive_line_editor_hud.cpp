/*
 * Puts up the drive-line editor's window and links it to the editor by numbers. Buttons, edit
 * boxes and keys raise triggers that go to the subscriber, and texts come back as domain events,
 * which the window passes to the widgets registered for their id. The window is made on the first
 * show, from a resource if that works and otherwise by the code here, and then kept until the HUD
 * is destroyed. An event may be sent only once a window exists.
 */
#include "screens/replay/drive_line_editor_hud.h"

#include "core/error.h"
#include "core/events/domain_event.h"
#include "ui/widgets/edit_box.h"
#include "ui/widgets/frame.h"
#include "ui/widgets/push_button.h"
#include "ui/widgets/text_line.h"
#include "ui/widgets/ui_subsystem.h"
#include "ui/widgets/window.h"

#include <cstdio>

namespace VykVORNX {

namespace {

constexpr const char* kHudClass = "DriveLineEditorHud";
constexpr int kHudKeyDown = 1;
constexpr int kHudKeyUp = -1;

// The editor's keys: class, code, the trigger of the key going down, of the key coming up.
struct HudKey {
    // A trigger of 0 in the last column means that the key's release is not bound, as for Escape
    // and S; an arrow such as {1024, 1, 30, 31} raises 30 when pressed and 31 when let go.
    int keyClass, code, down, up;
};
constexpr HudKey kHudKeys[] = {
    {64, 1, 49, 0},   // Escape: back
    {1024, 1, 30, 31}, {1024, 0, 32, 33}, {1024, 2, 34, 35}, {1024, 3, 36, 37},  // arrows: pitch, camera height
    {1, 55, 18, 19},  {1, 49, 20, 21},   {1, 51, 14, 15},   {1, 53, 16, 17},    // numeric pad 8, 2, 4, 6: move
    {1, 56, 3, 4},    {1, 50, 5, 6},                                             // numeric pad 9, 3: step
    {1, 18, 8, 0}};                                                              // S: course data

// Corners in the default window's units, where the left and bottom edges are 0 and the right and
// top edges are 1. Height grows upwards, so top is the larger number: the "^" button spans 0.14 to
// 0.1, the "v" button below it 0.06 to 0.02.
struct Rect {
    float left, top, right, bottom;
};

VykUi::ColorRgba rgba(float r, float g, float b, float a) {
    return VykUi::ColorRgba{r, g, b, a};
}

// A colour set of `base` with states 0 to 3 (and 4, 5 when given) set.
VykUi::ColorSet colourSet(const VykUi::ColorRgba& base, std::initializer_list<VykUi::ColorRgba> states) {
    // States are numbered in list order from 0, and those past the end of the list are left at the
    // base colour.
    VykUi::ColorSet set(base);
    int state = 0;
    for (const VykUi::ColorRgba& colour : states)
        set.setColor(state++, colour);
    return set;
}

VykUi::FontPattern font(int pointSize, const VykUi::ColorSet& colours) {
    VykUi::FontPattern pattern;
    pattern.face = "arial";
    pattern.pointSize = pointSize;
    pattern.weight = 400;
    pattern.slant = 0;
    pattern.style = 1;
    pattern.colors = colours;
    pattern.updateKey();
    return pattern;
}

const VykUi::ColorSet& labelColours() {
    // Built on the first call and shared from then on, so callers get a reference that stays
    // valid.
    static const VykUi::ColorSet set = colourSet(rgba(0, 1, 0, 1), {rgba(0.7f, 0.7f, 0.7f, 1), rgba(1.0f, 0.6f, 0.1f, 1),
                                                                    rgba(1, 1, 1, 1), rgba(0.1f, 0.1f, 0.3f, 1)});
    return set;
}

void place(VykUi::Widget& widget, const Rect& r) {
    widget.setBounds(QmPoint2D(r.left, r.top), QmPoint2D(r.right, r.bottom));
}

VykUi::Container* requireParent(VykUi::Widget* parent, const char* method) {
    // The cast gives null both for a null parent and for a widget that cannot hold children, so
    // both end in the same error. The create functions call this before they allocate, so a throw
    // here leaks no widget.
    auto* container = dynamic_cast<VykUi::Container*>(parent);
    if (container == nullptr)
        throw VykError::Error("No parent widget specified", kHudClass, method);
    return container;
}

void createButton(const std::string& label, const Rect& r, VykUi::Widget* parent, int trigger) {
    VykUi::Container* container = requireParent(parent, "_createButton");
    auto* button = new VykUi::PushButton(label, parent, true);
    container->addChild(button);
    place(*button, r);
    // States 4 and 5 keep the base colour, the orange of the normal state (a red of 9.0 would be
    // out of the colour range).
    VykUi::Pattern face(colourSet(rgba(1.0f, 0.6f, 0.1f, 1), {rgba(0.7f, 0.7f, 0.7f, 1), rgba(1.0f, 0.6f, 0.1f, 1),
                                                               rgba(1, 1, 1, 1), rgba(0.1f, 0.1f, 0.3f, 1)}));
    // State 3 turns the colours round: the back becomes orange while the face and the label turn
    // dark blue, which keeps the label readable.
    VykUi::Pattern back(colourSet(rgba(0.1f, 0.1f, 0.5f, 0.75f), {rgba(0.1f, 0.1f, 0.1f, 1), rgba(0.1f, 0.1f, 0.4f, 1),
                                                                   rgba(0.1f, 0.1f, 0.8f, 1), rgba(1.0f, 0.6f, 0.1f, 1)}));
    button->setLayer1(face, false);
    button->setLayer2(back, false);
    button->setFontPattern(font(12, labelColours()), false);
    button->setText(label);
    // Trigger 0 stands for none, so such a button would raise nothing when activated.
    if (trigger != 0)
        button->setTrigger(VykUi::kTriggerActivate, trigger);
}

void createTextLine(const std::string& text, const Rect& r, VykUi::Widget* parent, int domainId) {
    VykUi::Container* container = requireParent(parent, "_createTextLine");
    auto* line = new VykUi::TextLine(text, parent);
    line->setFontPattern(font(8, labelColours()), false);
    place(*line, r);
    line->setAlignment(0);
    line->setText(text);
    container->addChild(line);
    // Captions pass 0 and keep the text given here; a line with an id takes string events sent
    // under that id.
    if (domainId != 0)
        line->addDomainEvent(domainId, VykUi::DomainEvent::kString);
}

void createEditBox(const std::string& name, const Rect& r, VykUi::Widget* parent, int trigger, int domainId) {
    VykUi::Container* container = requireParent(parent, "_createEditBox");
    auto* box = new VykUi::EditBox(name, parent);
    // Six states are listed, so states 0 to 5 all get a colour of their own here and the base
    // shows in none of them.
    box->setFontPattern(font(8, colourSet(rgba(1.0f, 0.6f, 0.1f, 1),
                                          {rgba(0.5f, 0.5f, 0.5f, 1), rgba(1.0f, 0.6f, 0.1f, 1), rgba(0, 1, 0, 1),
                                           rgba(1, 0, 0, 1), rgba(0, 0, 1, 1), rgba(1, 1, 0, 1)})),
                        false);
    place(*box, r);
    container->addChild(box);
    // The two numbers work in opposite directions: the domain id brings the editor's text into the
    // box, and the trigger tells the editor that the user has entered something.
    if (domainId != 0)
        box->addDomainEvent(domainId, VykUi::DomainEvent::kString);
    if (trigger != 0)
        box->setTrigger(VykUi::kTriggerActivate, trigger);
}

} // namespace

DriveLineEditorHud::~DriveLineEditorHud() {
    if (_window == nullptr)
        return;
    _window->hide();
    // The UI subsystem may already be gone when the HUD is destroyed, so it is asked for again
    // here and the window is destroyed only through a live one.
    if (VykUi::UISubsystem* ui = VykUi::UISubsystem::getInstanceOrNull())
        ui->destroyWindow(_window);
}

void DriveLineEditorHud::show() {
    // Runs until a window has been made: later calls only show it again, while a call made without
    // a UI subsystem leaves the pointer null and the next one tries again.
    if (_window == nullptr) {
        VykUi::UISubsystem* ui = VykUi::UISubsystem::getInstanceOrNull();
        try {
            _window = ui != nullptr ? ui->buildScreen(kWindowResource, _subscriber) : nullptr;
        } catch (const VykError::Error& error) {
            // A resource that fails to load is reported but not fatal; clearing the pointer leads
            // on to the default window.
            std::fprintf(stderr, "%s: %s\n", kHudClass, error.getDescription().c_str());
            _window = nullptr;
        }
        // Without the resource too the editor gets its default window: a HUD without one
        // would fail the editor at its first point text.
        if (_window == nullptr && ui != nullptr)
            _window = buildDefaultWindow();
        // Inside the first-time branch, so that the keys are bound once, whichever way the window
        // was made, and not again at each show.
        if (_window != nullptr)
            addKeyBindings();
    }
    if (_window != nullptr)
        _window->show();
}

void DriveLineEditorHud::hide() {
    if (_window != nullptr)
        _window->hide();
}

bool DriveLineEditorHud::sendDomainEvent(const VykUi::DomainEvent& event) {
    // Hiding keeps the window, so a hidden HUD still takes events; this throws only if no window
    // was ever made.
    if (_window == nullptr)
        throw VykError::Error("No Window to throw event to", kHudClass, "sendDomainEvent");
    _window->handleDomainEvent(event);
    return true;
}

void DriveLineEditorHud::addKeyBindings() {
    for (const HudKey& key : kHudKeys) {
        _window->addBinding(key.code, key.keyClass, key.down, kHudKeyDown);
        if (key.up != 0)
            _window->addBinding(key.code, key.keyClass, key.up, kHudKeyUp);
    }
}

VykUi::Widget* DriveLineEditorHud::buildDefaultWindow() {
    // Needs a live UI subsystem, as the pointer is used unchecked; show() calls this only after
    // testing for one.
    VykUi::Window* window =
        VykUi::UISubsystem::getSingletonPtr()->createWindowAt("HUD", QmPoint2D(0.0f, 1.0f), QmPoint2D(1.0f, 0.0f));
    window->setLayer2(VykUi::Pattern(VykUi::ColorSet(rgba(0, 0, 0, 0))), false);
    // Without this the triggers below would have no receiver; for a window made from the resource,
    // buildScreen is given the same subscriber.
    window->setTriggerEventSubscriber(_subscriber);
    _defaultWindow = true;

    // Labels repeat, so the trigger tells the buttons apart: "<" raises 10 in the cross of four
    // arrows and 2 in the pair to its left.
    const struct {
        const char* label;
        Rect r;
        int trigger;
    } buttons[] = {{"<", {0.13f, 0.1f, 0.16f, 0.06f}, 10},
                   {">", {0.19f, 0.1f, 0.22f, 0.06f}, 11},
                   {"^", {0.16f, 0.14f, 0.19f, 0.1f}, 12},
                   {"v", {0.16f, 0.06f, 0.19f, 0.02f}, 13},
                   {">", {0.07f, 0.1f, 0.1f, 0.06f}, 1},
                   {"<", {0.035f, 0.1f, 0.065f, 0.06f}, 2},
                   {"Add Point", {0.25f, 0.14f, 0.43f, 0.105f}, 41},
                   {"Delete Point", {0.25f, 0.1f, 0.43f, 0.065f}, 42},
                   {"Save", {0.25f, 0.06f, 0.43f, 0.025f}, 48},
                   {"Camera Front", {0.795f, 0.14f, 0.975f, 0.105f}, 38},
                   {"Camera Back", {0.795f, 0.1f, 0.975f, 0.065f}, 39},
                   {"Camera Reset", {0.795f, 0.06f, 0.975f, 0.025f}, 40},
                   {"Sector Editor", {0.795f, 0.95f, 0.975f, 0.915f}, 45}};
    for (const auto& b : buttons)
        createButton(b.label, b.r, window, b.trigger);

    auto* frame = new VykUi::Frame("PropertyFrame", window);
    window->addChild(frame);
    // The rows below use the same coordinates as the frame, not ones relative to it. Five rows of
    // 0.03 fill its height exactly, from 0.5 down to 0.35, so a further row needs a taller frame.
    place(*frame, {0.035f, 0.5f, 0.385f, 0.35f});
    frame->setLayer2(VykUi::Pattern(VykUi::ColorSet(rgba(0, 0, 0, 0.6f))), false);
    createTextLine("Point#: ", {0.035f, 0.5f, 0.155f, 0.47f}, frame, 0);
    // Typing here raises trigger 44, and the number to show arrives under id 50. These ids must
    // match those the editor sends; the velocity box uses 43 and 53 in the same way.
    createEditBox("", {0.155f, 0.5f, 0.385f, 0.47f}, frame, 44, 50);
    createTextLine("Location: ", {0.035f, 0.47f, 0.155f, 0.44f}, frame, 0);
    createTextLine("", {0.155f, 0.47f, 0.385f, 0.44f}, frame, 51);
    createTextLine("Sector: ", {0.035f, 0.44f, 0.155f, 0.41f}, frame, 0);
    createTextLine("", {0.155f, 0.44f, 0.385f, 0.41f}, frame, 52);
    createTextLine("Sector Straight: ", {0.035f, 0.41f, 0.155f, 0.38f}, frame, 0);
    createTextLine("", {0.155f, 0.41f, 0.385f, 0.38f}, frame, 56);
    createTextLine("Velocity: ", {0.035f, 0.38f, 0.155f, 0.35f}, frame, 0);
    createEditBox("", {0.155f, 0.38f, 0.385f, 0.35f}, frame, 43, 53);
    return window;
}

} // namespace VykVORNX
