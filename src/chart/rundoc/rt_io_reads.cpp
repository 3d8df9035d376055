// The channel base: sample reads, smoothed reads, data windows, protection window and auto-fill.
#include "chart/rundoc/rt.h"
#include "chart/rundoc/rt_io.h"
#include "chart/rundoc/rt_io_timer.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

namespace {

// A sample position held to what an int counts.
int toCount(double position) {
    // Only NaN differs from itself. It is caught here because neither the clamp nor the cast to
    // int can give it a defined value.
    if (!(position == position)) {
        return 0;
    }
    // Half the int range leaves headroom for the small additions callers make afterwards, such as
    // k + 1 or k + n / 2. The cast drops a fraction toward zero, so callers that need rounding
    // down apply floor first.
    return static_cast<int>(std::clamp(position, static_cast<double>(INT_MIN / 2), static_cast<double>(INT_MAX / 2)));
}

} // namespace

// A timer answers with its own period, another channel with that of its timer, and a channel
// without one with 0. Callers take a period of 0 as having no time axis. The cast relies on the
// timer flag being set only on CRtIo_Timer objects.
double CRtIo::Channel_Period() const {
    if (Channel_IS_Timer()) {
        return static_cast<const CRtIo_Timer*>(this)->Period();
    }
    return m_pTimer ? m_pTimer->Period() : 0.0;
}

int CRtIo::Buffer_Sample(double t) const {
    double period = Channel_Period();
    // Without a period a time cannot be turned into an index, so the newest sample stands in.
    if (period <= 0.0) {
        return m_Buffer.Newest();
    }
    return toCount(std::floor((t - Channel_FileStartTime()) / period));
}

// The 0.999999 rule: a fraction that close to 1 counts as the next whole sample.
int CRtIo::Buffer_Sample(double t, double& frac) const {
    double period = Channel_Period();
    frac = 0.0;
    if (period <= 0.0) {
        return m_Buffer.Newest();
    }
    double position = (t - Channel_FileStartTime()) / period;
    double whole = std::floor(position);
    frac = position - whole;
    int k = toCount(whole);
    // Division can land just under a whole number: t = 0.3 at period 0.1 gives 2.9999999999999996,
    // which would read sample 2 instead of 3. The fraction is cleared with the step so that
    // interpolation starts exactly on the sample.
    if (frac > 0.999999) {
        ++k;
        frac = 0.0;
    }
    return k;
}

double CRtIo::Channel_SampTime(int k) const { return Channel_FileStartTime() + k * Channel_Period(); }

int CRtIo::Channel_TCount(const CRtIoTime* ticks) const {
    const CRtIo_Timer* timer = Channel_IS_Timer() ? static_cast<const CRtIo_Timer*>(this) : m_pTimer;
    // A timer outside the document's list has index -1, and the iterator has only kEntries places;
    // both are refused before the entry is read, and the count is then 0.
    if (ticks == nullptr || timer == nullptr || timer->TimerIndex() < 0 || timer->TimerIndex() >= CRtIoTime::kEntries) {
        return 0;
    }
    return ticks->entries[timer->TimerIndex()].count;
}

double CRtIo::Buffer_Value(double t) {
    double f = 0.0;
    int k = Buffer_Sample(t, f);
    // Digital channels hold their value until the next sample. Others are interpolated, but only
    // while sample k + 1 exists; at the newest sample the value is held. Samples 2 and 6 with a
    // fraction of 0.25 give 3.
    if (!Channel_IS_Digital() && k + 1 < m_Buffer.m_Count) {
        double a = Sample(k);
        double b = Sample(k + 1);
        return a + (b - a) * f;
    }
    return Sample(k);
}

// Starts a forward read at seq.t and sets the index, value and next change time that
// Buffer_SeqValue continues from. The channel holds one such cursor, so a second sequence started
// on it replaces the first. With start time 0, period 0.5 and t = 1.7, the index is 3 and the next
// change falls at 2.0.
double CRtIo::Buffer_SeqInit(CRtSeqTime& seq) {
    double f = 0.0;
    int k = Buffer_Sample(seq.t, f);
    m_SeqIndex = k;
    m_SeqNextTime = seq.t + Channel_Period() * (1.0 - f);
    // seq.next collects the earliest coming change over the channels read with this seq, so it may
    // only be lowered here.
    seq.next = std::min(seq.next, m_SeqNextTime);
    m_SeqValue = Sample(k);
    return m_SeqValue;
}

