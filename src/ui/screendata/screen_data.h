#pragma once
// The records a screen layout (.sdf) parses into, and that the screen builder reads.
//
// Start from ScreenData: it owns the window record, which owns its widget records (each widget
// record owns its child records and widget lists). Every other record is a value, copied deeply.
// Records hold no behaviour: the parser (screen_data_script.h) builds them bottom-up, the screen
// descriptor owns the result for as long as the layout resource lives, the builder only reads.
//
// Geometry is in window units: fractions of the screen, x to the right, y upwards, (0, 0) the
// bottom-left corner. Texture corners are in the texture's own space, (0, 0) its top-left.
// Nothing is range-checked here; the parser bounds the few counts that size allocations.

#include <list>
#include <memory>
#include <string>

namespace VykScript {

// ---------------------------------------------------------------------------------------------
// Event and geometry records

class SDFXYPair {
public:
    SDFXYPair() = default;
    SDFXYPair(float x_, float y_) : x(x_), y(y_) {}
    virtual ~SDFXYPair() = default;
    SDFXYPair(const SDFXYPair&) = default;
    SDFXYPair& operator=(const SDFXYPair&) = default;

    float x = 0.0f;  // window units (or texture units in SDFCoordinates)
    float y = 0.0f;
};

// Texture coordinates of a quad's four corners. The clause order is TopLeft, BottomLeft,
// BottomRight, TopRight; the constructor takes them in that written order.
class SDFCoordinates {
public:
    SDFCoordinates() = default;
    SDFCoordinates(const SDFXYPair& topLeft_, const SDFXYPair& bottomLeft_,
                   const SDFXYPair& bottomRight_, const SDFXYPair& topRight_)
        : topLeft(topLeft_), topRight(topRight_), bottomLeft(bottomLeft_), bottomRight(bottomRight_) {}
    virtual ~SDFCoordinates() = default;
    SDFCoordinates(const SDFCoordinates&) = default;
    SDFCoordinates& operator=(const SDFCoordinates&) = default;

    SDFXYPair topLeft;
    SDFXYPair topRight;
    SDFXYPair bottomLeft;
    SDFXYPair bottomRight;
};

// The widget's rectangle; by default the whole screen, without an active region.
class SDFBoundingBox {
public:
    SDFBoundingBox() = default;
    SDFBoundingBox(const SDFXYPair& topLeft_, const SDFXYPair& bottomRight_,
                   std::list<SDFXYPair> activeRegion_)
        : topLeft(topLeft_), bottomRight(bottomRight_), activeRegion(std::move(activeRegion_)) {}
    virtual ~SDFBoundingBox() = default;
    SDFBoundingBox(const SDFBoundingBox&) = default;
    SDFBoundingBox& operator=(const SDFBoundingBox&) = default;

    SDFXYPair topLeft{0.0f, 1.0f};
    SDFXYPair bottomRight{1.0f, 0.0f};
    std::list<SDFXYPair> activeRegion;  // polygon, in file order; empty: the rectangle is the hit area
};

// Sound names per widget state; empty means none. Has no virtual operation.
class SDFSoundSet {
public:
    SDFSoundSet() = default;
    SDFSoundSet(std::string focus, std::string armed, std::string activate, std::string desensitize)
        : FocusSound(std::move(focus)), ArmedSound(std::move(armed)),
          ActivateSound(std::move(activate)), DesensitizeSound(std::move(desensitize)) {}

    std::string FocusSound;
    std::string ArmedSound;
    std::string ActivateSound;
    std::string DesensitizeSound;
};

// Names of the trigger events the widget raises towards its screen controller.
class SDFTriggerEvents {
public:
    SDFTriggerEvents() = default;
    SDFTriggerEvents(std::string focus, std::string armed, std::string activate,
                     std::string desensitize, std::string drag)
        : FocusEvent(std::move(focus)), ArmedEvent(std::move(armed)),
          ActivateEvent(std::move(activate)), DesensitizeEvent(std::move(desensitize)),
          DragEvent(std::move(drag)) {}
    virtual ~SDFTriggerEvents() = default;
    SDFTriggerEvents(const SDFTriggerEvents&) = default;
    SDFTriggerEvents& operator=(const SDFTriggerEvents&) = default;

