#pragma once
// The one table of on-line venues: track ids as the hub sends them (eight upper-case hexadecimal
// digits, "00000000" to "0000001A") to the names shown to the player. Id 0 is the test strip of
// id 7's venue; ids 20, 22 and 23 repeat ids 10, 4 and 1; ids 24 to 26 are spares.

#include <map>
#include <string>

namespace VykVORNX {

class VenueTable {
public:
    static constexpr int kEntries = 27;

    static const VenueTable& get();
    // The id's name; an empty text for an id not in the table (compared exactly).
    std::string lookup(const std::string& trackId) const;
    const std::map<std::string, std::string>& entries() const { return _names; }
    // The key of a numeric id ("0000000A" for 10).
    static std::string key(int id);

private:
    VenueTable();
    std::map<std::string, std::string> _names;
};

} // namespace VykVORNX
