#pragma once
// StartingGrid: turns a 1-based grid position into a world point and heading on one course.
// Rows stand behind the front row's track distance, with an empty row after every block of
// rows; columns are centred on the course's centre line, odd rows optionally staggered by half
// a column.

#include "engine/scene/qm_point3.h"

#include <cstdint>
#include <ostream>
#include <string>

namespace VykTrack {
class Course;
}

namespace VykVORNX {

enum StartingGridType : int {};

class StartingGrid {
public:
    // Counts below 1 (cars per row, block rows) take the description's defaults, 2 and 999, so
    // a description with zeros cannot divide by zero. The course may be null: every position
    // query then answers 3.
    StartingGrid(float startDistance, VykTrack::Course* course, std::int32_t carsPerRow, float rowPitch,
                 float columnPitch, std::int32_t stagger, std::int32_t poleLeft, std::int32_t blockRows,
                 float lateralBias);
    // Types 1 to 9; throws for a null course or another type.
    StartingGrid(StartingGridType type, VykTrack::Course* course, float startDistance);
    virtual ~StartingGrid() = default;

    void initialise(float startDistance, VykTrack::Course* course, std::int32_t carsPerRow, float rowPitch,
                    float columnPitch, std::int32_t stagger, std::int32_t poleLeft, std::int32_t blockRows,
                    float lateralBias);
    // 0, or 3 (point and heading 0) when the course holds no such track distance. Throws for
    // n below 1.
    std::int32_t getPosition(std::int32_t n, QmPoint3& point, float& heading);
    void computeOffsets(std::int32_t n, float& longitudinal, float& lateral);
    std::int32_t getPositionAt(float longitudinal, float lateral, QmPoint3& point, float& heading);
    // 0, or 5 when a plot file cannot be opened.
    std::int32_t writeDebugFiles(const std::string& drawingFileName, std::int32_t count);
    void drawCarOutline(std::ostream& stream, const QmPoint3& point, float heading) const;

    float getGridWidth() const { return gridWidth; }
    VykTrack::Course* getCourse() const { return _course; }
    std::int32_t getLastRow() const { return _lastRow; }
    std::int32_t getLastColumn() const { return _lastColumn; }
    bool isLastRowEven() const { return _lastRowEven != 0; }

private:
    std::int32_t _carsPerRow = 2;
    std::int32_t _stagger = 0;
    std::int32_t _poleLeft = 1;
    std::int32_t _blockRows = 999;
    float _rowPitch = 50.0f;
    float _columnPitch = 20.0f;
    float _lateralBias = 0.0f;
    float gridWidth = 0.0f;
    float _startDistance = 0.0f;
    VykTrack::Course* _course = nullptr;
    std::int32_t _lastIndex = 0;
    std::int32_t _lastRow = 0;
    std::int32_t _lastColumn = 0;
    std::int32_t _lastRowEven = 0;
};

} // namespace VykVORNX
