// The run document: the channel table, definitions, compile passes, renaming and look-ups.
// Acquisition, time base and formatted output are in rt_dack.cpp, the archive in rt_archive.cpp.
#include "chart/rundoc/rt.h"

#include "chart/rundoc/rt_io_timer.h"
#include "chart/rundoc/rt_parms.h"
#include "platform/mfc/message_host.h"
#include "platform/mfc/shell_open.h"
#include "platform/mfc/timer_service.h"
#include "platform/process/process_start.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

// Static, like the serial device below: one value shared by every run document of the process.
int CRt::m_iTimeMode = 0;
std::string CRt::m_sSerialDevice = "COM1";

namespace {

// Null gives an empty string. Blanks and tabs at the ends go, those inside the text stay, and line
// ends are not trimmed.
std::string trimBlanks(const char* text) {
    std::string s = text ? text : "";
    std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return std::string();
    }
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// A function-local static is built on first use, so the folder can be asked for during static
// initialization too. It is empty until Set_Default_Directory has run.
std::string& defaultDirectory() {
    static std::string folder;
    return folder;
}

std::string& helpDirectory() {
    static std::string folder;
    return folder;
}

// Plain ASCII ranges, so the result does not depend on the locale, and a byte above 127 ends a
// word.
bool isWordStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isWordPart(char c) { return isWordStart(c) || (c >= '0' && c <= '9'); }

} // namespace

CRt::CRt() : m_pTimerService(&VykPlatform::TimerService::System()), m_pMessageHost(&VykPlatform::MessageHost::Console()) {}

CRt::~CRt() {
    // Running timers stop before anything they sample goes.
    for (CRtIo_Timer* timer : m_Timers) {
        // A destructor must not let an exception out, or the program terminates; catching inside
        // the loop also lets the remaining timers be stopped.
        try {
            timer->StopDACK();
        } catch (const CRtIoError&) {
        }
    }
    // m_Timers holds bare pointers to channels that m_Channels owns, so it is emptied while they
    // still exist.
    m_Timers.clear();
    for (auto& channel : m_Channels) {
        if (channel) {
            // The back pointers are cleared in a loop of their own before the first channel is
            // destroyed, so no channel destructor finds a document whose table is half gone.
            channel->m_pRt = nullptr;
        }
    }
    m_Channels.clear();
}

// Null goes back to the system service, so m_pTimerService is not null after this call.
// SetMessageHost does the same with the console host.
void CRt::SetTimerService(VykPlatform::TimerService* service) {
    m_pTimerService = service ? service : &VykPlatform::TimerService::System();
}

void CRt::SetMessageHost(VykPlatform::MessageHost* host) {
    m_pMessageHost = host ? host : &VykPlatform::MessageHost::Console();
}

// The negative result says the name is no constant, the same convention as the compiler's
// FindConstant hook; value is still set.
int CRt::Rt_Constant(const char* /*name*/, double& value) {
    value = 0.0;
    return -1;
}

// ---- look-ups ----

CRtIo* CRt::Channel(int index) const {
    // Null stands for an index out of range and for an empty slot alike. Empty slots are normal:
    // DeleteChannel leaves one, and Op_SetAt creates them when it writes past the end.
    if (index < 0 || index >= Total_Channels()) {
        return nullptr;
    }
    return m_Channels[static_cast<std::size_t>(index)].get();
}

// The number of slots auto-filled buffers may take together. With a tick walk limit of 1000 and
// recorded buffers of 200 and 300 slots it is 2 * 1000 + 8 * 500 = 6000. The LL factor keeps the
// product in 64 bits.
long long CRt::AutoFill_SlotBudget() const {
    long long recorded = 0;
    for (const auto& c : m_Channels) {
        if (c && c->Channel_IS_Buffered() && !c->Channel_IS_AutoFilled()) {
            recorded += c->Buffer().m_Capacity;
        }
    }
    return 2LL * m_TickWalkLimit + 8 * recorded;
}

