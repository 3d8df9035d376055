#pragma once
// Channels computed from other channels: "Calculation" (one expression, optionally smoothed by
// a moving average of n samples, then auto-filled in pass C), "BitMask" (bits of a value as 0
// or 1) and "Attached" (one sub-value of a channel that carries several).

#include "chart/rundoc/rt_io.h"

class CRtAux_Calculation : public CRtIoType<CRtAux_Calculation> {
public:
    CRtAux_Calculation();
    CRtAux_Calculation(const CRtAux_Calculation&) = default;
    int Compile_C(int bForce) override;
    void HW_Compile(const char* driverArgs, CRtIo* instanceHeader) override;
    double HW_Function(double* args) override { return args[0]; }
    double Value(double t, int sub) override;
    double Value(CRtIoTime* ticks) override;
    double SeqInit(CRtSeqTime& seq, int sub) override;
    double SeqValue(CRtSeqTime& seq, int sub) override;
    void StartTime(double& t, int sub) override;
    void EndTime(double& t, int sub) override;
    int Channel_ParmsEdit(CRtParms* parms) override;
    int Smoothing() const { return m_Param; }

private:
    bool smoothedRing() const { return Channel_IS_Buffered() && m_Param > 1; }
    int m_Param = 1;  // smoothing count n, 1 = none
};

class CRtAux_BitMask : public CRtIoType<CRtAux_BitMask> {
public:
    CRtAux_BitMask();
    CRtAux_BitMask(const CRtAux_BitMask&) = default;
    void HW_Compile(const char* driverArgs, CRtIo* instanceHeader) override;
    double HW_Function(double* args) override;
    int Channel_ParmsEdit(CRtParms* parms) override;
    unsigned Mask() const { return static_cast<unsigned>(m_Param); }

private:
    int m_Param = 0;  // the mask
};

class CRtAux_Attached : public CRtIoType<CRtAux_Attached> {
public:
    CRtAux_Attached();
    CRtAux_Attached(const CRtAux_Attached&) = default;
    int Compile_C(int bForce) override;
    void HW_Compile(const char* driverArgs, CRtIo* instanceHeader) override;
    double HW_Function(double* args) override;
    double Value(double t, int sub) override;
    double SeqInit(CRtSeqTime& seq, int sub) override;
    double SeqValue(CRtSeqTime& seq, int sub) override;
    void StartTime(double& t, int sub) override;
    void EndTime(double& t, int sub) override;
    int Channel_ParmsEdit(CRtParms* parms) override;

    // The sub-value number of the source channel that this channel takes.
    int Feed() const { return m_Param; }

private:
    // The attached channel while this channel is compiled (a removed source invalidates it).
    CRtIo* attached() const { return Channel_IS_Compiled() ? m_pAttached : nullptr; }
    int m_Param = 0;                  // the sub-value number
    CRtIo* m_pAttached = nullptr;     // set in pass C; not owned
};

// Shows the page of that title through the document's page host (2 without one).
int ShowChannelPage(CRtIo& channel, CRtParms* parms, const char* title);
