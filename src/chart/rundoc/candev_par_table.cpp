// The CAN device template compiler, option lists and value access of CANDEV_ParTable.
#include "chart/rundoc/candev_par_table.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace {

bool parBlank(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }
bool parLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool parDigit(char c) { return c >= '0' && c <= '9'; }
bool parHexDigit(char c) { return parDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Text made up of blanks alone gives an empty string.
std::string parTrim(const std::string& text) {
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && parBlank(text[b])) {
        ++b;
    }
    while (e > b && parBlank(text[e - 1])) {
        --e;
    }
    return text.substr(b, e - b);
}

// The position is the coding number stored in a parameter, and kCodingWidths runs parallel to it.
// A new coding needs an entry in both tables and a higher limit in readCoding and Coding_BitWidth.
const char* const kCodingNames[] = {
    "",           "FOUR_CHARS", "BYTE",      "WORD",       "SWORD",        "DWORD",        "BIT",
    "COMMAND",    "FLOAT",      "SCALE_XMIN", "SCALE_XMAX", "SCALE_YMIN",  "SCALE_YMAX",   "SCALE_MIN",
    "SCALE_MAX",  "SCALE_HWA",  "SCALE_HWB", "STRING",     "LIMIT_LOW",    "LIMIT_HIGH",   "LIMIT_EXP",
    "EXLIMIT_LOW", "EXLIMIT_HIGH", "EXLIMIT_EXP", "SWORDEXP"};
const int kCodingWidths[] = {0, 32, 8, 16, 16, 32, 1, 0, 32, 8, 16, 32, 0, 0, 0, 0, 0, 0, 16, 16, 8, 16, 16, 8, 24};

} // namespace

// The compiler's and the value texts' lexical reader: a cursor into a text, blanks skipped
// after every token when asked.
struct CANDEV_ParTable::Lexer {
    std::string text;
    std::size_t pos = 0;
    bool skipBlanks = true;

