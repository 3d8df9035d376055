/*
 * Computes values relative to earlier ones: measured from marks taken at events, or averaged over
 * a trailing window of samples. HW_Compile parses the definition; Compile_C then checks the
 * arguments and prepares either a time-ordered list of marks or pointers to two buffered channels.
 * Value answers for a single time on its own, while SeqInit and SeqValue keep a position, the time
 * at which it next changes and a running value in members. SeqInit has to come first and later
 * times must not go backwards, because SeqValue moves the position only forward. An object holds
 * one such position, so two sequences cannot be interleaved on it.
 */
#include "chart/rundoc/rt_aux_modal.h"

#include "chart/rundoc/rt.h"
#include "chart/rundoc/rt_aux_calc.h"
#include "chart/rundoc/rt_aux_time_event.h"
#include "chart/rundoc/rt_io_timer.h"
#include "chart/rundoc/rt_parms.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The comparison is strict, so a sample whose validity value is exactly 0.001 does not count.
constexpr double kValidAbove = 0.001;

} // namespace

// ---- both modal types ----

void CRtAux_Modal::HW_Compile(const char* driverArgs, CRtIo* /*instanceHeader*/) {
    m_Flags |= kAutoFilled;
    // The arguments are the time events and the value to re-reference, in that order. Compile_C
    // checks the first and reads the second as args[1].
    m_ArgNumber = 2;
    int code = 0;
    int used = 0;
    if (std::sscanf(driverArgs, "Event=%d%n", &code, &used) != 1 || used == 0) {
        Fail(5, driverArgs);
    }
    m_EventCode = static_cast<unsigned>(code);
    const char* bracket = std::strchr(driverArgs, '[');
    Parse_Channel_Unit(bracket ? bracket : driverArgs + std::strlen(driverArgs), '\0');
}

// The result depends on the time and the marks, not on the arguments alone, so Value and the
// sequence methods compute it instead.
double CRtAux_Modal::HW_Function(double* /*args*/) { Fail(48); }

int CRtAux_Modal::Compile_C(int /*bForce*/) {
    if (!Channel_IS_Compiled()) {
        return 1;  // its argument error was reported by pass B
    }
    std::string prefix = m_pDriver;
    // The first argument has to be a channel itself, because the events are read from the channel
    // object and not from an evaluated number.
    if (m_Program.empty() || m_Program[0].kind != RpnItem::kVariable) {
        Fail(23, prefix + " requires TimeEvent as first argument");
    }
    CRtIo* events = m_Program[0].channel;
    if (std::strcmp(events->Channel_Driver(), "TimeEvent") != 0) {
        Fail(23, prefix + " requires first argument to be TimeEvent");
    }
    // static_cast checks nothing at run time; the driver name test above is what justifies it.
    auto* list = static_cast<CRtAux_TimeEvent*>(events);
    // Clearing first keeps a repeated compile from entering the marks twice.
    m_Marks.clear();
    for (int i = list->EV_FindNextPMatch(0, m_EventCode); i >= 0; i = list->EV_FindNextPMatch(i + 1, m_EventCode)) {
        double t = list->EV_Time(i);
        double args[kProgramStack + 1] = {0.0};
        Eval_Arguments(args, t);
        Mark mark{t, args[1]};
        // Inserting in time order is what the binary searches rely on. Of marks with equal times,
        // the one found later goes in front.
        auto at = std::lower_bound(m_Marks.begin(), m_Marks.end(), t, [](const Mark& m, double v) { return m.time < v; });
        m_Marks.insert(at, mark);
    }
    return 1;
}

int CRtAux_Modal::markBefore(double t) const {
    // For marks at 1, 3 and 5, t = 3 gives index 0, t = 3.1 gives 1 and t = 1 gives -1.
    auto it = std::lower_bound(m_Marks.begin(), m_Marks.end(), t, [](const Mark& m, double v) { return m.time < v; });
    return static_cast<int>(it - m_Marks.begin()) - 1;
}