    std::string FocusEvent;
    std::string ArmedEvent;
    std::string ActivateEvent;
    std::string DesensitizeEvent;
    std::string DragEvent;
};

// Names of the domain events the widget listens to. The block's clause order differs from the
// member order at ValueList, Sensitize and StringList: the constructor takes the written order.
class SDFDomainEvents {
public:
    SDFDomainEvents() = default;
    // The fourteen names in the block's written order.
    SDFDomainEvents(std::string string, std::string value, std::string range, std::string image,
                    std::string scene, std::string audio, std::string valueList,
                    std::string sensitize, std::string stringList, std::string visible,
                    std::string activate, std::string focus, std::string focusNext,
                    std::string focusPrev)
        : StringEvent(std::move(string)), ValueEvent(std::move(value)), RangeEvent(std::move(range)),
          ImageEvent(std::move(image)), SceneEvent(std::move(scene)), AudioEvent(std::move(audio)),
          StringListEvent(std::move(stringList)), SensitizeEvent(std::move(sensitize)),
          ValueListEvent(std::move(valueList)), VisibleEvent(std::move(visible)),
          ActivateEvent(std::move(activate)), FocusEvent(std::move(focus)),
          FocusNextEvent(std::move(focusNext)), FocusPrevEvent(std::move(focusPrev)) {}
    virtual ~SDFDomainEvents() = default;
    SDFDomainEvents(const SDFDomainEvents&) = default;
    SDFDomainEvents& operator=(const SDFDomainEvents&) = default;

    std::string StringEvent;
    std::string ValueEvent;
    std::string RangeEvent;
    std::string ImageEvent;
    std::string SceneEvent;
    std::string AudioEvent;
    std::string StringListEvent;
    std::string SensitizeEvent;
    std::string ValueListEvent;
    std::string VisibleEvent;
    std::string ActivateEvent;
    std::string FocusEvent;
    std::string FocusNextEvent;
    std::string FocusPrevEvent;
};

// Names of the domain events controller navigation sends from the widget.
class SDFNavigationEvents {
public:
    SDFNavigationEvents() = default;
    SDFNavigationEvents(std::string up, std::string down, std::string left, std::string right,
                        std::string buttonA, std::string buttonB)
        : UpEvent(std::move(up)), DownEvent(std::move(down)), LeftEvent(std::move(left)),
          RightEvent(std::move(right)), ButtonAEvent(std::move(buttonA)),
          ButtonBEvent(std::move(buttonB)) {}
    virtual ~SDFNavigationEvents() = default;
    SDFNavigationEvents(const SDFNavigationEvents&) = default;
    SDFNavigationEvents& operator=(const SDFNavigationEvents&) = default;

    std::string UpEvent;
    std::string DownEvent;
    std::string LeftEvent;
    std::string RightEvent;
    std::string ButtonAEvent;
    std::string ButtonBEvent;
};

// ---------------------------------------------------------------------------------------------
// Appearance records

// The label of a text line; all three empty without a Label block (shown centred, anti-aliased).
class SDFLabel {
public:
    SDFLabel() = default;
    SDFLabel(std::string text_, std::string alignment_, std::string aliasing_)
        : text(std::move(text_)), alignment(std::move(alignment_)), aliasing(std::move(aliasing_)) {}
    virtual ~SDFLabel() = default;
    SDFLabel(const SDFLabel&) = default;
    SDFLabel& operator=(const SDFLabel&) = default;

    std::string text;
    std::string alignment;  // "LEFT", "CENTER" or "RIGHT" as written
    std::string aliasing;   // "ALIASED" or "ANTI_ALIASED"
};

class SDFColor {
public:
    SDFColor() = default;
    SDFColor(float red_, float green_, float blue_, float alpha_)
        : red(red_), green(green_), blue(blue_), alpha(alpha_) {}
    virtual ~SDFColor() = default;
    SDFColor(const SDFColor&) = default;
    SDFColor& operator=(const SDFColor&) = default;

    float red = 0.0f;  // as written, not clamped
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 0.0f;
};

// A colour per widget state (insensitive, normal, focused, armed, active).
class SDFColorSet {
public:
    SDFColorSet() = default;
    SDFColorSet(const SDFColor& insensitive_, const SDFColor& normal_, const SDFColor& focus_,
                const SDFColor& armed_, const SDFColor& active_)
        : insensitive(insensitive_), normal(normal_), focus(focus_), armed(armed_), active(active_) {}
    virtual ~SDFColorSet() = default;
    SDFColorSet(const SDFColorSet&) = default;
    SDFColorSet& operator=(const SDFColorSet&) = default;

