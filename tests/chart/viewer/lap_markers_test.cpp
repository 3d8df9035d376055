// The lap and marker dialogs' logic: the Select Lap lines and the closest-marker edits over a
// run's TimeEvent channel.
#include "chart/rundoc/rt_aux_time_event.h"
#include "chart/viewer/korvex_items_doc.h"
#include "chart/viewer/lap_markers.h"

#include <gtest/gtest.h>

using namespace KorvexChart;

namespace {

struct LapRun {
    LapRun() {
        doc.Op_Add("TMEVENT", "Laps", "TimeEvent: [lap]", "", "", 0, 0, 0.0);
        doc.Op_CompileAll_AB();
        doc.Op_CompileAll_C();
        doc.FindLapChannels();
        events = static_cast<CRtAux_TimeEvent*>(doc.TimeEventChannel());
    }
    std::vector<std::pair<double, unsigned>> list() const {
        std::vector<std::pair<double, unsigned>> out;
        for (int i = 0; i < events->EV_Size(); ++i)
            out.emplace_back(events->EV_Time(i), events->EV_Event(i));
        return out;
    }
    CKorvexItemsDoc doc;
    CRtAux_TimeEvent* events = nullptr;
};

} // namespace

// Three lap markers give three lines, the last lasting 0; without lap markers there is one
// line at 0; a preset beyond the lines selects the last one.
TEST(LapMarkers, SelectLapLines) {
    LapRun run;
    ASSERT_NE(run.events, nullptr);
    EXPECT_EQ(SelectLapLines(run.doc), std::vector<std::string>{"Lap 1:\t     0.000 \t     0.000"});
    run.events->EV_Insert(0.5, 1);  // a segment marker is no lap
    run.events->EV_Insert(1.0, 2);
    run.events->EV_Insert(5.25, 2);
    run.events->EV_Insert(12.0, 3);
    const std::vector<std::string> expected = {"Lap 1:\t     1.000 \t     4.250", "Lap 2:\t     5.250 \t     6.750",
                                               "Lap 3:\t    12.000 \t     0.000"};
    EXPECT_EQ(SelectLapLines(run.doc), expected);
    EXPECT_EQ(SelectLapLine(5, 3), 2);
    EXPECT_EQ(SelectLapLine(1, 3), 1);
    EXPECT_EQ(SelectLapLine(0, 0), -1);
}

// The closest marker is taken within 2 s, the later one on a tie, events of type 0 passed over.
TEST(LapMarkers, ClosestMarkerWithinTwoSecondsLaterWinsTheTie) {
    LapRun run;
    run.events->EV_Insert(9.0, 1);
    run.events->EV_Insert(10.5, 0);
    run.events->EV_Insert(11.0, 2);
    SegmentMarkerEdit tie(*run.events, 10.0);
    EXPECT_EQ(tie.Closest(), 2);
    EXPECT_EQ(tie.MarkerType(), 2);
    EXPECT_EQ(tie.MarkerTime(), 11.0);
    SegmentMarkerEdit far(*run.events, 13.5);
    EXPECT_EQ(far.Closest(), -1);
    EXPECT_EQ(far.MarkerType(), -1);
    EXPECT_EQ(far.MarkerTime(), 13.5);
    SegmentMarkerEdit before(*run.events, 8.0);
    EXPECT_EQ(before.Closest(), 0);
}

// The edits keep the events in time order; an insert at an existing event's time goes before it.
TEST(LapMarkers, EditsKeepTheEventsInTimeOrder) {
    using List = std::vector<std::pair<double, unsigned>>;
    LapRun run;
    run.events->EV_Insert(2.0, 2);
    run.events->EV_Insert(4.0, 1);
    SegmentMarkerEdit(*run.events, 2.0).InsertSegmentMarker();
    EXPECT_EQ(run.list(), (List{{2.0, 1}, {2.0, 2}, {4.0, 1}}));
    SegmentMarkerEdit(*run.events, 4.5).ToggleClosestType();
    EXPECT_EQ(run.list(), (List{{2.0, 1}, {2.0, 2}, {4.0, 2}}));
    SegmentMarkerEdit(*run.events, 5.0).MoveClosestToCursor();
    EXPECT_EQ(run.list(), (List{{2.0, 1}, {2.0, 2}, {5.0, 2}}));
    SegmentMarkerEdit(*run.events, 5.0).RemoveClosest();
    SegmentMarkerEdit(*run.events, 3.0).InsertLapMarker();
    EXPECT_EQ(run.list(), (List{{2.0, 1}, {2.0, 2}, {3.0, 2}}));
    SegmentMarkerEdit(*run.events, 30.0).RemoveClosest();  // nothing within reach
    EXPECT_EQ(run.list().size(), 3u);
}
