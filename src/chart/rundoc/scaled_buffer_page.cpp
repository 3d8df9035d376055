#include "chart/rundoc/scaled_buffer_page.h"

#include "chart/rundoc/rt_aux_buffer.h"
#include "chart/rundoc/rt_parms.h"

#include <cstdio>

CScaledBufferPage::Options CScaledBufferPage::OptionsOf(const std::string& s) {
    if (s == "Enabled") return {true, true, true, false, false, false, false};
    if (s == "Reference Input") return {false, true, false, true, true, true, false};
    if (s == "RPM Input") return {true, true, true, true, true, true, false};
    if (s == "Pulse Count" || s == "Totalizer") return {true, true, true, false, false, true, false};
    if (s == "Interval Timer" || s == "Event Marker") return {true, false, true, false, false, false, false};
    if (s == "Ignition Timing") return {true, false, true, false, false, false, true};
    return {false, false, false, false, false, false, false};
}

CScaledBufferPage::CScaledBufferPage(CRtParms& parms) : m_Parms(parms) {
    m_Parms.m_sArguments = "0.0";
    auto* channel = dynamic_cast<CRtAux_ScaledBuffer*>(parms.m_pChannel);
    if (parms.m_Operation == CRtParms::opInsert || channel == nullptr) {
        return;
    }
    m_RawA = channel->m_X1;
    m_ResultA = channel->m_Y1;
    m_RawB = channel->m_X2;
    m_ResultB = channel->m_Y2;
    int hidden = 0;
    m_Parms.Parse_FormatDigits(m_DigitsBefore, m_DigitsAfter, hidden);
    m_bHidden = hidden != 0;
    m_Parms.Parse_Limits(m_Minimum, m_Maximum);
    m_Parms.Parse_Unit(m_sUnit);
    m_Smooth = channel->m_Smooth;
    m_sSubType = channel->m_sSubType;
    m_sTag = channel->m_sChannelTag;
    m_sBusID = channel->m_sBusID;
    m_PulsesPerRev = channel->m_PulsesPerRev;
    m_bOddFire = channel->m_OddFire != 0;
    m_Edge = channel->m_EdgeType;
    m_sRefChannel = channel->m_sRefChannel;
    m_LimitPeriod = channel->m_LimitPeriod;
    m_BitMask = channel->m_BitMask;
    m_sTimer = parms.m_sTimer;
}

bool CScaledBufferPage::IsHardware() const { return m_Parms.m_sType.rfind("HW", 0) == 0; }

std::string CScaledBufferPage::TemperatureUnit() const {
    if (m_RawA == 0 && m_RawB == 5 && m_ResultA == 0 && m_ResultB == 1111) {
        return "Deg. C";
    }
    if (m_RawA == 0 && m_RawB == 5 && m_ResultA == 32 && m_ResultB == 2032) {
        return "Deg. F";
    }
    return "Custom";
}

void CScaledBufferPage::ChooseTemperature(const std::string& unit) {
    if (unit == "Deg. C") {
        m_RawA = 0, m_RawB = 5, m_ResultA = 0, m_ResultB = 1111, m_sUnit = "degC";
    } else if (unit == "Deg. F") {
        m_RawA = 0, m_RawB = 5, m_ResultA = 32, m_ResultB = 2032, m_sUnit = "degF";
    }
}

bool CScaledBufferPage::OnOK(std::string& message) {
    if (m_DigitsBefore < 0 || m_DigitsBefore > 6 || m_DigitsAfter < 0 || m_DigitsAfter > 6) {
        message = "Please enter an integer between 0 and 6.";
        return false;
    }
    if (IsHardware() && (m_PulsesPerRev < 1 || m_PulsesPerRev > 99)) {
        message = "Please enter an integer between 1 and 99.";
        return false;
    }
    char item[300];
    std::string d = m_Parms.m_sDriver + ": ";
    if (m_Smooth > 1) {
        d += "Smooth=" + std::to_string(m_Smooth) + ", ";
    }
    if (!m_sTag.empty()) {
        d += "ChannelTag=" + m_sTag + ", ";
    }
    if (m_sSubType != "Disabled") {
        d += "SubType=" + m_sSubType + ", ";
    }
    if (m_LimitPeriod != 0.0) {
        std::snprintf(item, sizeof item, "LimitPeriod=%g, ", m_LimitPeriod);
        d += item;
    }
    if (m_sBusID != "Default") {
        d += "QoxBusID=" + m_sBusID + ", ";
    }
    d += std::string("EdgeType=") + (m_Edge == 'F' ? 'F' : m_Edge == 'B' ? 'B' : 'R') + ", ";
    if (m_PulsesPerRev != 4) {
        d += "PulsesPerRev=" + std::to_string(m_PulsesPerRev) + ", ";
    }
    if (m_BitMask != 0) {
        d += "BitMask=" + std::to_string(m_BitMask) + ", ";
    }
    if (m_bOddFire) {
        d += "OddFire=T, ";
    }
    if (!m_sRefChannel.empty()) {
        d += "RefChannel=" + m_sRefChannel + ", ";
    }
    std::snprintf(item, sizeof item, "(%g=>%g,%g=>%g)[(%g,%g),%c-%d.%dlf,", m_RawA, m_ResultA, m_RawB, m_ResultB,
                  m_Minimum, m_Maximum, m_bHidden ? '!' : '%', m_DigitsBefore + m_DigitsAfter + 1, m_DigitsAfter);
    d += item + m_sUnit + "]";
    m_Parms.m_sDefinition = d;
    if (m_bTimerEnabled && !m_sTimer.empty()) {
        m_Parms.m_sTimer = m_sTimer;
    }
    return m_Parms.PreDefine() != 0;
}
