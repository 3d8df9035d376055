#pragma once
// Every race message a test's router delivers, kept for the checks; the race fixtures of both
// the scripted races and the whole races on real cars subscribe one.

#include "core/events/vornx_message_router.h"
#include "game/race/race_messages.h"

#include <string>
#include <vector>

namespace RaceTest {

class Recorder : public VykVORNX::VORNXMessageConsumer {
public:
    void handleMessage(const VykVORNX::VORNXMessage& message) override { messages.push_back(message); }
    // The lane results posted, as "DQ <lane>" and "FOUL <lane>".
    std::vector<std::string> results() const {
        namespace RM = VykVORNX::RaceMessage;
        std::vector<std::string> out;
        for (const VykVORNX::VORNXMessage& m : messages)
            if (m.category == RM::RACE && m.type == RM::LANE_RESULT)
                out.push_back(std::string(m.code == RM::DISQUALIFIED ? "DQ " : "FOUL ") + std::to_string(m.lane));
        return out;
    }
    std::vector<VykVORNX::VORNXMessage> messages;
};

} // namespace RaceTest
