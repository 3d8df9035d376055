/*
 * Defines the timers that drive sampling and the iterator that replays their ticks over recorded
 * data. Compiling a definition such as "10[ms]" gives a period, which places the timer in the
 * document's list, ordered by period. A system timer then calls Tick from the timer service, and
 * Tick samples the attached channels under the document's lock. CRtIoTime relies on the list order
 * when it steps slower timers along with the fastest one in use.
 */
#include "chart/rundoc/rt_io_timer.h"

#include "chart/rundoc/rt.h"
#include "platform/mfc/mfc_archive.h"
#include "platform/mfc/timer_service.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

struct Unit {
    const char* name;
    double seconds;
};
constexpr Unit kUnits[] = {{"day", 86400.0}, {"days", 86400.0}, {"hr", 3600.0}, {"min", 60.0},
                           {"s", 1.0},       {"ms", 0.001},     {"us", 1e-6}};

// "%lg[unit]" with nothing after the closing bracket; false when the text is not of that form.
bool readPeriod(const char* text, double& number, std::string& unit) {
    char unitText[64] = {0};
    int used = 0;
    // The scan returns 2 even if the closing bracket is missing; only then does used stay 0, hence
    // the separate test. The width of 63 leaves room for the terminator in unitText.
    if (std::sscanf(text, "%lg[%63[^]]]%n", &number, unitText, &used) != 2 || used == 0 || text[used] != '\0') {
        return false;
    }
    // The unit follows the number at once: "10 [ms]" is not a period.
    const char* bracket = std::strchr(text, '[');
    if (bracket == nullptr || bracket == text || bracket[-1] == ' ' || bracket[-1] == '\t') {
        return false;
    }
    unit = unitText;
    return true;
}

} // namespace

// ---- tick iterator ----

void CRtIoTime::Start(CRt* rt, double t, int first) {
    document = rt;
    // One entry is held back because a blank one is written at entries[end] after the last timer.
    int size = rt ? std::min(rt->Timers_GetSize(), kEntries - 1) : 0;
    // Entries below first are not filled, so first must be the lowest timer index among the
    // channels to be read; MinTimerIndex supplies it.
    first = std::clamp(first, 0, size);
    for (int i = first; i < size; ++i) {
        Entry& e = entries[i];
        e.period = rt->Timers_Period(i);
        double base = rt->Channel_FileStartTime();
        double q = e.period > 0.0 ? (t - base) / e.period : 0.0;
        int count = static_cast<int>(RtTruncate(q, -1.0e9, 1.0e9));
        // Truncation goes toward zero, so times before the start are moved one tick down. With
        // base 0 and period 1, t = -0.5 gives count -1 and next tick 0, while t = 2.5 gives 2 and
        // 3.
        if (t < base) {
            --count;
        }
        e.count = count;
        e.next = (count + 1) * e.period + base;
    }
    current = first;
    end = size;
    entries[end] = Entry{};
}

void CRtIoTime::Advance() {
    if (current >= end) {
        return;
    }
    double a = entries[current].next;
    entries[current].count += 1;
    entries[current].next += entries[current].period;
    // The remaining timers have longer periods, so one step each is enough when their tick has
    // come due. With periods 1 and 3 from time 0, the third call moves both: the slow count
    // becomes 1 and its next tick 6.
    for (int i = current + 1; i < end; ++i) {
        if (entries[i].next <= a) {
            entries[i].count += 1;
            entries[i].next += entries[i].period;
        }
    }
}

// ---- the abstract timer ----

CRtIo_Timer::CRtIo_Timer(const char* driver, unsigned realSize)
    : CRtIo(driver, "", realSize, kTimer | kProtectedHW) {}

CRtIo_Timer::CRtIo_Timer(const CRtIo_Timer& prototype) : CRtIo(prototype) {}

