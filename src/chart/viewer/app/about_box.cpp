/*
 * Builds the About box and plays an AVI file in a label beside the texts. The constructor opens
 * the file and tries its first frame. If that fails, it keeps a message in m_OpenMessage and
 * starts no timer, and the box works without a picture. Otherwise a timer calls showFrame, which
 * draws frame m_Frame and moves on to the next.
 */
#include "chart/viewer/app/about_box.h"

#include "chart/tagpages/avi_file.h"
#include "chart/tagpages/qt_paint_surface.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kMaxFramesPerSecond = 60;

} // namespace

CAboutDlg::CAboutDlg(const std::string& moduleFolder, QWidget* parent)
    : QDialog(parent), m_Avi(std::make_unique<Pellam::CAviFile>()) {
    setWindowTitle(QStringLiteral("About Vexaview"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    m_Animation = new QLabel;
    top->addWidget(m_Animation);
    auto* texts = new QVBoxLayout;
    auto* name = new QLabel(QStringLiteral("Vexaview Version 4.5"));
    name->setAlignment(Qt::AlignCenter);
    texts->addWidget(name);
    texts->addWidget(new QLabel(QStringLiteral("08/01/2000")));
    top->addLayout(texts);
    layout->addLayout(top);
    layout->addWidget(new QLabel(QStringLiteral("Charts and analyses the runs of the car's data logger.")));
    layout->addWidget(new QLabel(QStringLiteral("Part of the Velthar drag-racing tool suite.")));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);

    const std::string path = moduleFolder + kAnimationFile;
    Pellam::Dib first;
    // Frame 0 is decoded here only as a test, and showFrame decodes it again to draw it. The
    // layout is already complete, so returning early leaves a usable box.
    if (!m_Avi->Open(path) || m_Avi->FrameCount() == 0 || !m_Avi->Frame(0, first)) {
        m_OpenMessage = "Could not open: " + path;
        return;
    }
    m_Animation->setFixedSize(m_Avi->Width(), m_Avi->Height());
    showFrame();
    m_Timer = new QTimer(this);
    // A Scale of 0 would divide by zero, so it gives 0.0, which the clamp raises to 1 frame a
    // second. Rate 30 with Scale 2 gives 15 frames a second and a 66 ms timer.
    double fps = m_Avi->Scale() == 0 ? 0.0 : static_cast<double>(m_Avi->Rate()) / m_Avi->Scale();
    fps = std::clamp(fps, 1.0, static_cast<double>(kMaxFramesPerSecond));
    QObject::connect(m_Timer, &QTimer::timeout, this, [this] { showFrame(); });
    m_Timer->start(static_cast<int>(1000.0 / fps));
}

// Defined here because the header only declares CAviFile, and unique_ptr needs the full type to
// delete it.
CAboutDlg::~CAboutDlg() = default;

bool CAboutDlg::AnimationOpen() const { return m_OpenMessage.empty(); }

void CAboutDlg::showFrame() {
    Pellam::Dib frame;
    // A frame that cannot be decoded leaves the previous picture in the label.
    if (m_Avi->FrameCount() == 0 || !m_Avi->Frame(m_Frame, frame))
        return;
    QImage image(m_Avi->Width(), m_Avi->Height(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it is filled before drawing.
    image.fill(Qt::black);
    Pellam::QtPaintSurface surface(image, Pellam::QtPaintSurface::PageFont());
    surface.Bitmap(Pellam::Rect{0, 0, m_Avi->Width(), m_Avi->Height()}, frame);
    m_Animation->setPixmap(QPixmap::fromImage(image));
    // Wraps to the start: with 10 frames, 9 is followed by 0.
    m_Frame = (m_Frame + 1) % m_Avi->FrameCount();
}

void CAboutDlg::ReportOpenFailure() {
    if (!m_OpenMessage.empty())
        QMessageBox::information(this, QStringLiteral("KorvexChart"), QString::fromStdString(m_OpenMessage));
}
