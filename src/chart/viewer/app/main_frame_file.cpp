// The File menu of the main frame: new, open, save and close of runs and configurations, the
// recent-file list, the configuration commands, the search and the text export.

#include "chart/viewer/app/main_frame.h"

#include "platform/fs/regular_file.h"

#include "chart/rundoc/rt_aux_can_device.h"
#include "chart/rundoc/rt_io_error.h"
#include "chart/tagpages/process_launcher.h"
#include "chart/viewer/app/ascii_dump_dialog.h"
#include "chart/viewer/app/convert_config_dialog.h"
#include "chart/viewer/app/korvex_tab_view.h"
#include "chart/viewer/app/main_frame_local.h"
#include "chart/viewer/app/new_configuration_dialogs.h"
#include "chart/viewer/korvex_items_doc.h"
#include "chart/viewer/logger_transfer.h"
#include "chart/viewer/new_configuration.h"
#include "chart/viewer/run_file_name.h"
#include "platform/fs/file_system.h"
#include "platform/mfc/message_host.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeySequence>
#include <QFileDialog>
#include <QMenu>
#include <QTimer>
#include <QMessageBox>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

constexpr unsigned kAutoSyncBaud = 38400;
constexpr const char* kOldSetUpProposal = "C:\\KOVO\\Kosetup.dat";  // the old program's set-up file
constexpr const char* kAsciiExportName = "KVX.WRI";                   // proposed in the data folder
constexpr const char* kAsciiExportExtension = "WRI";                  // given to a name typed without one
// ms after an open before a run's container copy is written: past the window's first paint.
constexpr int kCopyDelayMilliseconds = 50;

} // namespace

void CMainFrame::buildFileMenu(QMenu* file) {
    addDocumentCommands(file);
    file->addSeparator();
    addPrintCommands(file);
    file->addSeparator();
    // The recently used files, numbered, before Exit.
    m_RecentSeparator = file->addSeparator();
    for (int i = 0; i < kRecentFiles; ++i) {
        QAction* recent = file->addAction(QString());
        QObject::connect(recent, &QAction::triggered, this, [this, i] { OpenRecentFile(i); });
        m_RecentActions.push_back(recent);
    }
    file->addSeparator();
    QObject::connect(file->addAction(QStringLiteral("E&xit")), &QAction::triggered, this, [this] { close(); });
    updateRecentActions();
}

