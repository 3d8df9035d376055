/*
 * Turns lookup files into channel values, either as a curve that converts an argument or as one
 * column of recorded samples. Both channel types take a quoted file name from their definition,
 * resolve it in HW_Compile and use the same header parser. The curve is loaded during HW_Compile
 * and then serves HW_Function by interpolation. The recorded channel keeps just its path and
 * column there and fills its ring in Compile_C, which therefore needs a successful HW_Compile
 * first. A missing header is an error, but unreadable data after it is not: reading stops there
 * and keeps what came before.
 */
#include "chart/rundoc/rt_aux_file.h"

#include "platform/fs/regular_file.h"

#include "chart/rundoc/rt.h"
#include "chart/rundoc/rt_aux_calc.h"
#include "chart/rundoc/rt_parms.h"
#include "chart/rundoc/text_scanner.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::size_t kMaxFileBytes = 64u << 20;
constexpr double kLargestFloat = 3.4028235e38;

// The quoted file name at the start of the definition (the closing quote may be missing), at
// most 255 characters, trimmed; `rest` points after it.
bool quotedName(const char* text, std::string& name, const char*& rest) {
    const char* p = text;
    while (*p == ' ' || *p == '\t') {
        ++p;
    }
    if (*p != '"') {
        return false;
    }
    ++p;
    const char* close = std::strchr(p, '"');
    const char* end = close ? close : p + std::strlen(p);
    // Just the stored name is cut to 255 characters. rest is taken from the closing quote, so the
    // tail of a longer name is not parsed as a column or unit.
    name.assign(p, std::min<std::size_t>(static_cast<std::size_t>(end - p), 255));
    std::size_t a = name.find_first_not_of(' ');
    name = a == std::string::npos ? std::string() : name.substr(a, name.find_last_not_of(' ') - a + 1);
    rest = close ? close + 1 : end;
    return !name.empty();
}

// "NAME = ..." and "TOLERANCE = <real>" at the start of a lookup file; `at` moves past them.
bool readHeader(const std::string& text, std::size_t& at, double& tolerance) {
    char name[200] = {0};
    int used = 0;
    // %n is reached only when everything before it matched, so used staying 0 reveals a partial
    // match. A name longer than 199 characters leaves its tail in the text, and the TOLERANCE
    // match below then fails.
    if (std::sscanf(text.c_str(), "NAME = %199[^\n]\n%n", name, &used) != 1 || used == 0) {
        return false;
    }
    at = static_cast<std::size_t>(used);
    int used2 = 0;
    if (std::sscanf(text.c_str() + at, "TOLERANCE = %lg\n%n", &tolerance, &used2) != 1 || used2 == 0) {
        return false;
    }
    at += static_cast<std::size_t>(used2);
    return true;
}

// Without a bracket this points at the terminator, so the unit parser gets an empty string and not
// a null pointer.
const char* unitStart(const char* text) {
    const char* bracket = std::strchr(text, '[');
    return bracket ? bracket : text + std::strlen(text);
}

} // namespace

bool RtReadTextFile(const std::string& path, std::string& text) {
    // A name in a definition may point at a device or a FIFO: only a regular file is read.
    std::vector<unsigned char> bytes;
    if (VykPlatform::readRegularFile(path, static_cast<long long>(kMaxFileBytes), bytes) !=
        VykPlatform::RegularFileResult::kOk) {
        return false;
    }
    // Failure returns before this line, so the caller's text is then left unchanged.
    text.assign(bytes.begin(), bytes.end());
    return true;
}

// ---- FileLookup ----

CRtAux_FileLookup::CRtAux_FileLookup() : CRtIoType("FileLookup", "TYPED", sizeof(CRtAux_FileLookup), 0) {}

