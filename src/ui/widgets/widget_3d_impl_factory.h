/*
 * Declares one creation call per widget kind, each taking the widget and returning the base
 * implementation type, so that widget code need not name a scene-graph class. The factory is
 * reached through the singleton pointer of its base, which createSingleton fills.
 */
#pragma once
// The scene-graph widget implementation factory (type 0), made and deleted by the UI subsystem.

#include "ui/widgets/widget_impl_factory.h"

namespace VykUi {

class Widget3dImplFactory : public WidgetImplFactory {
public:
    // Throws "VykUi::WidgetImplFactory::Constructor -- Error: WidgetImplFactory singleton already
    // exists" while a factory exists.
    static Widget3dImplFactory* createSingleton();

    // The creation calls hand out raw pointers. The factory keeps no record of them; the concrete
    // widget owns its implementation and deletes it.
    RootWindowImpl* createRootWindowImpl(Widget* w) override;
    WindowImpl* createWindowImpl(Widget* w) override;
    PushButtonImpl* createPushButtonImpl(Widget* w) override;
    PointerImpl* createPointerImpl(Widget* w) override;
    TextLineImpl* createTextLineImpl(Widget* w) override;
    FrameImpl* createFrameImpl(Widget* w) override;
    ProgressBarImpl* createProgressBarImpl(Widget* w) override;
    SliderImpl* createSliderImpl(Widget* w) override;
    CheckBoxImpl* createCheckBoxImpl(Widget* w) override;
    GaugeImpl* createGaugeImpl(Widget* w) override;
    ScrollBarImpl* createScrollBarImpl(Widget* w) override;
    StateButtonImpl* createStateButtonImpl(Widget* w) override;
    RadioBoxImpl* createRadioBoxImpl(Widget* w) override;
    ListBoxImpl* createListBoxImpl(Widget* w) override;
    ListItemImpl* createListItemImpl(Widget* w) override;
    SceneImpl* createSceneImpl(Widget* w) override;
    ImageBoxImpl* createImageBoxImpl(Widget* w) override;
    ComboBoxImpl* createComboBoxImpl(Widget* w) override;
    EditBoxImpl* createEditBoxImpl(Widget* w) override;
    SpinnerImpl* createSpinnerImpl(Widget* w) override;
    TextBoxImpl* createTextBoxImpl(Widget* w) override;
    MapBoardImpl* createMap3dImpl(Widget* w) override;
    TabImpl* createTab3dImpl(Widget* w) override;
    TabStackImpl* createTabStack3dImpl(Widget* w) override;
    ReportImpl* createReportImpl(Widget* w) override;

private:
    // Private, so an instance comes from createSingleton, which looks for an existing factory
    // before it builds one.
    Widget3dImplFactory() = default;
};

} // namespace VykUi
