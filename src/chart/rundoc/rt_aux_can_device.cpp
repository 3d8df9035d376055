// "CAN_Device" channels: compiling from a device template, the template cache, document-wide
// checks, real-time acquisition through the telemetering unit's receiver.
#include "chart/rundoc/rt_aux_can_device.h"

#include "chart/rundoc/library_folder.h"
#include "chart/rundoc/rt.h"
#include "chart/rundoc/rt_aux_calc.h"
#include "chart/rundoc/rt_io_timer.h"
#include "chart/rundoc/rt_parms.h"
#include "chart/rundoc/rt_prototype.h"
#include "chart/rundoc/telem_dialogs.h"
#include "platform/fs/file_system.h"
#include "platform/fs/regular_file.h"
#include "platform/mfc/message_host.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <mutex>
#include <thread>

namespace {

// Spans below this count as zero when the scaling line is checked in Compile.
constexpr double kCanSamePoint = 1e-100;
// Upper limit for the smoothing width, which also sets the ring size in PushFakeData.
constexpr int kMaxSmooth = 10000;

// Compiled templates by file name, shared by the channels of a type. The map owns the tables, so a
// pointer handed out stays valid only until CAN_Release. The host is not owned; while it is null,
// messages go to the console host.
struct TemplateCache {
    std::recursive_mutex lock;
    std::map<std::string, std::unique_ptr<CANDEV_ParTable>> tables;
    VykPlatform::MessageHost* host = nullptr;
};

TemplateCache& cache() {
    static TemplateCache c;
    return c;
}

VykPlatform::MessageHost& cacheHost() {
    return cache().host ? *cache().host : VykPlatform::MessageHost::Console();
}

std::string canFormat(const char* pattern, const std::string& a, const std::string& b = std::string()) {
    std::string out = pattern;
    std::size_t at = out.find("%s");
    if (at != std::string::npos) {
        out.replace(at, 2, a);
        // The search goes on behind the inserted text, so a "%s" inside a is kept as it is and not
        // filled with b.
        at = out.find("%s", at + a.size());
        if (at != std::string::npos) {
            out.replace(at, 2, b);
        }
    }
    return out;
}

// The head of a regular file, at most limit bytes; a device or FIFO is never opened for reading.
bool readWhole(const std::string& path, std::string& text, std::size_t limit) {
    VykPlatform::RegularFileResult result = VykPlatform::RegularFileResult::kOk;
    std::FILE* f = VykPlatform::openRegularFile(path, std::numeric_limits<long long>::max(), &result);
    if (f == nullptr) {
        return false;
    }
    char buffer[1024];
    std::size_t n;
    // Blocks are appended until the limit is reached, so the last one may overshoot it and is cut
    // off below. An empty file still counts as read and returns true.
    while (text.size() < limit && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        text.append(buffer, n);
    }
    std::fclose(f);
    if (text.size() > limit) {
        text.resize(limit);
    }
    return true;
}

std::string timerName(int rate) {
    char name[48];
    std::snprintf(name, sizeof name, "Timer_%dsps", rate);
    return name;
}

} // namespace

std::function<void(const CListLines&)> CRtAux_CAN_Device::m_LogObserver;
VykPlatform::MessageHost* CRtAux_CAN_Device::m_pLogHost = nullptr;

CRtAux_CAN_Device::CRtAux_CAN_Device() : CRtIoType("CAN_Device", "", sizeof(CRtAux_CAN_Device), kProtectedHW) {}

// Copies only the base part. A channel made from the prototype starts without its receiver and
// gets its settings from Compile.
CRtAux_CAN_Device::CRtAux_CAN_Device(const CRtAux_CAN_Device& prototype) : CRtIoType(prototype) {}

CRtAux_CAN_Device::~CRtAux_CAN_Device() {
    m_pRealTime = nullptr;
    m_RealTimeIndex = 0;
    m_pOwnedRealTime.reset();
}

void CRtAux_CAN_Device::Enable() { CRt::Add_Template(&RtPrototype<CRtAux_CAN_Device>()); }

