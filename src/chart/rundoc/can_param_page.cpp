#include "chart/rundoc/can_param_page.h"

#include <cfloat>
#include <cstdio>
#include <cstdlib>

namespace {

std::string pageRange(double low, double high) {
    if (!(low > -DBL_MAX && high < DBL_MAX)) {
        return std::string();
    }
    char text[80];
    std::snprintf(text, sizeof text, "[%g to %g]", low, high);
    return text;
}

} // namespace

int CCanParamPage::indexOfRow(int row) const {
    return row >= 0 && row < static_cast<int>(m_RowMap.size()) ? m_RowMap[static_cast<std::size_t>(row)] : -1;
}

std::string CCanParamPage::rowText(int index) {
    return m_Table.Param(index).fullName + "\t" + m_Table.Value_Text(index);
}

void CCanParamPage::Page_Fill(int showHidden, const char* typeParam) {
    CANDEV_ValueBinding bind(m_Table, m_Values);
    m_ShowHidden = showHidden;
    CANDEV_ParTable::CanIdTable_Load();
    m_View.fileHelp = m_Table.File_Help();
    Page_ListRefill();
    Page_ShowRow(0);
    const int id = typeParam ? m_Table.Value_GetInt(typeParam, -1) : -1;
    m_View.templates.clear();
    m_View.templateRow = -1;
    for (std::size_t n = 0; n < m_Table.Templates().size(); ++n) {
        m_View.templates.push_back(m_Table.Templates()[n].name);
        if (m_Table.Templates()[n].id == id) {
            m_View.templateRow = static_cast<int>(n);
        }
    }
}

void CCanParamPage::Page_ListRefill() {
    CANDEV_ValueBinding bind(m_Table, m_Values);
    m_RowMap = m_Table.Page_Rows(m_ShowHidden);
    m_View.rows.clear();
    for (int index : m_RowMap) {
        m_View.rows.push_back(rowText(index));
    }
    if (m_View.row >= static_cast<int>(m_View.rows.size())) {
        m_View.row = static_cast<int>(m_View.rows.size()) - 1;
    }
}

void CCanParamPage::Page_ShowRow(int row) {
    CANDEV_ValueBinding bind(m_Table, m_Values);
    m_View.row = row;
    const int p = indexOfRow(row);
    if (p < 0) {
        m_View.detail = CCanPageView::kNone;
        return;
    }
    const tCanParam& param = m_Table.Param(p);
    m_View.fullName = param.fullName;
    m_View.help = param.help;
    const std::string& text = m_Table.Value_Text(p);
    if (param.coding == kCanBit) {
        m_View.detail = CCanPageView::kRadios;
        m_View.radio0 = m_Table.Unit_Item(p, 0);
        m_View.radio1 = m_Table.Unit_Item(p, 1);
        m_View.radioChecked = text == m_View.radio1 ? 1 : 0;
    } else if (m_Table.Option_Count(p) > 0) {
        m_View.detail = CCanPageView::kOptions;
        m_View.options.clear();
        m_View.option = -1;
        for (int n = 0; n < m_Table.Option_Count(p); ++n) {
            m_View.options.push_back(m_Table.Option_Text(p, n));
            if (m_Table.Option_Value(p, n) == text) {
                m_View.option = n;
            }
        }
    } else {
        m_View.detail = CCanPageView::kValue;
        m_View.value = text;
        m_View.unit = param.unit;
        m_View.range = pageRange(param.minimum, param.maximum);
    }
}

void CCanParamPage::Page_RowRefresh() {
    CANDEV_ValueBinding bind(m_Table, m_Values);
    const int p = indexOfRow(m_View.row);
    if (p >= 0) {
        m_View.rows[static_cast<std::size_t>(m_View.row)] = rowText(p);
    }
}

void CCanParamPage::Page_RadioChosen(int item) {
    {
        CANDEV_ValueBinding bind(m_Table, m_Values);
        const int p = indexOfRow(m_View.row);
        if (p < 0) {
            return;
        }
        m_Table.Value_SetTextAt(p, m_Table.Unit_Item(p, item));
        m_View.radioChecked = item;
    }
    Page_RowRefresh();
}

