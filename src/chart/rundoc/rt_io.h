#pragma once
// CRtIo, one channel of a run document, and what every channel type shares: identity and
// definition texts, the compiled argument program, the sample ring with its time mapping, the
// current value, the protection window, the unit and display format.
//
// A channel is made by cloning a registered prototype of its type (rt_templates.cpp) and
// belongs to one document (CRt), which deletes it. Its life: Define -> Compile_A (the type's
// HW_Compile reads the definition) -> Compile_B (the argument program) -> recursion check ->
// Compile_C (auto-filled rings) -> BeginDACK, ticks (GetSample), StopDACK -> reads.
//
// Time: absolute sample k of a channel is at the document's time base + k x its timer's period.
// Samples are 32-bit floats, times and values 64-bit reals. Failures throw CRtIoError.

#include "chart/rundoc/rpn_compiler.h"
#include "chart/rundoc/rt_io_buffer.h"
#include "chart/rundoc/rt_io_error.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CMfcArchive;
class CRt;
class CRtIo;
class CRtIo_Timer;
class CRtParms;
struct CRtIoTime;

// One step of a compiled argument program (kinds as RpnItem; channels by pointer).
struct CRtIoToken {
    std::int32_t kind = RpnItem::kEnd;
    union {
        CRtIo* channel;
        double value;
        RpnFunction0 f0;
        RpnFunction1 f1;
        RpnFunction2 f2;
        RpnFunction3 f3;
    };
    CRtIoToken() : value(0.0) {}
};

// The sequential drawing cursor: the drawing time, the earliest next sample time of the
// channels read so far, and the end of the pass.
// One range of a hardware input: the raw counts of its ends and the physical values they read
// as. A table of ranges ends with an entry whose raw low and raw high are both 0.
struct CRtIo_GainTable {
    int setting = 0;  // the hardware's own code for the range
    std::int32_t rawLow = 0;
    std::int32_t rawHigh = 0;
    double low = 0.0;
    double high = 0.0;
};

struct CRtSeqTime {
    double t = 0.0;
    double next = 0.0;
    double end = 0.0;
};

class CRtIo {
public:
    // Rings no larger than this are filled after the fact (64 MB of samples, 4.6 hours at 1 kHz);
    // a longer window, such as "continue until stopped" with no recorded source, is cut to it,
    // and a smoothing width read from a definition is held to it.
    static constexpr int kMaxAutoFillSlots = 16777216;
    // Flag bits of m_Flags.
    enum : std::uint32_t {
        kDefined = 0x1,
        kCompiled = 0x2,
        kTimer = 0x4,
        kDigital = 0x8,
        kInverted = 0x10,
        kInstance = 0x20,
        kBuffered = 0x40,
        kDateDisplay = 0x80,
        kRange = 0x100,
        kTemplate = 0x200,
        kAutoFilled = 0x400,
        kProtectedHW = 0x800,
        kDisabled = 0x1000,
        kEnumFormat = 0x2000,
        kTimeEvents = 0x4000,
        kReverseLookup = 0x8000,
        kDayCount = 0x10000,
        kAfReady = 0x20000
    };
    static constexpr int kArgNumberUnset = 10000;
    static constexpr int kProgramStack = 30;       // values a channel program may need
    static constexpr int kNoTimerIndex = 30;       // MinTimerIndex's start: no timer found

    CRtIo();
    virtual ~CRtIo();
    // A fresh channel of this channel's type, carrying its constants and none of its state.
    virtual std::unique_ptr<CRtIo> Clone() const = 0;

    // ---- virtual operations, in the base's order ----
    virtual void Serialize(CMfcArchive& ar);
    virtual int Compile_C(int bForce);
    virtual void HW_PreCompile(const char* driverArgs, CRtIo* instanceHeader, int index);
    virtual void HW_Compile(const char* driverArgs, CRtIo* instanceHeader) = 0;
    virtual int HW_Compile_Check(const char* driverArgs);
    virtual double HW_Function(double* args) = 0;
    virtual void FormatOut(std::string& out, double value);
    virtual void BeginDACK(double bufferSeconds);
    virtual void StopDACK();
    virtual void ClearDACK();
    virtual void GetSample();
    virtual void ShiftTimeBase(double seconds);
    virtual void Enum_Log(std::vector<std::string>& lines);
    virtual int NewFile(unsigned flags);
    virtual double Value(double t, int sub);
    virtual double Value(CRtIoTime* ticks);
    virtual double Value();
    virtual double Value_Count(int k);
    virtual double SeqInit(CRtSeqTime& seq, int sub);
    virtual double SeqValue(CRtSeqTime& seq, int sub);
    virtual double ReverseValue(double value);
    virtual void StartTime(double& t, int sub);
    virtual void EndTime(double& t, int sub);
    virtual int Channel_ParmsEdit(CRtParms* parms);
    virtual int Channel_BuffBegCnt();
    virtual int Channel_BuffEndCnt();
    virtual int Channel_ShiftScaling(double dy);

