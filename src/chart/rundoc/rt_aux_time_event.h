#pragma once
// "TimeEvent": a list of timed events, each a time and an unsigned code (a lap's beacon
// markers, for instance). Times are kept relative to the document's time base and given out
// absolute, so moving the time base moves the events. Its value at a time is the code of an
// event within half the finest timer's period; drawn sequentially, each event is a pulse.

#include "chart/rundoc/rt_io.h"

class CRtAux_TimeEvent : public CRtIoType<CRtAux_TimeEvent> {
public:
    struct Event {
        double time = 0.0;  // s, relative to the document's time base
        unsigned code = 0;
    };

    CRtAux_TimeEvent();
    CRtAux_TimeEvent(const CRtAux_TimeEvent&) = default;
    static void Enable();

    void Serialize(CMfcArchive& ar) override;
    void HW_Compile(const char* driverArgs, CRtIo* instanceHeader) override;
    double HW_Function(double* args) override;
    double Value(double t, int sub) override;
    double Value(CRtIoTime* ticks) override;
    double Value() override { return 0.0; }
    double SeqInit(CRtSeqTime& seq, int sub) override;
    double SeqValue(CRtSeqTime& seq, int sub) override;
    void StartTime(double& t, int sub) override;
    void EndTime(double& t, int sub) override;
    int Channel_ParmsEdit(CRtParms* parms) override;

    void EV_Insert(double t, unsigned code);
    int EV_InsertIndex(double t) const;
    void EV_Remove(int i);
    void EV_RemoveAll() { m_Events.clear(); }
    void EV_Change(int i, unsigned code) { m_Events[static_cast<std::size_t>(i)].code = code; }
    void EV_SetEvent(int i, unsigned code) { EV_Change(i, code); }
    double EV_Time(int i) const;
    unsigned EV_Event(int i) const { return m_Events[static_cast<std::size_t>(i)].code; }
    int EV_Size() const { return static_cast<int>(m_Events.size()); }
    int EV_FindNextMatch(int from, unsigned code) const;
    int EV_FindNextPMatch(int from, unsigned code) const;
    double EV_SeqEventTime(unsigned code, int n) const;
    const std::vector<Event>& Events() const { return m_Events; }
    std::vector<Event>& Events() { return m_Events; }

private:
    // First position whose relative time is not below rel.
    int lowerBound(double rel) const;
    std::vector<Event> m_Events;
    int m_SeqState = 0;
};