    // Gives '\0' at the end, which belongs to no character class, so the reading loops below stop
    // there without a bounds test of their own.
    char peek() const { return pos < text.size() ? text[pos] : '\0'; }
    bool atEnd() const { return pos >= text.size(); }
    int position() const { return static_cast<int>(pos); }
    void skip() {
        if (skipBlanks) {
            while (!atEnd() && parBlank(text[pos])) {
                ++pos;
            }
        }
    }
    // On a mismatch the cursor stays put, so the caller can report the position or try something
    // else.
    bool accept(char c) {
        if (atEnd() || peek() != c) {
            return false;
        }
        ++pos;
        skip();
        return true;
    }
    // Returns an empty string when no letter or underscore stands at the cursor; callers take that
    // as a missing name.
    std::string identifier() {
        std::size_t start = pos;
        if (parLetter(peek()) || peek() == '_') {
            ++pos;
            while (parLetter(peek()) || parDigit(peek()) || peek() == '_') {
                ++pos;
            }
        }
        std::string out = text.substr(start, pos - start);
        skip();
        return out;
    }
    // A sign counts only as the first character: -12.5 is one word, but 1e-5 stops after 1e, so
    // such a value has to be quoted.
    std::string word() {
        std::size_t start = pos;
        char c = peek();
        if (parLetter(c) || parDigit(c) || c == '_' || c == '-' || c == '+' || c == '.') {
            ++pos;
            while (parLetter(peek()) || parDigit(peek()) || peek() == '_' || peek() == '.') {
                ++pos;
            }
        }
        std::string out = text.substr(start, pos - start);
        skip();
        return out;
    }
    // x1F gives 31. No digits give 0 without an error, and larger values wrap at 32 bits.
    std::uint32_t number() {
        std::uint32_t value = 0;
        if (peek() == 'x' || peek() == 'X') {
            ++pos;
            while (parHexDigit(peek())) {
                char c = peek();
                value = value * 16u + static_cast<std::uint32_t>(parDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10);
                ++pos;
            }
        } else {
            while (parDigit(peek())) {
                value = value * 10u + static_cast<std::uint32_t>(peek() - '0');
                ++pos;
            }
        }
        skip();
        return value;
    }
    // Collects just the characters of a decimal number before calling strtod, so forms such as
    // "inf" or hexadecimal floats never reach it. No digits give 0.
    double real() {
        std::string t;
        if (peek() == '+' || peek() == '-') {
            t += text[pos++];
        }
        while (parDigit(peek())) {
            t += text[pos++];
        }
        if (peek() == '.') {
            t += text[pos++];
            while (parDigit(peek())) {
                t += text[pos++];
            }
        }
        char e = peek();
        // strtod knows no d exponent, so it is rewritten: 2.5d3 becomes "2.5e3" and gives 2500.
        if (e == 'e' || e == 'E' || e == 'd' || e == 'D') {
            t += 'e';
            ++pos;
            if (peek() == '+' || peek() == '-') {
                t += text[pos++];
            }
            while (parDigit(peek())) {
                t += text[pos++];
            }
        }
        skip();
        return std::strtod(t.c_str(), nullptr);
    }
    // Consumes the whole run of digits and signs but uses only its leading integer: 12-3 gives 12
    // and the cursor ends after the 3.
    int integer() {
        std::size_t start = pos;
        while (parDigit(peek()) || peek() == '+' || peek() == '-') {
            ++pos;
        }
        std::string run = text.substr(start, pos - start);
        skip();
        // The leading integer of the run: one sign, then digits, held to an int.
        const char* p = run.c_str();
        bool negative = *p == '-';
        if (*p == '+' || *p == '-') {
            ++p;
        }
        long long v = 0;
        // Stopping once v passes the int range keeps the long long far from overflow however many
        // digits follow; the return below then clamps the result.
        while (parDigit(*p) && v < 2147483648LL) {
            v = v * 10 + (*p++ - '0');
        }
        v = negative ? -v : v;
        return v > 2147483647LL ? 2147483647 : v < -2147483647LL ? -2147483647 : static_cast<int>(v);
    }
    // A quoted text, adjacent quoted pieces joined; help texts take \n and drop other escapes.
    std::string quoted(bool help) {
        if (peek() != '"') {
            throw CANDEV_Error(10, position(), "");
        }
        std::string out;
        // Blanks after a closing quote are skipped, line ends included, so "ab" followed by "cd"
        // on the next line gives abcd.
        while (peek() == '"') {
            ++pos;
            for (;;) {
                // Each piece must close on the line it began on; a long text is split into several
                // pieces instead.
                if (atEnd() || peek() == '\n') {
                    throw CANDEV_Error(11, position(), "");
                }
                char c = text[pos++];
                if (c == '"') {
                    break;
                }
                // Both characters of an escape are consumed here, so \" neither ends the text nor
                // appears in it. Outside help texts a backslash is an ordinary character.
                if (help && c == '\\') {
                    if (atEnd()) {
                        throw CANDEV_Error(11, position(), "");
                    }
                    char next = text[pos++];
                    if (next == 'n') {
                        out += "\r\n";
                    }
                    continue;
                }
                out += c;
            }
            skip();
        }
        return out;
    }
    // A plain quoted value: no joining, no escapes; unterminated gives "".
    std::string plainQuoted() {
        // The caller has already seen the opening quote, so it is stepped over unchecked. Unlike
        // quoted, this accepts line breaks inside the text.
        ++pos;
        std::size_t end = text.find('"', pos);
        if (end == std::string::npos) {
            pos = text.size();
            return std::string();
        }
        std::string out = text.substr(pos, end - pos);
        pos = end + 1;
        skip();
        return out;
    }
    std::string value() { return peek() == '"' ? plainQuoted() : word(); }
};

// ---- one parameter's tags ----

void CANDEV_ParTable::failAt(const Lexer& lx, int code, const std::string& a) {
    // Always throws, and callers rely on that by carrying on without a return. The position is
    // where the cursor stands now, usually past the offending token and the blanks behind it.
    throw CANDEV_Error(code, lx.position(), a.c_str(), "");
}

// UNIT = (FALSE,TRUE) keeps the parenthesised list as written; otherwise a quoted text.
std::string CANDEV_ParTable::readUnit(Lexer& lx) {
    // The parentheses stay in the stored text because addParam and Unit_Item recognise a list by
    // them. A list that is never closed takes the rest of the source.
    if (lx.peek() != '(')
        return lx.quoted(false);
    const std::size_t close = lx.text.find(')', lx.pos);
    const std::size_t end = close == std::string::npos ? lx.text.size() : close + 1;
    std::string unit = lx.text.substr(lx.pos, end - lx.pos);
    lx.pos = end;
    lx.skip();
    return unit;
}

