/*
 * Turns the text definitions of two channel kinds into settings and reads their recorded samples.
 * For the scaled kind, compiling takes keyword settings first, then a two-point line, then the
 * unit, and reduces the line to a gain and an offset. A shift of that scaling does not touch these
 * members: it edits the definition text and hands it to a transaction. The simple kind has only a
 * unit and reads its samples with a smoothing width of 0.
 */
#include "chart/rundoc/rt_aux_buffer.h"

#include "chart/rundoc/rt.h"
#include "chart/rundoc/rt_aux_calc.h"
#include "chart/rundoc/rt_parms.h"
#include "chart/rundoc/rt_prototype.h"
#include "chart/rundoc/rt_scaling.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Two points closer than this cannot define a line.
constexpr double kSamePoint = 1e-100;

} // namespace

// ---- ScaledBuffer ----

CRtAux_ScaledBuffer::CRtAux_ScaledBuffer()
    : CRtIoType("ScaledBuffer", "ANALOG\nBBANALOG\nRPM\nVOLTAGE\nTEMP\nCOUNT\nHWRPM\nHWVOLTAGE\nHWTEMP\nHWSECRPM",
                sizeof(CRtAux_ScaledBuffer), kProtectedHW) {}

void CRtAux_ScaledBuffer::HW_Compile(const char* driverArgs, CRtIo* /*instanceHeader*/) {
    m_ArgNumber = 1;
    m_Smooth = 1;
    m_sChannelTag.clear();
    m_sSubType = "Disabled";
    m_EdgeType = 'R';
    m_LimitPeriod = 0.0;
    m_sBusID = "Default";
    m_PulsesPerRev = 4;
    m_BitMask = 1;
    m_OddFire = 0;
    m_sRefChannel.clear();
    // The defaults above come first because one object can be compiled again, and a keyword left
    // out of the new text must not keep its old value.
    std::string text = driverArgs;
    std::string name;
    std::string value;
    while (Parse_Token(text, name, value)) {
        if (name == "Smooth") {
            m_Smooth = std::atoi(value.c_str());
        } else if (name == "ChannelTag") {
            m_sChannelTag = value;
        } else if (name == "SubType") {
            m_sSubType = value;
        } else if (name == "EdgeType") {
            m_EdgeType = value.empty() ? '\0' : value[0];
        } else if (name == "LimitPeriod") {
            m_LimitPeriod = std::atof(value.c_str());
        } else if (name == "QoxBusID") {
            m_sBusID = value;
        } else if (name == "PulsesPerRev") {
            m_PulsesPerRev = std::atoi(value.c_str());
        } else if (name == "BitMask") {
            m_BitMask = std::atoi(value.c_str());
        } else if (name == "OddFire") {
            m_OddFire = !value.empty() && value[0] == 'T';
        } else if (name == "RefChannel") {
            m_sRefChannel = value;
        } else {
            Fail(65, name);
        }
    }
    // What the keyword loop leaves in text is the scaling, followed by the unit.
    CRtScaling s;
    if (CRtScaling::Read(text.c_str(), s) == 0) {
        Fail(5, text);
    }
    // The x span is the divisor below, and a zero y span would give every sample the same value.
    if (std::fabs(s.y2 - s.y1) < kSamePoint || std::fabs(s.x2 - s.x1) < kSamePoint) {
        Fail(43);
    }
    // Points (1, 10) and (5, 90) give a gain of 80 / 4 = 20 and an offset of 10 - 20 * 1 = -10, so
    // a raw 3 reads as 50.
    m_Gain = (s.y2 - s.y1) / (s.x2 - s.x1);
    m_Offset = s.y1 - m_Gain * s.x1;
    m_X1 = s.x1;
    m_X2 = s.x2;
    m_Y1 = s.y1;
    m_Y2 = s.y2;
    Parse_Channel_Unit(text.c_str(), ')');
}

int CRtAux_ScaledBuffer::Channel_ParmsEdit(CRtParms* parms) {
    return ShowChannelPage(*this, parms, "Scaled Buffer Channel Parameters");
}

unsigned long CRtAux_ScaledBuffer::Channel_BytesPerSec() {
    if (m_sType.rfind("HW", 0) != 0 || m_sSubType == "Disabled") {
        return 0;
    }
    double p = Channel_Period();
    if (p < 1e-11) {
        return 0;
    }
    // Two bytes per sample at the rounded rate: a period of 0.01 s gives 100 samples and 200
    // bytes. The cap is applied before the cast, so doubling still fits 32 bits.
    return 2ul * static_cast<unsigned long>(std::min(1.0 / p + 0.5, 2.0e9));
}

int CRtAux_ScaledBuffer::Channel_ShiftScaling(double dy) {
    std::size_t bracket = m_sDefinition.rfind('[');
    if (bracket == std::string::npos) {
        return 0;
    }
    std::size_t open = m_sDefinition.rfind('(', bracket);
    if (open == std::string::npos) {
        return 0;
    }
    CRtScaling s;
    if (CRtScaling::Read(m_sDefinition.c_str() + open, s) == 0) {
        return 0;
    }
    // Moving both y values by dy keeps the gain and moves the offset by dy.
    s.y1 += dy;
    s.y2 += dy;
    std::string definition = m_sDefinition.substr(0, open) + s.Text() + " " + m_sDefinition.substr(bracket);
    CRtParms parms(CRtParms::opShiftScaling, 1, 1, m_pRt, Channel_Index(), -1, "");
    parms.m_sDefinition = definition;
    parms.DoIt();
    return 1;
}

void CRtAux_ScaledBuffer::Enable() { CRt::Add_Template(&RtPrototype<CRtAux_ScaledBuffer>()); }

// ---- SimpleBuffer ----

CRtAux_SimpleBuffer::CRtAux_SimpleBuffer() : CRtIoType("SimpleBuffer", "", sizeof(CRtAux_SimpleBuffer), 0) {}

void CRtAux_SimpleBuffer::HW_Compile(const char* driverArgs, CRtIo* /*instanceHeader*/) {
    m_ArgNumber = 1;
    Parse_Channel_Unit(driverArgs, '\0');
}

double CRtAux_SimpleBuffer::Value(double t, int /*sub*/) {
    // Buffer_Sample needs somewhere to put f, which is then ignored.
    double f = 0.0;
    return Sample(Buffer_Sample(t, f));
}

void CRtAux_SimpleBuffer::StartTime(double& t, int /*sub*/) { Smoothed_StartTime(t, 0); }

void CRtAux_SimpleBuffer::EndTime(double& t, int /*sub*/) { Smoothed_EndTime(t, 0); }

void CRtAux_SimpleBuffer::Enable() { CRt::Add_Template(&RtPrototype<CRtAux_SimpleBuffer>()); }