void CCanParamPage::Page_ValueEdited(const std::string& text) {
    {
        CANDEV_ValueBinding bind(m_Table, m_Values);
        const int p = indexOfRow(m_View.row);
        if (p < 0) {
            return;
        }
        m_View.value = text;
        const int result = m_Table.Entry_Check(p, text.c_str());
        m_View.check = CANDEV_ParTable::Entry_Message(result);
        if (result == 0) {
            m_Table.Value_SetTextAt(p, text);
        }
    }
    Page_RowRefresh();
}

void CCanParamPage::Page_OptionChosen(int option) {
    {
        CANDEV_ValueBinding bind(m_Table, m_Values);
        const int p = indexOfRow(m_View.row);
        if (p < 0 || option < 0 || option >= m_Table.Option_Count(p)) {
            return;
        }
        m_Table.Value_SetTextAt(p, m_Table.Option_Value(p, option));
        m_View.option = option;
    }
    Page_RowRefresh();
}

void CCanParamPage::Page_TemplateChosen(int row, const char* typeParam) {
    if (row < 0 || row >= static_cast<int>(m_Table.Templates().size())) {
        return;
    }
    {
        CANDEV_ValueBinding bind(m_Table, m_Values);
        m_Table.Template_Apply(row, 0);
        if (typeParam) {
            m_Table.Value_SetInt(typeParam, m_Table.Template_Id(row));
        }
    }
    m_View.templateRow = row;
    Page_ListRefill();
}

void CCanParamPage::CanId_Fill(int columns) {
    m_View.canIds.clear();
    for (const auto& cells : CANDEV_ParTable::CanIdTable_Rows()) {
        std::string line = cells.empty() ? std::string() : cells[0];
        for (int c = 1; c <= columns && c < static_cast<int>(cells.size()); ++c) {
            line += "  " + cells[static_cast<std::size_t>(c)];
        }
        m_View.canIds.push_back(line);
    }
}

void CCanParamPage::CanId_Select(const char* param) {
    CANDEV_ValueBinding bind(m_Table, m_Values);
    if (m_Table.Param_Index(param) < 0) {
        m_View.canIdShown = false;
        return;
    }
    const int column = CANDEV_ParTable::CanIdTable_Column(param);
    if (column < 0) {
        return;
    }
    const int current = m_Table.Value_GetInt(param, 0);
    const auto& rows = CANDEV_ParTable::CanIdTable_Rows();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (static_cast<int>(CANDEV_ParTable::Text_Number(rows[r][static_cast<std::size_t>(column) + 1])) == current) {
            m_View.canIdRow = static_cast<int>(r);
            return;
        }
    }
}

void CCanParamPage::CanId_Chosen(int row) {
    {
        CANDEV_ValueBinding bind(m_Table, m_Values);
        CANDEV_ParTable::CanIdTable_ApplyRow(m_Table, row);
    }
    m_View.canIdRow = row;
    Page_ListRefill();
}

int CCanParamPage::List_HexId(const std::string& line) {
    std::size_t x = line.rfind('x');
    if (x == std::string::npos) {
        x = line.rfind('X');
    }
    return x == std::string::npos ? 0 : static_cast<int>(std::strtoul(line.c_str() + x + 1, nullptr, 16));
}

std::vector<CCanIdTreeRoot> CCanParamPage::CanId_Tree(const std::string& groupColumn, const std::string& textColumn,
                                                     int current, int& selectedRow) {
    std::vector<CCanIdTreeRoot> roots;
    selectedRow = -1;
    const int group = CANDEV_ParTable::CanIdTable_Column(groupColumn);
    const int text = CANDEV_ParTable::CanIdTable_Column(textColumn);
    const auto& rows = CANDEV_ParTable::CanIdTable_Rows();
    std::string previous;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto& cells = rows[r];
        std::string label = cells.empty() ? std::string() : cells[0];
        const std::string g = group >= 0 ? cells[static_cast<std::size_t>(group) + 1] : std::string();
        if (roots.empty() || g != previous) {
            roots.push_back(CCanIdTreeRoot{g, {}});
            previous = g;
        }
        if (text >= 0) {
            const std::string& value = cells[static_cast<std::size_t>(text) + 1];
            label += "  " + value;
            if (static_cast<int>(CANDEV_ParTable::Text_Number(value)) == current) {
                selectedRow = static_cast<int>(r);
            }
        }
        roots.back().rows.emplace_back(label, static_cast<int>(r));
    }
    return roots;
}