// SELECTION = (a, b, c) becomes "a,b,c,"; SELECTION = #name names a list of another file.
std::string CANDEV_ParTable::readSelection(Lexer& lx) {
    // The # is kept as the mark by which Options_List tells a reference from a literal list.
    if (lx.peek() == '#') {
        ++lx.pos;
        return "#" + lx.word();
    }
    if (lx.peek() != '(')
        failAt(lx, 22);
    ++lx.pos;
    std::string list;
    while (!lx.atEnd() && lx.peek() != ')') {
        const std::size_t start = lx.pos;
        while (!lx.atEnd() && lx.peek() != ',' && lx.peek() != ')')
            ++lx.pos;
        // Every item gets a comma, the last one too: ( RO , RW ) becomes "RO,RW,". parOptionItem
        // sees no empty item after it, since it stops at the end of the text.
        list += parTrim(lx.text.substr(start, lx.pos - start)) + ",";
        if (lx.peek() == ',')
            ++lx.pos;
    }
    if (lx.peek() == ')')
        ++lx.pos;
    lx.skip();
    return list;
}

int CANDEV_ParTable::readCoding(Lexer& lx) {
    const std::string keyword = lx.identifier();
    int coding = 0;
    // Starts at 1 so that a missing keyword cannot match the empty name at 0, which stands for "no
    // coding given". The comparison is case-sensitive.
    for (int i = 1; i <= 24; ++i) {
        if (keyword == kCodingNames[i])
            coding = i;
    }
    if (coding == 0)
        failAt(lx, 12, keyword);
    return coding;
}

// The value of one "TAG =" of a parameter section, into p; an unknown tag or value fails.
void CANDEV_ParTable::readParamTag(Lexer& lx, const std::string& tag, tCanParam& p) {
    // Tags may come in any order. Repeating one replaces the earlier value, except for the flag
    // tags, which only ever add bits.
    if (tag == "FNAME") {
        p.fullName = lx.quoted(false);
    } else if (tag == "HELP") {
        p.help = lx.quoted(true);
    } else if (tag == "MIN") {
        p.minimum = lx.real();
    } else if (tag == "MAX") {
        p.maximum = lx.real();
    } else if (tag == "DEVPID") {
        // The casts here keep the low bits: 16 for the word, 8 for the offset.
        p.devpid = static_cast<std::uint16_t>(lx.number());
    } else if (tag == "OFFSET") {
        p.offset = static_cast<std::uint8_t>(lx.number());
    } else if (tag == "PARCODE") {
        p.coding = static_cast<std::uint8_t>(readCoding(lx));
    } else if (tag == "SCALE_A") {
        p.scaleA = lx.real();
    } else if (tag == "SCALE_B") {
        p.scaleB = lx.real();
    } else if (tag == "UNIT") {
        p.unit = readUnit(lx);
    } else if (tag == "SELECTION") {
        p.selection = readSelection(lx);
    } else if (tag == "DEFAULT") {
        p.defaultValue = lx.value();
    } else if (tag == "IGNORE_UNKNOWN") {
        const std::string v = lx.identifier();
        if (v == "TRUE")
            p.flags |= 1;
        else if (v != "FALSE")
            failAt(lx, 24, tag);
    } else if (tag == "SEND_TYPE") {
        // RO sets bit 2 and WO bit 4; RW is the default and sets neither.
        const std::string v = lx.identifier();
        if (v == "RO")
            p.flags |= 2;
        else if (v == "WO")
            p.flags |= 4;
        else if (v != "RW")
            failAt(lx, 25, tag);
    } else {
        failAt(lx, 13, tag);
    }
}

// ---- compiling ----

int CANDEV_ParTable::Coding_BitWidth(int coding) {
    // Numbers outside the table count as zero bits wide, like the codings that take up no space in
    // a device word.
    return coding >= 0 && coding <= 24 ? kCodingWidths[coding] : 0;
}

// Leaves the bound value vector and the CAN identifier lists alone; they have their own calls.
void CANDEV_ParTable::Table_Clear() {
    m_Params.RemoveAll();
    m_BitIndex.RemoveAll();
    m_Order.clear();
    m_Templates.clear();
    m_sFileHelp.clear();
    m_DeviceType = 0;
}

