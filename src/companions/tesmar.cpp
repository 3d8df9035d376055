#include "companions/tesmar.h"

#include "chart/viewer/ud_archive.h"
#include "core/error.h"
#include "platform/fs/data_root.h"
#include "platform/fs/durable_batch.h"
#include "platform/fs/file_system.h"
#include "platform/fs/run_together.h"
#include "platform/fs/temporary_files.h"
#include "telemetry/tm_file.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <set>
#include <sstream>
#include <thread>

namespace Tesmar {

namespace {

constexpr const char* kClassFolder = "Tarnwick\\";
constexpr int kFailed = -1;
constexpr const char* kUsage = "usage: tesmar <telemetry file> <class> <channel index> <threshold>\n";
constexpr const char* kHelp =
    "Converts a telemetry file (.TMF) into one run file per lap record for the chart viewer:\n"
    "  <data folder>/Tarnwick/<class>/<class>_L<lap>.kvx (the class folder must exist).\n"
    "  <class>          one plain name, such as TopFuel or ProStock\n"
    "  <channel index>  the channel whose first sample reaching <threshold> is put at time 0;\n"
    "  <threshold>      -1, or 0 for both, for no offset\n"
    "Exit code 0 when every lap was written, 255 after an error (said on the error stream).\n";

// A run file's name as a message shows it: under the data root, in the system's own form
// (the name given to the archive keeps the Windows form the run files store).
std::string shownRunFile(const std::string& runFile) {
    std::string path = runFile;
    std::string dataFolder;
    if (CUDataArchive::FindDataDirectory(dataFolder))
        CUDataArchive::ResolvePath(path, dataFolder);
    return VykPlatform::toNativePath(path);
}

} // namespace

Arguments parseArguments(const std::vector<std::string>& tokens) {
    Arguments arguments;
    auto token = [&](std::size_t i) { return i < tokens.size() ? tokens[i] : std::string(); };
    arguments.telemetryFile = token(0);
    arguments.className = token(1);
    const std::string index = token(2);
    const std::string threshold = token(3);
    if (index.empty() || threshold.empty())
        return arguments;
    arguments.channelIndex = std::atoi(index.c_str());
    arguments.threshold = std::atoi(threshold.c_str());
    if (arguments.channelIndex == 0 && arguments.threshold == 0) {
        arguments.channelIndex = -1;
        arguments.threshold = -1;
    }
    return arguments;
}

bool isPlainName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.size() > 64)
        return false;
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || std::string("/\\:*?\"<>|").find(c) != std::string::npos)
            return false;
    return true;
}

std::string lapSuffix(int lapNumber) {
    const std::string digits = std::to_string(lapNumber);
    if (lapNumber <= 9)
        return "00" + digits;
    if (lapNumber <= 99)
        return "0" + digits;
    return digits;
}

std::string unreadableReason(const VykTelemetry::KorvexFileDataLoggerTmFile& telemetry) {
    // Every file the game writes defines its channels; a header of zeros is no telemetry.
    if (telemetry.Get_Channel_Count() == 0)
        return "the file defines no channels, so it holds no telemetry";
    // The viewer places samples by the period: none, or a negative one, gives them no times.
    if (telemetry.Get_Sample_Period() <= 0)
        return "the sample period is " + std::to_string(telemetry.Get_Sample_Period()) +
               " ms, so the samples have no times";
    // The viewer finds a run's channels by name: two of one name leave it no one set of data.
    std::set<std::string> names;
    for (int channel = 0; channel < telemetry.Get_Channel_Count(); ++channel) {
        VykTelemetry::TmChannelRecord description;
        telemetry.Get_Channel_Description(channel, description);
        const std::string name = description.name;
        if (!names.insert(name).second)
            return "the channel name \"" + name + "\" is used twice";
    }
    return std::string();
}

double timeOffset(const float* samples, int count, int threshold, double period) {
    for (int j = 0; j < count; ++j) {
        // NaN never reaches; a huge value reaches without an overflowing conversion.
        if (std::trunc(static_cast<double>(samples[j]) + 0.5) >= threshold)
            return -(j * period);
    }
    return 0.0;
}

