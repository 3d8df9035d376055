/*
 * Replaces drawing with a text log, so that tests can check which calls a widget makes on its
 * implementation, and in what order. A template handles the notifications common to all the
 * implementations, and small subclasses add the calls particular to one kind of widget. The
 * factory owns the log and hands a reference to each implementation it creates, so it has to
 * outlive them. It also has to be constructed before the UI subsystem, which looks for an
 * installed factory. Some state is kept in members instead of the log and is read back directly.
 */
#pragma once
// A widget implementation factory whose implementations only record what their widgets tell
// them ("show", "setText Hello", "focused", ...), in one log shared by every implementation, so
// tests see the widget side of the contract without a scene graph. Installed for the fixture's
// lifetime; the UI subsystem then uses it instead of making the scene-graph factory.

#include "ui/widgets/widget.h"
#include "ui/widgets/widget_impl_factory.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace VykUiTest {

using Log = std::vector<std::string>;

// Derives from whichever implementation interface it is given, so one set of overrides serves them
// all. An interface with further pure virtual methods needs a subclass, because it could not be
// instantiated otherwise.
template <class Interface>
class Recording : public Interface {
public:
    // WidgetImpl is a virtual base, so the most derived class constructs it. This initialiser
    // counts only when Recording itself is created; the subclasses below must each repeat
    // WidgetImpl(w).
    Recording(VykUi::Widget* w, Log& log) : VykUi::WidgetImpl(w), Interface(w), _log(log) {}
    void show() override { note("show"); }
    void hide() override { note("hide"); }
    // std::to_string writes six decimals, so a move by 0.1 and 0 reads "moveBy 0.100000 0.000000".
    // Expected strings must have the same form.
    void moveBy(float dx, float dy) override { note("moveBy " + std::to_string(dx) + " " + std::to_string(dy)); }
    void geometryChanged() override { note("geometryChanged"); }
    void refresh() override { note("refresh"); }
    void dragged() override { note("dragged"); }
    void focused() override { note("focused"); }
    void unfocused() override { note("unfocused"); }
    void armed() override { note("armed"); }
    void disarmed() override { note("disarmed"); }
    void activated() override { note("activated"); }
    void deactivated() override { note("deactivated"); }
    void fontChanged() override { note("fontChanged"); }

protected:
    // The name is read at each call, and the ": " after it is what of() matches on. The this-> is
    // required because getWidget() comes from a base that depends on the template parameter.
    void note(const std::string& what) { _log.push_back(this->getWidget()->getName() + ": " + what); }
    Log& _log;
};

class RecordingTextLine : public Recording<VykUi::TextLineImpl> {
public:
    RecordingTextLine(VykUi::Widget* w, Log& log) : VykUi::WidgetImpl(w), Recording(w, log) {}
    void setText(const std::string& text) override { note("setText " + text); }
    // Only the red component is logged, so two colours with the same red give equal entries.
    void setColor(const VykUi::ColorRgba& c) override { note("setColor " + std::to_string(c.red)); }
    void updateCursor() override { note("updateCursor"); }
    void setCursor(int position) override { note("setCursor " + std::to_string(position)); }
    void hideCursor() override { note("hideCursor"); }
    // 0.01 window units a character, as getTextExtent measures.
    int countFittingCharacters(const std::string& text, int start, const VykUi::ActiveRegion& region) override {
        // The small addition guards against float rounding: a region 0.1 wide can divide to just
        // under 10, which the cast would cut to 9.
        const int fit = int((region.right - region.left) / 0.01f + 0.0001f);
        // With 8 characters, a start of 5 and room for 10, the answer is the 3 that remain. A
        // start past the end or a region of negative width would give a negative count, so the
        // result stops at 0.
        return std::max(0, std::min(int(text.size()) - start, fit));
    }
    // "Hello" measures 0.05 by 0.02. The height is the same for an empty text, and the list tests
    // count on it when they work out how many rows fit.
    std::pair<float, float> getTextExtent(const std::string& text) override { return {0.01f * float(text.size()), 0.02f}; }
    bool acceptsCharacter(char c) override { return c != '#'; }  // '#': a glyph the font lacks
    // Stored and not logged, since isPasswordMode() has to return what was set.
    void setPasswordMode(bool on) override { _password = on; }
    bool isPasswordMode() const override { return _password; }

private:
    bool _password = false;
};

