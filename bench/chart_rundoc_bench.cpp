// The run documents as the viewer feels them: compiling a one-hour 1 kHz run with 50 derived
// channels (both passes, which fill the derived rings), windowed statistics over it, and saving
// and opening a run of 10 million samples against a plain copy of the same bytes.
#include "chart/rundoc/rt.h"
#include "platform/mfc/mfc_archive.h"
#include "platform/mfc/timer_service.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kHourAt1kHz = 3600 * 1000;
constexpr int kDerived = 50;
constexpr int kLargeRun = 10000000;

class BenchDocument : public CRtDocument {
public:
    BenchDocument() {
        CRt::Add_All_Templates();
        SetTimerService(&m_Timers);
    }
    ~BenchDocument() override { RemoveAll(); }

private:
    VykPlatform::ManualTimerService m_Timers;
};

std::vector<float> wave(int n) {
    std::vector<float> samples(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        samples[static_cast<std::size_t>(k)] = static_cast<float>(std::sin(k * 0.001) * 100.0);
    }
    return samples;
}

// A timer, two recorded channels and 50 channels derived from them (calculations, smoothed
// calculations and derivatives).
void buildHour(BenchDocument& doc) {
    doc.Op_Add("", "T", "BogoTimer: 1[ms]", "", "", 0, 0, 0.0);
    doc.Op_Add("", "Speed", "SimpleBuffer: [km/h]", "0", "T", 0, 1, 0.0);
    doc.Op_Add("", "Rpm", "SimpleBuffer: [rpm]", "0", "T", 0, 1, 0.0);
    for (int i = 0; i < kDerived; ++i) {
        std::string name = "D" + std::to_string(i);
        const char* definition = i % 3 == 0 ? "Calculation: [%g,x]" : i % 3 == 1 ? "Calculation: SMOOTH=5 [x]" : "Derivative: [x/s]";
        doc.Op_Add("", name.c_str(), definition, i % 2 ? "Speed*2+Rpm/100" : "Speed", "", 0, 0, 0.0);
    }
    doc.Op_CompileAll_AB();
    doc.Channel(1)->Buf_SetData(wave(kHourAt1kHz));
    doc.Channel(2)->Buf_SetData(wave(kHourAt1kHz));
}

void BM_CompilePassesOnAnHourAt1kHz(benchmark::State& state) {
    BenchDocument doc;
    buildHour(doc);
    for (auto _ : state) {
        // The derived channels only: invalidating the recorded ones would drop their samples.
        for (int i = 3; i < doc.Total_Channels(); ++i) {
            doc.Channel(i)->Invalidate();
        }
        doc.Op_CompileAll_AB();
        doc.Op_CompileAll_C();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(kHourAt1kHz) * kDerived);
}
BENCHMARK(BM_CompilePassesOnAnHourAt1kHz)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_WindowStatisticsOverAMinute(benchmark::State& state) {
    BenchDocument doc;
    buildHour(doc);
    doc.Op_CompileAll_C();
    std::string out;
    for (auto _ : state) {
        for (int i = 3; i < doc.Total_Channels(); i += 10) {
            doc.Channel_AvgFormat_Out(i, 600.0, 660.0, out);
            doc.Channel_MaxFormat_Out(i, 600.0, 660.0, out);
        }
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_WindowStatisticsOverAMinute)->Unit(benchmark::kMillisecond);

std::vector<unsigned char> largeRunBytes() {
    BenchDocument doc;
    doc.Op_Add("", "T", "BogoTimer: 1[ms]", "", "", 0, 0, 0.0);
    doc.Op_Add("", "Speed", "SimpleBuffer: [km/h]", "0", "T", 0, 1, 0.0);
    doc.Op_CompileAll_AB();
    doc.Channel(1)->Buf_SetData(wave(kLargeRun));
    doc.Op_CompileAll_C();
    CMfcArchive out;
    doc.Serialize(out);
    return out.bytes();
}

void BM_SaveTenMillionSamples(benchmark::State& state) {
    BenchDocument doc;
    doc.Op_Add("", "T", "BogoTimer: 1[ms]", "", "", 0, 0, 0.0);
    doc.Op_Add("", "Speed", "SimpleBuffer: [km/h]", "0", "T", 0, 1, 0.0);
    doc.Op_CompileAll_AB();
    doc.Channel(1)->Buf_SetData(wave(kLargeRun));
    doc.Op_CompileAll_C();
    for (auto _ : state) {
        CMfcArchive out;
        doc.Serialize(out);
        benchmark::DoNotOptimize(out.bytes().data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(kLargeRun) * 4);
}
BENCHMARK(BM_SaveTenMillionSamples)->Unit(benchmark::kMillisecond);

void BM_OpenTenMillionSamples(benchmark::State& state) {
    std::vector<unsigned char> bytes = largeRunBytes();
    for (auto _ : state) {
        // The file's bytes as read into memory; reading them is the baseline's cost, not this.
        state.PauseTiming();
        std::vector<unsigned char> file(bytes);
        state.ResumeTiming();
        BenchDocument doc;
        CMfcArchive in(std::move(file));
        in.SetObjectSchema(3);
        doc.Serialize(in);
        benchmark::DoNotOptimize(doc.Channel(1));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(bytes.size()));
}
BENCHMARK(BM_OpenTenMillionSamples)->Unit(benchmark::kMillisecond);

// The baselines: copying the same bytes once, into memory already in use (the memory bound)
// and into a new block (what any fresh copy of the file costs, page faults included).
void BM_PlainCopyOfTheRun(benchmark::State& state) {
    std::vector<unsigned char> bytes = largeRunBytes();
    std::vector<unsigned char> copy(bytes.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(bytes.size()));
}
BENCHMARK(BM_PlainCopyOfTheRun)->Unit(benchmark::kMillisecond);

void BM_PlainCopyOfTheRunIntoNewMemory(benchmark::State& state) {
    std::vector<unsigned char> bytes = largeRunBytes();
    for (auto _ : state) {
        std::vector<unsigned char> copy(bytes);
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(bytes.size()));
}
BENCHMARK(BM_PlainCopyOfTheRunIntoNewMemory)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
