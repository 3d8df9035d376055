#pragma once
// QmSortAdjustNode: changes the depth-sorting accumulator used while its subtree is drawn.
// Mode OFF draws the subtree at once, without sorting; mode SUBSORT collects it into the node's
// own accumulator and draws it at the end of the subtree; any other mode keeps the renderer's
// accumulator. The renderer's accumulator is put back after the subtree either way. The node
// holds its accumulator by reference.

#include <cstdint>

#include "engine/scene/qm_node.h"

class QmAccumulator;

class QmSortAdjustNode : public QmNode {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    enum SortingMode { SORTING_INHERIT = 0, SORTING_OFF = 1, SORTING_SUBSORT = 2 };

    QmSortAdjustNode();
    ~QmSortAdjustNode() override;

    QmObject* MakeDuplicate() override;
    void LoadFromStream(QmStream& kStream) override;
    void LinkRefs(QmStream& kStream) override;
    bool RegisterForSave(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void DrawVisible(QmCamera* pkCamera) override;

    std::int32_t GetSortingMode() const { return m_iSortingMode; }
    void SetSortingMode(std::int32_t iMode) { m_iSortingMode = iMode; }
    QmAccumulator* GetAccumulator() const;
    void SetAccumulator(QmAccumulator* pkAccumulator);

private:
    std::int32_t m_iSortingMode = SORTING_INHERIT;
    QmRef<QmAccumulator> m_spAccumulator;
};