// Throws error 3 when a buffer of this many slots for channel would exceed AutoFill_SlotBudget.
// Each auto-filled ring is split at the longest recorded capacity. With 1000 recorded, rings of
// 3000 and 800 give backed 1800 and beyond 2000; if AutoFill_BackedSlots() were 1500, taken would
// be 2000 + 300 = 2300. The channel must not be null, since it is compared and then named in the
// error.
void CRt::AutoFill_CheckSlots(CRtIo* channel, long long slots) const {
    long long longestRecorded = 0;
    for (const auto& c : m_Channels) {
        if (c && c->Channel_IS_Buffered() && !c->Channel_IS_AutoFilled()) {
            longestRecorded = std::max<long long>(longestRecorded, c->Buffer().m_Capacity);
        }
    }
    long long backed = 0;
    long long beyond = 0;
    auto take = [&](long long ring) {
        const long long within = std::min(ring, longestRecorded);
        backed += within;
        beyond += ring - within;
    };
    // The requested size stands for this channel's own ring, and the loop below leaves the channel
    // out, so a resize is not counted with both its old and its new size.
    take(slots);
    for (const auto& c : m_Channels) {
        if (c && c.get() != channel && c->Channel_IS_Buffered() && c->Channel_IS_AutoFilled()) {
            take(c->Buffer().m_Capacity);
        }
    }
    // The max keeps unused backed slots from offsetting what lies beyond the recorded length.
    const long long taken = beyond + std::max(0LL, backed - AutoFill_BackedSlots());
    if (taken > AutoFill_SlotBudget()) {
        throw CRtIoError(3, channel, channel->Channel_Name());
    }
}

CRtIo_Timer* CRt::Timer_Channel(int index) const {
    CRtIo* channel = Channel(index);
    // The static_cast relies on Channel_IS_Timer being true just for objects that really are
    // CRtIo_Timer.
    return channel && channel->Channel_IS_Timer() ? static_cast<CRtIo_Timer*>(channel) : nullptr;
}

// The name asked for is trimmed, the stored names are compared as they are, case included. The
// first match wins, and -1 means none.
int CRt::Channel_ID(const char* name) const {
    std::string wanted = trimBlanks(name);
    for (int i = 0; i < Total_Channels(); ++i) {
        if (m_Channels[static_cast<std::size_t>(i)] && m_Channels[static_cast<std::size_t>(i)]->Channel_Name() == wanted) {
            return i;
        }
    }
    return -1;
}

int CRt::Channel_ID_Verify(const char* name) const {
    int index = Channel_ID(name);
    if (index < 0) {
        throw CRtIoError(29, nullptr, name ? name : "");
    }
    return index;
}

int CRt::Channel_Index(const CRtIo* channel) const {
    for (int i = 0; i < Total_Channels(); ++i) {
        // An empty slot compares equal to null, so a null argument yields the first empty slot and
        // throws only when the table has none.
        if (m_Channels[static_cast<std::size_t>(i)].get() == channel) {
            return i;
        }
    }
    throw CRtIoError(30, nullptr, std::string());
}

int CRt::Channel_TypeID(const char* type, int n) const {
    for (int i = 0; i < Total_Channels(); ++i) {
        CRtIo* c = Channel(i);
        // The short-circuit makes n count down on channels of the wanted type alone. With types A,
        // B, A, asking for "A" and n = 1 gives index 2.
        if (c != nullptr && c->Channel_Type() == (type ? type : "") && n-- == 0) {
            return i;
        }
    }
    return -1;
}

// The inverse of the look-up by type and n: with types A, B, A, index 2 gives 1, as one A stands
// before it. An empty slot gives -1.
int CRt::Channel_TypeID(int index) const {
    CRtIo* channel = Channel(index);
    if (channel == nullptr) {
        return -1;
    }
    int before = 0;
    for (int i = 0; i < index; ++i) {
        CRtIo* c = Channel(i);
        if (c != nullptr && c->Channel_Type() == channel->Channel_Type()) {
            ++before;
        }
    }
    return before;
}

int CRt::Channel_TypeID(const CRtIo* channel) const {
    for (int i = 0; i < Total_Channels(); ++i) {
        if (Channel(i) == channel) {
            return Channel_TypeID(i);
        }
    }
    return -1;
}

