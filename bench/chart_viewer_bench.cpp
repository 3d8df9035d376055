// The viewer's data paths: the text export of 8 charted channels over 100,000 rows against
// formatting the same numbers without the export's layout, the XModem CRC of a 1 MiB upload
// against summing its bytes, opening a 64-channel run file of 8,000 samples a channel against
// reading its bytes, and drawing 8 charted channels of 100,000 samples.
#include "chart/viewer/ascii_export.h"
#include "chart/viewer/korvex_chart_doc.h"
#include "chart/viewer/korvex_run_doc.h"
#include "chart/viewer/logger_link.h"
#include "chart/viewer/ud_archive.h"
#include "platform/mfc/draw_surface.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// A data root in the temporary folder holding one run file of channels x samples.
std::string writeRunFile(int channels, int samples) {
    static const std::string root = [] {
        std::string folder = std::filesystem::temp_directory_path().string() + "/vyk_viewer_bench/";
        std::filesystem::create_directories(folder);
        setenv("VYK_KORVEX_DATA", folder.c_str(), 1);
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
        CKorvexRunDoc run;
        run.LoadRunFile(path);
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

void BM_DrawEightChannels100kSamples(benchmark::State& state) {
    const std::string path = writeRunFile(8, 100000);
    CKorvexRunDoc run;
    run.LoadRunFile(path);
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

} // namespace

BENCHMARK_MAIN();
