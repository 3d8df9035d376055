#pragma once
// The parameter list and editors that every CAN device page shares, toolkit-free: the list of
// parameters with their values, the detail area for the selected one (two radio buttons, a list
// of options, or a value field with unit, range and an entry check), the typical
// configurations and the CAN identifier picker. The page's window shows m_View and calls these
// from its handlers; the values are the page's own list, bound into the table per operation.

#include "chart/rundoc/candev_par_table.h"

#include <string>
#include <vector>

struct CCanPageView {
    enum Detail { kNone, kRadios, kOptions, kValue };
    std::vector<std::string> rows;       // 1113: full name, tab, value
    int row = -1;
    std::string help;                    // 1114
    std::string fullName;                // 1115
    Detail detail = kNone;
    std::string radio0, radio1;          // 1119 (unit item 0), 1118 (unit item 1)
    int radioChecked = 0;                // 0: 1119, 1: 1118
    std::vector<std::string> options;    // 1018
    int option = -1;
    std::string value, unit, range, check;  // 1116, 1117, 1121, 1122
    std::string fileHelp;                // 1146
    std::vector<std::string> templates;  // 1123 / 1145
    int templateRow = -1;
    std::vector<std::string> canIds;     // 1019 / 1129
    int canIdRow = -1;
    bool canIdShown = true;              // 1019 and 1135
};

// A root of the CAN identifier picker: its group value and its rows (label, row index).
struct CCanIdTreeRoot {
    std::string group;
    std::vector<std::pair<std::string, int>> rows;
};

class CCanParamPage {
public:
    CCanParamPage(CANDEV_ParTable& table, std::vector<std::string>& values) : m_Table(table), m_Values(values) {}

    void Page_Fill(int showHidden, const char* typeParam);
    void Page_ListRefill();
    void Page_ShowRow(int row);
    void Page_RowRefresh();
    void Page_RadioChosen(int item);
    void Page_ValueEdited(const std::string& text);
    void Page_OptionChosen(int option);
    void Page_TemplateChosen(int row, const char* typeParam);
    void CanId_Fill(int columns);
    void CanId_Select(const char* param);
    void CanId_Chosen(int row);
    // The number in hexadecimal after the last "x" (else "X") of a line; 0 without one.
    static int List_HexId(const std::string& line);
    // The picker's tree: a root wherever the group value changes from the row before; the row
    // whose text column holds the current value is selected.
    static std::vector<CCanIdTreeRoot> CanId_Tree(const std::string& groupColumn, const std::string& textColumn,
                                                 int current, int& selectedRow);

    CCanPageView m_View;

private:
    int indexOfRow(int row) const;
    std::string rowText(int index);

    CANDEV_ParTable& m_Table;
    std::vector<std::string>& m_Values;
    std::vector<int> m_RowMap;
    int m_ShowHidden = 0;
};
