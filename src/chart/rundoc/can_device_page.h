#pragma once
// The CAN device channel page, toolkit-free: the layout the device's template asks for, the
// values of its controls loaded from and stored into the page's own value list, the real-time
// channel list of the supervisor layout, and applying, sending and reading the configuration.
// A window shows m_Controls (control number -> text; check boxes and radios hold "1"/"0",
// sliders their position) and calls these operations from its handlers.

#include "chart/rundoc/can_param_page.h"
#include "chart/rundoc/candev_par_table.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CRtParms;

class CCanDevicePage {
public:
    // The nine layouts by the template's index; any other index takes the first.
    static constexpr int kLayouts[9] = {261, 260, 262, 263, 265, 267, 268, 275, 276};

    explicit CCanDevicePage(CRtParms& parms);
    ~CCanDevicePage();
    CCanDevicePage(const CCanDevicePage&) = delete;
    CCanDevicePage& operator=(const CCanDevicePage&) = delete;

    bool HasTable() const { return m_pTable != nullptr; }
    int Layout() const { return m_Layout; }
    std::string Caption() const;
    CANDEV_ParTable* Table() { return m_pTable; }
    std::vector<std::string>& Values() { return m_Values; }

    // Opening: the shared parameter list (hidden names when protected channels are allowed),
    // the CAN identifiers of the document's devices for the option lists, then Load.
    void Open();
    // Fills the controls from the values (and the real-time lists on the supervisor layout).
    void Load();
    // The parameter list and editors every layout has; null without a table.
    CCanParamPage* Params() { return m_pParams.get(); }
    // Writes the controls back into the values.
    void Store();
    // OK and "SEND Configuration": stores, redefines the channel through the transaction and
    // checks the logger memory; true when all passed. The transaction is then marked done, so
    // the caller's second DoIt changes nothing (an insert is not added twice).
    bool Apply();
    void Send();
    void Read();
    // The CAN identifier picker of combo 1129 (layouts 261 and 263): true with its roots when
    // the identifier table has the columns "_CANID" and "_GROUP"; selectedRow is the row whose
    // identifier is the device's (-1 none).
    bool CanIdTree(std::vector<CCanIdTreeRoot>& roots, int& selectedRow);
    // A row picked in the identifier combo or its tree: stores, applies the row, loads.
    void CanIdChosen(int row);
    // "===>" and "<===" of the supervisor layout.
    void AddRealTime(int line);
    void RemoveRealTime(int line);
    // "Extended Help": false (and the message shown) when the help file cannot be opened.
    bool ExtendedHelp();

    std::map<int, std::string> m_Controls;
    std::vector<std::string> m_AllDevices;  // list 1147: "%s x%x"
    std::vector<std::string> m_RealTime;    // list 1128
    int m_RealTimeSlots = 0;
    std::string m_sHelpFile;

private:
    std::string value(const char* name, const char* fallback) const;
    void setValue(const char* name, const std::string& text);
    int number(const char* name, int fallback) const;
    bool shared() const;

    CRtParms& m_Parms;
    CANDEV_ParTable* m_pTable = nullptr;
    std::vector<std::string> m_Values;
    std::unique_ptr<CCanParamPage> m_pParams;
    std::vector<std::string>* m_pPrevious = nullptr;
    int m_Layout = 261;
};
