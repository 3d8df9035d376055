// The Chart menu of the main frame: grid, scales, colours, QuickGraph and Play, and the
// preferences.

#include "chart/viewer/app/main_frame.h"

#include "chart/rundoc/rt_io_error.h"
#include "chart/viewer/app/autosync_dialog.h"
#include "chart/viewer/app/chart_colors_dialog.h"
#include "chart/viewer/app/korvex_chart_view.h"
#include "chart/viewer/app/korvex_tab_view.h"
#include "chart/viewer/app/main_frame_local.h"
#include "chart/viewer/app/preferences_dialog.h"
#include "chart/viewer/app/quick_graph_dialog.h"
#include "chart/viewer/app/select_colors_dialog.h"
#include "chart/viewer/korvex_items_doc.h"
#include "platform/fs/file_system.h"

#include <QAction>
#include <QApplication>
#include <QPalette>
#include <QFont>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <chrono>

// Fills the Chart menu and carries out its commands on m_Chart, the chart state they share. A
// command that alters the graphs ends in chartChanged(), and where the tabs are refreshed too,
// that comes first. Choices that outlast the session go through m_Settings under m_SettingsKey and
// are read back from there. SetAutoQGraph fills m_AutoList, which applyAutoQGraph then moves from
// one run to the next. TogglePlay starts and stops the timer whose ticks PlayTick turns into chart
// steps.
void CMainFrame::buildChartMenu(QMenu* chartMenu) {
    QAction* gridLegend = chartMenu->addAction(QStringLiteral("Change &Grid Legend"));
    QObject::connect(gridLegend, &QAction::triggered, this, [this] { ChangeGridLegend(); });
    QAction* clear = chartMenu->addAction(QStringLiteral("&Clear All Graphs"));
    QObject::connect(clear, &QAction::triggered, this, [this] { ClearAllGraphs(); });
    m_EntryCommands.push_back(clear);
    QAction* userScale = chartMenu->addAction(QStringLiteral("&User Scale"));
    QObject::connect(userScale, &QAction::triggered, this, [this] { UserScale(); });
    m_EntryCommands.push_back(userScale);
    QAction* alternate = chartMenu->addAction(QStringLiteral("Alternate &X Mode"));
    alternate->setCheckable(true);
    QObject::connect(alternate, &QAction::triggered, this, [this] { ToggleAlternateX(); });
    // Qt flips a checkable action by itself on a click. The mark is set again from the chart here,
    // so it follows m_Chart even when SetAlternateX threw.
    onMenuUpdate(chartMenu, [this, alternate] { alternate->setChecked(m_Chart.AlternateX()); });
    QAction* doubleGrid = chartMenu->addAction(QStringLiteral("&Double Grid"));
    doubleGrid->setCheckable(true);
    QObject::connect(doubleGrid, &QAction::triggered, this, [this] { ToggleDoubleGrid(); });
    QObject::connect(chartMenu->addAction(QStringLiteral("&QuickGraph")), &QAction::triggered, this,
                     [this] { QuickGraphDialog(); });
    QObject::connect(chartMenu->addAction(QStringLiteral("&Chart Colors")), &QAction::triggered, this,
                     [this] { ChartColors(); });
    QObject::connect(chartMenu->addAction(QStringLiteral("&Pick Colors")), &QAction::triggered, this,
                     [this] { PickColors(); });
    QObject::connect(chartMenu->addAction(QStringLiteral("&Preferences")), &QAction::triggered, this,
                     [this] { EditPreferences(); });
    QObject::connect(chartMenu->addAction(QStringLiteral("Print &Type")), &QAction::triggered, this,
                     [this] { SelectPrintType(); });
    QObject::connect(chartMenu->addAction(QStringLiteral("&AutoSync System Type")), &QAction::triggered, this,
                     [this] { AutoSyncSystemType(); });
    onMenuUpdate(chartMenu, [this, chartMenu] {
        // QuickGraph works on a run's channels, not on a configuration's.
        CKorvexItemsDoc* run = CurrentRun();
        // The action is found by its label, so this text has to stay the same as the one given to
        // addAction above, ampersand included.
        for (QAction* action : chartMenu->actions())
            if (action->text() == QStringLiteral("&QuickGraph"))
                action->setEnabled(run != nullptr && !run->IsConfigurationMode());
    });
    onMenuUpdate(chartMenu, [this, gridLegend, clear, doubleGrid] {
        gridLegend->setEnabled(m_Chart.Plot().GetSize() > 0);
        clear->setEnabled(m_Chart.Plot().GetSize() > 0);
        doubleGrid->setChecked(m_Chart.DoubleGrid());
    });
}

