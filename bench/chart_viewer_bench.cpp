// The viewer's data paths: the text export of 8 charted channels over 100,000 rows against
// formatting the same numbers without the export's layout, the XModem CRC of a 1 MiB upload
// against summing its bytes, opening a 64-channel run file of 8,000 samples a channel against
// reading its bytes (the open includes reading its configuration and writing the container
// copy), opening a large configuration (1,000 channels, 200 page values, 50 pages) against
// reading its bytes, drawing 8 charted channels of 100,000 samples, the first chart of a 25 MB
// run against reading its bytes once (CPU ms per MB of run), and the first chart of a 100-lap
// run as the game leaves it (tesmar's run files, the shipped class configuration): the first lap
// opened, its auto channels charted and drawn, inside this process with the container copy
// written inside the open (as it was) and after the chart (as the viewer now does), and, as the
// player meets it, by the program itself from its process's start (offscreen) to its first chart
// drawn.
#include "chart/viewer/app/korvex_chart_app.h"
#include "chart/viewer/ascii_export.h"
#include "chart/viewer/korvex_chart_doc.h"
#include "chart/viewer/korvex_items_doc.h"
#include "chart/viewer/logger_link.h"
#include "chart/viewer/ud_archive.h"
#include "companions/tesmar.h"
#include "platform/mfc/draw_surface.h"
#include "telemetry/tm_file.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

KorvexChart::AsciiExportSource eightChannels() {
    KorvexChart::AsciiExportSource source;
    for (int i = 0; i < 8; ++i) source.m_Names.push_back("Channel" + std::to_string(i));
    source.m_Start = 0.0;
    source.m_End = 1000.0;
    source.m_Value = [](int i, double t) {
        char b[32];
        std::snprintf(b, sizeof b, "%.3f", t * (i + 1));
        return std::string(b);
    };
    return source;
}

void BM_ExportEightChannels100kRows(benchmark::State& state) {
    const KorvexChart::AsciiExportSource source = eightChannels();
    for (auto _ : state) benchmark::DoNotOptimize(KorvexChart::AsciiExportText(source, {0.01, ','}).size());
}
BENCHMARK(BM_ExportEightChannels100kRows)->Unit(benchmark::kMillisecond);

// The baseline: the same 800,000 values formatted and appended.
void BM_FormatSameValuesOnly(benchmark::State& state) {
    const KorvexChart::AsciiExportSource source = eightChannels();
    for (auto _ : state) {
        std::string text;
        for (int k = 0; k < 100000; ++k)
            for (int i = 0; i < 8; ++i) text += source.m_Value(i, k * 0.01);
        benchmark::DoNotOptimize(text.size());
    }
}
BENCHMARK(BM_FormatSameValuesOnly)->Unit(benchmark::kMillisecond);

void BM_Crc16OneMebibyte(benchmark::State& state) {
    std::vector<std::uint8_t> bytes(1 << 20);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 31);
    for (auto _ : state) benchmark::DoNotOptimize(KorvexChart::Crc16(bytes.data(), bytes.size()));
}
BENCHMARK(BM_Crc16OneMebibyte);

