// The run document: acquisition, start and stop expressions, the time base and formatted output.
#include "chart/rundoc/rt.h"
#include "chart/rundoc/rt_document_lookup.h"

#include "chart/rundoc/rt_io_timer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

namespace {

bool isProtected(CRtIo* c) { return c->Channel_IS_Protected(); }

// The value of a channel at time t through a formatter, or "-###" / "+###" when t lies before
// or after the channel's data; nothing for a missing channel.
template <class Formatter>
void formatInRange(CRtIo* c, double t, std::string& out, Formatter format) {
    out.clear();
    if (c == nullptr)
        return;
    // Both limits start fully open, so a side that StartTime or EndTime leaves untouched puts no
    // bound on t.
    double start = -DBL_MAX;
    double end = DBL_MAX;
    c->StartTime(start, 0);
    c->EndTime(end, 0);
    // The range is half open: for data from 2 to 5, t = 2 is formatted while t = 5 already gives
    // "+###".
    if (t < start)
        out = "-###";
    else if (t >= end)
        out = "+###";
    else
        format(c, c->Value(t, 0), out);
}

} // namespace

// ---- start and stop expressions ----

void CRt::Compile_StartStopExpr(const std::string& text, bool bStart) {
    // The old program is dropped before the new text is compiled, so a text the compiler rejects
    // leaves the program empty instead of the previous expression in force.
    std::vector<CRtIoToken>& program = bStart ? m_StartProgram : m_StopProgram;
    program.clear();
    CRtDocumentLookup lookup(*this);
    CRpnCompiler compiler(&lookup);
    int depth = 0;
    try {
        depth = compiler.Compile(CRpnCompiler::kAnyCount, text.c_str());
    } catch (const CRpnError& error) {
        throw CRtIoError(35, nullptr, error.Description());
    }
    // Evaluate_StartStopExpr runs the program on a fixed array sized from kStartStopStack, so a
    // deeper expression has to be refused here. Code 21 or 22 tells the caller which of the two
    // expressions was too deep.
    if (depth > kStartStopStack) {
        throw CRtIoError(bStart ? 21 : 22, nullptr, std::string());
    }
    // Each compiled item becomes a token with the one payload its kind uses. A kind of 0 or more
    // is a channel item, and the token holds the channel pointer itself rather than the index.
    for (const RpnItem& item : compiler.Code()) {
        CRtIoToken token;
        token.kind = item.kind;
        if (item.kind >= 0) {
            token.channel = Channel(item.index);
        } else if (item.kind == RpnItem::kVariable) {
            // A channel read as a plain value is refused with that channel attached to the error;
            // the evaluator relies on this, since its channel reader only throws.
            throw CRtIoError(34, Channel(item.index), std::string());
        } else if (item.kind == RpnItem::kEnd || item.kind == RpnItem::kConstant) {
            token.value = item.value;
        } else if (item.kind == RpnItem::kFunction0) {
            token.f0 = item.f0;
        } else if (item.kind == RpnItem::kFunction1) {
            token.f1 = item.f1;
        } else if (item.kind == RpnItem::kFunction2) {
            token.f2 = item.f2;
        } else if (item.kind == RpnItem::kFunction3) {
            token.f3 = item.f3;
        } else {
            throw CRtIoError(2, nullptr, "Rt Expression");
        }
        program.push_back(token);
    }
}

// Runs the compiled program for the effects of its items: whatever value it leaves on the stack is
// dropped. Errors go on to beginDACK or StopDACK, which call this at a fixed point between the
// channels and the timers.
void CRt::Evaluate_StartStopExpr(bool bStart) {
    const std::vector<CRtIoToken>& program = bStart ? m_StartProgram : m_StopProgram;
    double stack[kStartStopStack + 1] = {0.0};
    // Start and stop expressions read no channel by value: compiling them refuses variables.
    const auto bad = [] { throw CRtIoError(2, nullptr, "Rt Expr Stack"); };
    // The 0.0 after bad() is never returned, because bad() throws; it only gives the lambda its
    // return type.
    RunTokens(program, stack, [&bad](CRtIo*) { bad(); return 0.0; }, bad);
}

// ---- acquisition ----