void CMainFrame::addDocumentCommands(QMenu* file) {
    QAction* fileNew = file->addAction(QStringLiteral("&New\tCtrl+N"));
    fileNew->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    QObject::connect(fileNew, &QAction::triggered, this, [this] { FileNew(); });
    QAction* telemetry = file->addAction(QStringLiteral("New &Telem. Session"));
    QObject::connect(telemetry, &QAction::triggered, this, [this] {
        if (TelemetryEnabled())
            FileNew(true);
    });
    onMenuUpdate(file, [this, telemetry] { telemetry->setEnabled(TelemetryEnabled()); });
    QAction* fileOpen = file->addAction(QStringLiteral("&Open...\tCtrl+O"));
    fileOpen->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    QObject::connect(fileOpen, &QAction::triggered, this, [this] { FileOpen(); });
    // Ctrl+C closes as well; a text box with the focus takes Ctrl+C first and copies (window
    // shortcuts give way to the key a focused editor asks for).
    QAction* closeRun = file->addAction(QStringLiteral("&Close\tCtrl+C"));
    closeRun->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    closeRun->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(closeRun, &QAction::triggered, this, [this] {
        if (!ChartPaneActive())
            CloseCurrentRun();
    });
    QAction* save = file->addAction(QStringLiteral("&Save\tCtrl+S"));
    save->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    QObject::connect(save, &QAction::triggered, this, [this] {
        if (CKorvexItemsDoc* run = CurrentRun(); run != nullptr && !ChartPaneActive() && !run->IsAcquiringData())
            FileSave(*run);
    });
    QAction* saveAs = file->addAction(QStringLiteral("Save &As..."));
    QObject::connect(saveAs, &QAction::triggered, this, [this] {
        if (CKorvexItemsDoc* run = CurrentRun(); run != nullptr && !ChartPaneActive() && !run->IsAcquiringData())
            FileSaveAs(*run);
    });
    QObject::connect(file->addAction(QStringLiteral("Open Car &Configuration")), &QAction::triggered, this,
                     [this] { OpenCarConfiguration(); });
    QObject::connect(file->addAction(QStringLiteral("New Ca&r Configuration")), &QAction::triggered, this,
                     [this] { NewCarConfiguration(); });
    QAction* search = file->addAction(QStringLiteral("Sea&rch Database"));
    QObject::connect(search, &QAction::triggered, this, [this] { SearchDatabase(); });
    onMenuUpdate(file, [this, search] { search->setEnabled(SearchEnabled()); });
    QObject::connect(file->addAction(QStringLiteral("Convert Old Configurations")), &QAction::triggered, this,
                     [this] { ConvertOldConfigurations(); });
    QAction* ascii = file->addAction(QStringLiteral("Save &Ascii Data"));
    QObject::connect(ascii, &QAction::triggered, this, [this] { SaveAsciiData(); });
    // The command needs a charted channel.
    // With the chart pane active, Save, Save As and Close are the chart's, which is never saved
    // or closed: they are offered greyed and do nothing.
    onMenuUpdate(file, [this, ascii, save, saveAs, closeRun] {
        ascii->setEnabled(m_Chart.Plot().GetSize() > 0);
        CKorvexItemsDoc* run = CurrentRun();
        const bool chart = ChartPaneActive();
        save->setEnabled(run != nullptr && !chart && !run->IsAcquiringData());
        saveAs->setEnabled(run != nullptr && !chart && !run->IsAcquiringData());
        closeRun->setEnabled(!chart);
    });
    // Their keys stay live for the other panes; the handlers check again.
    QObject::connect(file, &QMenu::aboutToHide, this, [save, saveAs, closeRun] {
        save->setEnabled(true);
        saveAs->setEnabled(true);
        closeRun->setEnabled(true);
    });
}

std::string CMainFrame::recentKey() const {
    const std::size_t cut = m_SettingsKey.find_last_of('\\');
    return (cut == std::string::npos ? std::string() : m_SettingsKey.substr(0, cut + 1)) + "Recent File List";
}

std::vector<std::string> CMainFrame::RecentFiles() const {
    std::vector<std::string> files;
    for (int i = 0; i < kRecentFiles; ++i) {
        std::string path;
        if (m_Settings.Read(recentKey(), "File" + std::to_string(i + 1), path) && !path.empty())
            files.push_back(path);
    }
    return files;
}

void CMainFrame::writeRecentFiles(const std::vector<std::string>& files) {
    std::vector<std::pair<std::string, std::string>> values;
    for (int i = 0; i < kRecentFiles; ++i)
        values.emplace_back("File" + std::to_string(i + 1),
                            i < static_cast<int>(files.size()) ? files[static_cast<std::size_t>(i)] : std::string());
    m_Settings.WriteAll(recentKey(), values);
    updateRecentActions();
}

void CMainFrame::AddRecentFile(const std::string& path) {
    std::vector<std::string> files = RecentFiles();
    files.erase(std::remove(files.begin(), files.end(), path), files.end());
    files.insert(files.begin(), path);
    if (files.size() > static_cast<std::size_t>(kRecentFiles))
        files.resize(kRecentFiles);
    writeRecentFiles(files);
}

bool CMainFrame::OpenRecentFile(int index) {
    std::vector<std::string> files = RecentFiles();
    if (index < 0 || index >= static_cast<int>(files.size()))
        return false;
    const std::string path = files[static_cast<std::size_t>(index)];
    if (OpenDocumentFile(path))
        return true;
    // A file that no longer opens leaves the list.
    files.erase(files.begin() + index);
    writeRecentFiles(files);
    return false;
}

void CMainFrame::updateRecentActions() {
    const std::vector<std::string> files = RecentFiles();
    for (int i = 0; i < static_cast<int>(m_RecentActions.size()); ++i) {
        QAction* action = m_RecentActions[static_cast<std::size_t>(i)];
        const bool shown = i < static_cast<int>(files.size());
        action->setVisible(shown);
        if (shown)
            action->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(QString::fromStdString(files[static_cast<std::size_t>(i)])));
    }
    if (m_RecentSeparator != nullptr)
        m_RecentSeparator->setVisible(!files.empty());
}