void BM_ByteSumOneMebibyte(benchmark::State& state) {
    std::vector<std::uint8_t> bytes(1 << 20);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 31);
    for (auto _ : state) benchmark::DoNotOptimize(KorvexChart::ByteSum8(bytes.data(), bytes.size()));
}
BENCHMARK(BM_ByteSumOneMebibyte);

} // namespace
namespace {

// A folder the benchmarks write into, removed with everything in it when the program ends.
std::string folderRemovedAtExit(const std::string& path) {
    static struct Folders {
        ~Folders() {
            std::error_code failed;
            for (const std::string& path : paths)
                std::filesystem::remove_all(path, failed);
        }
        std::vector<std::string> paths;
    } folders;
    folders.paths.push_back(path);
    return path;
}

// A data root in the temporary folder holding one run file of channels x samples.
std::string writeRunFile(int channels, int samples) {
    static const std::string root = [] {
        const std::string folder =
            folderRemovedAtExit(std::filesystem::temp_directory_path().string() + "/vyk_viewer_bench/");
        std::filesystem::create_directories(folder);
        setenv("VYK_KORVEX_DATA", folder.c_str(), 1);
        // The class configuration names the run channels Ch0 .. Ch63.
        std::filesystem::create_directories(folder + "Tarnwick");
        CKorvexItemsDoc config;
        const std::string timer = config.GetAllocate_Timer("BogoTimer", "T_0.025", 0.025);
        for (int c = 0; c < 64; ++c)
            config.Op_Add("", ("Ch" + std::to_string(c)).c_str(), "SimpleBuffer: [%.1lf,rpm]", "0", timer.c_str(), 0, 1, 0.0);
        config.Op_CompileAll_AB();
        config.Op_CompileAll_C();
        config.OnSaveDocument(folder + "Tarnwick/TopFuel.kcg");
        return folder;
    }();
    const std::string name = "run_" + std::to_string(channels) + "x" + std::to_string(samples) + ".kvx";
    int header = 0;
    std::string configuration = "Tarnwick\\TopFuel.kcg";
    double offset = 0.0;
    CUDataArchive archive(name.c_str(), CUDataArchive::kWrite, header, configuration, offset);
    std::string tag = "_AutoOn(Ch0)", colour = "RGB(255,0,0)";
    archive.Tag(tag, colour);
    std::vector<float> data(static_cast<std::size_t>(samples));
    for (int c = 0; c < channels; ++c) {
        for (int k = 0; k < samples; ++k)
            data[static_cast<std::size_t>(k)] = static_cast<float>((k * (c + 1)) % 1000);
        std::string channel = "Ch" + std::to_string(c);
        double period = 0.01, second = 0.0;
        archive.Channel(channel, period, data, second);
    }
    archive.Close();
    return root + name;
}

// Counts what a screen would be asked to draw.
class NullSurface : public VykPlatform::DrawSurface {
public:
    void SetPen(unsigned, int, int) override {}
    void MoveTo(int, int) override {}
    void LineTo(int, int) override { ++lines; }
    void FillRect(const VykPlatform::DrawRect&, unsigned) override {}
    void SetClip(const VykPlatform::DrawRect&) override {}
    void ClearClip() override {}
    void SetFont(const std::string&, int, int) override {}
    void FontMetrics(int& lineHeight, int& avgCharWidth) override {
        lineHeight = 16;
        avgCharWidth = 8;
    }
    void SetTextColour(unsigned) override {}
    void TextOut(int, int, const std::string&, int) override {}
    void TextExtent(const std::string& text, int& width, int& height) override {
        width = 8 * static_cast<int>(text.size());
        height = 16;
    }
    long lines = 0;
};

void BM_OpenRunFile64Channels8000Samples(benchmark::State& state) {
    const std::string path = writeRunFile(64, 8000);
    for (auto _ : state) {
        CKorvexItemsDoc run;
        run.OnOpenDocument(path);
        benchmark::DoNotOptimize(run.Total_Channels());
    }
}
BENCHMARK(BM_OpenRunFile64Channels8000Samples)->Unit(benchmark::kMillisecond);

void BM_ReadSameRunFileBytes(benchmark::State& state) {
    const std::string path = writeRunFile(64, 8000);
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        benchmark::DoNotOptimize(bytes.size());
    }
}
BENCHMARK(BM_ReadSameRunFileBytes)->Unit(benchmark::kMillisecond);

// A large configuration: 1,000 buffered channels on one timer, 200 page values and 50 pages of
// 2,000 characters each.
std::string writeLargeConfiguration() {
    writeRunFile(1, 1);  // the data root
    const std::string path = std::filesystem::temp_directory_path().string() + "/vyk_viewer_bench/Large.kcg";
    CKorvexItemsDoc config;
    const std::string timer = config.GetAllocate_Timer("BogoTimer", "T_0.01", 0.01);
    for (int c = 0; c < 1000; ++c)
        config.Op_Add("", ("Channel" + std::to_string(c)).c_str(), "SimpleBuffer: [%.3lf,psi]", "0", timer.c_str(), 0, 1, 0.0);
    config.Op_CompileAll_AB();
    config.Op_CompileAll_C();
    for (int v = 0; v < 200; ++v)
        config.PageCompiler().FormOut_Set(("Value" + std::to_string(v)).c_str(), std::to_string(v * 7).c_str());
    for (int p = 0; p < 50; ++p)
        config.PageCompiler().Src_Add(("<TITLE>Page " + std::to_string(p) + "</TITLE>" + std::string(1980, 'x')).c_str());
    config.OnSaveDocument(path);
    return path;
}

