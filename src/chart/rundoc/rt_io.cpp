// The channel base: definition, the compile passes, program evaluation, the document look-ups,
// invalidation and the archive block. Sample reads and times are in rt_io_reads.cpp, definition
// texts and display formats in channel_definition.cpp.
#include "chart/rundoc/rt_io.h"

#include "chart/rundoc/rt.h"
#include "chart/rundoc/rt_document_lookup.h"
#include "chart/rundoc/rt_io_timer.h"
#include "platform/mfc/mfc_archive.h"

#include <algorithm>
#include <cfloat>
#include <cstring>

namespace {

// Null and all-blank text both give an empty string. Only spaces and tabs are cut, and only at the
// ends: " a b\t" gives "a b", while a line break stays.
std::string trimBlanks(const char* text) {
    std::string s = text ? text : "";
    std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return std::string();
    }
    std::size_t last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}


} // namespace

CRtIo::CRtIo() : CRtIo("CRtIo Core Definition", "", sizeof(CRtIo), 0) {}

// The size is kept in 16 bits, so a larger one is held at 65535 instead of wrapping round.
CRtIo::CRtIo(const char* driver, const char* types, unsigned realSize, std::uint32_t flags)
    : m_RealSize(static_cast<std::uint16_t>(std::min(realSize, 65535u))), m_pDriver(driver), m_pTypes(types),
      m_Flags(flags) {}

// Members not listed here start from their initializers in the class, so the clone has no owner,
// no texts, no program and an empty ring. The flags are copied whole, so a prototype should itself
// be neither defined nor compiled.
CRtIo::CRtIo(const CRtIo& prototype)
    : m_RealSize(prototype.m_RealSize), m_pDriver(prototype.m_pDriver), m_pTypes(prototype.m_pTypes),
      m_Flags(prototype.m_Flags), m_Feeds(prototype.m_Feeds) {}

// InvalidateLinks walks the owner's channel list, so the owner must still be alive and the list
// must hold null, not a stale pointer, for a channel already deleted.
CRtIo::~CRtIo() {
    if (m_pRt != nullptr) {
        InvalidateLinks();
    }
}

void CRtIo::Fail(int code, const std::string& text) const { throw CRtIoError(code, this, text); }

// ---- definition and passes ----

void CRtIo::Define(CRt* rt, int instance, const char* type, const char* name, const char* definition,
                   const char* arguments, const char* timer, int priority, int bBuffered, double startVal) {
    m_Instance = static_cast<std::uint16_t>(instance);
    // The owner is set before the checks below, so a channel whose definition failed still unlinks
    // itself from the document when it is destroyed.
    m_pRt = rt;
    m_sType = type ? type : "";
    m_sName = trimBlanks(name);
    if (!m_sName.empty() && m_sName[0] >= '0' && m_sName[0] <= '9') {
        Fail(16);
    }
    if (m_sName.empty()) {
        Fail(17);
    }
    if (rt != nullptr) {
        // The comparison is exact, including case. Skipping this channel lets one that is already
        // in the list be defined again under its own name.
        for (int i = 0; i < rt->Total_Channels(); ++i) {
            CRtIo* other = rt->Channel(i);
            if (other != nullptr && other != this && other->m_sName == m_sName) {
                Fail(11, m_sName);
            }
        }
    }
    m_sDefinition = trimBlanks(definition);
    m_sArguments = trimBlanks(arguments);
    m_sTimer = trimBlanks(timer);
    m_sUnit.clear();
    m_sFormat.clear();
    m_Priority = priority;
    // Zero leaves the bit as it is, so a type whose prototype carries kBuffered stays buffered.
    if (bBuffered) {
        m_Flags |= kBuffered;
    }
    m_StartVal = startVal;
    // Set last, so a first definition that fails one of the checks does not count as defined.
    m_Flags |= kDefined;
}