void CMainFrame::FileOpen() {
    const QStringList files = QFileDialog::getOpenFileNames(this, QStringLiteral("Open"),
                                                            QString::fromStdString(m_DataFolder),
                                                            QStringLiteral("Korvex Files (*.kvx)"));
    for (const QString& file : files)
        OpenDocumentFile(file.toStdString());
}

bool CMainFrame::OpenDocumentFile(const std::string& path, bool quiet) {
    for (const auto& run : m_Runs)
        if (run->PathName() == path || run->PathName() == CKorvexItemsDoc::ContainerCopyName(path)) {
            m_Tabs->setCurrentIndex(m_Tabs->RunTab(*run));
            return true;
        }
    auto run = std::make_unique<CKorvexItemsDoc>();
    // A quiet open (the command line's) reports on standard error instead of a box.
    Pellam::QtMessageHost boxes(this);
    run->SetMessageHost(quiet ? &VykPlatform::MessageHost::Console() : static_cast<VykPlatform::MessageHost*>(&boxes));
    run->DeferContainerCopy(true);
    const bool ok = run->OnOpenDocument(path);
    run->SetMessageHost(&m_Messages);
    if (!ok)
        return false;
    CKorvexItemsDoc& opened = adopt(std::move(run));
    AddRecentFile(opened.PathName());
    // A run read from a foreign file is shown first; its container copy is written once the
    // window has had its turn (or when the run is closed first).
    if (opened.HasPendingCopy())
        QTimer::singleShot(kCopyDelayMilliseconds, this, [this, target = &opened] {
            for (const auto& run : m_Runs)
                if (run.get() == target)
                    WritePendingCopy(*run);
        });
    return true;
}

void CMainFrame::WritePendingCopy(CKorvexItemsDoc& run) {
    if (!run.WritePendingCopy())
        m_Tabs->setTabText(m_Tabs->RunTab(run), CKorvexTabView::Caption(run.Title()));
}

CKorvexItemsDoc& CMainFrame::adopt(std::unique_ptr<CKorvexItemsDoc> run) {
    m_Runs.push_back(std::move(run));
    CKorvexItemsDoc& opened = *m_Runs.back();
    opened.SetChart(&m_Chart);
    // The run's dialogs and channel pages (opened from its pages' links) show over the frame.
    m_Hosts[&opened] = std::make_unique<QtRtHosts>(opened, this);
    try {
        m_Chart.ChartAutoOn(opened);
    } catch (const CRtIoError& error) {
        QMessageBox::warning(nullptr, QStringLiteral("RT Error"), QString::fromStdString(error.Description()));
    }
    m_Tabs->AddRun(opened);
    m_Tabs->setCurrentIndex(m_Tabs->RunTab(opened));
    chartChanged();
    UpdateCommands();
    return opened;
}