double CRt::Get_TimeStart(CRtIo* a, CRtIo* b) {
    // The same t passes through a and then b, so the second call starts from what the first left.
    // The extreme value comes back when neither channel changes it; Get_TimeEnd works likewise
    // from the other end.
    double t = -DBL_MAX;
    a->StartTime(t, 0);
    b->StartTime(t, 0);
    return t;
}

double CRt::Get_TimeEnd(CRtIo* a, CRtIo* b) {
    double t = DBL_MAX;
    a->EndTime(t, 0);
    b->EndTime(t, 0);
    return t;
}

CRtIo_Timer* CRt::Get_Granulity_Timer(int index) {
    CRtIo* channel = Channel(index);
    return channel ? channel->Get_Granulity_Timer() : nullptr;
}

// There is no range check here: i must be from 0 to Timers_GetSize() - 1.
double CRt::Timers_Period(int i) const { return m_Timers[static_cast<std::size_t>(i)]->Period(); }

// A position outside the list is moved to its nearer end. The whole list is then renumbered,
// because each timer stores its own position and those behind the new one have moved.
void CRt::Timers_InsertAt(int i, CRtIo_Timer* timer) {
    m_Timers.insert(m_Timers.begin() + std::clamp(i, 0, Timers_GetSize()), timer);
    for (int k = 0; k < Timers_GetSize(); ++k) {
        m_Timers[static_cast<std::size_t>(k)]->SetTimerIndex(k);
    }
}

void CRt::Timers_RemoveAt(int i) {
    if (i < 0 || i >= Timers_GetSize()) {
        return;
    }
    // This drops the pointer alone; the timer object still belongs to m_Channels. The removed
    // timer's stored index is not touched.
    m_Timers.erase(m_Timers.begin() + i);
    for (int k = 0; k < Timers_GetSize(); ++k) {
        m_Timers[static_cast<std::size_t>(k)]->SetTimerIndex(k);
    }
}

std::string CRt::GetAllocate_Timer(const char* driver, const char* name, double period) {
    for (CRtIo_Timer* timer : m_Timers) {
        // The request is first rounded the way this timer would round it, so an existing timer is
        // reused when it would run at the same period. The name returned may therefore differ from
        // the name passed in.
        if (std::fabs(timer->Quantize_Period(period) - timer->Period()) < 1e-7) {
            return timer->Channel_Name();
        }
    }
    char definition[128];
    // With driver "X" and period 0.01 this writes "X: 0.01[s]". The %g format keeps six
    // significant digits, and a text longer than the buffer is cut off.
    std::snprintf(definition, sizeof definition, "%s: %g[s]", driver, period);
    Op_Add("", name, definition, "", "", 0, 0, 0.0);
    // Adding a channel does not compile it, so both passes run before the new name is handed back.
    Op_CompileAll_AB();
    Op_CompileAll_C();
    return name ? name : "";
}

// ---- defining channels ----

int CRt::ParseDefinitionHead(const std::string& definition, int& instance, bool& header) const {
    // Splits off the head of a definition: "#Name(3): rest" gives header true, keyword "Name" and
    // instance 3, and the return value is the template's index. Without a colon anywhere the error
    // is 28, for a malformed head 12, for a keyword no template answers to 14.
    if (definition.find(':') == std::string::npos) {
        throw CRtIoError(28, nullptr, definition);
    }
    const char* p = definition.c_str();
    while (*p == ' ' || *p == '\t') {
        ++p;
    }
    header = *p == '#';
    if (header) {
        ++p;
    }
    std::string keyword;
    while (isWordPart(*p)) {
        keyword += *p++;
    }
    instance = 0;
    if (keyword.empty()) {
        throw CRtIoError(12, nullptr, definition);
    }
    if (*p == '(') {
        int used = 0;
        // sscanf does not count %n in its result, so used shows whether the "):" was matched:
        // "(3):" returns 1 with used 4, while "(3)" also returns 1 but leaves used at 0.
        if (std::sscanf(p, "(%d):%n", &instance, &used) != 1 || used == 0) {
            throw CRtIoError(12, nullptr, definition);
        }
        p += used;
    } else if (*p == ':') {
        ++p;
    } else {
        throw CRtIoError(12, nullptr, definition);
    }
    // At this point p stands just behind the colon, so the template look-up sees the arguments as
    // well as the keyword.
    int id = Template_ID(keyword.c_str(), p, header ? 1 : 0);
    if (id < 0) {
        throw CRtIoError(14, nullptr, keyword);
    }
    return id;
}

