#pragma once
// Skid marks: ribbons of texture laid on the ground behind a tire that spins, locks or slides,
// or runs on sand or gravel.
//
// SkidManager owns a fixed pool of SkidTriStrips under one node, listens for tire state events,
// hands a free strip to a tire that starts to mark and extends every active strip once per
// frame. A strip is one triangle strip whose vertex pairs cross the mark; its texture has one
// horizontal band per surface. All geometry is made at construction and reused: a frame rewrites
// at most four vertices per active strip.
//
// Strip life: free -> active (a tire starts marking) -> inactive (full, the tire stopped marking
// or is gone) -> free (the manager's next update). Old marks stay visible until their strip is
// handed out again. Game thread only.

#include "core/events/event_map.h"
#include "engine/render/qm_texture.h"
#include "engine/scene/qm_node.h"
#include "engine/scene/qm_point2d.h"
#include "engine/scene/qm_tri_strip.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>

namespace VykDynamics {
class SkidTire;
}

namespace VykVORNX {

// The band [u0, u0 + 9/64] of the skid texture for a surface; [0, 0] for an empty name.
struct SkidBand {
    float u0 = 0.0f;
    float u1 = 0.0f;
};
SkidBand textureBand(const std::string& surfaceName);

// Whether the tire leaves a mark now: on sand or gravel always; otherwise in effect states 3 to
// 5 unless it spins slower than 8 pi rad/s.
bool tireMarks(const VykDynamics::SkidTire& tire);

class SkidTriStrip {
public:
    SkidTriStrip(QmNode* root, float minSegmentLength, std::int32_t capacity);
    ~SkidTriStrip();
    SkidTriStrip(const SkidTriStrip&) = delete;
    SkidTriStrip& operator=(const SkidTriStrip&) = delete;

    void reset(std::int32_t tireId);
    void deactivate() { active = false; }
    // Extends the strip toward the tire's contact point; nothing when hold is set.
    void update(bool hold);

    QmTriStrip* getStrip() const { return _strip; }

    bool active = false;
    std::int32_t tireId = 0;
    std::string surfaceName;
    std::int32_t count = 0;       // committed segments
    std::int32_t capacity = 0;    // segments the strip holds
    float minSegmentLength = 0;   // ft travelled before a segment is committed
    float textureV = 0.0f;        // at the last committed point
    QmPoint3 lastPoint;           // ft, the last committed point

private:
    void writePair(std::int32_t index, const QmPoint3& centre, const QmPoint3& across, const SkidBand& band, float v,
                   float alpha);

    QmRef<QmTriStrip> _strip;
};

class SkidManager {
public:
    // The strips hang under a new node below parent, drawn with the texture modulated by their
    // vertex colours and unlit.
    SkidManager(void* owner, QmNode* parent, QmTexture* texture, int stripCount, float minSegmentLength,
                std::int32_t capacity);
    ~SkidManager();
    SkidManager(const SkidManager&) = delete;
    SkidManager& operator=(const SkidManager&) = delete;

    void onTireStateMessage(VykEvent::Event* event);
    // As a tire state event, without the enabled test.
    void startStripForTire(std::int32_t tireId);
    // The first free strip for a tire that has none; null when none is free.
    SkidTriStrip* startStrip(std::int32_t tireId);
    SkidTriStrip* findStrip(std::int32_t tireId) const;
    void setEnabled(bool on);
    bool isEnabled() const { return _enabled; }
    // Extends every active strip in tire-id order; strips that ended go back to the free list.
    void update(bool hold);

    QmRef<QmNode> getRoot() const { return _root; }
    const std::map<std::int32_t, SkidTriStrip*>& getActiveStrips() const { return _activeStrips; }
    const std::deque<SkidTriStrip*>& getFreeStrips() const { return _freeStrips; }

private:
    VykEvent::EventMap<SkidManager> _events;
    bool _enabled = true;
    QmRef<QmNode> _root;
    [[maybe_unused]] void* _owner;  // kept for the creator, never read
    std::map<std::int32_t, SkidTriStrip*> _activeStrips;
    std::deque<SkidTriStrip*> _freeStrips;
};

} // namespace VykVORNX
