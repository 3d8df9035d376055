// Printing of the main frame: Print, Print Preview and Print Setup of the File menu and the
// Chart menu's Print Type.

#include "chart/viewer/app/main_frame.h"

#include "chart/viewer/app/korvex_chart_view.h"
#include "chart/viewer/app/preferences_dialog.h"
#include "platform/mfc/message_host.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <cstdlib>

void CMainFrame::addPrintCommands(QMenu* file) {
    m_PrintAction = file->addAction(QStringLiteral("&Print...\tCtrl+P"));
    m_PrintAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    m_PrintAction->setStatusTip(QStringLiteral("Print the active document"));
    QObject::connect(m_PrintAction, &QAction::triggered, this, [this] { FilePrint(); });
    m_PreviewAction = file->addAction(QStringLiteral("Print Pre&view"));
    QObject::connect(m_PreviewAction, &QAction::triggered, this, [this] { FilePrintPreview(); });
    QObject::connect(file->addAction(QStringLiteral("P&rint Setup...")), &QAction::triggered, this,
                     [this] { FilePrintSetup(); });
    onMenuUpdate(file, [this] { updatePrintCommands(); });
}

PrintDialogs PrintDialogs::Standard() {
    PrintDialogs dialogs;
    dialogs.m_Print = [](QPrinter& printer, QWidget* parent) {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    dialogs.m_PageSetup = [](QPrinter& printer, QWidget* parent) {
        QPageSetupDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    dialogs.m_Preview = [](QPrinter& printer, const std::function<bool(QPaintDevice&)>& paint, QWidget* parent) {
        QPrintPreviewDialog dialog(&printer, parent);
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                         [&paint](QPrinter* target) { paint(*target); });
        dialog.exec();
    };
    return dialogs;
}

QPrinter& CMainFrame::Printer() {
    if (!m_Printer)
        m_Printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_Printer;
}

// "PrintingType": 0 the chart alone; any other value the whole window.
int CMainFrame::printingType() const {
    std::string stored;
    m_Settings.Read(m_SettingsKey, "PrintingType", stored);
    return std::atoi(stored.c_str());
}

bool CMainFrame::CanPrint() const { return printingType() != 0 || m_ChartView->HadEntries(); }

void CMainFrame::updatePrintCommands() {
    const bool can = CanPrint();
    if (m_PrintAction != nullptr)
        m_PrintAction->setEnabled(can);
    if (m_PreviewAction != nullptr)
        m_PreviewAction->setEnabled(can);
}

bool CMainFrame::printPages(QPaintDevice& device) {
    return m_ChartView->PrintPage(device, m_WindowImage.isNull() ? nullptr : &m_WindowImage);
}

bool CMainFrame::FilePrint() {
    if (!CanPrint())
        return false;
    // The image a preview took is printed from it; otherwise this job takes its own.
    const bool ownImage = m_WindowImage.isNull() && printingType() != 0;
    if (ownImage)
        m_WindowImage = grab();
    bool printed = false;
    if (m_PrintDialogs.m_Print(Printer(), this)) {
        printed = printPages(Printer());
        if (!printed)
            m_Messages.MessageBox("The printer did not accept the print job.", "Print", VykPlatform::kMbOk);
    }
    if (ownImage)
        m_WindowImage = QPixmap();
    return printed;
}

void CMainFrame::FilePrintSetup() { m_PrintDialogs.m_PageSetup(Printer(), this); }

void CMainFrame::FilePrintPreview() {
    if (!CanPrint())
        return;
    // The whole window as it is when the preview opens, before the preview covers it.
    if (printingType() != 0)
        m_WindowImage = grab();
    m_PrintDialogs.m_Preview(Printer(), [this](QPaintDevice& device) { return printPages(device); }, this);
    m_WindowImage = QPixmap();
}

void CMainFrame::SelectPrintType() {
    std::string stored;
    m_Settings.Read(m_SettingsKey, "PrintingType", stored);
    CPrintTypeDlg dialog(std::atoi(stored.c_str()), this);
    if (dialog.exec() == QDialog::Accepted)
        m_Settings.Write(m_SettingsKey, "PrintingType", std::to_string(dialog.Type()));
    updatePrintCommands();
}