// Fills a slot that must already exist, replacing whatever it holds; the callers detach the old
// channel first.
CRtIo* CRt::Define(int index, const char* type, const char* name, const char* definition, const char* arguments,
                   const char* timer, int priority, int bBuffered, double startVal) {
    std::string text = definition ? definition : "";
    int instance = 0;
    bool header = false;
    int id = 0;
    try {
        id = ParseDefinitionHead(text, instance, header);
    } catch (const CRtIoError&) {
        // A head that cannot be parsed takes the whole slot out of the table, so the channels
        // behind it move down by one before the caller sees the error.
        RemoveSlot(index);
        throw;
    }
    std::unique_ptr<CRtIo> channel = Template(id)->Clone();
    // The flag is set before the channel's own Define runs, so that call already sees a header
    // channel.
    if (header) {
        channel->m_Flags |= CRtIo::kInstance;
    }
    // The move below empties the unique_ptr, so the bare pointer is taken first. The channel is in
    // the table before its Define runs, and a look-up made from there can find it.
    CRtIo* raw = channel.get();
    m_Channels[static_cast<std::size_t>(index)] = std::move(channel);
    raw->Define(this, instance, type, name, definition, arguments, timer, priority, bBuffered, startVal);
    return raw;
}

// Erases the slot itself, which lowers the index of every later channel. It does not detach a
// channel from its timer; that is the work of DeleteChannel.
void CRt::RemoveSlot(int index) {
    if (index >= 0 && index < Total_Channels()) {
        m_Channels.erase(m_Channels.begin() + index);
    }
}

// A timer still sampling channels cannot go (26): the check is made here, before anything is
// deleted, so the caller gets the error and the timer stays whole.
void CRt::DeleteChannel(int index) {
    CRtIo* channel = Channel(index);
    if (channel == nullptr) {
        return;
    }
    if (channel->Channel_IS_Timer()) {
        auto* timer = static_cast<CRtIo_Timer*>(channel);
        if (timer->HasSampledChannels()) {
            throw CRtIoError(26, channel, std::string());
        }
        // The timer stops first and then leaves m_Timers, which would otherwise keep a pointer to
        // a destroyed object after the reset below.
        timer->StopDACK();
        timer->LeaveTimerList();
    } else if (channel->Channel_TimerPnt() != nullptr) {
        // The timer's channel list changes under m_Lock, so a thread that holds this lock does not
        // meet it half changed. The mutex is recursive, so a caller already holding it can come
        // through here.
        std::lock_guard<std::recursive_mutex> guard(m_Lock);
        channel->Channel_TimerPnt()->Remove_Channel(channel);
    }
    // m_pLapMarkers does not own its channel and would dangle after the reset.
    if (m_pLapMarkers == channel) {
        m_pLapMarkers = nullptr;
    }
    // The slot stays, empty, so the indexes of the other channels remain valid. Op_RemoveAt erases
    // it afterwards, Op_SetAt fills it again.
    m_Channels[static_cast<std::size_t>(index)].reset();
}

CRtIo* CRt::Op_Add(const char* type, const char* name, const char* definition, const char* arguments,
                   const char* timer, int priority, int bBuffered, double startVal) {
    // Define needs an existing slot. If the definition's head is bad it removes this one again,
    // and the table has its former length.
    m_Channels.emplace_back();
    return Define(Total_Channels() - 1, type, name, definition, arguments, timer, priority, bBuffered, startVal);
}

CRtIo* CRt::Op_SetAt(int index, const char* type, const char* name, const char* definition, const char* arguments,
                     const char* timer, int priority, int bBuffered, double startVal) {
    if (index < 0) {
        throw CRtIoError(13, nullptr, std::string());
    }
    if (index >= Total_Channels()) {
        // The gap is filled with empty slots: index 5 in a table of 3 gives 6 slots, with 3 and 4
        // left empty.
        m_Channels.resize(static_cast<std::size_t>(index) + 1);
    }
    // The old channel goes before the new text is parsed, so a bad definition does not bring it
    // back. Error 26 for a timer in use comes out of this call with the old channel still in
    // place.
    DeleteChannel(index);
    return Define(index, type, name, definition, arguments, timer, priority, bBuffered, startVal);
}

