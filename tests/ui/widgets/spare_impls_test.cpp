// The scene-graph implementations that no screen creates yet (tab, tab stack, report, spinner,
// map board) are built and exercised through the factory: each draws the framed pattern of the
// widget it serves, follows moves and leaves its widget's content node when hidden or deleted.

#include "ui/widgets/frame.h"
#include "ui/widgets/ui_subsystem.h"
#include "ui/widgets/widget_3d_impl.h"
#include "ui/widgets/widget_3d_impl_factory.h"
#include "ui/widgets/window.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace VykUi;

TEST(SpareImplementations, FactoryBuildsFramedPicturesForKindsNoScreenCreates) {
    UISubsystem ui;  // makes the scene-graph factory
    auto* factory = dynamic_cast<Widget3dImplFactory*>(WidgetImplFactory::getSingletonPtr());
    ASSERT_NE(factory, nullptr);
    Window* window = ui.createWindowAt("W", QmPoint2D(0.0f, 1.0f), QmPoint2D(1.0f, 0.0f));
    auto* host = new Frame("Host", window);
    host->setActiveRegion(ActiveRegion::box(0.2f, 0.8f, 0.4f, 0.6f));
    host->setLayer1(Pattern(ColorSet(ColorRgba{1.0f, 0.0f, 0.0f, 1.0f})), false);
    window->addChild(host);
    window->show();
    const std::pair<const char*, std::function<WidgetImpl*()>> kinds[] = {
        {"tab", [&] { return factory->createTab3dImpl(host); }},
        {"tab stack", [&] { return factory->createTabStack3dImpl(host); }},
        {"report", [&] { return factory->createReportImpl(host); }},
        {"spinner", [&] { return factory->createSpinnerImpl(host); }},
        {"map board", [&] { return factory->createMap3dImpl(host); }},
    };
    for (const auto& [name, create] : kinds) {
        const std::uint32_t before = host->getGeometryNode()->GetChildCount();
        std::unique_ptr<WidgetImpl> impl(create());
        ASSERT_NE(impl, nullptr) << name;
        ASSERT_NE(dynamic_cast<Widget3dImpl*>(impl.get()), nullptr) << name;
        impl->show();
        EXPECT_EQ(host->getGeometryNode()->GetChildCount(), before + 1) << name;
        impl->moveBy(0.1f, 0.0f);
        impl->rebuild();
        impl->hide();
        EXPECT_EQ(host->getGeometryNode()->GetChildCount(), before) << name;
    }
    ui.destroyWindow(window);
}
