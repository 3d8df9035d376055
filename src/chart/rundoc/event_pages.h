#pragma once
// The event channels' form pages: the hardware event bit page (a bit of the logger's event
// word, chosen by the RPM input that marks it), the time-event list page (the events of a
// time-event channel, edited point by point), and the bit event and modal analysis pages shown
// in the form window.

#include "chart/rundoc/calc_forms.h"

#include <string>

// "Hardware Event Bit Definition": an event-marker RPM input of the logger as an on/off trace.
class CHardwareEventBitPage : public CRtFormDialog {
public:
    explicit CHardwareEventBitPage(CRtParms& parms);
    int Resource() const override { return 253; }
    std::string Caption() const override { return "Hardware Event Bit Definition"; }
    // Lists the event-marker RPM channels; none: the warning, and the page closes as Cancel.
    void OnInitDialog() override;
    bool OnOK(std::string& message) override;

    int m_Bit = 1;
    std::string m_sOn = "True";
    std::string m_sOff = "False";
    bool m_bHidden = false;

private:
    CRtParms& m_Parms;
};

// "TimeEvent List": the transaction's working event list, times shown absolute.
class CTimeEventListPage : public CRtFormDialog {
public:
    explicit CTimeEventListPage(CRtParms& parms) : m_Parms(parms) {}
    int Resource() const override { return 257; }
    std::string Caption() const override { return "TimeEvent List"; }
    void OnInitDialog() override;
    bool OnOK(std::string& message) override;
    // The event list's selection, the two time fields, "Delete Point" and "Insert Point".
    void OnControl(int id, tEvent event) override;

    double m_Reference = 0.0;  // the selected event's absolute time

private:
    void showSelection();
    void refill();

    CRtParms& m_Parms;
};

// "Bit Event Definition" in the form window.
class CBitEventForm : public CRtFormDialog {
public:
    explicit CBitEventForm(CRtParms& parms) : m_Page(parms), m_Parms(parms) {}
    int Resource() const override { return 250; }
    std::string Caption() const override { return "Bit Event Definition"; }
    void OnInitDialog() override;
    bool OnOK(std::string& message) override;

private:
    CBitEventPage m_Page;
    CRtParms& m_Parms;
};

// "Modal Analysis Channel Parameters" in the form window.
class CModalForm : public CRtFormDialog {
public:
    explicit CModalForm(CRtParms& parms) : m_Page(parms), m_Parms(parms) {}
    int Resource() const override { return 259; }
    std::string Caption() const override { return "Modal Analysis Channel Parameters"; }
    // No time-event channel or no other channel: the warning, and the page closes as Cancel.
    void OnInitDialog() override;
    bool OnOK(std::string& message) override;
    // A new event channel refills its event types.
    void OnControl(int id, tEvent event) override;

private:
    void eventTypes(int top);

    CModalPage m_Page;
    CRtParms& m_Parms;
};
