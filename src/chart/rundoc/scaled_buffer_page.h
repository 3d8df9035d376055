#pragma once
// The scaled buffer channel's page, toolkit-free: the conversion, display and smoothing of a
// recorded input, and for the hardware types ("HW...") the sub-type with the options it
// enables. OnOK builds the definition from the fields and pre-defines it.

#include <string>

class CRtParms;
class CRtAux_ScaledBuffer;

class CScaledBufferPage {
public:
    static constexpr int kResource = 245;

    // Option areas a sub-type enables (channel tag, timed by, bus, pulses, odd fire, edge,
    // reference channel).
    struct Options {
        bool tag, timer, bus, pulses, oddFire, edge, reference;
    };
    static Options OptionsOf(const std::string& subType);

    explicit CScaledBufferPage(CRtParms& parms);
    bool IsHardware() const;
    // "Deg. C", "Deg. F" or "Custom" for a temperature input's conversion.
    std::string TemperatureUnit() const;
    void ChooseTemperature(const std::string& unit);
    // False when a field is out of its range (the page stays open).
    bool OnOK(std::string& message);

    double m_RawA = 0.0, m_ResultA = 0.0, m_RawB = 1.0, m_ResultB = 1.0;
    int m_DigitsBefore = 4, m_DigitsAfter = 2;
    double m_Minimum = -1.0, m_Maximum = 1.0;
    std::string m_sUnit;
    bool m_bHidden = false;
    int m_Smooth = 0;
    std::string m_sSubType = "Disabled";
    std::string m_sTag;
    std::string m_sBusID = "Default";
    int m_PulsesPerRev = 4;
    bool m_bOddFire = false;
    char m_Edge = 'R';
    std::string m_sRefChannel;
    double m_LimitPeriod = 0.0;
    // A new channel starts at 0 and writes no item, so it compiles with the type's default 1.
    int m_BitMask = 0;
    std::string m_sTimer;
    bool m_bTimerEnabled = true;

private:
    CRtParms& m_Parms;
};

#include "chart/rundoc/rt_form_dialog.h"

// "Scaled Buffer Channel Parameters" in the form window: the sub-types and options a hardware
// type offers (others show none), the temperature unit of "HWTEMP", and the common fields.
class CScaledBufferForm : public CRtFormDialog {
public:
    explicit CScaledBufferForm(CRtParms& parms) : m_Page(parms), m_Parms(parms) {}
    int Resource() const override { return CScaledBufferPage::kResource; }
    std::string Caption() const override { return "Scaled Buffer Channel Parameters"; }
    void OnInitDialog() override;
    bool OnOK(std::string& message) override;
    // A sub-type enables its options; a temperature unit sets the conversion.
    void OnControl(int id, tEvent event) override;

    CScaledBufferPage m_Page;

private:
    void enableOptions();
    void showConversion();

    CRtParms& m_Parms;
};
