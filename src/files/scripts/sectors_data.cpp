/*
 * Writes sector records as .sec text through nested stream operators: the file puts out its header
 * and sets, a set its sectors, a sector its centre and two edges, an edge its four point-radius
 * groups. Punctuation is split between the levels: a point brings its own closing ");" and an edge
 * its "};", while the sector adds the line breaks after them. Changing an operator's ending
 * therefore changes every text that embeds it.
 */
#include "files/scripts/sectors_data.h"

#include "files/scripts/script_text.h"

namespace VykScript {

// The stream keeps fixed notation with six decimals afterwards, so numbers a writer puts after a
// point read the same way.
std::ostream& operator<<(std::ostream& s, const SECXYZ& p) {
    s.setf(std::ios::fixed | std::ios::showpoint, std::ios::floatfield | std::ios::showpoint);
    s.precision(6);
    return s << '(' << formatFixedNumber(p.x) << ',' << formatFixedNumber(p.y) << ','
             << formatFixedNumber(p.z) << ");";
}

// Radius 5 at (1,2,3) gives {R= 5.000000; P(1.000000,2.000000,3.000000);} where the last semicolon
// is the point's.
std::ostream& operator<<(std::ostream& s, const SECPointRadius& e) {
    return s << "{R= " << formatFixedNumber(e.radius) << "; P" << e.point << '}';
}

std::ostream& operator<<(std::ostream& s, const SECSegment& e) {
    return s << "{LW" << e.leftWall << "LT" << e.leftTrack << "RT" << e.rightTrack << "RW"
             << e.rightWall << "};";
}

std::ostream& operator<<(std::ostream& s, const SECSector& sector) {
    s << "  Sector = {\n";
    s << entryText("    ", "SectorName", quotedText(sector.name));
    s << "    CenterPoint" << sector.centerPoint << '\n';
    s << "    Start = " << sector.start << '\n';
    s << "    End   = " << sector.end << '\n';
    // Written even when 0, the value the reader gives a sector without this entry.
    s << "    AlternateSector(" << sector.alternateSector << ");\n";
    s << "  } // End of Sector\n";
    return s;
}

std::ostream& operator<<(std::ostream& s, const SECSectorSet& set) {
    s << "SectorSet " << set.id << " {\n";
    s << entryText("  ", "SectorSetName", quotedText(set.name));
    for (const SECSector& sector : set.sectors)
        s << sector;
    s << "  NextSectorSet(" << set.nextSectorSet << ");\n";
    s << "} // End of SectorSet\n";
    return s;
}

std::ostream& operator<<(std::ostream& s, const SectorsData& data) {
    s << headerText(data.time, data.date, data.version, data.displayName);
    for (const SECSectorSet& set : data.sectorSets)
        s << set;
    return s;
}

} // namespace VykScript
