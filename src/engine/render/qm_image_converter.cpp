/*
 * Queries and loads share one pattern: match the file's extension against a list of readers, then
 * let the accepting ones try in turn. QueryImage and LoadImage pass a list holding just the scene
 * reader to QueryWith and LoadWith. Convert leaves the pixel format as it is, answering the
 * source, the refilled reusable data or a new copy. The sub-folder text is static and shared by
 * all converters: SetImageSubFolder replaces it, MakeOpenName reads it. Loading uses the name as
 * given, so a caller who wants the sub-folder must call MakeOpenName first.
 */
#include "engine/render/qm_image_converter.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/render/qm_pixel_conversion.h"
#include "engine/scene/qm_file.h"
#include "engine/scene/qm_system.h"

namespace {
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// A copy of at most uiMax characters.
char* CopyOut(const std::string& kText, std::size_t uiMax) {
    // A limit of npos copies the whole text; the terminator comes on top of the limit.
    const std::size_t uiLength = std::min(kText.size(), uiMax);
    char* pcCopy = new char[uiLength + 1];
    std::memcpy(pcCopy, kText.data(), uiLength);
    pcCopy[uiLength] = '\0';
    return pcCopy;
}

// The file name's extension with its dot, or an empty text.
std::string ExtensionOf(const char* pcFileName) { return QmPathParts(pcFileName).m_kExt; }
}  // namespace

bool QmImageConverter::QueryWith(std::span<QmImageFileReader* const> kReaders, const char* pcFileName,
                                 QmPixelFormat& kFormat, bool& bMipmapped, std::uint32_t& uiWidth,
                                 std::uint32_t& uiHeight) {
    if (!pcFileName) return false;
    const std::string kExt = ExtensionOf(pcFileName);
    for (QmImageFileReader* pkReader : kReaders) {
        if (!pkReader->AcceptsExtension(kExt.c_str())) continue;
        // Opened inside the loop, so a second accepting reader starts on a fresh file and not
        // where a failed one stopped.
        QmFile kFile(pcFileName, QmFile::READ_ONLY);
        if (!kFile.IsGood()) return false;
        if (pkReader->ReadInfo(kFile, uiWidth, uiHeight, kFormat, bMipmapped)) return true;
    }
    return false;
}

QmPixelData* QmImageConverter::LoadWith(std::span<QmImageFileReader* const> kReaders, const char* pcFileName,
                                        QmPixelData* pkReusable) {
    if (!pcFileName) return nullptr;
    const std::string kExt = ExtensionOf(pcFileName);
    for (QmImageFileReader* pkReader : kReaders) {
        if (!pkReader->AcceptsExtension(kExt.c_str())) continue;
        QmFile kFile(pcFileName, QmFile::READ_ONLY);
        if (!kFile.IsGood()) return nullptr;
        if (QmPixelData* pkData = pkReader->ReadPixels(kFile, pkReusable)) return pkData;
    }
    return nullptr;
}

bool QmImageConverter::QueryImage(const char* pcFileName, QmPixelFormat& kFormat, bool& bMipmapped,
                                  std::uint32_t& uiWidth, std::uint32_t& uiHeight) {
    QmImageFileReader* const apkReaders[] = {&m_kSceneReader};
    return QueryWith(apkReaders, pcFileName, kFormat, bMipmapped, uiWidth, uiHeight);
}

QmPixelData* QmImageConverter::LoadImage(const char* pcFileName, QmPixelData* pkReusable) {
    QmImageFileReader* const apkReaders[] = {&m_kSceneReader};
    return LoadWith(apkReaders, pcFileName, pkReusable);
}

bool QmImageConverter::CanConvert(const QmPixelFormat& kSource, const QmPixelFormat& kDest) { return kSource == kDest; }

QmPixelData* QmImageConverter::Convert(QmPixelData* pkSource, const QmPixelFormat& kFormat, QmPixelData* pkReusable,
                                       bool /*bGenerateMipmaps*/) {
    if (!pkSource || pkSource->GetPixelFormat() != kFormat) return nullptr;
    // The source already has the wanted format here, so it is answered itself, neither copied nor
    // marked as changed.
    if (pkReusable == pkSource) return pkSource;
    // When the formats differ or ConvertLevels fails, control falls through to a new copy, which
    // leaves the offered object unused.
    if (pkReusable && pkReusable->GetPixelFormat() == kFormat &&
        QmPixelConversion::ConvertLevels(*pkReusable, *pkSource, QmPixelConversion::ALL_LEVELS)) {
        pkReusable->MarkAsChanged();
        return pkReusable;
    }
    return new QmPixelData(*pkSource);
}

void QmImageConverter::SetImageSubFolder(const char* pcSubFolder) {
    delete[] ms_pcImageSubFolder;
    ms_pcImageSubFolder = nullptr;
    if (!pcSubFolder) return;
    const std::size_t uiLength = std::strlen(pcSubFolder);
    ms_pcImageSubFolder = new char[uiLength + 1];
    std::memcpy(ms_pcImageSubFolder, pcSubFolder, uiLength + 1);
}

char* QmImageConverter::MakeOpenName(const char* pcFileName) {
    if (!pcFileName) return nullptr;
    if (!ms_pcImageSubFolder) return CopyOut(pcFileName, std::string::npos);
    // The sub-directory goes between the folder and the file name.
    const QmPathParts kParts(pcFileName);
    std::string kDir = kParts.m_kDir;
    // The separator is added only after a folder that lacks one: "art" with sub-folder "low" gives
    // "art\low", while an empty folder gives just "low", keeping a relative name relative.
    if (!kDir.empty() && !IsSeparator(kDir.back())) kDir += '\\';
    kDir += ms_pcImageSubFolder;
    // A longer path is cut at its end, so the extension is the first part lost.
    return CopyOut(QmMakePath(kParts.m_kDrive, kDir, kParts.m_kFname, kParts.m_kExt), MAX_OPEN_NAME);
}
