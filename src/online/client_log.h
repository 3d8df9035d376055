#pragma once
// The on-line client's text log: one line per message, appended to the file named by the
// `Logname` property. A message reaches the file when every bit of its level is set in
// NetManager::gLoggingLevelFlags (level 0 always does). Passwords never reach it: no caller
// formats one into a message.

#include <string>

namespace VykOnline {

// Log levels (bit categories).
namespace LogLevel {
constexpr unsigned kSync = 1;
constexpr unsigned kBytes = 2;
constexpr unsigned kTraffic = 4;
constexpr unsigned kError = 8;
constexpr unsigned kDiagnostic = 16;
constexpr unsigned kConnected = 32;
constexpr unsigned kHubAttempt = 64;
constexpr unsigned kServerAttempt = 128;
constexpr unsigned kHubEstablished = 256;
constexpr unsigned kAccountVerified = 512;
constexpr unsigned kAuthenticated = 1024;
constexpr unsigned kAuthenticationFailed = 2048;
constexpr unsigned kCreditApproved = 4096;
constexpr unsigned kCreditDenied = 8192;
constexpr unsigned kAccountInUse = 16384;
constexpr unsigned kArenaList = 0x8000;
constexpr unsigned kPlayerList = 0x10000;
constexpr unsigned kReservation = 0x20000;
constexpr unsigned kChatBytes = 0x80000;
constexpr unsigned kChatWriter = 0x100000;
constexpr unsigned kHubDisconnect = 0x200000;
constexpr unsigned kServerDisconnect = 0x400000;
constexpr unsigned kClose = 0x2000000;
} // namespace LogLevel

// The text as the log writes it: printable ASCII and well-formed UTF-8 (C1 controls excepted)
// as they are, a backslash doubled, every other byte (controls, line ends, escape, DEL, stray
// bytes) as \xNN.
std::string escapeLogText(const std::string& text);
// Writes the text, escaped, and a line end.
void LogMessage(const std::string& text, unsigned level);
// Writes the text followed by the network time in parentheses; the text is cut to 4,095
// characters and then so far that the stamp fits the 4,096-byte line.
void LogStampedMessage(const std::string& text, unsigned level);
// Empties (or creates) a file.
void ClearLogFile(const std::string& fileName);
// printf-style formatting into a string, for the log lines.
std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace VykOnline
