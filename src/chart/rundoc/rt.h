#pragma once
// CRt, the run document: the channel table of one logger run or configuration, the time base of
// its data, the acquisition settings, the start and stop expressions, free texts, the timer list
// and the last acquisition error.
//
// Use: CRt::Add_All_Templates() once; then per document define channels (Op_Add, Op_SetAt) or
// load (Serialize), run Op_CompileAll_AB and Op_CompileAll_C, then read values, format them and
// plot, or acquire (BeginDACK, poll Check_DACK_Stop, StopDACK, ClearDACK). Every change to a
// channel from the user interface goes through an edit transaction (CRtParms, rt_parms.h).
//
// Ownership: the document owns its channels; pointers to them stay valid until the channel is
// removed or redefined. Failures throw CRtIoError (rt_io_error.h).
//
// Threads: acquisition ticks run on timer threads and hold Lock() while they sample; the user
// interface takes Lock() around its reads while acquisition runs (the formatted outputs and
// Check_DACK_Stop do so themselves). Everything else runs on the user-interface thread.

#include "chart/rundoc/rt_io.h"
#include "chart/rundoc/rt_io_error.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace VykPlatform {
class MessageHost;
class TimerService;
} // namespace VykPlatform

class CRtIo_Timer;
class CRtDialogHost;

// Where a channel's parameter pages open; the dialogs library answers it, tests record it.
class CRtPageHost {
public:
    virtual ~CRtPageHost() = default;
    // Shows the named page modally over the transaction; returns 1 (OK) or 2 (Cancel).
    virtual int ShowChannelPage(const std::string& title, CRtParms& parms) = 0;
};

class CRt {
public:
    static constexpr int kSchema = 3;
    static constexpr int kMaxTimers = 30;
    static constexpr int kStartStopStack = 100;

    CRt();
    virtual ~CRt();
    CRt(const CRt&) = delete;
    CRt& operator=(const CRt&) = delete;

    // ---- archive ----
    // Loading reads the layout of the archive's object schema (1 to 3; older than 3 has no time
    // base); storing writes schema 3. Throws CRtIoError (33 storing an invalid document, 64 a
    // newer schema, 2 corrupted data) or CArchiveIoError for short input.
    virtual void Serialize(CMfcArchive& ar);
    void SerializeElement(CMfcArchive& ar, int index);

    // ---- hooks ----
    virtual int Rt_Constant(const char* name, double& value);
    virtual void DlgReReadParms() = 0;

    // ---- channel table and editing ----
    CRtIo* Op_Add(const char* type, const char* name, const char* definition, const char* arguments, const char* timer,
                  int priority, int bBuffered, double startVal);
    CRtIo* Op_SetAt(int index, const char* type, const char* name, const char* definition, const char* arguments,
                    const char* timer, int priority, int bBuffered, double startVal);
    CRtIo* Op_InsertAt(int index, const char* type, const char* name, const char* definition, const char* arguments,
                       const char* timer, int priority, int bBuffered, double startVal);
    CRtIo* Op_AddOverwrite(const char* type, const char* name, const char* definition, const char* arguments,
                           const char* timer, int priority, int bBuffered, double startVal);
    void Op_RemoveAt(int index);
    void Remove(CRtIo* channel);
    void RemoveAll();
    void Op_PreDefine(const char* name, const char* definition, const char* type, int index);
    void Op_CompileAll_AB();
    void Op_CompileAll_C();
    void Op_InvalidateAll();
    int Op_InvalidateStrParms(const char* name);
    void Op_RenameReferences(const char* oldName, const char* newName);
    void Op_RenameChannel(int index, const char* newName);
    int Op_NewFile(unsigned flags);
    int Channel_ParmsEdit(int index, int allowProtected, int allowHide);
    void Channel_ParmsReset(int index);

    // ---- acquisition ----
    void BeginDACK();
    void RestartDACK();
    void StopDACK();
    void ClearDACK();
    int IsAcquiringData() const { return m_bAcquiring.load() ? 1 : 0; }
    // The restart flag of the last acquisition start (rings kept where they fit).
    int IsRestart() const { return m_bRestart; }
    void Check_DACK_Stop();
    void Reset_DACK_Stop();
    void Set_TimeLimit(double limit);
    // Records an error raised on a timer thread (the first one stays until reset).
    void RecordError(const CRtIoError& error);
    CRtIoError LastError();
    std::recursive_mutex& Lock() { return m_Lock; }

