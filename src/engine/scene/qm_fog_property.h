/*
 * Keeps its state in two places: the switch and the function are packed into the inherited flags,
 * while depth and colour are plain members.
 */
#pragma once
// QmFogProperty (kind 2): fog on (flags bit 1), the fog function (bits 3-4), a depth and a colour.

#include "engine/scene/qm_property.h"
#include "engine/scene/qm_rgb.h"

class QmFogProperty : public QmProperty {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    // FOG_MAX_MODES is 3, the number of functions; AppendDebugStrings passes it as the size of its
    // name table.
    enum FogFunction { FOG_Z_LINEAR = 0, FOG_RANGE_SQ = 1, FOG_VERTEX_ALPHA = 2, FOG_MAX_MODES };

    QmFogProperty() = default;

    QmObject* MakeDuplicate() override;
    void LoadFromStream(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;
    int PropertyKind() const override { return FOG; }

    bool GetFog() const { return GetFlagBit(1); }
    void SetFog(bool bOn) { SetFlagBit(bOn, 1); }
    // The field is two bits wide and starts at bit 3, so FOG_VERTEX_ALPHA (2) is held as 2 << 3 =
    // 16.
    unsigned int GetFogFunction() const { return GetFlagField(0x3, 3); }
    void SetFogFunction(unsigned int uiFunction) { SetFlagField(uiFunction, 0x3, 3); }
    float GetDepth() const { return m_fDepth; }
    void SetDepth(float fDepth) { m_fDepth = fDepth; }
    const QmRGB& GetFogColor() const { return m_kColor; }
    void SetFogColor(const QmRGB& kColor) { m_kColor = kColor; }

private:
    float m_fDepth = 1.0f;  // fraction of the view depth that fogs
    QmRGB m_kColor;
};
