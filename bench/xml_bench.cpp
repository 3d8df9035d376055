// Reading a long XML attribute: parse a document with one 10 MB attribute value and decode it,
// against a baseline of copying the same bytes once. Run: build/release/bench/xml_bench (built
// with -DVYK_BUILD_BENCH=ON).
#include "files/xml.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr std::size_t kValueBytes = 10 << 20;

std::string longValue() {
    std::string value;
    value.reserve(kValueBytes);
    while (value.size() < kValueBytes)
        value += "0123456789abcdef&amp;0123456789abcdef0123456789 ";
    return value;
}

void baselineCopy(benchmark::State& state) {
    const std::string value = longValue();
    for (auto _ : state) {
        std::string copy = value;
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(value.size()));
}
BENCHMARK(baselineCopy)->Unit(benchmark::kMillisecond);

void parseAndDecodeLongAttribute(benchmark::State& state) {
    const std::string document = "<e v=\"" + longValue() + "\"/>";
    for (auto _ : state) {
        VykFile::Xml xml;
        xml.parseText(document.c_str());
        xml.findSibling("e");
        std::string value = xml.getAttribute("v", "");
        benchmark::DoNotOptimize(value.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(document.size()));
}
BENCHMARK(parseAndDecodeLongAttribute)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
