/*
 * Turns numeric error codes into readable messages and keeps the process-wide table of device
 * error texts behind them. LoadTexts reads the text file and hands it to ParseTexts, which cuts it
 * into lines and inserts each usable one into a vector sorted by number; Text then finds an entry
 * by binary search. Description picks the source from the code: the fixed message list, or the
 * loaded table for large codes. One mutex guards the table, and each public method takes it for
 * itself, so none may be called with it held.
 */
#include "chart/rundoc/candev_error.h"

#include "chart/rundoc/library_folder.h"
#include "platform/fs/file_system.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {

struct ErrTextEntry {
    std::uint16_t number;
    std::string text;
};

std::mutex& errTextsLock() {
    static std::mutex lock;
    return lock;
}

// Kept sorted by number, because both the insertion and the lookup use std::lower_bound on it.
std::vector<ErrTextEntry>& errTexts() {
    static std::vector<ErrTextEntry> table;
    return table;
}

bool errBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool errIsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Valid for hex digits only. Setting bit 0x20 folds upper case to lower, so 'B' becomes 'b' and
// gives 11.
int errHexValue(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// One line: number, quoted text. Adds nothing for a line without a complete, non-empty text.
void errParseLine(const std::string& line) {
    std::size_t i = 0;
    while (i < line.size() && errBlank(line[i])) {
        ++i;
    }
    std::uint32_t number = 0;
    // An x prefix selects hexadecimal: x1F and 31 give the same number. A line with no digits at
    // all gets number 0.
    if (i < line.size() && (line[i] == 'x' || line[i] == 'X')) {
        ++i;
        while (i < line.size() && errIsHex(line[i])) {
            number = number * 16 + static_cast<std::uint32_t>(errHexValue(line[i++]));
        }
    } else {
        while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
            number = number * 10 + static_cast<std::uint32_t>(line[i++] - '0');
        }
    }
    while (i < line.size() && errBlank(line[i])) {
        ++i;
    }
    if (i >= line.size() || line[i] != '"') {
        return;
    }
    std::size_t end = line.find('"', i + 1);
    if (end == std::string::npos) {
        return;
    }
    std::string text = line.substr(i + 1, end - i - 1);
    if (text.empty() || text.find('\n') != std::string::npos) {
        return;
    }
    // Only the low 16 bits are kept, matching the key type of Text.
    auto n = static_cast<std::uint16_t>(number & 0xFFFF);
    auto& table = errTexts();
    auto at = std::lower_bound(table.begin(), table.end(), n,
                               [](const ErrTextEntry& e, std::uint16_t key) { return e.number < key; });
    // lower_bound stops before equal numbers, so a repeated number goes in front of the earlier
    // one and Text finds the text read last. Reading 5 "a" and then 5 "b" makes Text(5) return
    // "b".
    table.insert(at, ErrTextEntry{n, text});
}

std::string errFormat1(const char* pattern, const std::string& a) {
    std::string out = pattern;
    // Plain replacement of the first %s, not printf, so a percent sign in a parameter name does no
    // harm. A pattern without %s comes back unchanged.
    std::size_t at = out.find("%s");
    if (at != std::string::npos) {
        out.replace(at, 2, a);
    }
    return out;
}

} // namespace

CANDEV_Error::CANDEV_Error(int code, int position, const char* text1, const char* text2)
    : m_Code(code), m_Position(position), m_sText1(text1 ? text1 : ""), m_sText2(text2 ? text2 : "") {}

// The number is stored as decimal text, so Description can put it in place of %s like a name.
CANDEV_Error::CANDEV_Error(int code, int position, int number, const char* text2)
    : m_Code(code), m_Position(position), m_sText1(std::to_string(number)), m_sText2(text2 ? text2 : "") {}