double CRtAux_Modal::second(double t) {
    double args[kProgramStack + 1] = {0.0};
    Eval_Arguments(args, t);
    return args[1];
}

double CRtAux_Modal::Value(CRtIoTime* ticks) {
    if (ticks == nullptr || ticks->current >= ticks->end) {
        return 0.0;
    }
    const CRtIoTime::Entry& e = ticks->entries[ticks->current];
    // The time evaluated is one period before the entry's next. The call is virtual and reaches
    // the derived type's Value.
    return Value(e.next - e.period, 0);
}

void CRtAux_Modal::step(CRtSeqTime& seq) {
    ++m_SeqIndex;
    // DBL_MAX stands for "no further mark" and ends the catch-up loops in SeqValue, since no
    // finite time is greater.
    m_SeqNextTime = m_SeqIndex + 1 < static_cast<int>(m_Marks.size()) ? m_Marks[static_cast<std::size_t>(m_SeqIndex + 1)].time : DBL_MAX;
    // seq.next is lowered but not raised here, so an earlier time already set for an argument
    // survives.
    seq.next = std::min(seq.next, m_SeqNextTime);
    m_SeqValue = m_SeqIndex >= 0 && m_SeqIndex < static_cast<int>(m_Marks.size()) ? m_Marks[static_cast<std::size_t>(m_SeqIndex)].value : 0.0;
}

int CRtAux_Modal::Channel_ParmsEdit(CRtParms* parms) {
    std::string type = parms ? parms->m_sType : m_sType;
    return ShowChannelPage(*this, parms, type == "MODAL" ? "Modal Analysis Channel Parameters" : "Channel Properties");
}

// ---- ModalReset ----

double CRtAux_ModalReset::Value(double t, int /*sub*/) {
    int k = markBefore(t);
    // With a mark at 2 that holds 10, an argument of 25 at t = 3 gives 15.
    return k < 0 ? 0.0 : second(t) - m_Marks[static_cast<std::size_t>(k)].value;
}

double CRtAux_ModalReset::SeqInit(CRtSeqTime& seq, int /*sub*/) {
    double args[kProgramStack + 1] = {0.0};
    Eval_Arguments_Init(args, seq);
    // Using the same search as Value leaves a mark exactly at seq.t ahead of the position, as the
    // next change.
    m_SeqIndex = markBefore(seq.t);
    m_SeqNextTime = m_SeqIndex + 1 < static_cast<int>(m_Marks.size()) ? m_Marks[static_cast<std::size_t>(m_SeqIndex + 1)].time : DBL_MAX;
    seq.next = std::min(seq.next, m_SeqNextTime);
    m_SeqValue = m_SeqIndex >= 0 ? m_Marks[static_cast<std::size_t>(m_SeqIndex)].value : 0.0;
    m_SeqToggle = 0;
    return m_SeqIndex < 0 ? 0.0 : args[1] - m_SeqValue;
}

double CRtAux_ModalReset::SeqValue(CRtSeqTime& seq, int /*sub*/) {
    double args[kProgramStack + 1] = {0.0};
    Eval_Arguments(args, seq);
    if (m_SeqNextTime > seq.t) {
        seq.next = std::min(seq.next, m_SeqNextTime);
    } else {
        while (m_SeqNextTime < seq.t) {
            step(seq);
        }
        // A sequence that lands on a mark gets both sides of the jump. With marks of 10 at 2 and
        // 30 at 5, the first call at t = 5 still gives 30 - 10 = 20 and sets the toggle; the
        // second steps to the new mark and gives 0.
        if (m_SeqToggle) {
            step(seq);
            m_SeqToggle = 0;
        } else {
            m_SeqToggle = 1;
        }
    }
    return m_SeqIndex < 0 ? 0.0 : args[1] - m_SeqValue;
}

// ---- ModalTieZero ----

