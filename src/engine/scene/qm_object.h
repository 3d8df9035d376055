#pragma once
// The engine's object model: every scene object, property, extra data, controller and texture
// is a QmObject.
//
// - Ownership: objects are reference counted (QmRefObject); create functions, MakeDuplicate and
//   Duplicate hand objects out with count 0, and the first QmRef takes ownership.
// - Type: each class has a static QmTypeRecord (name + base); IsDerivedFrom walks the bases.
// - Streaming: a scene file (QmStream) creates objects by class name and calls LoadFromStream,
//   then LinkRefs, then AfterLink on each; saving runs RegisterForSave then SaveToStream. A
//   class's fields follow those of all its bases. The engine throws nothing: failures are a
//   null or false result and QmStream's last error.
// - Copies: Duplicate is a deep copy through MakeDuplicate and FixupDuplicate; a class that does
//   not override MakeDuplicate is shared by the copy.

#include <cstdint>

#include "engine/scene/qm_debug_lines.h"
#include "engine/scene/qm_ref_object.h"
#include "engine/scene/qm_type_record.h"

class QmStream;

class QmObject : public QmRefObject {
public:
    QmObject() = default;
    ~QmObject() override = default;

    static const QmTypeRecord ms_kTypeRecord;

    virtual const QmTypeRecord* GetTypeRecord() const { return &ms_kTypeRecord; }
    // A new copy for Duplicate; the root form shares the object itself.
    virtual QmObject* MakeDuplicate() { return this; }
    // Reads the object's fields; the root form enters the object in the loaded-object list.
    virtual void LoadFromStream(QmStream& kStream);
    // Resolves the link indices read by LoadFromStream, in the same order.
    virtual void LinkRefs(QmStream& kStream);
    // Enters the object in the save list; false when it was already there.
    virtual bool RegisterForSave(QmStream& kStream);
    // Writes the class name, then (in derived forms) the fields.
    virtual void SaveToStream(QmStream& kStream);
    // Same class name (case-sensitive) and, in derived forms, equal members.
    virtual bool IsSameAs(const QmObject* pkOther) const;
    virtual void AppendDebugStrings(QmDebugStrings& kStrings) const;
    // Second pass of Duplicate, run on the source: repairs links between copied objects.
    virtual void FixupDuplicate() {}
    // Run on every loaded object once all links of a scene file are resolved.
    virtual void AfterLink() {}

    bool IsDerivedFrom(const QmTypeRecord& kRecord) const;
    bool IsExactly(const QmTypeRecord& kRecord) const { return GetTypeRecord() == &kRecord; }
    const char* ClassName() const { return GetTypeRecord()->m_pcName; }

    // Deep copy with count 0 (the object itself when its class is shared).
    QmObject* Duplicate();
    // A copy made by saving into memory and loading back; null in out when that failed.
    template <class T>
    void CloneByStreaming(QmRef<T>& kOut);

    // The duplicate map of the running Duplicate: source to copy.
    static void NoteDuplicate(const QmObject* pkSource, QmObject* pkCopy);
    static QmObject* LookUpDuplicate(const QmObject* pkSource);

    // The copy-members step of the root: records this object's copy.
    void CopyMembers(QmObject* pkCopy) const { NoteDuplicate(this, pkCopy); }

private:
    QmRef<QmObject> CloneByStreamingRef();
};

// The object cast to T when its class is T or derived from it, else null.
template <class T>
T* QmDynamicCast(QmObject* pkObject) {
    return pkObject && pkObject->IsDerivedFrom(T::ms_kTypeRecord) ? static_cast<T*>(pkObject) : nullptr;
}
template <class T>
const T* QmDynamicCast(const QmObject* pkObject) {
    return pkObject && pkObject->IsDerivedFrom(T::ms_kTypeRecord) ? static_cast<const T*>(pkObject) : nullptr;
}

template <class T>
void QmObject::CloneByStreaming(QmRef<T>& kOut) {
    QmRef<QmObject> spCopy = CloneByStreamingRef();
    kOut = QmDynamicCast<T>(spCopy.Get());
}
