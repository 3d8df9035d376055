/*
 * Copies, streams, compares and prints one set of stencil settings. Every function handles the
 * base class part first and then the same eight fields, so a new field has to be added to each of
 * them. Loading and saving must keep the same field order, because the file holds bare values
 * without names.
 */
#include "engine/scene/qm_stencil_property.h"

#include "engine/scene/qm_render_state_local.h"
#include "engine/scene/qm_stream.h"

QM_IMPLEMENT_TYPE_RECORD(QmStencilProperty, QmProperty)
QM_IMPLEMENT_CREATE_FUNCTION(QmStencilProperty)

namespace {
// Indexed by the numeric value of TestFunction, so the order must follow the enum: value 3 prints
// TEST_LESSEQUAL. The two tables below depend on Action and DrawMode in the same way.
const char* const STENCIL_TEST_NAMES[] = {"TEST_NEVER",   "TEST_LESS",     "TEST_EQUAL",        "TEST_LESSEQUAL",
                                  "TEST_GREATER", "TEST_NOTEQUAL", "TEST_GREATEREQUAL", "TEST_ALWAYS"};
const char* const ACTION_NAMES[] = {"ACTION_KEEP",      "ACTION_ZERO",      "ACTION_REPLACE",
                                    "ACTION_INCREMENT", "ACTION_DECREMENT", "ACTION_INVERT"};
const char* const DRAW_NAMES[] = {"DRAW_CCW_OR_BOTH", "DRAW_CCW", "DRAW_CW", "DRAW_BOTH"};
}  // namespace

QmObject* QmStencilProperty::MakeDuplicate() {
    QmStencilProperty* pkCopy = new QmStencilProperty;
    CopyMembers(pkCopy);
    pkCopy->m_ucEnable = m_ucEnable;
    pkCopy->m_uiTest = m_uiTest;
    pkCopy->m_uiRef = m_uiRef;
    pkCopy->m_uiMask = m_uiMask;
    pkCopy->m_uiFailAction = m_uiFailAction;
    pkCopy->m_uiZFailAction = m_uiZFailAction;
    pkCopy->m_uiPassAction = m_uiPassAction;
    pkCopy->m_uiDrawMode = m_uiDrawMode;
    return pkCopy;
}

void QmStencilProperty::LoadFromStream(QmStream& kStream) {
    QmProperty::LoadFromStream(kStream);
    // The fields take 29 bytes after the base part: one byte for the enable flag and seven 32-bit
    // numbers. The values are stored as read, with no check against the enum limits.
    kStream.Read(m_ucEnable);
    kStream.Read(m_uiTest);
    kStream.Read(m_uiRef);
    kStream.Read(m_uiMask);
    kStream.Read(m_uiFailAction);
    kStream.Read(m_uiZFailAction);
    kStream.Read(m_uiPassAction);
    kStream.Read(m_uiDrawMode);
}

void QmStencilProperty::SaveToStream(QmStream& kStream) {
    QmProperty::SaveToStream(kStream);
    kStream.Write(m_ucEnable);
    kStream.Write(m_uiTest);
    kStream.Write(m_uiRef);
    kStream.Write(m_uiMask);
    kStream.Write(m_uiFailAction);
    kStream.Write(m_uiZFailAction);
    kStream.Write(m_uiPassAction);
    kStream.Write(m_uiDrawMode);
}

bool QmStencilProperty::IsSameAs(const QmObject* pkOther) const {
    if (!QmProperty::IsSameAs(pkOther)) return false;
    const QmStencilProperty* pk = QmDynamicCast<QmStencilProperty>(pkOther);
    // The enable flag is compared as a raw byte, so 1 and 2 count as different although
    // GetStencilOn returns true for both.
    return pk && m_ucEnable == pk->m_ucEnable && m_uiTest == pk->m_uiTest && m_uiRef == pk->m_uiRef &&
           m_uiMask == pk->m_uiMask && m_uiFailAction == pk->m_uiFailAction &&
           m_uiZFailAction == pk->m_uiZFailAction && m_uiPassAction == pk->m_uiPassAction &&
           m_uiDrawMode == pk->m_uiDrawMode;
}

void QmStencilProperty::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmProperty::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmStencilProperty"));
    kStrings.push_back(MakeDebugByteLine("m_bEnable", m_ucEnable));
    kStrings.push_back(MakeDebugUIntLine("m_uiRef", m_uiRef));
    kStrings.push_back(MakeDebugUIntLine("m_uiMask", m_uiMask));
    // The _MAX enumerator passed along equals the number of names in the table, here 8, and has to
    // stay in step with it.
    kStrings.push_back(QmMakeEnumLine("m_eTest", STENCIL_TEST_NAMES, TEST_MAX, m_uiTest));
    kStrings.push_back(QmMakeEnumLine("m_eFailAct", ACTION_NAMES, ACTION_MAX, m_uiFailAction));
    kStrings.push_back(QmMakeEnumLine("m_eZFailAct", ACTION_NAMES, ACTION_MAX, m_uiZFailAction));
    kStrings.push_back(QmMakeEnumLine("m_ePassAct", ACTION_NAMES, ACTION_MAX, m_uiPassAction));
    kStrings.push_back(QmMakeEnumLine("m_eDrawMode", DRAW_NAMES, DRAW_MAX, m_uiDrawMode));
}
