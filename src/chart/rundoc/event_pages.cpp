/*
 * Builds and reads back four forms for event channels: a hardware event bit, a list of timed
 * events, a bit of a source channel and a modal analysis. OnInitDialog translates the
 * transaction's strings and channel into fields and list selections, and OnOK checks the input and
 * ends in PreDefine or in the page object's own OnOK. The event list differs in that its buttons
 * change the transaction's events at once, before OK. Two forms need existing channels to choose
 * from; without them they show a message, set m_bCancelled and return before their lists are set
 * up.
 */
#include "chart/rundoc/event_pages.h"

#include "chart/rundoc/rt.h"
#include "chart/rundoc/rt_aux_buffer.h"
#include "chart/rundoc/rt_aux_calc.h"
#include "chart/rundoc/rt_aux_modal.h"
#include "chart/rundoc/rt_parms.h"
#include "platform/mfc/message_host.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Gives the 1-based number of the highest set bit: mask 8 takes four shifts to reach 0 and gives
// 4, and mask 0 gives 0.
int significantBits(unsigned mask) {
    int n = 0;
    while (mask != 0) {
        ++n;
        mask >>= 1;
    }
    return n;
}

// Takes the first quoted name: "'Speed',3" gives Speed. Text that does not begin with a quote, or
// an empty pair of quotes, gives an empty string. The width 255 leaves room for the terminator in
// the 256-byte buffer.
std::string quoted(const std::string& arguments) {
    char name[256] = {};
    return std::sscanf(arguments.c_str(), "'%255[^']", name) == 1 ? name : "";
}

std::string timeText(double t) {
    char text[64];
    std::snprintf(text, sizeof text, "%-10.3lf", t);
    return text;
}

} // namespace

// ---- Hardware Event Bit Definition ----

CHardwareEventBitPage::CHardwareEventBitPage(CRtParms& parms) : m_Parms(parms) {
    auto* channel = dynamic_cast<CRtAux_BitMask*>(parms.m_pChannel);
    // A new channel, or one of another class, keeps the defaults from the header: bit 1, "True"
    // and "False".
    if (parms.m_Operation == CRtParms::opInsert || channel == nullptr) {
        return;
    }
    m_Bit = significantBits(channel->Mask());
    m_sOn = channel->Channel_ON_Name();
    m_sOff = channel->Channel_OFF_Name();
    // A leading '!' on the off name stands for "Do not display". It is split off here, so "!False"
    // shows as False with the box checked, and OnOK passes the two on separately.
    if (!m_sOff.empty() && m_sOff[0] == '!') {
        m_sOff.erase(0, 1);
        m_bHidden = true;
    }
}

void CHardwareEventBitPage::OnInitDialog() {
    m_Fields = {{1008, "Name:", m_Parms.m_sName}, {1052, "On Name:", m_sOn}, {1053, "Off Name:", m_sOff}};
    m_Checks = {{1057, "Do not display", m_bHidden}};
    Enable(1057, m_Parms.m_bAllowHide != 0);
    CRt& rt = *m_Parms.Base();
    List list{1093, "Defining RPM Channel:", {}, false};
    for (int i = 0; i < rt.Total_Channels(); ++i) {
        auto* c = dynamic_cast<CRtAux_ScaledBuffer*>(rt.Channel(i));
        // The driver name may be null, and building a std::string from null is undefined, hence
        // the replacement by an empty text.
        if (c != nullptr && std::string(c->Channel_Driver() ? c->Channel_Driver() : "") == "ScaledBuffer" && c->Channel_Type() == "HWRPM" &&
            c->m_sSubType == "Event Marker") {
            list.choices.items.push_back(c->Channel_Name());
        }
    }
    if (list.choices.items.empty()) {
        rt.Messages().MessageBox("Define at least one Event Marker HWRPM channel\nbefore using this dialog box!", "Error",
                                 VykPlatform::kMbOk);
        m_bCancelled = true;
        return;
    }
    // Bits count from 1 and the channel numbers within a type from 0, so bit 4 looks for HWRPM
    // number 3; OnOK adds the 1 back. A negative result means no such channel, and then no name is
    // passed for selection.
    const int marker = rt.Channel_TypeID("HWRPM", m_Bit - 1);
    list.choices.selected = 0;
    m_Parms.Enum_SelName(list.choices, marker >= 0 ? rt.Channel_Name(marker).c_str() : nullptr, 0);
    m_Lists = {list};
}