void BM_OpenLargeConfiguration(benchmark::State& state) {
    const std::string path = writeLargeConfiguration();
    for (auto _ : state) {
        CKorvexItemsDoc config;
        config.OnOpenDocument(path);
        benchmark::DoNotOptimize(config.Total_Channels());
    }
}
BENCHMARK(BM_OpenLargeConfiguration)->Unit(benchmark::kMillisecond);

void BM_ReadSameLargeConfigurationBytes(benchmark::State& state) {
    const std::string path = writeLargeConfiguration();
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        benchmark::DoNotOptimize(bytes.size());
    }
}
BENCHMARK(BM_ReadSameLargeConfigurationBytes)->Unit(benchmark::kMillisecond);

void BM_DrawEightChannels100kSamples(benchmark::State& state) {
    const std::string path = writeRunFile(8, 100000);
    CKorvexItemsDoc run;
    run.OnOpenDocument(path);
    CKorvexChartDoc chart;
    for (int c = 0; c < 8; ++c)
        chart.ToggleChannel(run, run.Channel_ID(("Ch" + std::to_string(c)).c_str()));
    for (auto _ : state) {
        NullSurface surface;
        chart.Draw(surface, VykPlatform::DrawRect{0, 0, 1600, 900});
        benchmark::DoNotOptimize(surface.lines);
    }
}
BENCHMARK(BM_DrawEightChannels100kSamples)->Unit(benchmark::kMillisecond);

// The game's telemetry of 100 laps converted by tesmar into a data root beside the shipped class
// configuration; the first lap's run file.
std::string hundredLapRun() {
    static const std::string run = [] {
        char pattern[] = "/tmp/vyk_viewer_bench_laps_XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return std::string();
        const std::string root = folderRemovedAtExit(std::string(pattern) + "/");
        std::filesystem::create_directories(root + "Tarnwick/TopFuel");
        // The benchmark program lies in build/<preset>/bench, the run folder beside it.
        const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
        std::error_code failed;
        std::filesystem::copy_file(self.parent_path().parent_path() / "run/KorvexData/Tarnwick/TopFuel.kcg",
                                   root + "Tarnwick/TopFuel.kcg", failed);
        if (failed)
            return std::string();
        setenv("VYK_KORVEX_DATA", root.c_str(), 1);
        VykTelemetry::KorvexFileDataLoggerTmFile image{std::string()};
        const char* const names[] = {"EngineRPM", "DriveRPM", "LongG", "Speed", "Throttle", "Gear", "Clutch", "Boost"};
        for (const char* name : names)
            image.defineChannel(name, 4, 0.0f, 1.0f);
        image.setSamplePeriodMs(10);
        image.setChunkBytes(8 << 20);
        image.setCapacityBytes(8 << 20);
        image.prepareSave();
        image.openDataSet(1, 0, 0, 0);
        float sample[8];
        for (int lap = 0; lap < 100; ++lap)
            for (int s = 0; s < 1200; ++s) {
                for (int c = 0; c < 8; ++c)
                    sample[c] = static_cast<float>((s * (c + 1)) % 1000);
                image.Add_Data(lap, 0, sample, 8);
            }
        const std::string telemetry = root + "TM_User.TMF";
        image.Write_to_disk(telemetry, {VykTelemetry::PellamTag("_AutoOn(EngineRPM)", "RGB(255,0,0)"),
                                        VykTelemetry::PellamTag("_AutoOn(Speed)", "RGB(125,255,125)")});
        std::ostringstream errors;
        if (Tesmar::convertTelemetryRun({telemetry, "TopFuel", "5", "5"}, errors, errors) != 0)
            return std::string();
        return root + "Tarnwick/TopFuel/TopFuel_L000.kvx";
    }();
    return run;
}

// The file's size (MB) and the CPU per MB of it that one iteration took.
void reportPerMegabyte(benchmark::State& state, const std::string& path) {
    const double megabytes = static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
    state.counters["MB"] = megabytes;
    state.counters["cpu_ms_per_MB"] = benchmark::Counter(megabytes / 1000.0, benchmark::Counter::kIsIterationInvariantRate |
                                                                                 benchmark::Counter::kInvert);
}