double CRtIo::Buffer_SeqValue(CRtSeqTime& seq) {
    double period = Channel_Period();
    // A period of 0 would never move the next change time past seq.t, and the loop would not end.
    if (period > 0.0) {
        // Catches up sample by sample when seq.t has moved over several periods. The cursor only
        // goes forward; an earlier seq.t leaves the value where it is.
        while (m_SeqNextTime <= seq.t) {
            m_SeqNextTime += period;
            seq.next = std::min(seq.next, m_SeqNextTime);
            ++m_SeqIndex;
            m_SeqValue = Sample(m_SeqIndex);
        }
    }
    seq.next = std::min(seq.next, m_SeqNextTime);
    return m_SeqValue;
}

// ---- smoothed reads: the mean of the n samples c - n .. c - 1, c = k + n / 2 ----

double CRtIo::Smoothed_Value(CRtIoTime* ticks, int n) {
    if (n <= 1) {
        return Sample(Channel_TCount(ticks));
    }
    int c = Channel_TCount(ticks) + n / 2;
    double sum = 0.0;
    int used = 0;
    // The loop bounds trim the window to the retained samples, and the divisor is the number
    // actually added. With n = 4, tick count 10 and newest index 9, the window 8 to 11 shrinks to
    // samples 8 and 9, and their sum is divided by 2.
    for (int i = std::max(c - n, m_Buffer.Oldest()); i <= std::min(c - 1, m_Buffer.Newest()); ++i) {
        sum += Sample(i);
        ++used;
    }
    // A window with no retained sample has no mean: it reads 0.
    return used > 0 ? sum / used : 0.0;
}

double CRtIo::Smoothed_Value(double t, int n) {
    if (n <= 1) {
        return Buffer_Value(t);
    }
    double f = 0.0;
    int c = Buffer_Sample(t, f) + n / 2;
    double sum = 0.0;
    for (int i = c - n; i < c; ++i) {
        sum += Sample(i);
    }
    // Slides the window by the fraction f: sample c enters with weight f while sample c - n leaves
    // with the same weight, so the mean changes smoothly between samples. With n = 2, k = 5, f =
    // 0.5 and samples equal to their index, this is (4 + 5 + 0.5 * 2) / 2 = 5.
    return (sum + f * (Sample(c) - Sample(c - n))) / n;
}

double CRtIo::Smoothed_SeqInit(CRtSeqTime& seq, int n) {
    if (n <= 1) {
        return Buffer_SeqInit(seq);
    }
    // Called for the sample index and the next change time; the index and value it leaves are then
    // replaced by the window's end and sum.
    Buffer_SeqInit(seq);
    int c = m_SeqIndex + n / 2;
    m_SeqIndex = c;
    // For n above 1 this field holds the sum of the window, not a sample or a mean.
    // Smoothed_SeqValue must therefore be called with the same n as the init.
    m_SeqValue = 0.0;
    for (int i = c - n; i < c; ++i) {
        m_SeqValue += Sample(i);
    }
    return m_SeqValue / n;
}

double CRtIo::Smoothed_SeqValue(CRtSeqTime& seq, int n) {
    if (n <= 1) {
        return Buffer_SeqValue(seq);
    }
    double period = Channel_Period();
    if (period > 0.0) {
        while (m_SeqNextTime <= seq.t) {
            m_SeqNextTime += period;
            seq.next = std::min(seq.next, m_SeqNextTime);
            // m_SeqIndex is one past the window. With n = 3 and index 7 the window is 4 to 6;
            // sample 4 leaves, 7 enters, and only then does the index become 8. Advancing first
            // would drop and add the wrong samples.
            m_SeqValue -= Sample(m_SeqIndex - n);
            m_SeqValue += Sample(m_SeqIndex);
            ++m_SeqIndex;
        }
    }
    seq.next = std::min(seq.next, m_SeqNextTime);
    return m_SeqValue / n;
}

