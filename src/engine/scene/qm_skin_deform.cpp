// QmSkinInstance::Deform: software skinning straight into the renderer's interleaved buffer.

#include <cstring>

#include "engine/scene/qm_av_object.h"
#include "engine/scene/qm_math.h"
#include "engine/scene/qm_skin_data.h"
#include "engine/scene/qm_skin_instance.h"

namespace {
QmPoint3& At(QmPoint3* pkBase, std::uint32_t i, std::uint32_t uiStride) {
    return *reinterpret_cast<QmPoint3*>(reinterpret_cast<unsigned char*>(pkBase) + static_cast<std::size_t>(i) * uiStride);
}
}  // namespace

void QmSkinInstance::Deform(const QmPoint3* pkModelPositions, const QmPoint3* pkModelNormals,
                            std::uint32_t uiVertexCount, QmPoint3* pkOutPositions, QmPoint3* pkOutNormals,
                            std::uint32_t uiStrideBytes) const {
    if (!pkModelPositions || !pkOutPositions || !m_spSkinData) return;
    const bool bNormals = pkModelNormals && pkOutNormals;
    const std::uint32_t uiStride = uiStrideBytes < sizeof(QmPoint3) ? sizeof(QmPoint3) : uiStrideBytes;

    // S: from the root parent's current space back into the skin's bind-time model space.
    QmXform kInverseRoot;
    if (m_pkRootParent) m_pkRootParent->GetWorldTransform().Invert(kInverseRoot);
    const QmXform kS = m_spSkinData->GetRootParentToSkin() * kInverseRoot;

    if (uiStride == sizeof(QmPoint3)) {
        std::memset(static_cast<void*>(pkOutPositions), 0, sizeof(QmPoint3) * static_cast<std::size_t>(uiVertexCount));
        if (bNormals) std::memset(static_cast<void*>(pkOutNormals), 0, sizeof(QmPoint3) * static_cast<std::size_t>(uiVertexCount));
    } else {
        for (std::uint32_t i = 0; i < uiVertexCount; ++i) {
            At(pkOutPositions, i, uiStride) = QmPoint3::Zero;
            if (bNormals) At(pkOutNormals, i, uiStride) = QmPoint3::Zero;
        }
    }

    const QmSkinBoneData* pkBones = m_spSkinData->GetBones();
    for (std::uint32_t b = 0; b < GetBoneCount(); ++b) {
        const QmAVObject* pkBone = GetBone(b);
        if (!pkBone) continue;
        const QmSkinBoneData& kBone = pkBones[b];
        // The bone's full transform once per bone: into bone space, with the bone through the
        // world, back to the bind-time model space; positions use the rotation times the scale.
        const QmXform kM = kS * (pkBone->GetWorldTransform() * kBone.m_kSkinToBone);
        const QmMatrix3x3 kScaled = kM.m_kRotate * kM.m_fScale;
        for (std::uint32_t w = 0; w < kBone.m_usWeights; ++w) {
            const QmSkinWeight& kWeight = kBone.m_pkWeights[w];
            // Weights come from files: a vertex the buffer does not have is skipped.
            if (kWeight.m_usVertex >= uiVertexCount) continue;
            const std::uint32_t i = kWeight.m_usVertex;
            At(pkOutPositions, i, uiStride) += (kScaled * pkModelPositions[i] + kM.m_kTranslate) * kWeight.m_fWeight;
            if (bNormals) At(pkOutNormals, i, uiStride) += (kM.m_kRotate * pkModelNormals[i]) * kWeight.m_fWeight;
        }
    }
    if (bNormals) QmMath::NormalizeArray(pkOutNormals, uiVertexCount, uiStride);
}