// The first chart of a run as the viewer draws it: opened (a first opening, its container copy
// removed beforehand), its auto channels charted and drawn. Argument 0: the copy is written
// inside the open, before the chart, as it was; 1: the copy is left until after the chart, as
// the viewer now does (the copy itself is not timed); 2: the run opened again, its copy from the
// earlier open kept (before, every open wrote it again: argument 0's time).
void firstChart(benchmark::State& state, const std::string& run) {
    const bool deferred = state.range(0) != 0;
    const bool again = state.range(0) == 2;
    for (auto _ : state) {
        state.PauseTiming();
        if (!again)
            std::filesystem::remove(run + ".kvx");
        state.ResumeTiming();
        CKorvexItemsDoc doc;
        doc.DeferContainerCopy(deferred);
        if (!doc.OnOpenDocument(run)) {
            state.SkipWithError("the run file did not open");
            return;
        }
        CKorvexChartDoc chart;
        chart.ChartAutoOn(doc);
        NullSurface surface;
        chart.Draw(surface, VykPlatform::DrawRect{0, 0, 1600, 900});
        benchmark::DoNotOptimize(surface.lines);
        state.PauseTiming();
        doc.WritePendingCopy();
        state.ResumeTiming();
    }
    reportPerMegabyte(state, run);
}

// A run of 64 channels of 100,000 samples (25 MB) whose first channel is an auto channel.
std::string largeRun() {
    static const std::string path = writeRunFile(64, 100000);
    return path;
}

void BM_FirstChartOfLargeRun(benchmark::State& state) { firstChart(state, largeRun()); }
BENCHMARK(BM_FirstChartOfLargeRun)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The baseline of the load: the same file's bytes read once.
void BM_ReadSameLargeRunBytes(benchmark::State& state) {
    const std::string path = largeRun();
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        benchmark::DoNotOptimize(bytes.size());
    }
    reportPerMegabyte(state, path);
}
BENCHMARK(BM_ReadSameLargeRunBytes)->Unit(benchmark::kMillisecond);

void BM_FirstChartOfHundredLapRun(benchmark::State& state) {
    const std::string run = hundredLapRun();
    if (run.empty()) {
        state.SkipWithError("no 100-lap run: the build's TopFuel.kcg is missing or the conversion failed");
        return;
    }
    firstChart(state, run);
}
BENCHMARK(BM_FirstChartOfHundredLapRun)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);


// The program as the game starts it on the first lap, offscreen: from the moment before its
// process is made to the moment its chart view has first drawn the auto channels (the program
// marks it in a file its environment names). The process is then closed by SIGTERM, outside the
// time. Each start opens the run for the first time (its container copy removed beforehand).
void BM_ProcessStartToFirstChartOfHundredLapRun(benchmark::State& state) {
    const std::string run = hundredLapRun();
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    const std::string program = (self.parent_path().parent_path() / "run/korvexchart").string();
    if (run.empty() || !std::filesystem::exists(program)) {
        state.SkipWithError("no 100-lap run or no korvexchart beside the benchmark");
        return;
    }
    // Settings of its own, not the user's; no display needed.
    char pattern[] = "/tmp/vyk_viewer_bench_start_XXXXXX";
    const std::string folder = mkdtemp(pattern);
    const std::string marker = folder + "/first_chart";
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    setenv(KorvexChart::kFirstChartVariable, marker.c_str(), 1);
    std::string programArgument = program;
    std::string runArgument = run;
    char* const arguments[] = {programArgument.data(), runArgument.data(), nullptr};
    std::vector<double> seconds;
    for (auto _ : state) {
        std::filesystem::remove(run + ".kvx");
        std::filesystem::remove(marker);
        const auto start = std::chrono::steady_clock::now();
        pid_t child = -1;
        if (::posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments, environ) != 0) {
            state.SkipWithError("korvexchart could not be started");
            break;
        }
        bool charted = false;
        bool ended = false;
        while (!charted && !ended && std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
            charted = ::access(marker.c_str(), F_OK) == 0;
            if (!charted) {
                ended = ::waitpid(child, nullptr, WNOHANG) == child;
                ::usleep(500);
            }
        }
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!ended) {
            ::kill(child, SIGTERM);
            ::waitpid(child, nullptr, 0);
        }
        if (!charted) {
            state.SkipWithError("korvexchart drew no chart");
            break;
        }
        state.SetIterationTime(elapsed);
        seconds.push_back(elapsed);
    }
    std::filesystem::remove_all(folder);
    if (seconds.empty())
        return;
    std::sort(seconds.begin(), seconds.end());
    state.counters["median_ms"] = 1000.0 * seconds[seconds.size() / 2];
    state.counters["min_ms"] = 1000.0 * seconds.front();
}
BENCHMARK(BM_ProcessStartToFirstChartOfHundredLapRun)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

} // namespace

BENCHMARK_MAIN();
