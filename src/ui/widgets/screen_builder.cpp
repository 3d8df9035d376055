// The screen builder: turns the records of one layout into a widget tree (one window with all
// its widgets, their geometry, looks, fonts, sounds and event wiring) for a screen controller,
// which names the event ids. Kinds 0 (inside a list), 15 and 16 keep their records but make no
// widget.

#include "core/error.h"
#include "files/file_subsystem.h"
#include "files/path.h"
#include "files/resources/resource.h"
#include "files/resources/resource_subsystem.h"
#include "ui/screendata/screen_descriptor.h"
#include "ui/widgets/check_box.h"
#include "ui/widgets/combo_box.h"
#include "ui/widgets/edit_box.h"
#include "ui/widgets/frame.h"
#include "ui/widgets/gauge.h"
#include "ui/widgets/image_box.h"
#include "ui/widgets/list_box.h"
#include "ui/widgets/progress_bar.h"
#include "ui/widgets/push_button.h"
#include "ui/widgets/scene.h"
#include "ui/widgets/scroll_bar.h"
#include "ui/widgets/slider.h"
#include "ui/widgets/text_box.h"
#include "ui/widgets/text_line.h"
#include "core/events/trigger_event_subscriber.h"
#include "ui/widgets/ui_subsystem.h"
#include "ui/widgets/window.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace VykUi {

namespace {

using namespace VykScript;

// The lambda takes unsigned char because std::toupper is undefined for negative values, which a
// plain char above 127 can be. Layout keywords are compared after this, so "Left" and "LEFT" mean
// the same.
std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

ColorRgba toColor(const SDFColor& c) {
    return ColorRgba{c.red, c.green, c.blue, c.alpha};
}

// The armed colour serves the armed, active and dragging states.
ColorSet toColorSet(const SDFColorSet& set) {
    ColorSet colors;
    colors.setColor(kInsensitive, toColor(set.insensitive));
    colors.setColor(kNormal, toColor(set.normal));
    colors.setColor(kFocused, toColor(set.focus));
    colors.setColor(kArmed, toColor(set.armed));
    colors.setColor(kActive, toColor(set.armed));
    colors.setColor(kDragging, toColor(set.armed));
    return colors;
}

// Outline points make the region a polygon, but the box corners are kept beside them. Without
// points it is a plain box.
ActiveRegion toRegion(const SDFBoundingBox& box) {
    ActiveRegion region = ActiveRegion::box(box.topLeft.x, box.topLeft.y, box.bottomRight.x, box.bottomRight.y);
    region.isPolygon = !box.activeRegion.empty();
    for (const SDFXYPair& p : box.activeRegion)
        region.points.emplace_back(p.x, p.y);
    return region;
}

// A layout's image name: its file-name part only (a layout cannot reach outside the content
// roots with folders or drives), found under "screens\" first, then alone, through the roots.
// The image is named by the root-relative name that was found: the image loader opens names
// only through the roots and refuses a full path, so a full path would draw no image at all.
std::string resolveImageName(const std::string& written) {
    // For example, "art\menu\Back.tga" is reduced to "Back.tga", then looked up as
    // "screens\Back.tga" and, if that is not found, as "Back.tga".
    VykFile::Path path;
    path.setPath(written);
    const std::string reduced = path.getFileName() + path.getExtension();
    // Returning here keeps a name with no file part from being looked up as the bare folder
    // "screens\".
    if (reduced.empty())
        return reduced;
    try {
        if (VykFile::FileSubsystem* files = VykFile::FileSubsystem::findSingletonPtr()) {
            for (const std::string& candidate : {"screens\\" + reduced, reduced})
                if (!files->findFile(candidate).empty())
                    return candidate;
        }
    } catch (const VykError::Error&) {
        // A lookup that fails leaves the reduced name.
    }
    // Also reached when no root holds the image or there is no file subsystem: the caller gets a
    // name in every case and is not told that the lookup failed.
    return reduced;
}

// Builds one window depth first. make() picks the class from the record's kind, fill() applies the
// common attributes and then the parts of that kind, and nested records go through build() again.
// The only state is the subscriber, which is not owned and may be null.
class Builder {
public:
    explicit Builder(TriggerEventSubscriber* owner) : _owner(owner) {}