class RecordingImageBox : public Recording<VykUi::ImageBoxImpl> {
public:
    RecordingImageBox(VykUi::Widget* w, Log& log) : VykUi::WidgetImpl(w), Recording(w, log) {}
    void buildImage() override { note("buildImage"); }
    void releaseImage() override { note("releaseImage"); }
    // Only the call is recorded; neither the angle here nor the offset below can be read from the
    // log.
    void setRotation(float) override { note("setRotation"); }
    void setImageOffset(float, float) override { note("setImageOffset"); }
};

class RecordingProgressBar : public Recording<VykUi::ProgressBarImpl> {
public:
    RecordingProgressBar(VykUi::Widget* w, Log& log) : VykUi::WidgetImpl(w), Recording(w, log) {}
    void setFillEdge(float edge, bool vertical) override {
        // A horizontal edge at 0.3 reads "setFillEdge 0.300000"; only a vertical one gets the
        // extra word.
        note("setFillEdge " + std::to_string(edge) + (vertical ? " vertical" : ""));
    }
    void setInverted(bool on) override { _inverted = on; }
    bool isInverted() const override { return _inverted; }

private:
    bool _inverted = false;
};

class RecordingSlider : public Recording<VykUi::SliderImpl> {
public:
    RecordingSlider(VykUi::Widget* w, Log& log) : VykUi::WidgetImpl(w), Recording(w, log) {}
    void placeThumb() override { note("placeThumb"); }
};

class RecordingScene : public Recording<VykUi::SceneImpl> {
public:
    RecordingScene(VykUi::Widget* w, Log& log) : VykUi::WidgetImpl(w), Recording(w, log) {}
    void setViewport(const VykUi::ActiveRegion&) override { note("setViewport"); }
    void setScene(QmNode*) override { note("setScene"); }
};

class RecordingCheckBox : public Recording<VykUi::CheckBoxImpl> {
public:
    RecordingCheckBox(VykUi::Widget* w, Log& log) : VykUi::WidgetImpl(w), Recording(w, log) {}
    void setChecked(bool on) override { note(std::string("setChecked ") + (on ? "1" : "0")); }
};

class RecordingGauge : public Recording<VykUi::GaugeImpl> {
public:
    RecordingGauge(VykUi::Widget* w, Log& log) : VykUi::WidgetImpl(w), Recording(w, log) {}
    void updateNeedle() override { note("updateNeedle"); }
};

class RecordingPointer : public Recording<VykUi::PointerImpl> {
public:
    RecordingPointer(VykUi::Widget* w, Log& log) : VykUi::WidgetImpl(w), Recording(w, log) {}
    // Keeps just the latest position and adds nothing to the log, so pointer moves do not crowd
    // out the entries a test looks for.
    void moveTo(const QmPoint2D& p) override { last = p; }
    QmPoint2D last;
};

class RecordingMapBoard : public Recording<VykUi::MapBoardImpl> {
public:
    RecordingMapBoard(VykUi::Widget* w, Log& log) : VykUi::WidgetImpl(w), Recording(w, log) {}
    void rebuildFrame() override { note("rebuildFrame"); }
    void rebuildBackground() override { note("rebuildBackground"); }
    // The id tells markers apart in the log; their position and colour are dropped.
    void placeMarker(std::uint32_t id, const QmPoint2D&, const VykUi::ColorRgba&) override {
        note("placeMarker " + std::to_string(id));
    }
};

class RecordingImplFactory : public VykUi::WidgetImplFactory {
public:
    // Installs itself on construction, so a fixture must declare the factory before its
    // UISubsystem member. Members are destroyed in reverse order, which also keeps the log alive
    // until the subsystem has gone.
    RecordingImplFactory() { setSingletonPtr(this); }