void CRtIo::Smoothed_StartTime(double& t, int n) {
    double period = Channel_Period();
    // Only moves t later, so calls for several channels leave the latest start. The hundredth of a
    // period keeps rounding from falling back to the previous sample. With oldest index 10, n = 4,
    // period 1 and start time 0, the result is 12.01, whose window begins at sample 10.
    t = std::max(t, Channel_FileStartTime() + period * (m_Buffer.Oldest() + n / 2) + 0.01 * period);
}

void CRtIo::Smoothed_EndTime(double& t, int n) {
    double period = Channel_Period();
    // Only moves t earlier. With count 100, n = 4, period 1 and start time 0, this gives 97.99:
    // index 97 has the window 95 to 98, and interpolation reaches sample 99, the last one.
    t = std::min(t, Channel_FileStartTime() + period * (m_Buffer.m_Count - n / 2) - 0.01 * period);
}

// ---- data windows ----

void CRtIo::StartTime(double& t, int /*sub*/) {
    if (Channel_IS_Timer()) {
        return;
    }
    if (Channel_IS_Buffered()) {
        Smoothed_StartTime(t, 0);
        return;
    }
    // A calculated channel has data only where its sources do, so each variable in its program
    // narrows t in turn. The recursion stops at timers and buffered channels and needs programs
    // that do not refer back to themselves.
    for (const CRtIoToken& token : m_Program) {
        if (token.kind == RpnItem::kVariable) {
            token.channel->StartTime(t, 0);
        }
    }
}

void CRtIo::EndTime(double& t, int /*sub*/) {
    if (Channel_IS_Timer()) {
        return;
    }
    if (Channel_IS_Buffered()) {
        Smoothed_EndTime(t, 0);
        return;
    }
    for (const CRtIoToken& token : m_Program) {
        if (token.kind == RpnItem::kVariable) {
            token.channel->EndTime(t, 0);
        }
    }
}

void CRtIo::AllocTime(double& t, int sub) {
    if (Channel_IS_Timer()) {
        return;
    }
    if (Channel_IS_Buffered()) {
        // Measures the time the ring can hold, not what it has recorded; over several sources the
        // longest ring wins.
        t = std::max(t, Channel_Period() * m_Buffer.m_Capacity);
        return;
    }
    for (const CRtIoToken& token : m_Program) {
        if (token.kind == RpnItem::kVariable) {
            token.channel->AllocTime(t, sub);
        }
    }
}

// Lowers index to the smallest timer index this channel depends on. Timers are inserted in order
// of period, so the smallest index stands for the fastest timer. Unlisted timers, at -1, are
// skipped because they would win the minimum.
void CRtIo::MinTimerIndex(int& index) {
    if (Channel_IS_TimeEvents()) {
        index = 0;
    } else if (Channel_IS_Timer()) {
        int own = static_cast<CRtIo_Timer*>(this)->TimerIndex();
        if (own >= 0) {
            index = std::min(index, own);
        }
    } else if (Channel_IS_Buffered()) {
        if (m_pTimer != nullptr && m_pTimer->TimerIndex() >= 0) {
            index = std::min(index, m_pTimer->TimerIndex());
        }
    } else {
        for (const CRtIoToken& token : m_Program) {
            if (token.kind == RpnItem::kVariable) {
                token.channel->MinTimerIndex(index);
            }
        }
    }
}

CRtIo_Timer* CRtIo::Get_Granulity_Timer() {
    if (m_pRt == nullptr) {
        return nullptr;
    }
    int size = m_pRt->Timers_GetSize();
    // The list size serves as "none found": if no source lowers it, the range test below fails and
    // the result is null.
    int index = size;
    MinTimerIndex(index);
    return index >= 0 && index < size ? m_pRt->Timers_GetTimer(index) : nullptr;
}

int CRtIo::Get_Granulity_Timer_Inx() {
    CRtIo_Timer* timer = Get_Granulity_Timer();
    return timer ? m_pRt->Channel_Index(timer) : -1;
}