bool CMainFrame::FileNew(bool telemetrySession) {
    for (const auto& open : m_Runs)
        if (!SaveModified(*open))
            return false;
    // No run is current while the new one is made: the log-page pane lets go of the current
    // run's pages and its Auto QGraph channels leave the chart. When no run comes of it, the
    // current tab's run is current again, as when the focus comes back to its tab.
    ShowDocumentPages(nullptr);
    applyAutoQGraph(nullptr);
    bool made = false;
    struct Restore {
        CMainFrame& frame;
        const bool& made;
        ~Restore() {
            if (!made) {
                frame.ShowDocumentPages(frame.CurrentRun());
                frame.applyAutoQGraph(frame.CurrentRun());
            }
        }
    } restore{*this, made};
    auto run = std::make_unique<CKorvexItemsDoc>();
    run->SetMessageHost(&m_Messages);
    // The configuration the run is recorded with: a detected AutoSync unit's own, else the one
    // the user picks.
    CKorvexPageCompiler& pages = run->PageCompiler();
    pages.Path_SetDataFolder(m_DataFolder);
    std::string system;
    m_Settings.Read(m_SettingsKey, "DefaultSystem", system);
    unsigned long unitId = 0;
    KorvexChart::AutoSyncUnit unit;
    std::string configuration;
    if (system == KorvexChart::kAutoSyncNetworkType) {
        run->m_BaudRate = kAutoSyncBaud;
        unitId = CRtAux_CAN_Device::Gang_Read_ID(run.get());
    }
    if (unitId != 0) {
        unit = KorvexChart::AutoSyncUnitPaths(m_DataFolder, system, unitId);
        std::error_code error;
        std::filesystem::create_directories(unit.m_Folder, error);
        std::FILE* readable = VykPlatform::openSafeStream(unit.m_Configuration, "rb");
        configuration = readable != nullptr ? unit.m_Configuration : unit.m_Default;
        if (readable != nullptr)
            std::fclose(readable);
    } else {
        const std::string current = DefaultConfiguration();
        if (Pellam::Path_TreeConfiguration(pages, m_DataFolder.c_str(), "kcg", current.c_str(), this) != 1)
            return false;
        configuration = pages.Path_GetName();
    }
    if (!run->LoadConfiguration(configuration))
        return false;
    if (unitId != 0) {
        // The unit's network configuration, kept as the unit's own configuration file.
        KorvexChart::TransferSettings settings = m_Transfers;
        settings.m_Port = CRt::m_sSerialDevice;
        KorvexChart::LoggerTransfer(*run, pages, m_Messages, settings).ReadNetworkConfiguration(system);
        for (const auto& open : m_Runs)
            if (open->PathName() == unit.m_Configuration) {
                m_Tabs->setCurrentIndex(m_Tabs->RunTab(*open));
                CloseCurrentRun();
                break;
            }
        run->OnSaveDocument(unit.m_Configuration);
        pages.Path_SetName(unit.m_Configuration.c_str());
        pages.FormOut_Set("_RECTYPE", system.c_str());
        const char* question = telemetrySession ? "Do you want to view real-time data" : "Do you want to upload recorded data";
        if (m_Messages.MessageBox(question, "KorvexChart", VykPlatform::kMbYesNo) != VykPlatform::kIdYes) {
            run->SetConfigurationMode(true);
            run->SetPathName(unit.m_Configuration);
            run->FindLapChannels();
            made = true;
            adopt(std::move(run));
            return true;
        }
    }
    run->ZeroTimeBase();
    const std::string recType = run->TagValue("_RECTYPE");
    if (telemetrySession) {
        // The data is acquired later, live, by Run.
        run->SetTelemetrySession(true);
        if (!run->Op_NewFile(2))
            return false;
        if (!KorvexChart::IsSensorNetworkType(recType) && recType != KorvexChart::kVantrelType) {
            m_Messages.MessageBox("Hardware Type: " + recType + " does not support telemetering!",
                                  "Telemetering Error", VykPlatform::kMbOk);
            return false;
        }
    } else {
        // The upload, by the configuration's logger type.
        if (!run->Op_NewFile(1))
            return false;
        KorvexChart::TransferSettings settings = m_Transfers;
        settings.m_Port = CRt::m_sSerialDevice;
        settings.m_LinkBaud = run->PageCompiler().FormOut_GetInt("_ZBUS_BAUD", CKorvexItemsDoc::kDefaultBaud);
        KorvexChart::LoggerTransfer transfer(*run, pages, m_Messages, settings);
        if (!transfer.Upload(recType))
            return false;
    }
    run->SetConfigurationMode(false);
    std::string title;
    m_Settings.Read(m_SettingsKey, "UserTitle", title);
    run->Set_Header(title);
    // The run log, filled in by the user.
    if (pages.Src_GetSize() > 0) {
        int changed = 0;
        if (Pellam::Edit_Modal(pages, 0, changed, this) != 1)
            return false;
    }
    // The name the log gives the run, in the folder its level keys name.
    const std::string name = KorvexChart::RunFileName(
        [&pages](const char* key) {
            const char* value = pages.FormOut_Get(key);
            return std::string(value != nullptr ? value : "");
        },
        m_DataFolder, pages.Path_GetName());
    std::string folder = pages.Path_GetSaveName("", 0);
    // Levels that name no folder under the data folder leave the run in the data folder, never
    // in whatever folder the program was started from.
    if (folder.empty())
        folder = m_DataFolder;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    const std::string path = folder + (name.empty() ? std::string("Upload.kvx") : name);
    pages.FormOut_Set("_LOGSRC_FILE", configuration.c_str());
    pages.Path_SetName(path.c_str());
    pages.Path_ClearDirKeys();
    run->SetModifiedFlag();
    run->SetPathName(path);
    made = true;
    CKorvexItemsDoc& adopted = adopt(std::move(run));
    // A cancelled or failed save keeps the fresh upload marked modified, so closing asks again.
    FileSaveAs(adopted);
    adopted.FindLapChannels();
    return true;
}

