#pragma once
// Channels that re-reference a value at the events of a time-event channel: "ModalReset" starts
// again from 0 at every selected event, "ModalTieZero" is tied to 0 at every selected event with
// the drift between them removed. An event is selected when its code is at least "Event=".

#include "chart/rundoc/rt_io.h"

#include <vector>

class CRtAux_Modal : public CRtIo {
public:
    struct Mark {
        double time = 0.0;   // s, absolute
        double value = 0.0;  // the second argument at that time
    };

    int Compile_C(int bForce) override;
    void HW_Compile(const char* driverArgs, CRtIo* instanceHeader) override;
    double HW_Function(double* args) override;
    using CRtIo::Value;
    double Value(CRtIoTime* ticks) override;
    double Value() override { return 0.0; }
    int Channel_ParmsEdit(CRtParms* parms) override;
    const std::vector<Mark>& Marks() const { return m_Marks; }
    unsigned EventCode() const { return m_EventCode; }

protected:
    CRtAux_Modal(const char* driver, unsigned realSize) : CRtIo(driver, "MODAL", realSize, 0) {}
    CRtAux_Modal(const CRtAux_Modal& prototype) = default;
    // Index of the last mark before t (a mark at t counts as after); -1 when none.
    int markBefore(double t) const;
    double second(double t);
    void step(CRtSeqTime& seq);

    unsigned m_EventCode = 0;
    int m_SeqToggle = 0;
    std::vector<Mark> m_Marks;
    double m_SeqSlope = 0.0;
    double m_SeqOffset = 0.0;
};

class CRtAux_ModalReset : public CRtIoType<CRtAux_ModalReset, CRtAux_Modal> {
public:
    CRtAux_ModalReset() : CRtIoType("ModalReset", sizeof(CRtAux_ModalReset)) {}
    CRtAux_ModalReset(const CRtAux_ModalReset&) = default;
    using CRtAux_Modal::Value;
    double Value(double t, int sub) override;
    double SeqInit(CRtSeqTime& seq, int sub) override;
    double SeqValue(CRtSeqTime& seq, int sub) override;
};

class CRtAux_ModalTieZero : public CRtIoType<CRtAux_ModalTieZero, CRtAux_Modal> {
public:
    CRtAux_ModalTieZero() : CRtIoType("ModalTieZero", sizeof(CRtAux_ModalTieZero)) {}
    CRtAux_ModalTieZero(const CRtAux_ModalTieZero&) = default;
    using CRtAux_Modal::Value;
    double Value(double t, int sub) override;
    double SeqInit(CRtSeqTime& seq, int sub) override;
    double SeqValue(CRtSeqTime& seq, int sub) override;

private:
    bool interval();
};

// "MovAvg": the mean of a buffered channel over its last N + 1 samples, counting only the
// samples at which a second buffered channel is above 0.001.
class CRtAux_MovAvg : public CRtIoType<CRtAux_MovAvg> {
public:
    CRtAux_MovAvg();
    CRtAux_MovAvg(const CRtAux_MovAvg&) = default;
    int Compile_C(int bForce) override;
    void HW_Compile(const char* driverArgs, CRtIo* instanceHeader) override;
    double HW_Function(double* args) override;
    using CRtIo::Value;
    double Value(double t, int sub) override;
    double SeqInit(CRtSeqTime& seq, int sub) override;
    double SeqValue(CRtSeqTime& seq, int sub) override;

private:
    int index(double t, double& frac) const;
    // The sum and count of the valid source samples in the window that ends at sample i.
    void windowSum(int i, double& sum, int& count) const;
    int m_Window = 0;
    CRtIo* m_pSource = nullptr;
    CRtIo* m_pValid = nullptr;
    int m_Used = 0;
};
