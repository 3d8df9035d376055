#pragma once
// Identifiers made for content files that carry none, kept in the user-data folder
// (Settings\ContentGuids.set, plain XML) and keyed by the content path below its search root
// (lower case), so the same file keeps its identifier on every start and on every machine
// layout. Content files themselves are never written.

#include <functional>
#include <map>
#include <string>

namespace VykFile {
class Xml;
}

namespace VykVORNX {

class VehicleGuidTable {
public:
    static constexpr const char* kFileName = "ContentGuids.set";

    // The identifier text stored for the content path, or the one `make` gives, stored at once.
    static std::string lookupOrCreate(const std::string& contentPath, const std::function<std::string()>& make);
    // The key of a content path: the part below the search root that holds it, lower-cased.
    static std::string keyOf(const std::string& contentPath);
    // Forget the loaded table (the next lookup reads the file again).
    static void reset();
    // The table as a ContentGuids.set text gives it, replacing what was loaded (nothing written).
    static void readText(const std::string& text);

private:
    static std::map<std::string, std::string>& table();
    static bool& loaded();
    static void load();
    static void readEntries(VykFile::Xml& document);
    static void save();
};

} // namespace VykVORNX
