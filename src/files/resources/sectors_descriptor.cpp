#include "files/resources/sectors_descriptor.h"

#include "files/file_subsystem.h"
#include "files/resources/resource_subsystem.h"
#include "files/resources/script_loader_local.h"
#include "files/number_text.h"
#include "files/scripts/sectors_data_script.h"

#include <cmath>
#include <string>

namespace VykResource {

bool SectorsDescriptor::writeFile(const std::string& fileName) const {
    const std::string text = VykScript::SectorsDataScript::formatText(*_data);
    if (text.empty())
        return false;
    // A folder that does not exist is not made: the save writes nothing and reports failure.
    using VykFile::FileSubsystem;
    return FileSubsystem::getSingletonPtr()->writeFile(fileName, text, false, FileSubsystem::Folders::kMustExist);
}

namespace {

// ft, our own rule: the farthest a sector's point or radius may lie from the track's origin. A
// strip and its shut-down area span a few thousand feet; a point at 1e30 ft left the car on no
// sector, and the run was never timed.
constexpr double kFarthestSectorFt = 1.0e6;

void requireSectorNumber(const std::string& where, float value) {
    if (std::isfinite(value) && std::fabs(value) <= kFarthestSectorFt)
        return;
    throw VykError::Error(where + " is " + VykFile::shownNumber(value) + ", not within " +
                              VykFile::shownNumber(-kFarthestSectorFt) + " to " + VykFile::shownNumber(kFarthestSectorFt),
                          "SectorsDataScript", "read");
}

void requirePoint(const std::string& where, const VykScript::SECXYZ& point) {
    requireSectorNumber(where + " x", point.x);
    requireSectorNumber(where + " y", point.y);
    requireSectorNumber(where + " z", point.z);
}

// Every place of the file within reach of the strip, and a course in every set: the race finds
// the car on its sectors and times it over them.
void requireSectorsData(const VykScript::SectorsData& data) {
    if (data.sectorSets.empty())
        throw VykError::Error("no SectorSet", "SectorsDataScript", "read");
    for (const VykScript::SECSectorSet& set : data.sectorSets) {
        const std::string setName = "SectorSet " + std::to_string(set.id);
        for (std::size_t i = 0; i < set.sectors.size(); ++i) {
            const VykScript::SECSector& sector = set.sectors[i];
            const std::string sectorName = setName + " Sector " + std::to_string(i + 1);
            requirePoint(sectorName + " CenterPoint", sector.centerPoint);
            const std::pair<const char*, const VykScript::SECSegment*> segments[] = {{"Start", &sector.start},
                                                                                     {"End", &sector.end}};
            for (const auto& [segmentName, segment] : segments) {
                const std::pair<const char*, const VykScript::SECPointRadius*> edges[] = {
                    {"LW", &segment->leftWall}, {"LT", &segment->leftTrack},
                    {"RT", &segment->rightTrack}, {"RW", &segment->rightWall}};
                for (const auto& [edgeName, edge] : edges) {
                    const std::string where = sectorName + " " + segmentName + " " + edgeName;
                    requireSectorNumber(where + " R", edge->radius);
                    requirePoint(where + " P", edge->point);
                }
            }
        }
    }
}

} // namespace

Resource* ResourceSubsystem::getSectorsDescriptorPtr(const std::string& name) {
    const ScriptLoad load{false, false, "SectorsDataScript", "VykResourceSubsystem",
                          "getSectorsDescriptorPtr"};
    auto data = loadScriptRecord<VykScript::SectorsDataScript>(
        name, load, [](VykScript::SectorsDataScript& s) { return s.getSectorsData(); });
    if (!data)
        return nullptr;
    requireSectorsData(*data);
    return new SectorsDescriptor(name, name, std::move(data));
}

} // namespace VykResource