void CMainFrame::ChangeGridLegend() {
    if (m_Chart.Plot().GetSize() == 0)
        return;
    m_Chart.ChangeGrid();
    chartChanged();
}

void CMainFrame::ClearAllGraphs() {
    // Milliseconds of the steady clock: only the difference between two such values has a meaning,
    // and setting the system time does not disturb it.
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now().time_since_epoch())
                         .count();
    CKorvexItemsDoc* run = CurrentRun();
    m_Chart.ClearGraphs(run, run != nullptr ? run->ActiveLap() : -1, now);
    m_Tabs->Refresh();
    chartChanged();
}

// Starts from the chart's own user range and replaces it when a single lap is shown and alternate
// X is off. The lap then gets 2.5 of margin on both sides, counted from its own start: a lap from
// 12.0 to 20.0 gives -2.5 to 10.5.
void CMainFrame::UserScale() {
    double start = 0.0, end = 0.0;
    m_Chart.ModeUserScale(start, end);
    if (!m_Chart.AlternateX() && m_ShownPages != nullptr && m_ShownPages->ActiveLap() >= 0) {
        const int lap = m_ShownPages->ActiveLap();
        start = -2.5;
        end = m_ShownPages->LapStart(lap + 1) - m_ShownPages->LapStart(lap) + 2.5;
    }
    if (m_Chart.Plot().GetSize() > 0) {
        try {
            // The range is remembered only once the plot has taken it. When Set_X_Scale throws,
            // RememberXRange is skipped and the range remembered before stays.
            m_Chart.Plot().Set_X_Scale(start, end, 1);
            m_Chart.RememberXRange();
        } catch (const CRtIoError& error) {
            QMessageBox::warning(this, QStringLiteral("RT Error"), QString::fromStdString(error.Description()));
        }
    }
    chartChanged();
}

void CMainFrame::ToggleAlternateX() {
    try {
        m_Chart.SetAlternateX(!m_Chart.AlternateX());
    } catch (const CRtIoError& error) {
        QMessageBox::warning(this, QStringLiteral("RT Error"), QString::fromStdString(error.Description()));
    }
    // Runs after a caught error as well, so tabs and chart show whatever state SetAlternateX left.
    m_Tabs->Refresh();
    chartChanged();
}

void CMainFrame::ToggleDoubleGrid() {
    m_Chart.SetDoubleGrid(!m_Chart.DoubleGrid());
    m_Settings.Write(m_SettingsKey, "DoubleGrid", m_Chart.DoubleGrid() ? "1" : "0");
    chartChanged();
}

void CMainFrame::NudgeGrid(bool up) {
    // Taken before the nudge, so the pages built again belong to the run the grid had when the
    // command came. When nothing was nudged, neither pages nor chart are touched. ResetGridScaling
    // keeps the same order.
    CKorvexItemsDoc* run = m_Chart.GridRun();
    if (!m_Chart.NudgeGrid(up))
        return;
    rebuildPages(run);
    chartChanged();
}

void CMainFrame::ResetGridScaling() {
    CKorvexItemsDoc* run = m_Chart.GridRun();
    if (!m_Chart.ResetGridScaling())
        return;
    rebuildPages(run);
    chartChanged();
}

namespace {

// Packs a colour with red in the lowest byte, then green, then blue; alpha is dropped. Red 255,
// green 128, blue 0 gives 0x0080FF, stored in the settings as decimal 33023.
std::uint32_t colourRef(const QColor& c) {
    return static_cast<std::uint32_t>(c.red()) | static_cast<std::uint32_t>(c.green()) << 8 |
           static_cast<std::uint32_t>(c.blue()) << 16;
}

} // namespace

// The desktop's colours stand for the window text, window and inactive caption colours.
void CMainFrame::applyChartColours() {
    // A missing or empty setting gives the default, but text that is no number gives 0. The base
    // is 10, matching the std::to_string that ChartColors writes with; a value stored as
    // "0xFFFFFF" would read as 0.
    auto number = [this](const char* name, long def) {
        std::string value;
        return m_Settings.Read(m_SettingsKey, name, value) && !value.empty() ? std::strtol(value.c_str(), nullptr, 10)
                                                                            : def;
    };
    if (number("ChartWindowsColors", 1) != 0) {
        const QPalette palette = QApplication::palette();
        m_Chart.SetColours(colourRef(palette.color(QPalette::Text)), colourRef(palette.color(QPalette::Base)),
                           colourRef(palette.color(QPalette::Inactive, QPalette::Highlight)));
        return;
    }
    m_Chart.SetColours(static_cast<std::uint32_t>(number("ChartForegroundColor", 0)),
                       static_cast<std::uint32_t>(number("ChartBackgroundColor", 0xFFFFFF)),
                       static_cast<std::uint32_t>(number("ChartAvgCursorsColor", 0)));
}