bool CHardwareEventBitPage::OnOK(std::string& message) {
    CRt& rt = *m_Parms.Base();
    const int index = rt.Channel_ID(RtForm_Selected(*this, 1093).c_str());
    // A name that is not found gives 0, which the range test below refuses along with numbers
    // above 24.
    const int n = index >= 0 ? rt.Channel_TypeID(index) + 1 : 0;
    if (n < 1 || n > 24) {
        message = "Please enter an integer between 1 and 24.";
        return false;
    }
    m_Parms.m_sName = Text(1008);
    m_Parms.m_sArguments = "'EVENTS'";
    m_Parms.m_sDefinition = RtPage_BitDefinition(m_Parms.m_sDriver, n, Text(1052), Text(1053), Checked(1057));
    message.clear();
    return m_Parms.PreDefine() == 1;
}

// ---- TimeEvent List ----

void CTimeEventListPage::OnInitDialog() {
    m_Fields = {{1008, "Name:", m_Parms.m_sName}, {1105, "Abs. Time:", ""}, {1106, "Delta Time:", ""}};
    List types{1104, "Marker Type:", {}, false};
    m_Parms.Enum_FormatChoices(types.choices);
    List events{1101, "Start[s]      Length[s]      Type", {}, false, 40};
    m_Parms.Enum_TimeEvents(events.choices);
    m_Lists = {events, types};
    m_Buttons = {{1102, "Delete Point"}, {1103, "Insert Point"}};
    showSelection();
}

// Loads the time fields from the selected event and makes its time the reference for the delta
// field, so the delta starts at zero.
void CTimeEventListPage::showSelection() {
    const int i = FindList(1101)->choices.selected;
    if (i < 0 || i >= m_Parms.TimeEvent_Size()) {
        return;  // no event: the time fields stay as they are
    }
    m_Reference = m_Parms.TimeEvent_Time(i);
    const int type = m_Parms.TimeEvent_Event(i);
    FindList(1104)->choices.selected = type < 0 ? 0 : type;
    Text(1105) = timeText(m_Reference);
    Text(1106) = "0.0";
}

// Must follow each change to m_Events: the list's lines and the reference time would otherwise
// belong to the old events.
void CTimeEventListPage::refill() {
    m_Parms.Enum_TimeEvents(FindList(1101)->choices);
    showSelection();
}

// The two time fields follow each other around m_Reference. With a reference of 12.5, typing 14 as
// absolute time gives a delta of 1.500, and typing a delta of 2 gives 14.500. Text that is no
// number reads as 0.
void CTimeEventListPage::OnControl(int id, tEvent /*event*/) {
    switch (id) {
    case 1101:
        showSelection();
        break;
    case 1105:  // typed absolute time: the delta follows
        Text(1106) = timeText(std::strtod(Text(1105).c_str(), nullptr) - m_Reference);
        break;
    case 1106:  // typed delta: the absolute time follows
        Text(1105) = timeText(m_Reference + std::strtod(Text(1106).c_str(), nullptr));
        break;
    case 1103: {
        double absolute = std::strtod(Text(1105).c_str(), nullptr);
        // strtod accepts "nan" and "inf"; a NaN in the list would break the ordering that
        // lower_bound depends on.
        if (!std::isfinite(absolute)) {
            absolute = 0.0;
        }
        CRtTimeEvent e;
        // Events are stored relative to the file's start: absolute 105 with a start time of 100 is
        // stored as 5.
        e.time = absolute - m_Parms.Base()->Channel_FileStartTime();
        const int type = FindList(1104)->choices.selected;
        e.event = static_cast<unsigned>(type < 0 ? 0 : type);
        // In front of an event at the same time.
        auto at = std::lower_bound(m_Parms.m_Events.begin(), m_Parms.m_Events.end(), e.time,
                                   [](const CRtTimeEvent& a, double t) { return a.time < t; });
        m_Parms.m_Events.insert(at, e);
        refill();
        break;
    }
    case 1102: {
        const int i = FindList(1101)->choices.selected;
        if (i >= 0 && i < m_Parms.TimeEvent_Size()) {
            m_Parms.m_Events.erase(m_Parms.m_Events.begin() + i);
        }
        refill();
        break;
    }
    default:
        break;
    }
}

bool CTimeEventListPage::OnOK(std::string& message) {
    // The events were edited in place, so the name is all that is left to take over.
    m_Parms.m_sName = Text(1008);
    message.clear();
    return m_Parms.PreDefine() == 1;
}

