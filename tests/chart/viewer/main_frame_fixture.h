#pragma once
// What the main frame's tests share: the process's Qt application, a data root in a temporary
// folder (the viewer finds it through VYK_KORVEX_DATA) with the frame's settings in memory, and
// the frame's commands by their menu text.
#include "chart/tagpages/settings_store.h"
#include "chart/viewer/app/main_frame.h"
#include "telemetry/telemetry_test_local.h"

#include <QAction>
#include <QApplication>
#include <QString>

#include <clocale>
#include <cstdlib>

namespace MainFrameTest {

// The one Qt application of the test program, made on first use with numbers read the C way.
inline void ensureQtApplication() {
    static int argc = 1;
    static char name[] = "korvexchart_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) {
        new QApplication(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
    }
}

// An empty data root for the life of the fixture; a test's own fixture writes its files in it.
class DataRoot {
public:
    DataRoot() {
        ensureQtApplication();
        setenv("VYK_KORVEX_DATA", folder.path().c_str(), 1);
    }
    ~DataRoot() { unsetenv("VYK_KORVEX_DATA"); }
    DataRoot(const DataRoot&) = delete;
    DataRoot& operator=(const DataRoot&) = delete;
    VykTelemetryTest::TempFolder folder;
    Pellam::MemorySettingsStore settings;
};

// The frame's command of that menu text (the text before any tab), or null.
inline QAction* commandNamed(CMainFrame& frame, const QString& text) {
    for (QAction* action : frame.findChildren<QAction*>())
        if (action->text().section(QLatin1Char('\t'), 0, 0) == text)
            return action;
    return nullptr;
}

} // namespace MainFrameTest
