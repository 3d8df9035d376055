#include "chart/viewer/lap_markers.h"

#include "chart/rundoc/rt_aux_time_event.h"
#include "chart/rundoc/rt_aux_val_stretch.h"
#include "chart/viewer/korvex_items_doc.h"

#include <cmath>
#include <cstdio>

namespace KorvexChart {

std::vector<std::string> SelectLapLines(CKorvexItemsDoc& doc) {
    std::vector<std::string> lines;
    auto* events = static_cast<CRtAux_TimeEvent*>(doc.TimeEventChannel());
    auto lapStart = [&](int k) { return events != nullptr ? events->EV_SeqEventTime(2, k) : 0.0; };
    auto* stretch = static_cast<CRtAux_ValStretch*>(doc.ValStretchChannel());
    double previous = 1.7976931348623157e308;
    for (int i = 1;; ++i) {
        const double begin = lapStart(i - 1);
        if (begin == previous)
            break;
        previous = begin;
        const double end = lapStart(i);
        char text[256];
        if (stretch != nullptr)
            std::snprintf(text, sizeof text, "Lap %d:\t% 10.3lf \t% 10.3lf \t%s", i, begin, end - begin,
                          stretch->Status_sGet(i - 1));
        else
            std::snprintf(text, sizeof text, "Lap %d:\t% 10.3lf \t% 10.3lf", i, begin, end - begin);
        lines.emplace_back(text);
    }
    return lines;
}

int SelectLapLine(int lap, int lines) {
    if (lines <= 0)
        return -1;
    return lap < 0 ? 0 : (lap >= lines ? lines - 1 : lap);
}

SegmentMarkerEdit::SegmentMarkerEdit(CRtAux_TimeEvent& events, double t)
    : m_Events(events), m_CursorTime(t), m_MarkerTime(t) {
    const double origin = events.Channel_FileStartTime();
    const int count = events.EV_Size();
    const int p = events.EV_InsertIndex(t);
    int a = p;
    while (a < count && events.EV_Event(a) == 0)
        ++a;
    int b = p - 1;
    while (b >= 0 && events.EV_Event(b) == 0)
        --b;
    if (a >= count) {
        if (b < 0)
            return;
        a = b;
    } else if (b >= 0 && events.EV_Time(a) - t > t - events.EV_Time(b)) {
        a = b;
    }
    const double at = origin + events.Events()[static_cast<std::size_t>(a)].time;
    if (std::fabs(at - t) > kReach)
        return;
    m_Closest = a;
    m_MarkerTime = at;
    m_MarkerType = static_cast<int>(events.EV_Event(a));
}

void SegmentMarkerEdit::RemoveClosest() {
    if (m_Closest >= 0)
        m_Events.EV_Remove(m_Closest);
}

void SegmentMarkerEdit::MoveClosestToCursor() {
    if (m_Closest < 0)
        return;
    const unsigned type = m_Events.EV_Event(m_Closest);
    m_Events.EV_Remove(m_Closest);
    m_Events.EV_Insert(m_CursorTime, type);
}

void SegmentMarkerEdit::ToggleClosestType() {
    if (m_Closest < 0)
        return;
    const unsigned type = m_Events.EV_Event(m_Closest);
    if (type == 1 || type == 2)
        m_Events.EV_Change(m_Closest, type == 1 ? 2u : 1u);
}

void SegmentMarkerEdit::InsertLapMarker() { m_Events.EV_Insert(m_CursorTime, 2); }

void SegmentMarkerEdit::InsertSegmentMarker() { m_Events.EV_Insert(m_CursorTime, 1); }

} // namespace KorvexChart
