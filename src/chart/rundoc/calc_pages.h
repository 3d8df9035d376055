#pragma once
// The calculated channels' pages, toolkit-free: the display conventions every page shares
// (digits, "Do not display", range, unit) and the ratio, expression and attached pages, each
// composing its definition and arguments into the transaction and pre-defining them. A refused
// value or definition keeps the page open.

#include <string>

class CRtParms;

struct CPageDisplay {
    int before = 4;
    int after = 2;
    bool hidden = false;
    double minimum = -1.0;
    double maximum = 1.0;
    std::string unit;

    // The transaction's present settings (the defaults for a new channel).
    void Read(CRtParms& parms);
    // "[(min,max),%-w.alf,unit]", or with "!" when not displayed.
    std::string UnitSpec() const;
    // Digits before in [low, 5] and after in [0, 5]; false with the message otherwise.
    bool Check(int beforeLow, std::string& message) const;
};

class CRatioPage {
public:
    explicit CRatioPage(CRtParms& parms);
    // OK with the names chosen in the two lists (empty: none); false keeps the page open.
    bool OnOK(const std::string& divide, const std::string& by, std::string& message);

    CPageDisplay m_Display;
    std::string m_sDivide, m_sBy;  // read from the present arguments

private:
    CRtParms& m_Parms;
};

class CExpressionPage {
public:
    explicit CExpressionPage(CRtParms& parms);
    std::string Title() const;
    bool OnOK(const std::string& expression, std::string& message);

    CPageDisplay m_Display;
    int m_Smoothing = 1;
    bool m_bStartFromZero = false;

private:
    CRtParms& m_Parms;
    std::string m_sDriverAtOpen;
};

class CAttachedPage {
public:
    explicit CAttachedPage(CRtParms& parms);
    // selected: the channel chosen in the list, empty when none (the arguments stay).
    bool OnOK(const std::string& selected, std::string& message);

    CPageDisplay m_Display;
    int m_Feed = 0;

private:
    CRtParms& m_Parms;
};

// The on/off definition of bit n (1 to 24): "%s: %d [(%d,%d),?%s:%s]", "?!" when hidden; the
// range puts each bit's trace in its own band.
std::string RtPage_BitDefinition(const std::string& driver, int n, const std::string& on, const std::string& off,
                                 bool hidden);

// "Bit Event Definition": a bit of another channel as an on/off trace.
class CBitEventPage {
public:
    explicit CBitEventPage(CRtParms& parms);
    // OK with the source channel chosen; false (page open) for a bit outside 1 to 24.
    bool OnOK(const std::string& source, std::string& message);

    int m_Bit = 1;
    std::string m_sOn = "True";
    std::string m_sOff = "False";

private:
    CRtParms& m_Parms;
};

// "Modal Analysis Channel Parameters": a channel evaluated per event of a time-event channel.
class CModalPage {
public:
    explicit CModalPage(CRtParms& parms);
    bool OnOK(const std::string& eventChannel, const std::string& source, int eventType, std::string& message);

    CPageDisplay m_Display;

private:
    CRtParms& m_Parms;
};
