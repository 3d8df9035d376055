#include "chart/rundoc/rt_parms.h"

#include "chart/rundoc/rt.h"
#include "chart/rundoc/rt_aux_time_event.h"
#include "chart/rundoc/rt_io_timer.h"
#include "platform/mfc/message_host.h"

#include <algorithm>
#include <cstdio>

CRtParms::CRtParms(tOperation operation, int allowProtected, int allowHide, CRt* rt, int index, int sourceIndex,
                   const char* name)
    : m_Operation(operation), m_pRt(rt), m_Index(index), m_SourceIndex(sourceIndex), m_bAllowProtected(allowProtected),
      m_bAllowHide(allowHide) {
    if (operation == opInsert || rt == nullptr) {
        return;
    }
    int from = operation == opCopy || operation == opMove ? sourceIndex : index;
    m_pChannel = rt->Channel(from);
    if (m_pChannel == nullptr) {
        throw CRtIoError(13, nullptr, std::string());
    }
    CRtIo& c = *m_pChannel;
    m_sDriver = c.Channel_Driver();
    m_sType = m_sOrgType = c.Channel_Type();
    m_sName = m_sOrgName = c.Channel_Name();
    m_sDefinition = m_sOrgDefinition = c.Channel_Definition();
    m_sArguments = m_sOrgArguments = c.Channel_Arguments();
    m_sTimer = m_sOrgTimer = c.Channel_Timer();
    m_Priority = m_OrgPriority = c.Channel_Priority();
    m_bBuffered = m_bOrgBuffered = c.Channel_IS_Buffered() ? 1 : 0;
    m_StartVal = m_OrgStartVal = c.Channel_StartVal();
    m_sPreShiftDefinition = m_sOrgPreShiftDefinition = c.PreShiftDefinition();
    m_OrgBuffer = c.Buffer();
    m_OrgProtBeg = c.Channel_ProtBegCnt();
    m_OrgProtEnd = c.Channel_ProtEndCnt();
    if (c.Channel_IS_TimeEvents()) {
        for (const CRtAux_TimeEvent::Event& e : static_cast<CRtAux_TimeEvent&>(c).Events()) {
            m_OrgEvents.push_back(CRtTimeEvent{e.time, e.code});
        }
        m_Events = m_OrgEvents;
    }
    if (operation == opCopy) {
        m_sName = m_sOrgName = name ? name : "";
    }
    switch (operation) {
    case opEdit:
    case opReset:
    case opShiftScaling:
        m_bKeepBuffer = 1;
        m_bRenameRefs = 1;
        break;
    case opErrorEdit:
    case opMove: m_bKeepBuffer = 1; break;
    default: break;
    }
    if (operation == opReset && !m_sPreShiftDefinition.empty()) {
        m_sDefinition = m_sPreShiftDefinition;
    }
}

int CRtParms::PreDefine() {
    bool own = m_Operation == opEdit || m_Operation == opErrorEdit || m_Operation == opReset ||
               m_Operation == opShiftScaling;
    try {
        m_pRt->Op_PreDefine(m_sName.c_str(), m_sDefinition.c_str(), m_sType.c_str(), own ? m_Index : -1);
    } catch (const CRtIoError& error) {
        m_pRt->Messages().MessageBox(error.Description(), "RT Pre-Define Error", VykPlatform::kMbOk);
        return 0;
    }
    return 1;
}

namespace {

void putEvents(CRtIo* channel, const std::vector<CRtTimeEvent>& events) {
    if (!channel->Channel_IS_TimeEvents()) {
        return;
    }
    auto& list = static_cast<CRtAux_TimeEvent*>(channel)->Events();
    list.clear();
    for (const CRtTimeEvent& e : events) {
        list.push_back(CRtAux_TimeEvent::Event{e.time, e.event});
    }
}

} // namespace

void CRtParms::restoreSamples(CRtIo* channel) {
    channel->Buffer() = m_OrgBuffer;
    channel->Set_ProtBegCnt(m_OrgProtBeg);
    channel->Set_ProtEndCnt(m_OrgProtEnd);
}

