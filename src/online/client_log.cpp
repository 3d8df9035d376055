/*
 * Writes the client's log so that each message stays on one line, whatever bytes it holds.
 * LogStampedMessage cuts the text, appends the network time and hands the result to LogMessage,
 * which checks the level, escapes the text and appends it to the file. The file is opened and
 * closed again for each message, so no handle is kept between calls. Longer texts with values in
 * them can be built with formatText first.
 */
#include "online/client_log.h"

#include "platform/fs/regular_file.h"

#include "online/net_clock.h"
#include "online/net_manager.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace VykOnline {

namespace {

constexpr std::size_t kLineBuffer = 4096;

bool passes(unsigned level) {
    return (level & NetManager::gLoggingLevelFlags) == level;
}

// The length of the well-formed UTF-8 sequence at `at` (2 to 4 bytes, no over-long form, no
// surrogate), or 0 when the bytes there are none.
std::size_t utf8Length(const std::string& text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    std::uint32_t code = 0;
    // Leads 0xC0 and 0xC1 could only start over-long forms, and leads above 0xF4 only codes past
    // U+10FFFF, so neither is accepted. For the bytes C3 A9 the lead gives 3 and the second byte
    // 0x29, which makes the code 3 * 64 + 0x29 = 0xE9.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    if (at + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0u) != 0x80u)
            return 0;
        code = (code << 6) | (byte(at + i) & 0x3Fu);
    }
    // Indexed by length: a code below the entry was written with more bytes than it needs, as E0
    // 80 80, which gives 0 where three-byte codes start at 0x800.
    static const std::uint32_t kLowest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kLowest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    // The C1 controls (U+0080 to U+009F) steer terminals as the C0 ones do.
    if (code <= 0x9F)
        return 0;
    return length;
}

} // namespace

std::string escapeLogText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte < 0x7F) {
            if (byte == '\\')
                out += '\\';
            out += static_cast<char>(byte);
            ++i;
            continue;
        }
        if (const std::size_t length = byte >= 0x80 ? utf8Length(text, i) : 0) {
            out.append(text, i, length);
            i += length;
            continue;
        }
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
        out += escaped;
        ++i;
    }
    return out;
}

void LogMessage(const std::string& text, unsigned level) {
    if (!passes(level))
        return;
    std::FILE* file = VykPlatform::openSafeStream(NetManager::gLogFileName, "a+");
    if (!file) {
        std::fprintf(stderr, "File Error: Unable to open logfile\n");
        return;
    }
    // Texts from the servers may hold any byte: the file gets one line per message and no
    // terminal control sequence.
    const std::string escaped = escapeLogText(text);
    std::fwrite(escaped.data(), 1, escaped.size(), file);
    std::fputc('\n', file);
    std::fclose(file);
}

void LogStampedMessage(const std::string& text, unsigned level) {
    const char* time = NetTimeText(1000);
    const std::string stamp = std::string("(") + (time ? time : "") + ")";
    // With a stamp of 12 characters, a text of 5,000 is cut to 4,095 and then to 4,083. Escaping
    // comes later, in LogMessage, so the line in the file can still grow past this size.
    std::string line = text.substr(0, kLineBuffer - 1);
    if (line.size() + stamp.size() > kLineBuffer - 1)
        line.resize(kLineBuffer - 1 - stamp.size());
    line += stamp;
    // Kept even when the level keeps the line out of the file.
    NetManager::gLogLine = line;
    LogMessage(line, level);
}

void ClearLogFile(const std::string& fileName) {
    if (fileName.empty())
        return;
    if (std::FILE* file = VykPlatform::openSafeStream(fileName, "wt"))
        std::fclose(file);
}

std::string formatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // The measuring pass uses up the list it is given, so it gets a copy and the writing pass the
    // original.
    va_copy(copy, args);
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    // A format error gives a negative size, and the result then stays empty.
    if (size > 0) {
        std::vector<char> buffer(static_cast<std::size_t>(size) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        text.assign(buffer.data(), static_cast<std::size_t>(size));
    }
    va_end(args);
    return text;
}

} // namespace VykOnline
