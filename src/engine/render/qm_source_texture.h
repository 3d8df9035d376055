#pragma once
// QmSourceTexture: a texture whose image comes from an image file (by name) or from a
// QmPixelData held in memory. Scene files store either the file name or an embedded pixel data;
// two textures of one scene file that name the same file load as one shared object.

#include <cstdint>

#include "engine/render/qm_pixel_data.h"
#include "engine/render/qm_texture.h"

class QmSourceTexture : public QmTexture {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    QmSourceTexture();
    ~QmSourceTexture() override;

    void LoadFromStream(QmStream& kStream) override;
    void LinkRefs(QmStream& kStream) override;
    bool RegisterForSave(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;

    std::uint32_t GetWidth() const override;
    std::uint32_t GetHeight() const override;
    // Reads the image file (the open name) through the installed image converter, offering the
    // current pixel data for reuse; without a file name nothing happens. A failed read (or no
    // converter) leaves the texture without pixel data.
    virtual void ReadImageIntoMemory();
    virtual void ReleaseImage() { m_spPixelData = nullptr; }

    // A new texture (count 0) for an image file; no image is read here.
    static QmSourceTexture* Create(const char* pcFileName, const FormatPrefs& kPrefs = ms_kStandardPrefs);
    // A new texture (count 0) holding the pixel data.
    static QmSourceTexture* Create(QmPixelData* pkPixelData, const FormatPrefs& kPrefs = ms_kStandardPrefs);

    const char* GetFilename() const { return m_pcImageName; }
    const char* GetPlatformSpecificFilename() const { return m_pcOpenName; }
    QmPixelData* GetSourcePixelData() const { return m_spPixelData; }
    bool GetStatic() const { return m_bFixedImage != 0; }
    void SetStatic(bool bStatic) { m_bFixedImage = bStatic ? 1 : 0; }

    static inline bool ms_bPrepareOnCreate = true;

protected:
    void SetNames(const char* pcImageName);

    char* m_pcImageName = nullptr;
    char* m_pcOpenName = nullptr;
    QmRef<QmPixelData> m_spPixelData;
    std::uint8_t m_bFixedImage = 1;
};
