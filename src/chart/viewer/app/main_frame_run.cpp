// The Run menu of the main frame: start time and nudges, live acquisition, laps and markers, the
// log pages, the logger's network configuration and the run's own dialogs.

#include "chart/viewer/app/main_frame.h"

#include "chart/dialogs/mirrox_dialogs.h"
#include "chart/dialogs/progress_error.h"
#include "chart/rundoc/rt_aux_time_event.h"
#include "chart/rundoc/rt_aux_val_stretch.h"
#include "chart/rundoc/rt_io_error.h"
#include "chart/rundoc/serial.h"
#include "chart/viewer/app/korvex_chart_view.h"
#include "chart/viewer/app/korvex_tab_view.h"
#include "chart/viewer/app/paste_runlog_dialog.h"
#include "chart/viewer/app/segment_marker_dialog.h"
#include "chart/viewer/app/select_lap_dialog.h"
#include "chart/viewer/app/start_time_dialog.h"
#include "chart/viewer/config_sender.h"
#include "chart/viewer/exclusion_list.h"
#include "chart/viewer/file_replace.h"
#include "chart/viewer/korvex_items_doc.h"
#include "chart/viewer/logger_transfer.h"
#include "platform/fs/file_system.h"
#include "platform/mfc/message_host.h"
#include "platform/process/process_start.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <iostream>

namespace {

constexpr unsigned kDashLoggerBaud = 19200;

} // namespace

void CMainFrame::buildRunMenu(QMenu* runMenu) {
    addRunTimeCommands(runMenu);
    addRunLogCommands(runMenu);
    addRunToolCommands(runMenu);
}

// The run's times, acquisition, laps and markers.
void CMainFrame::addRunTimeCommands(QMenu* runMenu) {
    QAction* start = runMenu->addAction(QStringLiteral("&Set Start Time"));
    QObject::connect(start, &QAction::triggered, this, [this] { SetStartTime(); });
    QAction* left = runMenu->addAction(QStringLiteral("Nudge Left"));
    QObject::connect(left, &QAction::triggered, this, [this] { Nudge(false); });
    QAction* right = runMenu->addAction(QStringLiteral("Nudge Right"));
    QObject::connect(right, &QAction::triggered, this, [this] { Nudge(true); });
    QAction* runAction = runMenu->addAction(QStringLiteral("&Run"));
    QObject::connect(runAction, &QAction::triggered, this, [this] { StartAcquisition(); });
    QAction* stopAction = runMenu->addAction(QStringLiteral("&Stop"));
    QObject::connect(stopAction, &QAction::triggered, this, [this] { StopAcquisition(); });
    QAction* eraseAction = runMenu->addAction(QStringLiteral("&Erase"));
    QObject::connect(eraseAction, &QAction::triggered, this, [this] { EraseAcquisition(); });
    onMenuUpdate(runMenu, [this, runAction, stopAction, eraseAction] {
        CKorvexItemsDoc* run = CurrentRun();
        const bool acquiring = run != nullptr && run->IsAcquiringData();
        runAction->setEnabled(run != nullptr && !run->IsConfigurationMode() && run->IsTelemetrySession() && !acquiring);
        stopAction->setEnabled(run != nullptr && !run->IsConfigurationMode() && acquiring);
        eraseAction->setEnabled(run != nullptr && !acquiring);
    });
    QAction* openLap = runMenu->addAction(QStringLiteral("&Open Lap"));
    QObject::connect(openLap, &QAction::triggered, this, [this] { OpenLap(); });
    onMenuUpdate(runMenu, [this, openLap] {
        CKorvexItemsDoc* run = CurrentRun();
        openLap->setEnabled(run != nullptr && !run->IsConfigurationMode() && run->TimeEventChannel() != nullptr);
    });
    QAction* markers = runMenu->addAction(QStringLiteral("&Edit/Add Segment/Lap Markers"));
    QObject::connect(markers, &QAction::triggered, this, [this] { EditMarkers(); });
    onMenuUpdate(runMenu, [this, start, left, right, markers] {
        CKorvexItemsDoc* run = CurrentRun();
        markers->setEnabled(run != nullptr && run->ActiveLap() < 0 && run->TimeEventChannel() != nullptr);
        start->setEnabled(run != nullptr && m_Chart.CursorTime() != 0.0);
        left->setEnabled(run != nullptr && m_Chart.Plot().GetSize() > 0);
        right->setEnabled(run != nullptr && m_Chart.Plot().GetSize() > 0);
    });
}