// The line through the marks around the current position; equal mark times give it no slope.
bool CRtAux_ModalTieZero::interval() {
    // A line needs a mark on both sides; before the first and after the last the callers return 0.
    if (m_SeqIndex < 0 || m_SeqIndex + 1 >= static_cast<int>(m_Marks.size())) {
        return false;
    }
    const Mark& a = m_Marks[static_cast<std::size_t>(m_SeqIndex)];
    const Mark& b = m_Marks[static_cast<std::size_t>(m_SeqIndex + 1)];
    m_SeqSlope = b.time == a.time ? 0.0 : (b.value - a.value) / (b.time - a.time);
    // The offset folds the constant part of the line, so that offset + value - slope * t is the
    // distance from it. Marks (2, 10) and (5, 40) give slope 10 and offset 10; a value of 25 at t
    // = 3 then gives 10 + 25 - 30 = 5, and 40 at t = 5 gives 0.
    m_SeqOffset = m_SeqSlope * a.time - a.value;
    return true;
}

double CRtAux_ModalTieZero::Value(double t, int /*sub*/) {
    int k = markBefore(t);
    if (k < 0 || k + 1 >= static_cast<int>(m_Marks.size())) {
        return 0.0;
    }
    const Mark& a = m_Marks[static_cast<std::size_t>(k)];
    const Mark& b = m_Marks[static_cast<std::size_t>(k + 1)];
    if (b.time == a.time) {
        return 0.0;  // two marks at one time: the interval has no line
    }
    return second(t) - (a.value + (b.value - a.value) / (b.time - a.time) * (t - a.time));
}

double CRtAux_ModalTieZero::SeqInit(CRtSeqTime& seq, int /*sub*/) {
    double args[kProgramStack + 1] = {0.0};
    Eval_Arguments_Init(args, seq);
    m_SeqIndex = markBefore(seq.t);
    m_SeqNextTime = m_SeqIndex + 1 < static_cast<int>(m_Marks.size()) ? m_Marks[static_cast<std::size_t>(m_SeqIndex + 1)].time : DBL_MAX;
    seq.next = std::min(seq.next, m_SeqNextTime);
    if (!interval()) {
        return 0.0;
    }
    return m_SeqOffset + args[1] - m_SeqSlope * seq.t;
}

double CRtAux_ModalTieZero::SeqValue(CRtSeqTime& seq, int /*sub*/) {
    double args[kProgramStack + 1] = {0.0};
    Eval_Arguments(args, seq);
    if (m_SeqNextTime > seq.t) {
        seq.next = std::min(seq.next, m_SeqNextTime);
    } else {
        // No toggle is needed here: the result reaches 0 at a mark from either side, so stepping
        // only once the mark has passed loses no jump.
        while (m_SeqNextTime < seq.t) {
            step(seq);
        }
    }
    if (!interval()) {
        return 0.0;
    }
    return m_SeqOffset + args[1] - m_SeqSlope * seq.t;
}

// ---- MovAvg ----

CRtAux_MovAvg::CRtAux_MovAvg() : CRtIoType("MovAvg", "", sizeof(CRtAux_MovAvg), 0) {}

void CRtAux_MovAvg::HW_Compile(const char* driverArgs, CRtIo* /*instanceHeader*/) {
    m_ArgNumber = 2;
    const char* p = driverArgs;
    while (*p == ' ' || *p == '\t') {
        ++p;
    }
    if (*p < '0' || *p > '9') {
        Fail(5, p);
    }
    long window = 0;
    while (*p >= '0' && *p <= '9') {
        // Capping after each digit keeps the next product at about 1e9, so a long run of digits
        // cannot overflow.
        window = std::min(window * 10 + (*p++ - '0'), 100000000L);
    }
    m_Window = static_cast<int>(window);
    Parse_Channel_Unit(p, '\0');
}

