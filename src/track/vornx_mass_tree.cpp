/*
 * Switches the lamp nodes of the tree model and keeps a replay of the changes. The constructor
 * loads the model, binds the nodes and subscribes; after that a tree-lamp message goes through
 * handleMessage to switchLamp, which lights the lane's front and rear faces and hands a packet to
 * record. Playback turns recorded packets back into such messages, so live and replayed lamps take
 * the same path. The recording flag, the record base and the last played tick tie the two
 * directions together: playback switches recording off, so replayed lamps are not written down
 * again.
 */
#include "track/vornx_mass_tree.h"

#include "core/events/vornx_message_router.h"
#include "core/time/timer.h"
#include "engine/scene/qm_material_property.h"
#include "engine/scene/qm_texturing_property.h"
#include "files/replay_packet_time_offset.h"
#include "files/resources/scene_object_resource.h"
#include "files/resources/resource_subsystem.h"
#include "graphics/qm_object_walk.h"
#include "track/tree.h"
#include "track/track_local.h"
#include "track/tree_host.h"

#include <algorithm>

namespace VykVORNX {

namespace {

constexpr float kTreeY = 39.2f;  // ft, the tree's place down the strip
constexpr int kVertexColorProperty = 9;
constexpr int kMaterialProperty = 3;
constexpr const char* kLampWords[TreeLampSet::kLampCount] = {"VykPrestage_", "VykStage_", "VykAmber1_", "VykAmber2_",
                                                             "VykAmber3_",   "VykGreen_", "VykRed_"};
// Message code that switches all four faces at once, whatever lane the message names.
constexpr std::uint16_t kAllLamps = 8;
// Replay lamp index to tree-lamp code.
constexpr std::uint16_t kLampCodes[TreeLampSet::kLampCount] = {0, 1, 3, 4, 5, 6, 7};

QmRef<QmObject> loadScene(const std::string& name) {
    VykResource::ResourceSubsystem* registry = VykResource::ResourceSubsystem::getSingletonPtr();
    VykResource::Resource* resource = registry != nullptr ? registry->acquire(name) : nullptr;
    if (resource == nullptr)
        return nullptr;
    // The reference must be taken before the resource is released, since it keeps the object alive
    // for the caller. A resource of another type leaves it null but is still released.
    QmRef<QmObject> object;
    if (const auto* scene = dynamic_cast<const VykResource::SceneObjectResource*>(resource))
        object = scene->getObject();
    resource->release();
    return object;
}

void setApplyMode(QmAVObject* root, std::uint32_t mode) {
    std::for_each(SceneTreeIterator(root), SceneTreeIterator(), ApplyModeSetter{mode});
}

} // namespace

// --- Packets -----------------------------------------------------------------------------------

bool ReplayPacketTreeMessage::write(VykFile::File& file) {
    return ReplayPacket::write(file) && VykReplay::writeI32(file, lane) && VykReplay::writeI32(file, lamp) &&
           VykReplay::writeU8(file, state);
}

bool ReplayPacketTreeMessage::read(VykFile::File& file) {
    // The range checks come last, once the fields are filled. They keep a damaged file from
    // yielding a lamp index that would run past the seven lamps.
    return ReplayPacket::read(file) && VykReplay::readI32(file, lane) && VykReplay::readI32(file, lamp) &&
           VykReplay::readU8(file, state) && (lane == 0 || lane == 1) && lamp >= 0 && lamp < TreeLampSet::kLampCount;
}

bool ReplayPacketTimeSlip::write(VykFile::File& file) {
    return ReplayPacket::write(file) && VykReplay::writeU8(file, value);
}

bool ReplayPacketTimeSlip::read(VykFile::File& file) { return ReplayPacket::read(file) && VykReplay::readU8(file, value); }

// --- Lamps -------------------------------------------------------------------------------------

void TreeLamp::set(bool on) {
    // A lamp missing from the model stays unlit here too, so bits() reports only lamps that have a
    // node.
    if (node == nullptr)
        return;
    node->SetAppCulled(!on);
    lit = on;
}

// Pre-stage and stage lit give 1 + 2 = 3; the three ambers alone give 4 + 8 + 16 = 28.
unsigned TreeLampSet::bits() const {
    unsigned value = 0;
    for (int i = 0; i < kLampCount; ++i)
        value |= lamps[static_cast<std::size_t>(i)].lit ? 1u << i : 0u;
    return value;
}

// --- Model -------------------------------------------------------------------------------------

void VORNXMassTree::registerPacketTypes() {
    VykReplay::ReplayBuffer::registerPacketType(ReplayPacketTreeMessage::kTypeName, &ReplayPacketTreeMessage::create);
    VykReplay::ReplayBuffer::registerPacketType(ReplayPacketTimeSlip::kTypeName, &ReplayPacketTimeSlip::create);
}

VORNXMassTree::VORNXMassTree(const std::string& sceneFileName, TreeHost* host)
    : _host(host), _replayBuffer(std::make_unique<VykReplay::ReplayBuffer>(kReplayCapacity)) {
    registerPacketTypes();
    lightEventKind = VykReplay::ReplayBuffer::typeIdOf(ReplayPacketTreeMessage::kTypeName);
    timeSlipKind = VykReplay::ReplayBuffer::typeIdOf(ReplayPacketTimeSlip::kTypeName);
    // The temporary reference from loadScene lives until the end of this statement, long enough
    // for _geometry to take its own. Without a model the lamp nodes stay null and nothing lights,
    // yet messages are still handled and recorded.
    _geometry = QmDynamicCast<QmAVObject>(loadScene(sceneFileName).Get());
    if (_geometry != nullptr) {
        // The model's own properties of these two kinds go first, so they do not compete with the
        // material added below.
        VykQm::removeProperties(_geometry, kVertexColorProperty);
        VykQm::removeProperties(_geometry, kMaterialProperty);
        auto* material = new QmMaterialProperty;
        material->SetAmbientColor(QmRGB(0.5f, 0.5f, 0.5f));
        material->SetDiffuseColor(QmRGB(0.7f, 0.7f, 0.7f));
        material->SetSpecularColor(QmRGB(1.0f, 1.0f, 1.0f));
        material->SetEmittance(QmRGB(0.0f, 0.0f, 0.0f));
        material->SetShineness(4.0f);
        material->SetAlpha(1.0f);
        material->SetChanged(true);
        _geometry->AddProperty(material);
        // This covers the whole model and so has to run before bindLamps, which gives the lamp
        // nodes a different mode; the other way round would overwrite it.
        setApplyMode(_geometry, QmTexturingProperty::APPLY_MODULATE);
        QmPoint3 translate = _geometry->GetTranslate();
        translate.y = kTreeY;
        _geometry->SetTranslate(translate);
        _geometry->UpdateBranch(0.0f, true);
        _geometry->AssignName("Track::_xmasTreeGeometryNodeSPtr");
        bindLamps(frontLeft, "FL");
        bindLamps(frontRight, "FR");
        bindLamps(rearLeft, "RL");
        bindLamps(rearRight, "RR");
    }
    // Subscribing comes last, when the lamps are bound and the packet kinds are set, because a
    // message may use both.
    VORNXMessageRouter::getSingletonPtr()->subscribe(this, VORNXMessage::kRace, Tree::kTreeLamps);
}

VORNXMassTree::~VORNXMassTree() {
    if (isAttached())
        VORNXMessageRouter::getSingletonPtr()->unsubscribe(this);
}

// Looks up one face's nodes by name, for example "VykAmber2_" + "FL" + "_On" = "VykAmber2_FL_On".
// Needs a loaded model. A missing node does not stop the search; it only turns the result false.
bool VORNXMassTree::bindLamps(TreeLampSet& set, const char* face) {
    bool all = true;
    for (int i = 0; i < TreeLampSet::kLampCount; ++i) {
        TreeLamp& lamp = set.lamps[static_cast<std::size_t>(i)];
        const std::string name = std::string(kLampWords[i]) + face + "_On";
        lamp.node = _geometry->FindObjectByName(name.c_str());
        lamp.lit = false;
        if (lamp.node == nullptr) {
            all = false;
            continue;
        }
        // A lit lamp shows its texture unshaded.
        setApplyMode(lamp.node, QmTexturingProperty::APPLY_REPLACE);
        // The lamp starts dark, in step with lit = false above.
        lamp.node->SetAppCulled(true);
    }
    return all;
}

std::int64_t VORNXMassTree::clockTicks() const {
    const VykTime::Timer* clock = _host != nullptr ? _host->getRaceClock() : nullptr;
    if (clock == nullptr)
        return 0;
    return static_cast<std::int64_t>(static_cast<double>(clock->getElapsed()) * VykTrack::kReplayTicksPerSecond);
}

// Ticks since the base: with the base at 50000 and the clock at 62500 the result is 12500. A clock
// that is behind the base, or a span too long for 32 bits, gives 0 instead of wrapping round.
std::uint32_t VORNXMassTree::replayTime() const {
    const std::int64_t ticks = clockTicks() - _recordBase;
    return ticks < 0 || ticks > 0xFFFFFFFFLL ? 0u : static_cast<std::uint32_t>(ticks);
}

void VORNXMassTree::handleMessage(const VORNXMessage& message) {
    if ((message.category & VORNXMessage::kRace) == 0 || message.type != Tree::kTreeLamps)
        return;
    // Only the low byte counts, and only the value 1 means on; any other value switches the lamp
    // off.
    const auto state = static_cast<std::uint8_t>(message.value0 & 0xFF);
    switch (message.code) {
    case 0: switchLamp(message.lane, 0, state); break;
    case 1: switchLamp(message.lane, 1, state); break;
    // The one message for all ambers becomes three lamp changes, each with its own packet.
    case 2:
        for (int lamp : {2, 3, 4})
            switchLamp(message.lane, lamp, state);
        break;
    // Single ambers: codes 3 to 5 are lamps 2 to 4. Playback uses these codes, so each recorded
    // amber comes back alone.
    case 3: case 4: case 5: switchLamp(message.lane, message.code - 1, state); break;
    case 6: switchLamp(message.lane, 5, state); break;
    case 7: switchLamp(message.lane, 6, state); break;
    // This case bypasses switchLamp, so it records no packet and sends no network report.
    // Switching off also rewinds playback through allLampsOff.
    case kAllLamps:
        if (state == 1) {
            for (TreeLampSet* set : {&frontLeft, &frontRight, &rearLeft, &rearRight})
                for (TreeLamp& lamp : set->lamps)
                    lamp.set(true);
        } else {
            allLampsOff();
        }
        return;
    default: return;
    }
    // Runs after the switch, so the bits hold the new state, and a message for all ambers makes
    // one report, not three.
    if (_host != nullptr && (message.lane == 0 || message.lane == 1) && _host->isMultiplayerSession() &&
        _host->hasCurrentRace() && _host->isHumanLane(message.lane))
        _host->SendTreeLights(message.lane, (message.lane == 0 ? frontLeft : frontRight).bits());
}

// The lamp index is not checked here; callers must pass 0 to 6, as handleMessage does.
void VORNXMassTree::switchLamp(int lane, int lamp, std::uint8_t state) {
    // A lane the tree does not have (a tow vehicle's, or a bad network post) switches nothing and
    // records nothing: written down as lane 0 its lamp would light the left lane on playback.
    if (lane != 0 && lane != 1)
        return;
    auto* packet = new ReplayPacketTreeMessage;
    packet->time = recording ? replayTime() : 0;
    packet->type = lightEventKind;
    packet->source = kSourceId;
    packet->size = ReplayPacketTreeMessage::kFileSize;
    packet->lane = lane;
    packet->lamp = lamp;
    packet->state = state;
    const bool on = state == 1;
    const auto index = static_cast<std::size_t>(lamp);
    if (lane == 0) {
        frontLeft.lamps[index].set(on);
        rearLeft.lamps[index].set(on);
    } else if (lane == 1) {
        frontRight.lamps[index].set(on);
        rearRight.lamps[index].set(on);
    }
    // record takes over the packet in any case and frees it when recording is off.
    record(packet);
}

void VORNXMassTree::record(VykReplay::ReplayPacket* packet) {
    // Ownership is taken before any return, so a packet that is not stored is deleted.
    std::unique_ptr<VykReplay::ReplayPacket> owned(packet);
    if (!recording)
        return;
    // The first call of a recording lays the base, even with a null packet. The base itself is
    // stored as an offset packet at time 0, so the buffer carries the clock tick its times count
    // from.
    if (!_hasRecordBase) {
        _recordBase = clockTicks();
        _hasRecordBase = true;
        _replayBuffer->addPacket(0, new ReplayPacketTimeOffset(kSourceId, _recordBase));
    }
    if (owned != nullptr) {
        // The time is read again because the base may have just been laid; the stamp the caller
        // set could still count from an earlier base. A packet that lays the base itself thus gets
        // about 0.
        const std::uint32_t time = replayTime();
        owned->time = time;
        // The buffer owns the packet only if it accepted it; otherwise the unique_ptr still
        // deletes it.
        if (_replayBuffer->addPacket(time, owned.get()))
            owned.release();
    }
}

void VORNXMassTree::startRecording() {
    if (!recording) {
        newReplayBuffer();
        _hasRecordBase = false;
        recording = true;
    }
}

void VORNXMassTree::stopRecording() {
    recording = false;
    record(nullptr);
}

std::array<unsigned, 4> VORNXMassTree::litLamps() const {
    return {frontLeft.bits(), frontRight.bits(), rearLeft.bits(), rearRight.bits()};
}

// Expects the face order of litLamps. It sets the lamps directly, so nothing is recorded or sent;
// a face value of 28 lights the three ambers and puts the other lamps out.
void VORNXMassTree::relight(const std::array<unsigned, 4>& lit) {
    TreeLampSet* sets[4] = {&frontLeft, &frontRight, &rearLeft, &rearRight};
    for (std::size_t face = 0; face < 4; ++face)
        for (std::size_t i = 0; i < TreeLampSet::kLampCount; ++i)
            sets[face]->lamps[i].set((lit[face] >> i & 1u) != 0);
}

// Posts the changes after the last position up to and including untilTicks: from 12500 to 13000
// that is ticks 12501 to 13000. A step backwards posts nothing and undoes no lamp, it just moves
// the position; allLampsOff is what restarts from the beginning.
void VORNXMassTree::playback(std::uint32_t untilTicks) {
    recording = false;
    if (untilTicks == _lastPlayed)
        return;
    // The window ends at untilTicks itself: a lamp is stamped with the tick of the car sample
    // taken with it, and the cars are shown at that tick, so the lamp lights with that pose, not
    // a step later. It starts after the last position played, or at 0 for a fresh start.
    std::vector<VORNXMessage> messages;
    const auto& packets = _replayBuffer->getPackets();
    // From position 0 the search starts at begin(), because upper_bound(0) would skip packets
    // stamped with tick 0.
    auto it = _lastPlayed == 0 ? packets.begin() : packets.upper_bound(_lastPlayed);
    for (; it != packets.end() && it->first <= untilTicks; ++it) {
        const auto* lamp = dynamic_cast<const ReplayPacketTreeMessage*>(it->second);
        // Other packets, such as the time offset, are skipped here, and the lamp check guards the
        // kLampCodes lookup below.
        if (lamp == nullptr || it->second->type != lightEventKind || lamp->lamp < 0 || lamp->lamp >= TreeLampSet::kLampCount)
            continue;
        VORNXMessage message;
        message.category = VORNXMessage::kRace;
        message.type = Tree::kTreeLamps;
        message.code = kLampCodes[lamp->lamp];
        message.lane = lamp->lane;
        message.value0 = lamp->state;
        messages.push_back(message);
    }
    // The position is stored before posting, and the messages were copied out first, so a handler
    // that rewinds the tree or swaps the buffer does not upset this loop or have its rewind
    // overwritten.
    _lastPlayed = untilTicks;
    for (const VORNXMessage& message : messages)
        VORNXMessageRouter::getSingletonPtr()->postMessage(message, 1);
}

// Destroys the buffer held before, so pointers from getReplayBuffer go stale. A null argument
// installs an empty buffer, which keeps _replayBuffer non-null for record and playback.
bool VORNXMassTree::setReplayBuffer(std::unique_ptr<VykReplay::ReplayBuffer> buffer) {
    const bool replaced = _replayBuffer != nullptr;
    _replayBuffer = std::move(buffer);
    if (_replayBuffer == nullptr)
        _replayBuffer = std::make_unique<VykReplay::ReplayBuffer>(kReplayCapacity);
    return replaced;
}

// The returned pointer is not owned by the caller and lasts until the buffer is next replaced,
// which startRecording also does.
VykReplay::ReplayBuffer* VORNXMassTree::newReplayBuffer() {
    _replayBuffer = std::make_unique<VykReplay::ReplayBuffer>(kReplayCapacity);
    return _replayBuffer.get();
}

void VORNXMassTree::allLampsOff() {
    for (TreeLampSet* set : {&frontLeft, &frontRight, &rearLeft, &rearRight})
        for (TreeLamp& lamp : set->lamps)
            lamp.set(false);
    // The tree put out during a run keeps the run's base: its lamps stay in step with the cars.
    if (!recording) {
        _recordBase = 0;
        _hasRecordBase = false;
    }
    // The next playback to a tick above 0 then runs from the first packet again.
    _lastPlayed = 0;
}

} // namespace VykVORNX
