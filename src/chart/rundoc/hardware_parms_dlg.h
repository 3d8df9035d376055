#pragma once
// The parameter pages of the telemetering logger's hardware channels: one page for the analog,
// RPM, temperature and generic channels, each showing the channel's named hardware parameters,
// its two-point linear conversion, display digits, limits, unit and smoothing. OK writes one
// new definition into the transaction and lets it check the definition.

#include "chart/rundoc/parm_list.h"
#include "chart/rundoc/rt_form_dialog.h"

#include <string>

class CHardwareParmsDlg : public CRtFormDialog {
public:
    enum tKind { kGeneric, kAnalog, kRpm, kTemperature };

    // The page for a data type: "RPM", "TEMP", "ANALOG", anything else the generic page.
    static tKind KindOf(const std::string& type);

    CHardwareParmsDlg(tKind kind, CRtParms& parms);
    int Resource() const override;
    std::string Caption() const override;
    void OnInitDialog() override;
    bool OnOK(std::string& message) override;
    void OnControl(int id, tEvent event) override;

    tKind m_Kind;
    CParmList m_Parms;
    // The hardware fields as read from the channel (shown on opening).
    int m_FullScale = 0;
    int m_MilliVoltsAtZero = 0;
    int m_Denominator = 1;
    int m_Numerator = 1;
    int m_Pulses = 1;
    int m_Smoothing = 1;
    int m_bEvent = 0;

private:
    void enableHardware();

    CRtParms& m_Rt;
    int m_Before = 0;
    int m_After = 0;
    int m_Hidden = 0;
    double m_Min = 1.0;
    double m_Max = -1.0;
    double m_RawA = 0.0, m_ResultA = 0.0, m_RawB = 1.0, m_ResultB = 1.0;
    std::string m_sUnit;
};
