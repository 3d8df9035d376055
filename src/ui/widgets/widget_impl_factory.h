#pragma once
// The widget implementation factory: one create operation per widget kind, each answering a new
// implementation (owned by the caller) for the widget. The UI subsystem makes the scene-graph
// factory (Widget3dImplFactory); tests install a recording one before they make widgets.

#include "ui/widgets/widget_impl.h"

namespace VykUi {

class WidgetImplFactory {
public:
    virtual ~WidgetImplFactory() {
        if (s_instance == this)
            s_instance = nullptr;
    }
    // Null when there is none.
    static WidgetImplFactory* getSingletonPtr() { return s_instance; }
    static void setSingletonPtr(WidgetImplFactory* factory) { s_instance = factory; }

    virtual RootWindowImpl* createRootWindowImpl(Widget* w) = 0;
    virtual WindowImpl* createWindowImpl(Widget* w) = 0;
    virtual PushButtonImpl* createPushButtonImpl(Widget* w) = 0;
    virtual PointerImpl* createPointerImpl(Widget* w) = 0;
    virtual TextLineImpl* createTextLineImpl(Widget* w) = 0;
    virtual FrameImpl* createFrameImpl(Widget* w) = 0;
    virtual ProgressBarImpl* createProgressBarImpl(Widget* w) = 0;
    virtual SliderImpl* createSliderImpl(Widget* w) = 0;
    virtual CheckBoxImpl* createCheckBoxImpl(Widget* w) = 0;
    virtual GaugeImpl* createGaugeImpl(Widget* w) = 0;
    virtual ScrollBarImpl* createScrollBarImpl(Widget* w) = 0;
    virtual StateButtonImpl* createStateButtonImpl(Widget* w) = 0;
    virtual RadioBoxImpl* createRadioBoxImpl(Widget* w) = 0;
    virtual ListBoxImpl* createListBoxImpl(Widget* w) = 0;
    virtual ListItemImpl* createListItemImpl(Widget* w) = 0;
    virtual SceneImpl* createSceneImpl(Widget* w) = 0;
    virtual ImageBoxImpl* createImageBoxImpl(Widget* w) = 0;
    virtual ComboBoxImpl* createComboBoxImpl(Widget* w) = 0;
    virtual EditBoxImpl* createEditBoxImpl(Widget* w) = 0;
    virtual SpinnerImpl* createSpinnerImpl(Widget* w) = 0;
    virtual TextBoxImpl* createTextBoxImpl(Widget* w) = 0;
    virtual MapBoardImpl* createMap3dImpl(Widget* w) = 0;
    virtual TabImpl* createTab3dImpl(Widget* w) = 0;
    virtual TabStackImpl* createTabStack3dImpl(Widget* w) = 0;
    virtual ReportImpl* createReportImpl(Widget* w) = 0;

private:
    inline static WidgetImplFactory* s_instance = nullptr;
};

} // namespace VykUi