// Finds the instance header, the channel flagged kInstance with the same driver keyword and
// instance number, and hands it to the type's HW_Compile, or null when there is none. It does not
// set kCompiled; that is left to the end of Compile_B.
void CRtIo::Compile_A() {
    if (Channel_IS_Compiled()) {
        return;
    }
    CRtIo* header = nullptr;
    if (m_pRt != nullptr) {
        for (int i = 0; i < m_pRt->Total_Channels(); ++i) {
            CRtIo* other = m_pRt->Channel(i);
            if (other != nullptr && other != this && other->Channel_IS_Instance() &&
                std::strcmp(other->m_pDriver, m_pDriver) == 0 && other->m_Instance == m_Instance) {
                // Two headers for one driver and instance would make the choice ambiguous. The
                // error is thrown directly because it carries the other channel, where Fail would
                // put this one.
                if (Channel_IS_Instance()) {
                    throw CRtIoError(15, other, m_sName);
                }
                header = other;
                break;
            }
        }
    }
    // The text lives only until this method returns, so an HW_Compile that needs it later has to
    // copy it.
    std::string args = Channel_DefSansDriver(m_sDefinition);
    HW_Compile(args.c_str(), header);
}

void CRtIo::Compile_B() {
    if (Channel_IS_Compiled()) {
        return;
    }
    // This has to come before the timer check: with the bit still set, an auto-filled channel
    // without a timer would fail with 18.
    if (Channel_IS_AutoFilled()) {
        m_Flags &= ~kBuffered;
    }
    if (!m_sTimer.empty()) {
        int index = m_pRt ? m_pRt->Channel_ID(m_sTimer.c_str()) : -1;
        if (index < 0) {
            Fail(25, m_sTimer);
        }
        CRtIo* timer = m_pRt->Channel(index);
        // The flag is all that vouches for the cast below, so only classes derived from
        // CRtIo_Timer may carry kTimer.
        if (!timer->Channel_IS_Timer()) {
            Fail(19, m_sTimer);
        }
        m_pTimer = static_cast<CRtIo_Timer*>(timer);
    } else if (Channel_IS_Buffered()) {
        Fail(18);
    }
    if (m_pRt == nullptr) {
        return;
    }
    CRtDocumentLookup lookup(*m_pRt);
    CRpnCompiler compiler(&lookup);
    int depth = 0;
    try {
        depth = compiler.Compile(m_ArgNumber, m_sArguments.c_str());
    } catch (const CRpnError& error) {
        Fail(23, error.Description());
    }
    // RunTokens does not check bounds. This limit keeps a program inside the arrays of
    // kProgramStack + 1 values used for evaluation: a depth of 30 passes, 31 fails.
    if (depth > kProgramStack) {
        Fail(20);
    }
    // The program is built aside and moved in only when every item has been translated, so a
    // failure leaves no half-made program behind.
    std::vector<CRtIoToken> program;
    for (const RpnItem& item : compiler.Code()) {
        CRtIoToken token;
        token.kind = item.kind;
        // A kind of 0 or more is a call of a channel's HW_Function, and the kind is its number of
        // arguments. The index becomes a pointer here, which spares reads the look-up but means
        // that users must be invalidated before the channel goes away.
        if (item.kind >= 0 || item.kind == RpnItem::kVariable) {
            token.channel = m_pRt->Channel(item.index);
        } else if (item.kind == RpnItem::kEnd || item.kind == RpnItem::kConstant) {
            token.value = item.value;
        } else if (item.kind >= RpnItem::kFunction3 && item.kind <= RpnItem::kFunction0) {
            // The token's union holds one member at a time, so the one written must be the one
            // RunTokens reads for this kind.
            switch (item.kind) {
            case RpnItem::kFunction0: token.f0 = item.f0; break;
            case RpnItem::kFunction1: token.f1 = item.f1; break;
            case RpnItem::kFunction2: token.f2 = item.f2; break;
            default: token.f3 = item.f3; break;
            }
        } else {
            Fail(2, "RtIo Expression");
        }
        program.push_back(token);
    }
    m_Program = std::move(program);
    m_Flags |= kCompiled;
}

