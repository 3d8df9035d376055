#pragma once
// What the main frame's tests share: the process's Qt application, a data root in a temporary
// folder (the viewer finds it through VYK_KORVEX_DATA) with the frame's settings in memory, run
// files written into it, and the frame's commands by their menu text.
#include "chart/tagpages/settings_store.h"
#include "chart/viewer/app/main_frame.h"
#include "chart/viewer/ud_archive.h"
#include "telemetry/telemetry_test_local.h"

#include <QAction>
#include <QApplication>
#include <QString>

#include <clocale>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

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

// Writes the run file `file` of the configuration `configuration` (names the archive resolves
// as the viewer does): the tags, then each channel's samples every 10 ms from 0 s.
inline void writeRunFile(const std::string& file, std::string configuration,
                         std::vector<std::pair<std::string, std::string>> tags,
                         std::vector<std::pair<std::string, std::vector<float>>> channels) {
    int header = 0;
    double offset = 0.0;
    CUDataArchive archive(file.c_str(), CUDataArchive::kWrite, header, configuration, offset);
    for (auto& [name, value] : tags)
        archive.Tag(name, value);
    double period = 0.01, second = 0.0;
    for (auto& [name, samples] : channels)
        archive.Channel(name, period, samples, second);
    archive.Close();
}

// The frame's command of that menu text (the text before any tab), or null.
inline QAction* commandNamed(CMainFrame& frame, const QString& text) {
    for (QAction* action : frame.findChildren<QAction*>())
        if (action->text().section(QLatin1Char('\t'), 0, 0) == text)
            return action;
    return nullptr;
}

} // namespace MainFrameTest