bool CMainFrame::FileSave(CKorvexItemsDoc& run) {
    if (run.PathName().empty())
        return FileSaveAs(run);
    return run.OnSaveDocument(run.PathName());
}

bool CMainFrame::FileSaveAs(CKorvexItemsDoc& run) {
    const QString chosen = QFileDialog::getSaveFileName(this, QStringLiteral("Save As"), QString::fromStdString(run.PathName()));
    if (chosen.isEmpty())
        return false;
    const std::string path = chosen.toStdString();
    if (!run.OnSaveDocument(path))
        return false;
    run.SetPathName(path);
    AddRecentFile(run.PathName());
    m_Tabs->setTabText(m_Tabs->RunTab(run), CKorvexTabView::Caption(run.Title()));
    return true;
}

bool CMainFrame::SaveModified(CKorvexItemsDoc& run) {
    WritePendingCopy(run);
    if (!run.IsModified())
        return true;
    const auto answer = QMessageBox::question(this, QStringLiteral("KorvexChart"),
                                              QString::fromStdString("Save changes to " + run.Title() + "?"),
                                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel)
        return false;
    return answer == QMessageBox::No || FileSave(run);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    for (const auto& run : m_Runs)
        if (!SaveModified(*run)) {
            event->ignore();
            return;
        }
    QMainWindow::closeEvent(event);
}

void CMainFrame::CloseCurrentRun() {
    int lap = -1;
    CKorvexItemsDoc* current = m_Tabs->TabRun(m_Tabs->currentIndex(), lap);
    if (current != nullptr && lap >= 0) {
        // A lap's tab goes alone, with the lap's entries of the chart; the run stays open.
        m_Chart.RemoveRunLap(*current, lap);
        m_Tabs->RemoveLap(*current, lap);
        chartChanged();
        return;
    }
    for (auto it = m_Runs.begin(); it != m_Runs.end(); ++it)
        if (it->get() == current) {
            if (!SaveModified(**it))
                return;
            if (m_ShownPages == it->get())
                ShowDocumentPages(nullptr);
            m_Chart.RemoveRun(**it);
            if (m_pCopySource == it->get())
                m_pCopySource = nullptr;
            if (m_pAutoRun == it->get())
                m_pAutoRun = nullptr;
            stopQuietly(**it);
            m_Tabs->RemoveRun(**it);
            m_Hosts.erase(it->get());
            m_LastLap.erase(it->get());
            m_Runs.erase(it);
            chartChanged();
            return;
        }
}

void CMainFrame::OpenCarConfiguration() {
    std::string path;
    if (Pellam::Static_TreeConfiguration(m_DataFolder.c_str(), "kcg", path, this) == 1)
        OpenDocumentFile(path);
}