    SDFColor insensitive;
    SDFColor normal;
    SDFColor focus;
    SDFColor armed;
    SDFColor active;
};

class SDFTexture {
public:
    SDFTexture() = default;
    SDFTexture(std::string filename_, const SDFCoordinates& coordinates_)
        : filename(std::move(filename_)), coordinates(coordinates_) {}
    virtual ~SDFTexture() = default;
    SDFTexture(const SDFTexture&) = default;
    SDFTexture& operator=(const SDFTexture&) = default;

    std::string filename;  // looked up under "screens\" first, then alone
    SDFCoordinates coordinates;
};

// A background or decoration layer. The default (an absent layer) is applied like any other.
class SDFPattern {
public:
    SDFPattern() = default;
    SDFPattern(bool inherited_, bool tint_, const SDFColorSet& colorSet_, const SDFTexture& texture_)
        : inherited(inherited_), tint(tint_), colorSet(colorSet_), texture(texture_) {}
    virtual ~SDFPattern() = default;
    SDFPattern(const SDFPattern&) = default;
    SDFPattern& operator=(const SDFPattern&) = default;

    bool inherited = false;  // true: the widget takes no pattern of its own from this record
    bool tint = false;
    SDFColorSet colorSet;
    SDFTexture texture;
};

// Font and text colours. The default (no FontPattern clause) has empty strings and size 0; a
// written block without Weight and Slant has "REGULAR" and "NO_ITALIC".
class SDFFontPattern {
public:
    SDFFontPattern() = default;
    SDFFontPattern(bool inherited_, std::string face_, std::string weight_, std::string slant_,
                   int pointSize_, const SDFColorSet& colorSet_)
        : inherited(inherited_), face(std::move(face_)), weight(std::move(weight_)),
          slant(std::move(slant_)), pointSize(pointSize_), colorSet(colorSet_) {}
    virtual ~SDFFontPattern() = default;
    SDFFontPattern(const SDFFontPattern&) = default;
    SDFFontPattern& operator=(const SDFFontPattern&) = default;

    bool inherited = false;
    std::string face;
    std::string weight;  // "BOLD" or "REGULAR"
    std::string slant;   // "ITALIC" or "NO_ITALIC"
    int pointSize = 0;   // points
    SDFColorSet colorSet;
};

// ---------------------------------------------------------------------------------------------
// Screen and widget records

// The attribute block every widget record and the window carry.
class SDFAttributes {
public:
    SDFAttributes() = default;
    SDFAttributes(int index_, float borderWidth_, bool dragable_, bool visible_,
                  const SDFBoundingBox& boundingBox_, const SDFPattern& layer1_,
                  const SDFPattern& layer2_, const SDFFontPattern& fontPattern_,
                  const SDFSoundSet& soundSet_, const SDFTriggerEvents& triggerEvents_,
                  const SDFDomainEvents& domainEvents_, const SDFNavigationEvents& navigationEvents_)
        : index(index_), borderWidth(borderWidth_), dragable(dragable_), visible(visible_),
          boundingBox(boundingBox_), layer1(layer1_), layer2(layer2_), fontPattern(fontPattern_),
          soundSet(soundSet_), triggerEvents(triggerEvents_), domainEvents(domainEvents_),
          navigationEvents(navigationEvents_) {}
    SDFAttributes(const SDFAttributes&) = default;
    SDFAttributes& operator=(const SDFAttributes&) = default;

