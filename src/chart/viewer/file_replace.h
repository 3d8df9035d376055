#pragma once
// How the viewer writes a file whole (QuickGraph sets, the colour list, the key exclusion list):
// through a temporary beside it, flushed to the disk and renamed over it, so a full disk or a
// locked folder leaves the old file as it was; a failure is told with the file and the
// system's cause.

#include <string>

namespace KorvexChart {

// Replaces the contents of path (a name as the viewer builds it; each component matched as on
// the disk) with bytes. "" after success; otherwise the system's cause ("No space left on
// device") and the file is as it was.
std::string ReplaceWholeFile(const std::string& path, const std::string& bytes);

// The text a message box shows for a file that could not be written: its name, the cause and
// that the file on the disk was not changed.
std::string NotWrittenText(const std::string& path, const std::string& why);

} // namespace KorvexChart