CRtIo* CRt::Op_InsertAt(int index, const char* type, const char* name, const char* definition, const char* arguments,
                        const char* timer, int priority, int bBuffered, double startVal) {
    if (index < 0) {
        throw CRtIoError(13, nullptr, std::string());
    }
    if (index >= Total_Channels()) {
        m_Channels.resize(static_cast<std::size_t>(index) + 1);
    } else {
        // Opens an empty slot, so nothing needs deleting here, but indexes from this position on
        // grow by one and those a caller kept must be adjusted.
        m_Channels.insert(m_Channels.begin() + index, nullptr);
    }
    return Define(index, type, name, definition, arguments, timer, priority, bBuffered, startVal);
}

CRtIo* CRt::Op_AddOverwrite(const char* type, const char* name, const char* definition, const char* arguments,
                            const char* timer, int priority, int bBuffered, double startVal) {
    // A channel of that name is replaced in its own slot, so its index stays the same; otherwise
    // the new one goes to the end.
    int index = Channel_ID(name);
    if (index >= 0) {
        return Op_SetAt(index, type, name, definition, arguments, timer, priority, bBuffered, startVal);
    }
    return Op_Add(type, name, definition, arguments, timer, priority, bBuffered, startVal);
}

void CRt::Op_RemoveAt(int index) {
    if (index < 0 || index >= Total_Channels()) {
        throw CRtIoError(13, nullptr, std::string());
    }
    // Detaching comes first: when DeleteChannel throws, the slot has not been erased and the table
    // keeps its order.
    DeleteChannel(index);
    RemoveSlot(index);
}

void CRt::Remove(CRtIo* channel) {
    for (int i = 0; i < Total_Channels(); ++i) {
        if (Channel(i) == channel) {
            Op_RemoveAt(i);
            // The indexes behind the removed channel have shifted, so the whole table is compiled
            // again.
            Op_CompileAll_AB();
            Op_CompileAll_C();
            return;
        }
    }
    throw CRtIoError(13, nullptr, std::string());
}

void CRt::RemoveAll() {
    for (int i = Total_Channels() - 1; i >= 0; --i) {
        // Slots are emptied but not erased in this loop, so i stays valid; the table shrinks in
        // one step at the end.
        DeleteChannel(i);
    }
    m_Channels.clear();
}

// Tries out a name and definition on a scratch clone, without changing the table, and throws when
// they will not do. Errors are 16 for a name starting with a digit, 17 for an empty one and 11 for
// one in use.
void CRt::Op_PreDefine(const char* name, const char* definition, const char* type, int index) {
    std::string trimmed = trimBlanks(name);
    if (!trimmed.empty() && trimmed[0] >= '0' && trimmed[0] <= '9') {
        throw CRtIoError(16, nullptr, std::string());
    }
    if (trimmed.empty()) {
        throw CRtIoError(17, nullptr, std::string());
    }
    for (int i = 0; i < Total_Channels(); ++i) {
        // The channel at index is the one being edited, so it may keep its own name.
        if (i != index && Channel(i) != nullptr && Channel(i)->Channel_Name() == trimmed) {
            throw CRtIoError(11, Channel(i), trimmed);
        }
    }
    std::string text = definition ? definition : "";
    int instance = 0;
    bool header = false;
    int id = ParseDefinitionHead(text, instance, header);
    m_pPreDefined = Template(id)->Clone();
    CRtIo& scratch = *m_pPreDefined;
    scratch.m_sType = type ? type : "";
    scratch.m_sName = trimmed;
    scratch.m_pRt = this;
    scratch.m_Instance = static_cast<std::uint16_t>(instance);
    CRtIo* headerChannel = nullptr;
    if (!header) {
        // An ordinary channel looks for the header with the same driver and instance number:
        // "Name(2): x" pairs with "#Name(2): y". The loop does not stop at a hit, so the last
        // match counts; without one the pointer stays null.
        for (int i = 0; i < Total_Channels(); ++i) {
            CRtIo* c = Channel(i);
            if (c != nullptr && c->Channel_IS_Instance() && std::strcmp(c->Channel_Driver(), scratch.Channel_Driver()) == 0 &&
                c->Channel_Instance() == instance) {
                headerChannel = c;
            }
        }
    }
    std::string args = CRtIo::Channel_DefSansDriver(text);
    // The scratch copy is no member of the table: it must not enter the timer list. Timers and
    // hardware channels see the document (hardware checks its resources against the table).
    scratch.m_pRt = nullptr;
    try {
        scratch.m_pRt = scratch.Channel_IS_Timer() || scratch.Channel_IS_ProtectedHW() ? this : nullptr;
        scratch.HW_PreCompile(args.c_str(), headerChannel, index);
    } catch (...) {
        // The scratch object lives on in m_pPreDefined, so its document pointer, type and name are
        // cleared on failure just as after success.
        scratch.m_pRt = nullptr;
        scratch.m_sType.clear();
        scratch.m_sName.clear();
        throw;
    }
    scratch.m_pRt = nullptr;
    scratch.m_sType.clear();
    scratch.m_sName.clear();
}