void CRtParms::apply() {
    CRt& rt = *m_pRt;
    auto define = [&](bool insert) {
        return insert ? rt.Op_InsertAt(m_Index, m_sType.c_str(), m_sName.c_str(), m_sDefinition.c_str(),
                                       m_sArguments.c_str(), m_sTimer.c_str(), m_Priority, m_bBuffered, m_StartVal)
                      : rt.Op_SetAt(m_Index, m_sType.c_str(), m_sName.c_str(), m_sDefinition.c_str(),
                                    m_sArguments.c_str(), m_sTimer.c_str(), m_Priority, m_bBuffered, m_StartVal);
    };
    switch (m_Operation) {
    case opEdit:
    case opReset:
    case opShiftScaling: {
        CRtIo* channel = define(false);
        if (m_bRenameRefs) {
            rt.Op_RenameReferences(m_sOrgName.c_str(), channel->Channel_Name().c_str());
        }
        rt.Op_CompileAll_AB();
        if (m_bKeepBuffer && m_bOrgBuffered) {
            restoreSamples(channel);
        }
        putEvents(channel, m_Events);
        rt.Op_CompileAll_C();
        if (m_Operation == opShiftScaling) {
            channel->Set_PreShiftDefinition(m_sPreShiftDefinition.empty() ? m_sOrgDefinition : m_sPreShiftDefinition);
        }
        break;
    }
    case opInsert:
    case opCopy:
        define(true);
        rt.Op_CompileAll_AB();
        rt.Op_CompileAll_C();
        break;
    case opRemove:
        rt.Op_RemoveAt(m_Index);
        rt.Op_CompileAll_AB();
        rt.Op_CompileAll_C();
        break;
    case opErrorEdit:
        define(false);
        rt.Op_CompileAll_AB();
        rt.Op_CompileAll_C();
        break;
    case opMove: {
        rt.Op_RemoveAt(m_SourceIndex);
        if (m_SourceIndex < m_Index) {
            --m_Index;
        }
        CRtIo* channel = define(true);
        rt.Op_CompileAll_AB();
        if (m_bOrgBuffered) {
            restoreSamples(channel);
        }
        putEvents(channel, m_Events);
        rt.Op_CompileAll_C();
        break;
    }
    }
}

int CRtParms::recover(const char* caption) {
    try {
        throw;
    } catch (const CRtIoError& error) {
        m_pRt->Messages().MessageBox(error.Description(), caption, VykPlatform::kMbOk);
        int index = -1;
        if (error.m_pChannel != nullptr) {
            for (int i = 0; i < m_pRt->Total_Channels(); ++i) {
                if (m_pRt->Channel(i) == error.m_pChannel) {
                    index = i;
                }
            }
        }
        if (index < 0) {
            CRtIoError bare(error.m_Code, nullptr, error.m_sText);
            throw bare;
        }
        return RTError(index);
    }
}

int CRtParms::DoIt() {
    if (m_bSkip || m_Operation < opEdit || m_Operation > opMove) {
        return 1;
    }
    try {
        apply();
    } catch (const CRtIoError&) {
        return recover("RT DoIt Error");
    }
    return 1;
}

int CRtParms::RestoreOriginal() {
    try {
        CRtIo* channel = m_pRt->Op_SetAt(m_Index, m_sOrgType.c_str(), m_sOrgName.c_str(), m_sOrgDefinition.c_str(),
                                         m_sOrgArguments.c_str(), m_sOrgTimer.c_str(), m_OrgPriority, m_bOrgBuffered,
                                         m_OrgStartVal);
        m_pRt->Op_CompileAll_AB();
        restoreSamples(channel);
        putEvents(channel, m_OrgEvents);
        m_pRt->Op_CompileAll_C();
    } catch (const CRtIoError&) {
        return recover("RT RipEdit Error");
    }
    return 1;
}

// Repeats until the user repairs the channel or it is removed. Each failure names a channel
// that still exists (the error's channel is looked up in the table, never read through).
int CRtParms::RTError(int index) {
    for (;;) {
        try {
            CRtParms repair(opErrorEdit, m_bAllowProtected, 1, m_pRt, index, -1, "");
            CRtPageHost* pages = m_pRt->Pages();
            int result = pages ? pages->ShowChannelPage("Channel Properties", repair) : 2;
            if (result == 1) {
                repair.apply();
            } else {
                m_pRt->Op_RemoveAt(index);
                m_pRt->Op_CompileAll_AB();
                m_pRt->Op_CompileAll_C();
            }
            return 1;
        } catch (const CRtIoError& error) {
            m_pRt->Messages().MessageBox(error.Description(), "RT Error", VykPlatform::kMbOk);
            for (int i = 0; i < m_pRt->Total_Channels(); ++i) {
                if (error.m_pChannel != nullptr && m_pRt->Channel(i) == error.m_pChannel) {
                    index = i;
                }
            }
            if (m_pRt->Channel(index) == nullptr) {
                return 1;
            }
        }
    }
}

