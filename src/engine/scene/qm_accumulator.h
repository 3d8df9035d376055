#pragma once
// Sorting accumulators: a renderer may hold one; while a camera draws, geometry that passes
// culling first offers itself to it, and an accumulator that takes it draws it after the whole
// scene was culled, in a better order.
//
// QmClusterAccumulator takes everything and draws it back to front: bounds are projected into
// screen space, split into clusters that overlap on screen, and each cluster is ordered by a
// pairwise nearer-than test. QmAlphaAccumulator takes only alpha-blended geometry, so opaque
// geometry is drawn during culling and the transparent afterwards, farthest first.
//
// The object list holds plain pointers: registered geometry must stay alive until the
// accumulator finishes. An accumulator that is not collecting (no camera) takes nothing.

#include <cstdint>

#include "engine/scene/qm_accumulator_sorter.h"
#include "engine/scene/qm_object.h"

class QmCamera;
class QmGeometry;

class QmAccumulator : public QmObject {
    QM_DECLARE_TYPE_RECORD

public:
    QmAccumulator() = default;

    // False when a camera is already collecting; otherwise stores it.
    virtual bool BeginCollecting(QmCamera* pkCamera);
    virtual void EndCollecting() { m_pkCamera = nullptr; }
    virtual bool RegisterObject(QmGeometry* pkGeometry) = 0;

    QmCamera* GetCamera() const { return m_pkCamera; }

protected:
    QmCamera* m_pkCamera = nullptr;
};

class QmClusterAccumulator : public QmAccumulator {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    explicit QmClusterAccumulator(bool bIgnoreRadius = false);
    ~QmClusterAccumulator() override;

    QmObject* MakeDuplicate() override;
    bool BeginCollecting(QmCamera* pkCamera) override;
    void EndCollecting() override;
    bool RegisterObject(QmGeometry* pkGeometry) override;

    std::uint32_t RegisteredCount() const { return m_kObjects.Count(); }
    bool GetIgnoreRadius() const { return m_kSorter.GetIgnoreRadius(); }

protected:
    // Saves the camera's plane mask into the geometry and appends it.
    bool TakeObject(QmGeometry* pkGeometry);

    QmAccumulatorObjectList m_kObjects;
    QmAccumulatorSorter m_kSorter;
};

class QmAlphaAccumulator : public QmClusterAccumulator {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    QmAlphaAccumulator();

    QmObject* MakeDuplicate() override;
    // Takes only geometry drawn with blending on (and, when honoured, without the no-sort mark).
    bool RegisterObject(QmGeometry* pkGeometry) override;

    bool GetHonorNoSort() const { return m_bHonorNoSort; }
    void SetHonorNoSort(bool bHonor) { m_bHonorNoSort = bHonor; }

private:
    bool m_bHonorNoSort = true;
};
