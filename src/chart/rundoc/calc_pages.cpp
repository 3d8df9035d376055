/*
 * Turns the settings of calculated and event channels into the definition and argument strings of
 * a CRtParms transaction. Each constructor reads the present settings, from the transaction or
 * from the channel being edited, and the dialog then changes the public members. OnOK checks them,
 * writes m_sArguments and m_sDefinition and calls PreDefine, which reads nothing from the page
 * itself, so both strings must be complete by then. Most refusals set a message; a refusal by
 * PreDefine is passed on as false alone.
 */
#include "chart/rundoc/calc_pages.h"

#include "chart/rundoc/rt_aux_calc.h"
#include "chart/rundoc/rt_aux_derivative.h"
#include "chart/rundoc/rt_parms.h"

#include <cstdio>

void CPageDisplay::Read(CRtParms& parms) {
    int h = 0;
    parms.Parse_FormatDigits(before, after, h);
    hidden = h != 0;
    parms.Parse_Limits(minimum, maximum);
    parms.Parse_Unit(unit);
}

std::string CPageDisplay::UnitSpec() const {
    // The width counts the digits on both sides plus one for the decimal point. With 4 and 2
    // digits, a range of -1 to 1 and the unit V the result is "[(-1,1),%-7.2lf,V]". The unit is
    // appended outside the fixed buffer, so its length is not limited here.
    char text[160];
    std::snprintf(text, sizeof text, "[(%g,%g),%c-%d.%dlf,", minimum, maximum, hidden ? '!' : '%',
                  before + after + 1, after);
    return text + unit + "]";
}

bool CPageDisplay::Check(int beforeLow, std::string& message) const {
    if (before < beforeLow || before > 5) {
        message = "Please enter an integer between " + std::to_string(beforeLow) + " and 5.";
        return false;
    }
    if (after < 0 || after > 5) {
        message = "Please enter an integer between 0 and 5.";
        return false;
    }
    return true;
}

// ---- ratio ----

CRatioPage::CRatioPage(CRtParms& parms) : m_Parms(parms) {
    m_Display.Read(parms);
    char a[256] = {};
    char b[256] = {};
    // Reads back what OnOK writes: LimitDiv('MAP','RPM',100) gives MAP and RPM. Each name must
    // have at least one character, and 255 leaves room for the terminator. Unless both match, the
    // two names stay empty.
    if (std::sscanf(parms.m_sArguments.c_str(), "LimitDiv('%255[^']','%255[^']'", a, b) == 2) {
        m_sDivide = a;
        m_sBy = b;
    }
}

bool CRatioPage::OnOK(const std::string& divide, const std::string& by, std::string& message) {
    if (!m_Display.Check(1, message)) {
        return false;
    }
    // Written as a negated range so that a NaN, for which both comparisons are false, is refused
    // too.
    if (!(m_Display.maximum >= 0.01 && m_Display.maximum <= 100000.0)) {
        message = "Please enter a number between 0.01 and 100000.";
        return false;
    }
    // The zero minimum goes into a copy, leaving the page's own display unchanged. A maximum of
    // 100 gives the range (0,100).
    CPageDisplay shown = m_Display;
    shown.minimum = 0.0;
    m_Parms.m_sDefinition = "Calculation: " + shown.UnitSpec();
    if (divide.empty() || by.empty()) {
        message = "You have to select (highlight) both channel A and channel B";
        return false;
    }
    char arguments[600];
    // Cutting both names at 250 characters keeps the text within the buffer, so the maximum and
    // the closing bracket are never lost.
    std::snprintf(arguments, sizeof arguments, "LimitDiv('%.250s','%.250s',%g)", divide.c_str(), by.c_str(),
                  m_Display.maximum);
    m_Parms.m_sArguments = arguments;
    return m_Parms.PreDefine() != 0;
}

// ---- expression ----

CExpressionPage::CExpressionPage(CRtParms& parms) : m_Parms(parms), m_sDriverAtOpen(parms.m_sDriver) {
    m_Display.Read(parms);
    // For an insert, m_pChannel is not taken as the source of settings, and the defaults apply.
    const bool existing = parms.m_Operation != CRtParms::opInsert && parms.m_pChannel != nullptr;
    if (parms.m_sDriver == "Integrator") {
        auto* integrator = dynamic_cast<CRtAux_Integrator*>(parms.m_pChannel);
        // A new integrator starts from zero; an existing one shows whether it has a start value.
        m_bStartFromZero = existing && integrator ? integrator->HasStart() != 0 : true;
    } else if (existing && parms.m_sDriver == "Derivative") {
        if (auto* d = dynamic_cast<CRtAux_Derivative*>(parms.m_pChannel)) {
            m_Smoothing = d->Smoothing();
        }
    } else if (existing && parms.m_sDriver == "Calculation") {
        if (auto* c = dynamic_cast<CRtAux_Calculation*>(parms.m_pChannel)) {
            m_Smoothing = c->Smoothing();
        }
    }
    // Filled in after the tests above, which depend on the driver as it was passed in. OnOK needs
    // a driver name to begin the definition.
    if (m_Parms.m_sDriver.empty()) {
        m_Parms.m_sDriver = "Calculation";
    }
}