// The run's log pages and configuration.
void CMainFrame::addRunLogCommands(QMenu* runMenu) {
    QObject::connect(runMenu->addAction(QStringLiteral("Edit &Log Definition")), &QAction::triggered, this,
                     [this] { EditLogDefinition(); });
    QObject::connect(runMenu->addAction(QStringLiteral("Show Database &Values")), &QAction::triggered, this,
                     [this] { ShowDatabaseValues(); });
    QAction* defaults = runMenu->addAction(QStringLiteral("&Default Configuration"));
    defaults->setCheckable(true);
    QObject::connect(defaults, &QAction::triggered, this, [this] { ToggleDefaultConfiguration(); });
    QAction* readZbus = runMenu->addAction(QStringLiteral("&Read ZBUS Config"));
    QObject::connect(readZbus, &QAction::triggered, this, [this] { ReadNetworkConfiguration(); });
    QAction* writeZbus = runMenu->addAction(QStringLiteral("&Write ZBUS Config"));
    QObject::connect(writeZbus, &QAction::triggered, this, [this] { WriteNetworkConfiguration(); });
    onMenuUpdate(runMenu, [this, readZbus, writeZbus] {
        readZbus->setEnabled(CanExchangeNetworkConfiguration());
        writeZbus->setEnabled(CanExchangeNetworkConfiguration());
    });
    QAction* common = runMenu->addAction(QStringLiteral("&Force Common Log Def."));
    common->setCheckable(true);
    QObject::connect(common, &QAction::triggered, this, [this] { ForceCommonPages(); });
    onMenuUpdate(runMenu, [this, common, defaults] {
        CKorvexItemsDoc* run = CurrentRun();
        const bool configuration = run != nullptr && run->IsConfigurationMode();
        defaults->setEnabled(configuration);
        defaults->setChecked(configuration && DefaultConfiguration() == run->PathName());
        const bool shared = run != nullptr && !run->TagValue("_LOGSRC_FILE").empty();
        common->setEnabled(shared);
        common->setChecked(shared && run->PageCompiler().FormOut_GetInt("_LOGSRC_OVERWRITE", 0) != 0);
    });
}

// The run's own dialogs and the run log's copy.
void CMainFrame::addRunToolCommands(QMenu* runMenu) {
    QAction* maintenance = runMenu->addAction(QStringLiteral("&Channel Maintenance\tCtrl+M"));
    maintenance->setShortcut(QKeySequence(QStringLiteral("Ctrl+M")));
    QObject::connect(maintenance, &QAction::triggered, this, [this] { ChannelMaintenance(); });
    QObject::connect(runMenu->addAction(QStringLiteral("Time &Boundaries")), &QAction::triggered, this,
                     [this] { TimeBoundaries(); });
    QObject::connect(runMenu->addAction(QStringLiteral("Recording &Parameters")), &QAction::triggered, this,
                     [this] { RecordingParameters(); });
    QAction* autoCorrect = runMenu->addAction(QStringLiteral("Auto Correct &Lap Info"));
    QObject::connect(autoCorrect, &QAction::triggered, this, [this] { AutoCorrectLapInfo(); });
    onMenuUpdate(runMenu, [this, maintenance, autoCorrect] {
        CKorvexItemsDoc* run = CurrentRun();
        maintenance->setEnabled(run != nullptr && !run->IsAcquiringData());
        autoCorrect->setEnabled(run != nullptr && run->ActiveLap() < 0 && run->TimeEventChannel() != nullptr &&
                                run->ValStretchChannel() != nullptr);
    });
    QAction* copyLog = runMenu->addAction(QStringLiteral("&Copy Runlog"));
    QObject::connect(copyLog, &QAction::triggered, this, [this] { CopyRunLog(); });
    QAction* pasteLog = runMenu->addAction(QStringLiteral("&Paste Runlog"));
    QObject::connect(pasteLog, &QAction::triggered, this, [this] { PasteRunLog(); });
    onMenuUpdate(runMenu, [this, copyLog, pasteLog] {
        CKorvexItemsDoc* run = CurrentRun();
        copyLog->setEnabled(run != nullptr);
        pasteLog->setEnabled(run != nullptr && m_pCopySource != nullptr && m_pCopySource != run);
    });
}