int CRtIo::IS_AutoFillReady() {
    CRtIo* channel = this;
    // Bounded by the table's size: a chain longer than that goes round in a cycle.
    int steps = m_pRt ? m_pRt->Total_Channels() + 1 : 1;
    while (steps-- > 0) {
        CRtIo* next = nullptr;
        // Only the first variable of each program is followed. The walk is ready at a timer, a
        // ring or a channel without variables; at an auto-filled channel it takes that channel's
        // own state.
        for (const CRtIoToken& token : channel->m_Program) {
            if (token.kind == RpnItem::kVariable) {
                next = token.channel;
                break;
            }
        }
        if (next == nullptr || next->Channel_IS_Timer() || next->Channel_IS_Buffered()) {
            return 1;
        }
        if (next->Channel_IS_AutoFilled()) {
            return next->Channel_IS_AF_Ready() ? 1 : 0;
        }
        channel = next;
    }
    return 1;
}

void CRtIo::Limits(double& min, double& max, double t0, double t1) {
    if (Channel_IS_Timer()) {
        min = t0;
        max = t1;
        return;
    }
    if (m_Flags & kRange) {
        min = m_RangeMin;
        max = m_RangeMax;
        return;
    }
    // These reversed bounds are also the result when there is no usable timer or no tick in the
    // window, so callers can recognise an empty range by min > max.
    min = DBL_MAX;
    max = -DBL_MAX;
    CRtIo_Timer* timer = Get_Granulity_Timer();
    if (timer == nullptr || timer->Period() <= 0.0) {
        return;
    }
    CRtIoTime ticks;
    ticks.Start(m_pRt, t0, timer->TimerIndex());
    // The walk covers at most 1e8 ticks from the start, however long the window is.
    double last = std::min((t1 - Channel_FileStartTime()) / timer->Period(), ticks.Count() + 1.0e8);
    while (ticks.Count() < last) {
        double v = Value(&ticks);
        // The running bound is the first argument on purpose: std::min and std::max return it when
        // v is NaN, so a NaN value does not spoil the limits.
        min = std::min(min, v);
        max = std::max(max, v);
        ticks.Advance();
    }
}

// ---- ring bounds and the protection window ----

int CRtIo::Channel_BuffBegCnt() { return m_Buffer.Oldest(); }
int CRtIo::Channel_BuffEndCnt() { return m_Buffer.m_Count; }

double CRtIo::Channel_BuffBegSec() { return Channel_Period() * Channel_BuffBegCnt() + Channel_FileStartTime(); }
double CRtIo::Channel_BuffEndSec() { return Channel_Period() * Channel_BuffEndCnt() + Channel_FileStartTime(); }

int CRtIo::Channel_ProtBegCnt() {
    // The ring's bounds move as samples are pushed, so the stored mark is clamped again at each
    // read and written back. The inner max keeps the upper bound from lying below the lower one,
    // which std::clamp requires.
    m_ProtBeg = std::clamp(m_ProtBeg, Channel_BuffBegCnt(), std::max(Channel_BuffBegCnt(), Channel_BuffEndCnt()));
    return m_ProtBeg;
}

int CRtIo::Channel_ProtEndCnt() {
    m_ProtEnd = std::clamp(m_ProtEnd, Channel_BuffBegCnt(), std::max(Channel_BuffBegCnt(), Channel_BuffEndCnt()));
    return m_ProtEnd;
}

void CRtIo::Set_ProtBegCnt(int count) {
    m_ProtBeg = count;
    // Called for its clamping, not for the result.
    Channel_ProtBegCnt();
}

void CRtIo::Set_ProtEndCnt(int count) {
    m_ProtEnd = count;
    Channel_ProtEndCnt();
}

// Seconds and counts convert through the time base, as the buffer bounds do, so a window set
// from a buffer's bounds in seconds covers exactly that buffer.
// The second-based forms of the protection window count from the start of the ring, with the
// period alone: the time base does not enter.
void CRtIo::Set_ProtBegSec(double seconds) {
    double period = Channel_Period();
    Set_ProtBegCnt(period > 0.0 ? toCount(seconds / period) : 0);
}

void CRtIo::Set_ProtEndSec(double seconds) {
    double period = Channel_Period();
    Set_ProtEndCnt(period > 0.0 ? toCount(seconds / period) : 0);
}

double CRtIo::Channel_ProtBegSec() { return Channel_Period() * Channel_ProtBegCnt(); }
double CRtIo::Channel_ProtEndSec() { return Channel_Period() * Channel_ProtEndCnt(); }