bool CRtAux_FileLookup::ReadTable(const std::string& text, double& tolerance, std::vector<double>& table) {
    std::size_t at = 0;
    if (!readHeader(text, at, tolerance)) {
        return false;
    }
    table.clear();
    const char* p = text.c_str() + at;
    for (;;) {
        double x = 0.0;
        double y = 0.0;
        int used = 0;
        // The first text that is not an "x , y" pair ends the table without an error. A file with
        // only its header gives an empty table, for which Convert returns 0.
        if (std::sscanf(p, " %lg , %lg%n", &x, &y, &used) != 2) {
            break;
        }
        p += used;
        // After every point whose x is not greater: equal x keep their file order.
        std::size_t i = 0;
        while (i < table.size() && table[i] <= x) {
            i += 2;
        }
        table.insert(table.begin() + static_cast<std::ptrdiff_t>(i), {x, y});
    }
    // Thinning: a point close to the line through its neighbours goes; the walk advances one
    // step after a removal too.
    for (std::size_t i = 2; i + 2 < table.size(); i += 2) {
        double x0 = table[i - 2], y0 = table[i - 1], x = table[i], y = table[i + 1], x1 = table[i + 2], y1 = table[i + 3];
        // Neighbours that share an x define no line to measure against, so the point between them
        // stays.
        if (x1 == x0) {
            continue;
        }
        double line = y0 + (y1 - y0) / (x1 - x0) * (x - x0);
        // With a tolerance of 0.1 the limit is 0.08: between (0, 0) and (2, 2) the point (1, 1.05)
        // is 0.05 off the line and goes, while (1, 1.1) stays. A tolerance of 0 removes nothing
        // because the comparison is strict.
        if (std::fabs(y - line) < 0.8 * tolerance) {
            // x and y go together, which keeps x at even and y at odd positions. The loop bounds
            // leave out the first and last points, so the range of x survives thinning.
            table.erase(table.begin() + static_cast<std::ptrdiff_t>(i), table.begin() + static_cast<std::ptrdiff_t>(i + 2));
        }
    }
    return true;
}

// Points sharing an x would divide by zero: on such a segment the left point's y is given.
double CRtAux_FileLookup::Convert(const std::vector<double>& table, double x) {
    std::size_t n = table.size() / 2;
    if (n == 0) {
        return 0.0;
    }
    if (n == 1) {
        return table[1];
    }
    // r becomes the first point whose x is above the argument, and the segment runs from r - 1 to
    // r. For the points (0, 0), (10, 100), (20, 120), x = 15 gives r = 2 and 100 + 2 * 5 = 110.
    std::size_t r = 0;
    while (r < n && !(table[2 * r] > x)) {
        ++r;
    }
    // Outside the table the end segment is extended, not held flat: with the same points x = 25
    // gives 130 and x = -5 gives -50.
    if (r == n) {
        r = n - 1;
    }
    if (r == 0) {
        r = 1;
    }
    double xl = table[2 * (r - 1)], yl = table[2 * (r - 1) + 1], xr = table[2 * r], yr = table[2 * r + 1];
    if (xr == xl) {
        return yl;
    }
    return yl + (yr - yl) / (xr - xl) * (x - xl);
}

void CRtAux_FileLookup::HW_Compile(const char* driverArgs, CRtIo* /*instanceHeader*/) {
    m_ArgNumber = 1;
    std::string name;
    const char* rest = nullptr;
    // The code relies on Fail not returning: after a failed parse rest may still be null, and
    // unitStart would search through it.
    if (!quotedName(driverArgs, name, rest)) {
        Fail(5, m_sDefinition);
    }
    if (!CRt::Resolve_Data_File(name, m_sFile)) {
        Fail(36, name);
    }
    Parse_Channel_Unit(unitStart(rest), '\0');
    std::string text;
    if (!RtReadTextFile(m_sFile, text)) {
        Fail(36, m_sFile);
    }
    if (!ReadTable(text, m_Tolerance, m_Table)) {
        Fail(37, m_sFile);
    }
}

double CRtAux_FileLookup::HW_Function(double* args) { return Convert(m_Table, args[0]); }

int CRtAux_FileLookup::Channel_ParmsEdit(CRtParms* parms) {
    std::string type = parms ? parms->m_sType : m_sType;
    return ShowChannelPage(*this, parms, type == "TYPED" ? "File Lookup Channel Definition" : "Channel Properties");
}

// ---- FileBuffer ----

