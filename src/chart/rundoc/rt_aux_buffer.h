#pragma once
// Buffered channels of recorded data: "ScaledBuffer" (raw samples scaled by a two-point line,
// optionally smoothed, with the logger's hardware settings of the input) and "SimpleBuffer"
// (raw samples, read without interpolation).

#include "chart/rundoc/rt_io_scaled.h"

class CRtAux_ScaledBuffer : public CRtIoType<CRtAux_ScaledBuffer, CRtIoScaled> {
public:
    CRtAux_ScaledBuffer();
    CRtAux_ScaledBuffer(const CRtAux_ScaledBuffer&) = default;
    static void Enable();

    void HW_Compile(const char* driverArgs, CRtIo* instanceHeader) override;
    double HW_Function(double* args) override { return args[0]; }
    int Channel_ParmsEdit(CRtParms* parms) override;
    int Channel_ShiftScaling(double dy) override;
    unsigned long Channel_BytesPerSec();

    double m_X1 = 0.0;
    double m_X2 = 1.0;
    double m_Y1 = 0.0;
    double m_Y2 = 1.0;
    std::string m_sChannelTag;
    std::string m_sSubType = "Disabled";
    char m_EdgeType = 'R';
    double m_LimitPeriod = 0.0;  // s
    std::string m_sBusID = "Default";
    int m_PulsesPerRev = 4;
    int m_BitMask = 1;
    int m_OddFire = 0;
    std::string m_sRefChannel;

private:
};

class CRtAux_SimpleBuffer : public CRtIoType<CRtAux_SimpleBuffer> {
public:
    CRtAux_SimpleBuffer();
    CRtAux_SimpleBuffer(const CRtAux_SimpleBuffer&) = default;
    static void Enable();

    void HW_Compile(const char* driverArgs, CRtIo* instanceHeader) override;
    double HW_Function(double* args) override { return args[0]; }
    double Value(double t, int sub) override;
    void StartTime(double& t, int sub) override;
    void EndTime(double& t, int sub) override;
};
