// The logger links' throughput over a pseudo-terminal: the real-time receiver against raw
// reads of the same stream (a unit at 115,200 baud sending 200 blocks a second needs 200
// blocks/s; the counters give the margin), and a calibration-link upload's duration.
#include "chart/rundoc/ccan_ccp.h"
#include "chart/rundoc/kovo_rt.h"
#include "platform/serial/serial_port.h"

#include "chart/rundoc/fake_can_adaptor.h"
#include "support/pty_device.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <sstream>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Frames a body as kind, length, body and sum, both numbers in two bytes with the low byte first.
// Kind 0xA1 with body 1, 2 becomes A1 02 00 01 02 03 00. The length field limits a body to 65,535
// bytes.
Bytes rtBlock(std::uint8_t kind, const Bytes& body) {
    Bytes out;
    out.reserve(body.size() + 5);
    out.push_back(kind);
    out.push_back(static_cast<std::uint8_t>(body.size()));
    out.push_back(static_cast<std::uint8_t>(body.size() >> 8));
    // Adds up the body alone, without kind and length, and only its low 16 bits are sent. A body
    // of 48 bytes of 255 sums to 12,240, sent as D0 2F.
    unsigned sum = 0;
    for (std::uint8_t b : body) {
        sum += b;
    }
    out.insert(out.end(), body.begin(), body.end());
    out.push_back(static_cast<std::uint8_t>(sum));
    out.push_back(static_cast<std::uint8_t>(sum >> 8));
    return out;
}

constexpr int kBlocks = 2000;
constexpr int kChannels = 24;  // 16-bit values: 48-byte bodies, 53 bytes a block

Bytes stream() {
    Bytes config{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 200, 0, 0, 0, kChannels, 0};
    // Six bytes a channel after the 18 above make a body of 162 bytes, 167 as a block. With 2,000
    // blocks of 53 bytes the stream is 106,167 bytes long.
    for (int c = 0; c < kChannels; ++c) {
        config.insert(config.end(), {static_cast<std::uint8_t>(0x20 + c), 0, 16, 0, 0, 0});
    }
    Bytes out = rtBlock(0xA0, config);
    for (int k = 0; k < kBlocks; ++k) {
        // The fill is the low byte of k, so it starts again at 0 with block 256.
        Bytes body(2 * kChannels, static_cast<std::uint8_t>(k));
        Bytes b = rtBlock(0xA1, body);
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

void BM_ReceiverStream(benchmark::State& state) {
    const Bytes bytes = stream();
    for (auto _ : state) {
        VykTest::PtyDevice unit;
        CKovo_RT rt(-1, unit.Path(), 115200, 8, 0, 0);
        // The read interval and constant match those of the raw reads below, so the two benchmarks
        // do not differ in these timeouts.
        rt.m_Timeouts.readInterval = 50;
        rt.m_Timeouts.readMultiplier = 0;
        rt.m_Timeouts.readConstant = 100;
        rt.Open();
        rt.Start();
        // Serving starts after the receiver has been opened and started, so it is in place when
        // the bytes come. The lambda holds bytes by reference, which is sound because bytes
        // outlives every iteration.
        unit.Serve([&](VykTest::PtyDevice& pty) { pty.Write(bytes); });
        // The readers of an acquisition: status and values as fast as they come.
        long sum = 0;
        // kBlocks sets both the number of value blocks in the stream and this end condition, so
        // the two stay in step.
        while (rt.DataBlocks() < kBlocks) {
            if (rt.ReadStatus() == 0) {
                sum += rt.RawValue(3);
            }
        }
        benchmark::DoNotOptimize(sum);
        rt.Close();
    }
    state.counters["blocks_per_s"] =
        benchmark::Counter(static_cast<double>(kBlocks) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    state.counters["bytes_per_s"] = benchmark::Counter(
        static_cast<double>(bytes.size()) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// Wall time is used because much of an iteration is waiting, which CPU time would leave out. The
// rate counters divide by the same time.
BENCHMARK(BM_ReceiverStream)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawReadsOfTheSameStream(benchmark::State& state) {
    const Bytes bytes = stream();
    for (auto _ : state) {
        VykTest::PtyDevice unit;
        VykPlatform::SerialPort port;
        port.Open(unit.Path());
        port.Configure(VykPlatform::SerialSettings{115200, 8, 0, 0, false, false});
        VykPlatform::SerialTimeouts t;
        t.readInterval = 50;
        t.readConstant = 100;
        port.SetTimeouts(t);
        unit.Serve([&](VykTest::PtyDevice& pty) { pty.Write(bytes); });
        std::vector<std::uint8_t> buffer(2048);
        std::size_t got = 0;
        while (got < bytes.size()) {
            // Asks for at most one value block's length at a time. A read may bring less, so got
            // grows by what came; the whole stream takes at least 2,004 reads.
            long r = port.Read(buffer.data(), 53);
            if (r <= 0) {
                break;
            }
            got += static_cast<std::size_t>(r);
        }
        benchmark::DoNotOptimize(got);
    }
    state.counters["bytes_per_s"] = benchmark::Counter(
        static_cast<double>(bytes.size()) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RawReadsOfTheSameStream)->Unit(benchmark::kMillisecond)->UseRealTime();

// Uploading 2,000 samples (4,000 bytes in 800 five-byte transactions) from a device.
void BM_CalibrationLinkUpload(benchmark::State& state) {
    // Text printed to std::cout during the uploads is caught here, so it does not mix with the
    // benchmark's report.
    std::ostringstream quiet;
    std::streambuf* old = std::cout.rdbuf(quiet.rdbuf());
    VykTest::FakeCanAdaptor adaptor;
    VykTest::FakeCanAdaptor::Device d;
    d.longId = 9;
    d.table = {2, 0, 0, 0, 100, 0, 0, 0x07, 0xD0};
    d.samples.assign(4000, 1);
    adaptor.m_Devices.push_back(d);
    for (auto _ : state) {
        CZbusCan link;
        try {
            link.Open(adaptor.Path(), 115200, 8, 0, 0);
            link.UploadRunData(9, -1);
            // Index 1999 is the last of the 2,000 samples.
            benchmark::DoNotOptimize(link.SampleValue(1999));
        } catch (const CCAN_CCP_Error& e) {
            state.SkipWithError(e.Description().c_str());
            // Leaves by break and not by return, so that std::cout still gets its own buffer back
            // below.
            break;
        }
        link.Close();
        // Emptied each time, so the caught text does not pile up over the iterations.
        quiet.str(std::string());
    }
    // Must happen before quiet is destroyed, or std::cout would keep a pointer to a dead buffer.
    std::cout.rdbuf(old);
    state.counters["samples_per_s"] =
        benchmark::Counter(2000.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CalibrationLinkUpload)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
