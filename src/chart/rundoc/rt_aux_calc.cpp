/*
 * Implements channels whose values come from other channels: an expression with optional
 * smoothing, a bit test and a link to one sub-value. Each is first compiled from its definition
 * text, which yields one number kept in m_Param and a unit. Smoothing and linking need a later
 * step in pass C, where the average is filled into a ring or the source channel is looked up.
 * Reads then go to the ring, the base class or the source, depending on that state.
 */
#include "chart/rundoc/rt_aux_calc.h"

#include "chart/rundoc/rt.h"
#include "chart/rundoc/rt_parms.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

int ShowChannelPage(CRtIo& channel, CRtParms* parms, const char* title) {
    // The result is 2 as well when parms is null, even if a page host exists.
    CRtPageHost* pages = channel.Channel_Base() ? channel.Channel_Base()->Pages() : nullptr;
    return pages != nullptr && parms != nullptr ? pages->ShowChannelPage(title, *parms) : 2;
}

namespace {

// The new type keyword of the transaction, or the channel's own without one.
std::string pageType(const CRtIo& channel, const CRtParms* parms) {
    return parms != nullptr ? parms->m_sType : channel.Channel_Type();
}

// "SMOOTH=%d" at the very start gives n and the bracketed unit text then starts at the first
// '['; otherwise n is 1 and the whole text is the unit text.
int readSmooth(const char* text, const char*& unit) {
    // "SMOOTH=8 [V]" returns 8 and leaves unit at "[V]". With no '[' after the number, unit points
    // at the terminating zero, so the unit text is empty.
    int n = 1;
    int used = 0;
    unit = text;
    if (std::sscanf(text, "SMOOTH=%d%n", &n, &used) == 1 && used > 0) {
        const char* bracket = std::strchr(text, '[');
        unit = bracket ? bracket : text + std::strlen(text);
        // A width beyond what a ring holds would ask for gigabytes (and overflow the slot count).
        return std::min(n, CRtIo::kMaxAutoFillSlots);
    }
    return 1;
}

} // namespace

// ---- Calculation ----

CRtAux_Calculation::CRtAux_Calculation() : CRtIoType("Calculation", "EXPR\nRATIO", sizeof(CRtAux_Calculation), 0) {}

void CRtAux_Calculation::HW_Compile(const char* driverArgs, CRtIo* /*instanceHeader*/) {
    m_ArgNumber = 1;
    const char* unit = driverArgs;
    m_Param = readSmooth(driverArgs, unit);
    Parse_Channel_Unit(unit, '\0');
    // Widths of 1 or less, negative ones included, mean no smoothing, and the channel is not
    // marked for filling.
    if (m_Param > 1) {
        m_Flags |= kAutoFilled;
    }
}

int CRtAux_Calculation::Compile_C(int /*bForce*/) {
    if (!Channel_IS_AutoFilled()) {
        return 1;
    }
    if (!IS_AutoFillReady()) {
        return 0;
    }
    // For n = 8 the three sizes passed are 5, 13 and 10. The callback computes the unsmoothed
    // value, because Value itself would read the ring being filled.
    int n = m_Param;
    return AutoFill(n / 2 + 1, n + 5, n + 2, [this](CRtIoTime* ticks, bool) { return Recalc_Value_NoHW(ticks); });
}

double CRtAux_Calculation::Value(double t, int sub) {
    // The value, sequence and time-limit methods test the same condition, so the times reported
    // belong to the same data as the values.
    return smoothedRing() ? Smoothed_Value(t, m_Param) : CRtIo::Value(t, sub);
}

double CRtAux_Calculation::Value(CRtIoTime* ticks) {
    return smoothedRing() ? Smoothed_Value(ticks, m_Param) : CRtIo::Value(ticks);
}

double CRtAux_Calculation::SeqInit(CRtSeqTime& seq, int sub) {
    return smoothedRing() ? Smoothed_SeqInit(seq, m_Param) : CRtIo::SeqInit(seq, sub);
}

double CRtAux_Calculation::SeqValue(CRtSeqTime& seq, int sub) {
    return smoothedRing() ? Smoothed_SeqValue(seq, m_Param) : CRtIo::SeqValue(seq, sub);
}

void CRtAux_Calculation::StartTime(double& t, int sub) {
    if (smoothedRing()) {
        Smoothed_StartTime(t, m_Param);
    } else {
        CRtIo::StartTime(t, sub);
    }
}

void CRtAux_Calculation::EndTime(double& t, int sub) {
    if (smoothedRing()) {
        Smoothed_EndTime(t, m_Param);
    } else {
        CRtIo::EndTime(t, sub);
    }
}

