/*
 * Edits a hardware channel's definition: a named list of integer parameters followed by a
 * two-point scaling, limits, format and unit. The constructor reads the existing channel and
 * converts stored numbers to what the user sees, OnInitDialog builds the controls for the kind,
 * and enableHardware greys out fields that the current choice makes irrelevant. OnOK does the
 * reverse: it validates everything, writes the parameters into a copy of the list, composes the
 * definition text and offers it to the transaction through PreDefine. The conversions in the
 * constructor and in OnOK belong together and must be changed together.
 */
#include "chart/rundoc/hardware_parms_dlg.h"

#include "chart/rundoc/rt_aux_vantrel_buffer.h"
#include "chart/rundoc/rt_parms.h"
#include "chart/rundoc/rt_scaling.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

// Get_Int and Set_Int use these names as keys. The RPM list ends before Type and Zero, which the
// analog and temperature pages need, so those kinds take the longer one.
constexpr const char* kRpmNames = "Smooth,Unit_Smooth,Is_Event,Pulses,Numerator,Denominator";
constexpr const char* kOtherNames = "Smooth,Unit_Smooth,Is_Event,Pulses,Numerator,Denominator,Type,Gain5,Gain100,Cal10,Zero";

// Control numbers.
enum {
    kName = 1008,
    kRawA = 1009,
    kResultA = 1010,
    kRawB = 1011,
    kResultB = 1012,
    kUnit = 1013,
    kBefore = 1014,
    kAfter = 1015,
    kMinimum = 1016,
    kMaximum = 1017,
    kSlider = 1046,
    kHidden = 1057,
    kThermistor = 1156,
    kTemp = 1154,
    kFullScale = 1160,
    kMilliVolts = 1159,
    kDenominator = 1045,
    kNumerator = 1152,
    kPulses = 1048,
    kSmoothing = 1047,
    kIsEvent = 1150
};

// On failure value is left alone and message names the permitted range. The limits are doubles,
// which hold INT_MIN and INT_MAX exactly.
bool readInt(const std::string& text, double low, double high, int& value, std::string& message) {
    double v = 0.0;
    if (!RtForm_ReadNumber(text, low, high, v) || v != std::trunc(v)) {
        char range[80];
        std::snprintf(range, sizeof range, "Please enter an integer between %.0f and %.0f.", low, high);
        message = range;
        return false;
    }
    value = static_cast<int>(v);
    return true;
}

bool readReal(const std::string& text, double& value, std::string& message) {
    // Infinite limits mean no range check beyond the text being a number.
    if (!RtForm_ReadNumber(text, -HUGE_VAL, HUGE_VAL, value)) {
        message = "Please enter a number.";
        return false;
    }
    return true;
}

} // namespace

// A type outside the three named ones gets the generic page, which has no hardware fields of its
// own.
CHardwareParmsDlg::tKind CHardwareParmsDlg::KindOf(const std::string& type) {
    return type == "RPM" ? kRpm : type == "TEMP" ? kTemperature : type == "ANALOG" ? kAnalog : kGeneric;
}

CHardwareParmsDlg::CHardwareParmsDlg(tKind kind, CRtParms& parms) : m_Kind(kind), m_Rt(parms) {
    m_Rt.m_sArguments = "0.0";
    m_Rt.Parse_Unit(m_sUnit);
    m_Rt.Parse_FormatDigits(m_Before, m_After, m_Hidden);
    m_Rt.Parse_Limits(m_Min, m_Max);
    const bool insert = m_Rt.m_Operation == CRtParms::opInsert;
    // An insert ignores the channel even if one is set, so the new channel starts from the default
    // points rather than from its neighbour's.
    if (auto* channel = dynamic_cast<CRtAux_VantrelBuffer*>(m_Rt.m_pChannel); channel != nullptr && !insert) {
        m_RawA = channel->m_X1;
        m_ResultA = channel->m_Y1;
        m_RawB = channel->m_X2;
        m_ResultB = channel->m_Y2;
    }
    // Init sets up the names before ParmsIn fills in values; the channel's class does not matter
    // here, unlike for the points above.
    m_Parms.Init(kind == kRpm ? kRpmNames : kOtherNames);
    if (m_Rt.m_pChannel != nullptr && !insert) {
        m_Parms.ParmsIn(m_Rt.m_pChannel->Channel_DefSansDriver().c_str(), '(');
    }
    if (kind == kAnalog) {
        const int zero = m_Parms.Get_Int("Zero", 1);
        int denominator = m_Parms.Get_Int("Denominator", 1);
        // A stored 0 would make the division below fail.
        if (denominator == 0) {
            denominator = 1;
        }
        // A stored zero of 6554 shows as 6554000 / 6553 = 1000 mV. The product is formed in 64
        // bits.
        m_MilliVoltsAtZero = static_cast<int>(static_cast<std::int64_t>(zero) * 1000 / 6553);
        // 64-bit so that a large stored numerator cannot overflow before the division.
        const std::int64_t full = static_cast<std::int64_t>(m_Parms.Get_Int("Numerator", 1)) * (32767 - zero) / denominator;
        // With a denominator of 1 the quotient can still exceed an int, so it is held at the
        // nearest limit before the cast.
        m_FullScale = static_cast<int>(full < INT_MIN ? INT_MIN : full > INT_MAX ? INT_MAX : full);
    } else if (kind == kRpm) {
        m_Denominator = m_Parms.Get_Int("Denominator", 1);
        m_Numerator = m_Parms.Get_Int("Numerator", 1);
        m_Pulses = m_Parms.Get_Int("Pulses", 1);
        m_Smoothing = m_Parms.Get_Int("Unit_Smooth", 1);
        m_bEvent = m_Parms.Get_Int("Is_Event", 0);
    }
}

