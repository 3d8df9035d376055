#pragma once
// Tesmar: converts a telemetry file (.TMF) into one run file (.kvx) per lap record for the
// chart viewer.
//
//   tesmar <telemetry file> <class> <channel index> <threshold>
//
// Each run file "Tarnwick\<class>\<class>_L<lap>.kvx" in the data folder holds every channel's
// samples of that lap (at most 8000 each), all the telemetry file's tags, the configuration
// path "Tarnwick\<class>.kcg" and a time offset that puts the first sample of the chosen
// channel reaching the threshold at time zero. The class folder must exist; nothing else is
// created. The class must be one plain name (it becomes a folder and file name). Exit code 0
// after every lap was written, -1 after any error, whose text goes to the error stream; run
// files of earlier laps stay, the lap being written leaves no file.
//
// Only a regular file is read: a FIFO or device named as the telemetry file is refused, not
// waited on. A file that defines no channels (a file of zeros), and one whose run files the
// viewer could not open (a sample period of 0 ms or less, two channels of one name), are
// refused before anything is written; a file without laps converts nothing and says so. Every
// error names the file it is about, and a failed write its cause too. The run files are
// written under new temporary names (platform/fs/temporary_files.h) and made durable together
// at the end: one flush of the disk, then the renames, then one flush of the folder, instead of
// two flushes per file. Laps are converted on a few threads at once (one after the other when
// two laps share a lap key, and so a run file); an error still ends the conversion in lap order.
// The program removes the temporaries when a termination signal ends it, and a run killed
// beyond that (SIGKILL) has its temporaries removed by the next run.

#include <iosfwd>
#include <string>
#include <vector>

namespace VykTelemetry {
class KorvexFileDataLoggerTmFile;
}

namespace Tesmar {

inline constexpr int kHeaderValue = 1234;
inline constexpr int kMaxSamples = 8000;  // per channel and lap

// The four command-line tokens; missing ones are empty.
struct Arguments {
    std::string telemetryFile;
    std::string className;
    int channelIndex = -1;  // -1: no offset
    int threshold = -1;
};

Arguments parseArguments(const std::vector<std::string>& tokens);
// True when name can serve as one folder and file name component.
bool isPlainName(const std::string& name);
// "_L" lap number: "00" + n for n <= 9, "0" + n for 10 to 99, n above.
std::string lapSuffix(int lapNumber);
// The offset (s) that puts the first sample j with trunc(value + 0.5) >= threshold at 0:
// -(j * period); 0 when none reaches it.
double timeOffset(const float* samples, int count, int threshold, double period);
// Why the viewer could not open the run files of this telemetry file; empty when it could.
std::string unreadableReason(const VykTelemetry::KorvexFileDataLoggerTmFile& telemetry);

// The program: tokens are argv[1] onwards. "--help" (or "-h", "/?") alone writes the usage to
// output and returns 0. Temporaries left in the class folder by a run that was killed are
// removed first. Returns the exit code.
int convertTelemetryRun(const std::vector<std::string>& tokens, std::ostream& output, std::ostream& errors);

} // namespace Tesmar
