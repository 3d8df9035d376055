// The UI's costs per frame and per screen: parsing and building the largest shipped layout (the
// main menu) into a widget tree, against parsing it alone; and one UI tick (input pump, widget
// updates) of a screen of 160 image boxes, against a tick of an empty screen. No display: the
// widgets' scene-graph implementations are built, but no camera draws.

#include "bench_run_folder.h"
#include "core/time/master_clock.h"
#include "core/time/master_clock_implementation.h"
#include "core/usecase/use_case.h"
#include "core/usecase/use_case_subsystem.h"
#include "files/file_subsystem.h"
#include "files/resources/resource_subsystem.h"
#include "ui/screendata/screen_data_script.h"
#include "ui/screendata/screen_descriptor.h"
#include "ui/widgets/image_box.h"
#include "ui/widgets/ui_subsystem.h"
#include "ui/widgets/window.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr int kImageBoxes = 160;


std::string readLayout() {
    std::ifstream in(VykBench::runFolder() / "Data/Screens/MainMenu.sdf", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The navigation device reads the master clock's time each tick.
struct StillTime : VykTime::MasterClockImplementation {
    std::int64_t getElapsedMilliseconds() const override { return 0; }
    std::int64_t getMilliseconds() const override { return 0; }
    std::int64_t getMicroseconds() const override { return 0; }
};

class Owner : public VykApplication::UseCase {
public:
    Owner() : UseCase("BenchOwner") {}
};

void BM_ParseMainMenu(benchmark::State& state) {
    const std::string text = readLayout();
    for (auto _ : state) {
        VykScript::ScreenDataScript script;
        benchmark::DoNotOptimize(script.parse(text));
    }
}
BENCHMARK(BM_ParseMainMenu);

void BM_ParseAndBuildMainMenu(benchmark::State& state) {
    VykFile::FileSubsystem::createSingleton();
    VykFile::FileSubsystem::getSingletonPtr()->addRoot(VykBench::runFolder().string());
    VykResource::ResourceSubsystem* registry = VykResource::ResourceSubsystem::createSingleton();
    registry->registerLoader(&VykResource::getScreenDescriptor, "sdf");
    {
        VykUi::UISubsystem ui;
        Owner owner;
        for (auto _ : state) {
            registry->markStale("Data\\Screens\\MainMenu.sdf");  // parsed again each time
            VykUi::Widget* screen = ui.buildScreen("Data\\Screens\\MainMenu.sdf", &owner);
            ui.destroyWindow(screen);
        }
    }
    VykResource::ResourceSubsystem::destroySingleton();
    VykFile::FileSubsystem::destroySingleton();
}
BENCHMARK(BM_ParseAndBuildMainMenu);

// state.range(0) image boxes on one shown window; 0 is the empty screen.
void BM_TickScreen(benchmark::State& state) {
    StillTime time;
    VykTime::MasterClock clock(time);
    VykUi::UISubsystem ui;
    VykUi::Window* window = ui.createWindowAt("Bench", QmPoint2D(0.0f, 1.0f), QmPoint2D(1.0f, 0.0f));
    for (int i = 0; i < state.range(0); ++i) {
        auto* box = new VykUi::ImageBox("Box" + std::to_string(i), window);
        const float x = float(i % 16) / 16.0f;
        const float y = float(i / 16) / 10.0f;
        box->setActiveRegion(VykUi::ActiveRegion::box(x, y + 0.1f, x + 0.0625f, y));
        box->setImage("box.tga");
        window->addChild(box);
    }
    window->show();
    for (auto _ : state)
        ui.update(false);
    ui.destroyWindow(window);
}
BENCHMARK(BM_TickScreen)->Arg(0)->Arg(kImageBoxes);

} // namespace

BENCHMARK_MAIN();