// Reads the source in one pass: TYPE, an optional HELP, the [parameter] sections, then the
// {template} sections. The old table is cleared first and errors are thrown as CANDEV_Error, so
// after a failure the table holds whatever was read before the faulty spot.
void CANDEV_ParTable::Template_Compile(const char* source) {
    Table_Clear();
    Lexer lx;
    lx.text = source ? source : "";
    lx.skip();
    auto fail = [&](int code, const std::string& a = std::string(), const std::string& b = std::string()) {
        throw CANDEV_Error(code, lx.position(), a.c_str(), b.c_str());
    };

    if (lx.identifier() != "TYPE" || !lx.accept('=')) {
        fail(1);
    }
    m_DeviceType = static_cast<int>(lx.number());
    // HELP may be left out only when a parameter section follows directly.
    if (lx.peek() != '[') {
        if (lx.identifier() != "HELP" || !lx.accept('=')) {
            fail(23);
        }
        m_sFileHelp = lx.quoted(true);
    }

    while (!lx.atEnd() && lx.peek() != '{') {
        if (!lx.accept('[')) {
            fail(2);
        }
        std::string name = lx.identifier();
        if (name.empty()) {
            fail(2);
        }
        if (!lx.accept(']')) {
            fail(3);
        }
        std::cout << "\tParsing Parameter: " << name << "\n";
        tCanParam p;
        while (!lx.atEnd() && lx.peek() != '[' && lx.peek() != '{') {
            std::string tag = lx.identifier();
            if (tag.empty()) {
                fail(4);
            }
            if (!lx.accept('=')) {
                fail(5);
            }
            readParamTag(lx, tag, p);
        }
        // Added only once all its tags are read, because the checks need the final coding, word
        // and offset.
        addParam(name, p, lx.position());
    }

    // Templates come after all parameters, which is what lets their value lines be checked against
    // the finished table.
    while (!lx.atEnd()) {
        if (!lx.accept('{')) {
            fail(15);
        }
        std::size_t start = lx.pos;
        // The name is free text up to the equal sign, so {Slow Mode = 3} gives "Slow Mode" with id
        // 3.
        while (!lx.atEnd() && lx.peek() != '=' && lx.peek() != '}') {
            ++lx.pos;
        }
        std::string name = parTrim(lx.text.substr(start, lx.pos - start));
        // Demanding a digit rules out negative ids, so the -1 of Template_Id cannot be mistaken
        // for a compiled one.
        if (!lx.accept('=') || !parDigit(lx.peek())) {
            fail(21);
        }
        int id = lx.integer();
        if (!lx.accept('}')) {
            fail(3);
        }
        std::cout << "\tParsing Template: " << name << " " << id << "\n";
        // A repeated name adds no template; its value lines join the template of that name.
        tCanTemplate* target = nullptr;
        for (tCanTemplate& t : m_Templates) {
            if (t.name == name) {
                target = &t;
                break;
            }
        }
        // A repeated name keeps the id given first. The pointer into m_Templates stays valid
        // because nothing is appended while this section's values are read.
        if (target == nullptr) {
            m_Templates.push_back(tCanTemplate{name, id, {}});
            target = &m_Templates.back();
        }
        while (!lx.atEnd() && lx.peek() != '{') {
            std::string param = lx.identifier();
            if (param.empty()) {
                fail(16);
            }
            if (!lx.accept('=')) {
                fail(5);
            }
            std::string value = lx.value();
            if (Param_Index(param.c_str()) < 0) {
                fail(17, param);
            }
            // Order matters: if a parameter is listed twice, Template_Apply writes both and the
            // later value stays.
            target->values.emplace_back(param, value);
        }
    }
}

