#pragma once
// The text logs race control appends to (the time slips of Logs\TimeSlip.txt, the points of
// Points.txt), named as the game names them and written through the game's file layer, so
// that "Logs" lands in the run folder's one logs folder whatever case it has on disk.

#include <string>

namespace VykVORNX {

class TimeSlip;

// Appends `text` to the file `name` (a game file name, '\' or '/' separated), making its
// missing folders first; false when the file cannot be opened or written, with the failure
// logged and the file as it was before (an append cut short is taken back off).
bool appendToLogFile(const std::string& name, const std::string& text);

// Appends the slip's text and the closing line of forty dashes.
bool appendTimeSlipToLog(const TimeSlip& slip, const std::string& name);

} // namespace VykVORNX