    // ---- time base ----
    void SetTimeBase(double t);
    void ZeroTimeBase();
    void ShiftTimeBase(double dt);
    void ResetTimeBase() { m_TimeBase = 0.0; }
    double Channel_FileStartTime() const { return m_TimeBase; }

    // ---- settings ----
    double Get_BufferLength() const { return m_BufferLength; }
    void Set_BufferLength(double seconds) { m_BufferLength = seconds; }
    void SetBufferLength(double seconds) { m_BufferLength = seconds; }
    double Get_TimeLimit() const { return m_TimeLimit; }
    // The ring slots the auto-filled channels of the document may take together beyond what
    // the recorded data backs: two rings of the largest size plus eight slots per recorded
    // sample, so a small file cannot ask for gigabytes through many channels computed over a
    // long window.
    long long AutoFill_SlotBudget() const;
    // The slots of auto-filled rings no longer than the longest recorded ring (one value per
    // recorded tick, what a channel derived from the run holds) that the document may take
    // before they too count against the budget: sixteen rings of the largest size (1 GiB of
    // samples), so a long run may carry many derived channels while many definitions over a
    // large run still cannot take all the memory.
    long long AutoFill_BackedSlots() const { return 16LL * m_TickWalkLimit; }
    // Raises CRtIoError 3 ("Out Of RAM While Trying to Define <name>") when a ring of slots for
    // the channel would take the auto-filled rings past the budget: the slots of each ring
    // beyond the longest recorded ring count, and those within it once they pass
    // AutoFill_BackedSlots together.
    void AutoFill_CheckSlots(CRtIo* channel, long long slots) const;
    double Get_UpdateTime() const { return m_UpdateTime; }
    void Set_UpdateTime(double seconds) { m_UpdateTime = seconds; }
    const std::string& Get_StartExpression() const { return m_sStartExpression; }
    void Set_StartExpression(const std::string& text) { m_sStartExpression = text; }
    const std::string& Get_StopExpression() const { return m_sStopExpression; }
    void Set_StopExpression(const std::string& text) { m_sStopExpression = text; }
    const std::string& Get_Header() const { return m_sHeader; }
    void Set_Header(const std::string& text) { m_sHeader = text; }
    const std::string& Get_Footer() const { return m_sFooter; }
    void Set_Footer(const std::string& text) { m_sFooter = text; }
    const std::string& Get_StartScript() const { return m_sStartScript; }
    void Set_StartScript(const std::string& text) { m_sStartScript = text; }
    const std::string& Get_StopScript() const { return m_sStopScript; }
    void Set_StopScript(const std::string& text) { m_sStopScript = text; }
    bool IsValid() const { return m_bValid != 0; }

    // ---- look-ups ----
    int Total_Channels() const { return static_cast<int>(m_Channels.size()); }
    CRtIo* Channel(int index) const;
    CRtIo_Timer* Timer_Channel(int index) const;
    int Channel_ID(const char* name) const;
    int Channel_ID_Verify(const char* name) const;
    int Channel_Index(const CRtIo* channel) const;
    int Channel_TypeID(const char* type, int n) const;
    int Channel_TypeID(int index) const;
    int Channel_TypeID(const CRtIo* channel) const;
    double Get_TimeStart(CRtIo* a, CRtIo* b);
    double Get_TimeEnd(CRtIo* a, CRtIo* b);
    CRtIo_Timer* Get_Granulity_Timer(int index);
    std::string GetAllocate_Timer(const char* driver, const char* name, double period);

    int Timers_GetSize() const { return static_cast<int>(m_Timers.size()); }
    CRtIo_Timer* Timers_GetTimer(int i) const { return m_Timers[static_cast<std::size_t>(i)]; }
    double Timers_Period(int i) const;
    void Timers_Add(CRtIo_Timer* timer) { m_Timers.push_back(timer); }
    void Timers_InsertAt(int i, CRtIo_Timer* timer);
    void Timers_RemoveAt(int i);

