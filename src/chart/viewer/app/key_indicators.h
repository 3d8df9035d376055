#pragma once
// The status bar's key indicators CAPS, NUM and SCRL: each shows its text while its lock is on
// and stays blank (keeping its width) while it is off.
//
// [x] a press of Caps Lock, Num Lock or Scroll Lock that reaches the program switches its
//     indicator
// [ ] the lock states at start-up and changes made while another program has the keyboard: the
//     toolkit reports lock-key presses but has no portable query of the lock states, so every
//     indicator starts off and can disagree with the keyboard's lights until the key is pressed
//     in this program

#include <QObject>

#include <array>

class QLabel;
class QStatusBar;

class CKeyIndicators : public QObject {
public:
    enum Lock { kCaps, kNum, kScroll, kLocks };

    // Adds the three indicators at the right of the status bar and watches the program's keys.
    explicit CKeyIndicators(QStatusBar& bar);
    ~CKeyIndicators() override;
    CKeyIndicators(const CKeyIndicators&) = delete;
    CKeyIndicators& operator=(const CKeyIndicators&) = delete;

    bool IsOn(Lock lock) const { return m_On[lock]; }
    QLabel* Indicator(Lock lock) const { return m_Labels[lock]; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show(Lock lock);

    std::array<bool, kLocks> m_On = {false, false, false};
    std::array<QLabel*, kLocks> m_Labels = {nullptr, nullptr, nullptr};
};