namespace {

// Laps written at once at the most: a lap's file is decoded, written and started on its way to
// the disk on its own thread, and more threads only queue at the disk.
constexpr unsigned kMaxWriters = 8;

// What converting one lap needs from the command and the telemetry file.
struct Conversion {
    const VykTelemetry::KorvexFileDataLoggerTmFile& telemetry;
    const Arguments& arguments;
    std::string configurationPath;
    double period = 0.0;
};

// One lap: its run file's name, the warnings written before it, and once converted its file
// (written under its temporary name, not yet durable) or the error that stopped it.
struct LapOutcome {
    std::string runFile;
    std::string warnings;
    VykPlatform::DurableBatch file;
    std::string error;
};

// Writes lap's run file under its temporary name into outcome.file; channels is the caller's
// space for the lap's samples. Returns the error's text, empty after success.
std::string convertLap(const Conversion& conversion, int lap, LapOutcome& outcome,
                       std::vector<std::vector<float>>& channels) {
    const VykTelemetry::KorvexFileDataLoggerTmFile& telemetry = conversion.telemetry;
    try {
        const int channelCount = telemetry.Get_Channel_Count();
        telemetry.getLapChannels(lap, kMaxSamples, channels);
        double offset = 0.0;
        const int trigger = conversion.arguments.channelIndex;
        if (trigger >= 0 && trigger < channelCount) {
            const std::vector<float>& samples = channels[static_cast<std::size_t>(trigger)];
            offset = timeOffset(samples.data(), static_cast<int>(samples.size()), conversion.arguments.threshold,
                                conversion.period);
        }
        int headerValue = kHeaderValue;
        std::string configuration = conversion.configurationPath;
        CUDataArchive archive(outcome.runFile.c_str(), CUDataArchive::kWrite, headerValue, configuration, offset);
        archive.DeferDurability(&outcome.file);
        for (int channel = 0; channel < channelCount; ++channel) {
            VykTelemetry::TmChannelRecord description;
            telemetry.Get_Channel_Description(channel, description);
            std::string name = description.name;
            double channelPeriod = conversion.period;
            double second = 0.0;
            archive.Channel(name, channelPeriod, channels[static_cast<std::size_t>(channel)], second);
        }
        for (const VykTelemetry::PellamTag& tag : telemetry.getTags()) {
            std::string name = tag.getName();
            std::string value = tag.getValue();
            archive.Tag(name, value);
        }
        archive.Close();
        return std::string();
    } catch (const CUData_Error& error) {
        return error.description();
    } catch (const UDataArchiveIoError& error) {
        return error.what();
    } catch (const VykError::Error& error) {
        return conversion.arguments.telemetryFile + ": " + error.getDescription();
    } catch (const std::exception& error) {
        // Out of memory or threads: on a writer thread it would end the program unexplained.
        return error.what();
    }
}

// Converts every lap on up to `writers` threads. Laps are taken in their order, and no lap after
// a failed one is started: every lap before the first failing one is converted.
void convertLaps(const Conversion& conversion, std::vector<LapOutcome>& outcomes, unsigned writers) {
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> firstFailure{outcomes.size()};
    const auto convertSome = [&] {
        std::vector<std::vector<float>> channels;
        for (std::size_t lap = next++; lap < firstFailure; lap = next++) {
            LapOutcome& outcome = outcomes[lap];
            outcome.error = convertLap(conversion, static_cast<int>(lap), outcome, channels);
            std::size_t failure = firstFailure;
            while (!outcome.error.empty() && lap < failure && !firstFailure.compare_exchange_weak(failure, lap)) {
            }
        }
    };
    VykPlatform::runTogether(writers, convertSome);
}

} // namespace

