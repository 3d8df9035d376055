#include "companions/tesmar.h"

#include "chart/viewer/ud_archive.h"
#include "core/error.h"
#include "platform/fs/durable_batch.h"
#include "telemetry/tm_file.h"

#include <cmath>
#include <cstdlib>
#include <ostream>
#include <set>

namespace Tesmar {

namespace {

constexpr const char* kClassFolder = "Tarnwick\\";
constexpr int kFailed = -1;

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

int convertTelemetryRun(const std::vector<std::string>& tokens, std::ostream& errors) {
    const Arguments arguments = parseArguments(tokens);
    // An empty name would read nothing and convert nothing, reporting success.
    if (arguments.telemetryFile.empty()) {
        errors << "usage: tesmar <telemetry file> <class> <channel index> <threshold>\n";
        return kFailed;
    }
    if (!isPlainName(arguments.className)) {
        errors << "tesmar: the class must be one plain name, not \"" << arguments.className << "\"\n";
        return kFailed;
    }
    const std::string configurationPath = kClassFolder + arguments.className + ".kcg";
    // The run files of every lap are made durable together when the conversion ends (also after
    // an error: the laps written by then stay).
    VykPlatform::DurableBatch written;
    int result = 0;
    try {
        const VykTelemetry::KorvexFileDataLoggerTmFile telemetry(arguments.telemetryFile);
        const int channelCount = telemetry.Get_Channel_Count();
        const int lapCount = telemetry.Get_Lap_Count();
        // The file's period times the single-precision 0.001, in double precision.
        const double period = static_cast<double>(telemetry.Get_Sample_Period()) * static_cast<double>(0.001f);
        // channels[c]: channel c's samples of the lap being written.
        std::vector<std::vector<float>> channels;
        const std::string refusal = lapCount > 0 ? unreadableReason(telemetry) : std::string();
        if (!refusal.empty()) {
            errors << "tesmar: " << arguments.telemetryFile << ": " << refusal << "; nothing written\n";
            return kFailed;
        }
        std::set<int> lapKeys;

        for (int lap = 0; lap < lapCount; ++lap) {
            VykTelemetry::TmLapRecord record;
            telemetry.Lap_Record(lap, record);
            const std::string runFile = kClassFolder + arguments.className + "\\" + arguments.className + "_L" +
                                        lapSuffix(record.lapKey) + ".kvx";
            if (record.lapKey < 0)
                errors << "tesmar: warning: lap " << lap << " has the negative lap key " << record.lapKey
                       << "; it is written as " << runFile << "\n";
            if (!lapKeys.insert(record.lapKey).second)
                errors << "tesmar: warning: lap key " << record.lapKey << " appears again at lap " << lap << "; "
                       << runFile << " is written over\n";
            telemetry.getLapChannels(lap, kMaxSamples, channels);
            double offset = 0.0;
            if (arguments.channelIndex >= 0 && arguments.channelIndex < channelCount) {
                const std::vector<float>& trigger = channels[static_cast<std::size_t>(arguments.channelIndex)];
                offset = timeOffset(trigger.data(), static_cast<int>(trigger.size()), arguments.threshold, period);
            }
            int headerValue = kHeaderValue;
            std::string configuration = configurationPath;
            CUDataArchive archive(runFile.c_str(), CUDataArchive::kWrite, headerValue, configuration, offset);
            archive.DeferDurability(&written);
            for (int channel = 0; channel < channelCount; ++channel) {
                VykTelemetry::TmChannelRecord description;
                telemetry.Get_Channel_Description(channel, description);
                std::string name = description.name;
                double channelPeriod = period;
                double second = 0.0;
                archive.Channel(name, channelPeriod, channels[static_cast<std::size_t>(channel)], second);
            }
            for (const VykTelemetry::PellamTag& tag : telemetry.getTags()) {
                std::string name = tag.getName();
                std::string value = tag.getValue();
                archive.Tag(name, value);
            }
            archive.Close();
        }
    } catch (const CUData_Error& error) {
        errors << "tesmar: " << error.description() << "\n";
        result = kFailed;
    } catch (const UDataArchiveIoError& error) {
        errors << "tesmar: " << error.what() << "\n";
        result = kFailed;
    } catch (const VykError::Error& error) {
        errors << "tesmar: " << error.getDescription() << "\n";
        result = kFailed;
    }
    if (!written.Commit()) {
        for (const std::string& file : written.Failed())
            errors << "tesmar: " << file << " could not be completed\n";
        result = kFailed;
    }
    return result;
}

} // namespace Tesmar