    // ---- by-index channel accessors: the channel's own, for the channel at the index ----
    std::string Channel_Name(int i) const { return text(i, &CRtIo::Channel_Name); }
    std::string Channel_Driver(int i) const { return Channel(i) ? Channel(i)->Channel_Driver() : ""; }
    std::string Channel_Definition(int i) const { return text(i, &CRtIo::Channel_Definition); }
    std::string Channel_DefSansDriver(int i) const { return Channel(i) ? Channel(i)->Channel_DefSansDriver() : ""; }
    std::string Channel_Arguments(int i) const { return text(i, &CRtIo::Channel_Arguments); }
    std::string Channel_Timer(int i) const { return text(i, &CRtIo::Channel_Timer); }
    std::string Channel_Unit(int i) const { return text(i, &CRtIo::Channel_Unit); }
    std::string Channel_ON_Name(int i) const { return text(i, &CRtIo::Channel_ON_Name); }
    std::string Channel_CFormat(int i) const { return text(i, &CRtIo::Channel_CFormat); }
    std::string Channel_OFF_Name(int i) const { return text(i, &CRtIo::Channel_OFF_Name); }
    std::string Channel_Type(int i) const { return text(i, &CRtIo::Channel_Type); }
    int Channel_Instance(int i) const { return Channel(i) ? Channel(i)->Channel_Instance() : 0; }
    int Channel_ArgNumber(int i) const { return Channel(i) ? Channel(i)->Channel_ArgNumber() : 0; }
    int Channel_Priority(int i) const { return Channel(i) ? Channel(i)->Channel_Priority() : 0; }
    int Channel_TCount(int i, const CRtIoTime* ticks) const { return Channel(i) ? Channel(i)->Channel_TCount(ticks) : 0; }
    double Channel_Period(int i) const { return Channel(i) ? Channel(i)->Channel_Period() : 0.0; }
    int Channel_BuffBegCnt(int i) const { return Channel(i) ? Channel(i)->Channel_BuffBegCnt() : 0; }
    int Channel_BuffEndCnt(int i) const { return Channel(i) ? Channel(i)->Channel_BuffEndCnt() : 0; }
    double Channel_BuffBegSec(int i) const { return Channel(i) ? Channel(i)->Channel_BuffBegSec() : 0.0; }
    double Channel_BuffEndSec(int i) const { return Channel(i) ? Channel(i)->Channel_BuffEndSec() : 0.0; }
    double Channel_ProtBegSec(int i) const { return Channel(i) ? Channel(i)->Channel_ProtBegSec() : 0.0; }
    double Channel_ProtEndSec(int i) const { return Channel(i) ? Channel(i)->Channel_ProtEndSec() : 0.0; }
    void Set_ProtBegCnt(int i, int count) { if (Channel(i)) Channel(i)->Set_ProtBegCnt(count); }
    void Set_ProtEndCnt(int i, int count) { if (Channel(i)) Channel(i)->Set_ProtEndCnt(count); }
    void Set_ProtBegSec(int i, double t) { if (Channel(i)) Channel(i)->Set_ProtBegSec(t); }
    void Set_ProtEndSec(int i, double t) { if (Channel(i)) Channel(i)->Set_ProtEndSec(t); }
    void Channel_StartTime(int i, double& t) { if (Channel(i)) Channel(i)->StartTime(t, 0); }
    int TickWalkLimit() const { return m_TickWalkLimit; }
    void Channel_EndTime(int i, double& t) { if (Channel(i)) Channel(i)->EndTime(t, 0); }
    int Channel_ShiftScaling(int i, double dy) { return Channel(i) ? Channel(i)->Channel_ShiftScaling(dy) : 0; }
    bool Channel_IS_Defined(int i) const { return test(i, CRtIo::kDefined); }
    bool Channel_IS_Compiled(int i) const { return test(i, CRtIo::kCompiled); }
    bool Channel_IS_Timer(int i) const { return test(i, CRtIo::kTimer); }
    bool Channel_IS_Inverted(int i) const { return test(i, CRtIo::kInverted); }
    bool Channel_IS_Instance(int i) const { return test(i, CRtIo::kInstance); }
    bool Channel_IS_Buffered(int i) const { return test(i, CRtIo::kBuffered); }
    bool Channel_IS_Timed(int i) const { return Channel(i) && Channel(i)->Channel_IS_Timed(); }
    bool Channel_IS_Protected(int i) const { return Channel(i) && Channel(i)->Channel_IS_Protected(); }
    bool Channel_IS_Empty(int i) const { return Channel(i) && Channel(i)->Channel_IS_Empty(); }
    bool Channel_IS_Template(int i) const { return test(i, CRtIo::kTemplate); }
    bool Channel_IS_Digital(int i) const { return test(i, CRtIo::kDigital); }
    bool Channel_IS_AutoFilled(int i) const { return test(i, CRtIo::kAutoFilled); }
    bool Channel_IS_ProtectedHW(int i) const { return test(i, CRtIo::kProtectedHW); }
    bool Channel_IS_EnumFormat(int i) const { return test(i, CRtIo::kEnumFormat); }
    bool Channel_IS_TimeEvents(int i) const { return test(i, CRtIo::kTimeEvents); }

