#pragma once
// Crew chief files (Crew Chiefs\*.CCR, root CHIEF): name, portrait, biography and the two
// numbers of the tuning advice; and the list of every crew chief, filled on first load.

#include <list>
#include <string>

namespace VykFile {
class Xml;
}

namespace VykVORNX {

class CrewChiefInfo {
public:
    CrewChiefInfo() = default;
    explicit CrewChiefInfo(const std::string& path);
    void read(const std::string& path);
    // The same from a document already read (path names the file, for what it names relative to it).
    void readDocument(VykFile::Xml& document, const std::string& path);

    std::string name;
    std::string portrait;   // file-relative, resolved against the crew chief file
    std::string biography;  // each paragraph preceded by LF CR
    float efficiency = 1.0f;           // non-dimensional
    float tireSmokeFraction = 0.08f;   // non-dimensional
};

class CrewChiefList {
public:
    static constexpr const char* kFolder = "Crew Chiefs";

    static CrewChiefList* getSingletonPtr();
    static void releaseSingleton();
    // Fills the list from kFolder unless it already holds crew chiefs; returns itself.
    CrewChiefList* load();
    // One record per .CCR file below the folder, in the order the file layer lists them.
    static std::list<CrewChiefInfo*> loadFolder(const std::string& folder);

    std::list<CrewChiefInfo*> chiefs;

private:
    CrewChiefList() = default;
    ~CrewChiefList();
    static CrewChiefList* _instance;
};

} // namespace VykVORNX
