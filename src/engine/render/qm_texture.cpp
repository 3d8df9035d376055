/*
 * Links each texture into a global doubly linked list on construction and unlinks it on
 * destruction, so creation order is list order.
 */
#include "engine/render/qm_texture.h"

QM_IMPLEMENT_TYPE_RECORD(QmTexture, QmObjectNET)

const QmTexture::FormatPrefs QmTexture::ms_kStandardPrefs{};

QmTexture::QmTexture() {
    m_pkListPrev = ms_pkListTail;
    if (ms_pkListTail) {
        ms_pkListTail->m_pkListNext = this;
    } else {
        ms_pkListHead = this;
    }
    ms_pkListTail = this;
}

QmTexture::~QmTexture() {
    // Deleting the head record deletes the whole chain.
    delete m_pkDeviceData;
    if (m_pkListPrev) {
        m_pkListPrev->m_pkListNext = m_pkListNext;
    } else {
        ms_pkListHead = m_pkListNext;
    }
    if (m_pkListNext) {
        m_pkListNext->m_pkListPrev = m_pkListPrev;
    } else {
        ms_pkListTail = m_pkListPrev;
    }
}

void QmTexture::CopyMembers(QmTexture* pkCopy) const {
    QmObjectNET::CopyMembers(pkCopy);
    // Renderer data and list links stay out: the copy's constructor has already linked it.
    pkCopy->m_kStoragePrefs = m_kStoragePrefs;
}

void QmTexture::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmObjectNET::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmTexture"));
}