CRtAux_FileBuffer::CRtAux_FileBuffer() : CRtIoType("FileBuffer", "", sizeof(CRtAux_FileBuffer), 0) {}

void CRtAux_FileBuffer::HW_Compile(const char* driverArgs, CRtIo* /*instanceHeader*/) {
    m_ArgNumber = 0;
    std::string name;
    const char* rest = nullptr;
    int column = 0;
    int used = 0;
    // The column counts from 0, since ReadColumn skips that many commas. used marks where the
    // number ended, so the unit is looked for after it.
    if (!quotedName(driverArgs, name, rest) || std::sscanf(rest, " %d%n", &column, &used) != 1 || column < 0) {
        Fail(5, m_sDefinition);
    }
    m_Column = column;
    if (!CRt::Resolve_Data_File(name, m_sFile)) {
        Fail(36, name);
    }
    Parse_Channel_Unit(unitStart(rest + used), '\0');
}

bool CRtAux_FileBuffer::ReadColumn(const std::string& text, int column, double& tolerance, std::vector<float>& values) {
    std::size_t at = 0;
    // The tolerance is handed back but not applied, because dropping a value would shift the later
    // samples in the ring.
    if (!readHeader(text, at, tolerance)) {
        return false;
    }
    values.clear();
    std::size_t lineStart = at;
    while (lineStart < text.size()) {
        std::size_t lineEnd = text.find('\n', lineStart);
        // Characters past the first 1999 of a line are dropped, but lineStart still moves to the
        // next newline, so the tail is not taken for another sample.
        std::string line = text.substr(lineStart, std::min<std::size_t>(
                                                      (lineEnd == std::string::npos ? text.size() : lineEnd) - lineStart, 1999));
        lineStart = lineEnd == std::string::npos ? text.size() : lineEnd + 1;
        CTextScanner scan;
        scan.Set(line.c_str(), CTextScanner::kSkipWhite);
        if (scan.AtEnd()) {
            continue;  // blank lines are skipped with the white space before a value
        }
        bool ok = true;
        // Each pass moves past one comma: for column 2 of "5, 6, 7" two passes leave the scanner
        // at 7. A line with too few fields ends the data.
        for (int c = 0; c < column && ok; ++c) {
            scan.ReadUpTo(',');
            ok = !scan.AtEnd() && scan.Peek() == ',';
            scan.Advance();
            scan.Set(scan.Cursor(), CTextScanner::kSkipWhite);
        }
        if (!ok) {
            return true;
        }
        // An empty field counts as 0 and still takes up a sample, so "1,,3" read at column 1 gives
        // 0.
        double value = 0.0;
        if (!scan.AtEnd() && scan.Peek() != ',') {
            std::string word = scan.ReadWord();
            if (word == "INF") {
                value = kLargestFloat;
            } else {
                CTextScanner number;
                number.Set(word.c_str(), 0);
                value = number.ReadReal();
                if (std::string(number.Cursor()).size() != 0 || word.empty()) {
                    return true;  // a word, not a number: the data ends here
                }
            }
        }
        values.push_back(static_cast<float>(value));
    }
    return true;
}

int CRtAux_FileBuffer::Compile_C(int /*bForce*/) {
    if (!Channel_IS_Compiled()) {
        return 1;  // a channel whose definition failed has no file to read
    }
    std::string text;
    if (!RtReadTextFile(m_sFile, text)) {
        Fail(36, m_sFile);
    }
    std::vector<float> values;
    if (!ReadColumn(text, m_Column, m_Tolerance, values)) {
        Fail(37, m_sFile);
    }
    m_Buffer.Init(static_cast<int>(values.size()));
    double period = Channel_Period();
    if (period > 0.0) {
        // The count is set before the first Push. With a file start time of 2.0 and a period of
        // 0.5 it is -4 at that point. A period of 0 or less cannot be divided by and leaves the
        // count alone.
        m_Buffer.m_Count = -static_cast<int>(RtTruncate(Channel_FileStartTime() / period, -1.0e9, 1.0e9));
    }
    for (float v : values) {
        m_Buffer.Push(v);
    }
    return 1;
}
