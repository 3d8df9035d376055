#pragma once
// QmSourceCubeMap: a source texture with six faces, in the order +X, -X, +Y, -Y, +Z, -Z. Each
// face has its own file name, open name and pixel data; the inherited name and pixel-data
// members always show the selected face (the face's own texts, not copies). Cube maps are made
// in code for one renderer and never come from scene files.

#include <cstdint>

#include "engine/render/qm_source_texture.h"

class QmRenderer;

class QmSourceCubeMap : public QmSourceTexture {
    QM_DECLARE_TYPE_RECORD

public:
    enum Face : std::uint32_t { FACE_POS_X = 0, FACE_NEG_X, FACE_POS_Y, FACE_NEG_Y, FACE_POS_Z, FACE_NEG_Z };
    static constexpr std::uint32_t FACE_COUNT = 6;

    ~QmSourceCubeMap() override;

    // The face's pixel data is replaced by what the converter reads from the face's open name.
    void ReadImageIntoMemory() override;
    // Releases the selected face's pixel data.
    void ReleaseImage() override;

    // A new cube map (count 0) with six image files, face 0 selected, prepared by the given
    // renderer; null when the renderer refuses it or there is none.
    static QmSourceCubeMap* Create(const char* pcFile0, const char* pcFile1, const char* pcFile2,
                                   const char* pcFile3, const char* pcFile4, const char* pcFile5,
                                   QmRenderer* pkRenderer, const FormatPrefs& kPrefs = ms_kStandardPrefs);
    // The same with six images in memory and no names.
    static QmSourceCubeMap* Create(QmPixelData* pkData0, QmPixelData* pkData1, QmPixelData* pkData2,
                                   QmPixelData* pkData3, QmPixelData* pkData4, QmPixelData* pkData5,
                                   QmRenderer* pkRenderer, const FormatPrefs& kPrefs = ms_kStandardPrefs);

    // Selects a face (0 to 5; others are ignored) and shows it through the inherited members.
    void SelectFace(std::uint32_t uiFace);
    std::uint32_t GetActiveFace() const { return m_uiActiveFace; }
    const char* GetFaceFilename(std::uint32_t uiFace) const;
    QmPixelData* GetFacePixelData(std::uint32_t uiFace) const;

protected:
    QmSourceCubeMap() = default;

private:
    static QmSourceCubeMap* Prepared(QmSourceCubeMap* pkCubeMap, QmRenderer* pkRenderer);

    std::uint32_t m_uiActiveFace = 0;
    char* m_apcFaceImageName[FACE_COUNT] = {};
    char* m_apcFaceOpenName[FACE_COUNT] = {};
    QmRef<QmPixelData> m_aspFaceImage[FACE_COUNT];
};