CRtIo_Timer::~CRtIo_Timer() {
    if (m_pRt != nullptr && m_TimerIndex >= 0) {
        // The document refuses removal while channels are sampled (26); here the timer only
        // leaves the list.
        m_SampledChannels.clear();
        // The sampled list must be empty by now; otherwise this call fails with 26, and an
        // exception leaving a destructor ends the program.
        LeaveTimerList();
    }
}

void CRtIo_Timer::LeaveTimerList() {
    if (!m_SampledChannels.empty()) {
        Fail(26);
    }
    if (m_pRt == nullptr || m_TimerIndex < 0) {
        return;
    }
    for (int i = 0; i < m_pRt->Timers_GetSize(); ++i) {
        if (m_pRt->Timers_GetTimer(i) == this) {
            m_pRt->Timers_RemoveAt(i);
            break;
        }
    }
    m_TimerIndex = -1;
}

void CRtIo_Timer::Serialize(CMfcArchive& ar) {
    SerializeHdr(ar);
    if (ar.IsStoring()) {
        ar.writeI32(m_TickCount.load());
    } else {
        m_TickCount = ar.readI32();
    }
}

void CRtIo_Timer::HW_PreCompile(const char* driverArgs, CRtIo* /*instanceHeader*/, int index) {
    compile(driverArgs, true, index);
}

void CRtIo_Timer::HW_Compile(const char* driverArgs, CRtIo* /*instanceHeader*/) { compile(driverArgs, false, -1); }

// Reads the definition, sets the period and checks it against the other timers. The pre-check
// stops short of joining the list but does set this object's fields; index then names the channel
// about to be replaced, whose period may be reused.
void CRtIo_Timer::compile(const char* driverArgs, bool preCheck, int index) {
    m_Instance = 0;
    m_ArgNumber = 0;
    m_Flags &= ~kBuffered;
    m_sTimer.clear();
    m_sUnit.assign(1, 's');
    std::string text = driverArgs ? driverArgs : "";
    double period = 0.0;
    if (text == "DAYS0000") {
        period = 1.0;
        m_Flags |= kDayCount;
        // A static member, so the mode applies beyond this timer's document.
        CRt::m_iTimeMode = 1;
    } else {
        double number = 0.0;
        std::string unit;
        const char* body = text.c_str();
        if (text.rfind("DATE ", 0) == 0) {
            body += 5;
            m_Flags |= kDateDisplay;
        }
        if (!readPeriod(body, number, unit)) {
            Fail(5, text);
        }
        const Unit* found = nullptr;
        for (const Unit& u : kUnits) {
            if (unit == u.name) {
                found = &u;
            }
        }
        if (found == nullptr) {
            Fail(5, std::string());
        }
        // "5[min]" gives 5 * 60 = 300 seconds.
        period = number * found->seconds;
    }
    double quantised = Quantize_Period(period);
    // Written as a negated comparison so that NaN is refused along with zero and negative periods.
    if (!(quantised > 0.0)) {
        Fail(7);
    }
    m_Period = quantised;
    if (m_pRt == nullptr) {
        return;
    }
    if (m_pRt->Timers_GetSize() >= CRt::kMaxTimers) {
        Fail(10);
    }
    CRtIo* replaced = index >= 0 ? m_pRt->Channel(index) : nullptr;
    int insertAt = m_pRt->Timers_GetSize();
    for (int i = 0; i < m_pRt->Timers_GetSize(); ++i) {
        CRtIo_Timer* other = m_pRt->Timers_GetTimer(i);
        if (other == this || (preCheck && other == replaced)) {
            continue;
        }
        // Exact comparison works on quantised periods: for a timer that truncates to milliseconds,
        // 1[ms] and 1.5[ms] both become 0.001 and count as identical.
        if (other->m_Period == m_Period) {
            Fail(8, other->Channel_Name());
        }
        // The list ascends by period, so the first longer timer marks the place, and no later one
        // can be equal. A new 0.5 among 0.1, 1 and 10 goes to index 1.
        if (other->m_Period > m_Period) {
            insertAt = i;
            break;
        }
    }
    if (!preCheck) {
        auto& list = m_pRt->m_Timers;
        // A timer compiled again may already be listed and must not be entered twice.
        if (std::find(list.begin(), list.end(), this) == list.end()) {
            m_pRt->Timers_InsertAt(insertAt, this);
        }
        Set_TickLimit(m_pRt->Get_TimeLimit());
    }
}