int CRtAux_MovAvg::Compile_C(int bForce) {
    if (!Channel_IS_Compiled()) {
        return 1;
    }
    // The size is tested first because the other conditions index the program. Expressions are
    // refused, as the window reads samples by their count straight from the two channels.
    bool ok = m_Program.size() == 3 && m_Program[0].kind == RpnItem::kVariable &&
              m_Program[1].kind == RpnItem::kVariable && m_Program[2].kind == RpnItem::kEnd &&
              m_Program[0].channel->Channel_IS_Buffered() && m_Program[1].channel->Channel_IS_Buffered();
    if (!ok) {
        Fail(23, "MovAvg requires two buffered channels as arguments");
    }
    m_pSource = m_Program[0].channel;
    m_pValid = m_Program[1].channel;
    return CRtIo::Compile_C(bForce);
}

double CRtAux_MovAvg::HW_Function(double* /*args*/) { Fail(48); }

int CRtAux_MovAvg::index(double t, double& frac) const { return m_pSource->Buffer_Sample(t, frac); }

double CRtAux_MovAvg::Value(double t, int /*sub*/) {
    if (!Channel_IS_Compiled() || m_pSource == nullptr) {
        return 0.0;
    }
    double f = 0.0;
    int i = index(t, f);
    double sum = 0.0;
    int n = 0;
    windowSum(i, sum, n);
    return n > 0 ? sum / n : 0.0;
}

void CRtAux_MovAvg::windowSum(int i, double& sum, int& count) const {
    const int oldest = m_pSource->Channel_BuffBegCnt();
    // Both ends are included: with a window of 3 and i = 10, samples 10, 9, 8 and 7 are visited. A
    // sample that is not valid is left out of the sum and the count, so the mean divides by the
    // valid ones.
    for (long k = i; k >= static_cast<long>(i) - m_Window && k >= oldest; --k) {
        if (m_pValid->Value_Count(static_cast<int>(k)) > kValidAbove) {
            sum += m_pSource->Value_Count(static_cast<int>(k));
            ++count;
        }
    }
}

double CRtAux_MovAvg::SeqInit(CRtSeqTime& seq, int /*sub*/) {
    if (!Channel_IS_Compiled() || m_pSource == nullptr) {
        return 0.0;
    }
    double f = 0.0;
    m_SeqIndex = index(seq.t, f);
    // f is the part of the period already elapsed since the sample. With a period of 0.5 and f =
    // 0.25 the next sample is due 0.375 later.
    m_SeqNextTime = seq.t + m_pSource->Channel_Period() * (1.0 - f);
    seq.next = std::min(seq.next, m_SeqNextTime);
    m_SeqValue = 0.0;
    m_Used = 0;
    // m_SeqValue holds the sum, not the mean, so that SeqValue can add and subtract single
    // samples.
    windowSum(m_SeqIndex, m_SeqValue, m_Used);
    return m_Used > 0 ? m_SeqValue / m_Used : 0.0;
}

double CRtAux_MovAvg::SeqValue(CRtSeqTime& seq, int /*sub*/) {
    if (!Channel_IS_Compiled() || m_pSource == nullptr) {
        return 0.0;
    }
    double period = m_pSource->Channel_Period();
    int oldest = m_pSource->Channel_BuffBegCnt();
    // A period of 0 or less would never move m_SeqNextTime past seq.t, so the loop is not entered
    // then.
    while (period > 0.0 && m_SeqNextTime <= seq.t) {
        m_SeqNextTime += period;
        seq.next = std::min(seq.next, m_SeqNextTime);
        // This has to be computed before the index moves. With a window of 3 and index 10, sample
        // 7 leaves and 11 enters. The tests for age and validity match those in windowSum, so only
        // samples that were added are taken out again.
        int leaving = m_SeqIndex - m_Window;
        if (leaving >= oldest && m_pValid->Value_Count(leaving) > kValidAbove) {
            m_SeqValue -= m_pSource->Value_Count(leaving);
            --m_Used;
        }
        ++m_SeqIndex;
        if (m_pValid->Value_Count(m_SeqIndex) > kValidAbove) {
            m_SeqValue += m_pSource->Value_Count(m_SeqIndex);
            ++m_Used;
        }
    }
    seq.next = std::min(seq.next, m_SeqNextTime);
    return m_Used > 0 ? m_SeqValue / m_Used : 0.0;
}