int CRtParms::Template_EasyEdit() {
    CRtIo* prototype = CRt::Template(m_TemplateID);
    return prototype ? prototype->Channel_ParmsEdit(this) : 2;
}

int CRtParms::Channel_EasyEdit() {
    CRtIo* channel = m_pRt->Channel(m_Index);
    return channel ? channel->Channel_ParmsEdit(this) : 2;
}

void CRtParms::Enum_Timers(CRtChoiceList& box, int addBlank, double minPeriod) {
    box.Clear();
    if (addBlank) {
        box.items.emplace_back();
    }
    for (int i = 0; i < m_pRt->Total_Channels(); ++i) {
        CRtIo* c = m_pRt->Channel(i);
        if (c != nullptr && c->Channel_IS_Timer() && c->Channel_Period() >= minPeriod) {
            box.items.push_back(c->Channel_Name());
        }
    }
    box.selected = box.items.empty() ? -1 : 0;
    if (m_Operation == opEdit || m_Operation == opErrorEdit || m_Operation == opShiftScaling) {
        for (std::size_t i = 0; i < box.items.size(); ++i) {
            if (box.items[i] == m_sTimer) {
                box.selected = static_cast<int>(i);
                break;
            }
        }
    }
}

void CRtParms::Enum_StringChoices(CRtChoiceList& box, const char** choices, const char* current) {
    box.Clear();
    for (const char** c = choices; c && *c; ++c) {
        box.items.emplace_back(*c);
        if (current && box.items.back() == current) {
            box.selected = static_cast<int>(box.items.size()) - 1;
        }
    }
    if (box.selected < 0 && !box.items.empty()) {
        box.selected = 0;
    }
}