void CRt::BeginDACK() { beginDACK(0); }
// Takes the same path as BeginDACK; the two calls differ only in the value they leave in
// m_bRestart.
void CRt::RestartDACK() { beginDACK(1); }

// A start that fails part way stops the channels it started, clears the acquiring flag and
// passes the error on, so the document is not left "acquiring" with nothing running.
void CRt::beginDACK(int restart) {
    m_bRestart = restart;
    if (m_bAcquiring.load()) {
        return;
    }
    // Raised before any channel starts, so code run by a channel's start already sees the document
    // as acquiring and a nested start returns at once.
    m_bAcquiring = true;
    {
        // RecordError keeps only the first error, so one left from an earlier run would hide new
        // ones. Clearing it before the channels start also keeps an error recorded during the
        // start.
        std::lock_guard<std::recursive_mutex> guard(m_Lock);
        m_LastError = CRtIoError();
    }
    // Holds a channel only once its BeginDACK has returned, so a channel that throws while
    // starting is not stopped by stopStarted.
    std::vector<CRtIo*> started;
    try {
        // Tested inside the try, so an invalid document also passes through the handler that
        // lowers the acquiring flag.
        if (!m_bValid) {
            throw CRtIoError(33, nullptr, std::string());
        }
        // By index: a channel's start may add the timer it needs to the table.
        for (std::size_t i = 0; i < m_Channels.size(); ++i) {
            CRtIo* c = m_Channels[i].get();
            // Three passes fix the start order: instance channels, then ordinary channels, then
            // timers. Protected channels are left out of all three.
            if (c && c->Channel_IS_Instance() && !isProtected(c)) {
                c->BeginDACK(m_BufferLength);
                started.push_back(c);
            }
        }
        for (std::size_t i = 0; i < m_Channels.size(); ++i) {
            CRtIo* c = m_Channels[i].get();
            if (c && !c->Channel_IS_Timer() && !c->Channel_IS_Instance() && !isProtected(c)) {
                c->BeginDACK(m_BufferLength);
                started.push_back(c);
            }
        }
        // Runs when the other channels are started but this sequence has not yet started a timer.
        // If it throws, the channels started so far are stopped again.
        Evaluate_StartStopExpr(true);
        // Timers come last because their ticks sample the channels, which must be ready by then.
        // The size is read again on each round, so a timer added to the table by an earlier start
        // is begun here too.
        for (std::size_t i = 0; i < m_Channels.size(); ++i) {
            CRtIo* c = m_Channels[i].get();
            if (c && c->Channel_IS_Timer() && !isProtected(c)) {
                c->BeginDACK(m_BufferLength);
                started.push_back(c);
            }
        }
    } catch (const CRtIoError&) {
        stopStarted(started);
        m_bAcquiring = false;
        throw;
    }
}

// Undoes a partial start. Errors from single stops are swallowed so that the remaining channels
// are still stopped and the caller can rethrow the error that made the start fail.
void CRt::stopStarted(const std::vector<CRtIo*>& started) {
    // Timers first, so no tick samples a channel that is being stopped.
    for (CRtIo* c : started) {
        if (c->Channel_IS_Timer()) {
            try {
                c->StopDACK();
            } catch (const CRtIoError&) {
            }
        }
    }
    // Taken only after the timers have stopped: a timer's stop waits for a running tick, and that
    // tick holds this lock, so taking it earlier could deadlock.
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    for (CRtIo* c : started) {
        if (!c->Channel_IS_Timer()) {
            try {
                c->StopDACK();
            } catch (const CRtIoError&) {
            }
        }
    }
}

void CRt::StopDACK() {
    if (!m_bAcquiring.load()) {
        return;
    }
    // The timers stop outside the lock: stopping waits for a tick in progress, which holds it.
    for (auto& c : m_Channels) {
        if (c && c->Channel_IS_Timer() && !isProtected(c.get())) {
            c->StopDACK();
        }
    }
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    // Runs with the timers stopped but before the other channels stop, so the channels the
    // expression addresses are still started.
    Evaluate_StartStopExpr(false);
    for (auto& c : m_Channels) {
        if (c && !c->Channel_IS_Timer() && !c->Channel_IS_Instance() && !isProtected(c.get())) {
            c->StopDACK();
        }
    }
    // Instance channels stop last, mirroring beginDACK, which starts them first.
    for (auto& c : m_Channels) {
        if (c && c->Channel_IS_Instance() && !isProtected(c.get())) {
            c->StopDACK();
        }
    }
    m_bAcquiring = false;
    // Stopping also forgets the recorded error, so a caller that wants to report it has to read
    // LastError before calling StopDACK.
    m_LastError = CRtIoError();
}

