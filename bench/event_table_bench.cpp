// The event selection's table with 100 events in the hub's arena list against an empty list:
// the rebuild (walk, display names, the three remembered sorts and their fills) run on every
// "Event List Update", and the fill of the 16 lines run on every scroll. The lines are sent to a
// screen controller with every domain name registered and no layout, so this measures the
// table's own work. Run: build/release/bench/event_table_bench (built with -DVYK_BUILD_BENCH=ON).
#include "core/usecase/use_case.h"
#include "online/lobby_tables.h"
#include "screens/multiplayer/event_table_view.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

class TableOwner : public VykApplication::UseCase {
public:
    TableOwner() : UseCase("EventTableBench") {
        int id = 1;
        for (const std::string& name : VykVORNX::EventTableView::domainNames())
            registerDomainEvent(name, id++);
    }
};

void fillArenas(int events) {
    VykOnline::ArenaListTable* arenas = VykOnline::ArenaListTable::getSingletonPtr();
    arenas->clear();
    for (int i = 0; i < events; ++i)
        arenas->update("SESSION_ID:" + std::to_string(1000 + i) + " ARENA_NAME:Event " + std::to_string(i) +
                       " SKILL_LEVEL:" + std::to_string(1 + i % 3) + " EVENT_MODE:" + std::to_string(i % 3) +
                       " CLASS_ID:" + std::to_string(4 + i % 4) + " TRACK_DBID:0000000" + std::to_string(i % 10) +
                       " OCCUPANCY:" + std::to_string(i % 9) + " MAX_COMPETITORS:8");
}

void rebuild(benchmark::State& state) {
    fillArenas(int(state.range(0)));
    TableOwner owner;
    VykVORNX::EventTableView table(&owner);
    for (auto _ : state) {
        table.rebuild();
        benchmark::DoNotOptimize(table.rows().data());
    }
    VykOnline::ArenaListTable::getSingletonPtr()->clear();
}
BENCHMARK(rebuild)->Arg(0)->Arg(100)->Unit(benchmark::kMicrosecond);

void fillLines(benchmark::State& state) {
    fillArenas(int(state.range(0)));
    TableOwner owner;
    VykVORNX::EventTableView table(&owner);
    table.rebuild();
    for (auto _ : state) {
        table.fill();
        benchmark::DoNotOptimize(table.selectedRow());
    }
    VykOnline::ArenaListTable::getSingletonPtr()->clear();
}
BENCHMARK(fillLines)->Arg(0)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