void CANDEV_ParTable::addParam(const std::string& name, tCanParam p, int position) {
    if (p.coding == 0) {
        throw CANDEV_Error(14, position, name.c_str());
    }
    // A BIT needs a two-item list, as Value_Number compares its text with the second item. A
    // missing or quoted unit is therefore replaced by the default.
    if (p.coding == kCanBit && (p.unit.empty() || p.unit[0] != '(')) {
        p.unit = "(FALSE,TRUE)";
    }
    if (m_Params.Find(name) >= 0) {
        throw CANDEV_Error(6, position, name.c_str());
    }
    m_Params.InsertSorted(name, p);
    // m_Params is kept by name, so the order of the source survives only here; Page_Rows uses it.
    // An insertion can also shift indices, which is why names are stored rather than positions.
    m_Order.push_back(name);
    // A parameter without a device word occupies no device space, so it skips the collision
    // checks.
    if (p.devpid == kNoWord) {
        return;
    }
    // With the word in the upper half and the offset in the lower, word 2 offset 8 gives 131080.
    // Entries of one word thus lie side by side in offset order.
    const std::uint32_t key = static_cast<std::uint32_t>(p.devpid) * 65536u + p.offset;
    int same = m_BitIndex.Find(key);
    // The error names the parameter that already holds the place, not the new one.
    if (same >= 0) {
        throw CANDEV_Error(7, position, m_BitIndex[same].value.c_str());
    }
    m_BitIndex.InsertSorted(key, name);
    const int at = m_BitIndex.Find(key);
    const int width = Coding_BitWidth(p.coding);
    auto other = [&](int i) -> const tCanParam& {
        int index = m_Params.Find(m_BitIndex[i].value);
        if (index < 0) {
            throw CANDEV_Error(8, position, "");
        }
        return m_Params[index].value;
    };
    // Checking the two neighbours is enough, since the entries already there do not overlap each
    // other. A 16-bit parameter at offset 0 collides with a new one at 8 (16 > 8) but not with one
    // at 16.
    if (at > 0 && (m_BitIndex[at - 1].key >> 16) == p.devpid) {
        const tCanParam& before = other(at - 1);
        if (before.offset + Coding_BitWidth(before.coding) > p.offset) {
            throw CANDEV_Error(9, position, name.c_str(), m_BitIndex[at - 1].value.c_str());
        }
    }
    if (at + 1 < m_BitIndex.GetSize() && (m_BitIndex[at + 1].key >> 16) == p.devpid) {
        const tCanParam& after = other(at + 1);
        // The same test upwards: a new BYTE at offset 4 ends at 12 and so collides with an entry
        // at 8.
        if (after.offset < p.offset + width) {
            throw CANDEV_Error(9, position, name.c_str(), m_BitIndex[at + 1].value.c_str());
        }
    }
}

// Gives -1 for a null name as well as an unknown one.
int CANDEV_ParTable::Param_Index(const char* name) const { return name ? m_Params.Find(name) : -1; }

int CANDEV_ParTable::Template_Id(int n) const {
    return n >= 0 && n < static_cast<int>(m_Templates.size()) ? m_Templates[static_cast<std::size_t>(n)].id : -1;
}

// ---- option and unit lists ----

std::string CANDEV_ParTable::Options_List(int index) const {
    if (index < 0 || index >= Param_Count()) {
        return std::string();
    }
    const std::string& s = Param(index).selection;
    // A literal list is returned as stored. Of the # references, two are known, both filled by
    // CanId_Add; any other gives an empty list.
    if (s.empty() || s[0] != '#') {
        return s;
    }
    if (s == "#INCANID") {
        return m_sCanIdList;
    }
    if (s == "#INCANIDDIS") {
        return m_sCanIdListDisable;
    }
    return std::string();
}

