// Replay playback: four cars' full buffers (108,000 positional packets each, a 30-minute run
// at 60 samples a second) played back frame by frame, each frame finding every car's packets
// around the frame time and blending them. The cursor's seeks search the map; the linear
// variant walks the packets from the ends as a plain scan would, for comparison.
#include "files/replay_buffer.h"
#include "files/replay_cursor.h"
#include "files/replay_packet_positional.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

namespace {

using VykReplay::ReplayBuffer;
using VykReplay::ReplayCursor;
using VykVORNX::ReplayPacketPositional;

constexpr std::uint32_t kPackets = 108000;
constexpr std::uint32_t kStep = 166;  // ticks of 100 us between samples (60 a second)

struct Run {
    Run() {
        ReplayPacketPositional::registerTypes();
        type = ReplayBuffer::typeIdOf(ReplayPacketPositional::kTypeName);
        for (auto& buffer : buffers) {
            buffer = std::make_unique<ReplayBuffer>(kPackets);
            for (std::uint32_t i = 0; i < kPackets; ++i) {
                auto* p = new ReplayPacketPositional(i * kStep, type, 1);
                p->position[1] = float(i);
                buffer->addPacket(i * kStep, p);
            }
        }
    }
    std::array<std::unique_ptr<ReplayBuffer>, 4> buffers;
    std::uint16_t type = 0;
};

Run& run() {
    static Run r;
    return r;
}

// The last packet at or before the time by a walk from the end, and the first at or after it by
// a walk from the start.
const VykReplay::ReplayPacket* linearBefore(const ReplayBuffer& b, std::uint32_t time) {
    for (auto it = b.getPackets().rbegin(); it != b.getPackets().rend(); ++it)
        if (it->first <= time) return it->second;
    return nullptr;
}
const VykReplay::ReplayPacket* linearAfter(const ReplayBuffer& b, std::uint32_t time) {
    for (const auto& [t, p] : b.getPackets())
        if (t >= time) return p;
    return nullptr;
}

// One frame every 1/60 s of the replay, spread over the whole run.
void BM_PlaybackFrame(benchmark::State& state) {
    Run& r = run();
    std::uint32_t frame = 0;
    ReplayPacketPositional blended;
    std::vector<ReplayCursor> cursors;
    for (auto& buffer : r.buffers)
        cursors.emplace_back(*buffer, r.type, 0, ReplayCursor::kDefaultWindowEnd);
    for (auto _ : state) {
        const std::uint32_t time = (frame * 7919u % kPackets) * kStep + kStep / 2;
        for (ReplayCursor& cursor : cursors) {
            cursor.seekBefore(time);
            const auto* a = static_cast<const ReplayPacketPositional*>(cursor.current);
            cursor.seekAfter(time);
            const auto* b = static_cast<const ReplayPacketPositional*>(cursor.current);
            if (a != nullptr && b != nullptr)
                ReplayPacketPositional::interpolate(*a, *b, 0.5f, blended);
        }
        benchmark::DoNotOptimize(blended);
        ++frame;
    }
}
BENCHMARK(BM_PlaybackFrame);

void BM_PlaybackFrameLinearSeeks(benchmark::State& state) {
    Run& r = run();
    std::uint32_t frame = 0;
    ReplayPacketPositional blended;
    for (auto _ : state) {
        const std::uint32_t time = (frame * 7919u % kPackets) * kStep + kStep / 2;
        for (auto& buffer : r.buffers) {
            const auto* a = static_cast<const ReplayPacketPositional*>(linearBefore(*buffer, time));
            const auto* b = static_cast<const ReplayPacketPositional*>(linearAfter(*buffer, time));
            if (a != nullptr && b != nullptr)
                ReplayPacketPositional::interpolate(*a, *b, 0.5f, blended);
        }
        benchmark::DoNotOptimize(blended);
        ++frame;
    }
}
BENCHMARK(BM_PlaybackFrameLinearSeeks);

} // namespace

BENCHMARK_MAIN();