    // ---- formatted output ----
    void Channel_Format_Out(int index, std::string& out);
    void Channel_Format_Out(int index, double t, std::string& out);
    void Channel_Format_RawOut(int index, std::string& out);
    void Channel_Format_RawOut(int index, double t, std::string& out);
    void Channel_Format_Out(const char* name, std::string& out);
    void Channel_Format_Out(const char* name, double t, std::string& out);
    void Channel_Format_RawOut(const char* name, std::string& out);
    void Channel_Format_RawOut(const char* name, double t, std::string& out);
    void Channel_AvgFormat_Out(int index, double t0, double t1, std::string& out);
    void Channel_MinFormat_Out(int index, double t0, double t1, std::string& out);
    void Channel_MaxFormat_Out(int index, double t0, double t1, std::string& out);

    // ---- prototypes (rt_templates.cpp) ----
    static void Add_All_Templates();
    static void Add_Template(CRtIo* prototype);
    static int Template_ID(const char* driver, const char* driverArgs, int bHeader);
    static int Template_ID(const char* name);
    static CRtIo* Template(int i);
    static int Total_Templates();
    static const char* Template_Types(int i);
    static const char* Template_Driver(int i);
    static int Template_Compile_Check(int i, const char* driverArgs);
    static int Template_RealSize(int i);
    static int Template_IS_Instance(int i);
    static int Template_IS_ProtectedHW(int i);

    // ---- folders and files ----
    static void Set_Default_Directory(const char* folder);
    static void Set_Help_Directory(const char* folder);
    static const std::string& Default_Directory();
    static const std::string& Help_Directory();
    static void Time_SpFormat(double days, std::string& out);
    // The path of a file a definition names (lookup, data and lap files). A bare or relative
    // name is taken in the default folder; a name that climbs out of it ("..") is refused, and
    // so is an absolute path unless the user chose it in a file dialog (Allow_Chosen_File).
    static bool Resolve_Data_File(const std::string& name, std::string& path);
    static void Allow_Chosen_File(const std::string& path);
    int Load_File(const char* path);

    // ---- the services the document uses ----
    VykPlatform::TimerService& Timers() const { return *m_pTimerService; }
    void SetTimerService(VykPlatform::TimerService* service);
    VykPlatform::MessageHost& Messages() const { return *m_pMessageHost; }
    void SetMessageHost(VykPlatform::MessageHost* host);
    CRtPageHost* Pages() const { return m_pPageHost; }
    void SetPageHost(CRtPageHost* host) { m_pPageHost = host; }
    // Where the document's own dialogs open; none: they answer Cancel.
    CRtDialogHost* Dialogs() const { return m_pDialogHost; }
    void SetDialogHost(CRtDialogHost* host) { m_pDialogHost = host; }