// Walks everything this channel reads, directly or through others, and throws 66 if it meets the
// target. With A reading B and B reading A, a check of A against A takes A, queues B, then finds A
// in B's program.
void CRtIo::Recursion_Check(const CRtIo* target) {
    // A cycle that does not pass through the target is reported when one of its own channels
    // is checked; the visited list keeps this walk from going round it for ever.
    std::vector<const CRtIo*> visited;
    std::vector<CRtIo*> pending{this};
    while (!pending.empty()) {
        CRtIo* channel = pending.back();
        pending.pop_back();
        // Reading these does not run their programs on the spot, since a buffered channel answers
        // from stored samples, so a loop through one ends there.
        if (channel->Channel_IS_Timer() || channel->Channel_IS_Buffered()) {
            continue;
        }
        if (std::find(visited.begin(), visited.end(), channel) != visited.end()) {
            continue;
        }
        visited.push_back(channel);
        for (const CRtIoToken& token : channel->m_Program) {
            if (token.kind != RpnItem::kVariable) {
                continue;
            }
            if (token.channel == target) {
                CRtIoError error(66, target, std::string());
                // A channel reading itself would recurse without end when read: it is left
                // uncompiled, so reads of it go no further than its own value.
                const_cast<CRtIo*>(target)->Invalidate();
                // When the target is the channel being walked, Invalidate has just emptied the
                // program under this loop, so the token must not be touched again.
                throw error;
            }
            pending.push_back(token.channel);
        }
    }
}

// Drops what compiling produced but keeps the definition texts, so the compile passes can run
// again from them.
void CRtIo::Invalidate() {
    if (!Channel_IS_Compiled()) {
        return;
    }
    m_Value = 0.0;
    m_ArgNumber = kArgNumberUnset;
    m_pTimer = nullptr;
    m_Buffer.Release();
    m_Program.clear();
    m_Flags &= ~kCompiled;
}

void CRtIo::InvalidateIfUses(const CRtIo* other) {
    if (other == this) {
        return;
    }
    bool uses = m_pTimer == other;
    for (const CRtIoToken& token : m_Program) {
        if ((token.kind >= 0 || token.kind == RpnItem::kVariable) && token.channel == other) {
            uses = true;
        }
    }
    if (uses) {
        Invalidate();
    }
}

// Only direct users are reached. If C reads B and B reads this channel, B is invalidated while C
// stays compiled, its pointer to B still valid.
void CRtIo::InvalidateLinks() {
    if (m_pRt != nullptr) {
        for (int i = 0; i < m_pRt->Total_Channels(); ++i) {
            CRtIo* other = m_pRt->Channel(i);
            if (other == nullptr || other == this) {
                continue;
            }
            // These channels may have been given this one as their header in Compile_A, a link
            // that their programs and timers do not show.
            if (Channel_IS_Instance() && std::strcmp(other->m_pDriver, m_pDriver) == 0 &&
                other->m_Instance == m_Instance) {
                other->Invalidate();
            }
            other->InvalidateIfUses(this);
        }
    }
    Invalidate();
}

// ---- base virtual operations ----

void CRtIo::HW_PreCompile(const char* driverArgs, CRtIo* instanceHeader, int /*index*/) {
    HW_Compile(driverArgs, instanceHeader);
}

int CRtIo::HW_Compile_Check(const char* /*driverArgs*/) { return 1; }

void CRtIo::BeginDACK(double bufferSeconds) {
    if (!Channel_IS_Compiled()) {
        Fail(24);
    }
    if (Channel_IS_Disabled()) {
        m_Buffer.Release();
        return;
    }
    if (Channel_IS_Buffered()) {
        double period = Channel_Period();
        // One slot more than the whole periods in the window: 10 s at a period of 0.5 s gives 21.
        // Without a positive period the ring gets one slot, and the upper bound keeps the
        // conversion to int in range.
        double slots = period > 0.0 ? bufferSeconds / period + 1.0 : 1.0;
        int needed = static_cast<int>(RtTruncate(slots, 1.0, 1.0e8));
        // On a restart a ring that is already large enough is kept with its samples.
        bool keep = m_pRt != nullptr && m_pRt->m_bRestart && m_Buffer.m_Capacity >= needed;
        if (!keep) {
            m_Buffer.Init(needed);
        }
    }
    if (m_pTimer != nullptr) {
        m_pTimer->Add_Channel(this);
    }
    // A timed channel returns this from Value() until its first sample is taken.
    m_Value = m_StartVal;
}