    // ---- definition and passes ----
    void Define(CRt* rt, int instance, const char* type, const char* name, const char* definition,
                const char* arguments, const char* timer, int priority, int bBuffered, double startVal);
    void Compile_A();
    void Compile_B();
    void Invalidate();
    void InvalidateLinks();
    void InvalidateIfUses(const CRtIo* other);
    void Recursion_Check(const CRtIo* target);

    // ---- evaluation ----
    double Recalc_Value();
    double Recalc_Value_NoHW();
    double Recalc_Value_NoHW(double t);
    double Recalc_Value_NoHW(CRtIoTime* ticks);
    double Recalc_Value_NoHW(CRtSeqTime& seq);
    double Recalc_Value_NoHW_Init(CRtSeqTime& seq);
    void Eval_Arguments(double* args);
    void Eval_Arguments(double* args, double t);
    void Eval_Arguments(double* args, CRtIoTime* ticks);
    void Eval_Arguments(double* args, CRtSeqTime& seq);
    void Eval_Arguments_Init(double* args, CRtSeqTime& seq);

    // ---- times ----
    void AllocTime(double& t, int sub);
    void Limits(double& min, double& max, double t0, double t1);
    int IS_AutoFillReady();
    void MinTimerIndex(int& index);
    CRtIo_Timer* Get_Granulity_Timer();
    int Get_Granulity_Timer_Inx();
    double Channel_Period() const;
    int Buffer_Sample(double t) const;
    int Buffer_Sample(double t, double& frac) const;
    double Channel_SampTime(int k) const;
    int Channel_TCount(const CRtIoTime* ticks) const;

    // ---- ring ----
    void Buf_Init(int capacity) { m_Buffer.Init(capacity); }
    void Buf_Push(double value) { m_Buffer.Push(value); }
    void Buf_SetData(std::vector<float> samples) { m_Buffer.SetData(std::move(samples)); }
    const CRtIoBuffer& Buffer() const { return m_Buffer; }
    CRtIoBuffer& Buffer() { return m_Buffer; }
    double Channel_BuffBegSec();
    double Channel_BuffEndSec();

    // ---- protection window ----
    int Channel_ProtBegCnt();
    int Channel_ProtEndCnt();
    void Set_ProtBegCnt(int count);
    void Set_ProtEndCnt(int count);
    void Set_ProtBegSec(double seconds);
    void Set_ProtEndSec(double seconds);
    double Channel_ProtBegSec();
    double Channel_ProtEndSec();
    bool Channel_IS_Protected() { return Channel_ProtBegCnt() != Channel_ProtEndCnt(); }

    // ---- definition texts (channel_definition.cpp) ----
    void Parse_Channel_Unit(const char* text, char separator);
    // "Channel(n,low_high[unit])": the table entry of that range gives gain and offset; then the
    // optional transformation and unit rename as for Parse_Channel_Desc.
    void Parse_Channel_Gain(const CRtIo_GainTable* table, const char* text, int& channel, int& entry,
                            std::string& unit, double& gain, double& offset);
    int Parse_Channel_Desc(const char* keyword, const char* text, int& channel, std::string& unit, double& gain,
                           double& offset);
    static int Parse_Token(std::string& text, std::string& name, std::string& value);
    unsigned long Parse_Univ_Dword(const char* text);
    static std::string Channel_DefSansDriver(const std::string& definition);
    int Format_EnumCount() const;
    std::string Format_EnumValue(int i) const;