// ---- template cache ----

void CRtAux_CAN_Device::CAN_SetMessageHost(VykPlatform::MessageHost* host) { cache().host = host; }

bool CRtAux_CAN_Device::CAN_Name_IsPlain(const std::string& name) {
    // The name becomes part of a path, so separators, a drive colon and the dot names are refused:
    // "Oil 1" passes, "..\x" does not.
    if (name.empty() || name == "." || name == ".." || name.size() > 200) {
        return false;
    }
    for (char c : name) {
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 32) {
            return false;
        }
    }
    return true;
}

CANDEV_ParTable* CRtAux_CAN_Device::CAN_Open_Access_Raw(const char* name, std::string& fileName) {
    CANDEV_ParTable::Alias_Load();
    std::lock_guard<std::recursive_mutex> guard(cache().lock);
    // Each round looks in the cache, then in the folder, and then once for an alias. If "A" has no
    // file and is an alias of "B", the second round looks for "B" and fileName becomes "B". If
    // that fails too, the message names "B" and the result is null.
    std::string tried = name ? name : "";
    bool aliasTried = false;
    for (;;) {
        auto hit = cache().tables.find(tried);
        if (hit != cache().tables.end()) {
            fileName = tried;
            return hit->second.get();
        }
        // A name from a document is only ever a file of the template folder.
        std::string text;
        if (CAN_Name_IsPlain(tried) &&
            readWhole(Library_Directory() + "CAN\\" + tried + ".canparm", text, 16u * 1024u * 1024u)) {
            auto table = std::make_unique<CANDEV_ParTable>();
            // Compiling can throw, so the table enters the cache only afterwards and a broken
            // template never stays there.
            table->Template_Compile(text.c_str());
            fileName = tried;
            CANDEV_ParTable* result = table.get();
            cache().tables.emplace(tried, std::move(table));
            return result;
        }
        const std::string* alias = aliasTried ? nullptr : CANDEV_ParTable::Alias_Find(tried);
        if (alias == nullptr) {
            cacheHost().MessageBox(canFormat("Cannot open CAN device file %s", tried), "Warning",
                                   VykPlatform::kMbOk);
            return nullptr;
        }
        // Only one alias step is taken, so two aliases that name each other cannot loop forever.
        aliasTried = true;
        tried = *alias;
    }
}

CANDEV_ParTable* CRtAux_CAN_Device::CAN_Open_Access(const char* name, std::string& fileName) {
    // Turns a template compile error into a message and a null result, so callers that open by
    // name have a single failure to test for.
    try {
        return CAN_Open_Access_Raw(name, fileName);
    } catch (const CANDEV_Error& error) {
        cacheHost().MessageBox(canFormat("Error compiling device file %s\n%s", name ? name : "", error.Description()),
                               "Warning", VykPlatform::kMbOk);
        return nullptr;
    }
}

