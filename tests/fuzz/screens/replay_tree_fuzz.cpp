// A replay's light-tree part as the viewer reads it: the bytes as a part of 0 to 15 packets (the
// first byte says how many), the recording handed to the tree, played to a few times, its lamp
// messages delivered to the tree's lamps.
#include "core/events/vornx_message_router.h"
#include "files/replay_buffer.h"
#include "screens/replay/replay_file_set.h"
#include "track/vornx_mass_tree.h"

#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > (1u << 16))
        return 0;
    static VykVORNX::VORNXMassTree* tree = [] {
        VykVORNX::VORNXMassTree::registerPacketTypes();
        return new VykVORNX::VORNXMassTree(std::string(), nullptr);
    }();
    const std::string part(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string error;
    std::unique_ptr<VykReplay::ReplayBuffer> buffer = VykVORNX::ReplayFileSet::readPart(part, data[0] & 15u, error);
    if (buffer == nullptr)
        return 0;
    tree->allLampsOff();
    tree->setReplayBuffer(std::move(buffer));
    for (std::uint32_t until : {1u, 500u, 0xFFFFFFFFu}) {
        tree->playback(until);
        VykVORNX::VORNXMessageRouter::getSingletonPtr()->flush();
    }
    (void)tree->litLamps();
    return 0;
}
