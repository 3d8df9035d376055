// libFuzzer target for particle definition files (particles\<name>.xml): any text must give a
// particle type or be refused (no definition element, or an Error for pools the mesh cannot
// hold), never crash or overrun; a type that was made builds its mesh, which holds every
// particle of every pool in 16-bit indices.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/error.h"
#include "engine/scene/qm_tri_shape_data.h"
#include "files/xml.h"
#include "graphics/particle_type.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pucData, std::size_t uiSize) {
    if (uiSize > 1u << 16) return 0;
    const std::string kText(reinterpret_cast<const char*>(pucData), uiSize);
    VykFile::Xml kDocument;
    if (!kDocument.parseText(kText.c_str())) return 0;
    std::unique_ptr<VykParticle::ParticleType> spType;
    try {
        spType.reset(VykParticle::ParticleType::fromDocument(kDocument, "particles\\fuzz.xml"));
    } catch (const VykError::Error&) {
        return 0;  // refused: pools the mesh cannot hold
    }
    if (!spType) return 0;
    const std::int64_t iParticles = static_cast<std::int64_t>(spType->poolSize) * spType->numberPools;
    if (spType->poolSize < 1 || spType->numberPools < 1 || iParticles > VykParticle::ParticleType::kMaxParticles) {
        __builtin_trap();
    }
    spType->buildGeometry();
    if (spType->getGeometry()->GetVertexCount() != 4 * iParticles) __builtin_trap();
    if (spType->uvSets.empty() || spType->countFreePools() != spType->numberPools) __builtin_trap();
    return 0;
}
