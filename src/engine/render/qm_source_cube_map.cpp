/*
 * Holds names and pixel data for six faces in arrays and shows one face at a time through the
 * inherited members, so code written for a plain source texture works on the selected face. Both
 * Create functions fill the arrays directly, then go through Prepared, which selects face 0 and
 * asks the renderer to accept the result. The arrays own the texts; the inherited name pointers
 * merely borrow them, and the methods below keep the two in step.
 */
#include "engine/render/qm_source_cube_map.h"

#include <cstring>

#include "engine/render/qm_image_converter.h"
#include "engine/scene/qm_renderer.h"

QM_IMPLEMENT_TYPE_RECORD(QmSourceCubeMap, QmSourceTexture)

QmSourceCubeMap::~QmSourceCubeMap() {
    // The inherited names are the selected face's texts: detach them so the base frees nothing
    // twice.
    m_pcImageName = nullptr;
    m_pcOpenName = nullptr;
    m_spPixelData = nullptr;
    // Both texts of a face are freed here, once each; a face that never had a file holds null,
    // which delete[] ignores.
    for (std::uint32_t i = 0; i < FACE_COUNT; ++i) {
        delete[] m_apcFaceImageName[i];
        delete[] m_apcFaceOpenName[i];
        m_aspFaceImage[i] = nullptr;
    }
}

QmSourceCubeMap* QmSourceCubeMap::Prepared(QmSourceCubeMap* pkCubeMap, QmRenderer* pkRenderer) {
    // Create filled the arrays without touching the inherited members, so this must come before
    // the renderer looks at the cube map; otherwise it would see no name or image.
    pkCubeMap->SelectFace(0);
    if (pkRenderer && pkRenderer->PrepareSourceCubeMap(pkCubeMap)) return pkCubeMap;
    // Refused: the cube map goes unless the renderer kept a reference to it.
    QmRef<QmSourceCubeMap> spDrop = pkCubeMap;
    return nullptr;
}

QmSourceCubeMap* QmSourceCubeMap::Create(const char* pcFile0, const char* pcFile1, const char* pcFile2,
                                         const char* pcFile3, const char* pcFile4, const char* pcFile5,
                                         QmRenderer* pkRenderer, const FormatPrefs& kPrefs) {
    const char* apcFiles[FACE_COUNT] = {pcFile0, pcFile1, pcFile2, pcFile3, pcFile4, pcFile5};
    QmSourceCubeMap* pkCubeMap = new QmSourceCubeMap;
    pkCubeMap->m_kStoragePrefs = kPrefs;
    for (std::uint32_t i = 0; i < FACE_COUNT; ++i) {
        // A null file name leaves both texts of the face null, and ReadImageIntoMemory then skips
        // that face.
        if (!apcFiles[i]) continue;
        const std::size_t uiLength = std::strlen(apcFiles[i]);
        pkCubeMap->m_apcFaceImageName[i] = new char[uiLength + 1];
        std::memcpy(pkCubeMap->m_apcFaceImageName[i], apcFiles[i], uiLength + 1);
        pkCubeMap->m_apcFaceOpenName[i] = QmImageConverter::MakeOpenName(apcFiles[i]);
    }
    return Prepared(pkCubeMap, pkRenderer);
}

QmSourceCubeMap* QmSourceCubeMap::Create(QmPixelData* pkData0, QmPixelData* pkData1, QmPixelData* pkData2,
                                         QmPixelData* pkData3, QmPixelData* pkData4, QmPixelData* pkData5,
                                         QmRenderer* pkRenderer, const FormatPrefs& kPrefs) {
    QmPixelData* apkData[FACE_COUNT] = {pkData0, pkData1, pkData2, pkData3, pkData4, pkData5};
    QmSourceCubeMap* pkCubeMap = new QmSourceCubeMap;
    pkCubeMap->m_kStoragePrefs = kPrefs;
    for (std::uint32_t i = 0; i < FACE_COUNT; ++i) pkCubeMap->m_aspFaceImage[i] = apkData[i];
    return Prepared(pkCubeMap, pkRenderer);
}

// Pointers are swapped, not texts, so the face left behind loses nothing: its names and image stay
// in the arrays.
void QmSourceCubeMap::SelectFace(std::uint32_t uiFace) {
    if (uiFace >= FACE_COUNT) return;
    m_uiActiveFace = uiFace;
    m_pcImageName = m_apcFaceImageName[uiFace];
    m_pcOpenName = m_apcFaceOpenName[uiFace];
    m_spPixelData = m_aspFaceImage[uiFace];
}

const char* QmSourceCubeMap::GetFaceFilename(std::uint32_t uiFace) const {
    return uiFace < FACE_COUNT ? m_apcFaceImageName[uiFace] : nullptr;
}

QmPixelData* QmSourceCubeMap::GetFacePixelData(std::uint32_t uiFace) const {
    return uiFace < FACE_COUNT ? m_aspFaceImage[uiFace].Get() : nullptr;
}

void QmSourceCubeMap::ReadImageIntoMemory() {
    const std::uint32_t i = m_uiActiveFace;
    // A face given as pixel data has no names, so its image is kept as it is.
    if (!m_apcFaceImageName[i] || !m_apcFaceOpenName[i]) return;
    QmImageConverter* pkConverter = QmImageConverter::GetInstalled();
    m_aspFaceImage[i] = pkConverter ? pkConverter->LoadImage(m_apcFaceOpenName[i], m_aspFaceImage[i]) : nullptr;
    // The inherited reference still points at the previous image until it is set again here.
    m_spPixelData = m_aspFaceImage[i];
}

void QmSourceCubeMap::ReleaseImage() {
    m_spPixelData = nullptr;
    // Both references must go, since either one would keep the pixel data alive. The other five
    // faces keep theirs.
    m_aspFaceImage[m_uiActiveFace] = nullptr;
}
