#pragma once
// QmImageConverter: the engine's single door to image files. One converter is installed as a
// process-wide singleton (a counted reference); textures ask it to read an image file into a
// QmPixelData. This base carries no file readers: it reads nothing and answers null; the
// renderer's converters derive from it and replace LoadImage.
//
// It also owns the platform image sub-directory and the rule that turns a texture's file name
// into the name actually opened (MakeOpenName).

#include "engine/render/qm_pixel_data.h"
#include "engine/scene/qm_ref_object.h"

class QmImageConverter : public QmRefObject {
public:
    QmImageConverter() = default;
    ~QmImageConverter() override = default;

    // Reads the image file into pixel data, reusing pkReusable when it fits; null on failure.
    virtual QmPixelData* LoadImage(const char* pcFileName, QmPixelData* pkReusable);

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

private:
    static inline QmRef<QmImageConverter> ms_spInstalled;
    static inline char* ms_pcImageSubFolder = nullptr;
};
