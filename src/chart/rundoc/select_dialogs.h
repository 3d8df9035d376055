#pragma once
// The channel list's two small pickers, toolkit-free: "Select Driver Name <and Type>" (the
// type of an Easy Insert) and "Easy Copy Channel" (the channel to copy and the copy's name).
// A window shows the lists and calls the operations from its handlers.

#include "chart/rundoc/rt_parms.h"

#include <string>
#include <vector>

class CRt;

class CDriverSelectDlg {
public:
    static constexpr int kResource = 249;
    explicit CDriverSelectDlg(CRtParms& parms) : m_Parms(parms) {}
    void OnInitDialog();
    // A selection change in the driver list refills the types.
    void SelectDriver(int line);
    // OK: the transaction gets the template, its driver keyword and the (typed) type; false
    // when no driver is selected.
    bool OnOK(const std::string& typeText);

    CRtChoiceList m_Drivers;  // list 1048
    CRtChoiceList m_Types;    // combo 1049

private:
    CRtParms& m_Parms;
};

class CEasyCopyDlg {
public:
    static constexpr int kResource = 252;
    CEasyCopyDlg(int allowProtected, CRt* document) : m_bAllowProtected(allowProtected), m_pDocument(document) {}
    void OnInitDialog();
    // OK with the chosen line: the channel's table index in m_Source; false (as Cancel) for the
    // empty last line or no line.
    bool OnOK(int line, const std::string& newName);

    std::vector<std::string> m_Lines;  // list 1000, ending with an empty line
    std::vector<int> m_Indices;        // table index of each line but the last
    int m_Source = -1;
    std::string m_sNewName;

private:
    int m_bAllowProtected;
    CRt* m_pDocument;
};