    Log log;

// The macro adds the VykUi namespace to the interface but not to the class, so a class argument
// must be qualified where needed. The override makes a mistyped operation name a compile error.
// The factory keeps no pointer to what it creates.
#define VYK_RECORDING_CREATE(Operation, Interface, Class) \
    VykUi::Interface* Operation(VykUi::Widget* w) override { return new Class(w, log); }
    VYK_RECORDING_CREATE(createRootWindowImpl, RootWindowImpl, Recording<VykUi::RootWindowImpl>)
    VYK_RECORDING_CREATE(createWindowImpl, WindowImpl, Recording<VykUi::WindowImpl>)
    VYK_RECORDING_CREATE(createPushButtonImpl, PushButtonImpl, Recording<VykUi::PushButtonImpl>)
    VYK_RECORDING_CREATE(createPointerImpl, PointerImpl, RecordingPointer)
    VYK_RECORDING_CREATE(createTextLineImpl, TextLineImpl, RecordingTextLine)
    VYK_RECORDING_CREATE(createFrameImpl, FrameImpl, Recording<VykUi::FrameImpl>)
    VYK_RECORDING_CREATE(createProgressBarImpl, ProgressBarImpl, RecordingProgressBar)
    VYK_RECORDING_CREATE(createSliderImpl, SliderImpl, RecordingSlider)
    VYK_RECORDING_CREATE(createCheckBoxImpl, CheckBoxImpl, RecordingCheckBox)
    VYK_RECORDING_CREATE(createGaugeImpl, GaugeImpl, RecordingGauge)
    VYK_RECORDING_CREATE(createScrollBarImpl, ScrollBarImpl, Recording<VykUi::ScrollBarImpl>)
    VYK_RECORDING_CREATE(createStateButtonImpl, StateButtonImpl, Recording<VykUi::StateButtonImpl>)
    VYK_RECORDING_CREATE(createRadioBoxImpl, RadioBoxImpl, Recording<VykUi::RadioBoxImpl>)
    VYK_RECORDING_CREATE(createListBoxImpl, ListBoxImpl, Recording<VykUi::ListBoxImpl>)
    VYK_RECORDING_CREATE(createListItemImpl, ListItemImpl, Recording<VykUi::ListItemImpl>)
    VYK_RECORDING_CREATE(createSceneImpl, SceneImpl, RecordingScene)
    VYK_RECORDING_CREATE(createImageBoxImpl, ImageBoxImpl, RecordingImageBox)
    VYK_RECORDING_CREATE(createComboBoxImpl, ComboBoxImpl, Recording<VykUi::ComboBoxImpl>)
    VYK_RECORDING_CREATE(createEditBoxImpl, EditBoxImpl, Recording<VykUi::EditBoxImpl>)
    VYK_RECORDING_CREATE(createSpinnerImpl, SpinnerImpl, Recording<VykUi::SpinnerImpl>)
    VYK_RECORDING_CREATE(createTextBoxImpl, TextBoxImpl, Recording<VykUi::TextBoxImpl>)
    VYK_RECORDING_CREATE(createMap3dImpl, MapBoardImpl, RecordingMapBoard)
    VYK_RECORDING_CREATE(createTab3dImpl, TabImpl, Recording<VykUi::TabImpl>)
    VYK_RECORDING_CREATE(createTabStack3dImpl, TabStackImpl, Recording<VykUi::TabStackImpl>)
    VYK_RECORDING_CREATE(createReportImpl, ReportImpl, Recording<VykUi::ReportImpl>)
#undef VYK_RECORDING_CREATE

    // The entries of the log that start with the widget's name, without it.
    std::vector<std::string> of(const std::string& widget) const {
        // Entries come out in the order they were recorded, and widgets that share a name are
        // mixed together. A name that was never logged gives an empty vector.
        std::vector<std::string> out;
        // The separator is part of the prefix so that "L" does not also match the entries of
        // "Lscrollbar". For "L", the entry "L: show" comes back as "show".
        const std::string prefix = widget + ": ";
        for (const std::string& entry : log)
            if (entry.rfind(prefix, 0) == 0)
                out.push_back(entry.substr(prefix.size()));
        return out;
    }
};

} // namespace VykUiTest
