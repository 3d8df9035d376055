// The sound subsystem's per-tick ranking and voice assignment with 200 sounds against 10 (OpenAL's
// null driver, 3D sounds spread around the listener), and each Hushvane generator's cost per
// 256-sample block at 44.1 kHz, reported as a real-time factor (block duration / process time).
#include "core/time/master_clock.h"
#include "core/time/master_clock_implementation.h"
#include "media/sound.h"
#include "media/sound_subsystem.h"
#include "plugins/noise/hushvane.h"
#include "support/sound_files.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

struct StillTime : VykTime::MasterClockImplementation {
    std::int64_t getElapsedMilliseconds() const override { return 0; }
    std::int64_t getMilliseconds() const override { return 0; }
    std::int64_t getMicroseconds() const override { return 0; }
};

// A started subsystem on the null driver with `count` looping 3D sounds around the origin.
struct SoundScene {
    explicit SoundScene(int count) {
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vyk_sound_bench";
        std::filesystem::create_directories(folder);
        const std::string file = (folder / "loop.wav").string();
        VykTest::writeBytes(file, VykTest::pcmWave(22050, 1.0));
        master = std::make_unique<VykTime::MasterClock>(time);
        subsystem = VykSound::Win32SoundSubsystem::createSingleton();
        static int windowHandle = 1;
        subsystem->setWindowHandle(&windowHandle);
        subsystem->initialize();
        for (int i = 0; i < count; ++i) {
            VykSound::Sound* sound = subsystem->createSound(file, VykSound::kKind3D, true);
            if (sound == nullptr)
                continue;
            const float angle = 0.1f * static_cast<float>(i);
            const float distance = 2.0f + static_cast<float>(i % 37);
            sound->setPosition(QmPoint3(distance * std::cos(angle), 0.0f, distance * std::sin(angle)));
            sound->setPriority(static_cast<float>(i % 5));
            sound->play();
        }
    }
    ~SoundScene() {
        for (VykSound::Sound* sound : std::vector<VykSound::Sound*>(subsystem->getSounds()))
            subsystem->destroySound(sound);
        subsystem->shutdown();
        VykSound::Win32SoundSubsystem::deleteSingleton();
    }
    StillTime time;
    std::unique_ptr<VykTime::MasterClock> master;
    VykSound::Win32SoundSubsystem* subsystem = nullptr;
};

void soundTick(benchmark::State& state) {
    SoundScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state)
        scene.subsystem->update(false);
    state.counters["sounds"] = static_cast<double>(scene.subsystem->getSounds().size());
}
BENCHMARK(soundTick)->Arg(10)->Arg(200);

// The plug-in host's side: the process function the generator installs.
ScugProcessFunction g_process = nullptr;
void hostSetProcess(void*, ScugProcessFunction process) { g_process = process; }
int hostIsConnected(void*, std::int32_t) { return 0; }

void hushvaneBlock(benchmark::State& state) {
    constexpr int kBlock = 256;
    constexpr double kRate = 44100.0;
    ScugHostFunctions host{};
    host.setProcess = &hostSetProcess;
    host.isInputConnected = &hostIsConnected;
    Hushvane::NoiseInstance instance{};
    instance.header.sampleRate = kRate;
    instance.header.blockLength = kBlock;
    instance.header.host = &host;
    Hushvane::initInstance(&instance);
    const std::int32_t type = static_cast<std::int32_t>(state.range(0));
    Hushvane::setParameter(&instance, 0, &type);
    std::vector<float> out(kBlock);
    float* outputs[1] = {out.data()};
    for (auto _ : state) {
        g_process(&instance, nullptr, outputs);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel("noiseType " + std::to_string(type));
    // Real-time factor: how many blocks' worth of audio one second of processing makes.
    state.counters["realTimeFactor"] = benchmark::Counter(kBlock / kRate, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(hushvaneBlock)->DenseRange(0, 12);

} // namespace

int main(int argc, char** argv) {
    VykTest::useNullSoundDriver();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
