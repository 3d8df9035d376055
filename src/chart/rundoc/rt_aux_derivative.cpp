#include "chart/rundoc/rt_aux_derivative.h"

#include "chart/rundoc/rt.h"
#include "chart/rundoc/rt_aux_calc.h"
#include "chart/rundoc/rt_io_timer.h"
#include "chart/rundoc/rt_parms.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstring>

namespace {

// The bracketed unit text after an optional "<keyword>..." prefix: from the first '['.
const char* afterPrefix(const char* text) {
    const char* bracket = std::strchr(text, '[');
    return bracket ? bracket : text + std::strlen(text);
}

int expressionPage(CRtIo& channel, CRtParms* parms) {
    std::string type = parms != nullptr ? parms->m_sType : channel.Channel_Type();
    return ShowChannelPage(channel, parms, type == "EXPR" ? "Simple Expression Channel Parameters" : "Channel Properties");
}

} // namespace

// ---- Derivative ----

CRtAux_Derivative::CRtAux_Derivative() : CRtIoType("Derivative", "EXPR", sizeof(CRtAux_Derivative), 0) {}

void CRtAux_Derivative::HW_Compile(const char* driverArgs, CRtIo* /*instanceHeader*/) {
    m_Flags |= kAutoFilled;
    m_ArgNumber = 1;
    int n = 1;
    int used = 0;
    const char* unit = driverArgs;
    if (std::sscanf(driverArgs, "SMOOTH=%d%n", &n, &used) == 1 && used > 0) {
        unit = afterPrefix(driverArgs);
    } else {
        n = 1;
    }
    m_Smooth = std::clamp(n, 1, kMaxAutoFillSlots);
    Parse_Channel_Unit(unit, '\0');
}

double CRtAux_Derivative::HW_Function(double* args) {
    double period = Channel_Period();
    double rate = period > 0.0 ? (args[0] - m_Previous) / period : 0.0;
    m_Previous = args[0];
    return rate;
}

void CRtAux_Derivative::BeginDACK(double bufferSeconds) {
    CRtIo::BeginDACK(bufferSeconds);
    m_Previous = m_Value;
}

int CRtAux_Derivative::Compile_C(int /*bForce*/) {
    if (!Channel_IS_AutoFilled()) {
        return 1;
    }
    if (!IS_AutoFillReady()) {
        return 0;
    }
    int n = m_Smooth;
    double previous = 0.0;
    return AutoFill(n / 2 + 1, n + 5, n + 2, [this, &previous](CRtIoTime* ticks, bool first) {
        double v = Recalc_Value_NoHW(ticks);
        if (first) {
            previous = v;
        }
        double rate = (v - previous) / m_pTimer->Period();
        previous = v;
        return rate;
    });
}

double CRtAux_Derivative::Value(double t, int sub) {
    return Channel_IS_Buffered() ? Smoothed_Value(t, m_Smooth) : CRtIo::Value(t, sub);
}
double CRtAux_Derivative::Value(CRtIoTime* ticks) {
    return Channel_IS_Buffered() ? Smoothed_Value(ticks, m_Smooth) : CRtIo::Value(ticks);
}
double CRtAux_Derivative::SeqInit(CRtSeqTime& seq, int sub) {
    return Channel_IS_Buffered() ? Smoothed_SeqInit(seq, m_Smooth) : CRtIo::SeqInit(seq, sub);
}
double CRtAux_Derivative::SeqValue(CRtSeqTime& seq, int sub) {
    return Channel_IS_Buffered() ? Smoothed_SeqValue(seq, m_Smooth) : CRtIo::SeqValue(seq, sub);
}
void CRtAux_Derivative::StartTime(double& t, int sub) {
    if (Channel_IS_Buffered()) {
        Smoothed_StartTime(t, m_Smooth);
    } else {
        CRtIo::StartTime(t, sub);
    }
}
void CRtAux_Derivative::EndTime(double& t, int sub) {
    if (Channel_IS_Buffered()) {
        Smoothed_EndTime(t, m_Smooth);
    } else {
        CRtIo::EndTime(t, sub);
    }
}
int CRtAux_Derivative::Channel_ParmsEdit(CRtParms* parms) { return expressionPage(*this, parms); }

// ---- Integrator ----

CRtAux_Integrator::CRtAux_Integrator() : CRtIoType("Integrator", "EXPR", sizeof(CRtAux_Integrator), 0) {}

void CRtAux_Integrator::HW_Compile(const char* driverArgs, CRtIo* /*instanceHeader*/) {
    m_Flags |= kAutoFilled;
    m_ArgNumber = 1;
    double start = 0.0;
    int used = 0;
    const char* unit = driverArgs;
    m_HasStart = 0;
    if (std::sscanf(driverArgs, "Start=%lg%n", &start, &used) == 1 && used > 0) {
        m_HasStart = 1;
        m_Start = start;
        unit = afterPrefix(driverArgs);
    }
    Parse_Channel_Unit(unit, '\0');
}