// ---- compile passes ----

void CRt::Op_CompileAll_AB() {
    // Stays 0 when any step below throws, since the 1 is set after the last of them.
    m_bValid = 0;
    // Header channels go through pass A first, so they have been through it when the ordinary
    // channels that look for them follow. Pass B and then the recursion check each wait until the
    // step before has covered the whole table.
    for (auto& c : m_Channels) {
        if (c && c->Channel_IS_Instance()) {
            c->Compile_A();
        }
    }
    for (auto& c : m_Channels) {
        if (c && !c->Channel_IS_Instance()) {
            c->Compile_A();
        }
    }
    for (auto& c : m_Channels) {
        if (c) {
            c->Compile_B();
        }
    }
    for (auto& c : m_Channels) {
        if (c) {
            c->Recursion_Check(c.get());
        }
    }
    Compile_StartStopExpr(m_sStartExpression, true);
    Compile_StartStopExpr(m_sStopExpression, false);
    m_bValid = 1;
}

void CRt::Op_CompileAll_C() {
    // No count of failures reaches INT_MAX, so the first round cannot pass for one without
    // progress.
    int previous = INT_MAX;
    for (;;) {
        int failures = 0;
        for (auto& c : m_Channels) {
            if (!c) {
                continue;
            }
            // Channels may depend on others later in the table, so rounds repeat while the failure
            // count changes. If channel 0 needs 1 and 1 needs 2, the rounds fail 2, 1 and 0 times.
            // The flag is set at once, so later channels in the same round can already see it.
            if (c->Compile_C(0)) {
                c->m_Flags |= CRtIo::kAfReady;
            } else {
                ++failures;
            }
        }
        if (failures == 0) {
            return;
        }
        // Two rounds with the same count mean that waiting no longer helps. One last round passes
        // 1 instead of 0, ignores the results and marks each channel, so the loop ends even with a
        // circle of dependencies.
        if (failures == previous) {
            for (auto& c : m_Channels) {
                if (c) {
                    c->Compile_C(1);
                    c->m_Flags |= CRtIo::kAfReady;
                }
            }
            return;
        }
        previous = failures;
    }
}

void CRt::Op_InvalidateAll() {
    for (auto& c : m_Channels) {
        if (c) {
            c->Invalidate();
        }
    }
}

