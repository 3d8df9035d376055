#pragma once
// The page window as the compiler, the handlers and the edit cycle see it: child controls by
// kind, the page font's metrics, the caption, a message box. The compiler never includes a
// toolkit header; the Qt page window (qt_page_window.h) and the recording fake
// (recording_page_window.h) implement these interfaces.
//
// Controls belong to the window from creation until DestroyControls; the pointers returned
// stay valid until then. Rectangles are pixels of the page window.

#include <memory>
#include <string>
#include <vector>

namespace Pellam {

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const Rect&) const = default;
};

enum class ControlType {
    Static,       // a text run
    LinkButton,   // a text run, INPUT button or image inside a link
    Edit,         // one-line edit field
    MultiEdit,    // TEXTAREA
    PushButton,   // ok, cancel, next, prev
    Radio,
    Check,
    ComboBox,     // dir and file fields
    ListBox,      // SELECT, enum, enumcombine, enumcustom
    Slider,
    Spin,         // the intbuddy's spin button, bound to the edit field created before it
    Instrument,   // owner-drawn: gauge, bar, lamp, chart, histogram, bitmap, video frame
};

// Style bits of a control.
enum ControlStyle : unsigned {
    kTabStop = 1u << 0,
    kReadOnly = 1u << 1,
    kPassword = 1u << 2,
    kGroup = 1u << 3,
    kVertical = 1u << 4,     // slider
    kDisabled = 1u << 5,
    kClientEdge = 1u << 6,
    kSimpleCombo = 1u << 7,  // always-open list (else a drop-down)
    kHorizontal = 1u << 8,   // spin button pointing left and right
    kNotify = 1u << 9,
    kUseTabStops = 1u << 10,
};

class PaintSurface;

// An owner-drawn control's drawing, called by the window whenever the control is painted.
class PageInstrument {
public:
    virtual ~PageInstrument() = default;
    // Paints the whole control into a surface of the control's size (client coordinates).
    virtual void Paint(PaintSurface& surface, int width, int height) = 0;
    // A changed value: draws what the value changed on an already painted control.
    virtual void Update(PaintSurface& surface, int width, int height) { Paint(surface, width, height); }
};

struct ControlSpec {
    ControlType type = ControlType::Static;
    int id = 0;
    Rect rect;
    unsigned style = 0;
    std::string text;
    std::shared_ptr<PageInstrument> instrument;  // ControlType::Instrument
};

class PageControl {
public:
    virtual ~PageControl() = default;
    virtual int Id() const = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual std::string GetText() const = 0;
    virtual void SetCheck(bool on) = 0;
    virtual bool GetCheck() const = 0;
    // Lists and combo boxes.
    virtual int AddString(const std::string& text) = 0;
    virtual void ResetContent() = 0;
    virtual int GetCount() const = 0;
    virtual std::string GetString(int index) const = 0;
    virtual void SetCurSel(int index) = 0;
    virtual int GetCurSel() const = 0;          // -1 when nothing is chosen
    virtual void SetTabStop(int dialogUnits) = 0;
    // Sliders and spin buttons.
    virtual void SetRange(int low, int high) = 0;
    virtual void SetPos(int pos) = 0;
    virtual int GetPos() const = 0;
    virtual void SetFocus() = 0;
    // Repaints the whole control (instruments: Paint), or only what changed (Update).
    virtual void Repaint() = 0;
    virtual void UpdateDrawing() = 0;
};

class PageWindow {
public:
    virtual ~PageWindow() = default;
    virtual PageControl* CreateControl(const ControlSpec& spec) = 0;
    virtual PageControl* Control(int id) = 0;
    // Deletes every child control.
    virtual void DestroyControls() = 0;
    // Line height H (tmHeight) and average character width W (tmAveCharWidth) of the page font.
    virtual void TextMetrics(int& height, int& aveCharWidth) = 0;
    virtual void TextExtent(const std::string& text, int& cx, int& cy) = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    // Keeps the window's position and gives it this outer size.
    virtual void ResizeTo(int width, int height) = 0;
};

} // namespace Pellam
