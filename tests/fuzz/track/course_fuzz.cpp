// A sectors file and a driving-path file as they come from a track folder, built into the
// track's course model the way the track does: every sector set becomes a course (verified and
// given track distances from the origin), every path is bound to the first
// course's sectors, and both are queried and turned back into their file records.
// The first byte picks the split between the two texts: the rest of the bytes, up to that
// fraction, is the sectors text and the remainder the driving-path text.
#include "core/error.h"
#include "files/scripts/driving_path_data_script.h"
#include "files/scripts/sectors_data_script.h"
#include "track/course.h"
#include "track/path.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::unique_ptr<VykTrack::Course>> buildCourses(const std::string& text) {
    std::vector<std::unique_ptr<VykTrack::Course>> courses;
    VykScript::SectorsDataScript script;
    if (!script.parse(text))
        return courses;
    const std::unique_ptr<VykScript::SectorsData> data = script.getSectorsData();
    if (!data)
        return courses;
    for (const VykScript::SECSectorSet& set : data->sectorSets) {
        try {
            courses.push_back(std::make_unique<VykTrack::Course>(set));
        } catch (const VykError::Error&) {
            // A set without sectors is refused; the others still build.
        }
    }
    for (const auto& course : courses) {
        course->verify();
        course->setTrackDistanceCoordinates(QmPoint3(0.0f, 0.0f, 0.0f));
        VykTrack::Sector* hint = nullptr;
        for (float distance : {-1.0f, 0.0f, 10.0f, course->getTrackLength() * 0.5f, course->getTrackLength()})
            hint = course->findSectorByTrackDistance(distance, hint);
        course->findSector(QmPoint3(0.0f, 0.0f, 0.0f), hint);
        course->findSector(QmPoint3(100.0f, -50.0f, 0.0f), nullptr);
        VykScript::SECSectorSet back;
        course->toSectorSet(back);
    }
    return courses;
}

void buildPaths(const std::string& text, const VykTrack::Course* course) {
    VykScript::DrivingPathDataScript script;
    if (!script.parse(text))
        return;
    const std::unique_ptr<VykScript::DrivingPathData> data = script.getDrivingPathData();
    if (!data)
        return;
    for (const VykScript::DRPPath& record : data->paths) {
        std::unique_ptr<VykTrack::Path> path;
        try {
            path = std::make_unique<VykTrack::Path>(record);
        } catch (const VykError::Error&) {
            continue;  // a path without points is refused
        }
        if (course != nullptr)
            path->assignSectors(*course);
        path->verify();
        path->getUngroundedPoints();
        VykScript::DRPPath back;
        path->toDrivingPath(back);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::size_t rest = size - 1;
    const std::size_t split = rest * data[0] / 255;
    const std::string sectors(reinterpret_cast<const char*>(data + 1), split);
    const std::string paths(reinterpret_cast<const char*>(data + 1 + split), rest - split);
    try {
        const std::vector<std::unique_ptr<VykTrack::Course>> courses = buildCourses(sectors);
        buildPaths(paths, courses.empty() ? nullptr : courses.front().get());
    } catch (const VykError::Error&) {
        // A syntax error or a refused record: the expected answer to most inputs.
    }
    return 0;
}
