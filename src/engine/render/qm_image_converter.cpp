#include "engine/render/qm_image_converter.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/scene/qm_system.h"

namespace {
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// A copy of at most uiMax characters.
char* CopyOut(const std::string& kText, std::size_t uiMax) {
    const std::size_t uiLength = std::min(kText.size(), uiMax);
    char* pcCopy = new char[uiLength + 1];
    std::memcpy(pcCopy, kText.data(), uiLength);
    pcCopy[uiLength] = '\0';
    return pcCopy;
}
}  // namespace

QmPixelData* QmImageConverter::LoadImage(const char* /*pcFileName*/, QmPixelData* /*pkReusable*/) {
    return nullptr;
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
    if (!kDir.empty() && !IsSeparator(kDir.back())) kDir += '\\';
    kDir += ms_pcImageSubFolder;
    return CopyOut(QmMakePath(kParts.m_kDrive, kDir, kParts.m_kFname, kParts.m_kExt), MAX_OPEN_NAME);
}