    // ---- the viewer's run-time fields (not archived) ----
    CRtIo* m_pLapMarkers = nullptr;     // the lap-marker channel
    int m_AltAxisChannel = -1;          // channel index of the alternate axis
    int m_bConfigMode = 0;              // the document is a configuration, not a run
    unsigned m_BaudRate = 38400;        // bit/s of the serial link
    double m_RefreshPeriod = 0.1;       // s between screen refreshes during acquisition
    CRtIoError m_PendingError;          // an acquisition error awaiting the viewer (code 0: none)

    static int m_iTimeMode;             // 1 once a day-count timer was defined
    static std::string m_sSerialDevice; // "COM1"

    // Kept settings of the embedding program: archived, not interpreted here.
    std::int32_t m_Kept1 = 0;
    std::int32_t m_Kept2 = 0;
    std::string m_sKept1;
    double m_KeptMin1 = -1.0;
    double m_KeptMax1 = 1.0;
    std::string m_sKept2;
    double m_KeptMin2 = -1.0;
    double m_KeptMax2 = 1.0;
    // The most ticks one auto-fill or windowed statistic walks, and so the largest auto-filled
    // ring: no channel holds more samples than that. A document that only checks its reads (a
    // fuzz run) may take fewer.
    int m_TickWalkLimit = CRtIo::kMaxAutoFillSlots;

private:
    friend class CRtIo;
    friend class CRtIo_Timer;

    std::string text(int i, const std::string& (CRtIo::*get)() const) const {
        CRtIo* c = Channel(i);
        return c ? (c->*get)() : std::string();
    }
    bool test(int i, std::uint32_t bit) const { return Channel(i) && (Channel(i)->Flags() & bit) != 0; }

    CRtIo* Define(int index, const char* type, const char* name, const char* definition, const char* arguments,
                  const char* timer, int priority, int bBuffered, double startVal);
    // Parses the definition's head; throws 28, 12 or 14. Returns the template index.
    int ParseDefinitionHead(const std::string& definition, int& instance, bool& header) const;
    void RemoveSlot(int index);
    void DeleteChannel(int index);
    void Compile_StartStopExpr(const std::string& text, bool bStart);
    void Evaluate_StartStopExpr(bool bStart);
    void beginDACK(int restart);
    void stopStarted(const std::vector<CRtIo*>& started);
    template <typename Accumulate>
    void windowStatistic(int index, double t0, double t1, std::string& out, double initial, Accumulate accumulate,
                         bool mean);
    void formatValue(CRtIo* channel, double value, std::string& out);

    double m_BufferLength = 10.0;
    double m_TimeLimit = 10.0;
    double m_UpdateTime = 0.1;
    double m_TimeBase = 0.0;
    std::atomic<bool> m_bAcquiring{false};
    std::vector<std::unique_ptr<CRtIo>> m_Channels;
    std::string m_sStartExpression;
    std::string m_sStopExpression;
    std::vector<CRtIo_Timer*> m_Timers;
    std::string m_sHeader;
    std::string m_sFooter;
    std::string m_sStartScript;
    std::string m_sStopScript;
    std::unique_ptr<CRtIo> m_pPreDefined;
    CRtIoError m_LastError;
    int m_bRestart = 0;
    int m_bValid = 0;
    std::vector<CRtIoToken> m_StartProgram;
    std::vector<CRtIoToken> m_StopProgram;

    std::recursive_mutex m_Lock;
    VykPlatform::TimerService* m_pTimerService;
    VykPlatform::MessageHost* m_pMessageHost;
    CRtPageHost* m_pPageHost = nullptr;
    CRtDialogHost* m_pDialogHost = nullptr;
};

// The run document as programs create it: the hook the viewer's documents override is empty.
class CRtDocument : public CRt {
public:
    CRtDocument() = default;
    void DlgReReadParms() override {}
    // 2 while acquisition runs, else the channel's parameter page and its result.
    int DlgParmsEdit(int index, int allowProtected, int allowHide);
    // The timing, time-boundary and telemetering dialogs; 1 for OK, 2 for Cancel.
    int DlgTimingParms();
    int DlgTimeBoundaries();
    int DlgTelemParms();
    // "IO Channel Edit" with its four options; nothing while acquisition runs.
    void DlgChannelsMaintenance(int allowProtected, int allowFullEdit, int allowEasyEdit, int allowRearrange);
};