int CHardwareParmsDlg::Resource() const {
    switch (m_Kind) {
    case kAnalog: return 273;
    case kRpm: return 270;
    case kTemperature: return 272;
    case kGeneric: break;
    }
    return 271;
}

std::string CHardwareParmsDlg::Caption() const {
    switch (m_Kind) {
    case kAnalog: return "Analog Channel Parameters";
    case kRpm: return "RPM Channel Parameters";
    case kTemperature: return "Temperature Channel Parameters";
    case kGeneric: break;
    }
    return "Channel Parameters";
}

void CHardwareParmsDlg::OnInitDialog() {
    // Cleared because the entries are appended below; opening the page twice would otherwise
    // double them.
    m_Fields.clear();
    m_Checks.clear();
    m_Disabled.clear();
    if (m_Kind == kAnalog) {
        m_RadioGroup = "Type";
        m_Radios = {"Thermistor", "Volts", "Scaled"};
        m_RadioId = kThermistor;
        // The stored Type runs one range higher than the buttons: 2 is Thermistor, 3 Volts and 4
        // Scaled. A missing Type counts as 3 and selects button 1; OnOK adds the 2 back.
        m_Radio = m_Parms.Get_Int("Type", 3) - 2;
        m_Fields.push_back({kFullScale, "Full Scale:", std::to_string(m_FullScale)});
        m_Fields.push_back({kMilliVolts, "mV at 0:", std::to_string(m_MilliVoltsAtZero)});
    } else if (m_Kind == kRpm) {
        m_Fields.push_back({kPulses, "Pulses:", std::to_string(m_Pulses)});
        m_Fields.push_back({kNumerator, "Numerator:", std::to_string(m_Numerator)});
        m_Fields.push_back({kDenominator, "Denominator:", std::to_string(m_Denominator)});
        m_Fields.push_back({kSmoothing, "Smoothing:", std::to_string(m_Smoothing)});
        m_Checks.push_back({kIsEvent, "This Channel Is An Event", m_bEvent != 0});
    } else if (m_Kind == kTemperature) {
        m_RadioGroup = "Type";
        m_Radios = {"Temp", "Delta Temp"};
        m_RadioId = kTemp;
        m_Radio = m_Parms.Get_Int("Type", 0);
    }
    m_Fields.push_back({kName, "Name:", m_Rt.m_sName});
    m_Fields.push_back({kRawA, "Raw data value A:", RtForm_Number(m_RawA)});
    m_Fields.push_back({kResultA, "will become", RtForm_Number(m_ResultA)});
    m_Fields.push_back({kRawB, "Raw data value B:", RtForm_Number(m_RawB)});
    m_Fields.push_back({kResultB, "will become", RtForm_Number(m_ResultB)});
    m_Fields.push_back({kBefore, "Display: digits before decimal point", std::to_string(m_Before)});
    m_Fields.push_back({kAfter, "digits after", std::to_string(m_After)});
    m_Fields.push_back({kMinimum, "Minimum result value:", RtForm_Number(m_Min)});
    m_Fields.push_back({kMaximum, "maximum:", RtForm_Number(m_Max)});
    m_Fields.push_back({kUnit, "Result Unit:", m_sUnit});
    m_Checks.push_back({kHidden, "Do not display", m_Hidden != 0});
    Enable(kHidden, m_Rt.m_bAllowHide != 0);
    if (m_Rt.m_Operation == CRtParms::opErrorEdit) {
        m_sCancel = "Remove Channel";
    }
    const int smooth = m_Parms.Get_Int("Smooth", 0);
    // A stored smoothing of 0 or less is raised to 1, the slider's lowest position.
    m_Slider = Slider{kSlider, "PC Smoothing Range [points]", 1, 41, 5, smooth < 1 ? 1 : smooth};
    // Reads the radio and check box states, so it has to run after they are set.
    enableHardware();
}

