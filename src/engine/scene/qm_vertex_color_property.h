/*
 * Holds two independent modes as plain 32-bit words, the same form in which they are streamed. The
 * setters store whatever value they are given, so callers pass enumerators below the matching MAX.
 */
#pragma once
// QmVertexColorProperty (kind 9): which material colours the vertex colours stand for, and
// which lighting terms apply.

#include <cstdint>

#include "engine/scene/qm_property.h"

class QmVertexColorProperty : public QmProperty {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    // These numbers are written to files, so existing ones must not be renumbered. SOURCE_MAX
    // stays last because it serves as the count of names for the debug line.
    enum SourceVertexMode { SOURCE_IGNORE = 0, SOURCE_EMISSIVE, SOURCE_AMB_DIFF, SOURCE_MAX };
    enum LightingMode { LIGHTING_E = 0, LIGHTING_E_A_D, LIGHTING_MAX };

    QmVertexColorProperty() = default;

    QmObject* MakeDuplicate() override;
    void LoadFromStream(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;
    int PropertyKind() const override { return VERTEX_COLOR; }

    std::uint32_t GetSourceMode() const { return m_uiSource; }
    void SetSourceMode(std::uint32_t uiMode) { m_uiSource = uiMode; }
    std::uint32_t GetLightingMode() const { return m_uiLighting; }
    void SetLightingMode(std::uint32_t uiMode) { m_uiLighting = uiMode; }

private:
    std::uint32_t m_uiSource = SOURCE_IGNORE;
    // A default property ignores the vertex colours as a source but uses the fuller of the two
    // lighting modes.
    std::uint32_t m_uiLighting = LIGHTING_E_A_D;
};