void CMainFrame::SetStartTime() {
    CKorvexItemsDoc* run = CurrentRun();
    if (run == nullptr || m_Chart.CursorTime() == 0.0)
        return;
    CStartTimeDlg dialog(run->Title(), m_Chart.CursorTime(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    run->SetStartTime(m_Chart.CursorTime());
    // The chart starts again from the user scale, its cursor at the new time 0.
    try {
        m_Chart.ResetScale();
    } catch (const CRtIoError& error) {
        QMessageBox::warning(nullptr, QStringLiteral("RT Error"), QString::fromStdString(error.Description()));
    }
    rebuildPages(run);
    chartChanged();
}

void CMainFrame::Nudge(bool right) {
    CKorvexItemsDoc* run = CurrentRun();
    if (run == nullptr || m_Chart.Plot().GetSize() == 0)
        return;
    run->Nudge(m_Chart.Plot().X_Scale_Start(), m_Chart.Plot().X_Scale_End(), right);
    rebuildPages(run);
    chartChanged();
}

bool CMainFrame::IsLive() const { return m_LiveTimer != nullptr && m_LiveTimer->isActive(); }

void CMainFrame::StartAcquisition() {
    CKorvexItemsDoc* run = CurrentRun();
    if (run == nullptr || run->IsConfigurationMode() || !run->IsTelemetrySession() || run->IsAcquiringData())
        return;
    constexpr unsigned kLivePageCharts = 1;  // general flag: page charts draw live
    run->PageCompiler().GS_Set(kLivePageCharts);
    try {
        run->RestartDACK();
        m_Chart.StartLive(run);
        // Live charting starts on the user scale.
        UserScale();
        if (m_LiveTimer == nullptr) {
            m_LiveTimer = new QTimer(this);
            QObject::connect(m_LiveTimer, &QTimer::timeout, this, [this] { LiveTick(); });
        }
        m_LiveTimer->start(std::max(1, static_cast<int>(run->m_RefreshPeriod * 1000.0)));
    } catch (const CRtIoError& error) {
        m_Messages.MessageBox(error.Description(), "RT Error", VykPlatform::kMbOk);
        try {
            run->StopDACK();
        } catch (const CRtIoError&) {
            // The start already failed and was shown.
        }
        run->PageCompiler().GS_Clr(kLivePageCharts);
    }
    run->SetModifiedFlag();
}

void CMainFrame::LiveTick() {
    CKorvexItemsDoc* run = m_Chart.LiveRun();
    if (run == nullptr) {
        if (m_LiveTimer != nullptr)
            m_LiveTimer->stop();
        return;
    }
    constexpr int kTimeLimitReached = 51;
    try {
        // A chart with curves raises the acquisition errors of the runs it draws as it continues
        // them; an empty chart draws nothing, so the live run's own error is raised here.
        if (m_ChartView->HadEntries()) {
            m_Chart.LiveTick();
            chartChanged();
        } else if (const CRtIoError pending = run->LastError(); pending.m_Code != 0) {
            throw pending;
        }
        if (run == CurrentRun())
            m_Tabs->ShowValues(m_Chart.CursorTime());
    } catch (const CRtIoError& error) {
        if (error.m_Code != kTimeLimitReached)
            m_Messages.MessageBox(error.Description(), "RT Error", VykPlatform::kMbOk);
        if (m_LiveTimer != nullptr)
            m_LiveTimer->stop();
        m_Chart.StopLive();
        try {
            run->StopDACK();
        } catch (const CRtIoError&) {
            // Stopped already by the error being reported.
        }
        run->SetModifiedFlag();
        chartChanged();
    }
}

void CMainFrame::StopAcquisition() {
    CKorvexItemsDoc* run = CurrentRun();
    if (run == nullptr || !run->IsAcquiringData())
        return;
    if (m_Chart.LiveRun() == run) {
        m_Chart.StopLive();
        m_LiveTimer->stop();
    }
    try {
        run->StopDACK();
        run->PageCompiler().GS_Clr(1);
    } catch (const CRtIoError& error) {
        m_Messages.MessageBox(error.Description(), "RT Error", VykPlatform::kMbOk);
    }
    run->SetModifiedFlag();
    m_Chart.Plot().Scale2Limits();
    chartChanged();
}

void CMainFrame::EraseAcquisition() {
    CKorvexItemsDoc* run = CurrentRun();
    if (run == nullptr || run->IsAcquiringData())
        return;
    try {
        run->ClearDACK();
    } catch (const CRtIoError& error) {
        m_Messages.MessageBox(error.Description(), "RT Error", VykPlatform::kMbOk);
    }
    run->SetModifiedFlag();
    chartChanged();
}

void CMainFrame::OpenLap() {
    CKorvexItemsDoc* run = CurrentRun();
    if (run == nullptr || run->IsConfigurationMode() || run->TimeEventChannel() == nullptr)
        return;
    CSelectLapDlg dialog(*run, this);
    dialog.SetLap(m_LastLap[run]);
    if (dialog.Run() != QDialog::Accepted)
        return;
    const int lap = dialog.Lap();
    const int tab = m_Tabs->LapTab(*run, lap);
    if (tab >= 0) {
        m_Tabs->setCurrentIndex(tab);
        return;
    }
    m_LastLap[run] = lap;
    m_Tabs->AddLap(*run, lap);
}

void CMainFrame::ReselectLap(int tab) {
    int lap = -1;
    CKorvexItemsDoc* run = m_Tabs->TabRun(tab, lap);
    if (run == nullptr)
        return;
    m_Tabs->setCurrentIndex(tab);
    if (lap < 0) {
        OpenLap();
        return;
    }
    CSelectLapDlg dialog(*run, this);
    dialog.SetLap(lap);
    if (dialog.Run() != QDialog::Accepted || dialog.Lap() == lap)
        return;
    const int chosen = dialog.Lap();
    const int open = m_Tabs->LapTab(*run, chosen);
    if (open >= 0) {
        m_Tabs->setCurrentIndex(open);
        return;
    }
    m_Chart.ChangeLap(*run, lap, chosen);
    m_LastLap[run] = chosen;
    m_Tabs->ChangeLap(*run, lap, chosen);
    chartChanged();
}

void CMainFrame::EditMarkers() {
    CKorvexItemsDoc* run = CurrentRun();
    if (run == nullptr || run->ActiveLap() >= 0 || run->TimeEventChannel() == nullptr)
        return;
    CSegmentMarkerDlg dialog(*static_cast<CRtAux_TimeEvent*>(run->TimeEventChannel()),
                             run->ChartTimeToDocument(m_Chart.CursorTime()), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    run->SetModifiedFlag();
    run->Op_CompileAll_C();
    recompileChart();
}

void CMainFrame::EditLogDefinition() {
    CKorvexItemsDoc* run = CurrentRun();
    if (run == nullptr)
        return;
    // The page view lets go of the pages while they are edited and shows them anew after.
    if (m_ShownPages == run)
        ShowDocumentPages(nullptr);
    Pellam::Edit_Source(run->PageCompiler(), this);
    run->SetModifiedFlag();
    ShowDocumentPages(CurrentRun());
}

void CMainFrame::ShowDatabaseValues() {
    CKorvexItemsDoc* run = CurrentRun();
    if (run == nullptr)
        return;
    Pellam::FormOut_View(run->PageCompiler(), 100, this);
    run->SetModifiedFlag();
}

std::string CMainFrame::DefaultConfiguration() const {
    std::string path;
    m_Settings.Read(m_SettingsKey, "DefaultConfiguration", path);
    return path;
}

void CMainFrame::ToggleDefaultConfiguration() {
    CKorvexItemsDoc* run = CurrentRun();
    if (run == nullptr || !run->IsConfigurationMode())
        return;
    m_Settings.Write(m_SettingsKey, "DefaultConfiguration", DefaultConfiguration() == run->PathName() ? "" : run->PathName());
}

bool CMainFrame::CanExchangeNetworkConfiguration() const {
    CKorvexItemsDoc* run = CurrentRun();
    if (run == nullptr || !run->IsConfigurationMode())
        return false;
    const std::string type = run->TagValue("_RECTYPE");
    return KorvexChart::IsSensorNetworkType(type) || type == KorvexChart::kVantrelType;
}

void CMainFrame::ReadNetworkConfiguration() { exchangeNetworkConfiguration(true); }

void CMainFrame::WriteNetworkConfiguration() { exchangeNetworkConfiguration(false); }

void CMainFrame::exchangeNetworkConfiguration(bool reading) {
    if (!CanExchangeNetworkConfiguration())
        return;
    CKorvexItemsDoc& run = *CurrentRun();
    run.RefreshSettings();
    KorvexChart::TransferSettings settings = m_Transfers;
    settings.m_Port = CRt::m_sSerialDevice;
    KorvexChart::LoggerTransfer transfer(run, run.PageCompiler(), m_Messages, settings);
    const std::string type = run.TagValue("_RECTYPE");
    if (!reading) {
        transfer.WriteNetworkConfiguration(type);
        return;
    }
    transfer.ReadNetworkConfiguration(type);
    // The configuration read may name other lap channels and pages.
    run.FindLapChannels();
    run.SetModifiedFlag();
    m_Tabs->Refresh();
    recompileChart();
}

void CMainFrame::SendHardwareConfiguration(CKorvexItemsDoc& doc, bool withCanGauges) {
    try {
        std::unique_ptr<KorvexChart::LinkPort> port =
            m_Transfers.m_Open ? m_Transfers.m_Open(CRt::m_sSerialDevice, kDashLoggerBaud)
                               : std::make_unique<KorvexChart::SerialLinkPort>(CRt::m_sSerialDevice, kDashLoggerBaud);
        KorvexChart::LoggerLink link(*port, std::cout, m_Transfers.m_Sleep);
        QtDialogOwner owner(this);
        KorvexChart::ConfigSender sender(link, doc, doc.PageCompiler(), &owner);
        sender.Send(withCanGauges ? 1 : 0);
    } catch (const CSerial_Error& error) {
        m_Messages.MessageBox(error.Description(), "KorvexChart", VykPlatform::kMbOk);
    } catch (const CProgressError&) {
        std::cout.clear();
    }
}

void CMainFrame::ForceCommonPages() {
    CKorvexItemsDoc* run = CurrentRun();
    if (run == nullptr)
        return;
    run->ToggleCommonPages();
    // The page view shows the sources now in use.
    ShowDocumentPages(nullptr);
    ShowDocumentPages(run);
}

void CMainFrame::ChannelMaintenance() {
    CKorvexItemsDoc* run = CurrentRun();
    if (run == nullptr || run->IsAcquiringData())
        return;
    const bool sensorNetwork = KorvexChart::IsSensorNetworkType(run->TagValue("_RECTYPE"));
    try {
        run->DlgChannelsMaintenance(1, 1, 1, sensorNetwork ? 1 : 0);
    } catch (const CRtIoError& error) {
        run->Messages().MessageBox(error.Description(), "RT Error", VykPlatform::kMbOk);
    }
    run->FindLapChannels();
    run->SetModifiedFlag();
    recompileChart();
    m_Tabs->Refresh();
}

void CMainFrame::runTimesDialog(int (CRtDocument::*dialog)()) {
    CKorvexItemsDoc* run = CurrentRun();
    if (run == nullptr || (run->*dialog)() != 1)
        return;
    run->SetModifiedFlag();
    recompileChart();
}

void CMainFrame::TimeBoundaries() { runTimesDialog(&CRtDocument::DlgTimeBoundaries); }

void CMainFrame::RecordingParameters() { runTimesDialog(&CRtDocument::DlgTelemParms); }

void CMainFrame::AutoCorrectLapInfo() {
    CKorvexItemsDoc* run = CurrentRun();
    if (run == nullptr || run->ActiveLap() >= 0 || run->TimeEventChannel() == nullptr)
        return;
    auto* stretch = dynamic_cast<CRtAux_ValStretch*>(run->ValStretchChannel());
    if (stretch == nullptr)
        return;
    // The correction reports through cout into the log, which stays up until its OK.
    CList_MessageLogDlg log;
    log.SetMessageHost(&run->Messages());
    log.Create(nullptr);
    try {
        stretch->Auto_Correct();
    } catch (const CProgressError&) {
        // Cancelled from the log: the markers stay as the correction left them.
    }
    log.WaitOK();
    chartChanged();
}

void CMainFrame::CopyRunLog() {
    if (CKorvexItemsDoc* run = CurrentRun())
        m_pCopySource = run;
}

void CMainFrame::PasteRunLog() {
    CKorvexItemsDoc* run = CurrentRun();
    if (run == nullptr || m_pCopySource == nullptr || m_pCopySource == run)
        return;
    const std::string folder = m_ProgramFolder.empty() ? VykPlatform::getProgramFolder() : m_ProgramFolder;
    const std::string excludePath = folder + (!folder.empty() && folder.back() != '/' ? "/" : "") + "Exclude.txt";
    KorvexChart::ExclusionList list;
    list.Load(excludePath);
    CPasteItemsDlg dialog(m_pCopySource->PageCompiler(), list, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The page view lets the pages go while they are replaced.
    const bool shown = m_ShownPages == run;
    if (shown)
        ShowDocumentPages(nullptr);
    std::string why;
    const bool listWritten =
        KorvexChart::PasteRunLog(run->PageCompiler(), m_pCopySource->PageCompiler(), list, dialog.Choice(), excludePath, &why);
    if (shown)
        ShowDocumentPages(run);
    run->SetModifiedFlag();
    // The paste took the edited list; only the file keeps the old one, and the user is told why.
    if (!listWritten)
        QMessageBox::warning(this, QStringLiteral("Cannot Create File"),
                             QString::fromStdString(KorvexChart::NotWrittenText(VykPlatform::toNativePath(excludePath), why)));
}