void CRtIo_Timer::Set_TickLimit(double timeLimit) {
    double ticks = m_Period > 0.0 ? timeLimit / m_Period : 0.0;
    // "Continue until stopped" is 1e10 s: more ticks than 32 bits count at any short period,
    // which would wrap the limit below the first tick.
    m_TickLimit = static_cast<int>(RtTruncate(ticks, 0.0, static_cast<double>(INT_MAX)));
}

double CRtIo_Timer::HW_Function(double* /*args*/) { Fail(27); }

void CRtIo_Timer::FormatOut(std::string& out, double v) {
    char text[64];
    if (m_Flags & kDayCount) {
        // Day counts use a year of 12 months with 31 days each, 372 in all, so they are not
        // calendar days. 400 splits into 1 year, 0 months and 28 days and prints as "01/01/29".
        int d = static_cast<int>(RtTruncate(v + 0.5, -2.0e9, 2.0e9));
        std::snprintf(text, sizeof text, "%02d/%02d/%02d", d / 372, (d / 31) % 12 + 1, d % 31 + 1);
        out = text;
        return;
    }
    long long s = RtTruncate(v + 0.5, -9.0e15, 9.0e15);
    // Zero and negative values end here too. Beyond that the form follows the size: 0.05 prints
    // "50[ms]", 75 prints ":01:15" and 3725 prints "1:02:05".
    if (v < 1e-15) {
        out = "0.0";
    } else if (v < 0.1) {
        std::snprintf(text, sizeof text, "%g[ms]", v * 1000.0);
        out = text;
    } else if (v < 60.0) {
        std::snprintf(text, sizeof text, "%g[s]", v);
        out = text;
    } else if (v < 3600.0) {
        std::snprintf(text, sizeof text, ":%02lld:%02lld", s / 60, s % 60);
        out = text;
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, (s % 3600) / 60, s % 60);
        out = text;
    }
}

// The three acquisition calls have no general implementation; a concrete timer has to override
// them, or starting, stopping and clearing fail with code 4.
void CRtIo_Timer::BeginDACK(double /*bufferSeconds*/) { Fail(4, "BeginDACK"); }
void CRtIo_Timer::StopDACK() { Fail(4, "StopDACK"); }
void CRtIo_Timer::ClearDACK() { Fail(4, "ClearDACK"); }

double CRtIo_Timer::Value(double t, int /*sub*/) { return t; }

double CRtIo_Timer::Value(CRtIoTime* ticks) { return Channel_TCount(ticks) * m_Period + Channel_FileStartTime(); }

double CRtIo_Timer::Value() { return m_TickCount.load() * m_Period + Channel_FileStartTime(); }

double CRtIo_Timer::SeqInit(CRtSeqTime& seq, int /*sub*/) {
    double q = m_Period > 0.0 ? (seq.t - Channel_FileStartTime()) / m_Period : 0.0;
    double f = q - std::trunc(q);
    // The rest of the current period is added to reach the next tick: with start time 0, period 1
    // and t = 2.3, that is 3.0.
    m_SeqNextTime = seq.t + (1.0 - f) * m_Period;
    seq.next = std::min(seq.next, m_SeqNextTime);
    return seq.t;
}

double CRtIo_Timer::SeqValue(CRtSeqTime& seq, int /*sub*/) {
    if (m_Period > 0.0) {
        while (m_SeqNextTime <= seq.t) {
            m_SeqNextTime += m_Period;
            seq.next = std::min(seq.next, m_SeqNextTime);
        }
    }
    seq.next = std::min(seq.next, m_SeqNextTime);
    return seq.t;
}