    int index = -1;
    float borderWidth = 0.0f;
    bool dragable = false;  // applied to frames only
    bool visible = true;
    SDFBoundingBox boundingBox;
    SDFPattern layer1;
    SDFPattern layer2;
    SDFFontPattern fontPattern;
    SDFSoundSet soundSet;
    SDFTriggerEvents triggerEvents;
    SDFDomainEvents domainEvents;
    SDFNavigationEvents navigationEvents;
};

// Widget kind codes of the records.
enum SDFKind {
    SDF_WINDOW = 0,
    SDF_FRAME = 1,
    SDF_PUSH_BUTTON = 2,
    SDF_TEXTLINE = 3,
    SDF_GAUGE = 4,
    SDF_CHECK_BOX = 5,
    SDF_STATE_BUTTON = 6,
    SDF_RADIO_BOX = 7,
    SDF_PROGRESS_BAR = 8,
    SDF_SLIDER = 9,
    SDF_IMAGE_BOX = 10,
    SDF_TEXT_BOX = 11,
    SDF_SCROLL_BAR = 12,
    SDF_EDIT_BOX = 13,
    SDF_COMBO_BOX = 14,
    SDF_TAB = 15,
    SDF_TAB_STACK = 16,
    SDF_LIST_BOX = 17,
    SDF_SCENE = 18,
};

class SDFBaseWidget {
public:
    SDFBaseWidget(std::string name_, const SDFAttributes& attributes_, int kind_)
        : name(std::move(name_)), attributes(attributes_), kind(kind_) {}
    virtual ~SDFBaseWidget() = default;
    SDFBaseWidget(const SDFBaseWidget&) = delete;
    SDFBaseWidget& operator=(const SDFBaseWidget&) = delete;

    std::string name;
    SDFAttributes attributes;
    int kind;  // SDFKind
};

// Owned widget records in file order. Children are deleted in list order.
class SDFWidgetList {
public:
    SDFWidgetList() = default;
    SDFWidgetList(const SDFWidgetList&) = delete;
    SDFWidgetList& operator=(const SDFWidgetList&) = delete;
    SDFWidgetList(SDFWidgetList&&) = default;
    SDFWidgetList& operator=(SDFWidgetList&&) = default;
    ~SDFWidgetList() { clear(); }

