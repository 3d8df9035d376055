/*
 * Turns a parsed particle definition into a ParticleType and finds free pools among those the type
 * holds. fromDocument checks the capacity first, then passes the new type through readRanges,
 * readColours and readTexture, which overwrite member defaults only for elements that are present.
 * The readers share the document's search cursor, so each search sets its position first, while
 * attributes are read by element index. No pools are made here, so a type fresh from fromDocument
 * has none to hand out.
 */
#include "graphics/particle_type.h"

#include <cstring>

#include "core/error.h"
#include "files/xml.h"

namespace VykParticle {

namespace {

using VykFile::Xml;

// The first child of the root with the name (searched from the root's first child), or 0.
int definitionChild(Xml& document, int root, const char* name) {
    // Resetting the cursor makes every lookup start at the first child, so the order of elements
    // in the file does not matter. Index 0 stands for absent, which lets callers test the result
    // directly in an if.
    document.setCurrent(0, root, 0);
    return document.findChild(name) ? document.getChildIndex() : 0;
}

QmPoint3 scaled(const QmPoint3& p, float factor) { return QmPoint3(p.x * factor, p.y * factor, p.z * factor); }
QmPoint2D scaled(const QmPoint2D& p, float factor) { return QmPoint2D(p.x * factor, p.y * factor); }
QmRGBA fromBytes(const QmRGBA& c) { return QmRGBA(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f); }

// The second value of a pair attribute as written (0 when absent).
float secondValue(const Xml& document, int element, const char* name) {
    return document.attributePoint2(element, name, QmPoint2D()).y;
}

// An absent element and an absent attribute give different values. Without LONGEVITY the type
// keeps its own 0 to 1 s; with an empty LONGEVITY element it gets the fallbacks 1 to 2 s.
// ATTENUATE scales both ends, fallbacks included: MIN 2, MAX 4 and ATTENUATE 0.5 give 1 to 2.
void readRanges(Xml& document, int root, ParticleType& type) {
    if (int e = definitionChild(document, root, "LONGEVITY")) {
        const float attenuate = document.attributeFloat(e, "ATTENUATE", 1.0f);
        type.longevityMin = document.attributeFloat(e, "MIN", 1.0f) * attenuate;
        type.longevityMax = document.attributeFloat(e, "MAX", 2.0f) * attenuate;
    }
    if (int e = definitionChild(document, root, "SPREAD")) {
        const float attenuate = document.attributeFloat(e, "ATTENUATE", 1.0f);
        type.spreadMin = scaled(document.attributePoint(e, "MIN", QmPoint3(-1, -1, -1)), attenuate);
        type.spreadMax = scaled(document.attributePoint(e, "MAX", QmPoint3(1, 1, 1)), attenuate);
    }
    if (int e = definitionChild(document, root, "ELEVATIONBOUND")) {
        // The element's presence alone turns the bound on, even without a RANGE.
        type.elevationBounded = true;
        const QmPoint2D range = document.attributePoint2(e, "RANGE", QmPoint2D(-10000.0f, 10000.0f));
        type.elevationMin = range.x;
        type.elevationMax = range.y;
    }
    if (int e = definitionChild(document, root, "MAXSCREENPERCENTAGE"))
        type.maxScreenPercentage = document.attributeFloat(e, "MAX", 1000.0f);
    if (int e = definitionChild(document, root, "DIAMETER")) {
        type.diameterMin = document.attributePoint2(e, "MIN", QmPoint2D());
        type.diameterMax = document.attributePoint2(e, "MAX", QmPoint2D());
        // A second value other than 0 means width and height are given separately. MIN 1,0 with
        // MAX 3,0 stays uniform, while MAX 3,2 clears the flag. Nothing here sets it back to true,
        // so either DIAMETER or GROWTH is enough to clear it.
        if (secondValue(document, e, "MIN") != 0.0f || secondValue(document, e, "MAX") != 0.0f)
            type.uniformSize = false;
    }
    if (int e = definitionChild(document, root, "GROWTH")) {
        const float attenuate = document.attributeFloat(e, "ATTENUATE", 1.0f);
        type.growthMin = scaled(document.attributePoint2(e, "MIN", QmPoint2D()), attenuate);
        type.growthMax = scaled(document.attributePoint2(e, "MAX", QmPoint2D()), attenuate);
        // Tests the values as written, before attenuation, so an ATTENUATE of 0 does not hide a
        // separate height.
        if (secondValue(document, e, "MIN") != 0.0f || secondValue(document, e, "MAX") != 0.0f)
            type.uniformSize = false;
    }
    if (int e = definitionChild(document, root, "ROTATIONVELOCITY")) {
        type.rotationVelocityMin = document.attributeFloat(e, "MIN", 0.0f);
        type.rotationVelocityMax = document.attributeFloat(e, "MAX", 0.0f);
    }
    if (int e = definitionChild(document, root, "INITIALROTATION")) {
        type.initialRotationMin = document.attributeFloat(e, "MIN", 0.0f);
        type.initialRotationMax = document.attributeFloat(e, "MAX", 0.0f);
    }
    if (int e = definitionChild(document, root, "VELOCITYDEFORMATION")) {
        const float attenuate = document.attributeFloat(e, "ATTENUATE", 1.0f);
        type.velocityDeformationMin = document.attributeFloat(e, "MIN", 0.0f) * attenuate;
        type.velocityDeformationMax = document.attributeFloat(e, "MAX", 0.0f) * attenuate;
        // The offset is a relative position, not a length, so ATTENUATE leaves it alone.
        type.velocityDeformationOffset = document.attributeFloat(e, "OFFSET", 0.0f);
    }
}

// Colours are written 0 to 255. A missing attribute keeps the type's default colour as it is
// (dividing a default by 255 would give a colour nobody asked for).
void readColours(Xml& document, int root, ParticleType& type) {
    if (int e = definitionChild(document, root, "STARTCOLOR")) {
        // The text is tested for emptiness first because a fallback colour from attributeRgba
        // could not be told from a written one. Alpha is divided by 255 like the other channels,
        // so 255 becomes 1 and 51 becomes 0.2.
        if (!document.attributeAt(e, "MINRGBA", "").empty())
            type.startColorMin = fromBytes(document.attributeRgba(e, "MINRGBA", QmRGBA()));
        if (!document.attributeAt(e, "MAXRGBA", "").empty())
            type.startColorMax = fromBytes(document.attributeRgba(e, "MAXRGBA", QmRGBA()));
    }
    if (int e = definitionChild(document, root, "ENDCOLOR")) {
        if (!document.attributeAt(e, "RGBA", "").empty())
            type.endColor = fromBytes(document.attributeRgba(e, "RGBA", QmRGBA()));
    }
}

void readTexture(Xml& document, int root, ParticleType& type) {
    const int texture = definitionChild(document, root, "TEXTURE");
    if (texture == 0)
        return;
    // A TEXTURE element without NAME gives an empty name; the default "none" survives only when
    // the whole element is absent.
    type.textureName = document.attributeAt(texture, "NAME", "");
    document.setCurrent(root, texture, 0);
    if (document.findChild("BLENDTYPE")) {
        std::string mode = document.attributeAt(document.getChildIndex(), "MODE", "");
        for (char& c : mode)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // MODE is compared in upper case, and an unknown or missing mode falls back to energy.
        type.blendType = mode == "ENERGY" ? kBlendEnergy : mode == "TRANSLUCENT" ? kBlendTranslucent
                                                         : mode == "DARK"          ? kBlendDark
                                                                                   : kBlendEnergy;
    }
    // The BLENDTYPE search has moved the child position, so it is reset to also find UV elements
    // written before it. It must stay outside the loop: each findChild continues after the last
    // match, and resetting inside would find the first UV forever.
    document.setCurrent(root, texture, 0);
    while (document.findChild("UV")) {
        const int uv = document.getChildIndex();
        UvSet set;
        // Corners go clockwise from the upper left, the order UvSet requires; the fallbacks cover
        // the whole texture, with the second coordinate growing downwards.
        set.corners[0] = document.attributePoint2(uv, "UPPERLEFT", QmPoint2D(0, 0));
        set.corners[1] = document.attributePoint2(uv, "UPPERRIGHT", QmPoint2D(1, 0));
        set.corners[2] = document.attributePoint2(uv, "LOWERRIGHT", QmPoint2D(1, 1));
        set.corners[3] = document.attributePoint2(uv, "LOWERLEFT", QmPoint2D(0, 1));
        type.uvSets.push_back(set);
    }
}

} // namespace

ParticleType::ParticleType(std::string name) : Resource(std::move(name)) {}

ParticleType::~ParticleType() = default;

VykResource::Resource* ParticleType::loadParticleType(const std::string& name) {
    Xml document;
    document.loadFile(name, false);
    return fromDocument(document, name);
}

// The caller owns the returned type. The name becomes the resource's name and also appears in the
// capacity error.
ParticleType* ParticleType::fromDocument(Xml& document, const std::string& name) {
    document.setCurrent(0, 0, 0);
    if (!document.findSibling("ParticleDefinition"))
        return nullptr;
    const int root = document.getCurrentIndex();
    const std::int32_t poolSize = document.attributeInt(root, "POOLSIZE", 50);
    const std::int32_t numberPools = document.attributeInt(root, "NUMBERPOOLS", 1);
    // Every particle takes four vertices of one 16-bit indexed mesh.
    if (poolSize < 1 || numberPools < 1 || static_cast<std::int64_t>(poolSize) * numberPools > kMaxParticles)
        throw VykError::Error("POOLSIZE " + std::to_string(poolSize) + " and NUMBERPOOLS " +
                                  std::to_string(numberPools) +
                                  " must each be at least 1 with a product of at most 16383. File: " + name,
                              "ParticleType", "loadParticleType");
    // The unique_ptr frees the half-filled type if a reader throws; release hands it over only
    // once everything is read.
    auto type = std::make_unique<ParticleType>(name);
    type->poolSize = poolSize;
    type->numberPools = numberPools;
    readRanges(document, root, *type);
    readColours(document, root, *type);
    readTexture(document, root, *type);
    return type.release();
}

// Returns the first pool without an owner, or null when all are taken. The pool is not reserved:
// until the caller sets its owner, the next call returns the same one.
ParticlePool* ParticleType::findFreePool() {
    for (auto& pool : _pools) {
        if (pool->owner == nullptr)
            return pool.get();
    }
    return nullptr;
}

// Counts by the same test as findFreePool, so a result of 0 means that call would return null.
int ParticleType::countFreePools() const {
    int count = 0;
    for (const auto& pool : _pools)
        count += pool->owner == nullptr ? 1 : 0;
    return count;
}

} // namespace VykParticle
