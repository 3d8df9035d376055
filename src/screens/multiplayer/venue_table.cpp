/*
 * Builds the id-to-name map once, on the first call of get, and answers lookups from it unchanged
 * afterwards.
 */
#include "screens/multiplayer/venue_table.h"

#include <cstdio>

namespace VykVORNX {

const VenueTable& VenueTable::get() {
    static const VenueTable table;
    return table;
}

// Pads to eight digits, so 26 gives "0000001A"; a negative id wraps to unsigned, and -1 gives
// "FFFFFFFF".
std::string VenueTable::key(int id) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", unsigned(id));
    return text;
}

VenueTable::VenueTable() {
    // Ids 1 to 19 and 21: the tour's twenty venues, the shipped strips first.
    static const char* const kVenues[] = {
        "",                  "Harbor Flats",     "Cinder Valley",   "Copperline Raceway", "Mesa Ridge Dragway",
        "Lakeshore Motorplex", "Redrock Speedway", "Ironwood Dragstrip", "Bayou Bend Raceway", "Summit Plains",
        "Granite Falls Dragway", "Pinecrest Motorsports Park", "Saltmarsh Raceway", "Thunder Basin", "Northgate Dragway",
        "Coldwater Strip", "Sunbelt Motorplex", "Prairie Run Raceway", "Canyon Gate Dragway", "Riverbend International"};
    // The empty entry at index 0 keeps index and id equal.
    for (int id = 1; id <= 19; ++id)
        _names[key(id)] = kVenues[id];
    _names[key(21)] = "Emberfield Dragway";
    // The copies must follow the loop: operator[] on a key not yet filled would insert and copy an
    // empty name.
    _names[key(20)] = _names[key(10)];
    _names[key(22)] = _names[key(4)];
    _names[key(23)] = _names[key(1)];
    _names[key(0)] = _names[key(7)] + " Test";
    _names[key(24)] = "spare1";
    _names[key(25)] = "spare2";
    _names[key(26)] = "spare3";
}

std::string VenueTable::lookup(const std::string& trackId) const {
    const auto found = _names.find(trackId);
    return found == _names.end() ? std::string() : found->second;
}

} // namespace VykVORNX
