/*
 * Implements a property that owns a single renderer data object through a plain pointer and
 * deletes it on replacement or destruction.
 */
#include "engine/scene/qm_renderer_specific_property.h"

QM_IMPLEMENT_TYPE_RECORD(QmRendererSpecificProperty, QmProperty)
QM_IMPLEMENT_CREATE_FUNCTION(QmRendererSpecificProperty)

QmRendererSpecificProperty::~QmRendererSpecificProperty() { delete m_pkData; }

void QmRendererSpecificProperty::SetData(QmRendererSpecificData* pkData) {
    // Setting the object already held must change nothing, as the delete below would leave
    // m_pkData pointing at freed memory.
    if (pkData == m_pkData) return;
    delete m_pkData;
    m_pkData = pkData;
}

QmObject* QmRendererSpecificProperty::MakeDuplicate() {
    QmRendererSpecificProperty* pkCopy = new QmRendererSpecificProperty;
    CopyMembers(pkCopy);
    return pkCopy;
}

void QmRendererSpecificProperty::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmProperty::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmRendererSpecificProperty"));
}
