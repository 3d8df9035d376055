/*
 * Edits the parameters of a scaled buffer channel and composes them into its definition text. The
 * page's constructor loads an existing channel, and the form's OnInitDialog turns the page's
 * values into controls. OnControl keeps the controls in step with the chosen sub-type and
 * temperature unit. The form's OnOK reads the controls back into the page and calls the page's
 * OnOK, which checks the ranges, stores the definition and pre-defines it. Page and form refer to
 * the same CRtParms, which must outlive both.
 */
#include "chart/rundoc/scaled_buffer_page.h"

#include "chart/rundoc/rt_aux_buffer.h"
#include "chart/rundoc/rt_parms.h"

#include "chart/rundoc/calc_forms.h"
#include "chart/rundoc/rt.h"
#include "chart/rundoc/rt_scaling.h"

#include <cmath>
#include <cstdio>

// The flags stand in the order of the Options members: tag, timer, bus, pulses, oddFire, edge,
// reference. "Reference Input", for example, opens the timer, pulses, odd fire and edge, but not
// the tag or bus. "Disabled", "Reserved" and unknown texts enable nothing.
CScaledBufferPage::Options CScaledBufferPage::OptionsOf(const std::string& s) {
    if (s == "Enabled") return {true, true, true, false, false, false, false};
    if (s == "Reference Input") return {false, true, false, true, true, true, false};
    if (s == "RPM Input") return {true, true, true, true, true, true, false};
    if (s == "Pulse Count" || s == "Totalizer") return {true, true, true, false, false, true, false};
    if (s == "Interval Timer" || s == "Event Marker") return {true, false, true, false, false, false, false};
    if (s == "Ignition Timing") return {true, false, true, false, false, false, true};
    return {false, false, false, false, false, false, false};
}

CScaledBufferPage::CScaledBufferPage(CRtParms& parms) : m_Parms(parms) {
    m_Parms.m_sArguments = "0.0";
    auto* channel = dynamic_cast<CRtAux_ScaledBuffer*>(parms.m_pChannel);
    // The cast gives null both for a missing channel and for one of another type. In these cases,
    // and for an insert, the page keeps the defaults of its member declarations.
    if (parms.m_Operation == CRtParms::opInsert || channel == nullptr) {
        return;
    }
    m_RawA = channel->m_X1;
    m_ResultA = channel->m_Y1;
    m_RawB = channel->m_X2;
    m_ResultB = channel->m_Y2;
    int hidden = 0;
    m_Parms.Parse_FormatDigits(m_DigitsBefore, m_DigitsAfter, hidden);
    m_bHidden = hidden != 0;
    m_Parms.Parse_Limits(m_Minimum, m_Maximum);
    m_Parms.Parse_Unit(m_sUnit);
    m_Smooth = channel->m_Smooth;
    m_sSubType = channel->m_sSubType;
    m_sTag = channel->m_sChannelTag;
    m_sBusID = channel->m_sBusID;
    m_PulsesPerRev = channel->m_PulsesPerRev;
    m_bOddFire = channel->m_OddFire != 0;
    m_Edge = channel->m_EdgeType;
    m_sRefChannel = channel->m_sRefChannel;
    m_LimitPeriod = channel->m_LimitPeriod;
    m_BitMask = channel->m_BitMask;
    m_sTimer = parms.m_sTimer;
}

// Searching backwards from position 0 can match only at the very start, so this is a prefix test:
// "HWTEMP" passes and a type with "HW" further in does not.
bool CScaledBufferPage::IsHardware() const { return m_Parms.m_sType.rfind("HW", 0) == 0; }

// Exact comparison works because ChooseTemperature stores these same whole numbers, which a double
// holds exactly. Any other value, however close, reads as "Custom". The two presets describe
// nearly the same line: 1111 degC is 1111 x 1.8 + 32 = 2031.8 degF, against 2032 here. The pairs
// must stay equal to those in ChooseTemperature.
std::string CScaledBufferPage::TemperatureUnit() const {
    if (m_RawA == 0 && m_RawB == 5 && m_ResultA == 0 && m_ResultB == 1111) {
        return "Deg. C";
    }
    if (m_RawA == 0 && m_RawB == 5 && m_ResultA == 32 && m_ResultB == 2032) {
        return "Deg. F";
    }
    return "Custom";
}