// Does nothing during acquisition; otherwise it clears every unprotected channel, timers and
// instances included.
void CRt::ClearDACK() {
    if (m_bAcquiring.load()) {
        return;
    }
    for (auto& c : m_Channels) {
        if (c && !isProtected(c.get())) {
            c->ClearDACK();
        }
    }
}

// The first error wins and code 0 means none: if code 35 is recorded and then code 2, LastError
// still reports 35 until a start, a stop or Reset_DACK_Stop clears it.
void CRt::RecordError(const CRtIoError& error) {
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (m_LastError.m_Code == 0) {
        m_LastError = error;
    }
}

CRtIoError CRt::LastError() {
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    return m_LastError;
}

// Works on a copy, so nothing is locked when it throws. The recorded error is not cleared, and
// repeated calls throw it again until it is reset.
void CRt::Check_DACK_Stop() {
    CRtIoError error = LastError();
    if (error.m_Code != 0) {
        throw error;
    }
}

void CRt::Reset_DACK_Stop() {
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    m_LastError = CRtIoError();
}

// The limit is kept in the document and also pushed to the timers already registered, so those
// need no restart of the document to receive it.
void CRt::Set_TimeLimit(double limit) {
    m_TimeLimit = limit;
    for (CRtIo_Timer* timer : m_Timers) {
        timer->Set_TickLimit(limit);
    }
}

// ---- time base ----

void CRt::SetTimeBase(double t) {
    m_TimeBase = t;
    Op_CompileAll_C();
}

void CRt::ZeroTimeBase() {
    m_TimeBase = 0.0;
    Op_CompileAll_C();
}

// Moves the base relative to its present value: a base of 10 shifted by -2.5 becomes 7.5. As in
// the other two setters, the compile comes after the change so that it runs with the new base.
void CRt::ShiftTimeBase(double dt) {
    m_TimeBase += dt;
    Op_CompileAll_C();
}

// ---- formatted output ----

void CRt::formatValue(CRtIo* channel, double value, std::string& out) {
    // The document's outputs show a "!" format (a channel marked not to display) as "%".
    std::string& format = channel->m_sFormat;
    // The swap edits the channel's own m_sFormat for the length of the call, which is why the
    // callers hold m_Lock: "!6.2f" is formatted as "%6.2f" and then put back. Digital and enum
    // channels keep their format as it stands.
    bool hidden = !format.empty() && format[0] == '!' && !channel->Channel_IS_Digital() &&
                  !channel->Channel_IS_EnumFormat();
    if (hidden) {
        format[0] = '%';
    }
    channel->FormatOut(out, value);
    if (hidden) {
        format[0] = '!';
    }
}

void CRt::Channel_Format_Out(int index, std::string& out) {
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    CRtIo* c = Channel(index);
    out.clear();
    if (c == nullptr) {
        return;
    }
    double v = c->Value();
    if (c->Channel_IS_Digital()) {
        // A digital channel shows its ON name from 0.3 upwards, so 0.3 is on and 0.29 is off. The
        // overload with a time does not make this choice and goes through formatValue.
        out = v >= 0.3 ? c->Channel_ON_Name() : c->Channel_OFF_Name();
        return;
    }
    formatValue(c, v, out);
}

void CRt::Channel_Format_Out(int index, double t, std::string& out) {
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    formatInRange(Channel(index), t, out, [this](CRtIo* c, double v, std::string& text) { formatValue(c, v, text); });
}

void CRt::Channel_Format_RawOut(int index, std::string& out) {
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    CRtIo* c = Channel(index);
    out.clear();
    if (c != nullptr) {
        char text[64];
        // Ignores the channel's own format and digital names. The conversion gives six significant
        // digits, so 1234567 comes out as 1.23457e+06.
        std::snprintf(text, sizeof text, "%lg", c->Value());
        out = text;
    }
}

