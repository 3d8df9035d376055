/*
 * Supplies the root behaviour of scene objects for type tests, saving, comparison and copying,
 * which derived classes such as QmNode call before handling their own members. Duplicate works in
 * two passes tied together by a process-wide map from source to copy: the first creates copies and
 * records them, the second looks them up to repair links.
 */
#include "engine/scene/qm_object.h"

#include <cstring>

#include "engine/scene/qm_hash_map.h"
#include "engine/scene/qm_stream.h"

const QmTypeRecord QmObject::ms_kTypeRecord = {"QmObject", nullptr};

namespace {
// The duplicate map of the Duplicate call that is running; one process-wide slot.
QmHashMap<const QmObject*, QmObject*>* g_pkDuplicateMap = nullptr;
}  // namespace

void QmObject::LoadFromStream(QmStream& kStream) { kStream.AddLoadedObject(this); }

void QmObject::LinkRefs(QmStream& /*kStream*/) {}

bool QmObject::RegisterForSave(QmStream& kStream) { return kStream.RegisterSaveObject(this); }

void QmObject::SaveToStream(QmStream& kStream) { kStream.PutCountedString(ClassName()); }

bool QmObject::IsSameAs(const QmObject* pkOther) const {
    if (!pkOther) return false;
    return std::strcmp(ClassName(), pkOther->ClassName()) == 0;
}

void QmObject::AppendDebugStrings(QmDebugStrings& kStrings) const {
    kStrings.push_back(MakeDebugHeader("QmObject"));
    kStrings.push_back(MakeDebugPointerLine("this", this));
    kStrings.push_back(MakeDebugUIntLine("m_uiRefCount", m_uiRefCount));
}

bool QmObject::IsDerivedFrom(const QmTypeRecord& kRecord) const {
    for (const QmTypeRecord* pkRecord = GetTypeRecord(); pkRecord; pkRecord = pkRecord->m_pkBase) {
        // Records are compared by address, not by name, so each class needs exactly one record.
        if (pkRecord == &kRecord) return true;
    }
    return false;
}

QmObject* QmObject::Duplicate() {
    QmHashMap<const QmObject*, QmObject*> kMap(37);
    // The outer map is put back at the end, so a Duplicate started inside another one does not
    // disturb its entries.
    QmHashMap<const QmObject*, QmObject*>* pkOuter = g_pkDuplicateMap;
    g_pkDuplicateMap = &kMap;
    QmObject* pkCopy = MakeDuplicate();
    FixupDuplicate();
    g_pkDuplicateMap = pkOuter;
    return pkCopy;
}

void QmObject::NoteDuplicate(const QmObject* pkSource, QmObject* pkCopy) {
    if (g_pkDuplicateMap) g_pkDuplicateMap->Insert(pkSource, pkCopy);
}

// Null means that no Duplicate is running or that the source has no recorded copy; callers then
// choose, as QmNode does by keeping the original effect.
QmObject* QmObject::LookUpDuplicate(const QmObject* pkSource) {
    QmObject* pkCopy = nullptr;
    if (g_pkDuplicateMap && pkSource) g_pkDuplicateMap->Find(pkSource, pkCopy);
    return pkCopy;
}

QmRef<QmObject> QmObject::CloneByStreamingRef() {
    QmRef<QmObject> spCopy;
    QmStream kStream;
    kStream.InsertTopObject(this);
    unsigned char* pucBuffer = nullptr;
    std::uint32_t uiSize = 0;
    if (kStream.SaveToMemory(pucBuffer, uiSize) && kStream.LoadFromMemory(pucBuffer, uiSize) &&
        kStream.TopObjectCount() > 0) {
        // Takes a reference before kStream is destroyed, so the copy does not depend on the stream
        // to stay alive.
        spCopy = kStream.TopObjectAt(0);
    }
    delete[] pucBuffer;
    return spCopy;
}
