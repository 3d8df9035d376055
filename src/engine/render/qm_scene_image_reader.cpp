/*
 * Reads an image from a .qmf object stream by loading the whole file into one QmStream, kept for
 * the reader's lifetime, and answering its only top object.
 */
#include "engine/render/qm_image_reader_local.h"
#include "engine/scene/qm_stream.h"

QmSceneImageReader::QmSceneImageReader() : m_pkStream(new QmStream()) {}

QmSceneImageReader::~QmSceneImageReader() { delete m_pkStream; }

bool QmSceneImageReader::AcceptsExtension(const char* pcExtension) const {
    return QmImageRead::ExtensionIs(pcExtension, {".qmf"});
}

QmPixelData* QmSceneImageReader::ReadPixels(QmBinaryStream& kStream, QmPixelData* /*pkReusable*/) {
    // The objects of the previous file go now; the caller's reference keeps the one answered.
    m_pkStream->RemoveAllTopObjects();
    m_pkStream->ReleaseLoadedObjects();
    // No top object, or more than one, counts as a failure just as a failed load does.
    if (!m_pkStream->LoadFromStream(&kStream) || m_pkStream->TopObjectCount() != 1) return nullptr;
    QmPixelData* pkData = QmDynamicCast<QmPixelData>(m_pkStream->TopObjectAt(0));
    if (!pkData) return nullptr;
    return pkData;
}

bool QmSceneImageReader::ReadInfo(QmBinaryStream& kStream, std::uint32_t& uiWidth, std::uint32_t& uiHeight,
                                  QmPixelFormat& kFormat, bool& bMipmapped) {
    // The pixels are loaded as well, since the size is known only from the loaded object. On
    // failure the four outputs stay untouched.
    QmPixelData* pkData = ReadPixels(kStream, nullptr);
    if (!pkData) return false;
    uiWidth = pkData->GetWidth();
    uiHeight = pkData->GetHeight();
    kFormat = pkData->GetPixelFormat();
    bMipmapped = pkData->GetNumMipmapLevels() > 1;
    return true;
}