void CMainFrame::NewCarConfiguration(const std::string& chosen) {
    std::string source = chosen;
    if (source.empty() && Pellam::Static_TreeConfiguration(m_DataFolder.c_str(), "kcg", source, this) != 1)
        return;
    const std::filesystem::path sourcePath(VykPlatform::toNativePath(source));
    std::string name = sourcePath.stem().string();
    const std::string folderProposal = sourcePath.parent_path().filename().string();
    for (;;) {
        CConfigNameDlg nameDialog(name, this);
        if (nameDialog.exec() != QDialog::Accepted)
            return;
        name = nameDialog.Name();
        CConfigFolderDlg folderDialog(m_DataFolder, folderProposal, this);
        if (folderDialog.exec() != QDialog::Accepted)
            return;
        std::string target;
        switch (KorvexChart::MakeNewConfigurationTarget(m_DataFolder, folderDialog.Name(), name, target)) {
        case KorvexChart::NewConfigurationTarget::kExists:
            QMessageBox::information(this, QStringLiteral("KorvexChart"),
                                     QStringLiteral("File with that name already exists!\nChoose a different file name or directory."));
            continue;
        case KorvexChart::NewConfigurationTarget::kBadName:
            // A name or folder that would leave the data folder is never created.
            QMessageBox::critical(this, QString::fromStdString(folderDialog.Name() + "/" + name),
                                  QStringLiteral("Could not copy configuration file!\nName is incorrect or already used!"));
            return;
        case KorvexChart::NewConfigurationTarget::kReady:
            break;
        }
        std::string why;
        if (KorvexChart::CopyFileData(target, source, &why) != 0) {
            // A full disk or a locked folder is told as such, not as a wrong name.
            QMessageBox::critical(this, QString::fromStdString(target),
                                  QStringLiteral("Could not copy configuration file!\n") + QString::fromStdString(why));
            return;
        }
        OpenDocumentFile(target);
        return;
    }
}

// The two switches are on unless the settings hold a zero.
bool CMainFrame::SearchEnabled() { return MainFrameLocal::SettingNumber(m_Settings, m_SettingsKey, "EnableSearchPellam", 1.0) != 0.0; }

bool CMainFrame::TelemetryEnabled() { return MainFrameLocal::SettingNumber(m_Settings, m_SettingsKey, "EnableTelemetry", 1.0) != 0.0; }

void CMainFrame::SearchDatabase() {
    if (!SearchEnabled())
        return;
    Pellam::SEDIT_Fixed(m_Search, m_DataFolder.c_str(), "kvx", this);
    // Opening may show boxes: the list is taken first.
    std::vector<std::string> files;
    for (int i = 0; i < m_Search.ResFile_GetSize(); ++i)
        files.emplace_back(m_Search.ResFile_GetFile(i));
    for (const std::string& path : files)
        OpenDocumentFile(path);
}

int CMainFrame::ConvertOldConfigurations(const std::string& preset) {
    const std::string folder = m_DataFolder + "OldConfigs/";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::string source = preset;
    if (source.empty()) {
        CConvertConfigDlg dialog(kOldSetUpProposal, this);
        if (dialog.exec() != QDialog::Accepted)
            return 0;
        source = dialog.Path();
    }
    return CKorvexItemsDoc::ConvertOldConfigurations(source, folder, m_Messages);
}

void CMainFrame::SaveAsciiData() {
    if (m_Chart.Plot().GetSize() == 0)
        return;
    CAsciiDumpDialog dialog(m_AsciiSettings, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_AsciiSettings = dialog.Settings();
    // The save chooser: no filter, a name typed without extension gets ".WRI", an existing file
    // is only replaced after a question.
    QFileDialog chooser(this, QStringLiteral("Save As"), QString::fromStdString(m_DataFolder));
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    chooser.setFileMode(QFileDialog::AnyFile);
    chooser.setDefaultSuffix(QString::fromLatin1(kAsciiExportExtension));
    chooser.selectFile(QString::fromLatin1(kAsciiExportName));
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return;
    const QString chosen = chooser.selectedFiles().constFirst();
    const std::string path = chosen.toStdString();
    Pellam::ProcessLauncher& launcher = m_pLauncher != nullptr ? *m_pLauncher : Pellam::ProcessLauncher::System();
    std::string why;
    if (!KorvexChart::SaveAsciiDataAndOpen(path, KorvexChart::AsciiSourceOfPlot(m_Chart.Plot()), m_AsciiSettings, launcher,
                                           &why))
        QMessageBox::warning(this, QStringLiteral("Cannot Create File"),
                             chosen + QStringLiteral("\n\nIt could not be written: ") + QString::fromStdString(why) +
                                 QStringLiteral(".\nThe file on the disk was not changed."));
}
