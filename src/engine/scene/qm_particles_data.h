#pragma once
// Particle data blocks: a vertex block in which every vertex is one particle, with a size per
// particle and an active count (particles 0 .. active - 1 are live; the arrays always hold the
// vertex count). QmAutoNormalParticlesData always has normals, which its geometry turns to the
// camera. A block without sizes (SetSizes (null)) treats every size as 1.0.

#include <cstdint>

#include "engine/scene/qm_geometry_data.h"

class QmParticlesData : public QmGeometryData {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    QmParticlesData() = default;
    // Takes ownership of the arrays; all particles live, every size 1.0.
    QmParticlesData(std::uint16_t usVertices, QmPoint3* pkVertex, QmPoint3* pkNormal, QmRGBA* pkColor);
    ~QmParticlesData() override;

    void LoadFromStream(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;
    void CalculateNormals() override {}

    virtual void SetActiveCount(std::uint16_t usCount);
    // Swap-remove: the last live particle moves into the slot; the live count drops by one.
    virtual void RemoveParticle(std::uint16_t usIndex);

    float GetRadius() const { return m_fRadius; }
    void SetRadius(float fRadius) { m_fRadius = fRadius; }
    std::uint16_t GetActiveCount() const { return m_usActive; }
    float* GetSizes() const { return m_pfSizes; }
    // Frees the old sizes and takes the new array (null allowed).
    void SetSizes(float* pfSizes);
    // Size of particle i; 1.0 without a size array.
    float SizeAt(std::uint32_t i) const { return m_pfSizes ? m_pfSizes[i] : 1.0f; }

protected:
    // Steps 3 and 4 of a removal: vertex, colour, normal and size move; the live count drops.
    void MoveLastInto(std::uint16_t usIndex);

    float m_fRadius = 1.0f;  // model units
    std::uint16_t m_usActive = 0;
    float* m_pfSizes = nullptr;  // multiplies the radius
};

class QmAutoNormalParticlesData : public QmParticlesData {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    QmAutoNormalParticlesData() = default;
    // The normal array is always made (not zeroed).
    QmAutoNormalParticlesData(std::uint16_t usVertices, QmPoint3* pkVertex, QmRGBA* pkColor);

    void AppendDebugStrings(QmDebugStrings& kStrings) const override;
};