void CANDEV_Error::ParseTexts(const std::string& fileText) {
    std::lock_guard<std::mutex> guard(errTextsLock());
    // Lines of at most 399 characters: a longer line is read as several.
    std::size_t start = 0;
    while (start < fileText.size()) {
        std::size_t end = fileText.find('\n', start);
        std::size_t stop = end == std::string::npos ? fileText.size() : end + 1;
        // A 500-character line is read as pieces of 399 and 101. A quoted text cut by the boundary
        // has no closing quote in its first piece, so that piece adds nothing.
        if (stop - start > 399) {
            stop = start + 399;
        }
        errParseLine(fileText.substr(start, stop - start));
        start = stop;
    }
}

void CANDEV_Error::LoadTexts() {
    {
        // The inner block releases the lock before ParseTexts takes it again; std::mutex is not
        // recursive, so holding it across that call would deadlock.
        std::lock_guard<std::mutex> guard(errTextsLock());
        if (!errTexts().empty()) {
            return;
        }
    }
    std::FILE* f = VykPlatform::openStream(Library_Directory() + "can\\CAN.err", "rb");
    // Without the file the table stays empty, so a later call tries to open it again.
    if (f == nullptr) {
        return;
    }
    std::string text;
    char buffer[1024];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        text.append(buffer, n);
    }
    std::fclose(f);
    ParseTexts(text);
}

void CANDEV_Error::ClearTexts() {
    std::lock_guard<std::mutex> guard(errTextsLock());
    errTexts().clear();
}

// The result points into the table, so it holds only until the next insertion or ClearTexts.
const std::string* CANDEV_Error::Text(std::uint16_t number) {
    std::lock_guard<std::mutex> guard(errTextsLock());
    auto& table = errTexts();
    auto at = std::lower_bound(table.begin(), table.end(), number,
                               [](const ErrTextEntry& e, std::uint16_t key) { return e.number < key; });
    return at != table.end() && at->number == number ? &at->text : nullptr;
}

void CANDEV_Error::Description(std::string& out) const {
    // The index is the error code, so the order is fixed, and a new message also needs the upper
    // bound of the range check below raised.
    static const char* const messages[] = {
        "No Error",
        "Device Type expected at the begining of the file\nIs this correct type file?",
        "Parameter name in brackets expected",
        "Closing bracket expected",
        "Tag name expected",
        "Equal sign expected",
        "Parameter %s is already defined",
        "Parameter %s already uses the same parameter device ID and offset",
        "Internal Error",
        "Parameter %s overlaps binary space used by parameter %s",
        "Quoted parameter expected",
        "Unterminated quoted parameter",
        "Unknown coding type: %s",
        "Unknown tag name: %s",
        "You must define coding type for parameter %s",
        "Template name in brackets expected",
        "Parameter name expected",
        "Unknown parameter name in template: %s",
        "Scaling parameter %s must be defined with other five parms\n(xmin,xmax,ymin,ymax,min,max)",
        "Minimum %s must be less than the corresponding maximum",
        "Do not know device type %s\nYour CAN configuration files are missing",
        "Template ID number expected",
        "List of options in brackets expected",
        "HELP=\"<file descrription >\" or parameter list expected now",
        "TRUE or FALSE expected after tag: %s",
        "RO, WO, or RW expected after tag: %s",
    };
    // Code 65541 is 0x10005 and looks up device error 5. Exactly 0x10000 is not a device error and
    // ends up as an unknown number.
    if (m_Code > 0x10000) {
        const std::string* text = Text(static_cast<std::uint16_t>(m_Code & 0xFFFF));
        out = text ? "CAN Error: " + *text : "Undefined CAN Error: " + std::to_string(m_Code - 0x10000);
        return;
    }
    if (m_Code < 0 || m_Code > 25) {
        out = "Unknown error number " + std::to_string(m_Code);
        return;
    }
    out = errFormat1(messages[m_Code], m_sText1);
    // The overlap message names two parameters. The first pass fills the first %s, which leaves
    // the second one as the first match for this pass.
    if (m_Code == 9) {
        out = errFormat1(out.c_str(), m_sText2);
    }
}
