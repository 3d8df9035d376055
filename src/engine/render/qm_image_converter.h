#pragma once
// QmImageConverter: the engine's single door to image files and pixel-format conversion. One
// converter is installed as a process-wide singleton (a counted reference); textures ask it to
// read an image file into a QmPixelData and to convert pixel data into the device's format.
// This base reads only pixel data stored in .qmf files and copies only between equal formats;
// QmDevImageConverter (qm_dev_image_converter.h) is the full one.
//
// Every failure is a false or null result; nothing is reported. Pixel data answered is new
// (count 0) or the reusable one offered.
//
// It also owns the platform image sub-directory and the rule that turns a texture's file name
// into the name actually opened (MakeOpenName).

#include <span>

#include "engine/render/qm_image_readers.h"
#include "engine/render/qm_pixel_data.h"
#include "engine/scene/qm_ref_object.h"

class QmImageConverter : public QmRefObject {
public:
    QmImageConverter() = default;
    ~QmImageConverter() override = default;

    // Reads the image's size, format and whether it holds mip-maps, without its pixels.
    virtual bool QueryImage(const char* pcFileName, QmPixelFormat& kFormat, bool& bMipmapped, std::uint32_t& uiWidth,
                            std::uint32_t& uiHeight);
    // Reads the image file into pixel data, reusing pkReusable when it fits; null on failure.
    virtual QmPixelData* LoadImage(const char* pcFileName, QmPixelData* pkReusable);
    // This base: equal formats only.
    virtual bool CanConvert(const QmPixelFormat& kSource, const QmPixelFormat& kDest);
    // This base copies between equal formats only; bGenerateMipmaps is ignored.
    virtual QmPixelData* Convert(QmPixelData* pkSource, const QmPixelFormat& kFormat, QmPixelData* pkReusable,
                                 bool bGenerateMipmaps);

    // The installed converter, or null when none is installed.
    static QmImageConverter* GetInstalled() { return ms_spInstalled; }
    // Holds the new converter and releases the old one (installing the same one does nothing).
    static void Install(QmImageConverter* pkConverter) { ms_spInstalled = pkConverter; }

    static const char* GetImageSubFolder() { return ms_pcImageSubFolder; }
    // Copies the text (null clears it).
    static void SetImageSubFolder(const char* pcSubFolder);

    // New owned text (delete[]): the name with the image sub-directory inserted before the file
    // name (at most MAX_OPEN_NAME characters), or an equal copy when there is none. Null for null.
    static char* MakeOpenName(const char* pcFileName);

    static constexpr unsigned int MAX_OPEN_NAME = 259;

protected:
    // The reading rule shared by every converter: readers are asked in order whether they take
    // the file's extension; the first that does opens the file (a file that does not open ends
    // the search) and reads it; a failed read passes to the next accepting reader.
    static bool QueryWith(std::span<QmImageFileReader* const> kReaders, const char* pcFileName,
                          QmPixelFormat& kFormat, bool& bMipmapped, std::uint32_t& uiWidth, std::uint32_t& uiHeight);
    static QmPixelData* LoadWith(std::span<QmImageFileReader* const> kReaders, const char* pcFileName,
                                 QmPixelData* pkReusable);

private:
    QmSceneImageReader m_kSceneReader;

    static inline QmRef<QmImageConverter> ms_spInstalled;
    static inline char* ms_pcImageSubFolder = nullptr;
};
