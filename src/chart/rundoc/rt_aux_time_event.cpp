/*
 * Keeps coded events in time order and answers which code holds at a moment, where the next match
 * lies, and what pulses a sequential reader draws. Stored times are relative to
 * Channel_FileStartTime(); methods that take or return a time convert at the boundary. The binary
 * searches in lowerBound and Value rest on the ascending order that EV_Insert keeps. Sequential
 * reading must begin with SeqInit, because SeqValue continues from the index, state and next time
 * left there.
 */
#include "chart/rundoc/rt_aux_time_event.h"

#include "chart/rundoc/rt.h"
#include "chart/rundoc/rt_aux_calc.h"
#include "chart/rundoc/rt_io_timer.h"
#include "chart/rundoc/rt_prototype.h"
#include "platform/mfc/mfc_archive.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

constexpr double kNoNextEvent = 1.797693134862316e306;
constexpr std::uint64_t kEventBytes = 12;  // f64 time, u32 code

} // namespace

CRtAux_TimeEvent::CRtAux_TimeEvent() : CRtIoType("TimeEvent", "TMEVENT", sizeof(CRtAux_TimeEvent), 0) {}

void CRtAux_TimeEvent::Enable() { CRt::Add_Template(&RtPrototype<CRtAux_TimeEvent>()); }

void CRtAux_TimeEvent::Serialize(CMfcArchive& ar) {
    SerializeHdr(ar);
    if (ar.IsStoring()) {
        ar.writeCount(m_Events.size());
        for (const Event& e : m_Events) {
            ar.writeF64(e.time);
            ar.writeU32(e.code);
        }
        return;
    }
    // The limit below divides the bytes left instead of multiplying the count, so a huge count
    // cannot overflow: 30 bytes left allow 2 events.
    std::uint32_t count = ar.readCount();
    // The list is read only when the bytes are there; a count beyond them is corrupted data.
    if (count > ar.bytesLeft() / kEventBytes) {
        Fail(2, "Time Events");
    }
    // Filled apart from m_Events, so a read that throws midway leaves the old list whole.
    std::vector<Event> events(count);
    for (Event& e : events) {
        e.time = ar.readF64();
        e.code = ar.readU32();
    }
    m_Events = std::move(events);
}

void CRtAux_TimeEvent::HW_Compile(const char* driverArgs, CRtIo* /*instanceHeader*/) {
    m_ArgNumber = 0;
    m_Flags |= kTimeEvents;
    Parse_Channel_Unit(driverArgs, '\0');
}

double CRtAux_TimeEvent::HW_Function(double* /*args*/) { Fail(48); }

// Among equal times this gives the first: for 1, 2, 2, 3 and rel 2 the result is 1. A rel past the
// last event gives the size, which is no valid index.
int CRtAux_TimeEvent::lowerBound(double rel) const {
    auto it = std::lower_bound(m_Events.begin(), m_Events.end(), rel,
                               [](const Event& e, double t) { return e.time < t; });
    return static_cast<int>(it - m_Events.begin());
}

int CRtAux_TimeEvent::EV_InsertIndex(double t) const { return lowerBound(t - Channel_FileStartTime()); }

// An event at a time already present goes before those there. Indexes at or after the slot move up
// by one, so a caller must look up again any it still holds.
void CRtAux_TimeEvent::EV_Insert(double t, unsigned code) {
    int at = EV_InsertIndex(t);
    m_Events.insert(m_Events.begin() + at, Event{t - Channel_FileStartTime(), code});
}

void CRtAux_TimeEvent::EV_Remove(int i) {
    if (i >= 0 && i < EV_Size()) {
        m_Events.erase(m_Events.begin() + i);
    }
}

double CRtAux_TimeEvent::EV_Time(int i) const {
    return Channel_FileStartTime() + m_Events[static_cast<std::size_t>(i)].time;
}

// The search includes from itself, so a caller walking the matches passes the last hit plus one.
int CRtAux_TimeEvent::EV_FindNextMatch(int from, unsigned code) const {
    for (int i = std::max(from, 0); i < EV_Size(); ++i) {
        if (EV_Event(i) == code) {
            return i;
        }
    }
    return -1;
}

int CRtAux_TimeEvent::EV_FindNextPMatch(int from, unsigned code) const {
    for (int i = std::max(from, 0); i < EV_Size(); ++i) {
        if (EV_Event(i) >= code) {
            return i;
        }
    }
    return -1;
}