    // ---- accessors ----
    const std::string& Channel_Name() const { return m_sName; }
    const char* Channel_Driver() const { return m_pDriver; }
    const char* Channel_Types() const { return m_pTypes; }
    const std::string& Channel_Definition() const { return m_sDefinition; }
    std::string Channel_DefSansDriver() const { return Channel_DefSansDriver(m_sDefinition); }
    const std::string& Channel_Arguments() const { return m_sArguments; }
    const std::string& Channel_Timer() const { return m_sTimer; }
    const std::string& Channel_Type() const { return m_sType; }
    void Set_Channel_Type(const std::string& type) { m_sType = type; }
    const std::string& Channel_Unit() const { return m_sUnit; }
    const std::string& Channel_ON_Name() const { return m_sUnit; }
    const std::string& Channel_CFormat() const { return m_sFormat; }
    const std::string& Channel_OFF_Name() const { return m_sFormat; }
    int Channel_Instance() const { return m_Instance; }
    int Channel_ArgNumber() const { return m_ArgNumber; }
    int Channel_Priority() const { return m_Priority; }
    int Channel_Feeds() const { return m_Feeds; }
    double Channel_StartVal() const { return m_StartVal; }
    CRt* Channel_Base() const { return m_pRt; }
    CRtIo_Timer* Channel_TimerPnt() const { return m_pTimer; }
    std::uint32_t Flags() const { return m_Flags; }
    double RangeMin() const { return m_RangeMin; }
    double RangeMax() const { return m_RangeMax; }
    unsigned RealSize() const { return m_RealSize; }
    const std::vector<CRtIoToken>& Program() const { return m_Program; }
    const std::string& PreShiftDefinition() const { return m_sPreShiftDefinition; }
    void Set_PreShiftDefinition(const std::string& text) { m_sPreShiftDefinition = text; }
    // The current value as last computed or sampled (no evaluation).
    double CurrentValue() const { return m_Value; }

    bool Channel_IS_Defined() const { return (m_Flags & kDefined) != 0; }
    bool Channel_IS_Compiled() const { return (m_Flags & kCompiled) != 0; }
    bool Channel_IS_Timer() const { return (m_Flags & kTimer) != 0; }
    bool Channel_IS_Digital() const { return (m_Flags & kDigital) != 0; }
    bool Channel_IS_Inverted() const { return (m_Flags & kInverted) != 0; }
    bool Channel_IS_Instance() const { return (m_Flags & kInstance) != 0; }
    bool Channel_IS_Buffered() const { return (m_Flags & kBuffered) != 0; }
    bool Channel_IS_Timed() const { return m_pTimer != nullptr; }
    bool Channel_IS_Template() const { return (m_Flags & kTemplate) != 0; }
    bool Channel_IS_AutoFilled() const { return (m_Flags & kAutoFilled) != 0; }
    bool Channel_IS_ProtectedHW() const { return (m_Flags & kProtectedHW) != 0; }
    bool Channel_IS_Disabled() const { return (m_Flags & kDisabled) != 0; }
    bool Channel_IS_EnumFormat() const { return (m_Flags & kEnumFormat) != 0; }
    bool Channel_IS_TimeEvents() const { return (m_Flags & kTimeEvents) != 0; }
    bool Channel_IS_ReverseLookup() const { return (m_Flags & kReverseLookup) != 0; }
    bool Channel_IS_AF_Ready() const { return (m_Flags & kAfReady) != 0; }
    bool Channel_IS_Empty() const { return !m_Buffer.m_bWrapped && m_Buffer.m_Position == 0; }

    void SetFlags(std::uint32_t bits) { m_Flags |= bits; }
    void ClearFlags(std::uint32_t bits) { m_Flags &= ~bits; }

    // ---- document look-ups through the owner ----
    int Channel_Index() const;
    double Channel_FileStartTime() const;

protected:
    CRtIo(const char* driver, const char* types, unsigned realSize, std::uint32_t flags);
    // Copies the type's constants (driver, types, size, constant flags) into a fresh channel.
    CRtIo(const CRtIo& prototype);
    CRtIo& operator=(const CRtIo&) = delete;