// Any other text, "Custom" included, leaves the conversion and the unit as they are.
void CScaledBufferPage::ChooseTemperature(const std::string& unit) {
    if (unit == "Deg. C") {
        m_RawA = 0, m_RawB = 5, m_ResultA = 0, m_ResultB = 1111, m_sUnit = "degC";
    } else if (unit == "Deg. F") {
        m_RawA = 0, m_RawB = 5, m_ResultA = 32, m_ResultB = 2032, m_sUnit = "degF";
    }
}

bool CScaledBufferPage::OnOK(std::string& message) {
    // With both limits at 6 the widest display format is "%-13.6lf".
    if (m_DigitsBefore < 0 || m_DigitsBefore > 6 || m_DigitsAfter < 0 || m_DigitsAfter > 6) {
        message = "Please enter an integer between 0 and 6.";
        return false;
    }
    if (IsHardware() && (m_PulsesPerRev < 1 || m_PulsesPerRev > 99)) {
        message = "Please enter an integer between 1 and 99.";
        return false;
    }
    char item[300];
    // The definition is the driver, the items that differ from their defaults, then the scaling
    // and the unit part. Each item brings its own trailing ", ". A new page with driver "D" and
    // unit "V" gives "D: EdgeType=R, (0=>0,1=>1)[(-1,1),%-7.2lf,V]".
    std::string d = m_Parms.m_sDriver + ": ";
    // Both 0 and 1 leave the item out, so a page that starts at 0 and a slider resting at 1 give
    // the same text.
    if (m_Smooth > 1) {
        d += "Smooth=" + std::to_string(m_Smooth) + ", ";
    }
    if (!m_sTag.empty()) {
        d += "ChannelTag=" + m_sTag + ", ";
    }
    if (m_sSubType != "Disabled") {
        d += "SubType=" + m_sSubType + ", ";
    }
    if (m_LimitPeriod != 0.0) {
        std::snprintf(item, sizeof item, "LimitPeriod=%g, ", m_LimitPeriod);
        d += item;
    }
    if (m_sBusID != "Default") {
        d += "QoxBusID=" + m_sBusID + ", ";
    }
    // This item is written even for the default edge, and any letter other than F or B comes out
    // as R.
    d += std::string("EdgeType=") + (m_Edge == 'F' ? 'F' : m_Edge == 'B' ? 'B' : 'R') + ", ";
    if (m_PulsesPerRev != 4) {
        d += "PulsesPerRev=" + std::to_string(m_PulsesPerRev) + ", ";
    }
    if (m_BitMask != 0) {
        d += "BitMask=" + std::to_string(m_BitMask) + ", ";
    }
    if (m_bOddFire) {
        d += "OddFire=T, ";
    }
    if (!m_sRefChannel.empty()) {
        d += "RefChannel=" + m_sRefChannel + ", ";
    }
    const CRtScaling scaling{m_RawA, m_ResultA, m_RawB, m_ResultB};
    d += scaling.TextWithUnit("", m_Minimum, m_Maximum, CRtScaling::PageFormat(m_bHidden, m_DigitsBefore, m_DigitsAfter),
                              m_sUnit);
    m_Parms.m_sDefinition = d;
    // With the timer control disabled or empty, the timer already held by the parameters stays in
    // force.
    if (m_bTimerEnabled && !m_sTimer.empty()) {
        m_Parms.m_sTimer = m_sTimer;
    }
    // A zero from PreDefine refuses the page as a range error does, but leaves message as the
    // caller passed it.
    return m_Parms.PreDefine() != 0;
}

// ---- the form ----

