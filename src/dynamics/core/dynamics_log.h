#pragma once
// The one place the dynamics code opens its text logs (the beam-crossing log, the developer
// dumps). The folder is ".\logs\" under the working folder when it exists, matched
// case-insensitively so that "logs" and "Logs" are one folder; otherwise "logs" beside the
// program. The file is created or truncated and never opened through a symbolic link, so a
// link planted in the logs folder cannot redirect a write elsewhere.

#include <cstdio>
#include <string>

namespace VykDynamics {

// The path a log of that file name is written to (see above).
std::string getLogPath(const std::string& fileName);

// Opens the log for writing ("w" semantics); null when it cannot be opened or the name is a
// link. The caller closes the stream.
std::FILE* openLogFile(const std::string& fileName);

// Writes a whole developer dump through openLogFile; false (nothing written) when the log cannot
// be opened.
bool writeLogText(const std::string& fileName, const std::string& text);

} // namespace VykDynamics
