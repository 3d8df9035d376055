/*
 * Handles the depth-buffer property: two low flag bits kept in the inherited flags and a separate
 * test function word. Only the test word is copied, streamed and compared as a field of its own;
 * reading it depends on the file version.
 */
#include "engine/scene/qm_zbuffer_property.h"

#include "engine/scene/qm_render_state_local.h"
#include "engine/scene/qm_stream.h"

QM_IMPLEMENT_TYPE_RECORD(QmZBufferProperty, QmProperty)
QM_IMPLEMENT_CREATE_FUNCTION(QmZBufferProperty)

namespace {
// Packed once at start-up, so the load needs only an integer comparison.
const std::uint32_t VERSION_4_1_0_5 = QmStream::PackVersion("4.1.0.5");
// The position in this table is the stored test value, so the order must match the test enum.
const char* const ZBUFFER_TEST_NAMES[] = {"TEST_ALWAYS",  "TEST_LESS",     "TEST_EQUAL",        "TEST_LESSEQUAL",
                                  "TEST_GREATER", "TEST_NOTEQUAL", "TEST_GREATEREQUAL", "TEST_NEVER"};
}  // namespace

// Both low flag bits start set; IsSameAs looks at these same two bits.
QmZBufferProperty::QmZBufferProperty() { m_usFlags = 3; }

QmObject* QmZBufferProperty::MakeDuplicate() {
    QmZBufferProperty* pkCopy = new QmZBufferProperty;
    CopyMembers(pkCopy);
    pkCopy->m_uiTest = m_uiTest;
    return pkCopy;
}

void QmZBufferProperty::LoadFromStream(QmStream& kStream) {
    QmProperty::LoadFromStream(kStream);
    // Older files had no test function: they keep TEST_LESSEQUAL.
    if (kStream.Version() >= VERSION_4_1_0_5) kStream.Read(m_uiTest);
}

void QmZBufferProperty::SaveToStream(QmStream& kStream) {
    QmProperty::SaveToStream(kStream);
    kStream.Write(m_uiTest);
}

bool QmZBufferProperty::IsSameAs(const QmObject* pkOther) const {
    if (!QmProperty::IsSameAs(pkOther)) return false;
    const QmZBufferProperty* pk = QmDynamicCast<QmZBufferProperty>(pkOther);
    // Only the two low flag bits count: flags 3 and 7 compare equal, since 7 & 3 is 3, while 3 and
    // 1 differ.
    return pk && (m_usFlags & 3) == (pk->m_usFlags & 3) && m_uiTest == pk->m_uiTest;
}

void QmZBufferProperty::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmProperty::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmZBufferProperty"));
    kStrings.push_back(MakeDebugBoolLine("m_bZTest", GetZBufferTest()));
    kStrings.push_back(MakeDebugBoolLine("m_bZWrite", GetZBufferWrite()));
    kStrings.push_back(QmMakeEnumLine("m_eTest", ZBUFFER_TEST_NAMES, TEST_MAX, m_uiTest));
}
