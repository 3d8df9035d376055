#pragma once
// Timer channels: a channel whose value is time. A timer keeps the document's timer list
// ordered by period (finest first, at most 30) and during acquisition samples the channels
// registered with it on every tick. BogoTimer keeps its period as defined; WinTimer truncates it
// to whole milliseconds. Ticks come from the document's timer service (platform/mfc), each on a
// thread of its own; a tick holds the document's lock while it samples.
//
// CRtIoTime walks recorded data tick by tick over several timers at once.

#include "chart/rundoc/rt_io.h"

#include <atomic>
#include <climits>

struct CRtIoTime {
    static constexpr int kEntries = 31;
    struct Entry {
        double next = 0.0;    // next tick time
        double period = -1.0; // -1 marks the end
        int count = 0;        // tick count
    };
    Entry entries[kEntries];
    int current = 0;
    int end = 0;
    CRt* document = nullptr;

    // For the timers from position `first` on: tick counts at t and the next tick times.
    void Start(CRt* rt, double t, int first);
    // One tick of the current timer; coarser timers follow when their next tick is not after it.
    void Advance();
    int Count() const { return entries[current].count; }
};

class CRtIo_Timer : public CRtIo {
public:
    ~CRtIo_Timer() override;

    void Serialize(CMfcArchive& ar) override;
    void HW_PreCompile(const char* driverArgs, CRtIo* instanceHeader, int index) override;
    void HW_Compile(const char* driverArgs, CRtIo* instanceHeader) override;
    double HW_Function(double* args) override;
    void FormatOut(std::string& out, double value) override;
    void BeginDACK(double bufferSeconds) override;
    void StopDACK() override;
    void ClearDACK() override;
    double Value(double t, int sub) override;
    double Value(CRtIoTime* ticks) override;
    double Value() override;
    double SeqInit(CRtSeqTime& seq, int sub) override;
    double SeqValue(CRtSeqTime& seq, int sub) override;
    virtual double Quantize_Period(double requested) = 0;

    // One period: sample the registered channels, or record the time limit. Never throws.
    void Tick();
    void Add_Channel(CRtIo* channel);
    void Remove_Channel(CRtIo* channel);
    // Leaves the document's timer list; refused with 26 while channels are registered.
    void LeaveTimerList();
    bool HasSampledChannels() const { return !m_SampledChannels.empty(); }
    const std::vector<CRtIo*>& SampledChannels() const { return m_SampledChannels; }

    double Period() const { return m_Period; }
    int TimerIndex() const { return m_TimerIndex; }
    void SetTimerIndex(int index) { m_TimerIndex = index; }
    int TickCount() const { return m_TickCount.load(); }
    int TickLimit() const { return m_TickLimit; }
    // Sets the tick limit for a time limit: limit / period, held to what 32 bits count.
    void Set_TickLimit(double timeLimit);

protected:
    CRtIo_Timer(const char* driver, unsigned realSize);
    CRtIo_Timer(const CRtIo_Timer& prototype);

    void compile(const char* driverArgs, bool preCheck, int index);

    double m_Period = 0.0;
    int m_TimerIndex = -1;
    std::atomic<int> m_TickCount{0};
    int m_TickLimit = 0;
    std::vector<CRtIo*> m_SampledChannels;
};

// The timers of the operating system's periodic service; the id lives in the channel.
class CRtIo_SystemTimer : public CRtIo_Timer {
public:
    ~CRtIo_SystemTimer() override;
    void BeginDACK(double bufferSeconds) override;
    void StopDACK() override;
    void ClearDACK() override;
    unsigned TimerId() const { return m_TimerId; }

protected:
    using CRtIo_Timer::CRtIo_Timer;
    unsigned m_TimerId = 0;
};

class CRtAux_BogoTimer : public CRtIoType<CRtAux_BogoTimer, CRtIo_SystemTimer> {
public:
    CRtAux_BogoTimer();
    CRtAux_BogoTimer(const CRtAux_BogoTimer&) = default;
    double Quantize_Period(double requested) override { return requested; }
};

class CRtAux_WinTimer : public CRtIoType<CRtAux_WinTimer, CRtIo_SystemTimer> {
public:
    CRtAux_WinTimer();
    CRtAux_WinTimer(const CRtAux_WinTimer&) = default;
    double Quantize_Period(double requested) override;
};
