#pragma once
// Vertex morphing: QmMorphData holds the shapes of one mesh (morph targets), each with a float
// key curve of its weight; QmMorpherController blends them at its scaled time and the geometry
// form writes the blend into its geometry's vertices just before the geometry is drawn.
//
// The blend writes no more points than the geometry holds: a geometry with fewer vertices than
// the targets gets its own vertices blended and nothing beyond them.

#include <cstdint>

#include "engine/anim/qm_key_data.h"
#include "engine/anim/qm_time_controller.h"
#include "engine/scene/qm_point3.h"

class QmMorphTarget {
public:
    QmMorphTarget() = default;
    ~QmMorphTarget() { delete[] m_pkVertices; }
    QmMorphTarget(const QmMorphTarget&) = delete;
    QmMorphTarget& operator=(const QmMorphTarget&) = delete;

    // Takes the keys (the old ones are freed) and restarts the remembered index.
    void SetKeys(QmAnimKey* pkKeys, std::uint32_t uiCount, std::uint32_t uiType) {
        m_kKeys.Replace(pkKeys, uiCount, uiType);
        m_uiLastIdx = 0;
    }
    // Takes an array made with new[] of the data's vertex count.
    void SetVertices(QmPoint3* pkVertices) {
        if (pkVertices != m_pkVertices) delete[] m_pkVertices;
        m_pkVertices = pkVertices;
        m_uiLastIdx = 0;
    }
    QmPoint3* GetVertices() const { return m_pkVertices; }
    const QmKeyChannel<KEYCONTENT_FLOAT>& Keys() const { return m_kKeys; }
    std::uint32_t& LastIndex() { return m_uiLastIdx; }

private:
    QmPoint3* m_pkVertices = nullptr;
    QmKeyChannel<KEYCONTENT_FLOAT> m_kKeys;
    std::uint32_t m_uiLastIdx = 0;
};

class QmMorphData : public QmObject {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    ~QmMorphData() override { delete[] m_pkTargets; }

    // Takes an array made with new[] (the old targets are freed); the relative flag stays.
    void ReplaceTargets(QmMorphTarget* pkTargets, std::uint32_t uiCount, std::uint32_t uiVertsPerTarget);
    void SetRelativeTargets(bool bRelative);
    bool GetRelativeTargets() const { return m_bRelativeTargets; }
    std::uint32_t GetNumTargets() const { return m_uiNumTargets; }
    std::uint32_t GetNumVertsPerTarget() const { return m_uiNumVertsPerTarget; }
    QmMorphTarget* GetTarget(std::uint32_t i) const { return i < m_uiNumTargets ? &m_pkTargets[i] : nullptr; }

    // Writes the blend at fTime into the first min(vertices per target, uiCount) points.
    void ComputeMorph(float fTime, QmPoint3* pkOut, std::uint32_t uiCount) const;

    void LoadFromStream(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;

private:
    std::uint32_t m_uiNumTargets = 0;
    std::uint32_t m_uiNumVertsPerTarget = 0;
    QmMorphTarget* m_pkTargets = nullptr;
    bool m_bRelativeTargets = false;
};

class QmMorpherController : public QmTimeController {
    QM_DECLARE_TYPE_RECORD

public:
    // The stream version from which the record holds the always-update byte (4.0.0.2).
    static constexpr std::uint32_t ALWAYS_UPDATE_VERSION = 0x04000002;

    explicit QmMorpherController(QmMorphData* pkData = nullptr);

    void SetTargets(QmMorphTarget* pkTargets, std::uint32_t uiCount, std::uint32_t uiVertsPerTarget, bool bUpdate);
    void UpdateKeyRange();
    QmMorphData* GetMorphData() const { return m_spMorphData; }
    bool GetAlwaysUpdate() const { return m_bAlwaysUpdate; }
    void SetAlwaysUpdate(bool bAlways) { m_bAlwaysUpdate = bAlways; }
    bool IsMorphPending() const { return m_bMorphPending; }

    // The vertex array the blend goes into and its length.
    virtual QmPoint3* GetTargetVertices(std::uint32_t& uiCount) const = 0;
    virtual void UpdateMorphBound() = 0;

    void Update(float fTime) override;
    void LoadFromStream(QmStream& kStream) override;
    void LinkRefs(QmStream& kStream) override;
    bool RegisterForSave(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;
    bool HasValidTarget() const override;

protected:
    void CopyMembers(QmMorpherController* pkCopy) const;

    QmRef<QmMorphData> m_spMorphData;
    bool m_bMorphPending = false;
    bool m_bAlwaysUpdate = false;
};

class QmGeomMorpherController : public QmMorpherController {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    static constexpr std::uint16_t UPDATE_NORMALS_MASK = 0x0010;

    explicit QmGeomMorpherController(QmMorphData* pkData = nullptr);

    bool GetUpdateNormals() const { return (m_usFlags & UPDATE_NORMALS_MASK) != 0; }
    void SetUpdateNormals(bool bOn) {
        m_usFlags = static_cast<std::uint16_t>(bOn ? (m_usFlags | UPDATE_NORMALS_MASK) : (m_usFlags & ~UPDATE_NORMALS_MASK));
    }

    QmPoint3* GetTargetVertices(std::uint32_t& uiCount) const override;
    void UpdateMorphBound() override;
    void SetTarget(QmObjectNET* pkTarget) override;
    void ApplyBeforeDraw() override;
    bool HasValidTarget() const override;
    QmObject* MakeDuplicate() override;
    void LinkRefs(QmStream& kStream) override;
};
