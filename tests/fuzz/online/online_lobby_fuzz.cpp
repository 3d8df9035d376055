// Lobby update lines for every table, one line a text line: rows, keyword forms and the lane
// list's position bookkeeping.
#include "online/lobby_tables.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1u << 16) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    VykOnline::LobbyTable* tables[] = {VykOnline::ArenaListTable::getSingletonPtr(), VykOnline::LaneListTable::getSingletonPtr(),
                                       VykOnline::PlayerListTable::getSingletonPtr(), VykOnline::CreateEventTable::getSingletonPtr(),
                                       VykOnline::SpeedcastListTable::getSingletonPtr()};
    for (VykOnline::LobbyTable* table : tables)
        table->clear();  // each input starts from empty tables
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        for (VykOnline::LobbyTable* table : tables)
            table->update(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (VykOnline::LaneListTable::getSingletonPtr()->counter("PITLANE") < 0) __builtin_trap();
    return 0;
}