// ---- Bit Event Definition ----

void CBitEventForm::OnInitDialog() {
    m_Fields = {{1008, "Name:", m_Parms.m_sName},
                {1051, "Bit:", std::to_string(m_Page.m_Bit)},
                {1052, "On Name:", m_Page.m_sOn},
                {1053, "Off Name:", m_Page.m_sOff}};
    List sources{1000, "Select Soource Channel", {}, false};
    m_Parms.Enum_ChannelsSansTimers(sources.choices, 0);
    const std::string source = quoted(m_Parms.m_sArguments);
    // The fallback selection is the first channel, or -1 when the list is empty and has no line to
    // select.
    m_Parms.Enum_SelName(sources.choices, source.c_str(), sources.choices.items.empty() ? -1 : 0);
    m_Lists = {sources};
}

bool CBitEventForm::OnOK(std::string& message) {
    double bit = 0.0;
    // A fraction such as 3.5 lies within the range but names no bit, so it is refused too.
    if (!RtForm_ReadNumber(Text(1051), 1, 24, bit) || bit != std::trunc(bit)) {
        message = "Please enter an integer between 1 and 24.";
        return false;
    }
    m_Page.m_Bit = static_cast<int>(bit);
    m_Page.m_sOn = Text(1052);
    m_Page.m_sOff = Text(1053);
    m_Parms.m_sName = Text(1008);
    return m_Page.OnOK(RtForm_Selected(*this, 1000), message);
}

// ---- Modal Analysis Channel Parameters ----

void CModalForm::OnInitDialog() {
    m_Fields = {{1008, "Name:", m_Parms.m_sName}};
    RtForm_ShowDisplay(*this, m_Page.m_Display, m_Parms.m_bAllowHide != 0);
    CRt& rt = *m_Parms.Base();
    char event[256] = {};
    char source[256] = {};
    int type = 1;
    if (m_Parms.m_Operation != CRtParms::opInsert) {
        // Expects two quoted names, as in "'Laps','RPM'". Whatever does not match stays empty,
        // because both buffers start zeroed.
        std::sscanf(m_Parms.m_sArguments.c_str(), "'%255[^']','%255[^']'", event, source);
        if (auto* modal = dynamic_cast<CRtAux_Modal*>(m_Parms.m_pChannel)) {
            type = static_cast<int>(modal->EventCode());
        }
    }
    List events{1108, "Time Event Channel", {}, false};
    m_Parms.Enum_EventChannels(events.choices, 0);
    if (events.choices.items.empty()) {
        rt.Messages().MessageBox("You must first create some time event channels!", "Error",
                                 VykPlatform::kMbOk);
        m_bCancelled = true;
        return;
    }
    m_Parms.Enum_SelName(events.choices, event, 0);
    List sources{1109, "Source Channel", {}, false};
    m_Parms.Enum_Channels(sources.choices, 0);
    if (sources.choices.items.empty()) {
        rt.Messages().MessageBox("You must first create some time other channels!", "Error",
                                 VykPlatform::kMbOk);
        m_bCancelled = true;
        return;
    }
    m_Parms.Enum_SelName(sources.choices, source, 0);
    m_Lists = {events, sources, List{1104, "Marker Event Type:", {}, false}};
    // Comes last, since it reads the selected event channel and fills list 1104, both of which
    // must already be in m_Lists.
    eventTypes(type);
}

// The types depend on the chosen event channel. A top beyond the new list falls back to its first
// line, so 3 with two types becomes 0, and an empty list gets -1.
void CModalForm::eventTypes(int top) {
    CRtChoiceList& types = FindList(1104)->choices;
    m_Parms.Enum_FormatChoices(types, RtForm_Selected(*this, 1108).c_str(), top);
    types.selected = top >= 0 && top < static_cast<int>(types.items.size()) ? top : (types.items.empty() ? -1 : 0);
}

void CModalForm::OnControl(int id, tEvent /*event*/) {
    if (id == 1108) {
        eventTypes(0);
    }
}

bool CModalForm::OnOK(std::string& message) {
    // The display fields are checked first, so a bad entry there returns before the name is
    // changed.
    if (!RtForm_ReadDisplay(*this, m_Page.m_Display, message)) {
        return false;
    }
    m_Parms.m_sName = Text(1008);
    const int type = FindList(1104)->choices.selected;
    return m_Page.OnOK(RtForm_Selected(*this, 1108), RtForm_Selected(*this, 1109), type < 0 ? 0 : type, message);
}
