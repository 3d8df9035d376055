// A replay file set as the viewer reads it: the first input byte splits the rest into a header
// text and a part file. The header is parsed (or refused); each of its counts is given to the
// part-file reader, which must answer a recording of exactly that many packets or none.
#include "files/replay_buffer.h"
#include "files/replay_packet_positional.h"
#include "screens/replay/replay_file_set.h"

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = (VykVORNX::ReplayPacketPositional::registerTypes(), true);
    (void)registered;
    if (size == 0)
        return 0;
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t split = std::min<std::size_t>(rest.size(), std::size_t(data[0]) * 4);
    const std::string headerText = rest.substr(0, split);
    const std::string part = rest.substr(split);
    VykVORNX::ReplayHeader header;
    std::string error;
    std::vector<std::uint32_t> counts = {1, 2, 3};
    if (VykVORNX::ReplayFileSet::parseHeaderText(headerText, header, error)) {
        if (header.trackName.empty() || header.entries.size() > VykVORNX::ReplayFileSet::kEntryLimit)
            std::abort();
        counts.push_back(header.treeCount);
        for (const VykVORNX::ReplayHeaderEntry& e : header.entries) {
            counts.push_back(e.raceCarCount);
            counts.push_back(e.towCount);
        }
    }
    for (std::uint32_t count : counts) {
        const auto buffer = VykVORNX::ReplayFileSet::readPart(part, count, error);
        if (buffer != nullptr && buffer->getPackets().size() != count)
            std::abort();
        if (buffer != nullptr && VykVORNX::ReplayFileSet::partBytes(buffer.get()).size() != part.size())
            std::abort();  // every packet read is written back to its own length
    }
    return 0;
}