// Full scale and mV at 0 matter for Scaled, the pulse fields for a channel that is not an event.
// OnOK parses these fields even while they are disabled, so their text must remain valid numbers.
void CHardwareParmsDlg::enableHardware() {
    if (m_Kind == kAnalog) {
        const bool scaled = m_Radio == 2;
        Enable(kFullScale, scaled);
        Enable(kMilliVolts, scaled);
    } else if (m_Kind == kRpm) {
        const bool event = Checked(kIsEvent);
        for (int id : {kDenominator, kNumerator, kPulses, kSmoothing}) {
            Enable(id, !event);
        }
    }
}

// The states are recomputed from scratch, so it does not matter which control fired.
void CHardwareParmsDlg::OnControl(int /*id*/, tEvent /*event*/) { enableHardware(); }

bool CHardwareParmsDlg::OnOK(std::string& message) {
    int before = 0;
    int after = 0;
    double rawA = 0.0, resultA = 0.0, rawB = 0.0, resultB = 0.0, minimum = 0.0, maximum = 0.0;
    // The chain stops at the first bad field, so the message belongs to that one.
    if (!readInt(Text(kBefore), 0, 6, before, message) || !readInt(Text(kAfter), 0, 6, after, message) ||
        !readReal(Text(kMaximum), maximum, message) || !readReal(Text(kMinimum), minimum, message) ||
        !readReal(Text(kRawA), rawA, message) || !readReal(Text(kResultA), resultA, message) ||
        !readReal(Text(kRawB), rawB, message) || !readReal(Text(kResultB), resultB, message)) {
        return false;
    }
    CParmList parms = m_Parms;  // a refused page leaves the read list as it was
    parms.Set_Int("Smooth", m_Slider.position);
    if (m_Kind == kAnalog) {
        int fullScale = 0;
        int milliVolts = 0;
        if (!readInt(Text(kFullScale), INT_MIN, INT_MAX, fullScale, message) ||
            !readInt(Text(kMilliVolts), INT_MIN, INT_MAX, milliVolts, message)) {
            return false;
        }
        // The added 1 makes up for the truncation when the value is read again: 1 mV gives 6 + 1 =
        // 7, which the constructor turns back into 1, whereas 6 would come back as 0.
        const double zero = std::trunc(6553.0 * milliVolts / 1000.0) + 1.0;
        // The fraction is kept as an integer over 10000. Full scale 5000 with zero 6554 gives
        // 50000000 / 26213 = 1907.4, stored as 1908.
        const double numerator = std::trunc(fullScale * 10000.0 / (32767.0 - zero)) + 1.0;
        // mV at 0 at or above the converter's top would divide by zero or turn the scale over.
        if (!(zero < 32767.0) || zero < INT_MIN || !std::isfinite(numerator) || numerator < INT_MIN ||
            numerator > INT_MAX) {
            message = "Full scale and mV at 0 give no valid conversion.";
            return false;
        }
        parms.Set_Int("Type", m_Radio + 2);
        parms.Set_Int("Denominator", 10000);
        parms.Set_Int("Numerator", static_cast<int>(numerator));
        parms.Set_Int("Zero", static_cast<int>(zero));
    } else if (m_Kind == kRpm) {
        int denominator = 0, numerator = 0, pulses = 0, smoothing = 0;
        if (!readInt(Text(kPulses), 0, 63, pulses, message) || !readInt(Text(kSmoothing), 0, 63, smoothing, message) ||
            !readInt(Text(kNumerator), 0, INT_MAX, numerator, message) ||
            !readInt(Text(kDenominator), 0, INT_MAX, denominator, message)) {
            return false;
        }
        // The four numbers were read completely before the first is set; the Is_Event flag goes in
        // with them as 1 or 0.
        parms.Set_Int("Denominator", denominator);
        parms.Set_Int("Numerator", numerator);
        parms.Set_Int("Pulses", pulses);
        parms.Set_Int("Unit_Smooth", smoothing);
        parms.Set_Int("Is_Event", Checked(kIsEvent) ? 1 : 0);
    } else if (m_Kind == kTemperature) {
        parms.Set_Int("Type", m_Radio);
    }
    std::string list;
    parms.ParmsOut(list);
    const CRtScaling scaling{rawA, resultA, rawB, resultB};
    // The transaction is first touched here, after every check on the page has passed, so a
    // refused entry leaves its name and definition as they were.
    m_Rt.m_sName = Text(kName);
    // The driver goes in front, then the parameter list, then the scaling with limits, format and
    // unit. The constructor reads the list back from the definition without its driver, so this
    // order has to stay.
    m_Rt.m_sDefinition = m_Rt.m_sDriver + ": " + list +
                         scaling.TextWithUnit("", minimum, maximum, CRtScaling::PageFormat(Checked(kHidden), before, after),
                                              Text(kUnit));
    message.clear();  // the transaction shows its own refusal
    return m_Rt.PreDefine() == 1;
}
