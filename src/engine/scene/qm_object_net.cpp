/*
 * Names an object, keeps its two linked chains and carries all three through duplication,
 * streaming and comparison. The name is a heap array owned by the object, while a chain is owned
 * through its head reference, so replacing the head can release what follows. Loading takes two
 * steps: LoadFromStream reads the name and two references, and LinkRefs later resolves those
 * references in the same order. Saving mirrors this, with RegisterForSave walking the chain heads
 * before SaveToStream writes them. Duplication reads the process-wide copy mode to decide what
 * happens to the name.
 */
#include "engine/scene/qm_object_net.h"

#include <cstring>

#include "engine/scene/qm_stream.h"

QM_IMPLEMENT_TYPE_RECORD(QmObjectNET, QmObject)

namespace {
// A null text gives null, so an absent name stays distinct from an empty one. The result comes
// from new[] and must be freed with delete[]. "abc" with "$" takes 3 + 1 + 1 = 5 bytes, and the
// second memcpy brings the terminator along even when the suffix is empty.
char* CopyText(const char* pcText, const char* pcSuffix = "") {
    if (!pcText) return nullptr;
    const std::size_t uiLength = std::strlen(pcText);
    const std::size_t uiSuffix = std::strlen(pcSuffix);
    char* pcCopy = new char[uiLength + uiSuffix + 1];
    std::memcpy(pcCopy, pcText, uiLength);
    std::memcpy(pcCopy + uiLength, pcSuffix, uiSuffix + 1);
    return pcCopy;
}

// Length of a chain that runs through GetNext; the chains are acyclic (the loader refuses
// cyclic ones).
template <class T>
std::uint32_t ChainLength(const T* pkFirst) {
    std::uint32_t uiLength = 0;
    for (const T* pk = pkFirst; pk; pk = pk->GetNext()) ++uiLength;
    return uiLength;
}

template <class T>
bool ChainsAreSame(const T* pkA, const T* pkB) {
    // Comparing lengths first means the loop cannot pass a chain that is merely a prefix of the
    // other. Elements are compared pairwise, so the same elements in another order count as
    // different.
    if (ChainLength(pkA) != ChainLength(pkB)) return false;
    for (; pkA && pkB; pkA = pkA->GetNext(), pkB = pkB->GetNext()) {
        if (!pkA->IsSameAs(pkB)) return false;
    }
    return true;
}

// Unlinks pkItem from the chain starting at spHead; the operation holds its own reference.
template <class T>
void RemoveFromChain(QmRef<T>& spHead, T* pkItem) {
    if (!pkItem || !spHead) return;
    // Without this reference, unlinking could destroy the item before its own successor is
    // cleared.
    QmRef<T> spHold = pkItem;
    if (spHead == pkItem) {
        // The head takes over the successor before the item lets go of it; the other order would
        // leave nothing to fetch and could release the rest of the chain.
        spHead = pkItem->GetNext();
        pkItem->SetNext(nullptr);
        return;
    }
    for (T* pk = spHead; pk; pk = pk->GetNext()) {
        if (pk->GetNext() == pkItem) {
            pk->SetNext(pkItem->GetNext());
            pkItem->SetNext(nullptr);
            return;
        }
    }
}
}  // namespace

QmObjectNET::~QmObjectNET() { delete[] m_pName; }

void QmObjectNET::AssignName(const char* pcName) {
    // The copy is made before the old name is freed, so passing this object's own NameString()
    // works. Null removes the name.
    char* pcCopy = CopyText(pcName);
    delete[] m_pName;
    m_pName = pcCopy;
}

void QmObjectNET::PrependExtraData(QmExtraData* pkExtra) {
    if (!pkExtra) return;
    QmRef<QmExtraData> spHold = pkExtra;
    // The new element must hold the old head before the head reference moves, or the old chain
    // could be released. Its previous successor is overwritten, so it must not already be linked
    // into a chain.
    pkExtra->SetNext(m_spFirstExtraData);
    m_spFirstExtraData = pkExtra;
}

void QmObjectNET::RemoveExtraData(QmExtraData* pkExtra) { RemoveFromChain(m_spFirstExtraData, pkExtra); }

void QmObjectNET::PrependController(QmTimeController* pkController) {
    if (!pkController) return;
    QmRef<QmTimeController> spHold = pkController;
    pkController->SetNext(m_spFirstController);
    m_spFirstController = pkController;
}

void QmObjectNET::RemoveController(QmTimeController* pkController) {
    RemoveFromChain(m_spFirstController, pkController);
}

QmTimeController* QmObjectNET::FindControllerOfKind(const QmTypeRecord& kRecord) const {
    for (QmTimeController* pk = m_spFirstController; pk; pk = pk->GetNext()) {
        // Derived kinds match too, and the first match is the one nearest the head, which is the
        // most recently prepended.
        if (pk->IsDerivedFrom(kRecord)) return pk;
    }
    return nullptr;
}

