#pragma once
// PhotoGuy: the animated photographer who stands beside the strip. An actor whose model and
// sequences come from "Data\Animation\PhotographerGuy\photoguy.kfm"; the track places it under
// its moving objects and the scene update animates it. Sequence 0 starts at a random offset of
// 0 to 10 s (the game's shared generator), so no two races show the same pose at the start.
// A missing actor file leaves an actor without model; nothing is reported.

#include "graphics/qm_actor.h"

#include <cstdint>

namespace VykVORNX {

class PhotoGuy : public VykQm::QmActor {
    QM_DECLARE_TYPE_RECORD

public:
    static constexpr const char* kActorFile = "Data\\Animation\\PhotographerGuy\\photoguy.kfm";
    static constexpr float kMaxStartOffset = 10.0f;  // s

    PhotoGuy();

protected:
    void onModelLoaded() override {}
    void onSequencesLoaded() override;

private:
    [[maybe_unused]] std::int32_t _reserved = 0;  // kept in the record, never read
};

} // namespace VykVORNX
