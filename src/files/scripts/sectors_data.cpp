#include "files/scripts/sectors_data.h"

#include "files/scripts/script_text.h"

namespace VykScript {

namespace {

std::string quoted(const std::string& text) {
    return "\"" + quotableText(text) + "\"";
}

} // namespace

std::ostream& operator<<(std::ostream& s, const SECXYZ& p) {
    return s << '(' << formatFixedNumber(p.x) << ',' << formatFixedNumber(p.y) << ','
             << formatFixedNumber(p.z) << ");";
}

std::ostream& operator<<(std::ostream& s, const SECPointRadius& e) {
    return s << "{R= " << formatFixedNumber(e.radius) << "; P" << e.point << '}';
}

std::ostream& operator<<(std::ostream& s, const SECSegment& e) {
    return s << "{LW" << e.leftWall << "LT" << e.leftTrack << "RT" << e.rightTrack << "RW"
             << e.rightWall << "};";
}

std::ostream& operator<<(std::ostream& s, const SECSector& sector) {
    s << "  Sector = {\n";
    s << "    SectorName = " << quoted(sector.name) << ";\n";
    s << "    CenterPoint" << sector.centerPoint << '\n';
    s << "    Start = " << sector.start << '\n';
    s << "    End   = " << sector.end << '\n';
    s << "    AlternateSector(" << sector.alternateSector << ");\n";
    s << "  } // End of Sector\n";
    return s;
}

std::ostream& operator<<(std::ostream& s, const SECSectorSet& set) {
    s << "SectorSet " << set.id << " {\n";
    s << "  SectorSetName = " << quoted(set.name) << ";\n";
    for (const SECSector& sector : set.sectors)
        s << sector;
    s << "  NextSectorSet(" << set.nextSectorSet << ");\n";
    s << "} // End of SectorSet\n";
    return s;
}

std::ostream& operator<<(std::ostream& s, const SectorsData& data) {
    s << "Time = " << quoted(data.time) << ";\n";
    s << "Date = " << quoted(data.date) << ";\n";
    s << "Version = " << quoted(data.version) << ";\n";
    s << "DisplayName = " << quoted(data.displayName) << ";\n";
    for (const SECSectorSet& set : data.sectorSets)
        s << set;
    return s;
}

} // namespace VykScript