void CRtIo_Timer::Tick() {
    if (m_pRt == nullptr) {
        return;
    }
    // The mutex is recursive, so sampling code that takes the document's lock again on this thread
    // does not block itself.
    std::lock_guard<std::recursive_mutex> guard(m_pRt->Lock());
    try {
        int count = ++m_TickCount;
        // With a limit of 20, ticks 1 to 19 sample the channels and tick 20 raises "Time Limit
        // Reached". That is raised only while no other error is stored, so later ticks do not
        // replace the first one.
        if (count < m_TickLimit) {
            for (CRtIo* channel : m_SampledChannels) {
                channel->GetSample();
            }
        } else if (m_pRt->LastError().m_Code == 0) {
            Fail(51);
        }
    } catch (const CRtIoError& error) {
        // Errors end here, since Tick runs as a callback with no caller to handle them. One from
        // GetSample also skips the remaining channels for this tick.
        if (m_pRt->IsAcquiringData()) {
            m_pRt->RecordError(error);
        }
        std::this_thread::yield();
    }
}

void CRtIo_Timer::Add_Channel(CRtIo* channel) {
    // Inserts before the first channel with a larger priority number, so Tick samples in ascending
    // order and equal priorities keep the order they were added in.
    auto it = std::find_if(m_SampledChannels.begin(), m_SampledChannels.end(),
                           [channel](const CRtIo* c) { return c->Channel_Priority() > channel->Channel_Priority(); });
    m_SampledChannels.insert(it, channel);
}

void CRtIo_Timer::Remove_Channel(CRtIo* channel) {
    auto it = std::find(m_SampledChannels.begin(), m_SampledChannels.end(), channel);
    if (it != m_SampledChannels.end()) {
        m_SampledChannels.erase(it);
    }
}

// ---- system timers ----

CRtIo_SystemTimer::~CRtIo_SystemTimer() {
    // The service's callback holds a pointer to this object, so a timer still running has to be
    // stopped before the object goes.
    if (m_TimerId != 0 && m_pRt != nullptr) {
        m_pRt->Timers().Kill(m_TimerId);
    }
}

void CRtIo_SystemTimer::BeginDACK(double /*bufferSeconds*/) {
    m_Value = 0.0;
    // Reset before the service starts, because the first tick may arrive as soon as Start is
    // called.
    m_TickCount = 0;
    double ms = std::floor(m_Period * 1000.0);
    // A delay of 0 stands for a period below one millisecond or too long for the unsigned delay;
    // no timer is started then, and code 9 follows. 0.25 seconds gives 250.
    unsigned delay = ms >= 1.0 && ms < 4.0e9 ? static_cast<unsigned>(ms) : 0u;
    unsigned id = delay > 0 && m_pRt ? m_pRt->Timers().Start(delay, [this] { Tick(); }) : 0u;
    if (id == 0) {
        Fail(9);
    }
    m_TimerId = id;
}

void CRtIo_SystemTimer::StopDACK() {
    if (m_TimerId != 0) {
        unsigned id = m_TimerId;
        // Clearing the id makes a second stop, or the destructor, do nothing.
        m_TimerId = 0;
        if (m_pRt != nullptr) {
            m_pRt->Timers().Kill(id);
        }
    }
}

void CRtIo_SystemTimer::ClearDACK() { m_TickCount = 0; }

CRtAux_BogoTimer::CRtAux_BogoTimer() : CRtIoType("BogoTimer", sizeof(CRtAux_BogoTimer)) {}

CRtAux_WinTimer::CRtAux_WinTimer() : CRtIoType("WinTimer", sizeof(CRtAux_WinTimer)) {}

double CRtAux_WinTimer::Quantize_Period(double requested) {
    // Periods are cut to whole milliseconds: 0.0015 becomes 0.001, and 0.0004 becomes 0, which
    // compile refuses with code 7.
    double ms = std::trunc(requested * 1000.0);
    return ms * 0.001;
}