bool QmObjectNET::ControllerChainContains(const QmTimeController* pkController) const {
    for (const QmTimeController* pk = m_spFirstController; pk; pk = pk->GetNext()) {
        if (pk == pkController) return true;
    }
    return false;
}

void QmObjectNET::CopyMembers(QmObjectNET* pkCopy) const {
    QmObject::CopyMembers(pkCopy);
    // With COPY_NONE the copy's name is left as it is. COPY_UNIQUE turns "Lamp" into "Lamp$", and
    // a source without a name adds none.
    if (ms_iCopyMode == COPY_EXACT) {
        pkCopy->AssignName(m_pName);
    } else if (ms_iCopyMode == COPY_UNIQUE && m_pName) {
        char* pcName = CopyText(m_pName, "$");
        delete[] pkCopy->m_pName;
        pkCopy->m_pName = pcName;
    }
    // Each extra data's MakeDuplicate copies its own successors; the copies are prepended, so
    // the copy's chain holds them in reverse order.
    for (QmExtraData* pkExtra = m_spFirstExtraData; pkExtra; pkExtra = pkExtra->GetNext()) {
        QmExtraData* pkExtraCopy = static_cast<QmExtraData*>(pkExtra->MakeDuplicate());
        if (pkExtraCopy) {
            QmRef<QmExtraData> spHold = pkExtraCopy;
            pkExtraCopy->SetNext(pkCopy->m_spFirstExtraData);
            pkCopy->m_spFirstExtraData = pkExtraCopy;
        }
    }
    // Only the head is duplicated here; copying the successors is left to the head's own
    // MakeDuplicate.
    if (m_spFirstController) {
        pkCopy->m_spFirstController = static_cast<QmTimeController*>(m_spFirstController->MakeDuplicate());
    }
}

void QmObjectNET::LoadFromStream(QmStream& kStream) {
    QmObject::LoadFromStream(kStream);
    char* pcName = nullptr;
    // The array read here becomes the object's name and is later freed with delete[].
    kStream.GetCountedString(pcName);
    delete[] m_pName;
    m_pName = pcName;
    // These two references are the extra data head and then the controller head. The members keep
    // their old values until LinkRefs.
    kStream.ReadObjectRef();
    kStream.ReadObjectRef();
}

void QmObjectNET::LinkRefs(QmStream& kStream) {
    QmObject::LinkRefs(kStream);
    // Resolving consumes references in reading order, so these two calls must stay in this
    // sequence and after the base class has taken its own.
    QmExtraData* pkExtra = kStream.ResolveNextObjectRefAs<QmExtraData>();
    QmTimeController* pkController = kStream.ResolveNextObjectRefAs<QmTimeController>();
    // A file may hand one chain element to several owners, which is harmless; a chain that
    // runs into itself is refused by the elements' own link step.
    m_spFirstExtraData = pkExtra;
    m_spFirstController = pkController;
}

bool QmObjectNET::RegisterForSave(QmStream& kStream) {
    // When the base class returns false, the chains are not visited through this object.
    if (!QmObject::RegisterForSave(kStream)) return false;
    if (m_spFirstExtraData) m_spFirstExtraData->RegisterForSave(kStream);
    if (m_spFirstController) m_spFirstController->RegisterForSave(kStream);
    return true;
}

void QmObjectNET::SaveToStream(QmStream& kStream) {
    QmObject::SaveToStream(kStream);
    kStream.PutCountedString(m_pName);
    kStream.WriteObjectRef(m_spFirstExtraData);
    kStream.WriteObjectRef(m_spFirstController);
}

bool QmObjectNET::IsSameAs(const QmObject* pkOther) const {
    if (!QmObject::IsSameAs(pkOther)) return false;
    const QmObjectNET* pkNet = QmDynamicCast<QmObjectNET>(pkOther);
    if (!pkNet) return false;
    // A null name and an empty name are unequal; this test also ensures strcmp gets two non-null
    // strings.
    if ((m_pName == nullptr) != (pkNet->m_pName == nullptr)) return false;
    if (m_pName && std::strcmp(m_pName, pkNet->m_pName) != 0) return false;
    if (!ChainsAreSame<QmExtraData>(m_spFirstExtraData, pkNet->m_spFirstExtraData)) return false;
    return ChainsAreSame<QmTimeController>(m_spFirstController, pkNet->m_spFirstController);
}

void QmObjectNET::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmObject::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmObjectNET"));
    kStrings.push_back(MakeDebugStringLine("m_pName", m_pName));
    for (const QmExtraData* pk = m_spFirstExtraData; pk; pk = pk->GetNext()) pk->AppendDebugStrings(kStrings);
    for (const QmTimeController* pk = m_spFirstController; pk; pk = pk->GetNext()) pk->AppendDebugStrings(kStrings);
}

void QmObjectNET::FixupDuplicate() {
    QmObject::FixupDuplicate();
    if (m_spFirstController) m_spFirstController->FixupDuplicate();
}