void CRt::Channel_Format_RawOut(int index, double t, std::string& out) {
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    formatInRange(Channel(index), t, out, [](CRtIo*, double v, std::string& text) {
        char digits[64];
        std::snprintf(digits, sizeof digits, "%lg", v);
        text = digits;
    });
}

// The overloads taking a name turn it into an index and hand over to the index form; a negative
// Channel_ID means an unknown name and gives an empty text.
void CRt::Channel_Format_Out(const char* name, std::string& out) {
    int index = Channel_ID(name);
    if (index < 0) {
        out.clear();
        return;
    }
    Channel_Format_Out(index, out);
}

void CRt::Channel_Format_Out(const char* name, double t, std::string& out) {
    int index = Channel_ID(name);
    if (index < 0) {
        out.clear();
        return;
    }
    Channel_Format_Out(index, t, out);
}

void CRt::Channel_Format_RawOut(const char* name, std::string& out) {
    int index = Channel_ID(name);
    if (index < 0) {
        out.clear();
        return;
    }
    Channel_Format_RawOut(index, out);
}

void CRt::Channel_Format_RawOut(const char* name, double t, std::string& out) {
    int index = Channel_ID(name);
    if (index < 0) {
        out.clear();
        return;
    }
    Channel_Format_RawOut(index, t, out);
}

// Folds the channel's values over the ticks of its granularity timer, from the later of t0 and the
// channel's start. The initial value must be neutral for the accumulate step: 0 for a sum, DBL_MAX
// for a minimum, -DBL_MAX for a maximum.
template <typename Accumulate>
void CRt::windowStatistic(int index, double t0, double t1, std::string& out, double initial, Accumulate accumulate,
                          bool mean) {
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    CRtIo* c = Channel(index);
    out.clear();
    if (c == nullptr) {
        return;
    }
    double start = -DBL_MAX;
    c->StartTime(start, 0);
    if (t1 < start) {
        out = "-###";
        return;
    }
    double a = std::max(t0, start);
    double end = DBL_MAX;
    c->EndTime(end, 0);
    CRtIo_Timer* timer = c->Get_Granulity_Timer();
    // Besides a window that begins after the data, this catches a channel without a usable timer;
    // the period test also protects the division by the period below.
    if (a >= end || timer == nullptr || timer->Period() <= 0.0) {
        out = "+###";
        return;
    }
    CRtIoTime ticks;
    ticks.Start(this, a, timer->TimerIndex());
    // The window comes from the caller and a timer's period from the file: a tiny period over a
    // long window would walk billions of ticks, so a window is cut to m_TickWalkLimit.
    double last = std::min(std::floor((std::min(t1, end) - m_TimeBase) / timer->Period()),
                           ticks.Count() + static_cast<double>(m_TickWalkLimit));
    double result = initial;
    long long used = 0;
    // The tick numbered last is not read. With base 0, period 0.5, t1 = 3 and data to 10, last is
    // 6; starting from count 2, ticks 2 to 5 are read and used is 4.
    while (ticks.Count() < last) {
        result = accumulate(result, c->Value(&ticks));
        ++used;
        ticks.Advance();
    }
    // A window too short to hold a tick ends here, which avoids a division by zero for the mean
    // and keeps the initial DBL_MAX from being shown as a minimum.
    if (used == 0) {
        out = "+###";
        return;
    }
    formatValue(c, mean ? result / static_cast<double>(used) : result, out);
}

void CRt::Channel_AvgFormat_Out(int index, double t0, double t1, std::string& out) {
    windowStatistic(index, t0, t1, out, 0.0, [](double s, double v) { return s + v; }, true);
}

void CRt::Channel_MinFormat_Out(int index, double t0, double t1, std::string& out) {
    windowStatistic(index, t0, t1, out, DBL_MAX, [](double s, double v) { return std::min(s, v); }, false);
}

void CRt::Channel_MaxFormat_Out(int index, double t0, double t1, std::string& out) {
    windowStatistic(index, t0, t1, out, -DBL_MAX, [](double s, double v) { return std::max(s, v); }, false);
}
