#pragma once
// The lap and marker dialogs' logic over a run's TimeEvent channel (type 1 a segment marker,
// 2 and above a lap marker, 0 neither): the "Select Lap" lines with their start times and lap
// times, and the "Edit/Add/Remove Segment Markers" edits of the marker closest to the cursor.
//
// [x] lap lines "Lap %d:\t% 10.3lf \t% 10.3lf" (with the lap's ValStretch status when the run
//     has one); a preset beyond the last line selects the last line
// [x] the closest marker within 2 s of the cursor (the later one on a tie); remove, move to the
//     cursor, toggle its type, insert a lap or segment marker at the cursor, in time order

#include <string>
#include <vector>

class CKorvexItemsDoc;
class CRtAux_TimeEvent;

namespace KorvexChart {

// The lines of "Select Lap" (empty: the dialog closes at once with Cancel).
std::vector<std::string> SelectLapLines(CKorvexItemsDoc& doc);
// The line selected for a preset lap (from 0): the lap, or the last line beyond it.
int SelectLapLine(int lap, int lines);

class SegmentMarkerEdit {
public:
    static constexpr double kReach = 2.0;  // s: a marker further from the cursor is not taken

    // t: the cursor's run time.
    SegmentMarkerEdit(CRtAux_TimeEvent& events, double t);

    double CursorTime() const { return m_CursorTime; }
    double MarkerTime() const { return m_MarkerTime; }
    int MarkerType() const { return m_MarkerType; }  // -1 without a closest marker
    int Closest() const { return m_Closest; }        // event index, -1 none

    void RemoveClosest();
    void MoveClosestToCursor();
    void ToggleClosestType();
    void InsertLapMarker();
    void InsertSegmentMarker();

private:
    CRtAux_TimeEvent& m_Events;
    double m_CursorTime;
    double m_MarkerTime;
    int m_MarkerType = -1;
    int m_Closest = -1;
};

} // namespace KorvexChart
