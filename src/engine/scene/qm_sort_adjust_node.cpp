/*
 * Swaps the renderer's accumulator around the drawing of a subtree and restores it afterwards.
 * Because each node puts back what it found, these nodes can be nested. The rest carries the mode
 * and the accumulator through loading, saving, comparing and copying, calling QmNode's version
 * first where there is one.
 */
#include "engine/scene/qm_sort_adjust_node.h"

#include "engine/scene/qm_accumulator.h"
#include "engine/scene/qm_camera.h"
#include "engine/scene/qm_renderer.h"
#include "engine/scene/qm_stream.h"

QM_IMPLEMENT_TYPE_RECORD(QmSortAdjustNode, QmNode)
QM_IMPLEMENT_CREATE_FUNCTION(QmSortAdjustNode)

QmSortAdjustNode::QmSortAdjustNode() = default;

// Defined here, where QmAccumulator is a complete type, as the header just declares its name.
QmSortAdjustNode::~QmSortAdjustNode() = default;

QmAccumulator* QmSortAdjustNode::GetAccumulator() const { return m_spAccumulator; }

void QmSortAdjustNode::SetAccumulator(QmAccumulator* pkAccumulator) { m_spAccumulator = pkAccumulator; }

void QmSortAdjustNode::DrawVisible(QmCamera* pkCamera) {
    // Without a camera or renderer there is no accumulator to swap, so the subtree is drawn
    // plainly.
    QmRef<QmRenderer> spRenderer = pkCamera ? pkCamera->GetRenderer() : nullptr;
    if (!spRenderer) {
        QmNode::DrawVisible(pkCamera);
        return;
    }
    // The reference keeps the renderer's accumulator alive while another one, or none, is set in
    // its place.
    QmRef<QmAccumulator> spKept = spRenderer->GetAccumulator();
    if (m_iSortingMode == SORTING_OFF) {
        spRenderer->SetAccumulator(nullptr);
        QmNode::DrawVisible(pkCamera);
    } else if (m_iSortingMode == SORTING_SUBSORT) {
        // Held for the subtree: a callback below may replace the node's accumulator.
        QmRef<QmAccumulator> spOwn = m_spAccumulator;
        spRenderer->SetAccumulator(spOwn);
        // EndCollecting is paired with a successful BeginCollecting. A missing accumulator or a
        // refused start falls back to drawing unsorted.
        if (spOwn && spOwn->BeginCollecting(pkCamera)) {
            QmNode::DrawVisible(pkCamera);
            spOwn->EndCollecting();
        } else {
            spRenderer->SetAccumulator(nullptr);
            QmNode::DrawVisible(pkCamera);
        }
    } else {
        // Mode values outside the enum also land here, so an unexpected number read from a file
        // acts as inherit.
        QmNode::DrawVisible(pkCamera);
    }
    spRenderer->SetAccumulator(spKept);
}

void QmSortAdjustNode::LoadFromStream(QmStream& kStream) {
    QmNode::LoadFromStream(kStream);
    kStream.Read(m_iSortingMode);
    // The reference is resolved in LinkRefs, which must take references in the order they are read
    // here: the base's first, then this one.
    kStream.ReadObjectRef();
}

void QmSortAdjustNode::LinkRefs(QmStream& kStream) {
    QmNode::LinkRefs(kStream);
    m_spAccumulator = kStream.ResolveNextObjectRefAs<QmAccumulator>();
}

bool QmSortAdjustNode::RegisterForSave(QmStream& kStream) {
    if (!QmNode::RegisterForSave(kStream)) return false;
    if (m_spAccumulator) m_spAccumulator->RegisterForSave(kStream);
    return true;
}

void QmSortAdjustNode::SaveToStream(QmStream& kStream) {
    QmNode::SaveToStream(kStream);
    kStream.Write(m_iSortingMode);
    kStream.WriteObjectRef(m_spAccumulator);
}

bool QmSortAdjustNode::IsSameAs(const QmObject* pkOther) const {
    if (!QmNode::IsSameAs(pkOther)) return false;
    const QmSortAdjustNode* pkNode = QmDynamicCast<QmSortAdjustNode>(pkOther);
    if (!pkNode || m_iSortingMode != pkNode->m_iSortingMode) return false;
    // Two missing accumulators match, one missing does not; otherwise their contents decide.
    if (!m_spAccumulator || !pkNode->m_spAccumulator) return !m_spAccumulator && !pkNode->m_spAccumulator;
    return m_spAccumulator->IsSameAs(pkNode->m_spAccumulator);
}

// The cast relies on an accumulator's MakeDuplicate returning an accumulator. A node without one
// yields a copy without one.
QmObject* QmSortAdjustNode::MakeDuplicate() {
    QmSortAdjustNode* pkClone = new QmSortAdjustNode;
    CopyMembers(pkClone);
    pkClone->m_iSortingMode = m_iSortingMode;
    // Each copy sorts with its own accumulator.
    if (m_spAccumulator) pkClone->m_spAccumulator = static_cast<QmAccumulator*>(m_spAccumulator->MakeDuplicate());
    return pkClone;
}
