#include "chart/viewer/app/key_indicators.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>

namespace {

constexpr const char* kTexts[CKeyIndicators::kLocks] = {"CAPS", "NUM", "SCRL"};
constexpr int kKeys[CKeyIndicators::kLocks] = {Qt::Key_CapsLock, Qt::Key_NumLock, Qt::Key_ScrollLock};

} // namespace

CKeyIndicators::CKeyIndicators(QStatusBar& bar) : QObject(&bar) {
    for (int i = 0; i < kLocks; ++i) {
        auto* label = new QLabel;
        const QString text = QString::fromLatin1(kTexts[i]);
        // Wide enough for the text whether it is shown or not, so the panes do not move.
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(text) + 2 * label->fontMetrics().averageCharWidth());
        label->setAlignment(Qt::AlignCenter);
        bar.addPermanentWidget(label);
        m_Labels[static_cast<std::size_t>(i)] = label;
        show(static_cast<Lock>(i));
    }
    qApp->installEventFilter(this);
}

CKeyIndicators::~CKeyIndicators() { qApp->removeEventFilter(this); }

bool CKeyIndicators::eventFilter(QObject* watched, QEvent* event) {
    // A key event is offered to every widget on its way up: only the first (the one sent to
    // the focus widget, or to a window when nothing has the focus) counts.
    const QWidget* focus = QApplication::focusWidget();
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        (watched == focus || (focus == nullptr && static_cast<QWidget*>(watched)->isWindow()))) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat())
            for (int i = 0; i < kLocks; ++i)
                if (key->key() == kKeys[i]) {
                    m_On[static_cast<std::size_t>(i)] = !m_On[static_cast<std::size_t>(i)];
                    show(static_cast<Lock>(i));
                }
    }
    return QObject::eventFilter(watched, event);
}

void CKeyIndicators::show(Lock lock) {
    m_Labels[lock]->setText(m_On[lock] ? QString::fromLatin1(kTexts[lock]) : QString());
}