int CRtAux_Calculation::Channel_ParmsEdit(CRtParms* parms) {
    std::string type = pageType(*this, parms);
    const char* title = type == "RATIO"  ? "Ratio Channel Parameters"
                        : type == "EXPR" ? "Simple Expression Channel Parameters"
                                         : "Channel Properties";
    return ShowChannelPage(*this, parms, title);
}

// ---- BitMask ----

CRtAux_BitMask::CRtAux_BitMask() : CRtIoType("BitMask", "ONEBIT\nEVENTBIT", sizeof(CRtAux_BitMask), 0) {}

void CRtAux_BitMask::HW_Compile(const char* driverArgs, CRtIo* /*instanceHeader*/) {
    m_ArgNumber = 1;
    m_Param = static_cast<int>(Parse_Univ_Dword(driverArgs));
    // The mask stands before the unit, and the '[' is required: without it compiling fails with
    // 59.
    const char* bracket = std::strchr(driverArgs, '[');
    if (bracket == nullptr) {
        Fail(59, driverArgs);
    }
    Parse_Channel_Unit(bracket, '\0');
}

double CRtAux_BitMask::HW_Function(double* args) {
    // Rounding comes first so that 3.9999 tests as 4 and not as 3. With a mask of 6, 4 gives 1 and
    // 9 gives 0.
    double x = std::floor(args[0] + 0.5);
    // Written as a negated comparison so that NaN also ends here. Larger values would not fit the
    // cast to long long.
    if (!(std::fabs(x) < 9.0e18)) {
        return 0.0;
    }
    auto bits = static_cast<unsigned long long>(static_cast<long long>(x));
    // The cast to unsigned keeps a mask with its top bit set from being sign-extended over the
    // upper 32 bits.
    return (bits & static_cast<unsigned>(m_Param)) != 0 ? 1.0 : 0.0;
}

int CRtAux_BitMask::Channel_ParmsEdit(CRtParms* parms) {
    std::string type = pageType(*this, parms);
    const char* title = type == "ONEBIT"     ? "Bit Event Definition"
                        : type == "EVENTBIT" ? "Hardware Event Bit Definition"
                                             : "Channel Properties";
    return ShowChannelPage(*this, parms, title);
}

// ---- Attached ----

CRtAux_Attached::CRtAux_Attached() : CRtIoType("Attached", "ATTACHED", sizeof(CRtAux_Attached), 0) {}

void CRtAux_Attached::HW_Compile(const char* driverArgs, CRtIo* /*instanceHeader*/) {
    m_ArgNumber = 1;
    const char* p = driverArgs;
    while (*p == ' ' || *p == '\t') {
        ++p;
    }
    // A digit is required, so a sign or an empty text fails with 5.
    if (*p < '0' || *p > '9') {
        Fail(5, p);
    }
    long value = 0;
    while (*p >= '0' && *p <= '9') {
        value = std::min(value * 10 + (*p - '0'), 1000000000L);
        ++p;
    }
    m_Param = static_cast<int>(value);
    Parse_Channel_Unit(p, '\0');
}

int CRtAux_Attached::Compile_C(int bForce) {
    if (!Channel_IS_Compiled()) {
        return 1;
    }
    // The expression must be one plain channel and nothing else, since the sub-value is requested
    // from that channel directly.
    if (m_Program.size() != 2 || m_Program[0].kind != RpnItem::kVariable || m_Program[1].kind != RpnItem::kEnd) {
        Fail(23, "ModalReset requires Single channel as argument");
    }
    m_pAttached = m_Program[0].channel;
    return CRtIo::Compile_C(bForce);
}

// The read methods go straight to the source channel with m_Param in place of the caller's sub, so
// no argument-based calculation exists for this type.
double CRtAux_Attached::HW_Function(double* /*args*/) { Fail(48); }

double CRtAux_Attached::Value(double t, int /*sub*/) { return attached() ? attached()->Value(t, m_Param) : 0.0; }

double CRtAux_Attached::SeqInit(CRtSeqTime& seq, int /*sub*/) {
    return attached() ? attached()->SeqInit(seq, m_Param) : 0.0;
}

double CRtAux_Attached::SeqValue(CRtSeqTime& seq, int /*sub*/) {
    return attached() ? attached()->SeqValue(seq, m_Param) : 0.0;
}

void CRtAux_Attached::StartTime(double& t, int /*sub*/) {
    // Without a source, t keeps the value the caller gave it.
    if (attached()) {
        attached()->StartTime(t, m_Param);
    }
}

void CRtAux_Attached::EndTime(double& t, int /*sub*/) {
    if (attached()) {
        attached()->EndTime(t, m_Param);
    }
}

int CRtAux_Attached::Channel_ParmsEdit(CRtParms* parms) {
    std::string type = pageType(*this, parms);
    return ShowChannelPage(*this, parms, type == "ATTACHED" ? "Simple Expression Channel Parameters" : "Channel Properties");
}
