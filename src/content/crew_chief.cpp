/*
 * Reads crew chief XML files into records and keeps one shared list of them. A record built from a
 * path loads its document and passes it to readDocument, which leaves the defaults alone when
 * there is no CHIEF root. The shared list is made on first request, filled by load() while it is
 * empty, and owns its records, so pointers taken from it end with releaseSingleton.
 */
#include "content/crew_chief.h"

#include "content/xml_value.h"
#include "files/file_subsystem.h"
#include "files/xml.h"


namespace VykVORNX {

namespace {
constexpr const char* kParagraphBreak = "\n\r";  // line feed, then carriage return
}

CrewChiefInfo::CrewChiefInfo(const std::string& path) { read(path); }

void CrewChiefInfo::read(const std::string& path) {
    VykFile::Xml document;
    if (!XmlValue::loadContentDocument(document, path, true)) return;
    readDocument(document, path);
}

void CrewChiefInfo::readDocument(VykFile::Xml& document, const std::string& path) {
    if (!document.findSibling("CHIEF")) return;
    document.descend();
    name = XmlValue::readText(document, "NAME");
    portrait = XmlValue::resolveRelative(path, XmlValue::readText(document, "PORTRAIT"));
    if (document.findSibling("BIOGRAPHY")) {
        document.descend();
        while (document.findSibling("P")) {
            biography += kParagraphBreak + XmlValue::elementText(document);
        }
        // Back to the children of CHIEF; the two numbers below are searched on that level, not
        // among the paragraphs.
        document.ascend();
    }
    if (document.findSibling("EFFICIENCY")) efficiency = XmlValue::elementNumber(document);
    if (document.findSibling("TIRE_SMOKE_FRACTION")) tireSmokeFraction = XmlValue::elementNumber(document);
}

CrewChiefList* CrewChiefList::_instance = nullptr;

CrewChiefList* CrewChiefList::getSingletonPtr() {
    if (_instance == nullptr) _instance = new CrewChiefList();
    return _instance;
}

void CrewChiefList::releaseSingleton() {
    delete _instance;
    _instance = nullptr;
}

CrewChiefList::~CrewChiefList() {
    for (CrewChiefInfo* chief : chiefs) delete chief;
}

CrewChiefList* CrewChiefList::load() {
    // A folder without crew chief files leaves the list empty, so the next load() searches it
    // again.
    if (chiefs.empty()) chiefs = loadFolder(kFolder);
    return this;
}

std::list<CrewChiefInfo*> CrewChiefList::loadFolder(const std::string& folder) {
    std::list<CrewChiefInfo*> loaded;
    for (const std::string& path : XmlValue::listContentFiles(VykFile::FileSubsystem::findSingletonPtr(), folder, ".CCR"))
        loaded.push_back(new CrewChiefInfo(path));
    return loaded;
}

} // namespace VykVORNX
