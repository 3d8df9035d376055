/*
 * Keeps the two-way links between an effect and the nodes it acts on, along with the effect's own
 * share of copying, loading and comparing. Links change only through AddAffectedNode and
 * RemoveAffectedNode, which update this list and tell the node within the same call. The
 * destructor runs that same removal for every node still linked, after the renderers have been
 * told.
 */
#include "engine/scene/qm_dynamic_effect.h"

#include "engine/scene/qm_node.h"
#include "engine/scene/qm_renderer.h"
#include "engine/scene/qm_stream.h"

QM_IMPLEMENT_TYPE_RECORD(QmDynamicEffect, QmAVObject)

namespace {
const std::uint32_t VERSION_4_1_0_0 = QmStream::PackVersion("4.1.0.0");
}  // namespace

QmDynamicEffect::QmDynamicEffect() : m_uiIndex(ms_uiNextIndex++) {}

QmDynamicEffect::~QmDynamicEffect() {
    // Renderers drop their data for the effect before its links go.
    QmRenderer::NotifyDropEffectData(this);
    RemoveAllAffectedNodes();
}

void QmDynamicEffect::AddAffectedNode(QmNode* pkNode) {
    // A node already in the list is left alone, so linking twice still makes one entry and a
    // single RemoveAffectedNode undoes it.
    if (!pkNode || m_kAffectedNodes.Contains(pkNode)) return;
    m_kAffectedNodes.PushFront(pkNode);
    pkNode->LinkEffect(this);
}

void QmDynamicEffect::RemoveAffectedNode(QmNode* pkNode) {
    if (!pkNode || !m_kAffectedNodes.Contains(pkNode)) return;
    m_kAffectedNodes.Remove(pkNode);
    pkNode->UnlinkEffect(this);
}

// Takes the head afresh each round because RemoveAffectedNode shrinks the list; an iterator held
// across that call would refer to a removed entry.
void QmDynamicEffect::RemoveAllAffectedNodes() {
    while (!m_kAffectedNodes.IsEmpty()) RemoveAffectedNode(m_kAffectedNodes.Head());
}

// The clone starts with no nodes and keeps the index its own constructor drew. m_pvExtra is copied
// as a bare pointer, so both effects then refer to the same data.
void QmDynamicEffect::CopyMembers(QmDynamicEffect* pkClone) const {
    QmAVObject::CopyMembers(pkClone);
    pkClone->m_pvExtra = m_pvExtra;
    pkClone->m_uiRevision = m_uiRevision;
}

void QmDynamicEffect::LoadFromStream(QmStream& kStream) {
    QmAVObject::LoadFromStream(kStream);
    if (kStream.Version() < VERSION_4_1_0_0) {
        // Older files listed the affected nodes here too; the nodes' side rebuilds the links.
        std::uint32_t uiCount = 0;
        kStream.Read(uiCount);
        if (!kStream.CheckArraySize(uiCount, sizeof(std::uint32_t), "an effect's node list is longer than the file")) {
            return;
        }
        // The ids are read and dropped so that the stream stands at whatever follows the list.
        for (std::uint32_t i = 0; i < uiCount; ++i) {
            std::uint32_t uiIgnored = 0;
            kStream.Read(uiIgnored);
        }
    }
}

bool QmDynamicEffect::IsSameAs(const QmObject* pkOther) const {
    if (!QmAVObject::IsSameAs(pkOther)) return false;
    const QmDynamicEffect* pkEffect = QmDynamicCast<QmDynamicEffect>(pkOther);
    // Entries of the lists are never null, so equal counts mean pairwise present entries.
    return pkEffect && m_kAffectedNodes.Count() == pkEffect->m_kAffectedNodes.Count();
}

void QmDynamicEffect::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmAVObject::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmDynamicEffect"));
    int iIndex = 0;
    for (QmNode* pkNode : m_kAffectedNodes) {
        kStrings.push_back(MakeDebugPointerLine(QmFormat("node[%d]", iIndex++).c_str(), pkNode));
    }
}
