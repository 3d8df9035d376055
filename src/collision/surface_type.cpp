/*
 * Registers a fixed set of surface kinds and finds the record that applies where two of them meet.
 * Loading gives the kinds their ids first, then files the contact records under keys built from
 * those ids. At run time surfaceTypeOf() reads a kind from an object's extra data, and
 * getContact() passes the pair on to the resolver that registered it. Ids and keys must therefore
 * come from the same resolver.
 */
#include "collision/surface_type.h"

#include "engine/scene/qm_object_net.h"

namespace VykTrack {

namespace {

struct SurfaceKindRow {
    const char* name;
    QmRGBA colour;
};

// Registration order fixes the ids 1 to 13.
constexpr SurfaceKindRow kSurfaceKinds[] = {
    {"Grass", {0.0f, 1.0f, 0.0f, 1.0f}},      {"Concrete", {0.5f, 0.5f, 1.0f, 1.0f}},
    {"Asphalt", {0.0f, 0.0f, 1.0f, 1.0f}},    {"Sand", {1.0f, 1.0f, 1.0f, 1.0f}},
    {"Gravel", {0.3f, 0.3f, 0.3f, 1.0f}},     {"Dirt", {0.7f, 0.3f, 0.3f, 1.0f}},
    {"CementWall", {1.0f, 1.0f, 0.0f, 1.0f}}, {"TireWall", {0.0f, 0.0f, 0.0f, 1.0f}},
    {"Fence", {0.7f, 0.7f, 0.7f, 1.0f}},      {"SteelRailing", {0.5f, 0.5f, 0.5f, 1.0f}},
    {"RumbleStrip", {0.0f, 1.0f, 1.0f, 1.0f}}, {"Body", {1.0f, 0.0f, 0.0f, 1.0f}},
    {"Tire", {0.0f, 0.0f, 0.0f, 1.0f}},
};

// Both names must match a registered kind exactly: an unknown name counts as id 0, and real kinds
// would not find the record.
struct SurfaceContactRow {
    const char* first;
    const char* second;
    float friction, heightOffset, extraFactor, bumpAmplitude, bumpFrequency;  // restitution is 0
};

// No row for a tire on a barrier or two tires: readers fall back to defaults of their own.
constexpr SurfaceContactRow kSurfaceContacts[] = {
    {"Tire", "Grass", 0.3f, -0.15f, 0.25f, 0.12f, 0.31f},
    {"Tire", "Concrete", 0.9f, 0.0f, 0.0f, 0.0f, 0.0f},
    {"Tire", "Asphalt", 1.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    {"Tire", "Sand", 0.45f, -0.2f, 2.8f, 0.12f, 0.5f},
    {"Tire", "Gravel", 0.5f, -0.2f, 3.0f, 0.12f, 0.5f},
    {"Tire", "Dirt", 0.7f, -0.1f, -0.15f, 0.02f, 0.0f},
    {"Tire", "RumbleStrip", 1.0f, 0.1f, 0.0f, 0.1f, 2.0f},
    {"Tire", "Body", 0.8f, 0.0f, 0.0f, 0.0f, 0.0f},
    {"Body", "Grass", 0.5f, -0.15f, 0.0f, 0.0f, 0.0f},
    {"Body", "Concrete", 0.7f, 0.0f, 0.0f, 0.0f, 0.0f},
    {"Body", "Asphalt", 0.8f, 0.0f, 0.0f, 0.0f, 0.0f},
    {"Body", "Sand", 0.3f, -0.2f, 0.0f, 0.0f, 0.0f},
    {"Body", "Gravel", 0.2f, -0.2f, 0.0f, 0.0f, 0.0f},
    {"Body", "Dirt", 0.4f, -0.1f, 0.0f, 0.0f, 0.0f},
    {"Body", "CementWall", 0.4f, 0.0f, 0.0f, 0.0f, 0.0f},
    {"Body", "TireWall", 1.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    {"Body", "Fence", 0.4f, 0.0f, 0.0f, 0.0f, 0.0f},
    {"Body", "SteelRailing", 0.4f, 0.0f, 0.0f, 0.0f, 0.0f},
    {"Body", "RumbleStrip", 0.8f, 0.1f, 0.0f, 0.0f, 0.0f},
    {"Body", "Body", 0.8f, 0.0f, 0.0f, 0.0f, 0.0f},
};

// Registered ids start at 1, so 0 stands for no kind.
short idOf(const SurfaceType* kind) { return kind != nullptr ? kind->id : short{0}; }

} // namespace

// Registered under "SurfaceType" so that the engine's kind test finds it among extra data.
const QmTypeRecord SurfaceType::ms_kTypeRecord = {"SurfaceType", &QmExtraData::ms_kTypeRecord};
const QmTypeRecord SurfaceTypeLink::ms_kTypeRecord = {"SurfaceTypeLink", &QmExtraData::ms_kTypeRecord};

const SurfaceContact* SurfaceType::getContact(const SurfaceType* other) const {
    if (other == nullptr || resolver == nullptr)
        return nullptr;
    // Other contributes only its id, so a kind of another resolver would be taken for whichever
    // kind has that id here.
    return resolver->findContact(this, other);
}

// A copied geometry keeps its surface: the copy links the same shared kind.
QmObject* SurfaceTypeLink::MakeDuplicate() {
    auto* copy = new SurfaceTypeLink(kind);
    CopyMembers(copy);
    return copy;
}

// Returns a plain pointer without a hold of its own: it lasts only while a link, the resolver or
// another reference keeps the kind.
SurfaceType* surfaceTypeOf(const QmObjectNET* object) {
    if (object == nullptr)
        return nullptr;
    for (QmExtraData* extra = object->FirstExtraData(); extra != nullptr; extra = extra->GetNext()) {
        // The first link ends the search even when its kind is null; a kind further down the chain
        // is then not looked at.
        if (auto* link = QmDynamicCast<SurfaceTypeLink>(extra))
            return link->kind;
        if (auto* kind = QmDynamicCast<SurfaceType>(extra))
            return kind;
    }
    return nullptr;
}

// The maps would free themselves, but the kinds that live on need their resolver pointer nulled.
SurfaceTypeResolver::~SurfaceTypeResolver() { clear(); }

void SurfaceTypeResolver::clear() {
    for (auto& [name, kind] : _types) {
        // Must run before the map is emptied, while the kinds can still be reached. A kind that
        // points to another resolver is left alone.
        if (kind != nullptr && kind->resolver == this)
            kind->resolver = nullptr;
    }
    _types.clear();
    // Frees the records, so pointers obtained from findContact() or addContact() end here.
    _contacts.clear();
    _count = 0;
}

void SurfaceTypeResolver::load(const std::string& /*sourceName*/) {
    // Kinds come first because addContact() turns names into ids. Without them every row would get
    // the key 0 and overwrite one single record. A second load without clear() gives the kinds ids
    // 14 to 26 and leaves the old records under their old keys.
    for (const SurfaceKindRow& row : kSurfaceKinds)
        addSurfaceType(row.name, row.colour);
    for (const SurfaceContactRow& row : kSurfaceContacts)
        addContact(row.first, row.second, 0.0f, row.friction, row.heightOffset, row.extraFactor, row.bumpAmplitude,
                   row.bumpFrequency);
    // Sand is the one ground that drags a car through its tires: its drag coefficient is the
    // tire-on-sand record's fourth value, 2.8 (some 2.8 g on a car whose wheels are all in it).
    if (const QmRef<SurfaceType> sand = findByName("Sand"); sand != nullptr)
        if (const SurfaceContact* tireOnSand = findContact(findByName("Tire").Get(), sand.Get()))
            sand->dragCoefficient = tireOnSand->extraFactor;
}

QmRef<SurfaceType> SurfaceTypeResolver::addSurfaceType(const std::string& name, const QmRGBA& colour) {
    // An existing object is reused, so geometries already linked to it see the new id and colour.
    QmRef<SurfaceType>& kind = _types[name];
    if (kind == nullptr)
        kind = new SurfaceType;
    // Registering a name again moves it away from its contacts: if Grass goes from 1 to 14, the
    // Tire and Grass record filed under 1 and 13 is no longer found.
    ++_count;
    kind->id = _count;
    kind->resolver = this;
    kind->name = name;
    kind->colour = colour;
    return kind;
}

SurfaceContact* SurfaceTypeResolver::addContact(const std::string& firstName, const std::string& secondName,
                                                float restitution, float friction, float heightOffset,
                                                float extraFactor, float bumpAmplitude, float bumpFrequency) {
    const std::int32_t key = pairKey(idOf(findByName(firstName)), idOf(findByName(secondName)));
    // The key ignores order, so adding Grass with Tire updates the Tire with Grass record, whose
    // names stay in their first order.
    std::unique_ptr<SurfaceContact>& record = _contacts[key];
    if (record == nullptr) {
        record = std::make_unique<SurfaceContact>();
        record->firstName = firstName;
        record->secondName = secondName;
    }
    record->restitution = restitution;
    record->friction = friction;
    record->heightOffset = heightOffset;
    record->extraFactor = extraFactor;
    record->bumpAmplitude = bumpAmplitude;
    record->bumpFrequency = bumpFrequency;
    // The resolver keeps ownership. Each record has its own allocation, so the pointer survives
    // later additions.
    return record.get();
}

QmRef<SurfaceType> SurfaceTypeResolver::findByName(const std::string& name) const {
    // Searching with find() adds no empty entry for an unknown name, as indexing the map would.
    const auto found = _types.find(name);
    return found != _types.end() ? found->second : QmRef<SurfaceType>();
}

const SurfaceContact* SurfaceTypeResolver::findContact(const SurfaceType* a, const SurfaceType* b) const {
    const auto found = _contacts.find(pairKey(idOf(a), idOf(b)));
    return found != _contacts.end() ? found->second.get() : nullptr;
}

// Sand (4) and Tire (13) give 13 * 65536 + 4 = 851972 in either order.
std::int32_t SurfaceTypeResolver::pairKey(short a, short b) {
    const short low = a < b ? a : b;
    const short high = a < b ? b : a;
    // Each id is narrowed to 16 unsigned bits before widening; otherwise a negative low id would
    // spread its sign over the high half.
    return static_cast<std::int32_t>(static_cast<std::uint16_t>(low) |
                                     (static_cast<std::uint32_t>(static_cast<std::uint16_t>(high)) << 16));
}

} // namespace VykTrack