void CRtParms::Enum_Types(CRtChoiceList& box, int templateID) {
    box.Clear();
    std::string types = CRt::Template_Types(templateID);
    std::size_t start = 0;
    while (start < types.size()) {
        std::size_t end = types.find('\n', start);
        box.items.push_back(types.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    box.selected = box.items.empty() ? -1 : 0;
}

void CRtParms::Enum_Types(CRtChoiceList& box, const char* driver) {
    int id = CRt::Template_ID(driver);
    if (id < 0) {
        box.Clear();
        return;
    }
    Enum_Types(box, id);
}

void CRtParms::Enum_Drivers(CRtChoiceList& list) {
    list.Clear();
    for (int i = 0; i < CRt::Total_Templates(); ++i) {
        if (CRt::Template_IS_ProtectedHW(i) && !m_bAllowProtected) {
            continue;
        }
        std::string line = CRt::Template_Driver(i);
        if (CRt::Template_IS_Instance(i)) {
            line.insert(line.begin(), '#');
        }
        list.items.push_back(line);
    }
    list.selected = list.items.empty() ? -1 : 0;
}

namespace {

template <typename Keep>
void listChannels(CRt& rt, CRtChoiceList& list, int sel, Keep keep) {
    list.Clear();
    for (int i = 0; i < rt.Total_Channels(); ++i) {
        CRtIo* c = rt.Channel(i);
        if (c != nullptr && keep(*c)) {
            list.items.push_back(c->Channel_Name());
        }
    }
    if (sel >= 0 && sel < static_cast<int>(list.items.size())) {
        list.selected = sel;
    }
}

} // namespace

void CRtParms::Enum_Channels(CRtChoiceList& list, int sel) {
    listChannels(*m_pRt, list, sel, [](CRtIo&) { return true; });
}

void CRtParms::Enum_EventChannels(CRtChoiceList& list, int sel) {
    listChannels(*m_pRt, list, sel, [](CRtIo& c) { return c.Channel_IS_TimeEvents(); });
}

void CRtParms::Enum_ChannelsSansTimers(CRtChoiceList& list, int sel) {
    listChannels(*m_pRt, list, sel, [](CRtIo& c) { return !c.Channel_IS_Timer(); });
}

void CRtParms::Enum_FeedChannels(CRtChoiceList& list, int sel) {
    listChannels(*m_pRt, list, sel, [](CRtIo& c) { return !c.Channel_IS_Timer() && c.Channel_Feeds() != 1; });
}

void CRtParms::Enum_Functions(CRtChoiceList& list) {
    list.Clear();
    CRpnCompiler::Enum_Functions(list.items);
    list.selected = list.items.empty() ? -1 : 0;
}

void CRtParms::Enum_FormatChoices(CRtChoiceList& list) {
    list.Clear();
    int count = m_pChannel ? m_pChannel->Format_EnumCount() : 0;
    if (count == 0) {
        for (int i = 0; i < 10; ++i) {
            list.items.push_back(std::to_string(i));
        }
        return;
    }
    for (int i = 0; i < count; ++i) {
        list.items.push_back(m_pChannel->Format_EnumValue(i));
    }
}

void CRtParms::Enum_FormatChoices(CRtChoiceList& list, const char* channelName, int top) {
    CRtIo* saved = m_pChannel;
    int index = m_pRt->Channel_ID(channelName);
    m_pChannel = index >= 0 ? m_pRt->Channel(index) : nullptr;
    Enum_FormatChoices(list);
    m_pChannel = saved;
    if (top >= 0) {
        list.top = top;
    }
}

double CRtParms::TimeEvent_Time(int i) const {
    return m_pRt->Channel_FileStartTime() + m_Events[static_cast<std::size_t>(i)].time;
}

// One line per working event: its time, the time to the next event and its code (its text when
// the channel shows enumerated values); the selection follows a line added above it.
void CRtParms::Enum_TimeEvents(CRtChoiceList& list) {
    int selected = list.selected;
    int before = static_cast<int>(list.items.size());
    list.items.clear();
    for (int i = 0; i < TimeEvent_Size(); ++i) {
        double t = TimeEvent_Time(i);
        double t2 = i + 1 < TimeEvent_Size() ? TimeEvent_Time(i + 1) : t;
        char text[160];
        if (m_pChannel != nullptr && m_pChannel->Format_EnumCount() > 0) {
            std::snprintf(text, sizeof text, "%-10.3lf\t%-10.3lf\t%s", t, t2 - t,
                          m_pChannel->Format_EnumValue(TimeEvent_Event(i)).c_str());
        } else {
            std::snprintf(text, sizeof text, "%-10.3lf\t%-10.3lf\t%u", t, t2 - t, m_Events[static_cast<std::size_t>(i)].event);
        }
        list.items.emplace_back(text);
    }
    if (static_cast<int>(list.items.size()) > before) {
        ++selected;
    }
    selected = std::max(std::min(selected, static_cast<int>(list.items.size()) - 1), 0);
    list.selected = list.items.empty() ? -1 : selected;
}

void CRtParms::Enum_InsertItem(const CRtChoiceList& list, CRtEditText& edit, int quote) {
    if (list.selected < 0 || list.selected >= static_cast<int>(list.items.size())) {
        return;
    }
    const std::string& line = list.items[static_cast<std::size_t>(list.selected)];
    const std::string item = quote ? "'" + line + "'" : line;
    const int length = static_cast<int>(edit.text.size());
    int start = std::clamp(std::min(edit.selStart, edit.selEnd), 0, length);
    int end = std::clamp(std::max(edit.selStart, edit.selEnd), 0, length);
    edit.text.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), item);
    edit.selStart = edit.selEnd = start + static_cast<int>(item.size());
    edit.focused = true;
}

int CRtParms::Enum_SelName(CRtChoiceList& list, const char* name, int fallback) {
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        if (name && list.items[i] == name) {
            list.selected = static_cast<int>(i);
            return 1;
        }
    }
    if (fallback >= 0) {
        list.selected = fallback;
    }
    return 0;
}

int CRtParms::Parse_FormatDigits(int& before, int& after, int& hidden) {
    before = 4;
    after = 2;
    if (m_Operation == opInsert || m_pChannel == nullptr) {
        return 0;
    }
    hidden = 0;
    const std::string& format = m_pChannel->Channel_CFormat();
    int b = 0;
    int a = 0;
    int n = std::sscanf(format.c_str(), "%%%d.%dlf", &b, &a);
    if (n != 2) {
        n = std::sscanf(format.c_str(), "!%d.%dlf", &b, &a);
        hidden = 1;
    }
    if (n >= 1) {
        before = b;
    }
    if (n == 2) {
        after = a;
    }
    if (n != 2) {
        return 0;
    }
    before = (before < 0 ? -before : before) - (after + 1);
    return 1;
}

int CRtParms::Parse_Unit(std::string& unit) {
    unit.clear();
    if (m_Operation == opInsert || m_pChannel == nullptr) {
        return 0;
    }
    unit = m_pChannel->Channel_Unit();
    return 1;
}

int CRtParms::Parse_Limits(double& min, double& max) {
    min = -1.0;
    max = 1.0;
    if (m_Operation == opInsert || m_pChannel == nullptr) {
        return 0;
    }
    min = m_pChannel->RangeMin();
    max = m_pChannel->RangeMax();
    return 1;
}