void CRtIo::StopDACK() {
    // This also runs for a disabled channel, which BeginDACK never added to the timer.
    if (m_pTimer != nullptr) {
        m_pTimer->Remove_Channel(this);
    }
}

void CRtIo::ClearDACK() { m_Buffer.Release(); }

void CRtIo::GetSample() {
    // Value() would only return the stored value of a timed channel, so the sample is computed
    // here. Timed operands give their last sampled value, so the order in which channels are
    // sampled within a tick matters.
    double value = Recalc_Value();
    if (Channel_IS_Buffered()) {
        m_Buffer.Push(value);
    }
}

void CRtIo::Enum_Log(std::vector<std::string>& lines) { lines.clear(); }

int CRtIo::NewFile(unsigned /*flags*/) { return 1; }

double CRtIo::ReverseValue(double /*value*/) { Fail(72); }

int CRtIo::Channel_ParmsEdit(CRtParms* parms) {
    CRtPageHost* pages = m_pRt ? m_pRt->Pages() : nullptr;
    return pages != nullptr && parms != nullptr ? pages->ShowChannelPage("Channel Properties", *parms) : 2;
}

int CRtIo::Channel_ShiftScaling(double /*dy*/) { return 0; }

// ---- evaluation ----

template <typename Read>
int CRtIo::RunProgram(double* stack, Read read) {
    // RunTokens goes on to use the token after calling bad(), so the callback must not return;
    // Fail throws.
    return RunTokens(m_Program, stack, read, [this] { Fail(2, "Rpn Stack"); });
}

double CRtIo::Recalc_Value() {
    // The zeros matter: an empty program writes nothing, and HW_Function then sees 0.0 for its
    // arguments.
    double stack[kProgramStack + 1] = {0.0};
    RunProgram(stack, [](CRtIo* c) { return c->Value(); });
    m_Value = HW_Function(stack);
    return m_Value;
}

// Takes the program's first value as the result, bypassing HW_Function. This form stores it in
// m_Value; the overloads for a given time or cursor leave the current value alone.
double CRtIo::Recalc_Value_NoHW() {
    double stack[kProgramStack + 1] = {0.0};
    RunProgram(stack, [](CRtIo* c) { return c->Value(); });
    m_Value = stack[0];
    return m_Value;
}

double CRtIo::Recalc_Value_NoHW(double t) {
    double stack[kProgramStack + 1] = {0.0};
    RunProgram(stack, [t](CRtIo* c) { return c->Value(t, 0); });
    return stack[0];
}

double CRtIo::Recalc_Value_NoHW(CRtIoTime* ticks) {
    double stack[kProgramStack + 1] = {0.0};
    RunProgram(stack, [ticks](CRtIo* c) { return c->Value(ticks); });
    return stack[0];
}

double CRtIo::Recalc_Value_NoHW(CRtSeqTime& seq) {
    double stack[kProgramStack + 1] = {0.0};
    RunProgram(stack, [&seq](CRtIo* c) { return c->SeqValue(seq, 0); });
    return stack[0];
}

double CRtIo::Recalc_Value_NoHW_Init(CRtSeqTime& seq) {
    double stack[kProgramStack + 1] = {0.0};
    RunProgram(stack, [&seq](CRtIo* c) { return c->SeqInit(seq, 0); });
    return stack[0];
}