namespace {

// Item n of an option list: {value, display}.
bool parOptionItem(const std::string& list, int n, std::string& value, std::string& display) {
    // An item is either plain, serving as value and display alike, or \value\display. In
    // "\x5\Fast,RO," item 0 has value x5 and display Fast, while item 1 is RO for both.
    std::size_t start = 0;
    for (int i = 0; start < list.size(); ++i) {
        std::size_t end;
        std::string v;
        std::string d;
        if (list[start] == '\\') {
            std::size_t second = list.find('\\', start + 1);
            if (second == std::string::npos) {
                return false;
            }
            v = list.substr(start + 1, second - start - 1);
            // The comma is sought after the second backslash, so a comma inside the value does not
            // split the item; one in the display text does.
            end = list.find(',', second + 1);
            d = list.substr(second + 1, (end == std::string::npos ? list.size() : end) - second - 1);
        } else {
            end = list.find(',', start);
            v = list.substr(start, (end == std::string::npos ? list.size() : end) - start);
            d = v;
        }
        if (i == n) {
            value = v;
            display = d;
            return true;
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return false;
}

} // namespace

int CANDEV_ParTable::Option_Count(int index) const {
    std::string list = Options_List(index);
    std::string v;
    std::string d;
    int n = 0;
    // Counts by asking for items until one is missing; each request scans the list from its start.
    while (parOptionItem(list, n, v, d)) {
        ++n;
    }
    return n;
}

std::string CANDEV_ParTable::Option_Text(int index, int n) const {
    std::string v;
    std::string d;
    return parOptionItem(Options_List(index), n, v, d) ? d : std::string();
}

std::string CANDEV_ParTable::Option_Value(int index, int n) const {
    std::string v;
    std::string d;
    return parOptionItem(Options_List(index), n, v, d) ? v : std::string();
}

// For "(FALSE,TRUE)" item 0 is FALSE and item 1 is TRUE. An item past the last, or a unit without
// a parenthesis, gives an empty string. Blanks around items are kept.
std::string CANDEV_ParTable::Unit_Item(int index, int n) const {
    if (index < 0 || index >= Param_Count() || n < 0) {
        return std::string();
    }
    const std::string& unit = Param(index).unit;
    std::size_t start = unit.find('(');
    if (start == std::string::npos) {
        return std::string();
    }
    ++start;
    for (int i = 0; i < n; ++i) {
        std::size_t comma = unit.find(',', start);
        std::size_t close = unit.find(')', start);
        // No comma before the closing parenthesis means the list has fewer than n + 1 items.
        if (comma == std::string::npos || (close != std::string::npos && close < comma)) {
            return std::string();
        }
        start = comma + 1;
    }
    std::size_t end = unit.find_first_of(",)", start);
    return unit.substr(start, (end == std::string::npos ? unit.size() : end) - start);
}

void CANDEV_ParTable::CanId_Reset() {
    m_sCanIdList.clear();
    // Call this before the CanId_Add calls: it puts the disabled choice, value x0, at the head of
    // the second list and drops all earlier entries.
    m_sCanIdListDisable = "\\x0\\=Disabled= x0,";
}

void CANDEV_ParTable::CanId_Add(const char* name, int id) {
    char item[300];
    // Identifier 26 named Pump gives "\x1a\Pump x1a,", the item form parOptionItem splits. With
    // the name cut at 200 characters the item always fits the buffer.
    std::snprintf(item, sizeof item, "\\x%x\\%.200s x%x,", static_cast<unsigned>(id), name ? name : "",
                  static_cast<unsigned>(id));
    m_sCanIdList += item;
    m_sCanIdListDisable += item;
}

// ---- values ----

std::vector<std::string>& CANDEV_ParTable::values() const {
    // The values live in a vector bound from outside and run parallel to the parameter indices. It
    // is grown with empty texts when too short and never shrunk; using values with none bound
    // throws the internal error.
    if (m_pValues == nullptr) {
        throw CANDEV_Error(8, 0, "");
    }
    if (m_pValues->size() < static_cast<std::size_t>(Param_Count())) {
        m_pValues->resize(static_cast<std::size_t>(Param_Count()));
    }
    return *m_pValues;
}

void CANDEV_ParTable::Values_Default() {
    auto& v = values();
    for (int i = 0; i < Param_Count(); ++i) {
        v[static_cast<std::size_t>(i)] = Param(i).defaultValue;
    }
}

const std::string& CANDEV_ParTable::Value_Text(int index) const {
    // A static empty string lets a bad index still return a valid reference.
    static const std::string empty;
    auto& v = values();
    return index >= 0 && index < Param_Count() ? v[static_cast<std::size_t>(index)] : empty;
}

double CANDEV_ParTable::Text_Number(const std::string& text) {
    // Hexadecimal is written with a bare x, which strtod would not read: x1F gives 31. Other text
    // yields its leading number, or 0 if there is none.
    if (!text.empty() && (text[0] == 'x' || text[0] == 'X')) {
        return static_cast<double>(static_cast<std::uint32_t>(std::strtoul(text.c_str() + 1, nullptr, 16)));
    }
    return std::strtod(text.c_str(), nullptr);
}

double CANDEV_ParTable::Value_Number(int index) const {
    if (index < 0 || index >= Param_Count()) {
        return 0.0;
    }
    const std::string& text = Value_Text(index);
    switch (Param(index).coding) {
    // Only an exact match with the second unit item counts as 1; any other text, an empty one
    // included, is 0.
    case kCanBit: return text == Unit_Item(index, 1) ? 1.0 : 0.0;
    case kCanCommand: return 0.0;
    default: return Text_Number(text);
    }
}

void CANDEV_ParTable::Value_SetNumber(int index, double value) {
    char text[64];
    // %g keeps six significant digits, so 1234567 is stored as 1.23457e+06. Value_SetInt writes
    // its digits directly and loses none.
    std::snprintf(text, sizeof text, "%g", value);
    Value_SetTextAt(index, text);
}

void CANDEV_ParTable::Value_SetTextAt(int index, const std::string& text) {
    auto& v = values();
    if (index >= 0 && index < Param_Count()) {
        v[static_cast<std::size_t>(index)] = text;
    }
}

int CANDEV_ParTable::lookup(const char* name) const {
    int i = Param_Index(name);
    // A leading underscore may be left over from the caller: _Gain also finds Gain, but Gain does
    // not find _Gain.
    if (i < 0 && name && name[0] == '_') {
        i = Param_Index(name + 1);
    }
    return i;
}

int CANDEV_ParTable::Value_GetInt(const char* name, int defaultValue) const {
    int i = lookup(name);
    if (i < 0) {
        return defaultValue;
    }
    double v = Value_Number(i);
    // Only NaN differs from itself. It and the out-of-range values are dealt with first because
    // converting them to int is undefined; what remains is cut towards zero, 3.9 to 3.
    if (!(v == v)) {
        return 0;
    }
    return static_cast<int>(v < -2147483648.0 ? -2147483648.0 : v > 2147483647.0 ? 2147483647.0 : v);
}

double CANDEV_ParTable::Value_GetReal(const char* name, double defaultValue) const {
    int i = lookup(name);
    return i < 0 ? defaultValue : Value_Number(i);
}

std::string CANDEV_ParTable::Value_GetText(const char* name, const char* defaultValue) const {
    int i = lookup(name);
    return i < 0 ? std::string(defaultValue ? defaultValue : "") : Value_Text(i);
}

void CANDEV_ParTable::Value_SetInt(const char* name, int value) {
    int i = lookup(name);
    if (i >= 0) {
        Value_SetTextAt(i, std::to_string(value));
    }
}

void CANDEV_ParTable::Value_SetReal(const char* name, double value) {
    int i = lookup(name);
    if (i >= 0) {
        Value_SetNumber(i, value);
    }
}

void CANDEV_ParTable::Value_SetText(const char* name, const std::string& text) {
    int i = lookup(name);
    if (i >= 0) {
        Value_SetTextAt(i, text);
    }
}

// Reads the NAME="value", NAME=value form that Values_Format writes. Parameters not mentioned keep
// their values, unknown names are skipped, and the first malformed spot ends the reading with
// earlier assignments kept.
void CANDEV_ParTable::Values_Parse(const char* text) {
    // Called for its check alone: with no vector bound this throws before anything is read.
    values();
    Lexer lx;
    lx.text = text ? text : "";
    lx.skip();
    if (lx.atEnd()) {
        return;
    }
    std::string name = lx.identifier();
    while (!name.empty()) {
        if (!lx.accept('=')) {
            return;
        }
        std::string value = lx.value();
        int i = Param_Index(name.c_str());
        if (i < 0) {
            // The underscore is tried both ways here, so a value saved as Gain still reaches a
            // parameter now called _Gain, and the reverse.
            i = name[0] == '_' ? Param_Index(name.c_str() + 1) : Param_Index(("_" + name).c_str());
        }
        if (i >= 0) {
            Value_SetTextAt(i, value);
        }
        if (!lx.accept(',')) {
            return;
        }
        name = lx.identifier();
    }
}

void CANDEV_ParTable::Values_Format(std::string& out) const {
    out.clear();
    for (int i = 0; i < Param_Count(); ++i) {
        if (i > 0) {
            out += ", ";
        }
        // Values are written without escaping, which is why Entry_Check refuses a double quote.
        out += Param_Name(i) + "=\"" + Value_Text(i) + "\"";
    }
}

void CANDEV_ParTable::Template_Apply(int n, int onlyWordless) {
    if (n < 0 || n >= static_cast<int>(m_Templates.size())) {
        return;
    }
    for (const auto& [name, value] : m_Templates[static_cast<std::size_t>(n)].values) {
        int i = Param_Index(name.c_str());
        // With onlyWordless set, parameters that have a device word keep their values. Parameters
        // the template does not list are untouched either way.
        if (i >= 0 && (!onlyWordless || Param(i).devpid == kNoWord)) {
            Value_SetTextAt(i, value);
        }
    }
}

// Differently named templates may share an id; the first in source order is applied. Returns 0
// when none matches.
int CANDEV_ParTable::Template_Apply_Id(int id, int onlyWordless) {
    for (std::size_t n = 0; n < m_Templates.size(); ++n) {
        if (m_Templates[n].id == id) {
            Template_Apply(static_cast<int>(n), onlyWordless);
            return 1;
        }
    }
    return 0;
}

// ---- page support ----

const char* CANDEV_ParTable::Entry_Message(int result) {
    // The cases are the result codes of Entry_Check and must stay in step with it.
    switch (result) {
    case 0: return "";
    case 1: return "ERROR: Number Expected";
    case 2: return "ERROR: Too many characters";
    case 3: return "ERROR: Number Below Minimum";
    case 4: return "ERROR: Number Above Maximim";
    case 5: return "ERROR: Double quote not allowed";
    default: return "UNDEFINED ERROR";
    }
}

int CANDEV_ParTable::Entry_Check(int index, const char* text) const {
    if (index < 0 || index >= Param_Count()) {
        return 0;
    }
    std::string t = text ? text : "";
    // A value travels in double quotes inside the channel's definition: a quote in it would
    // end the value early and corrupt every assignment after it.
    if (t.find('"') != std::string::npos) {
        return 5;
    }
    const tCanParam& p = Param(index);
    // These codings hold no number, so the syntax and range checks below do not apply;
    // four-character texts are limited in length alone.
    switch (p.coding) {
    case kCanFourChars: return t.size() <= 4 ? 0 : 2;
    case kCanBit:
    case kCanCommand:
    case kCanString: return 0;
    default: break;
    }
    std::size_t i = 0;
    while (i < t.size() && t[i] == ' ') {
        ++i;
    }
    double number = 0.0;
    // Blanks may follow a number, but anything else makes the entry invalid.
    auto onlyBlanks = [&](std::size_t from) {
        for (std::size_t k = from; k < t.size(); ++k) {
            if (t[k] != ' ') {
                return false;
            }
        }
        return true;
    };
    if (i < t.size() && (t[i] == 'x' || t[i] == 'X')) {
        std::size_t k = i + 1;
        while (k < t.size() && parHexDigit(t[k])) {
            ++k;
        }
        if (!onlyBlanks(k)) {
            return 1;
        }
        number = static_cast<double>(std::strtoul(t.c_str() + i + 1, nullptr, 16));
    } else {
        std::size_t k = i;
        if (k < t.size() && (t[k] == '+' || t[k] == '-')) {
            ++k;
        }
        // Digits on both sides of the point are counted together, so "5." and ".5" pass while "."
        // and an empty entry fail.
        std::size_t digits = 0;
        while (k < t.size() && parDigit(t[k])) {
            ++k;
            ++digits;
        }
        if (k < t.size() && t[k] == '.') {
            ++k;
            while (k < t.size() && parDigit(t[k])) {
                ++k;
                ++digits;
            }
        }
        if (digits == 0) {
            return 1;
        }
        if (k < t.size() && (t[k] == 'e' || t[k] == 'E')) {
            ++k;
            if (k < t.size() && (t[k] == '+' || t[k] == '-')) {
                ++k;
            }
            std::size_t expDigits = 0;
            while (k < t.size() && parDigit(t[k])) {
                ++k;
                ++expDigits;
            }
            if (expDigits == 0) {
                return 1;
            }
        }
        if (!onlyBlanks(k)) {
            return 1;
        }
        // The syntax has been checked by hand first because strtod would silently stop at trailing
        // rubbish and accept words such as "nan".
        number = std::strtod(t.c_str() + i, nullptr);
    }
    // Both limits are inclusive: a number equal to the minimum or maximum is accepted.
    if (number < p.minimum) {
        return 3;
    }
    if (number > p.maximum) {
        return 4;
    }
    return 0;
}

// Lists parameter indices in source order rather than table order. Commands are left out in any
// case, names beginning with an underscore unless showHidden is set.
std::vector<int> CANDEV_ParTable::Page_Rows(int showHidden) const {
    std::vector<int> rows;
    for (const std::string& name : m_Order) {
        int i = Param_Index(name.c_str());
        if (i < 0 || Param(i).coding == kCanCommand || (!showHidden && !name.empty() && name[0] == '_')) {
            continue;
        }
        rows.push_back(i);
    }
    return rows;
}
