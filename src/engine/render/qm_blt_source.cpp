/*
 * Keeps an image either as a pair of names or as pixel data, and offers it to the live renderers.
 * Both Create calls fill in the image first and prepare it second; a refusal destroys the new
 * object. Loading takes two passes: LoadFromStream reads the names or notes a pixel reference, and
 * LinkRefs resolves that reference before it prepares the source. The constructor and destructor
 * keep the global list in step with the lifetime of the objects.
 */
#include "engine/render/qm_blt_source.h"

#include <cstring>
#include <string>

#include "engine/render/qm_image_converter.h"
#include "engine/render/qm_image_source_stream.h"
#include "engine/scene/qm_renderer.h"
#include "engine/scene/qm_stream.h"

QM_IMPLEMENT_TYPE_RECORD(QmBltSource, QmObject)
QM_IMPLEMENT_CREATE_FUNCTION(QmBltSource)

namespace {

// The copy comes from new[] and belongs to the caller, who frees it with delete[]. Null stays
// null, and the closing zero is copied too, so "abc" takes 4 bytes.
char* CopyName(const char* pcText) {
    if (!pcText) return nullptr;
    const std::size_t uiLength = std::strlen(pcText);
    char* pcCopy = new char[uiLength + 1];
    std::memcpy(pcCopy, pcText, uiLength + 1);
    return pcCopy;
}

// A refused blit source goes at once: it leaves the global list and nothing keeps it.
QmBltSource* PreparedOrGone(QmBltSource* pkSource) {
    if (pkSource->PrepareForRenderers()) return pkSource;
    // The new object has count 0, so this reference takes it to 1 and then back to 0, which
    // deletes it.
    QmRef<QmBltSource> spDrop = pkSource;
    return nullptr;
}

}  // namespace

QmBltSource::QmBltSource() {
    m_pkListPrev = ms_pkListTail;
    if (ms_pkListTail) ms_pkListTail->m_pkListNext = this;
    else ms_pkListHead = this;
    ms_pkListTail = this;
}

QmBltSource::~QmBltSource() {
    // Deleting the head is enough, since each record's destructor deletes the next one.
    delete m_pkDeviceData;
    delete[] m_pcImageName;
    delete[] m_pcOpenName;
    if (m_pkListPrev) m_pkListPrev->m_pkListNext = m_pkListNext;
    else ms_pkListHead = m_pkListNext;
    if (m_pkListNext) m_pkListNext->m_pkListPrev = m_pkListPrev;
    else ms_pkListTail = m_pkListPrev;
}

void QmBltSource::SetNames(const char* pcFileName) {
    delete[] m_pcImageName;
    delete[] m_pcOpenName;
    m_pcImageName = CopyName(pcFileName);
    m_pcOpenName = QmImageConverter::MakeOpenName(pcFileName);
}

QmBltSource* QmBltSource::Create(const char* pcFileName) {
    auto* pkSource = new QmBltSource;
    pkSource->SetNames(pcFileName);
    return PreparedOrGone(pkSource);
}

QmBltSource* QmBltSource::Create(QmPixelData* pkPixelData) {
    auto* pkSource = new QmBltSource;
    pkSource->m_spPixelData = pkPixelData;
    return PreparedOrGone(pkSource);
}

bool QmBltSource::PrepareForRenderers() {
    // Null entries are passed over, and with no live renderer the answer is true.
    for (std::uint32_t i = 0; i < QmRenderer::LiveCount(); ++i) {
        QmRenderer* pkRenderer = QmRenderer::LiveAt(i);
        if (pkRenderer && !pkRenderer->PrepareBltSource(this)) return false;
    }
    return true;
}

std::uint32_t QmBltSource::GetWidth() const {
    // The head of the renderer chain decides the size. A source known only by name has size 0
    // until a renderer has attached data.
    if (m_pkDeviceData) return m_pkDeviceData->GetWidth();
    return m_spPixelData ? m_spPixelData->GetWidth(0) : 0;
}

std::uint32_t QmBltSource::GetHeight() const {
    if (m_pkDeviceData) return m_pkDeviceData->GetHeight();
    return m_spPixelData ? m_spPixelData->GetHeight(0) : 0;
}

void QmBltSource::LoadFromStream(QmStream& kStream) {
    QmObject::LoadFromStream(kStream);
    std::uint8_t ucExternal = 0;
    kStream.Read(ucExternal);
    m_bHasPixelLink = false;
    if (ucExternal) {
        char* pcName = nullptr;
        kStream.GetCountedString(pcName);
        SetNames(pcName);
        delete[] pcName;
        if (m_pcOpenName) {
            std::string kOpenName = m_pcOpenName;
            if (kStream.FindExternalFile(kOpenName)) {
                delete[] m_pcOpenName;
                // Only the open name takes the found path; the image name stays as read, because
                // saving writes that one.
                m_pcOpenName = CopyName(kOpenName.c_str());
            }
        }
        // Stored even without a pixel reference, because LinkRefs takes one count for each object.
        kStream.StoreCount(0);
    } else {
        std::uint8_t ucHasPixels = 0;
        kStream.Read(ucHasPixels);
        m_bHasPixelLink = ucHasPixels != 0;
        kStream.StoreCount(m_bHasPixelLink ? 1 : 0);
        if (m_bHasPixelLink) kStream.ReadObjectRef();
    }
}

void QmBltSource::LinkRefs(QmStream& kStream) {
    QmObject::LinkRefs(kStream);
    if (kStream.NextStoredCount() != 0) m_spPixelData = kStream.ResolveNextObjectRefAs<QmPixelData>();
    PrepareForRenderers();
}

bool QmBltSource::RegisterForSave(QmStream& kStream) {
    if (!QmObject::RegisterForSave(kStream)) return false;
    QmRegisterImageSource(kStream, m_pcImageName, m_spPixelData);
    return true;
}

void QmBltSource::SaveToStream(QmStream& kStream) {
    QmObject::SaveToStream(kStream);
    QmWriteImageSource(kStream, m_pcImageName, m_spPixelData);
}

bool QmBltSource::IsSameAs(const QmObject* pkOther) const { return QmObject::IsSameAs(pkOther); }

void QmBltSource::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmObject::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmBltSource"));
}
