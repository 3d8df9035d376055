#pragma once
// The splash window: the program's own 520 x 317 picture in a borderless window centred over
// the main window at start-up, hidden after 1.5 s or by the first key press or mouse button
// press, which it swallows.

#include <QObject>
#include <QWidget>

class CStartupSplash : public QWidget {
public:
    static constexpr int kWidth = 520;
    static constexpr int kHeight = 317;
    static constexpr int kShowMilliseconds = 1500;

    static void EnableSplash(bool on);
    // Shows the splash over parent unless it is switched off or one is shown.
    static void ShowSplash(QWidget* parent);
    static CStartupSplash* Current();
    // The program's picture.
    static QImage Picture();
    // The splash's hide, as its timer runs it.
    void HideSplash();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    explicit CStartupSplash(QWidget* parent);
    ~CStartupSplash() override;
};

// Installed on the application: while a splash is shown, a key press or a mouse button press
// hides it and goes no further.
class CSplashFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
