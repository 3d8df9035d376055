/*
 * Keeps at most one splash window, reachable through g_Splash, and removes it by timer or on
 * input. ShowSplash creates the window and paints it at once; the constructor starts the timer
 * that calls HideSplash. CSplashFilter finds the same window through Current() and hides it early.
 * The window deletes itself after closing, so g_Splash is cleared as soon as it is hidden and
 * again guarded in the destructor.
 */
#include "chart/viewer/app/startup_splash.h"

#include <QApplication>
#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QTimer>

namespace {

// Read only when a splash is about to be shown, so switching it off does not hide one already on
// screen.
bool g_Enabled = true;
// Not an owner: the window belongs to its parent and to WA_DeleteOnClose.
CStartupSplash* g_Splash = nullptr;

} // namespace

void CStartupSplash::EnableSplash(bool on) { g_Enabled = on; }

CStartupSplash* CStartupSplash::Current() { return g_Splash; }

void CStartupSplash::ShowSplash(QWidget* parent) {
    if (!g_Enabled || g_Splash != nullptr)
        return;
    g_Splash = new CStartupSplash(parent);
    g_Splash->show();
    // Paints immediately instead of waiting for the event loop, which may not be running yet
    // during start-up.
    g_Splash->repaint();
}

CStartupSplash::CStartupSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    // The window is deleted after close(), so nobody may delete it or keep its pointer beyond
    // HideSplash().
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kWidth, kHeight);
    if (parent != nullptr) {
        // The splash is a window of its own even with a parent, so move() takes screen
        // coordinates; the parent's geometry is in these too when it is a top-level window.
        const QPoint centre = parent->geometry().center();
        move(centre.x() - kWidth / 2, centre.y() - kHeight / 2);
    }
    // Passing this as context cancels the timer when the splash is destroyed earlier, for example
    // after a key press.
    QTimer::singleShot(kShowMilliseconds, this, [this] { HideSplash(); });
}

CStartupSplash::~CStartupSplash() {
    // Covers a splash destroyed with its parent before it was hidden. The comparison leaves the
    // pointer alone if a newer splash has taken its place.
    if (g_Splash == this)
        g_Splash = nullptr;
}

void CStartupSplash::HideSplash() {
    // Fetched before close(), so that nothing is asked of the splash once its deletion is under
    // way.
    QWidget* owner = parentWidget();
    g_Splash = nullptr;
    close();
    if (owner != nullptr)
        owner->update();
}

QImage CStartupSplash::Picture() {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, kHeight);
    sky.setColorAt(0.0, QColor(16, 24, 64));
    sky.setColorAt(1.0, QColor(0, 0, 0));
    painter.fillRect(image.rect(), sky);
    // A strip chart's three traces over the drag strip's lanes.
    painter.setPen(QPen(QColor(90, 90, 90), 2));
    // Draws lanes at y = 240, 264, 288 and 312, the last one that fits a height of 317.
    for (int y = 240; y < kHeight; y += 24)
        painter.drawLine(0, y, kWidth, y);
    const QColor traces[3] = {QColor(255, 0, 0), QColor(255, 200, 0), QColor(125, 255, 125)};
    for (int t = 0; t < 3; ++t) {
        painter.setPen(QPen(traces[t], 3));
        QPoint last(20, 220 - 20 * t);
        for (int x = 40; x <= 500; x += 20) {
            // Each trace is a falling parabola in y, so it climbs on screen. At x = 500 the first
            // gives 220 - 230400 / 1600 = 76, which the limit below holds at 90, clear of the
            // captions; the second ends at 200 - 104 = 96.
            const int y = 220 - 20 * t - (x - 20) * (x - 20) / (1600 + 600 * t);
            const QPoint next(x, std::max(y, 90));
            painter.drawLine(last, next);
            last = next;
        }
    }
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(44);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 20, kWidth, 60), Qt::AlignCenter, QStringLiteral("KorvexChart"));
    font.setPixelSize(16);
    font.setBold(false);
    painter.setFont(font);
    painter.drawText(QRect(0, 72, kWidth, 24), Qt::AlignCenter, QStringLiteral("Data logger analysis"));
    return image;
}

void CStartupSplash::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.drawImage(0, 0, Picture());
}

bool CSplashFilter::eventFilter(QObject* watched, QEvent* event) {
    CStartupSplash* splash = CStartupSplash::Current();
    if (splash != nullptr) {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::NonClientAreaMouseButtonPress:
            splash->HideSplash();
            // Returning true stops the event here, so the press that hides the splash does not
            // also act on the window beneath.
            return true;
        default: break;
        }
    }
    return QObject::eventFilter(watched, event);
}
