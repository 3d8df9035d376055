// QmStream::FindExternalFile: where a file named inside a scene file is looked for.

#include "engine/scene/qm_stream.h"
#include "engine/scene/qm_system.h"

// For "tex\wood.tga" named in "d:\game\scenes\a.qmf" the order is "tex\wood.tga", "wood.tga",
// "d:\game\scenes\tex\wood.tga", "d:\game\scenes\wood.tga", then "wood.tga" in the search
// directory if one is set.
bool QmStream::FindExternalFile(std::string& kPath) {
    const QmPathParts kGiven(kPath.c_str());
    std::string kSceneDir;
    if (m_bHasFileName) {
        const QmPathParts kScene(m_kFileName.c_str());
        kSceneDir = kScene.m_kDrive + kScene.m_kDir;
    }
    std::vector<std::string> kCandidates;
    kCandidates.push_back(kPath);
    kCandidates.push_back(QmMakePath("", "", kGiven.m_kFname, kGiven.m_kExt));
    const std::string kGivenDir = kGiven.m_kDir;
    std::string kSceneAndGivenDir = kSceneDir;
    if (!kSceneAndGivenDir.empty() && !kGivenDir.empty()) {
        const char cLast = kSceneAndGivenDir.back();
        // The separator is added only where the scene directory does not already end in one.
        if (cLast != '\\' && cLast != '/') kSceneAndGivenDir += '\\';
    }
    kSceneAndGivenDir += kGivenDir;
    kCandidates.push_back(QmMakePath("", kSceneAndGivenDir, kGiven.m_kFname, kGiven.m_kExt));
    kCandidates.push_back(QmMakePath("", kSceneDir, kGiven.m_kFname, kGiven.m_kExt));
    const std::string& kSearch = SearchDirectory();
    if (!kSearch.empty()) kCandidates.push_back(QmMakePath("", kSearch, kGiven.m_kFname, kGiven.m_kExt));

    // The first existing candidate wins, so the order of the list decides between files of the
    // same name.
    for (const std::string& kCandidate : kCandidates) {
        if (FileAccess(kCandidate.c_str(), 0) == 0) {
            kPath = kCandidate;
            return true;
        }
    }
    return false;
}