// Invalidates the channels whose arguments use name, as a whole word or as a whole quoted text,
// and returns 1 if there was one. For "ab", the texts "ab+1" and "'ab'" match, "abc" and "'ab c'"
// do not.
int CRt::Op_InvalidateStrParms(const char* name) {
    std::string wanted = name ? name : "";
    int any = 0;
    for (auto& c : m_Channels) {
        if (!c) {
            continue;
        }
        const std::string& args = c->Channel_Arguments();
        for (std::size_t i = 0; i < args.size();) {
            if (isWordStart(args[i])) {
                std::size_t start = i;
                while (i < args.size() && isWordPart(args[i])) {
                    ++i;
                }
                // The length is compared too, so that an exact whole-word match is required.
                if (args.compare(start, i - start, wanted) == 0 && i - start == wanted.size()) {
                    c->Invalidate();
                    any = 1;
                    // One hit is enough, and args refers into the channel just invalidated, so it
                    // is not read any further.
                    break;
                }
            } else if (args[i] == '\'') {
                std::size_t close = args.find('\'', i + 1);
                // A quote that is never closed ends the scan of this channel; what follows it is
                // not searched for words.
                if (close == std::string::npos) {
                    break;
                }
                if (args.compare(i + 1, close - i - 1, wanted) == 0 && close - i - 1 == wanted.size()) {
                    c->Invalidate();
                    any = 1;
                    break;
                }
                // Continues behind the closing quote, so words inside a quoted text are not taken
                // for names.
                i = close + 1;
            } else {
                ++i;
            }
        }
    }
    return any;
}

void CRt::Op_RenameReferences(const char* oldName, const char* newName) {
    std::string from = oldName ? oldName : "";
    std::string to = newName ? newName : "";
    // An empty old name would otherwise match every pair of adjacent quotes.
    if (from.empty() || from == to) {
        return;
    }
    // The quotes are part of the search text, so 'Speed' does not hit 'Speed2', and a name written
    // without quotes is left alone.
    std::string quotedFrom = "'" + from + "'";
    std::string quotedTo = "'" + to + "'";
    for (auto& c : m_Channels) {
        // Channels that are compiled are passed over and their argument text stays as it is.
        if (!c || c->Channel_IS_Compiled()) {
            continue;
        }
        std::string& args = c->m_sArguments;
        // From the left, resuming after each replacement, so a new name containing the old one
        // cannot be replaced again without end.
        std::size_t at = 0;
        while ((at = args.find(quotedFrom, at)) != std::string::npos) {
            args.replace(at, quotedFrom.size(), quotedTo);
            at += quotedTo.size();
        }
    }
}

// A name in use is freed first by renaming that channel to "<name><n>" through a transaction
// of its own, so the references to it follow it; then this channel takes the name.
void CRt::Op_RenameChannel(int index, const char* newName) {
    CRtIo* channel = Channel(index);
    std::string name = trimBlanks(newName);
    if (channel == nullptr || channel->Channel_Name() == name) {
        return;
    }
    // This cannot be the channel itself, because its present name was found to differ from the new
    // one.
    int other = Channel_ID(name.c_str());
    if (other >= 0) {
        std::string free;
        // Tries numbers from 0 upward: with "Speed" in use the other channel becomes "Speed0", or
        // "Speed1" if that is taken as well.
        for (int n = 0;; ++n) {
            free = name + std::to_string(n);
            if (Channel_ID(free.c_str()) < 0) {
                break;
            }
        }
        CRtParms moveAside(CRtParms::opEdit, 1, 1, this, other, -1, "");
        moveAside.m_sName = free;
        // Must finish before the second transaction starts, as two channels would otherwise claim
        // one name.
        moveAside.DoIt();
    }
    CRtParms rename(CRtParms::opEdit, 1, 1, this, index, -1, "");
    rename.m_sName = name;
    rename.DoIt();
}

int CRt::Op_NewFile(unsigned flags) {
    // A channel may add its timer here (a new file's fake data), which grows the table: walk it
    // by index over the channels there were at the start.
    const std::size_t count = m_Channels.size();
    for (std::size_t i = 0; i < count; ++i) {
        // The first channel that refuses ends the walk with 0; those before it have already
        // handled the new file.
        if (m_Channels[i] && !m_Channels[i]->NewFile(flags)) {
            return 0;
        }
    }
    return 1;
}

int CRt::Channel_ParmsEdit(int index, int allowProtected, int allowHide) {
    CRtIo* channel = Channel(index);
    if (channel == nullptr) {
        throw CRtIoError(13, nullptr, std::string());
    }
    CRtParms parms(CRtParms::opEdit, allowProtected, allowHide, this, index, -1, "");
    int result = channel->Channel_ParmsEdit(&parms);
    // Just the result 1 applies the edited parameters. Other results go back to the caller and
    // leave the channel as DoIt would have found it.
    if (result == 1) {
        parms.DoIt();
    }
    return result;
}

