#pragma once
// "Chart Colors": the chart's foreground, background and averaging-cursor colours chosen from
// the colours of ChartColors.txt, or the desktop's colours with "Use Windows Colors".

#include <QDialog>

#include <cstdint>
#include <vector>

class QCheckBox;
class QListWidget;

class CChartColorsDlg : public QDialog {
public:
    enum : int { kForeground, kBackground, kAverage };
    // table: the colours to choose from (0x00BBGGRR); the chosen colours preset (one not in
    // the table selects black, white for the background).
    CChartColorsDlg(const std::vector<std::uint32_t>& table, bool windowsColours, const std::uint32_t chosen[3],
                    QWidget* parent);
    bool WindowsColours() const;
    // After OK: the colour of each list's selected item (unchanged without a selection).
    std::uint32_t Chosen(int list) const { return m_Chosen[list]; }
    QListWidget* List(int list) const { return m_Lists[list]; }
    QCheckBox* WindowsBox() const { return m_Windows; }

private:
    std::vector<std::uint32_t> m_Table;
    std::uint32_t m_Chosen[3];
    QListWidget* m_Lists[3];
    QCheckBox* m_Windows;
};