    Window* buildWindow(const SDFWindow& record);

private:
    Widget* build(const SDFBaseWidget& record, Widget* parent);
    static Widget* make(const SDFBaseWidget& record, Widget* parent);
    void fill(const SDFBaseWidget& record, Widget* widget);
    static void applyLabel(const SDFLabel& label, TextLine* line);
    void buildChildren(const SDFWidgetList& list, Container* container);
    void applyAttributes(const SDFAttributes& a, Widget* widget);
    TextLine* buildTextLine(const SDFTextLine& record, Widget* parent);
    void fillListBox(const SDFListBox& record, ListBox* list);
    std::unique_ptr<Pattern> buildPattern(const SDFPattern& record);
    // Without a subscriber each lookup answers 0, which applyAttributes() takes as "no event", so
    // the widgets are still built, only unwired.
    int triggerId(const std::string& name) { return _owner ? _owner->getTriggerEventId(name) : 0; }
    int domainId(const std::string& name) { return _owner ? _owner->getDomainEventId(name) : 0; }

    TriggerEventSubscriber* _owner;
};

Window* Builder::buildWindow(const SDFWindow& record) {
    const ActiveRegion corners = toRegion(record.attributes.boundingBox);
    UISubsystem* ui = UISubsystem::getSingletonPtr();
    Window* window = ui->createWindowAt(record.name, QmPoint2D(corners.left, corners.top), QmPoint2D(corners.right, corners.bottom));
    try {
        applyAttributes(record.attributes, window);
        if (!record.background.empty())
            window->setBackground(resolveImageName(record.background));
        buildChildren(record.children, window);
        // Attached after the last child is built: a build that throws on the way never reaches
        // this call.
        window->setTriggerEventSubscriber(_owner);
    } catch (...) {
        // A half-built screen would stay in the root window's list, hidden, for good.
        ui->destroyWindow(window);
        // Cleanup does not swallow the failure: the caller of buildScreen() gets the original
        // exception.
        throw;
    }
    return window;
}

// Children are added in record order. Each one is given its parent when it is made but joins the
// container only after its build is complete, so the container never lists a half-filled widget.
// Kinds that make no widget come back as null and are skipped.
void Builder::buildChildren(const SDFWidgetList& list, Container* container) {
    for (const auto& record : list)
        if (Widget* widget = build(*record, container))
            container->addChild(widget);
}

// A widget whose own build fails is deleted here: it is in no container yet.
Widget* Builder::build(const SDFBaseWidget& record, Widget* parent) {
    std::unique_ptr<Widget> widget(make(record, parent));
    if (widget)
        fill(record, widget.get());
    // Ownership passes to the caller, which must hand the widget to a container or to a setter
    // that takes it. Null when the kind has no widget.
    return widget.release();
}

Widget* Builder::make(const SDFBaseWidget& record, Widget* parent) {
    switch (record.kind) {
    case SDF_FRAME: return new Frame(record.name, parent);
    // Made without a caption, since fill() supplies the layout's own. If the record has no text
    // line the button stays without one, and its setText() then does nothing.
    case SDF_PUSH_BUTTON: return new PushButton(record.name, parent, false);
    case SDF_TEXTLINE: return new TextLine(record.name, parent);
    case SDF_PROGRESS_BAR: return new ProgressBar(record.name, parent);
    case SDF_IMAGE_BOX: return new ImageBox(record.name, parent);
    case SDF_GAUGE: return new Gauge(record.name, parent);
    case SDF_CHECK_BOX: return new CheckBox(record.name, parent);
    case SDF_STATE_BUTTON: return new StateButton(record.name, parent);
    case SDF_RADIO_BOX: return new RadioBox(record.name, parent);
    case SDF_SLIDER: return new Slider(record.name, parent);
    case SDF_SCROLL_BAR: return new ScrollBar(record.name, parent, false);
    case SDF_EDIT_BOX: return new EditBox(record.name, parent);
    case SDF_SCENE: return new Scene(record.name, parent);
    case SDF_TEXT_BOX: return new TextBox(record.name, parent);
    case SDF_COMBO_BOX: return new ComboBox(record.name, parent, false);
    case SDF_LIST_BOX: return new ListBox(record.name, parent, false);
    default:
        // Windows inside a list, tabs, tab stacks and unknown kinds.
        return nullptr;
    }
}

// The casts below are unchecked and rest on record.kind, the same value make() used to pick the
// class. The two switches must therefore agree: a kind added to one with a different class in the
// other would cast to the wrong type.
void Builder::fill(const SDFBaseWidget& record, Widget* widget) {
    // Common attributes come first because later steps build on them: the edit box branch, for
    // one, reads back the region set here.
    applyAttributes(record.attributes, widget);
    switch (record.kind) {
    case SDF_FRAME: {
        const auto& r = static_cast<const SDFFrame&>(record);
        auto* frame = static_cast<Frame*>(widget);
        // A title whose text is empty is not built at all, so its box and font in the layout have
        // no effect.
        if (r.textLine && !r.textLine->label.text.empty())
            frame->setTitle(buildTextLine(*r.textLine, frame));
        buildChildren(r.children, frame);
        frame->setDragable(r.attributes.dragable);
        break;
    }
    case SDF_PUSH_BUTTON: {
        const auto& r = static_cast<const SDFPushButton&>(record);
        if (r.textLine)
            static_cast<PushButton*>(widget)->setTextLine(buildTextLine(*r.textLine, widget));
        break;
    }
    case SDF_TEXTLINE:
        // Text lines nested in buttons, bars, frames and combo boxes come through here too, by way
        // of buildTextLine(), so their label is applied after their box and font.
        applyLabel(static_cast<const SDFTextLine&>(record).label, static_cast<TextLine*>(widget));
        break;
    case SDF_PROGRESS_BAR: {
        const auto& r = static_cast<const SDFProgressBar&>(record);
        auto* bar = static_cast<ProgressBar*>(widget);
        bar->setInverted(r.inverted);
        // The setter takes the maximum first, and the layout may write its bounds in either order.
        // Setting the range does not move the fill: the bar stays empty, as its constructor left
        // it, until the next setProgress(). With bounds 20 and 100, a value of 60 then gives (60 -
        // 20) / 80, half the bar.
        bar->setRange(std::max(r.startValue, r.endValue), std::min(r.startValue, r.endValue));
        if (r.textLine)
            bar->setTextLine(buildTextLine(*r.textLine, bar));
        break;
    }
    case SDF_GAUGE: {
        const auto& r = static_cast<const SDFGauge&>(record);
        auto* gauge = static_cast<Gauge*>(widget);
        gauge->_maxValue = r.endValue;
        gauge->_startAngle = r.startDegrees;
        gauge->_endAngle = r.endDegrees;
        gauge->_centre = QmPoint2D(r.needleCenter.x, r.needleCenter.y);
        gauge->_radius = r.needleRadius;
        gauge->_needleWidth = r.needleWidth;
        // Plain field assignments tell the gauge nothing, so the needle is computed explicitly
        // once all six values are in place.
        gauge->computeNeedle();
        break;
    }
    case SDF_CHECK_BOX: {
        const auto& r = static_cast<const SDFCheckBox&>(record);
        auto* box = static_cast<CheckBox*>(widget);
        // Any other number, an unknown one included, gives the radio style.
        box->_radioStyle = r.style != 1;  // 1 is CHECK
        // An inherited pattern comes back as null and leaves the box's third layer as it was.
        if (auto mark = buildPattern(r.checkPattern))
            box->setLayer3(*mark);
        break;
    }
    case SDF_STATE_BUTTON: {
        const auto& r = static_cast<const SDFStateButton&>(record);
        auto* button = static_cast<StateButton*>(widget);
        if (r.textLine)
            button->setTextLine(buildTextLine(*r.textLine, button));
        // build() chooses the class by the nested record's kind, not by the field it sits in, so
        // the cast needs that record to be of the check box kind.
        if (r.checkBox)
            button->setCheckBox(static_cast<CheckBox*>(build(*r.checkBox, button)));
        break;
    }
    case SDF_RADIO_BOX: {
        // Options of any kind but a state button are passed over without an error.
        const auto& r = static_cast<const SDFRadioBox&>(record);
        auto* radio = static_cast<RadioBox*>(widget);
        // The options hang under the radio box's own parent, which their focus reports reach.
        for (const auto& option : r.stateButtons)
            if (option->kind == SDF_STATE_BUTTON)
                if (Widget* button = build(*option, radio->getParent()))
                    radio->addChild(button);
        break;
    }
    case SDF_SLIDER: {
        const auto& r = static_cast<const SDFSlider&>(record);
        auto* slider = static_cast<Slider*>(widget);
        slider->setRange(std::max(r.startValue, r.endValue), std::min(r.startValue, r.endValue));
        // The widget numbers the orientations the other way round: a layout's 1 becomes 0, and any
        // other value becomes 1.
        slider->_orientation = r.orientation != 1 ? 1 : 0;  // 1 is VERTICAL
        // The region was applied before the orientation was known, and assigning the field
        // triggers nothing, so the geometry step is called by hand.
        slider->onGeometryChanged();
        if (auto thumb = buildPattern(r.thumb))
            slider->setThumbPattern(*thumb);
        break;
    }
    case SDF_SCROLL_BAR: {
        const auto& r = static_cast<const SDFScrollBar&>(record);
        auto* bar = static_cast<ScrollBar*>(widget);
        // The layout has no say here: the bar gets 0, the value the slider branch uses for
        // vertical. As there, the geometry step has to follow the assignment. The slider and the
        // two buttons are built afterwards, each with the box its own record gives, and any of
        // them may be absent.
        bar->_orientation = 0;
        bar->onGeometryChanged();
        if (r.slider)
            bar->setSlider(static_cast<Slider*>(build(*r.slider, bar)));
        if (r.button1)
            bar->setButton1(static_cast<PushButton*>(build(*r.button1, bar)));
        if (r.button2)
            bar->setButton2(static_cast<PushButton*>(build(*r.button2, bar)));
        break;
    }
    case SDF_TEXT_BOX: {
        const auto& r = static_cast<const SDFTextBox&>(record);
        auto* box = static_cast<TextBox*>(widget);
        box->setVisibleLineCount(r.visibleItems);
        // The layout's own bar, drawn in its colours: the one a box makes for itself has none,
        // and a message's hidden reasons had no bar in sight.
        if (r.scrollBar)
            box->setScrollBar(static_cast<ScrollBar*>(build(*r.scrollBar, box)));
        break;
    }
    case SDF_EDIT_BOX: {
        const auto& r = static_cast<const SDFEditBox&>(record);
        auto* box = static_cast<EditBox*>(widget);
        if (r.textLine) {
            // The edit box already has a text line, so the record only restyles it instead of
            // building another. Its label is not applied: text, alignment and aliasing stay as the
            // edit box set them.
            applyAttributes(r.textLine->attributes, box->getTextLine());
            // A text line record without a box of its own (the whole-screen default) types over
            // the edit box rather than across the screen.
            const SDFBoundingBox& written = r.textLine->attributes.boundingBox;
            // A default-constructed box stands for "not written". The exact float comparison works
            // because an untouched record holds the very same defaults; a layout that writes out
            // the whole-screen corners is treated the same way.
            const SDFBoundingBox whole;
            if (written.topLeft.x == whole.topLeft.x && written.topLeft.y == whole.topLeft.y &&
                written.bottomRight.x == whole.bottomRight.x && written.bottomRight.y == whole.bottomRight.y)
                box->getTextLine()->setActiveRegion(box->getActiveRegion().boxOnly());
        }
        box->setMaxLength(r.maxChars);
        break;
    }
    case SDF_LIST_BOX:
        fillListBox(static_cast<const SDFListBox&>(record), static_cast<ListBox*>(widget));
        break;
    case SDF_COMBO_BOX: {
        const auto& r = static_cast<const SDFComboBox&>(record);
        auto* combo = static_cast<ComboBox*>(widget);
        if (r.pushButton)
            combo->setButton(static_cast<PushButton*>(build(*r.pushButton, combo)));
        if (r.textLine)
            combo->setTextLine(buildTextLine(*r.textLine, combo));
        if (r.listBox) {
            auto* list = static_cast<ListBox*>(build(*r.listBox, combo));
            // Marked before the combo box takes the list, so that setListBox() already sees it as
            // a drop-down.
            list->_dropDown = true;
            combo->setListBox(list);
        }
        combo->_showSelection = true;
        break;
    }
    default:
        break;
    }
}

// The row colours come from the list's own font colours (even an inherited font pattern's) and
// its two row patterns: the normal state for unselected rows, the active state for the selected.
void Builder::fillListBox(const SDFListBox& record, ListBox* list) {
    if (record.scrollBar)
        list->setScrollBar(static_cast<ScrollBar*>(build(*record.scrollBar, list)));
    list->setVisibleItemCount(record.visibleItems);
    const ColorSet font = toColorSet(record.attributes.fontPattern.colorSet);
    list->setNormalItemColors(font.getColor(kNormal), toColorSet(record.unselectedItem.colorSet).getColor(kNormal));
    // toColorSet() fills the active state from the layout's armed colour, so a selected row is
    // drawn in the armed colours: a list with a yellow armed font shows its selected text in
    // yellow.
    list->setSelectedItemColors(font.getColor(kActive), toColorSet(record.selectedItem.colorSet).getColor(kActive));
}

// Goes through build(), so the line gets both its attributes and its label. The record must be of
// the text line kind for the cast to hold, and the caller passes the result to a setter of the
// parent widget.
TextLine* Builder::buildTextLine(const SDFTextLine& record, Widget* parent) {
    return static_cast<TextLine*>(build(record, parent));
}

// Keywords match in any letter case. An alignment that is neither left nor right, a missing one
// included, is centred, and only "ALIASED" turns aliasing on.
void Builder::applyLabel(const SDFLabel& label, TextLine* line) {
    line->setText(label.text);
    const std::string alignment = upper(label.alignment);
    line->setAlignment(alignment == "LEFT" ? TextLine::kLeft : alignment == "RIGHT" ? TextLine::kRight : TextLine::kCentre);
    line->setAliasing(upper(label.aliasing) == "ALIASED" ? 1 : 0);
}

// Null means "inherited", so callers test the result and leave the widget's present pattern alone;
// it does not signal a failure.
std::unique_ptr<Pattern> Builder::buildPattern(const SDFPattern& record) {
    if (record.inherited)
        return nullptr;
    TextureInfo texture(resolveImageName(record.texture.filename));
    const SDFCoordinates& c = record.texture.coordinates;
    // top-left, bottom-left, bottom-right, top-right
    texture.setCoordinates(QmPoint2D(c.topLeft.x, c.topLeft.y), QmPoint2D(c.bottomLeft.x, c.bottomLeft.y),
                           QmPoint2D(c.bottomRight.x, c.bottomRight.y), QmPoint2D(c.topRight.x, c.topRight.y));
    auto pattern = std::make_unique<Pattern>(texture, toColorSet(record.colorSet));
    pattern->tint = record.tint;
    return pattern;
}

void Builder::applyAttributes(const SDFAttributes& a, Widget* widget) {
    // Index, visibility, region, border.
    widget->_index = a.index;
    widget->setDefaultVisible(a.visible);
    // The call is virtual: for a Scene it sets only the viewport, and the widget's own region
    // stays the whole window.
    widget->setActiveRegion(toRegion(a.boundingBox));
    widget->setBorderWidth(a.borderWidth);
    // Layers.
    if (auto layer1 = buildPattern(a.layer1))
        widget->setLayer1(*layer1, false);
    if (auto layer2 = buildPattern(a.layer2))
        widget->setLayer2(*layer2, false);
    // Font.
    if (!a.fontPattern.inherited) {
        FontPattern font;
        font.colors = toColorSet(a.fontPattern.colorSet);
        const std::string weight = upper(a.fontPattern.weight);
        // An unknown or missing weight counts as normal, 400; likewise any slant but "ITALIC" is
        // upright.
        font.weight = weight == "LIGHT" ? 100 : weight == "BOLD" ? 700 : 400;
        font.slant = upper(a.fontPattern.slant) == "ITALIC" ? 100 : 0;
        font.face = a.fontPattern.face;
        font.pointSize = a.fontPattern.pointSize;
        font.style = 1;
        // Called last, once every field has its final value, as makeFont() does for the root
        // window's fonts.
        font.updateKey();
        widget->setFontPattern(font, false);
    }
    // Trigger events, all looked up first.
    const SDFTriggerEvents& t = a.triggerEvents;
    // Because the lookups are finished before the first setTrigger(), one that throws leaves the
    // widget with none of these triggers set rather than some of them.
    const int triggers[5] = {triggerId(t.ActivateEvent), triggerId(t.ArmedEvent), triggerId(t.FocusEvent),
                             triggerId(t.DesensitizeEvent), triggerId(t.DragEvent)};
    // Paired with the array above by position: triggers[2], the focus event, belongs to
    // triggerKinds[2]. A change to one order needs the same change in the other.
    const int triggerKinds[5] = {kTriggerActivate, kTriggerArmed, kTriggerFocus, kTriggerDesensitize, kTriggerDrag};
    for (int i = 0; i < 5; ++i)
        if (triggers[i] != 0)
            widget->setTrigger(triggerKinds[i], triggers[i]);
    // Domain events, all looked up first, added in this order (the window keeps the first kind).
    const SDFDomainEvents& d = a.domainEvents;
    // The row order matters when a layout uses one name for two events and both resolve to the
    // same id: with ValueEvent and StringEvent alike, kind 1 is added before kind 4 and is the one
    // kept. The pointers refer to strings inside the record, which outlives this call.
    const std::pair<const std::string*, int> domains[] = {
        {&d.ValueEvent, 1},       {&d.RangeEvent, 3},      {&d.ImageEvent, 8},     {&d.SceneEvent, 9},
        {&d.AudioEvent, 10},      {&d.StringEvent, 4},     {&d.ValueListEvent, 6}, {&d.StringListEvent, 5},
        {&d.SensitizeEvent, 17},  {&d.VisibleEvent, 16},   {&d.ActivateEvent, 18}, {&d.FocusEvent, 19},
        {&d.FocusNextEvent, 20},  {&d.FocusPrevEvent, 21}};
    // The 14 here and in the two loops is the number of rows in the table above; a new row needs
    // all three changed.
    int domainIds[14];
    for (int i = 0; i < 14; ++i)
        domainIds[i] = domainId(*domains[i].first);
    for (int i = 0; i < 14; ++i)
        if (domainIds[i] != 0)
            widget->addDomainEvent(domainIds[i], domains[i].second);
    // Sounds.
    SoundSet sounds;
    // The set is indexed by widget state, so the desensitize sound sits under kInsensitive. States
    // not assigned here, such as kNormal, keep what a new SoundSet holds.
    sounds[kActive] = a.soundSet.ActivateSound;
    sounds[kArmed] = a.soundSet.ArmedSound;
    sounds[kFocused] = a.soundSet.FocusSound;
    sounds[kInsensitive] = a.soundSet.DesensitizeSound;
    widget->setSoundSet(sounds);
    // Navigation.
    const SDFNavigationEvents& n = a.navigationEvents;
    // The position is the direction number given to the widget: 0 up, 1 down, 2 left, 3 right, 4
    // and 5 the two buttons. The names are looked up as domain events, not triggers, and an id of
    // 0 leaves that direction unset.
    const std::string* directions[6] = {&n.UpEvent, &n.DownEvent, &n.LeftEvent, &n.RightEvent, &n.ButtonAEvent, &n.ButtonBEvent};
    for (int i = 0; i < 6; ++i)
        if (const int id = domainId(*directions[i]))
            widget->setNavigationEvent(i, id);
}

} // namespace

