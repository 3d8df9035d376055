#pragma once
// "Derivative" (rate of change of one expression, optionally smoothed), "Integrator" (running
// integral by the rectangle rule) and "UnixTime" (a recorded clock: ring words read as unsigned
// integers). Derivative and Integrator are auto-filled from their sources in pass C.

#include "chart/rundoc/rt_io.h"

class CRtAux_Derivative : public CRtIoType<CRtAux_Derivative> {
public:
    CRtAux_Derivative();
    CRtAux_Derivative(const CRtAux_Derivative&) = default;
    int Compile_C(int bForce) override;
    void HW_Compile(const char* driverArgs, CRtIo* instanceHeader) override;
    double HW_Function(double* args) override;
    void BeginDACK(double bufferSeconds) override;
    double Value(double t, int sub) override;
    double Value(CRtIoTime* ticks) override;
    double SeqInit(CRtSeqTime& seq, int sub) override;
    double SeqValue(CRtSeqTime& seq, int sub) override;
    void StartTime(double& t, int sub) override;
    void EndTime(double& t, int sub) override;
    int Channel_ParmsEdit(CRtParms* parms) override;
    int Smoothing() const { return m_Smooth; }

private:
    int m_Smooth = 1;
    double m_Previous = 0.0;
};

class CRtAux_Integrator : public CRtIoType<CRtAux_Integrator> {
public:
    CRtAux_Integrator();
    CRtAux_Integrator(const CRtAux_Integrator&) = default;
    int Compile_C(int bForce) override;
    void HW_Compile(const char* driverArgs, CRtIo* instanceHeader) override;
    double HW_Function(double* args) override;
    void BeginDACK(double bufferSeconds) override;
    double Value(double t, int sub) override;
    double Value(CRtIoTime* ticks) override;
    double Value() override;
    double Value_Count(int k) override;
    double SeqInit(CRtSeqTime& seq, int sub) override;
    double SeqValue(CRtSeqTime& seq, int sub) override;
    int Channel_ParmsEdit(CRtParms* parms) override;

    // 1 when the definition starts the integral from zero ("Start=").
    int HasStart() const { return m_HasStart; }

private:
    int m_HasStart = 0;
    double m_Start = 0.0;  // s, absolute
    double m_Sum = 0.0;
};

class CRtAux_UnixTime : public CRtIoType<CRtAux_UnixTime> {
public:
    CRtAux_UnixTime();
    CRtAux_UnixTime(const CRtAux_UnixTime&) = default;
    void HW_Compile(const char* driverArgs, CRtIo* instanceHeader) override;
    double HW_Function(double* args) override { return args[0]; }
    double Value(double t, int sub) override;
    double Value(CRtIoTime* ticks) override;
    double SeqInit(CRtSeqTime& seq, int sub) override;
    double SeqValue(CRtSeqTime& seq, int sub) override;
};