void CRt::Channel_ParmsReset(int index) {
    CRtParms parms(CRtParms::opReset, 0, 1, this, index, -1, "");
    parms.DoIt();
}

int CRtDocument::DlgParmsEdit(int index, int allowProtected, int allowHide) {
    // No editing while data is being acquired: 2 is returned before the parameters are read again
    // or a dialog is opened.
    if (IsAcquiringData()) {
        return 2;
    }
    DlgReReadParms();
    return Channel_ParmsEdit(index, allowProtected, allowHide);
}

// ---- folders and files ----

void CRt::Set_Default_Directory(const char* folder) {
    std::string f = folder ? folder : "";
    // The folder must end in a separator, because Resolve_Data_File joins it to the name by plain
    // concatenation. Either kind of slash is accepted at the end.
    if (f.empty() || (f.back() != '\\' && f.back() != '/')) {
        f += '/';
    }
    defaultDirectory() = f;
}

void CRt::Set_Help_Directory(const char* folder) {
    std::string f = folder ? folder : "";
    if (f.empty() || (f.back() != '\\' && f.back() != '/')) {
        f += '/';
    }
    helpDirectory() = f;
}

const std::string& CRt::Default_Directory() { return defaultDirectory(); }

namespace {

// One list for the whole process, shared by all documents and lasting until it ends.
std::vector<std::string>& chosenFiles() {
    static std::vector<std::string> files;
    return files;
}

} // namespace

void CRt::Allow_Chosen_File(const std::string& path) {
    std::string p = path;
    // Stored with forward slashes, the form in which Resolve_Data_File looks for it.
    std::replace(p.begin(), p.end(), '\\', '/');
    chosenFiles().push_back(p);
}

// Gives the full path for a data file name, or false with path left untouched. An absolute name
// must equal an entry added by Allow_Chosen_File, case included; a relative one is taken in the
// default folder.
bool CRt::Resolve_Data_File(const std::string& name, std::string& path) {
    std::string p = name;
    std::replace(p.begin(), p.end(), '\\', '/');
    if (p.empty()) {
        return false;
    }
    // A colon as second character counts as absolute too, whether or not a slash follows it.
    bool absolute = p[0] == '/' || (p.size() > 1 && p[1] == ':');
    if (absolute) {
        const auto& chosen = chosenFiles();
        if (std::find(chosen.begin(), chosen.end(), p) == chosen.end()) {
            return false;
        }
        path = p;
        return true;
    }
    std::size_t start = 0;
    while (start <= p.size()) {
        std::size_t slash = p.find('/', start);
        std::string part = p.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // Whole parts are compared, so "a/../b" is refused while "a..b/c" passes.
        if (part == "..") {
            return false;
        }
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    path = Default_Directory() + p;
    return true;
}
const std::string& CRt::Help_Directory() { return helpDirectory(); }

void CRt::Time_SpFormat(double days, std::string& out) {
    // Days are counted with 31 to each month, hence 372 to a year; this is not a calendar day
    // number. 2024 * 372 + 2 * 31 + 4 = 752994 gives "2024/03/05". Adding 0.5 rounds to the
    // nearest day, and the bounds lie inside the range of a 32-bit int.
    int n = static_cast<int>(RtTruncate(days + 0.5, -2.0e9, 2.0e9));
    char text[40];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d", n / 372, (n / 31) % 12 + 1, n % 31 + 1);
    out = text;
}

// Help files open with the desktop's program, only when they are documents inside the help
// folder or the program's own folder; a relative path is taken in the help folder.
int CRt::Load_File(const char* path) {
    std::string p = trimBlanks(path);
    // Converted before the test for a leading slash, so both spellings of an absolute path are
    // recognised.
    std::replace(p.begin(), p.end(), '\\', '/');
    if (p.empty()) {
        return 0;
    }
    if (p[0] != '/') {
        p = Help_Directory() + p;
    }
    return VykPlatform::openDocument(p, {Help_Directory(), VykPlatform::getProgramFolder()});
}