void CMainFrame::ChartColors() {
    // The table is read once and kept for later calls. While it is empty, each call tries the file
    // again, and the dialog opens even when no colour could be read.
    if (m_ColourTable.empty()) {
        const std::string path = programFolder() + (programFolder().empty() || programFolder().back() == '/' ? "" : "/") +
                                 "ChartColors.txt";
        std::string text;
        std::FILE* file = VykPlatform::openStream(path, "rb");
        if (file == nullptr) {
            QMessageBox::information(this, QStringLiteral("KorvexChart"),
                                     QString::fromStdString("ChartColorsListBox: Cannot read file: " + path));
        } else {
            char block[4096];
            std::size_t n = 0;
            while ((n = std::fread(block, 1, sizeof block, file)) > 0)
                text.append(block, n);
            std::fclose(file);
            KorvexChart::ChartColorList list;
            list.LoadText(text);
            for (std::uint32_t c : list.Colours())
                m_ColourTable.push_back(c & KorvexChart::ChartColorList::kColourBits);
            if (m_ColourTable.empty())
                QMessageBox::information(this, QStringLiteral("KorvexChart"),
                                         QString::fromStdString("SelectColorsListBox: No colors were read from file: " + path));
        }
    }
    std::string flag;
    m_Settings.Read(m_SettingsKey, "ChartWindowsColors", flag);
    const std::uint32_t chosen[3] = {m_Chart.Foreground(), m_Chart.Background(), m_Chart.AverageColour()};
    // An unset flag counts as desktop colours, the same default applyChartColours uses. The two
    // have to agree, or the dialog would show another choice than the chart follows.
    CChartColorsDlg dialog(m_ColourTable, flag.empty() || std::atoi(flag.c_str()) != 0, chosen, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Has to be written before applyChartColours is called below, since that reads the flag back
    // from the settings to decide between desktop and stored colours.
    m_Settings.Write(m_SettingsKey, "ChartWindowsColors", dialog.WindowsColours() ? "1" : "0");
    if (!dialog.WindowsColours())
        m_Chart.SetColours(dialog.Chosen(CChartColorsDlg::kForeground), dialog.Chosen(CChartColorsDlg::kBackground),
                           dialog.Chosen(CChartColorsDlg::kAverage));
    else
        applyChartColours();
    // The colours come from the chart, not from the dialog, so with desktop colours chosen the
    // desktop's present ones are stored. They are not used until the flag is written as 0.
    m_Settings.Write(m_SettingsKey, "ChartForegroundColor", std::to_string(m_Chart.Foreground()));
    m_Settings.Write(m_SettingsKey, "ChartBackgroundColor", std::to_string(m_Chart.Background()));
    m_Settings.Write(m_SettingsKey, "ChartAvgCursorsColor", std::to_string(m_Chart.AverageColour()));
    chartChanged();
}

void CMainFrame::PickColors() {
    CSelectColorsDlg dialog(m_Chart.Colours(), this);
    dialog.exec();
}

// Loads the settings into a PreferenceValues, lets the dialog edit them, then stores and applies
// the result. A cancelled dialog changes nothing. The values from before stay in "values", so that
// the fonts are set again only when their size differs.
void CMainFrame::EditPreferences() {
    auto text = [this](const char* name, const std::string& def) {
        std::string value;
        return m_Settings.Read(m_SettingsKey, name, value) && !value.empty() ? value : def;
    };
    auto number = [&](const char* name, double def) {
        const std::string value = text(name, "");
        return value.empty() ? def : std::strtod(value.c_str(), nullptr);
    };
    PreferenceValues values;
    values.m_UserBegin = number("UserWindowSeconds_Begin", -0.5);
    values.m_UserEnd = number("UserWindowSeconds_End", 10.0);
    values.m_MouseStyle = static_cast<int>(number("WindowsMouseStyle", 0));
    values.m_CardAddress = static_cast<unsigned>(number("TBX_Address", 768));
    values.m_ComPort = text("LoggerCOMPort", MainFrameLocal::kDefaultLoggerPort);
    values.m_ChannelFont = static_cast<int>(number("ChannelFont_Size", 16));
    values.m_LogFont = static_cast<int>(number("LogFont_Size", 16));
    values.m_UserTitle = text("UserTitle", "");
    CPreferencesDlg dialog(values, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const PreferenceValues& v = dialog.Values();
    char begin[32], end[32];
    // %g keeps six significant digits, so 12.34567 is stored as 12.3457. Its longest output fits
    // well within the 32 bytes.
    std::snprintf(begin, sizeof begin, "%g", v.m_UserBegin);
    std::snprintf(end, sizeof end, "%g", v.m_UserEnd);
    m_Settings.Write(m_SettingsKey, "UserWindowSeconds_Begin", begin);
    m_Settings.Write(m_SettingsKey, "UserWindowSeconds_End", end);
    m_Settings.Write(m_SettingsKey, "LoggerCOMPort", v.m_ComPort);
    m_Settings.Write(m_SettingsKey, "WindowsMouseStyle", std::to_string(v.m_MouseStyle));
    m_ChartView->SetMouseStyle(v.m_MouseStyle);
    m_Settings.Write(m_SettingsKey, "TBX_Address", std::to_string(v.m_CardAddress));
    m_Settings.Write(m_SettingsKey, "UserTitle", v.m_UserTitle);
    m_Settings.Write(m_SettingsKey, "ChannelFont_Size", std::to_string(v.m_ChannelFont));
    m_Settings.Write(m_SettingsKey, "LogFont_Size", std::to_string(v.m_LogFont));
    // FileNew copies this static into its transfer settings each time it reads a unit or uploads,
    // so a new port counts from the next transfer without a restart.
    CRt::m_sSerialDevice = v.m_ComPort;
    m_Chart.SetUserScale(v.m_UserBegin, v.m_UserEnd);
    if (v.m_ChannelFont != values.m_ChannelFont)
        m_Tabs->SetChannelFont(v.m_ChannelFont);
    // The log pages are built again in the new font size.
    if (v.m_LogFont != values.m_LogFont) {
        QFont font = m_PageView->Page().Font();
        font.setPixelSize(v.m_LogFont);
        m_PageView->Page().SetFont(font);
        if (m_ShownPages != nullptr)
            m_PageView->Logic().FillActiveTag(nullptr);
    }
}

void CMainFrame::applyMouseStyle() {
    std::string style;
    m_Settings.Read(m_SettingsKey, "WindowsMouseStyle", style);
    // Empty text gives 0, the default EditPreferences also uses for this setting.
    m_ChartView->SetMouseStyle(std::atoi(style.c_str()));
}

void CMainFrame::AutoSyncSystemType() {
    std::string system;
    // FileNew reads the same setting: only when it equals kAutoSyncNetworkType does it look for a
    // connected unit before asking for a configuration.
    m_Settings.Read(m_SettingsKey, "DefaultSystem", system);
    CAutoSyncTypeDlg dialog(system, this);
    if (dialog.exec() == QDialog::Accepted)
        m_Settings.Write(m_SettingsKey, "DefaultSystem", dialog.System());
}

void CMainFrame::SetAutoQGraph(const std::string& name) {
    m_AutoQGraph = name;
    m_Settings.Write(m_SettingsKey, "AutoQGraph", name);
    // Emptied first, so that an empty name leaves no entries and applyAutoQGraph then charts
    // nothing. The chart itself is not touched here.
    m_AutoList.clear();
    if (!name.empty())
        KorvexChart::ReadQuickGraphList(KorvexChart::QuickGraphPath(programFolder(), name), m_AutoList);
}

// Moves the automatic channels from the previous run to the current one; null only takes them off.
// With RPM and Oil in the list and a change from run A to run B, both leave the chart for A and
// are charted for B where B has them. The same run again does nothing, so channels the user has
// switched since stay as they are.
void CMainFrame::applyAutoQGraph(CKorvexItemsDoc* current) {
    if (current == m_pAutoRun)
        return;
    bool changed = false;
    // m_pAutoRun does not own its run. It is looked up by address among the open runs before it is
    // used, so a run that has been closed is not dereferenced.
    if (m_pAutoRun != nullptr && std::any_of(m_Runs.begin(), m_Runs.end(), [this](const auto& r) { return r.get() == m_pAutoRun; }))
        for (const KorvexChart::QuickGraphEntry& e : m_AutoList) {
            const int channel = m_pAutoRun->Channel_ID(e.m_Channel.c_str());
            // A negative number means the run has no such channel. The check for a charted one
            // matters because this is a toggle: a channel the user already took off must not come
            // back.
            if (channel >= 0 && m_Chart.IsCharted(*m_pAutoRun, channel)) {
                m_Chart.ToggleChannel(*m_pAutoRun, channel);
                changed = true;
            }
        }
    m_pAutoRun = current;
    // The call stands left of the ||, so every entry is charted; the other way round, the first
    // success would skip all the rest.
    if (current != nullptr)
        for (const KorvexChart::QuickGraphEntry& e : m_AutoList)
            changed = m_Chart.ChartChannelByName(*current, e.m_Channel, e.m_Colour) || changed;
    if (changed) {
        m_Tabs->Refresh();
        chartChanged();
    }
}

void CMainFrame::QuickGraphDialog() {
    CKorvexItemsDoc* run = CurrentRun();
    std::string autoName = m_AutoQGraph;
    CQuickGraphDlg dialog(
        programFolder(), autoName,
        [this, run](const std::vector<KorvexChart::QuickGraphEntry>& entries) {
            if (run == nullptr)
                return;
            m_Chart.RemoveRun(*run);
            for (const KorvexChart::QuickGraphEntry& e : entries)
                m_Chart.ChartChannelByName(*run, e.m_Channel, e.m_Colour);
            m_Tabs->Refresh();
            chartChanged();
        },
        [this, run] {
            // The run's charted channels in channel order, with their colours.
            std::vector<KorvexChart::QuickGraphEntry> entries;
            if (run != nullptr)
                for (int c = 0; c < run->Total_Channels(); ++c)
                    if (m_Chart.IsCharted(*run, c, run->ActiveLap()))
                        entries.push_back({run->Channel(c)->Channel_Name(), m_Chart.ChannelColour(*run, c, run->ActiveLap())});
            return entries;
        },
        this);
    dialog.exec();
    // Done however the dialog was closed. Even with the name unchanged, the list is read again, so
    // entries edited under that name take effect.
    SetAutoQGraph(autoName);
}

void CMainFrame::LoadQuickGraph(const std::string& name) {
    CKorvexItemsDoc* run = CurrentRun();
    if (run == nullptr)
        return;
    std::vector<KorvexChart::QuickGraphEntry> entries;
    // Read before anything is removed: a list that cannot be read leaves the run's graphs as they
    // were.
    if (!KorvexChart::ReadQuickGraphList(KorvexChart::QuickGraphPath(programFolder(), name), entries))
        return;
    m_Chart.RemoveRun(*run);
    for (const KorvexChart::QuickGraphEntry& e : entries)
        m_Chart.ChartChannelByName(*run, e.m_Channel, e.m_Colour);
    m_Tabs->Refresh();
    chartChanged();
}

void CMainFrame::TogglePlay() {
    CKorvexItemsDoc* run = CurrentRun();
    // Starting needs a run that is not a configuration, while stopping is possible at any time,
    // even after the last run was closed.
    if (!m_Play.Running() && (run == nullptr || run->IsConfigurationMode()))
        return;
    m_Play.Toggle();
    // Made on first use and kept; the frame is its parent and deletes it.
    if (m_PlayTimer == nullptr) {
        m_PlayTimer = new QTimer(this);
        QObject::connect(m_PlayTimer, &QTimer::timeout, this, [this] { PlayTick(); });
    }
    if (m_Play.Running())
        m_PlayTimer->start(KorvexChart::PlayToggle::kPeriodMs);
    else
        m_PlayTimer->stop();
}

// Does the one step that m_Play names for this tick. The current run is asked for anew each time,
// because it may have changed or been closed since Play began; without one, loading and clearing
// do nothing.
void CMainFrame::PlayTick() {
    switch (m_Play.Tick()) {
    case KorvexChart::PlayToggle::Step::Recompile:
        recompileChart();
        break;
    case KorvexChart::PlayToggle::Step::LoadPlay:
        LoadQuickGraph("PLAY");
        break;
    case KorvexChart::PlayToggle::Step::ClearCharted:
        if (CKorvexItemsDoc* run = CurrentRun()) {
            m_Chart.RemoveRun(*run);
            m_Tabs->Refresh();
            chartChanged();
        }
        break;
    }
}