namespace {

enum {
    kSbRawA = 1009,
    kSbResultA = 1010,
    kSbRawB = 1011,
    kSbResultB = 1012,
    kSbUnit = 1013,
    kSbTag = 1074,
    kSbTimer = 1075,
    kSbBus = 1076,
    kSbPulses = 1078,
    kSbOddFire = 1079,
    kSbEdge = 1080,
    kSbReference = 1081,
    kSbTemperature = 1088
};

// The arrays are passed on without a count, so the closing null has to stay. The edge texts are
// also compared literally in OnInitDialog and OnOK and must be changed there too.
const char* const kEdges[] = {"Rising Edge", "Falling Edge", "Both Edges", nullptr};
const char* const kBuses[] = {"Default", "Do Not Send", nullptr};

// Lets OnOK tell whether OnInitDialog created a field, since the pulses field exists for "HWRPM"
// only.
bool hasField(const CRtFormDialog& form, int id) {
    for (const CRtFormDialog::Field& f : form.m_Fields) {
        if (f.id == id) {
            return true;
        }
    }
    return false;
}

} // namespace

void CScaledBufferForm::OnInitDialog() {
    CScaledBufferPage& p = m_Page;
    m_Fields = {{1008, "Name:", m_Parms.m_sName},
                {kSbRawA, "Raw data value A:", ""},
                {kSbResultA, "will become", ""},
                {kSbRawB, "Raw data value B:", ""},
                {kSbResultB, "will become", ""},
                {1014, "Display: digits before decimal point", std::to_string(p.m_DigitsBefore)},
                {1015, "digits after", std::to_string(p.m_DigitsAfter)},
                {1016, "Minimum result value:", RtForm_Number(p.m_Minimum)},
                {1017, "maximum:", RtForm_Number(p.m_Maximum)},
                {kSbUnit, "Result Unit:", ""}};
    // The conversion and unit fields were created empty above. They are filled here by the routine
    // that also refreshes them after a temperature choice, so the fields must exist first.
    showConversion();
    m_Checks = {{1057, "Do not display", p.m_bHidden}};
    Enable(1057, m_Parms.m_bAllowHide != 0);
    if (m_Parms.m_Operation == CRtParms::opErrorEdit) {
        m_sCancel = "Remove Channel";
    }
    // A stored smoothing below 1 is shown as 1. OnOK then stores 1, which adds no item to the
    // definition.
    m_Slider = Slider{1046, "Smoothing Range [points]", 1, 41, 5, p.m_Smooth < 1 ? 1 : p.m_Smooth};
    // For other types the radio buttons and lists do not exist, so OnOK has to test IsHardware or
    // FindList before it reads them.
    if (!p.IsHardware()) {
        return;  // no sub-type, option or temperature controls
    }
    const std::string& type = m_Parms.m_sType;
    std::vector<std::string> subTypes;
    if (type == "HWRPM") {
        subTypes = {"Disabled", "Reference Input", "RPM Input", "Pulse Count", "Totalizer", "Interval Timer", "Event Marker"};
    } else if (type == "HWSECRPM") {
        subTypes = {"Disabled", "Pulse Count", "Totalizer", "Ignition Timing", "Reserved"};
    } else {
        subTypes = {"Disabled", "Enabled"};
    }
    m_RadioGroup = "SubType";
    m_Radios = subTypes;
    m_RadioId = 1067;
    // Stays -1 when the stored sub-type is not one this type offers, such as "Enabled" on "HWRPM".
    // OnOK then keeps the stored text unless a button was chosen.
    m_Radio = -1;
    for (std::size_t i = 0; i < subTypes.size(); ++i) {
        if (subTypes[i] == p.m_sSubType) {
            m_Radio = static_cast<int>(i);
        }
    }
    const bool rpm = type == "HWRPM";
    const bool secondary = type == "HWSECRPM";
    m_Fields.push_back({kSbTag, "Channel Tag:", p.m_sTag});
    List bus{kSbBus, "QoxBus ID:", {}, true};
    m_Parms.Enum_StringChoices(bus.choices, const_cast<const char**>(kBuses), p.m_sBusID.c_str());
    Text(kSbBus) = p.m_sBusID;
    // The list is copied into m_Lists, so its choices must be complete before this call. The same
    // holds for the lists below.
    m_Lists.push_back(bus);
    if (rpm) {
        List timers{kSbTimer, "Timed By:", {}, true};
        m_Parms.Enum_Timers(timers.choices, 0, p.m_LimitPeriod);
        m_Lists.push_back(timers);
        // Without a selected timer the text is empty, and the page's OnOK then leaves the
        // channel's timer alone.
        Text(kSbTimer) = timers.choices.selected >= 0 ? timers.choices.items[static_cast<std::size_t>(timers.choices.selected)] : "";
        m_Fields.push_back({kSbPulses, "Pulses Per Rev:", std::to_string(p.m_PulsesPerRev)});
        m_Checks.push_back({kSbOddFire, "Odd Fire", p.m_bOddFire});
        List edges{kSbEdge, "", {}, false};
        const char* edge = p.m_Edge == 'B' ? "Both Edges" : p.m_Edge == 'F' ? "Falling Edge" : "Rising Edge";
        m_Parms.Enum_StringChoices(edges.choices, const_cast<const char**>(kEdges), edge);
        m_Lists.push_back(edges);
    }
    if (secondary) {
        List reference{kSbReference, "Reference Chn:", {}, true};
        CRt& rt = *m_Parms.Base();
        for (int i = 0; i < rt.Total_Channels(); ++i) {
            auto* c = dynamic_cast<CRtAux_ScaledBuffer*>(rt.Channel(i));
            // Only "HWRPM" channels with an active sub-type can serve as a reference. The cast
            // also drops null entries and channels of other classes.
            if (c != nullptr && c->Channel_Type() == "HWRPM" && c->m_sSubType != "Disabled") {
                reference.choices.items.push_back(c->Channel_Name());
            }
        }
        const bool existing = m_Parms.m_Operation == CRtParms::opEdit || m_Parms.m_Operation == CRtParms::opErrorEdit ||
                              m_Parms.m_Operation == CRtParms::opShiftScaling;
        // A new channel starts with the first candidate selected. For an existing one the stored
        // reference name is looked up instead.
        reference.choices.selected = reference.choices.items.empty() ? -1 : 0;
        if (existing) {
            m_Parms.Enum_SelName(reference.choices, p.m_sRefChannel.c_str(), -1);
        }
        Text(kSbReference) = reference.choices.selected >= 0
                                 ? reference.choices.items[static_cast<std::size_t>(reference.choices.selected)]
                                 : "";
        m_Lists.push_back(reference);
    }
    if (type == "HWTEMP") {
        List units{kSbTemperature, "Temperature", {}, false};
        units.choices.items = {"Deg. C", "Deg. F", "Custom"};
        const std::string unit = p.TemperatureUnit();
        // The positions 0, 1 and 2 are tested as numbers in enableOptions and OnControl, so the
        // order of the three units must not change.
        units.choices.selected = unit == "Deg. C" ? 0 : unit == "Deg. F" ? 1 : 2;
        m_Lists.push_back(units);
    }
    // Comes last because it depends on the chosen radio button and on the temperature list built
    // above.
    enableOptions();
}