    void push_back(std::unique_ptr<SDFBaseWidget> widget) { _items.push_back(std::move(widget)); }
    // Deletes the elements front to back.
    void clear() {
        while (!_items.empty())
            _items.pop_front();
    }
    std::size_t size() const { return _items.size(); }
    bool empty() const { return _items.empty(); }
    auto begin() const { return _items.begin(); }
    auto end() const { return _items.end(); }
    const SDFBaseWidget& front() const { return *_items.front(); }

private:
    std::list<std::unique_ptr<SDFBaseWidget>> _items;
};

template <typename Record>
using SDFOwned = std::unique_ptr<Record>;  // a child record; deleted by its holder

class SDFTextLine : public SDFBaseWidget {
public:
    SDFTextLine(std::string name_, const SDFAttributes& attributes_, const SDFLabel& label_)
        : SDFBaseWidget(std::move(name_), attributes_, SDF_TEXTLINE), label(label_) {}
    SDFLabel label;
};

class SDFWindow : public SDFBaseWidget {
public:
    SDFWindow(std::string name_, const SDFAttributes& attributes_, std::string background_,
              std::string title_, SDFWidgetList children_)
        : SDFBaseWidget(std::move(name_), attributes_, SDF_WINDOW), background(std::move(background_)),
          title(std::move(title_)), children(std::move(children_)) {}
    ~SDFWindow() override { children.clear(); }
    std::string background;  // image file name; empty: none
    std::string title;
    SDFWidgetList children;
};

class SDFFrame : public SDFBaseWidget {
public:
    SDFFrame(std::string name_, const SDFAttributes& attributes_, SDFOwned<SDFTextLine> textLine_,
             SDFWidgetList children_)
        : SDFBaseWidget(std::move(name_), attributes_, SDF_FRAME), textLine(std::move(textLine_)),
          children(std::move(children_)) {}
    ~SDFFrame() override {
        textLine.reset();
        children.clear();
    }
    SDFOwned<SDFTextLine> textLine;  // the title line, used when its label text is not empty
    SDFWidgetList children;
};

class SDFPushButton : public SDFBaseWidget {
public:
    SDFPushButton(std::string name_, const SDFAttributes& attributes_, SDFOwned<SDFTextLine> textLine_)
        : SDFBaseWidget(std::move(name_), attributes_, SDF_PUSH_BUTTON), textLine(std::move(textLine_)) {}
    SDFOwned<SDFTextLine> textLine;  // the caption
};

class SDFGauge : public SDFBaseWidget {
public:
    SDFGauge(std::string name_, const SDFAttributes& attributes_, float startValue_, float endValue_,
             float startDegrees_, float endDegrees_, float needleWidth_, float needleRadius_,
             const SDFXYPair& needleCenter_)
        : SDFBaseWidget(std::move(name_), attributes_, SDF_GAUGE), startValue(startValue_),
          endValue(endValue_), startDegrees(startDegrees_), endDegrees(endDegrees_),
          needleWidth(needleWidth_), needleRadius(needleRadius_), needleCenter(needleCenter_) {}
    float startValue;
    float endValue;
    float startDegrees;  // degrees at startValue
    float endDegrees;    // degrees at endValue
    float needleWidth;
    float needleRadius;
    SDFXYPair needleCenter;
};

class SDFCheckBox : public SDFBaseWidget {
public:
    SDFCheckBox(std::string name_, const SDFAttributes& attributes_, int style_,
                const SDFPattern& checkPattern_)
        : SDFBaseWidget(std::move(name_), attributes_, SDF_CHECK_BOX), style(style_),
          checkPattern(checkPattern_) {}
    int style;  // 1 CHECK, 0 RADIO
    SDFPattern checkPattern;
};

class SDFStateButton : public SDFBaseWidget {
public:
    SDFStateButton(std::string name_, const SDFAttributes& attributes_,
                   SDFOwned<SDFTextLine> textLine_, SDFOwned<SDFCheckBox> checkBox_)
        : SDFBaseWidget(std::move(name_), attributes_, SDF_STATE_BUTTON),
          textLine(std::move(textLine_)), checkBox(std::move(checkBox_)) {}
    ~SDFStateButton() override {
        textLine.reset();
        checkBox.reset();
    }
    SDFOwned<SDFTextLine> textLine;
    SDFOwned<SDFCheckBox> checkBox;  // its style is the one that counts
};

class SDFRadioBox : public SDFBaseWidget {
public:
    SDFRadioBox(std::string name_, const SDFAttributes& attributes_, SDFWidgetList stateButtons_)
        : SDFBaseWidget(std::move(name_), attributes_, SDF_RADIO_BOX), stateButtons(std::move(stateButtons_)) {}
    SDFWidgetList stateButtons;  // SDFStateButton records, one or more
};

class SDFProgressBar : public SDFBaseWidget {
public:
    SDFProgressBar(std::string name_, const SDFAttributes& attributes_, float startValue_,
                   float endValue_, bool inverted_, SDFOwned<SDFTextLine> textLine_)
        : SDFBaseWidget(std::move(name_), attributes_, SDF_PROGRESS_BAR), startValue(startValue_),
          endValue(endValue_), inverted(inverted_), textLine(std::move(textLine_)) {}
    float startValue;
    float endValue;
    bool inverted;
    SDFOwned<SDFTextLine> textLine;
};

class SDFSlider : public SDFBaseWidget {
public:
    SDFSlider(std::string name_, const SDFAttributes& attributes_, float startValue_,
              float endValue_, int orientation_, const SDFPattern& thumb_)
        : SDFBaseWidget(std::move(name_), attributes_, SDF_SLIDER), startValue(startValue_),
          endValue(endValue_), orientation(orientation_), thumb(thumb_) {}
    float startValue;
    float endValue;
    int orientation;  // 1 VERTICAL, 0 HORIZONTAL
    SDFPattern thumb;
};

class SDFImageBox : public SDFBaseWidget {
public:
    SDFImageBox(std::string name_, const SDFAttributes& attributes_)
        : SDFBaseWidget(std::move(name_), attributes_, SDF_IMAGE_BOX) {}
};

class SDFScrollBar : public SDFBaseWidget {
public:
    SDFScrollBar(std::string name_, const SDFAttributes& attributes_,
                 SDFOwned<SDFPushButton> button1_, SDFOwned<SDFPushButton> button2_,
                 SDFOwned<SDFSlider> slider_)
        : SDFBaseWidget(std::move(name_), attributes_, SDF_SCROLL_BAR), button1(std::move(button1_)),
          button2(std::move(button2_)), slider(std::move(slider_)) {}
    ~SDFScrollBar() override {
        button1.reset();
        button2.reset();
        slider.reset();
    }
    SDFOwned<SDFPushButton> button1;
    SDFOwned<SDFPushButton> button2;
    SDFOwned<SDFSlider> slider;
};

class SDFTextBox : public SDFBaseWidget {
public:
    SDFTextBox(std::string name_, const SDFAttributes& attributes_, int visibleItems_,
               SDFOwned<SDFScrollBar> scrollBar_)
        : SDFBaseWidget(std::move(name_), attributes_, SDF_TEXT_BOX), visibleItems(visibleItems_),
          scrollBar(std::move(scrollBar_)) {}
    int visibleItems;  // lines shown at once, 1..256
    SDFOwned<SDFScrollBar> scrollBar;
};

class SDFEditBox : public SDFBaseWidget {
public:
    SDFEditBox(std::string name_, const SDFAttributes& attributes_, int maxChars_,
               SDFOwned<SDFTextLine> textLine_)
        : SDFBaseWidget(std::move(name_), attributes_, SDF_EDIT_BOX), maxChars(maxChars_),
          textLine(std::move(textLine_)) {}
    int maxChars;  // characters the user may enter, 0..4096
    SDFOwned<SDFTextLine> textLine;
};

class SDFListBox : public SDFBaseWidget {
public:
    SDFListBox(std::string name_, const SDFAttributes& attributes_, int visibleItems_,
               const SDFPattern& selectedItem_, const SDFPattern& unselectedItem_,
               SDFOwned<SDFScrollBar> scrollBar_)
        : SDFBaseWidget(std::move(name_), attributes_, SDF_LIST_BOX), visibleItems(visibleItems_),
          selectedItem(selectedItem_), unselectedItem(unselectedItem_), scrollBar(std::move(scrollBar_)) {}
    int visibleItems;  // items shown at once, 1..256
    SDFPattern selectedItem;
    SDFPattern unselectedItem;
    SDFOwned<SDFScrollBar> scrollBar;
};

class SDFComboBox : public SDFBaseWidget {
public:
    SDFComboBox(std::string name_, const SDFAttributes& attributes_,
                SDFOwned<SDFPushButton> pushButton_, SDFOwned<SDFTextLine> textLine_,
                SDFOwned<SDFListBox> listBox_)
        : SDFBaseWidget(std::move(name_), attributes_, SDF_COMBO_BOX), pushButton(std::move(pushButton_)),
          textLine(std::move(textLine_)), listBox(std::move(listBox_)) {}
    ~SDFComboBox() override {
        pushButton.reset();
        textLine.reset();
        listBox.reset();
    }
    SDFOwned<SDFPushButton> pushButton;
    SDFOwned<SDFTextLine> textLine;
    SDFOwned<SDFListBox> listBox;
};

class SDFTab : public SDFBaseWidget {
public:
    SDFTab(std::string name_, const SDFAttributes& attributes_, SDFOwned<SDFPushButton> pushButton_,
           SDFOwned<SDFFrame> frame_)
        : SDFBaseWidget(std::move(name_), attributes_, SDF_TAB), pushButton(std::move(pushButton_)),
          frame(std::move(frame_)) {}
    ~SDFTab() override {
        pushButton.reset();
        frame.reset();
    }
    SDFOwned<SDFPushButton> pushButton;
    SDFOwned<SDFFrame> frame;
};

class SDFTabStack : public SDFBaseWidget {
public:
    SDFTabStack(std::string name_, const SDFAttributes& attributes_, SDFWidgetList tabs_)
        : SDFBaseWidget(std::move(name_), attributes_, SDF_TAB_STACK), tabs(std::move(tabs_)) {}
    SDFWidgetList tabs;  // SDFTab records, one or more
};

class SDFScene : public SDFBaseWidget {
public:
    SDFScene(std::string name_, const SDFAttributes& attributes_)
        : SDFBaseWidget(std::move(name_), attributes_, SDF_SCENE) {}
};

// The result of parsing one layout.
class ScreenData {
public:
    ScreenData(std::string timeStamp_, std::string dateStamp_, std::unique_ptr<SDFWindow> window_)
        : timeStamp(std::move(timeStamp_)), dateStamp(std::move(dateStamp_)), window(std::move(window_)) {}
    ~ScreenData() { window.reset(); }
    ScreenData(const ScreenData&) = delete;
    ScreenData& operator=(const ScreenData&) = delete;

    std::string timeStamp;  // "Undefined" without a Time line
    std::string dateStamp;  // "Undefined" without a Date line
    std::unique_ptr<SDFWindow> window;
};

} // namespace VykScript
