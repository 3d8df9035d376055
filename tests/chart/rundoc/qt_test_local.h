// The one Qt application object of the run document's Qt tests (offscreen platform, numbers in
// the "C" locale), and fontconfig's caches kept out of the leak report.
#pragma once

#include <QApplication>

#include <clocale>

namespace RundocTest {

inline QApplication& EnsureQtApplication() {
    static int argc = 1;
    static char name[] = "chart_rundoc_qt_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) {
        new QApplication(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
    }
    return *qApp;
}

} // namespace RundocTest