void CScaledBufferForm::showConversion() {
    Text(kSbRawA) = RtForm_Number(m_Page.m_RawA);
    Text(kSbResultA) = RtForm_Number(m_Page.m_ResultA);
    Text(kSbRawB) = RtForm_Number(m_Page.m_RawB);
    Text(kSbResultB) = RtForm_Number(m_Page.m_ResultB);
    Text(kSbUnit) = m_Page.m_sUnit;
}

// Without a valid radio button the sub-type is empty and every option is disabled. If there is a
// temperature list, its conversion and unit fields can be edited only under "Custom", so a
// preset's numbers and unit stay together.
void CScaledBufferForm::enableOptions() {
    const std::string subType =
        m_Radio >= 0 && m_Radio < static_cast<int>(m_Radios.size()) ? m_Radios[static_cast<std::size_t>(m_Radio)] : "";
    const CScaledBufferPage::Options o = CScaledBufferPage::OptionsOf(subType);
    Enable(kSbTag, o.tag);
    Enable(kSbTimer, o.timer);
    Enable(kSbBus, o.bus);
    Enable(kSbPulses, o.pulses);
    Enable(kSbOddFire, o.oddFire);
    Enable(kSbEdge, o.edge);
    Enable(kSbReference, o.reference);
    if (const List* units = FindList(kSbTemperature)) {
        const bool custom = units->choices.selected == 2;
        for (int id : {kSbRawA, kSbResultA, kSbRawB, kSbResultB, kSbUnit}) {
            Enable(id, custom);
        }
    }
}