// The array needs room for the program's deepest point, which can exceed the number of arguments
// left at the end. It is not cleared here, so slots the program does not reach keep their
// contents.
void CRtIo::Eval_Arguments(double* args) {
    RunProgram(args, [](CRtIo* c) { return c->Value(); });
}
void CRtIo::Eval_Arguments(double* args, double t) {
    RunProgram(args, [t](CRtIo* c) { return c->Value(t, 0); });
}
void CRtIo::Eval_Arguments(double* args, CRtIoTime* ticks) {
    RunProgram(args, [ticks](CRtIo* c) { return c->Value(ticks); });
}
void CRtIo::Eval_Arguments(double* args, CRtSeqTime& seq) {
    RunProgram(args, [&seq](CRtIo* c) { return c->SeqValue(seq, 0); });
}
void CRtIo::Eval_Arguments_Init(double* args, CRtSeqTime& seq) {
    RunProgram(args, [&seq](CRtIo* c) { return c->SeqInit(seq, 0); });
}

// A timed channel holds its value between ticks; an untimed one is evaluated afresh at each call,
// along with its untimed operands.
double CRtIo::Value() {
    if (m_pTimer != nullptr) {
        return m_Value;
    }
    return Recalc_Value();
}

double CRtIo::Value(double t, int /*sub*/) {
    if (Channel_IS_Buffered()) {
        return Buffer_Value(t);
    }
    double stack[kProgramStack + 1] = {0.0};
    RunProgram(stack, [t](CRtIo* c) { return c->Value(t, 0); });
    return HW_Function(stack);
}

double CRtIo::Value(CRtIoTime* ticks) {
    if (Channel_IS_Buffered()) {
        return Sample(Channel_TCount(ticks));
    }
    double stack[kProgramStack + 1] = {0.0};
    RunProgram(stack, [ticks](CRtIo* c) { return c->Value(ticks); });
    return HW_Function(stack);
}

// Reads the ring whether or not the channel is buffered; nothing is evaluated.
double CRtIo::Value_Count(int k) { return Sample(k); }

// Passes the start of a sequential pass down to the operands, so that buffered channels below can
// set up before SeqValue reads them.
double CRtIo::SeqInit(CRtSeqTime& seq, int /*sub*/) {
    if (Channel_IS_Buffered()) {
        return Buffer_SeqInit(seq);
    }
    double stack[kProgramStack + 1] = {0.0};
    RunProgram(stack, [&seq](CRtIo* c) { return c->SeqInit(seq, 0); });
    return HW_Function(stack);
}

double CRtIo::SeqValue(CRtSeqTime& seq, int /*sub*/) {
    if (Channel_IS_Buffered()) {
        return Buffer_SeqValue(seq);
    }
    double stack[kProgramStack + 1] = {0.0};
    RunProgram(stack, [&seq](CRtIo* c) { return c->SeqValue(seq, 0); });
    return HW_Function(stack);
}

// ---- look-ups through the owner ----

int CRtIo::Channel_Index() const { return m_pRt ? m_pRt->Channel_Index(this) : -1; }

double CRtIo::Channel_FileStartTime() const { return m_pRt ? m_pRt->Channel_FileStartTime() : 0.0; }

// ---- archive block ----

void CRtIo::SerializeHdr(CMfcArchive& ar) {
    if (ar.IsStoring()) {
        ar.writeString(m_pDriver);
        return;
    }
    std::string driver = ar.readString();
    // Checked before the rest of the block is read, so data written by another driver is not taken
    // for this channel's ring.
    if (driver != m_pDriver) {
        Fail(31, driver);
    }
}

// An unbuffered channel still writes a ring record, an empty one, so the layout is the same for
// both. On loading, the record must be read before it is dropped, or the protection counts would
// be read from the wrong place.
void CRtIo::SerializeRing(CMfcArchive& ar) {
    if (ar.IsStoring() && !Channel_IS_Buffered()) {
        m_Buffer.Release();
    }
    m_Buffer.Serialize(ar);
    if (ar.IsLoading() && !Channel_IS_Buffered()) {
        m_Buffer.Release();
    }
}

void CRtIo::Serialize(CMfcArchive& ar) {
    SerializeHdr(ar);
    SerializeRing(ar);
    if (ar.IsStoring()) {
        ar.writeI32(m_ProtBeg);
        ar.writeI32(m_ProtEnd);
    } else {
        m_ProtBeg = ar.readI32();
        m_ProtEnd = ar.readI32();
    }
}
