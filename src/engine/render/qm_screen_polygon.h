#pragma once
// QmScreenPolygon: a polygon drawn over the scene by a camera. Its vertices are fractions of
// the viewport (x right, y up, 0..1) with a depth z from 0 at the near distance to 1 at the far
// one; it carries its own property state (one property per kind, the default until one is
// attached). The owner sets the changed word after editing the vertices so that renderers pack
// them again; the renderer keeps its vertex data in the polygon's renderer-data record.

#include <cstdint>
#include <memory>

#include "engine/scene/qm_object.h"
#include "engine/scene/qm_point2d.h"
#include "engine/scene/qm_point3.h"
#include "engine/scene/qm_property_state.h"
#include "engine/scene/qm_rgba.h"

class QmRenderer;
struct QmDX8DrawableBuffers;

class QmScreenPolygon : public QmObject {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    // No vertices, the default property state.
    QmScreenPolygon();
    // Copies the arrays (texture coordinates and colours may be null).
    QmScreenPolygon(std::uint16_t usVertices, const QmPoint3* pkVertex, const QmPoint2D* pkTexture,
                    const QmRGBA* pkColor);
    ~QmScreenPolygon() override;

    QmObject* MakeDuplicate() override;
    void LoadFromStream(QmStream& kStream) override;
    void LinkRefs(QmStream& kStream) override;
    bool RegisterForSave(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;

    // Makes the polygon's state the renderer's current one, clears its effect state and draws.
    void Draw(QmRenderer* pkRenderer);
    // Puts the property in the slot of its kind.
    void AttachProperty(QmProperty* pkProperty);
    // When the property is one of the polygon's, its slot gets the default of its kind.
    void ReplaceWithDefault(QmProperty* pkProperty);

    QmPropertyState* GetRenderState() const { return m_spRenderState; }
    std::uint16_t GetVertexCount() const { return m_usVertices; }
    const QmPoint3* GetVertices() const { return m_pVertex.get(); }
    QmPoint3* GetVertices() { return m_pVertex.get(); }
    const QmPoint2D* GetTextures() const { return m_pTexture.get(); }
    const QmRGBA* GetColors() const { return m_pColor.get(); }
    QmRGBA* GetColors() { return m_pColor.get(); }

    std::uint16_t GetChanged() const { return m_usChanged; }
    void SetChanged(std::uint16_t usChanged) { m_usChanged = usChanged; }
    QmDX8DrawableBuffers* GetRendererData() const { return m_pkRendererData; }
    void SetRendererData(QmDX8DrawableBuffers* pkData) { m_pkRendererData = pkData; }

private:
    void CopyArrays(std::uint16_t usVertices, const QmPoint3* pkVertex, const QmPoint2D* pkTexture,
                    const QmRGBA* pkColor);

    QmRef<QmPropertyState> m_spRenderState;
    std::uint16_t m_usVertices = 0;
    std::unique_ptr<QmPoint3[]> m_pVertex;
    std::unique_ptr<QmPoint2D[]> m_pTexture;
    std::unique_ptr<QmRGBA[]> m_pColor;
    std::uint16_t m_usChanged = 0;
    QmDX8DrawableBuffers* m_pkRendererData = nullptr;
};
