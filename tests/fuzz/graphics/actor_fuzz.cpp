// The keyframe actor on any files, in memory: the input holds the KFM text and then the files
// it names, each part after a separator line; the files are handed out in the order the actor
// asks for names (the model first, then the sequences). A load that succeeds then runs the
// actor: every sequence made the default and played now, and every event code wanted in turn
// over a run of updates, so the transitions (blends, morphs, intermediates, key pairs) start
// and end.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/qm_mem_stream.h"
#include "graphics/qm_actor.h"

namespace {

constexpr const char* kSeparator = "\n--file--\n";

class FuzzActor : public VykQm::QmActor {
protected:
    void onModelLoaded() override {}
    void onSequencesLoaded() override {}
};

std::vector<std::string> split(const std::string& input) {
    std::vector<std::string> parts;
    const std::string separator(kSeparator);
    std::size_t begin = 0;
    for (;;) {
        const std::size_t end = input.find(separator, begin);
        if (end == std::string::npos) {
            parts.push_back(input.substr(begin));
            return parts;
        }
        parts.push_back(input.substr(begin, end - begin));
        begin = end + separator.size();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1u << 16) return 0;
    const std::vector<std::string> parts = split(std::string(reinterpret_cast<const char*>(data), size));
    std::map<std::string, std::size_t> given;  // name -> part
    const VykQm::QmActor::FileOpener open = [&](const std::string& name) -> std::unique_ptr<QmBinaryStream> {
        auto found = given.find(name);
        if (found == given.end()) {
            if (given.size() >= parts.size()) return nullptr;
            found = given.emplace(name, given.size()).first;
        }
        const std::string& bytes = parts[found->second];
        return std::make_unique<QmMemStream>(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    };
    QmRef<FuzzActor> actor = new FuzzActor();
    if (!actor->load("Animation\\Fuzz\\fuzz.kfm", "Fuzz", open)) return 0;

    std::vector<int> ids;
    actor->getKfm()->GetEventCodes(ids);
    if (ids.size() > 16) ids.resize(16);
    for (int id : ids) actor->setDefaultSequence(id);
    actor->activateSequenceNow(ids.front());
    float time = 0.0f;
    for (int round = 0; round < 2; ++round) {
        for (int id : ids) {
            actor->targetId = id;
            for (int step = 0; step < 8; ++step) {
                actor->UpdateAnimated(time);
                time += 0.25f;
            }
        }
    }
    return 0;
}