double CRtAux_Integrator::HW_Function(double* args) {
    m_Sum += args[0];
    return m_Sum;
}

void CRtAux_Integrator::BeginDACK(double bufferSeconds) {
    if (!Channel_IS_Buffered()) {
        Fail(63);
    }
    CRtIo::BeginDACK(bufferSeconds);
    m_Value = 0.0;
    m_Sum = 0.0;
}

int CRtAux_Integrator::Compile_C(int /*bForce*/) {
    if (!Channel_IS_AutoFilled()) {
        return 1;
    }
    if (!IS_AutoFillReady()) {
        return 0;
    }
    m_Flags &= ~kBuffered;
    int index = kNoTimerIndex;
    MinTimerIndex(index);
    if (index == kNoTimerIndex || m_pRt == nullptr || index >= m_pRt->Timers_GetSize()) {
        return 1;
    }
    m_pTimer = m_pRt->Timers_GetTimer(index);
    double start = 0.0;
    double end = 0.0;
    double span = 0.0;
    SourceWindow(start, end, span);
    if (span == 0.0) {
        return 1;
    }
    // The window of the sources, begun at the start time when that is later.
    double from = m_HasStart && start < m_Start ? m_Start : start;
    double to = end == DBL_MAX ? m_pRt->Get_TimeLimit() : end;
    if (from == -DBL_MAX || to == DBL_MAX) {
        from = 0.0;
        to = m_pRt->Get_TimeLimit();
    }
    double sum = 0.0;
    CRtIoTime ticks;
    ticks.Start(m_pRt, from, index);
    double period = m_pTimer->Period();
    double lastTick = std::min((to - Channel_FileStartTime()) / period, ticks.Count() + 16777216.0);
    int last = static_cast<int>(RtTruncate(lastTick, -2.0e9, 2.0e9));
    double slots = std::min(span / period + 1.0, 16777216.0);
    m_Flags |= kBuffered;
    m_Buffer.Init(std::max(static_cast<int>(RtTruncate(slots, 0.0, 16777216.0)), 5));
    m_Buffer.m_Count = ticks.Count();
    if (ticks.Count() >= last) {
        m_Buffer.Push(0.0);
        m_Buffer.Push(0.0);
        return 1;
    }
    while (ticks.Count() < last) {
        sum += Recalc_Value_NoHW(&ticks);
        m_Buffer.Push(sum);
        ticks.Advance();
    }
    return 1;
}

double CRtAux_Integrator::Value(double t, int /*sub*/) { return Buffer_Value(t) * Channel_Period(); }
double CRtAux_Integrator::Value(CRtIoTime* ticks) { return Sample(Channel_TCount(ticks)) * Channel_Period(); }
double CRtAux_Integrator::Value() {
    if (m_pTimer == nullptr) {
        Fail(49);
    }
    return Channel_Period() * m_Value;
}
double CRtAux_Integrator::Value_Count(int k) { return Sample(k) * Channel_Period(); }
double CRtAux_Integrator::SeqInit(CRtSeqTime& seq, int /*sub*/) { return Buffer_SeqInit(seq) * Channel_Period(); }
double CRtAux_Integrator::SeqValue(CRtSeqTime& seq, int /*sub*/) { return Buffer_SeqValue(seq) * Channel_Period(); }
int CRtAux_Integrator::Channel_ParmsEdit(CRtParms* parms) { return expressionPage(*this, parms); }

// ---- UnixTime ----

CRtAux_UnixTime::CRtAux_UnixTime() : CRtIoType("UnixTime", "", sizeof(CRtAux_UnixTime), 0) {}

void CRtAux_UnixTime::HW_Compile(const char* driverArgs, CRtIo* /*instanceHeader*/) {
    m_ArgNumber = 0;
    Parse_Channel_Unit(driverArgs, '\0');
}

double CRtAux_UnixTime::Value(double t, int /*sub*/) {
    if (!Channel_IS_Buffered()) {
        return 0.0;
    }
    double f = 0.0;
    return static_cast<double>(m_Buffer.BitsAt(Buffer_Sample(t, f)));
}

double CRtAux_UnixTime::Value(CRtIoTime* ticks) {
    return Channel_IS_Buffered() ? static_cast<double>(m_Buffer.BitsAt(Channel_TCount(ticks))) : 0.0;
}

double CRtAux_UnixTime::SeqInit(CRtSeqTime& seq, int /*sub*/) {
    if (!Channel_IS_Buffered()) {
        return 0.0;
    }
    Buffer_SeqInit(seq);
    return static_cast<double>(m_Buffer.BitsAt(m_SeqIndex));
}

double CRtAux_UnixTime::SeqValue(CRtSeqTime& seq, int /*sub*/) {
    if (!Channel_IS_Buffered()) {
        return 0.0;
    }
    Buffer_SeqValue(seq);
    return static_cast<double>(m_Buffer.BitsAt(m_SeqIndex));
}