    // Runs the program; a channel read by value is asked through read(channel). Returns the
    // number of values left on the stack.
    template <typename Read>
    int RunProgram(double* stack, Read read);
    // The clamped sample with absolute index k, as a double.
    double Sample(int k) const { return m_Buffer.At(k); }
    // Smoothed reads over a window of n samples (Calculation, Derivative, ScaledBuffer).
    double Smoothed_Value(double t, int n);
    double Smoothed_Value(CRtIoTime* ticks, int n);
    double Smoothed_SeqInit(CRtSeqTime& seq, int n);
    double Smoothed_SeqValue(CRtSeqTime& seq, int n);
    void Smoothed_StartTime(double& t, int n);
    void Smoothed_EndTime(double& t, int n);
    // Buffered base reads.
    double Buffer_Value(double t);
    double Buffer_SeqInit(CRtSeqTime& seq);
    double Buffer_SeqValue(CRtSeqTime& seq);
    // Auto-fill of the ring over the window of the sources: margin samples in from each end,
    // minimumSlots slots at least, emptyZeros zeros for an empty window (both held to
    // kMaxAutoFillSlots); fill(ticks, first) gives each sample.
    int AutoFill(int margin, int minimumSlots, int emptyZeros, const std::function<double(CRtIoTime*, bool)>& fill);
    // Reads the window for an auto-fill: start, end and span as pass C needs them.
    void SourceWindow(double& start, double& end, double& span);
    [[noreturn]] void Fail(int code, const std::string& text = std::string()) const;

    std::uint16_t m_RealSize;
    std::uint16_t m_Instance = 65535;
    const char* m_pDriver;
    const char* m_pTypes;
    std::uint32_t m_Flags;
    CRt* m_pRt = nullptr;
    std::uint16_t m_Feeds = 1;
    std::string m_sType;
    std::string m_sName;
    std::string m_sDefinition;
    std::string m_sArguments;
    std::string m_sTimer;
    int m_Priority = 65535;
    double m_StartVal = 0.0;
    std::string m_sPreShiftDefinition;
    std::string m_sUnit;
    std::string m_sFormat;
    int m_ArgNumber = kArgNumberUnset;
    CRtIo_Timer* m_pTimer = nullptr;
    double m_Value = 0.0;
    std::vector<CRtIoToken> m_Program;
    CRtIoBuffer m_Buffer;
    int m_ProtBeg = 0;
    int m_ProtEnd = 0;
    double m_RangeMin = 0.0;
    double m_RangeMax = 0.0;
    double m_SeqNextTime = 0.0;
    double m_SeqValue = 0.0;
    int m_SeqIndex = 0;

private:
    friend class CRt;
    void SerializeRing(CMfcArchive& ar);

protected:
    // The driver-keyword record of the data block (item 1).
    void SerializeHdr(CMfcArchive& ar);
};

// Runs a compiled program on stack: constants and functions in place, a variable read through
// read(channel), a channel function on the arguments the stack holds for it. A token it cannot
// run goes to bad(), which throws. Returns the number of values left on the stack.
template <typename Read, typename Bad>
int RunTokens(const std::vector<CRtIoToken>& program, double* stack, Read read, Bad bad) {
    int top = 0;
    for (const CRtIoToken& token : program) {
        switch (token.kind) {
        case RpnItem::kEnd: return top;
        case RpnItem::kConstant: stack[top++] = token.value; break;
        case RpnItem::kVariable: stack[top++] = read(token.channel); break;
        case RpnItem::kFunction0: stack[top++] = token.f0(); break;
        case RpnItem::kFunction1: stack[top - 1] = token.f1(stack[top - 1]); break;
        case RpnItem::kFunction2:
            stack[top - 2] = token.f2(stack[top - 2], stack[top - 1]);
            --top;
            break;
        case RpnItem::kFunction3:
            stack[top - 3] = token.f3(stack[top - 3], stack[top - 2], stack[top - 1]);
            top -= 2;
            break;
        default: {
            if (token.kind < 0 || token.channel == nullptr)
                bad();
            const int n = token.kind;
            const double result = token.channel->HW_Function(stack + top - n);
            top -= n;
            stack[top++] = result;
            break;
        }
        }
    }
    return top;
}

// A real held to [low, high] and truncated toward zero; NaN gives 0. Values from files and
// sums of them reach integer counts only through here.
inline long long RtTruncate(double value, double low, double high) {
    if (!(value == value)) {
        return 0;
    }
    return static_cast<long long>(value < low ? low : value > high ? high : value);
}

// True when a display format is safe to hand to printf with (value, unit): literal text and
// "%%", at most one floating conversion, then at most one "%s"; date formats "%_d", "%_t".
bool CRtIo_IsSafeFormat(const std::string& format);

// A channel type's clone: the copy constructor of the type copies the prototype's constants.
template <typename T, typename Base = CRtIo>
class CRtIoType : public Base {
public:
    using Base::Base;
    std::unique_ptr<CRtIo> Clone() const override { return std::make_unique<T>(static_cast<const T&>(*this)); }
};