// n counts from 0, and higher codes match too. With too few matches the last one stands in: for
// codes 1, 2, 2 and code 2, n = 0 gives the time of index 1 and n = 5 that of index 2.
double CRtAux_TimeEvent::EV_SeqEventTime(unsigned code, int n) const {
    int last = -1;
    for (int i = 0; i < EV_Size(); ++i) {
        if (EV_Event(i) >= code) {
            last = i;
            if (n-- == 0) {
                break;
            }
        }
    }
    return last < 0 ? 0.0 : EV_Time(last);
}

// The nearest event within half the finest timer's period; a document without a timer has no
// tolerance, so only an event exactly at t counts there.
double CRtAux_TimeEvent::Value(double t, int /*sub*/) {
    if (m_Events.empty()) {
        return 0.0;
    }
    double rel = t - Channel_FileStartTime();
    // upper_bound lands behind an event exactly at rel, so the step back below makes that event
    // the candidate at distance 0.
    auto later = std::upper_bound(m_Events.begin(), m_Events.end(), rel,
                                  [](double v, const Event& e) { return v < e.time; });
    if (later != m_Events.begin() && (later - 1)->time == rel) {
        --later;
    }
    const Event* candidate = nullptr;
    if (later == m_Events.end()) {
        candidate = &m_Events.back();
    } else if (later == m_Events.begin()) {
        candidate = &*later;
    } else {
        const Event& before = *(later - 1);
        // A tie goes to the later event: between 10 and 11, 10.5 picks 11.
        candidate = (rel - before.time) < (later->time - rel) ? &before : &*later;
    }
    double half = 0.0;
    if (m_pRt != nullptr && m_pRt->Timers_GetSize() > 0) {
        half = m_pRt->Timers_Period(0) / 2.0;
    }
    return std::fabs(rel - candidate->time) > half + 1e-9 ? 0.0 : static_cast<double>(candidate->code);
}

double CRtAux_TimeEvent::Value(CRtIoTime* ticks) {
    if (ticks == nullptr || ticks->current >= ticks->end) {
        return 0.0;
    }
    const CRtIoTime::Entry& e = ticks->entries[ticks->current];
    return Value(e.next - e.period, 0);
}

double CRtAux_TimeEvent::SeqInit(CRtSeqTime& seq, int /*sub*/) {
    // Stands when no event lies ahead, which keeps SeqValue at 0.
    m_SeqNextTime = kNoNextEvent;
    if (!m_Events.empty()) {
        m_SeqIndex = lowerBound(seq.t - Channel_FileStartTime() + 1e-100);
        if (m_SeqIndex < EV_Size()) {
            m_SeqNextTime = EV_Time(m_SeqIndex);
        }
    }
    seq.next = std::min(seq.next, m_SeqNextTime);
    m_SeqState = 0;
    m_SeqValue = 0.0;
    return 0.0;
}

double CRtAux_TimeEvent::SeqValue(CRtSeqTime& seq, int /*sub*/) {
    if (m_SeqNextTime > seq.t) {
        seq.next = std::min(seq.next, m_SeqNextTime);
        return m_SeqValue;
    }
    // Each event takes three calls at its own time, since m_SeqNextTime stays put through states 0
    // and 1: code 2 at 5 s yields 0, 2, 0, all at t = 5. That gives upright edges instead of ramps
    // between events.
    switch (m_SeqState) {
    case 0:
        m_SeqState = 1;
        m_SeqValue = 0.0;
        break;
    case 1:
        m_SeqValue = m_SeqIndex < EV_Size() ? EV_Event(m_SeqIndex) : 0.0;
        m_SeqState = 2;
        break;
    default:
        ++m_SeqIndex;
        m_SeqNextTime = m_SeqIndex < EV_Size() ? EV_Time(m_SeqIndex) : DBL_MAX;
        m_SeqValue = 0.0;
        m_SeqState = 0;
        break;
    }
    seq.next = std::min(seq.next, m_SeqNextTime);
    return m_SeqValue;
}

void CRtAux_TimeEvent::StartTime(double& t, int /*sub*/) {
    if (EV_Size() >= 2) {
        t = std::max(t, EV_Time(0));
    }
}

void CRtAux_TimeEvent::EndTime(double& t, int /*sub*/) {
    if (EV_Size() >= 2) {
        double first = EV_Time(0);
        double last = EV_Time(EV_Size() - 1);
        // Ends a hair past the last event so that it falls inside the range: events at 0 and 100 s
        // end at 100.00001 s.
        t = std::min(t, last + (last - first) * 1e-7);
    }
}

int CRtAux_TimeEvent::Channel_ParmsEdit(CRtParms* parms) { return ShowChannelPage(*this, parms, "TimeEvent List"); }
