// The front end's per-frame and per-switch costs: one frame of the input configuration's
// controller page with all 28 controls shown live (two domain events each), against a frame of
// the same page with no controls; and a display-mode switch through the video options (the
// screen applies a full-screen mode on BACK), against leaving the screen with no mode to apply.
// The display is scripted, so the switch measures the screen's own work, not the renderer's.
// Run: build/release/bench/front_end_bench (built with -DVYK_BUILD_BENCH=ON; the layouts come from
// the run folder, see bench_run_folder.h).

#include "bench_run_folder.h"
#include "core/usecase/use_case_subsystem.h"
#include "files/file_subsystem.h"
#include "files/resources/resource_subsystem.h"
#include "graphics/display_device.h"
#include "screens/frontend/input/input_configuration_use_case.h"
#include "screens/frontend/options_menu_use_case.h"
#include "screens/frontend/video_display.h"
#include "screens/frontend/video_options_use_case.h"
#include "ui/screendata/screen_descriptor.h"
#include "ui/widgets/ui_subsystem.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>

namespace {


// The screens' surroundings: the layouts' roots, the registry, the UI and the use cases.
class FrontEnd {
public:
    FrontEnd() {
        VykFile::FileSubsystem::createSingleton();
        VykFile::FileSubsystem::getSingletonPtr()->addRoot(VykBench::runFolder().string());
        VykResource::ResourceSubsystem::createSingleton()->registerLoader(&VykResource::getScreenDescriptor, "sdf");
        _ui = std::make_unique<VykUi::UISubsystem>();
        _useCases = std::make_unique<VykApplication::UseCaseSubsystem>();
    }
    ~FrontEnd() {
        _useCases.reset();
        _ui.reset();
        VykResource::ResourceSubsystem::destroySingleton();
        VykFile::FileSubsystem::destroySingleton();
    }

private:
    std::unique_ptr<VykUi::UISubsystem> _ui;
    std::unique_ptr<VykApplication::UseCaseSubsystem> _useCases;
};

void configurationFrames(benchmark::State& state, bool withControls) {
    FrontEnd frontEnd;
    VykVORNX::OptionsMenuUseCase* menu = VykVORNX::OptionsMenuUseCase::getInstance();
    menu->start();
    menu->handleEvent(VykVORNX::OptionsMenuUseCase::kControllerSettings);
    VykInput::InputConfigurationUseCase* screen = VykInput::InputConfigurationUseCase::findInstance();
    if (!withControls)
        screen->setInputMappers({});
    for (auto _ : state)
        screen->tick();
    state.counters["controls"] = double(screen->getInputMappers().size());
}

void BM_InputConfigurationFrameWith28Controls(benchmark::State& state) { configurationFrames(state, true); }
BENCHMARK(BM_InputConfigurationFrameWith28Controls);

void BM_InputConfigurationFrameOfAnEmptyPage(benchmark::State& state) { configurationFrames(state, false); }
BENCHMARK(BM_InputConfigurationFrameOfAnEmptyPage);

void videoOptionsVisits(benchmark::State& state, bool switchMode) {
    FrontEnd frontEnd;
    VykGraphics::DisplayDevice device;
    device.description = "Bench Adapter";
    for (const auto& [w, h, bits] : {std::array<int, 3>{800, 600, 16}, {1024, 768, 32}, {1280, 1024, 32}}) {
        device.modes.push_back(new VykGraphics::DisplayMode(w, h, bits, true, &device, true));
        device.modes.back()->updateName();
    }
    VykVORNX::VideoDisplay& display = VykVORNX::VideoDisplay::get();
    VykGraphics::DisplayMode current(switchMode ? 1024 : 640, switchMode ? 768 : 480, 32, false, &device, true);
    display.devices = [&device] { return std::vector<VykGraphics::DisplayDevice*>{&device}; };
    display.currentDevice = [&device] { return &device; };
    display.isWindowed = [] { return true; };
    display.windowMode = [&current] { return current; };
    display.fullScreenMode = [&current] { return current; };
    display.setDisplayMode = [](const VykGraphics::DisplayMode& mode) { return mode.width > 0; };
    VykVORNX::VideoOptionsUseCase* screen = VykVORNX::VideoOptionsUseCase::getInstance();
    for (auto _ : state) {
        screen->start();
        screen->handleEvent(VykVORNX::VideoOptionsUseCase::kBack);
    }
    display = {};
}

void BM_VideoOptionsDisplayModeSwitch(benchmark::State& state) { videoOptionsVisits(state, true); }
BENCHMARK(BM_VideoOptionsDisplayModeSwitch);

void BM_VideoOptionsVisitWithoutASwitch(benchmark::State& state) { videoOptionsVisits(state, false); }
BENCHMARK(BM_VideoOptionsVisitWithoutASwitch);

} // namespace

BENCHMARK_MAIN();