int convertTelemetryRun(const std::vector<std::string>& tokens, std::ostream& output, std::ostream& errors) {
    if (tokens.size() == 1 && (tokens[0] == "--help" || tokens[0] == "-h" || tokens[0] == "/?")) {
        output << kUsage << kHelp;
        return 0;
    }
    const Arguments arguments = parseArguments(tokens);
    // An empty name would read nothing and convert nothing, reporting success.
    if (arguments.telemetryFile.empty()) {
        errors << kUsage;
        return kFailed;
    }
    if (!isPlainName(arguments.className)) {
        errors << "tesmar: the class must be one plain name, not \"" << arguments.className << "\"\n";
        return kFailed;
    }
    // A data folder named relative to no one knows which folder is refused before anything is
    // read: the laps went to the folder beside the program, and the run said nothing.
    if (const std::string problem = VykPlatform::korvexDataProblem(); !problem.empty()) {
        errors << "tesmar: " << problem << "; nothing written\n";
        return kFailed;
    }
    // Temporaries of an earlier run that was killed before it could remove them.
    std::string dataFolder;
    if (CUDataArchive::FindDataDirectory(dataFolder))
        VykPlatform::removeStaleTemporaries(VykPlatform::toNativePath(dataFolder + kClassFolder + arguments.className),
                                            ".kvx");
    // The run files of every lap are made durable together when the conversion ends (also after
    // an error: the laps written by then stay).
    VykPlatform::DurableBatch written;
    int result = 0;
    try {
        const VykTelemetry::KorvexFileDataLoggerTmFile telemetry(arguments.telemetryFile);
        const int lapCount = telemetry.Get_Lap_Count();
        const std::string refusal = unreadableReason(telemetry);
        if (!refusal.empty()) {
            errors << "tesmar: " << arguments.telemetryFile << ": " << refusal << "; nothing written\n";
            return kFailed;
        }
        if (lapCount == 0)
            errors << "tesmar: " << arguments.telemetryFile << " holds no laps; nothing written\n";
        // The file's period times the single-precision 0.001, in double precision.
        const Conversion conversion{telemetry, arguments, kClassFolder + arguments.className + ".kcg",
                                    static_cast<double>(telemetry.Get_Sample_Period()) * static_cast<double>(0.001f)};
        std::vector<LapOutcome> outcomes(static_cast<std::size_t>(std::max(lapCount, 0)));
        std::set<int> lapKeys;
        for (int lap = 0; lap < lapCount; ++lap) {
            VykTelemetry::TmLapRecord record;
            telemetry.Lap_Record(lap, record);
            LapOutcome& outcome = outcomes[static_cast<std::size_t>(lap)];
            outcome.runFile = kClassFolder + arguments.className + "\\" + arguments.className + "_L" +
                              lapSuffix(record.lapKey) + ".kvx";
            std::ostringstream warnings;
            if (record.lapKey < 0)
                warnings << "tesmar: warning: lap " << lap << " has the negative lap key " << record.lapKey
                         << "; it is written as " << shownRunFile(outcome.runFile) << "\n";
            if (!lapKeys.insert(record.lapKey).second)
                warnings << "tesmar: warning: lap key " << record.lapKey << " appears again at lap " << lap << "; "
                         << shownRunFile(outcome.runFile) << " is written over\n";
            outcome.warnings = warnings.str();
        }
        // Laps of one key share a run file and its temporary: they are converted one after the
        // other, so the last of them is what the file holds.
        const bool oneFilePerLap = lapKeys.size() == outcomes.size();
        const unsigned writers =
            oneFilePerLap ? std::clamp(std::thread::hardware_concurrency(), 1u, kMaxWriters) : 1u;
        convertLaps(conversion, outcomes, std::min<unsigned>(writers, static_cast<unsigned>(outcomes.size())));
        // The outcomes are reported in lap order up to the first error; the laps converted after
        // it are dropped, their temporaries removed with their batches. Every lap up to the
        // first error is converted.
        for (LapOutcome& outcome : outcomes) {
            errors << outcome.warnings;
            if (!outcome.error.empty()) {
                errors << "tesmar: " << outcome.error << "\n";
                result = kFailed;
                break;
            }
            written.Take(outcome.file);
        }
    } catch (const VykError::Error& error) {
        errors << "tesmar: " << arguments.telemetryFile << ": " << error.getDescription() << "\n";
        result = kFailed;
    }
    if (!written.Commit()) {
        for (const std::string& file : written.Failed())
            errors << "tesmar: " << VykPlatform::toNativePath(file) << " could not be completed\n";
        result = kFailed;
    }
    return result;
}

} // namespace Tesmar
