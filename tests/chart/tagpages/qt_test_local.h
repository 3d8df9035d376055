// The one Qt application object of the Qt tests (offscreen platform, numbers in the "C" locale).
#pragma once

#include <QApplication>

#include <clocale>

namespace TagPagesTest {

inline void EnsureQtApplication() {
    static int argc = 1;
    static char name[] = "chart_tagpages_qt_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) {
        new QApplication(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
    }
}

} // namespace TagPagesTest
