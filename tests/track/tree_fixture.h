/*
 * Lets a test steer what a light tree sees and read back what it did. The host answers the tree's
 * questions from plain fields that the test sets, and appends its notices to lists; the recorder
 * does the same for posted messages. Nothing here empties those records, so a test that checks a
 * single step clears them first.
 */
#pragma once
// The light tree's surroundings for the tree tests: a recording race host and a consumer that
// records what the tree posts.

#include "core/events/vornx_message_consumer.h"
#include "engine/scene/qm_node.h"
#include "files/resources/scene_object_resource.h"
#include "track/tree.h"
#include "track/tree_host.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace TrackTest {

using VykVORNX::Tree;
using VykVORNX::VORNXMessage;

class FakeTreeHost : public VykVORNX::TreeHost {
public:
    // The clock is borrowed, not owned, and is null until the test sets it.
    VykTime::Timer* getRaceClock() override { return clock; }
    bool isMultiplayerSession() override { return multiplayer; }
    bool hasCurrentRace() override { return true; }
    // With the default of -1, neither lane 0 nor lane 1 is a human's.
    bool isHumanLane(int lane) override { return lane == humanLane; }
    bool isEliminationRace() override { return elimination; }
    bool isHumanCarPastStartLine() override { return humanPastLine; }
    void SendPrestaged(float time) override { prestagedNotices.push_back(time); }
    void SendStaged(float time) override { stagedNotices.push_back(time); }
    // Text is joined without a separator, so line ends must come with the text itself.
    void logBeamCrossing(const std::string& line) override { log += line; }
    void SendTreeLights(int lane, unsigned bits) override { treeLights.push_back({lane, bits}); }

    VykTime::Timer* clock = nullptr;
    bool multiplayer = false;
    int humanLane = -1;
    bool elimination = false;
    bool humanPastLine = false;
    std::vector<float> prestagedNotices;
    std::vector<float> stagedNotices;
    std::string log;
    std::vector<std::pair<int, unsigned>> treeLights;
};

// Records the lamps and lane results the tree posts.
class Recorder : public VykVORNX::VORNXMessageConsumer {
public:
    void handleMessage(const VORNXMessage& message) override {
        // Stored before the hook runs, so messages that the hook causes in turn land after this
        // one, in the order they were posted.
        messages.push_back(message);
        if (onMessage)
            onMessage(message);
    }
    // "lamp <code> lane <lane> <on>" or "result <code> lane <lane>".
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        // Messages of other types are left out, so the list can be shorter than messages.
        for (const VORNXMessage& m : messages) {
            if (m.type == Tree::kTreeLamps)
                out.push_back("lamp " + std::to_string(m.code) + " lane " + std::to_string(m.lane) + " " +
                              std::to_string(m.value0));
            else if (m.type == Tree::kLaneResult)
                out.push_back("result " + std::to_string(m.code) + " lane " + std::to_string(m.lane));
        }
        return out;
    }
    std::vector<VORNXMessage> messages;
    std::function<void(const VORNXMessage&)> onMessage;
};


// Hands out an object given at construction, so no file has to be loaded.
class TreeSceneResource : public VykResource::SceneObjectResource {
public:
    TreeSceneResource(const std::string& name, QmObject* object) : SceneObjectResource(name), object(object) {}
    QmRef<QmObject> getObject() const override { return object; }
    QmRef<QmObject> object;
};

// A tree model with the 28 lamp nodes, each under its own face node.
inline QmNode* makeTreeModel() {
    static const char* const words[] = {"VykPrestage_", "VykStage_", "VykAmber1_", "VykAmber2_",
                                        "VykAmber3_",   "VykGreen_", "VykRed_"};
    auto* root = new QmNode;
    for (const char* face : {"FL", "FR", "RL", "RR"}) {
        auto* side = new QmNode;
        for (const char* word : words) {
            auto* lamp = new QmNode;
            // Joins word, face and ending, as in "VykPrestage_FL_On"; seven words on four faces
            // make the 28 lamps.
            lamp->AssignName((std::string(word) + face + "_On").c_str());
            side->AddChild(lamp);
        }
        root->AddChild(side);
    }
    // Returned as a bare pointer, so the caller has to take hold of the tree.
    return root;
}

} // namespace TrackTest