// A preset unit overwrites whatever was typed in the conversion and unit fields. "Custom" keeps
// the numbers and merely unlocks them, so a preset can serve as a starting point.
void CScaledBufferForm::OnControl(int id, tEvent /*event*/) {
    if (id == kSbTemperature) {
        const int unit = FindList(kSbTemperature)->choices.selected;
        if (unit == 0 || unit == 1) {
            m_Page.ChooseTemperature(unit == 0 ? "Deg. C" : "Deg. F");
            showConversion();
        }
    }
    enableOptions();
}

// All numbers are parsed into locals first, so a text that cannot be read leaves the page
// unchanged. The range checks come later, in the page's OnOK, when the page already holds the new
// values.
bool CScaledBufferForm::OnOK(std::string& message) {
    CScaledBufferPage& p = m_Page;
    double v[9] = {};
    const int reals[] = {kSbRawA, kSbResultA, kSbRawB, kSbResultB, 1016, 1017};
    for (int i = 0; i < 6; ++i) {
        if (!RtForm_ReadNumber(Text(reals[i]), -HUGE_VAL, HUGE_VAL, v[i])) {
            message = "Please enter a number.";
            return false;
        }
    }
    // pulses starts from the page's value, so types without that field carry it through unchanged.
    double before = 0.0, after = 0.0, pulses = p.m_PulsesPerRev;
    // The limits of 1e9 fit an int, which the casts below need; the narrow range of 0 to 6 is left
    // to the page. Fractions are refused here, because 2.5 differs from its truncated value 2 and
    // the cast would drop the rest silently.
    if (!RtForm_ReadNumber(Text(1014), -1e9, 1e9, before) || !RtForm_ReadNumber(Text(1015), -1e9, 1e9, after) ||
        before != std::trunc(before) || after != std::trunc(after)) {
        message = "Please enter an integer between 0 and 6.";
        return false;
    }
    if (hasField(*this, kSbPulses) && (!RtForm_ReadNumber(Text(kSbPulses), -1e9, 1e9, pulses) || pulses != std::trunc(pulses))) {
        message = "Please enter an integer between 1 and 99.";
        return false;
    }
    p.m_RawA = v[0], p.m_ResultA = v[1], p.m_RawB = v[2], p.m_ResultB = v[3], p.m_Minimum = v[4], p.m_Maximum = v[5];
    p.m_DigitsBefore = static_cast<int>(before);
    p.m_DigitsAfter = static_cast<int>(after);
    p.m_PulsesPerRev = static_cast<int>(pulses);
    p.m_sUnit = Text(kSbUnit);
    p.m_bHidden = Checked(1057);
    p.m_Smooth = m_Slider.position;
    if (p.IsHardware()) {
        p.m_sSubType = m_Radio >= 0 && m_Radio < static_cast<int>(m_Radios.size()) ? m_Radios[static_cast<std::size_t>(m_Radio)]
                                                                                   : p.m_sSubType;
        p.m_sTag = Text(kSbTag);
        p.m_sBusID = Text(kSbBus);
        // The odd fire check is created together with the edge list, so this one test covers both.
        if (FindList(kSbEdge) != nullptr) {
            const std::string edge = RtForm_Selected(*this, kSbEdge);
            p.m_Edge = edge == "Falling Edge" ? 'F' : edge == "Both Edges" ? 'B' : 'R';
            p.m_bOddFire = Checked(kSbOddFire);
        }
        if (FindList(kSbReference) != nullptr) {
            p.m_sRefChannel = Text(kSbReference);
        }
    }
    // A timer control that is absent or disabled by the sub-type yields false and an empty name,
    // so text left in it is not applied.
    p.m_bTimerEnabled = FindList(kSbTimer) != nullptr && Enabled(kSbTimer);
    p.m_sTimer = p.m_bTimerEnabled ? Text(kSbTimer) : "";
    // The name must be in place before the page's OnOK, which runs PreDefine on these same
    // parameters.
    m_Parms.m_sName = Text(1008);
    return p.OnOK(message);
}
