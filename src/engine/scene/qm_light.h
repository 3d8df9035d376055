#pragma once
// QmLight: the colour terms shared by every light (dimmer, ambient, diffuse and specular
// colours). The renderer keeps its own record of a light in the renderer-data pointer.

#include "engine/scene/qm_dynamic_effect.h"
#include "engine/scene/qm_rgb.h"

class QmLight : public QmDynamicEffect {
    QM_DECLARE_TYPE_RECORD

public:
    QmLight() = default;

    void LoadFromStream(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;

    float GetDimmer() const { return m_fDimmer; }
    void SetDimmer(float fDimmer) { m_fDimmer = fDimmer; }
    const QmRGB& GetAmbientColor() const { return m_kAmb; }
    void SetAmbientColor(const QmRGB& kColor) { m_kAmb = kColor; }
    const QmRGB& GetDiffuseColor() const { return m_kDiff; }
    void SetDiffuseColor(const QmRGB& kColor) { m_kDiff = kColor; }
    const QmRGB& GetSpecularColor() const { return m_kSpec; }
    void SetSpecularColor(const QmRGB& kColor) { m_kSpec = kColor; }
    void* GetRendererData() const { return m_pvRendererData; }
    void SetRendererData(void* pvData) { m_pvRendererData = pvData; }

protected:
    void CopyMembers(QmLight* pkClone) const;

private:
    float m_fDimmer = 1.0f;
    QmRGB m_kAmb{1.0f, 1.0f, 1.0f};
    QmRGB m_kDiff{1.0f, 1.0f, 1.0f};
    QmRGB m_kSpec{1.0f, 1.0f, 1.0f};
    void* m_pvRendererData = nullptr;
};
