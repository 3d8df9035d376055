/*
 * Works out where the cars stand on a starting grid. computeOffsets turns a car number, counted
 * from 1, into distances along and across the track, and getPositionAt hands these to the sector
 * that holds the resulting track distance to get a world point and heading. Both constructors
 * store their values through initialise, which makes the divisors of computeOffsets valid.
 * computeOffsets also leaves the last row and column in members, so a query by car number changes
 * the object. The debug writer goes through the same steps and draws the result.
 */
#include "track/starting_grid.h"
#include "track/track_local.h"

#include "core/error.h"
#include "core/fcad/fcad.h"
#include "platform/fs/file_system.h"
#include "track/course.h"

#include <cmath>
#include <cstdio>
#include <fstream>

namespace VykVORNX {

namespace {

struct GridType {
    std::int32_t carsPerRow;
    float columnPitch;
    std::int32_t stagger;
    std::int32_t blockRows;
};

// Indexed by type - 1. A blockRows of 999 means no gap before row 999; type 2 leaves one after
// every four rows.
constexpr GridType kGridTypes[9] = {{1, 0.0f, 0, 999},   {4, 6.0f, 1, 4},     {2, 15.0f, 0, 999},
                                    {1, 15.0f, 1, 999},  {1, 15.0f, 0, 999},  {1, 15.0f, 0, 999},
                                    {1, 15.0f, 1, 999},  {2, 15.0f, 0, 999},  {2, 15.0f, 0, 999}};

constexpr const char* kTypeMethod = "StartingGrid(StartingGridType type...)";

} // namespace

StartingGrid::StartingGrid(float startDistance, VykTrack::Course* course, std::int32_t carsPerRow, float rowPitch,
                           float columnPitch, std::int32_t stagger, std::int32_t poleLeft, std::int32_t blockRows,
                           float lateralBias) {
    initialise(startDistance, course, carsPerRow, rowPitch, columnPitch, stagger, poleLeft, blockRows, lateralBias);
}

StartingGrid::StartingGrid(StartingGridType type, VykTrack::Course* course, float startDistance) {
    if (course == nullptr)
        throw VykError::Error("StartingGrid ctor requires valid Course pointer", "StartingGrid", kTypeMethod);
    // Must come before the table is indexed: type 1 reads entry 0 and type 9 the last, entry 8.
    if (type < 1 || type > 9)
        throw VykError::Error("StartingGrid by-type ctor given unknown StartingGridType", "StartingGrid", kTypeMethod);
    const GridType& row = kGridTypes[type - 1];
    initialise(startDistance, course, row.carsPerRow, 50.0f, row.columnPitch, row.stagger, 1, row.blockRows, 0.0f);
}

void StartingGrid::initialise(float startDistance, VykTrack::Course* course, std::int32_t carsPerRow, float rowPitch,
                              float columnPitch, std::int32_t stagger, std::int32_t poleLeft, std::int32_t blockRows,
                              float lateralBias) {
    // computeOffsets divides by _carsPerRow and _blockRows, so values below 1 are replaced in this
    // method.
    _carsPerRow = carsPerRow >= 1 ? carsPerRow : 2;
    _rowPitch = rowPitch;
    _columnPitch = columnPitch;
    _stagger = stagger;
    _poleLeft = poleLeft;
    _blockRows = blockRows >= 1 ? blockRows : 999;
    _lateralBias = lateralBias;
    // Four cars 6 ft apart span 18 ft, and a stagger adds half a pitch: 21.
    gridWidth = static_cast<float>(_carsPerRow - 1) * _columnPitch + (_stagger != 0 ? _columnPitch / 2.0f : 0.0f);
    _startDistance = startDistance;
    _course = course;
}

void StartingGrid::computeOffsets(std::int32_t n, float& longitudinal, float& lateral) {
    _lastIndex = n - 1;
    _lastRow = _lastIndex / _carsPerRow;
    _lastColumn = _lastIndex % _carsPerRow;
    // Counts from the other side: in a row of four, column 0 becomes 3.
    if (_poleLeft == 0)
        _lastColumn = _carsPerRow - 1 - _lastColumn;
    _lastRowEven = _lastRow % 2 == 0 ? 1 : 0;
    // Each full block adds one empty row. With blocks of 4 and a 50 ft pitch, row 3 is at -150 and
    // row 4 at -250.
    longitudinal = static_cast<float>(-(_lastRow + _lastRow / _blockRows)) * _rowPitch;  // the front row at 0, not -0
    lateral = static_cast<float>(_lastColumn) * _columnPitch;
    if (_stagger != 0 && _lastRowEven == 0)
        lateral += _poleLeft != 0 ? _columnPitch / 2.0f : -_columnPitch / 2.0f;
    // Moves the origin from the first column to the middle of the grid. For type 2, car 1 is at 0
    // - 10.5 = -10.5 and car 5, in the staggered second row, at 3 - 10.5 = -7.5.
    lateral -= gridWidth / 2.0f;
}

std::int32_t StartingGrid::getPosition(std::int32_t n, QmPoint3& point, float& heading) {
    // Car 0 would give index -1, and with it a negative column from the remainder when a row holds
    // several cars.
    if (n < 1)
        throw VykError::Error("Bad Grid Position", "StartingGrid", "getPosition");
    float longitudinal = 0.0f;
    float lateral = 0.0f;
    computeOffsets(n, longitudinal, lateral);
    return getPositionAt(longitudinal, lateral, point, heading);
}

std::int32_t StartingGrid::getPositionAt(float longitudinal, float lateral, QmPoint3& point, float& heading) {
    const float distance = _startDistance + longitudinal;
    VykTrack::Sector* sector = _course != nullptr ? _course->findSectorByTrackDistance(distance, nullptr) : nullptr;
    // Point and heading are set here as well, so a caller that ignores the result 3, as
    // writeDebugFiles does, gets zeros.
    if (sector == nullptr) {
        point = QmPoint3(0.0f, 0.0f, 0.0f);
        heading = 0.0f;
        return 3;
    }
    QmPoint3 direction;
    sector->getPointAtTrackDistance(distance, lateral, point, heading, direction);
    return 0;
}

std::int32_t StartingGrid::writeDebugFiles(const std::string& drawingFileName, std::int32_t count) {
    char line[128];
    VykTrack::DumpFile offsets(".\\Logs\\StartingGrid_dtxt.gnu");
    for (std::int32_t i = 1; i <= count; ++i) {
        float longitudinal = 0.0f;
        float lateral = 0.0f;
        computeOffsets(i, longitudinal, lateral);
        std::snprintf(line, sizeof line, "%02d %.2f %.2f\n", i, longitudinal, lateral);
        offsets << line;
    }
    // A file that fails ends the run with 5, and the files after it are not written.
    if (!offsets.close())
        return 5;
    VykTrack::DumpFile world(".\\Logs\\StartingGrid_W.gnu");
    for (std::int32_t i = 1; i <= count; ++i) {
        QmPoint3 point;
        float heading = 0.0f;
        getPosition(i, point, heading);
        std::snprintf(line, sizeof line, "%02d %.2f %.2f %.2f  %.2f \n", i, point.x, point.y, point.z, heading);
        world << line;
    }
    if (!world.close())
        return 5;
    VykTrack::DumpFile drawing(drawingFileName);
    const VykFcad::FCAD cad;
    drawing << cad.header() << "\n";
    for (std::int32_t i = 1; i <= count; ++i) {
        QmPoint3 point;
        float heading = 0.0f;
        getPosition(i, point, heading);
        drawCarOutline(drawing, point, heading);
        drawing << cad.text(std::to_string(i), point.x, point.y, 9, 0) << "\n";
    }
    drawing << cad.end() << "\n";
    return drawing.close() ? 0 : 5;
}

// Heading 0 points along +y and grows towards +x: at a quarter turn forward is (8, 0) and side,
// the car's right, is (0, -3.33). The box is 16 ft by about 6.67 ft.
void StartingGrid::drawCarOutline(std::ostream& stream, const QmPoint3& point, float heading) const {
    const QmPoint3 forward(8.0f * std::sin(heading), 8.0f * std::cos(heading), 0.0f);
    const QmPoint3 side(3.3333333f * std::cos(heading), -3.3333333f * std::sin(heading), 0.0f);
    const QmPoint3 frontLeft = point + forward - side;
    const QmPoint3 frontRight = point + forward + side;
    const QmPoint3 rearLeft = point - forward - side;
    const QmPoint3 rearRight = point - forward + side;
    // Points a and b lie a quarter of the length back, 4 ft, and with m at the middle of the front
    // they form an arrow that shows the heading.
    const QmPoint3 a = frontLeft + (rearLeft - frontLeft) * 0.25f;
    const QmPoint3 b = frontRight + (rearRight - frontRight) * 0.25f;
    const QmPoint3 m = (frontLeft + frontRight) * 0.5f;
    const VykFcad::FCAD cad;
    const std::pair<QmPoint3, QmPoint3> lines[] = {{frontLeft, frontRight}, {frontRight, rearRight}, {rearRight, rearLeft},
                                                   {rearLeft, frontLeft},   {a, b},                  {b, m},
                                                   {a, m}};
    for (const auto& [from, to] : lines)
        stream << cad.line(from.x, from.y, to.x, to.y, 9, 0) << "\n";
}

} // namespace VykVORNX
