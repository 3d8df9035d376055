/*
 * Generates the whole implementation of the four one-switch properties from a single macro, so
 * they differ only in class name, default flags and debug label. The constructor stores the
 * default in the flags word, and IsSameAs compares bit 0 after the base has agreed. The classes
 * add no data of their own, so MakeDuplicate needs nothing beyond CopyMembers.
 */
#include "engine/scene/qm_flag_properties.h"

// Defines one switch kind: its default flags and the debug name of its bit.
#define QM_IMPLEMENT_FLAG_PROPERTY(Class, DefaultFlags, BitName)                 \
    QM_IMPLEMENT_TYPE_RECORD(Class, QmProperty)                                  \
    QM_IMPLEMENT_CREATE_FUNCTION(Class)                                          \
    Class::Class() { m_usFlags = DefaultFlags; }                                 \
    QmObject* Class::MakeDuplicate() {                                           \
        Class* pkCopy = new Class;                                               \
        CopyMembers(pkCopy);                                                     \
        return pkCopy;                                                           \
    }                                                                            \
    bool Class::IsSameAs(const QmObject* pkOther) const {                        \
        if (!QmProperty::IsSameAs(pkOther)) return false;                        \
        const Class* pk = QmDynamicCast<Class>(pkOther);                         \
        return pk && GetFlagBit(0) == pk->GetFlagBit(0);                         \
    }                                                                            \
    void Class::AppendDebugStrings(QmDebugStrings& kStrings) const {             \
        QmProperty::AppendDebugStrings(kStrings);                                \
        kStrings.push_back(MakeDebugHeader(#Class));                             \
        kStrings.push_back(MakeDebugBoolLine(BitName, GetFlagBit(0)));           \
    }

// The second argument is the whole initial flags word: 0 starts with the switch off, 1 sets bit 0
// and starts with it on. The last argument is only a label in the debug output.
QM_IMPLEMENT_FLAG_PROPERTY(QmDitherProperty, 0, "m_bDither")
QM_IMPLEMENT_FLAG_PROPERTY(QmShadeProperty, 1, "m_bSmooth")
QM_IMPLEMENT_FLAG_PROPERTY(QmSpecularProperty, 0, "m_bSpec")
QM_IMPLEMENT_FLAG_PROPERTY(QmWireframeProperty, 0, "m_bWireframe")
