#pragma once
// The text logs race control appends to (the time slips of Logs\TimeSlip.txt, the points of
// Points.txt), named as the game names them and written through the game's file layer, so
// that "Logs" lands in the run folder's one logs folder whatever case it has on disk.

#include "core/events/vornx_message.h"

#include <string>

namespace VykVORNX {

class TimeSlip;

// Appends `text` to the file `name` (a game file name, '\' or '/' separated), making its
// missing folders first; false when the file cannot be opened or written, with the failure
// logged, its reason in `why` when given, and the file as it was before (an append cut short is
// taken back off).
bool appendToLogFile(const std::string& name, const std::string& text, std::string* why = nullptr);

// Appends the slip's text and the closing line of forty dashes. A slip that does not reach the
// log is told to the player in the game's own box (tellFailure) unless `told` is already set;
// `told` is set then, so a race with two lost slips tells once. Every lost slip is kept in
// logs/errors.txt: the failure with its cause, and the slip's text.
bool appendTimeSlipToLog(const TimeSlip& slip, const std::string& name, bool& told);

// Says a race message whose time or lane result race control refused, and why, in the words
// the on-line layer uses for its own refusals: "Race message NETWORK_PROGRESS 1320 ft for lane 1
// came after its finish was timed (26.900), ignored". The line goes to the game's debug output
// and, while an on-line race is installed, to the on-line log beside that layer's refusals.
// `value` is what was refused: s (a crossing's race-clock time, a relayed line time or a lane
// result's time) or, for a relayed trap speed, mph.
void logRefusedRaceMessage(const VORNXMessage& m, int lane, float value, const char* why);

} // namespace VykVORNX
