#pragma once
// QmLODNode: a switch that picks its child at every draw by the camera's distance from a centre
// point: child i is shown when its range [near, far) holds the distance (the highest such index
// wins); a distance outside every range shows nothing. Ranges are looked up by child index; a
// child without a range entry is never chosen.

#include <cstdint>
#include <vector>

#include "engine/scene/qm_switch_node.h"

class QmLODNode : public QmSwitchNode {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    struct Range {
        float m_fNear = 0.0f;       // distance, node frame
        float m_fFar = 0.0f;        // distance, node frame
        float m_fWorldNear2 = 0.0f;  // squared distance, world frame
        float m_fWorldFar2 = 0.0f;   // squared distance, world frame
    };

    QmLODNode();

    QmObject* MakeDuplicate() override;
    void LoadFromStream(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;
    void UpdateWorldTransform() override;
    void DrawVisible(QmCamera* pkCamera) override;
    // With only the active level updated, only it collides; otherwise every level is tried.
    bool TestCollision(float fDt, QmCollisionEntry* pkA, QmCollisionEntry* pkB) override;
    int FindCollisions(float fDt, QmCollisionEntry* pkA, QmCollisionEntry* pkB) override;

    const QmPoint3& GetLODCenter() const { return m_kCenter; }
    void SetLODCenter(const QmPoint3& kCenter) { m_kCenter = kCenter; }
    const QmPoint3& GetWorldLODCenter() const { return m_kWorldCenter; }
    std::uint32_t GetRangeCount() const { return static_cast<std::uint32_t>(m_kRanges.size()); }
    const Range& GetRange(std::uint32_t i) const { return m_kRanges[i]; }
    // Replaces the range table (world values follow at the next world-transform update).
    void SetRanges(const float* pfNearFar, std::uint32_t uiCount);

private:
    QmPoint3 m_kCenter;
    QmPoint3 m_kWorldCenter;
    std::vector<Range> m_kRanges;
};