std::string CExpressionPage::Title() const {
    if (m_sDriverAtOpen == "Derivative") {
        return "Derivative Channel Paramaters";
    }
    if (m_sDriverAtOpen == "Integrator") {
        return "Integrator Channel Paramaters";
    }
    return "Simple Expression Channel Paramaters";
}

bool CExpressionPage::OnOK(const std::string& expression, std::string& message) {
    if (!m_Display.Check(1, message)) {
        return false;
    }
    if (m_Smoothing < 1 || m_Smoothing > 20) {
        message = "Please enter an integer between 1 and 20.";
        return false;
    }
    m_Parms.m_sArguments = expression;
    std::string options = m_bStartFromZero ? "Start=0.0 " : "";
    // Smoothing of 1 means none, and a plain calculation is then marked as unbuffered. Other
    // drivers keep their setting.
    if (m_Smoothing < 2 && m_Parms.m_sDriver == "Calculation") {
        m_Parms.m_bBuffered = 0;
    }
    // This replaces the start option instead of adding to it. A calculation with smoothing 5
    // begins "Calculation: SMOOTH=5 ".
    if (m_Smoothing >= 2) {
        options = "SMOOTH=" + std::to_string(m_Smoothing) + " ";
    }
    m_Parms.m_sDefinition = m_Parms.m_sDriver + ": " + options + m_Display.UnitSpec();
    const int ok = m_Parms.PreDefine();
    m_Parms.m_bKeepBuffer = 0;  // a recalculated channel starts without the old samples
    return ok != 0;
}

// ---- attached ----

CAttachedPage::CAttachedPage(CRtParms& parms) : m_Parms(parms) {
    m_Display.Read(parms);
    if (parms.m_Operation != CRtParms::opInsert) {
        // The cast gives null for no channel or another type. The feed then stays 0, which OnOK
        // refuses until a number from 1 to 20 is entered.
        if (auto* a = dynamic_cast<CRtAux_Attached*>(parms.m_pChannel)) {
            m_Feed = a->Feed();
        }
    }
    if (m_Parms.m_sDriver.empty()) {
        m_Parms.m_sDriver = "Attached";
    }
}

bool CAttachedPage::OnOK(const std::string& selected, std::string& message) {
    if (!m_Display.Check(1, message)) {
        return false;
    }
    if (m_Feed < 1 || m_Feed > 20) {
        message = "Please enter an integer between 1 and 20.";
        return false;
    }
    if (!selected.empty()) {
        m_Parms.m_sArguments = "'" + selected + "'";
    }
    m_Parms.m_sDefinition = m_Parms.m_sDriver + ": " + std::to_string(m_Feed) + " " + m_Display.UnitSpec();
    return m_Parms.PreDefine() != 0;
}

// ---- event pages ----

std::string RtPage_BitDefinition(const std::string& driver, int n, const std::string& on, const std::string& off,
                                 bool hidden) {
    char text[600];
    // Bit 3 gives the mask 4 and the range (-5,15). Each range spans 20 and lies two lower than
    // that of the bit before, so the traces of different bits do not cover each other. Names are
    // cut at 200 characters each.
    std::snprintf(text, sizeof text, "%s: %d [(%d,%d),?%s%.200s:%.200s]", driver.c_str(), 1 << (n - 1), 1 - 2 * n,
                  21 - 2 * n, hidden ? "!" : "", on.c_str(), off.c_str());
    return text;
}

CBitEventPage::CBitEventPage(CRtParms& parms) : m_Parms(parms) {
    auto* channel = dynamic_cast<CRtAux_BitMask*>(parms.m_pChannel);
    if (parms.m_Operation == CRtParms::opInsert || channel == nullptr) {
        return;
    }
    // Unsigned, so the shift below brings in zeros and the loop ends for every mask.
    unsigned mask = static_cast<unsigned>(channel->Mask());
    m_Bit = 0;
    // Finds the number of the highest set bit, the reverse of the shift in RtPage_BitDefinition:
    // mask 4 takes three rounds and gives bit 3. A mask of 0 gives 0, which OnOK refuses.
    while (mask != 0) {
        ++m_Bit;
        mask >>= 1;
    }
    m_sOn = channel->Channel_ON_Name();
    m_sOff = channel->Channel_OFF_Name();
}

bool CBitEventPage::OnOK(const std::string& source, std::string& message) {
    if (m_Bit < 1 || m_Bit > 24) {
        message = "Please enter an integer between 1 and 24.";
        return false;
    }
    m_Parms.m_sArguments = "'" + source + "'";
    m_Parms.m_sDefinition = RtPage_BitDefinition(m_Parms.m_sDriver, m_Bit, m_sOn, m_sOff, false);
    return m_Parms.PreDefine() != 0;
}

CModalPage::CModalPage(CRtParms& parms) : m_Parms(parms) { m_Display.Read(parms); }

bool CModalPage::OnOK(const std::string& eventChannel, const std::string& source, int eventType,
                      std::string& message) {
    if (!m_Display.Check(1, message)) {
        return false;
    }
    // The event channel comes first and the source second, each in its own quotes.
    m_Parms.m_sArguments = "'" + eventChannel + "','" + source + "'";
    m_Parms.m_sDefinition = m_Parms.m_sDriver + ": Event=" + std::to_string(eventType) + " " + m_Display.UnitSpec();
    const int ok = m_Parms.PreDefine();
    m_Parms.m_bKeepBuffer = 0;
    return ok != 0;
}
