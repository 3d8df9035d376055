#pragma once
// QmMaterialProperty (kind 3): the lit colours of a surface. Each material gets a process-wide
// index at construction; the changed mark (flags bit 0) tells the renderer to rebuild its device
// material, and fetching a changed material raises the revision the renderer compares.

#include <cstdint>

#include "engine/scene/qm_property.h"
#include "engine/scene/qm_rgb.h"

class QmMaterialProperty : public QmProperty {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    QmMaterialProperty();
    ~QmMaterialProperty() override;

    QmObject* MakeDuplicate() override;
    void LoadFromStream(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;
    int PropertyKind() const override { return MATERIAL; }
    void RaiseRevision() override { ++m_uiRevision; }

    bool IsChanged() const { return GetFlagBit(0); }
    void SetChanged(bool bChanged) { SetFlagBit(bChanged, 0); }
    std::uint32_t GetIndex() const { return m_uiIndex; }
    std::uint32_t GetRevision() const { return m_uiRevision; }
    void* GetRendererData() const { return m_pvRendererData; }
    void SetRendererData(void* pvData) { m_pvRendererData = pvData; }

    const QmRGB& GetAmbientColor() const { return m_kAmbient; }
    void SetAmbientColor(const QmRGB& kColor) { m_kAmbient = kColor; }
    const QmRGB& GetDiffuseColor() const { return m_kDiffuse; }
    void SetDiffuseColor(const QmRGB& kColor) { m_kDiffuse = kColor; }
    const QmRGB& GetSpecularColor() const { return m_kSpecular; }
    void SetSpecularColor(const QmRGB& kColor) { m_kSpecular = kColor; }
    const QmRGB& GetEmittance() const { return m_kEmittance; }
    void SetEmittance(const QmRGB& kColor) { m_kEmittance = kColor; }
    float GetShineness() const { return m_fShine; }
    void SetShineness(float fShine) { m_fShine = fShine; }
    float GetAlpha() const { return m_fAlpha; }
    void SetAlpha(float fAlpha) { m_fAlpha = fAlpha; }

    // The index the next material gets.
    static std::uint32_t NextIndex() { return ms_uiNextIndex; }

private:
    std::uint32_t m_uiIndex;
    QmRGB m_kAmbient{0.5f, 0.5f, 0.5f};
    QmRGB m_kDiffuse{0.5f, 0.5f, 0.5f};
    QmRGB m_kSpecular;
    QmRGB m_kEmittance;
    float m_fShine = 4.0f;  // specular exponent
    float m_fAlpha = 1.0f;  // opacity, 0-1
    std::uint32_t m_uiRevision = 1;
    void* m_pvRendererData = nullptr;

    static inline std::uint32_t ms_uiNextIndex = 1;
};
