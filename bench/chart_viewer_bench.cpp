// The viewer's data paths: the text export of 8 charted channels over 100,000 rows against
// formatting the same numbers without the export's layout, and the XModem CRC of a 1 MiB upload
// against summing its bytes.
#include "chart/viewer/ascii_export.h"
#include "chart/viewer/logger_link.h"

#include <benchmark/benchmark.h>

#include <cstdio>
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
BENCHMARK_MAIN();