CANDEV_ParTable* CRtAux_CAN_Device::CAN_Open_Access(unsigned type, std::string& fileName) {
    // Finds a template by the device number in its text, reading just the first 1024 bytes of each
    // candidate. Unlike opening by name, this lets CANDEV_Error through, both for a template that
    // does not compile and, with 20, when no file has the type.
    const std::string folder = Library_Directory() + "CAN";
    for (const VykPlatform::DirectoryEntry& entry : VykPlatform::listDirectory(folder)) {
        const std::string& n = entry.name;
        // The extension ".canparm" has 8 characters, so a shorter or equal name has nothing in
        // front of it.
        if (entry.isDirectory || n.size() <= 8) {
            continue;
        }
        std::string ext = n.substr(n.size() - 8);
        for (char& c : ext) {
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
        if (ext != ".canparm") {
            continue;
        }
        std::string candidate = n.substr(0, n.size() - 8);
        std::string head;
        if (!readWhole(folder + "\\" + candidate + ".canparm", head, 1024)) {
            continue;
        }
        // "TYPE", "=", a number: the device type the file describes.
        std::size_t i = head.find_first_not_of(" \t\r\n");
        if (i == std::string::npos || head.compare(i, 4, "TYPE") != 0) {
            continue;
        }
        i = head.find_first_not_of(" \t\r\n", i + 4);
        if (i == std::string::npos || head[i] != '=') {
            continue;
        }
        i = head.find_first_not_of(" \t\r\n", i + 1);
        unsigned long number = 0;
        // "TYPE = x1F" and "TYPE = 31" both give 31. If nothing follows the '=', number stays 0.
        if (i != std::string::npos && (head[i] == 'x' || head[i] == 'X')) {
            number = std::strtoul(head.c_str() + i + 1, nullptr, 16);
        } else if (i != std::string::npos) {
            number = std::strtoul(head.c_str() + i, nullptr, 10);
        }
        if (static_cast<std::uint32_t>(number) == type) {
            fileName = candidate;
            return CAN_Open_Access_Raw(candidate.c_str(), fileName);
        }
    }
    throw CANDEV_Error(20, 0, static_cast<int>(type));
}

void CRtAux_CAN_Device::CAN_Release() {
    // Deletes the tables themselves, so no table pointer or value binding may still be in use.
    std::lock_guard<std::recursive_mutex> guard(cache().lock);
    cache().tables.clear();
}

// ---- document-wide ----

std::vector<CRtAux_CAN_Device*> CRtAux_CAN_Device::Devices(CRt* rt) {
    std::vector<CRtAux_CAN_Device*> out;
    // The list follows channel order, which makes the searches below return the first match. A
    // null document gives an empty list.
    for (int i = 0; rt && i < rt->Total_Channels(); ++i) {
        if (auto* d = dynamic_cast<CRtAux_CAN_Device*>(rt->Channel(i))) {
            out.push_back(d);
        }
    }
    return out;
}

void CRtAux_CAN_Device::CAN_Safe_Name(CRt* rt, std::string& name, long serial) {
    // A free name is left alone; a taken one with serial 12 becomes "SN_12".
    if (rt->Channel_ID(name.c_str()) >= 0) {
        name = "SN_" + std::to_string(serial);
    }
}

CRtAux_CAN_Device* CRtAux_CAN_Device::Find_By_LongCANID(CRt* rt, int longId) {
    for (CRtAux_CAN_Device* d : Devices(rt)) {
        if (d->m_LongID == static_cast<std::uint32_t>(longId)) {
            return d;
        }
    }
    return nullptr;
}

unsigned long CRtAux_CAN_Device::Gang_Find(CRt* rt, const char* type) {
    for (CRtAux_CAN_Device* d : Devices(rt)) {
        // A null type is compared as an empty text, and 0 is the answer when no device matches.
        if (d->m_sType == (type ? type : "")) {
            return d->m_LongID;
        }
    }
    return 0;
}

int CRtAux_CAN_Device::Memory_Check(CRt* rt) {
    // 64-bit sums: thirty devices of 65535 seconds at 65535 samples a second overflow 32 bits
    // and would pass a configuration that cannot be recorded.
    std::uint64_t ram = 0;
    std::uint64_t rate = 0;
    std::uint64_t seconds = 0;
    for (CRtAux_CAN_Device* d : Devices(rt)) {
        if (d->m_RecordEnable != 0) {
            ram += d->m_RamSize;
            rate += d->m_LoggerRate;
            seconds += d->m_RecordSeconds;
        }
    }
    // RAM sizes count in units of 1024 bytes and a sample takes 2 bytes. One device recording 100
    // s at 1000 samples a second needs 200000 bytes: a size of 512 gives 524288 and passes, while
    // 64 gives 65536 and brings up the warning. A total size of 0 means there is nothing to
    // compare with, and the check passes.
    const std::uint64_t have = ram * 1024u;
    const std::uint64_t need = seconds * rate * 2u;
    if (have == 0 || have >= need) {
        return 1;
    }
    char text[600];
    std::snprintf(text, sizeof text,
                  "Your configuration would need %llu bytes to record selected ammount of data.\nYour Logger has only "
                  "%llu bytes of data storage.\nDecrease the number of seconds to record in the logger "
                  "parameters\nor decrease the number of samples per second for individual channels\n",
                  static_cast<unsigned long long>(need), static_cast<unsigned long long>(have));
    rt->Messages().MessageBox(text, "Warning", VykPlatform::kMbOk);
    return 0;
}

// ---- compiling ----

CANDEV_ParTable* CRtAux_CAN_Device::openValues(std::vector<std::string>& values,
                                              std::unique_ptr<CANDEV_ValueBinding>& bind) {
    // Opens the template and fills values with this channel's settings. Defaults go in first and
    // the definition overwrites them; the other way round the defaults would win. The caller must
    // keep values alive as long as bind, and drop bind before starting work that may open the same
    // shared table.
    CANDEV_ParTable* table = CAN_Open_Access(m_sType.c_str(), m_sType);
    if (table == nullptr) {
        Fail(5, m_sType);
    }
    bind = std::make_unique<CANDEV_ValueBinding>(*table, values);
    table->Values_Default();
    table->Values_Parse(Channel_DefSansDriver().c_str());
    return table;
}

void CRtAux_CAN_Device::unbindFollowers() {
    // Only the owner, marked by index -1, may detach others. Channels that borrowed its receiver
    // lose the pointer, and their GetSample then does nothing.
    if (m_pRt == nullptr || m_pRealTime == nullptr || m_RealTimeIndex != -1) {
        return;
    }
    std::lock_guard<std::recursive_mutex> guard(m_pRt->Lock());
    for (CRtAux_CAN_Device* d : Devices(m_pRt)) {
        if (d != this && d->m_pRealTime == m_pRealTime) {
            d->m_pRealTime = nullptr;
            d->m_RealTimeIndex = 0;
        }
    }
}

void CRtAux_CAN_Device::releaseRealTime() {
    if (m_pOwnedRealTime) {
        // Followers are detached before the receiver is deleted, or they would keep a dangling
        // pointer. This call also needs m_RealTimeIndex still at -1, which is why the reset comes
        // last.
        unbindFollowers();
        m_pOwnedRealTime->Close();  // stops and joins the worker first
        m_pOwnedRealTime.reset();
    }
    if (m_RealTimeIndex == -1) {
        m_pRealTime = nullptr;
        m_RealTimeIndex = 0;
    }
}

void CRtAux_CAN_Device::Compile(const char* driverArgs, CRtIo* /*instanceHeader*/) {
    m_ArgNumber = 1;
    m_Smooth = 1;
    // m_sType is both the requested name and the result, so after an alias the channel carries the
    // name of the file actually opened.
    CANDEV_ParTable* table = CAN_Open_Access(m_sType.c_str(), m_sType);
    if (table == nullptr) {
        Fail(5, m_sType);
    }
    std::vector<std::string> values;
    CANDEV_ValueBinding bind(*table, values);
    table->Values_Default();
    table->Values_Parse(driverArgs);

    m_Smooth = table->Value_GetInt("_SMOOTH", 1);
    m_Smooth = m_Smooth < 1 ? 1 : m_Smooth > kMaxSmooth ? kMaxSmooth : m_Smooth;
    m_XMin = table->Value_GetReal("_X_MIN", 0.0);
    m_XMax = table->Value_GetReal("_X_MAX", 1.0);
    m_YMin = table->Value_GetReal("_Y_MIN", 0.0);
    m_YMax = table->Value_GetReal("_Y_MAX", 1.0);
    m_LimitPeriod = table->Value_GetReal("_LIMIT_PERIOD", 0.0001);
    // The default of -1 means no bus identifier; Resource_Check skips identifiers of 0 or less.
    m_CanID = table->Value_GetInt("_CANID", -1);
    m_LongID = static_cast<std::uint32_t>(table->Value_GetInt("_CONNECT4_COMMAND", 0));
    m_SortPriority = static_cast<std::uint32_t>(table->Value_GetInt("_SORT_PRTY", 65536));
    m_SecondsToRecord = table->Value_GetReal("_SECSTOREC", -1.0);
    m_ChannelMode = static_cast<std::int16_t>(table->Value_GetInt("CHANNEL_MODE", -1));
    m_SubChannel = static_cast<std::int16_t>(table->Value_GetInt("_SUB_CHANNEL", -1));
    m_RamSize = static_cast<std::uint16_t>(table->Value_GetInt("_RAM_SIZE", 0));
    m_LoggerRate = static_cast<std::uint16_t>(table->Value_GetInt("Logger_Sample_Rate", 0));
    // The same setting as m_SecondsToRecord, here as a 16-bit whole number with default 0, which
    // Memory_Check adds up.
    m_RecordSeconds = static_cast<std::uint16_t>(table->Value_GetInt("_SECSTOREC", 0));
    m_RecordEnable = static_cast<std::int16_t>(table->Value_GetInt("_CHANNEL_MODE", 1));

    int before = table->Value_GetInt("_DIGITS_BEFORE", 3);
    int after = table->Value_GetInt("_DIGITS_AFTER", 3);
    // The limits of 30 keep the width at 61 or less, so the text fits format. With 3 digits before
    // and 3 after, the width is 7 with the point: "%7.3lf", or "!7.3lf" when _DO_NOT_DISP is set.
    before = before < 0 ? 0 : before > 30 ? 30 : before;
    after = after < 0 ? 0 : after > 30 ? 30 : after;
    char format[40];
    std::snprintf(format, sizeof format, table->Value_GetInt("_DO_NOT_DISP", 0) ? "!%d.%dlf" : "%%%d.%dlf",
                  before + after + 1, after);
    m_sFormat = format;
    m_sUnit = table->Value_GetText("_UNIT", "");
    m_RangeMin = table->Value_GetReal("_CHART_MIN", 0.0);
    m_RangeMax = table->Value_GetReal("_CHART_MAX", 10.0);
    SetFlags(kRange);

    if (std::fabs(m_YMax - m_YMin) < kCanSamePoint || std::fabs(m_XMax - m_XMin) < kCanSamePoint) {
        Fail(43);
    }
    const double hwA = table->Value_GetReal("_HW_A", 1.0);
    const double hwB = table->Value_GetReal("_HW_B", 0.0);
    // Folds two steps into one line: raw * hwA + hwB gives x, and the two points turn x into y.
    // With x from 0 to 5, y from 0 to 100, hwA = 0.001 and hwB = 0.5, the slope is 20, the gain
    // 0.02 and the offset 10. A raw 2000 is x = 2.5 and y = 50, the same as 2000 * 0.02 + 10.
    const double slope = (m_YMax - m_YMin) / (m_XMax - m_XMin);
    m_Gain = slope * hwA;
    m_Offset = m_YMin - slope * (m_XMin - hwB);

    // A template with _RT_PORT makes this channel the owner of a receiver. The others can only
    // borrow one, in DACK_CAN_Prepare.
    int port = table->Param_Index("_RT_PORT");
    if (port >= 0) {
        const std::string portName = table->Value_Text(port);
        const int baud = table->Value_GetInt("_RT_BAUD", 38400);
        // A recompiled owner keeps a receiver of the same port, identifier and speed; any other
        // is stopped and deleted, never left running without an owner.
        if (!(m_pOwnedRealTime && m_pOwnedRealTime->PortName() == portName &&
              m_pOwnedRealTime->ExpectedId() == static_cast<int>(m_LongID) && m_pOwnedRealTime->Baud() == baud)) {
            releaseRealTime();
            m_pOwnedRealTime = std::make_unique<CKovo_RT>(static_cast<int>(m_LongID), portName, baud, 8, 0, 0);
        }
        m_pRealTime = m_pOwnedRealTime.get();
        // -1 marks the owner; a follower holds the number of its channel in the receiver, from 0
        // up.
        m_RealTimeIndex = -1;
    } else {
        releaseRealTime();
    }
}

void CRtAux_CAN_Device::HW_Compile(const char* driverArgs, CRtIo* instanceHeader) {
    Compile(driverArgs, instanceHeader);
    // Here a clash of identifiers raises no error: this channel just loses its own.
    Resource_Check(-1, 0);
}

void CRtAux_CAN_Device::HW_PreCompile(const char* driverArgs, CRtIo* instanceHeader, int index) {
    Compile(driverArgs, instanceHeader);
    // Before the channel is accepted a clash is an error. The channel at index is left out of the
    // comparison.
    Resource_Check(index, 1);
}

void CRtAux_CAN_Device::Resource_Check(int skipIndex, int raise) {
    if (m_CanID <= 0 || m_pRt == nullptr) {
        return;
    }
    for (int i = 0; i < m_pRt->Total_Channels(); ++i) {
        auto* other = dynamic_cast<CRtAux_CAN_Device*>(m_pRt->Channel(i));
        if (other == nullptr || other == this || i == skipIndex || other->m_CanID != m_CanID) {
            continue;
        }
        // The identifier is kept for the message because the member is cleared first. At 0 the
        // channel no longer takes part in later clash checks, whether or not the error is raised.
        const int id = m_CanID;
        m_CanID = 0;
        if (raise) {
            char text[400];
            std::snprintf(text, sizeof text,
                          "Channel %.100s and channel %.100s have same ZBUS ID=%x assigned\nZBUS bus cannot operate "
                          "with two devices transimitting on the same ID",
                          m_sName.c_str(), other->m_sName.c_str(), static_cast<unsigned>(id));
            throw CRtIoError(73, nullptr, text);
        }
        return;
    }
}

// ---- values ----

void CRtAux_CAN_Device::StartTime(double& t, int /*sub*/) { Smoothed_StartTime(t, m_Smooth); }

void CRtAux_CAN_Device::EndTime(double& t, int /*sub*/) { Smoothed_EndTime(t, m_Smooth); }

int CRtAux_CAN_Device::Channel_ParmsEdit(CRtParms* parms) {
    return ShowChannelPage(*this, parms, "CAN Device Channel Parameters");
}

int CRtAux_CAN_Device::Channel_ShiftScaling(double dy) {
    std::vector<std::string> values;
    std::unique_ptr<CANDEV_ValueBinding> bind;
    CANDEV_ParTable* table = openValues(values, bind);
    // Both ends move by dy, so 0 to 100 with dy = 2 becomes 2 to 102: the slope stays and the
    // offset grows by 2. The fallback values are the same as in Compile.
    table->Value_SetReal("_Y_MIN", table->Value_GetReal("_Y_MIN", 0.0) + dy);
    table->Value_SetReal("_Y_MAX", table->Value_GetReal("_Y_MAX", 1.0) + dy);
    std::string assignments;
    table->Values_Format(assignments);
    // The assignments are already copied out. The binding ends before the transaction runs,
    // because the table behind it is shared through the cache.
    bind.reset();
    CRtParms parms(CRtParms::opShiftScaling, 1, 1, m_pRt, Channel_Index(), -1, "");
    // openValues parsed the definition without its driver part, so that part is put back here.
    parms.m_sDefinition = std::string(m_pDriver) + ": " + assignments;
    parms.DoIt();
    return 1;
}

int CRtAux_CAN_Device::NewFile(unsigned flags) {
    // Only the owner of a receiver, and only with bit 2 of flags set, prepares channels for a new
    // file; all other calls succeed without doing anything.
    if (!(flags & 2) || OwnedRealTime() == nullptr) {
        return 1;
    }
    std::vector<std::string> values;
    std::unique_ptr<CANDEV_ValueBinding> bind;
    CANDEV_ParTable* table = openValues(values, bind);
    std::vector<int> ids;
    // Numbering must have no holes, because the first missing or negative entry ends the list,
    // while a 0 is an unused place and is skipped. Entries 288, 0, 290 and then none give 288 and
    // 290.
    for (int n = 0; n < 10000; ++n) {
        int id = table->Value_GetInt(("_RT_CHANNEL_" + std::to_string(n)).c_str(), -1);
        if (id < 0) {
            break;
        }
        if (id != 0) {
            ids.push_back(id);
        }
    }
    const int rate = table->Value_GetInt("_RT_SAMPLE_RATE", 10);
    bind.reset();
    PushFakeData(rate);
    for (CRtAux_CAN_Device* d : Devices(m_pRt)) {
        // Channels that already hold data are left alone, and so are those with identifier 0.
        if (d == this || !d->Channel_IS_Empty() || d->m_CanID == 0) {
            continue;
        }
        for (int id : ids) {
            if (id == d->m_CanID) {
                d->PushFakeData(rate);
                break;
            }
        }
    }
    return 1;
}

// ---- acquisition ----

void CRtAux_CAN_Device::PushFakeData(int rate) {
    // A rate of 0 or less has no period: one sample a second stands in.
    if (rate <= 0) {
        rate = 1;
    }
    // A rate of 10 asks for "Timer_10sps" with a period of 0.1 s. The name that comes back is the
    // one stored and looked up, as it may differ from the one requested.
    const std::string name = m_pRt->GetAllocate_Timer("BogoTimer", timerName(rate).c_str(), 1.0 / rate);
    m_sTimer = name;
    m_pTimer = m_pRt->Timer_Channel(m_pRt->Channel_ID(name.c_str()));
    SetFlags(kBuffered);
    // The ring has room for the smoothing window and a few more: a width of 1 gives 6 slots, 3 of
    // them filled with zeros. The zeros give the channel samples before acquisition starts.
    m_Buffer.Init(m_Smooth + 5);
    for (int i = 0; i < m_Smooth + 2; ++i) {
        m_Buffer.Push(0.0);
    }
    // Channels that depend on this one can now run pass C, since it has a timer and a buffer.
    m_pRt->Op_CompileAll_C();
}

void CRtAux_CAN_Device::DACK_CAN_Prepare(CKovo_RT* receiver, int index) {
    // The owner calls with -1 and keeps its own pointer and index; a follower takes over the
    // receiver and its channel number here.
    if (index != -1) {
        m_RealTimeIndex = index;
        m_pRealTime = receiver;
    }
    unsigned rate = receiver->Rate();
    const std::string name = timerName(static_cast<int>(rate));
    // A rate of 0 would divide by zero below. Writing 1 back to the receiver makes the channels
    // prepared after this one use the same rate.
    if (rate == 0) {
        rate = 1;
        receiver->SetRate(1);
    }
    const std::string timer = m_pRt->GetAllocate_Timer("BogoTimer", name.c_str(), 1.0 / rate);
    m_sTimer = timer;
    m_pTimer = m_pRt->Timer_Channel(m_pRt->Channel_ID(timer.c_str()));
    SetFlags(kBuffered);
    if (index != -1) {
        const CKovo_RT_Descriptor d = receiver->Channel(index);
        // A scaled channel already arrives in display units, apart from a power of ten, so the
        // channel's own line is inverted here and cancels out later. With exponent -2, gain 0.02
        // and offset 10, the factors are 0.5 and -500: a received 5000 becomes 2000, and 2000 *
        // 0.02 + 10 gives back 50. A gain of 0 cannot be inverted and gets the plain factors 1 and
        // 0.
        if (d.scaled != 0 && m_Gain != 0.0) {
            double f = 1.0;
            // At most one of the two loops runs: exponent 2 gives 100, exponent -2 gives 0.01, and
            // 0 leaves 1.
            for (int i = 0; i < d.exponent; ++i) {
                f *= 10.0;
            }
            for (int i = 0; i > d.exponent; --i) {
                f *= 0.1;
            }
            receiver->SetChannelScaling(index, f / m_Gain, -m_Offset / m_Gain);
        } else {
            receiver->SetChannelScaling(index, 1.0, 0.0);
        }
    }
}

// Time in milliseconds between the stop byte and closing the port; 0 or less skips the wait.
int CRtAux_CAN_Device::m_StopPauseMs = 1000;

void CRtAux_CAN_Device::BeginDACK(double bufferSeconds) {
    CKovo_RT* receiver = OwnedRealTime();
    if (receiver != nullptr) {
        receiver->Open();
        if (receiver->Status() != 100) {
            // The status text is fetched before Close, while it still describes the failed
            // opening.
            std::string text = receiver->StatusText();
            receiver->Close();
            Fail(74, text);
        }
        const std::uint8_t start = 0x91;
        receiver->Write(&start, 1);
        receiver->Start();
        CTelemWaitDlg wait;
        wait.SetMessageHost(&m_pRt->Messages());
        wait.Create(nullptr);
        int previous = -1;
        // Polls about every 10 ms until the status is 0 or the user cancels; there is no time
        // limit. The dialog text is set only when the status changes.
        for (;;) {
            const int s = receiver->ReadStatus();
            if (s != previous) {
                wait.SetStatus(CKovo_RT::StatusText(s));
            }
            if (s == 0) {
                break;
            }
            if (wait.IsCancelled()) {
                wait.DestroyWindow();
                // A cancelled start leaves nothing running: the stream is stopped, the worker
                // joined and the port closed before the error goes up.
                receiver->Stop();
                const std::uint8_t stop = 0x92;
                receiver->Write(&stop, 1);
                receiver->Close();
                Fail(75);
            }
            previous = s;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        wait.DestroyWindow();
        // The owner is prepared first, after the status has reached 0. This sets the rate that the
        // followers pick up below.
        DACK_CAN_Prepare(receiver, -1);
        const int own = Channel_Index();
        const int count = receiver->ChannelCount();
        for (int k = 0; k < count; ++k) {
            const std::uint16_t id = receiver->Channel(k).id;
            // Every channel with a matching identifier is attached, so several may follow the same
            // receiver channel.
            for (int i = 0; i < m_pRt->Total_Channels(); ++i) {
                auto* d = dynamic_cast<CRtAux_CAN_Device*>(m_pRt->Channel(i));
                if (d == nullptr || d == this || d->m_CanID != static_cast<std::int32_t>(id)) {
                    continue;
                }
                // A channel ahead of this one has started already: it joins its new timer.
                d->CRtIo::StopDACK();
                d->DACK_CAN_Prepare(receiver, k);
                // Channels behind this one are only prepared here and begin in their own turn. The
                // calls name CRtIo explicitly so that just the sampling is switched and the device
                // overrides, which drive a receiver, do not run.
                if (i < own) {
                    d->CRtIo::BeginDACK(bufferSeconds);
                }
            }
        }
    }
    // Runs last because the preparation above has replaced the timer this channel samples on.
    CRtIo::BeginDACK(bufferSeconds);
}

void CRtAux_CAN_Device::StopDACK() {
    CKovo_RT* receiver = OwnedRealTime();
    if (receiver != nullptr) {
        // The worker ends and is joined before the port it reads is closed.
        receiver->Stop();
        const std::uint8_t stop = 0x92;
        receiver->Write(&stop, 1);
        if (m_StopPauseMs > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(m_StopPauseMs));
        }
        receiver->Close();
        // From here the followers have no receiver, so their GetSample adds nothing. The receiver
        // object itself stays with its owner, and a later BeginDACK opens it again.
        unbindFollowers();
    }
    CRtIo::StopDACK();
}

void CRtAux_CAN_Device::GetSample() {
    // With no receiver nothing is pushed, so the ring keeps its samples and no zero is invented.
    if (m_pRealTime == nullptr) {
        return;
    }
    // The owner records the receiver's status number as its data, so the recording shows the state
    // of the link. A follower records its channel's value, to which the factors set in
    // DACK_CAN_Prepare belong.
    double v = m_RealTimeIndex == -1 ? static_cast<double>(m_pRealTime->ReadStatus())
                                     : m_pRealTime->Value(m_RealTimeIndex);
    m_Value = v;
    m_Buffer.Push(v);
}
