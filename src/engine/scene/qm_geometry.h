#pragma once
// QmGeometry: abstract base of every drawable leaf of the scene graph.
//
// A geometry holds a counted reference to its vertex block (QmGeometryData, shared by copies)
// and optionally to a skin instance that deforms it by bones. It keeps, on demand, world-space
// copies of the vertices and normals (recomputed lazily after every world-transform update),
// the property and effect states pushed down to it, and computes its world bound from the
// data's model bound. Each concrete kind (triangle shapes, strips, lines, particles) hands its
// data to one renderer operation in DrawVisible.
//
// A geometry without model data (a default object, or one loaded so) draws, picks and collides
// as nothing; loading refuses data of another kind than the geometry's.

#include <cstdint>

#include "engine/scene/qm_av_object.h"
#include "engine/scene/qm_geometry_data.h"

class QmRenderer;
class QmSkinInstance;

class QmGeometry : public QmAVObject {
    QM_DECLARE_TYPE_RECORD

public:
    explicit QmGeometry(QmGeometryData* pkData);
    QmGeometry();
    ~QmGeometry() override;

    // --- QmObject operations ---
    void LoadFromStream(QmStream& kStream) override;
    void LinkRefs(QmStream& kStream) override;
    bool RegisterForSave(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;
    void FixupDuplicate() override;

    // --- Scene-graph operations ---
    void ApplyTransform(const QmMatrix3x3& kRotate, const QmPoint3& kTranslate, bool bWithLocal) override;
    void CreateWorldVertices() override;
    void UpdateWorldVertices() override;
    void DestroyWorldVertices() override;
    void CreateWorldNormals() override;
    void UpdateWorldNormals() override;
    void DestroyWorldNormals() override;
    void ComputeUpdateFlags(bool& bNeedsUpdate, bool bParentTransformAnimated, bool& bRigid) override;
    void PushPropertyState(QmPropertyState* pkState) override;
    void PushEffectState(QmDynamicEffectState* pkState) override;
    QmRef<QmPropertyState> GetPropertyState() const override { return m_spPropertyState; }
    QmRef<QmDynamicEffectState> GetEffectState() const override { return m_spEffectState; }
    void DrawVisible(QmCamera* /*pkCamera*/) override {}
    void RefitWorldBound() override;
    void UpdateWorldTransform() override;

    // --- Geometry operations ---
    virtual QmPoint3* VertexArray() const;
    virtual QmPoint3* NormalArray() const;
    virtual QmRGBA* ColorArray() const;
    virtual QmPoint2D* TextureArray() const;
    // Shares another block; null changes nothing.
    virtual void SetModelData(QmGeometryData* pkData);
    virtual QmGeometryData* ModelData() const { return m_spModelData; }
    virtual void CalculateNormals();

    QmSkinInstance* GetSkinInstance() const { return m_spSkinInstance; }
    void SetSkinInstance(QmSkinInstance* pkSkin);
    QmPoint3* GetWorldVertices() const { return m_pkWorldVertices; }
    QmPoint3* GetWorldNormals() const { return m_pkWorldNormals; }
    bool WorldVerticesDirty() const { return m_bWorldVerticesDirty; }
    bool WorldNormalsDirty() const { return m_bWorldNormalsDirty; }

protected:
    // The copy shares this block, then QmAVObject's copy step.
    void CopyMembers(QmGeometry* pkCopy) const;
    // The class the linked model data must have (each concrete kind names its own).
    virtual const QmTypeRecord& ModelDataRecord() const;
    // Steps 1-5 of drawing: the camera's renderer, states handed over, the accumulator's offer,
    // the controllers' on-draw, the clip planes. Null when nothing more is to be drawn.
    QmRenderer* BeginDraw(QmCamera* pkCamera);
    // Step 2 alone: this geometry's states become the renderer's.
    void HandStatesTo(QmRenderer* pkRenderer) const;

    QmRef<QmPropertyState> m_spPropertyState;
    QmRef<QmDynamicEffectState> m_spEffectState;
    QmRef<QmGeometryData> m_spModelData;
    QmRef<QmSkinInstance> m_spSkinInstance;
    QmPoint3* m_pkWorldVertices = nullptr;
    QmPoint3* m_pkWorldNormals = nullptr;
    bool m_bWorldVerticesDirty = false;
    bool m_bWorldNormalsDirty = false;
};
