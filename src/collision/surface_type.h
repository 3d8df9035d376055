#pragma once
// Surface kinds and what happens where two of them meet.
//
// SurfaceType: the kind of a scene geometry ("Asphalt", "CementWall", "Tire", ...): name,
// display colour, registration id and the resolver that registered it. One kind object serves
// every geometry that names it; each geometry holds it through its own SurfaceTypeLink extra
// data, so hanging the shared kind on many objects never rewires one object's extra-data chain
// into another's. surfaceTypeOf() answers an object's kind. Never written to scene files.
//
// SurfaceContact: restitution, friction, tire sink and ride bumps of a pair of kinds.
//
// SurfaceTypeResolver: owns the kinds and contact records of one race. A contact look-up is one
// ordered-map search on a 32-bit key, no strings and no allocation. The kinds' resolver pointer
// does not keep the resolver alive: clear() and the destructor null it on every kind they
// release, so a kind that outlives its resolver answers no contact instead of a dangling one.

#include "engine/scene/qm_extra_data.h"
#include "engine/scene/qm_rgba.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class QmAVObject;
class QmObjectNET;

namespace VykTrack {

class SurfaceTypeResolver;
struct SurfaceContact;

class SurfaceType : public QmExtraData {
    QM_DECLARE_TYPE_RECORD

public:
    SurfaceType() = default;
    SurfaceType(std::string name, const QmRGBA& colour, short id, SurfaceTypeResolver* resolver)
        : name(std::move(name)), colour(colour), id(id), resolver(resolver) {}
    ~SurfaceType() override = default;

    // The record of this kind meeting other; null for a null other or a kind without resolver.
    const SurfaceContact* getContact(const SurfaceType* other) const;

    std::string name;
    QmRGBA colour;
    short id = 0;                              // from 1 within the resolver
    float dragCoefficient = 0.0f;              // non-dimensional, the chassis's surface drag (load() gives
                                               // Sand the tire-on-sand record's 2.8; 0 elsewhere)
    SurfaceTypeResolver* resolver = nullptr;   // not owned
};

// One object's hold on a shared kind: its own extra-data record, chained only into that object.
class SurfaceTypeLink : public QmExtraData {
    QM_DECLARE_TYPE_RECORD

public:
    explicit SurfaceTypeLink(SurfaceType* kind) : kind(kind) {}
    QmObject* MakeDuplicate() override;

    QmRef<SurfaceType> kind;
};

// The first surface kind among the object's extra data (through a link or hung directly), or null.
SurfaceType* surfaceTypeOf(const QmObjectNET* object);

struct SurfaceContact {
    std::string firstName;       // as passed when the record was made ("Tire", "Body")
    std::string secondName;      // the surface touched
    float restitution = 0.0f;    // non-dimensional
    float friction = 0.0f;       // non-dimensional
    float heightOffset = 0.0f;   // ft; negative: the tire sinks in
    float extraFactor = 0.0f;    // non-dimensional, carried for the ground readers
    float bumpAmplitude = 0.0f;  // ft; bumps are off at 0.001 and below
    float bumpFrequency = 0.0f;  // non-dimensional frequency factor
};

class SurfaceTypeResolver {
public:
    SurfaceTypeResolver() = default;
    ~SurfaceTypeResolver();
    SurfaceTypeResolver(const SurfaceTypeResolver&) = delete;
    SurfaceTypeResolver& operator=(const SurfaceTypeResolver&) = delete;

    // Releases every kind (nulling its resolver) and contact record; ids start again from 1.
    void clear();
    // Registers the built-in kinds and contacts; the source name is not read.
    void load(const std::string& sourceName);
    // Creates the kind when new; new or not, it takes the next id, this resolver, name and colour.
    QmRef<SurfaceType> addSurfaceType(const std::string& name, const QmRGBA& colour);
    // Makes the pair's record when missing (keeping an existing record's names) and sets the values.
    SurfaceContact* addContact(const std::string& firstName, const std::string& secondName, float restitution,
                               float friction, float heightOffset, float extraFactor, float bumpAmplitude,
                               float bumpFrequency);
    QmRef<SurfaceType> findByName(const std::string& name) const;
    // Either kind may be null (id 0); null when the pair has no record.
    const SurfaceContact* findContact(const SurfaceType* a, const SurfaceType* b) const;
    // Hangs the registered kinds on the geometries below root whose "SurfaceType=<name>" string
    // extra data names one. Built with the track, which owns the scene walkers.
    void attachToScene(QmAVObject* root);

    // The order-free key of a pair of ids: smaller id in the low 16 bits, larger in the high.
    static std::int32_t pairKey(short a, short b);

    const std::map<std::string, QmRef<SurfaceType>>& getTypes() const { return _types; }
    short getCount() const { return _count; }

private:
    std::map<std::string, QmRef<SurfaceType>> _types;
    std::map<std::int32_t, std::unique_ptr<SurfaceContact>> _contacts;
    short _count = 0;
};

} // namespace VykTrack
