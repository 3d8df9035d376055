#include "game/race/race_log_file.h"

#include "game/race/i_network_race.h"
#include "game/race/race_messages.h"
#include "game/race/time_slip.h"
#include "platform/dinput/dinput.h"
#include "platform/fs/file_system.h"
#include "core/exception_log.h"
#include "core/usecase/failure_notice.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace VykVORNX {

namespace RM = RaceMessage;

namespace {

const char* raceMessageTypeName(std::uint16_t type) {
    switch (type) {
    case RM::LINE_CROSSING: return "LINE_CROSSING";
    case RM::LANE_RESULT: return "LANE_RESULT";
    case RM::NETWORK_PROGRESS: return "NETWORK_PROGRESS";
    default: return "of another type";
    }
}

// What the message times: the line (or the relayed reaction and trap speed), or the lane result.
std::string raceMessageSubject(const VORNXMessage& m) {
    if (m.type == RM::LANE_RESULT)
        return m.code == RM::DISQUALIFIED ? "disqualification" : m.code == RM::FOUL_START ? "foul start" : "result " + std::to_string(m.code);
    switch (m.code) {
    case RM::STAGE_BEAM: return m.type == RM::NETWORK_PROGRESS ? "reaction" : "start";
    case RM::LINE_60FT: return "60 ft";
    case RM::LINE_330FT: return "330 ft";
    case RM::LINE_660FT: return "660 ft";
    case RM::LINE_1000FT: return "1000 ft";
    case RM::LINE_1254FT: return "1254 ft";
    case RM::LINE_1320FT: return "1320 ft";
    case RM::TRAP_SPEED: return "trap speed";
    default: return "line " + std::to_string(m.code);
    }
}

} // namespace

bool appendToLogFile(const std::string& name, const std::string& text, std::string* why) {
    const std::string shown = VykPlatform::toNativePath(name);
    const auto failed = [&](int error) {
        std::fprintf(stderr, "%s not written: %s\n", shown.c_str(), std::strerror(error));
        if (why != nullptr)
            *why = shown + ": " + std::strerror(error);
        return false;
    };
    VykPlatform::makeFoldersOf(name);
    const VykPlatform::FileStatus before = VykPlatform::getFileStatus(name);
    errno = 0;
    std::string refusal;
    std::FILE* out = VykPlatform::openStream(name, "at", &refusal);
    if (out == nullptr) {
        // Said as what stands at the name (a FIFO, a folder, a link out of the game's folders).
        std::fprintf(stderr, "%s not written: %s\n", shown.c_str(), refusal.c_str());
        if (why != nullptr)
            *why = shown + ": " + refusal;
        return false;
    }
    const bool wrote = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    const int writeError = errno;
    const bool closed = std::fclose(out) == 0;
    if (wrote && closed)
        return true;
    // A full disk cuts the record short: it is taken back off, so the log holds whole records,
    // and the loss is logged (the race goes on without it).
    const int error = wrote ? errno : writeError;
    VykPlatform::undoAppend(name, before);
    return failed(error);
}

bool appendTimeSlipToLog(const TimeSlip& slip, const std::string& name, bool& told) {
    std::ostringstream text;
    slip.write(text);
    text << "----------------------------------------\n";
    std::string why;
    if (appendToLogFile(name, text.str(), &why))
        return true;
    // Told in the game's own box once a race; every lost slip is kept, with its text, among the
    // failures of logs/errors.txt, so no run's times are lost for good.
    if (!told)
        tellFailure("Save error", "The time slip could not be saved", why);
    else
        VykApplication::appendFailureLogEntry("Save error", "The time slip could not be saved: " + why);
    VykApplication::appendFailureLogEntry("Lost time slip", text.str());
    told = true;
    return false;
}

void logRefusedRaceMessage(const VORNXMessage& m, int lane, float value, const char* why) {
    char line[320];
    std::snprintf(line, sizeof line, "Race message %s %s for lane %d %s (%.3f), ignored", raceMessageTypeName(m.type),
                  raceMessageSubject(m).c_str(), lane, why, double(value));
    VykDInput::OutputDebugStringA(std::string(line) + "\n");
    if (INetworkRace* network = INetworkRace::getInstance(); network != nullptr && network->isMultiplayerSession())
        network->logRefusal(line);
}

} // namespace VykVORNX
