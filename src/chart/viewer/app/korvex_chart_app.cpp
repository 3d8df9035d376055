#include "chart/viewer/app/korvex_chart_app.h"

#include "platform/fs/regular_file.h"

#include "chart/tagpages/settings_store.h"
#include "chart/viewer/app/korvex_chart_view.h"
#include "chart/viewer/app/main_frame.h"
#include "chart/viewer/app/startup_splash.h"
#include "platform/fs/data_root.h"
#include "platform/fs/file_system.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/socket.h>
#include <unistd.h>

namespace KorvexChart {

namespace {

int g_TermPipe[2] = {-1, -1};
// Set just before the main event loop starts; until then nothing is open that a close would
// have to put away.
volatile std::sig_atomic_t g_MainLoopStarted = 0;
// Once the loop has been asked to close, the process ends this many seconds later whatever the
// user-interface thread is busy with.
constexpr unsigned kCloseGraceSeconds = 3;

extern "C" void onCloseOverdue(int /*signal*/) {
    VykPlatform::removeTemporaryInProgress();
    ::_exit(0);
}

extern "C" void onTerminate(int /*signal*/) {
    // During start-up (loading the first file, a message box of its own, a FIFO's open) no loop
    // would see the close: the program ends at once, answering No to everything.
    if (g_MainLoopStarted == 0) {
        // A save under way (the first open's copy of a run) leaves no partial file.
        VykPlatform::removeTemporaryInProgress();
        ::_exit(0);
    }
    const char byte = 1;
    const int saved = errno;
    [[maybe_unused]] const ssize_t written = ::write(g_TermPipe[1], &byte, 1);
    ::alarm(kCloseGraceSeconds);
    errno = saved;
}

// SIGTERM ends the program at any moment: before the main loop runs, in the handler itself;
// afterwards it becomes a byte on a socket the loop watches, so the close runs on the
// user-interface thread, with a deadline in case that thread is busy.
bool installTerminateHandler() {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_TermPipe) != 0)
        return false;
    struct sigaction overdue = {};
    overdue.sa_handler = onCloseOverdue;
    sigemptyset(&overdue.sa_mask);
    if (::sigaction(SIGALRM, &overdue, nullptr) != 0)
        return false;
    struct sigaction action = {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &action, nullptr) == 0;
}

std::string moduleFolder() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return std::string();
    return self.parent_path().string() + "/";
}

// Writes the window's image once, through a temporary name, for the end-to-end test.
void scheduleScreenshot(CMainFrame& frame) {
    const char* path = std::getenv(kScreenshotVariable);
    if (path == nullptr || *path == '\0')
        return;
    const std::string target = path;
    QTimer::singleShot(0, &frame, [&frame, target] {
        const QImage image = frame.grab().toImage();
        const std::string temporary = target + ".part.png";
        if (image.save(QString::fromStdString(temporary), "PNG"))
            std::rename(temporary.c_str(), target.c_str());
    });
}

// Makes the marker file once, when the chart view has first drawn a chart with entries.
void markFirstChart(CMainFrame& frame) {
    const char* path = std::getenv(kFirstChartVariable);
    if (path == nullptr || *path == '\0' || frame.ChartView() == nullptr)
        return;
    frame.ChartView()->SetChartDrawnListener([target = std::string(path), marked = false]() mutable {
        if (marked)
            return;
        marked = true;
        const int descriptor = VykPlatform::openSafeDescriptor(target, "a");
        if (descriptor >= 0)
            ::close(descriptor);
    });
}

} // namespace

std::string CommandLineFile(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments)
        if (!argument.empty() && argument[0] != '-')
            return argument;
    return std::string();
}

bool CommandLineShowsMaximized(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments)
        if (QString::fromStdString(argument).compare(QLatin1String(kShowMaximizedSwitch), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool CommandLineShowsSplash(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        const QString word = QString::fromStdString(argument);
        if (word.compare(QStringLiteral("-Embedding"), Qt::CaseInsensitive) == 0 ||
            word.compare(QStringLiteral("-Automation"), Qt::CaseInsensitive) == 0)
            return false;
    }
    return true;
}

bool OpenStartDocument(CMainFrame& frame, Pellam::SettingsStore& settings, const std::string& file) {
    if (!file.empty())
        return frame.OpenDocumentFile(file);
    std::string defaultConfiguration;
    if (settings.Read(kSettingsKey, "DefaultConfiguration", defaultConfiguration) && !defaultConfiguration.empty() &&
        !frame.OpenDocumentFile(defaultConfiguration, true))
        settings.Write(kSettingsKey, "DefaultConfiguration", "");
    return true;
}

int Run(int argc, char** argv) {
    const bool terminateHandled = installTerminateHandler();
    QApplication app(argc, argv);
    // Numbers in files and on pages are read and written with '.' whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("KorvexChart"));
    if (terminateHandled) {
        // Read by the main loop (every running loop is left, a message box's too).
        auto* notifier = new QSocketNotifier(g_TermPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
            char byte = 0;
            [[maybe_unused]] const ssize_t got = ::read(g_TermPipe[0], &byte, 1);
            // Close now: nothing is saved and no question is asked.
            QApplication::exit(0);
        });
    }

    const std::string dataFolder = VykPlatform::korvexDataFolder(moduleFolder());
    if (dataFolder.empty() || !std::filesystem::is_directory(dataFolder.substr(0, dataFolder.size() - 1))) {
        // A refused setting is told with its reason: re-installing would not mend it.
        const std::string problem = VykPlatform::korvexDataProblem();
        QMessageBox::warning(nullptr, QStringLiteral("KorvexChart"),
                             QString::fromLatin1(kNoDataFolder) +
                                 (problem.empty() ? QString() : QStringLiteral("\n\n") + QString::fromStdString(problem)));
        return 1;
    }

    Pellam::FileSettingsStore settings(Pellam::FileSettingsStore::DefaultPath());

    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    const std::string file = CommandLineFile(arguments);
    CStartupSplash::EnableSplash(CommandLineShowsSplash(arguments));

    CMainFrame frame(dataFolder, settings, kSettingsKey);
    markFirstChart(frame);
    // New plot entries take their colours from the list beside the program.
    frame.ChartDoc().Colours().SetFile(moduleFolder() + "ChartColors.txt");
    frame.resize(1024, 720);

    if (!OpenStartDocument(frame, settings, file))
        return 1;
    // The first show takes the show state the starting program asked for.
    if (CommandLineShowsMaximized(arguments))
        frame.showMaximized();
    else
        frame.show();
    CSplashFilter splashFilter;
    app.installEventFilter(&splashFilter);
    CStartupSplash::ShowSplash(&frame);
    scheduleScreenshot(frame);
    // From here a SIGTERM is queued for the loop, which reads it as soon as it runs.
    g_MainLoopStarted = 1;
    return QApplication::exec();
}

} // namespace KorvexChart