// A shift of dt moves the data by dt rounded half away from zero to whole samples; a shift that
// rounds to none still moves one sample in its direction (0 counts as later).
void CRtIo::ShiftTimeBase(double seconds) {
    if (!Channel_IS_Buffered()) {
        return;
    }
    double period = Channel_Period();
    if (period <= 0.0) {
        return;
    }
    int samples = toCount(std::round(seconds / period));
    if (samples == 0) {
        samples = seconds < 0.0 ? -1 : 1;
    }
    // Only the count changes. Slots are found from k - count + position, so the samples stay in
    // place while their indexes move: with a shift of 2, the sample at index 5 is read at index 7.
    m_Buffer.m_Count += samples;
}

// ---- auto-fill (pass C) ----

void CRtIo::SourceWindow(double& start, double& end, double& span) {
    // The extreme values mean "no limit found"; AutoFill tests for them to see whether a source
    // ring narrowed the window.
    start = -DBL_MAX;
    end = DBL_MAX;
    span = 0.0;
    StartTime(start, 0);
    EndTime(end, 0);
    AllocTime(span, 0);
}

int CRtIo::AutoFill(int margin, int minimumSlots, int emptyZeros, const std::function<double(CRtIoTime*, bool)>& fill) {
    // Cleared first so that the queries below look through to the channel's sources instead of
    // stopping at its own old ring. The early returns leave it cleared, and the channel then stays
    // unbuffered.
    m_Flags &= ~kBuffered;
    int index = kNoTimerIndex;
    MinTimerIndex(index);
    if (index == kNoTimerIndex || m_pRt == nullptr || index >= m_pRt->Timers_GetSize()) {
        return 1;
    }
    m_pTimer = m_pRt->Timers_GetTimer(index);
    double period = m_pTimer->Period();
    double start = 0.0;
    double end = 0.0;
    double span = 0.0;
    SourceWindow(start, end, span);
    if (span == 0.0 || period <= 0.0) {
        return 1;
    }
    // With both ends known, margin periods are cut from each side: margin 2 at period 0.5 removes
    // one second. Otherwise the window runs from 0 to the document's time limit.
    if (start != -DBL_MAX && end != DBL_MAX) {
        start += margin * period;
        end -= margin * period;
    } else {
        start = 0.0;
        end = m_pRt->Get_TimeLimit();
        span = end;
    }
    CRtIoTime ticks;
    ticks.Start(m_pRt, start, index);
    const int limit = m_pRt->TickWalkLimit();
    double lastTick = std::min((end - Channel_FileStartTime()) / period, ticks.Count() + static_cast<double>(limit));
    int last = toCount(std::floor(lastTick));
    // One slot more than the whole periods in the span, so both ends fit: 10 seconds at 0.5 give
    // 21. The walk limit caps this and the two requested minimums alike.
    double slots = std::min(std::floor(span / period) + 1.0, static_cast<double>(limit));
    minimumSlots = std::min(minimumSlots, limit);
    emptyZeros = std::min(emptyZeros, limit);
    const int capacity = std::max(static_cast<int>(RtTruncate(slots, 0.0, limit)), minimumSlots);
    // Many channels each asking for a full ring would take gigabytes: the document's rings
    // together stay within what its recorded data can justify.
    m_pRt->AutoFill_CheckSlots(this, capacity);
    m_Flags |= kBuffered;
    m_Buffer.Init(capacity);
    // Has to follow Init, which resets the count. Starting from the tick count makes the first
    // pushed sample carry its tick number as index: a start at 5 seconds with period 0.5 and start
    // time 0 gives index 10.
    m_Buffer.m_Count = ticks.Count();
    if (ticks.Count() >= last) {
        for (int i = 0; i < emptyZeros; ++i) {
            m_Buffer.Push(0.0);
        }
        return 1;
    }
    bool first = true;
    // When there are more ticks than slots, Push overwrites the oldest, so the ring ends with the
    // latest part of the window. fill gets true once, for the first tick.
    while (ticks.Count() < last) {
        m_Buffer.Push(fill(&ticks, first));
        first = false;
        ticks.Advance();
    }
    return 1;
}

int CRtIo::Compile_C(int /*bForce*/) {
    if (!Channel_IS_AutoFilled()) {
        return 1;
    }
    return AutoFill(0, 0, 0, [this](CRtIoTime* ticks, bool) { return Recalc_Value_NoHW(ticks); });
}