// Answers null when there is no resource subsystem, the layout cannot be acquired, the resource is
// not a screen descriptor or its top record is not a window. Errors thrown during the build pass
// through to the caller. The subscriber may be null.
Widget* UISubsystem::buildScreen(const std::string& layoutName, TriggerEventSubscriber* subscriber) {
    VykResource::ResourceSubsystem* resources = VykResource::ResourceSubsystem::getSingletonPtr();
    VykResource::Resource* resource = resources ? resources->acquire(layoutName) : nullptr;
    if (resource == nullptr)
        return nullptr;
    // Gives the resource back on every way out below: the early null return, a finished build and
    // an exception.
    struct Release {
        VykResource::Resource* resource;
        ~Release() { resource->release(); }
    } release{resource};
    const auto* descriptor = dynamic_cast<const VykResource::ScreenDescriptor*>(resource);
    const ScreenData* data = descriptor ? descriptor->getScreenData() : nullptr;
    // The kind is checked as well as the pointer, since buildWindow() treats the top record as a
    // window without looking again.
    if (data == nullptr || data->window == nullptr || data->window->kind != SDF_WINDOW)
        return nullptr;
    // The tree is complete before the guard releases the layout. Widgets must therefore copy what
    // they need and keep no pointer into the records, which may be gone once this returns.
    return Builder(subscriber).buildWindow(*data->window);
}

} // namespace VykUi
