/*
 * Turns the code and texts carried by the three tag page exceptions into a readable message. The
 * compiler errors go through a table of formats, a matching table of argument counts and one small
 * formatter; the router errors use the same formatter, and the scale errors have fixed sentences.
 * Each Description overwrites the caller's string, and a code without an entry still gives a
 * message.
 */
#include "chart/tagpages/tag_compiler_error.h"

#include <cstdio>

namespace {

// Formats a message whose "%s" fields take the arguments in order and "%d" the number.
std::string fill(const char* format, const std::string* args, int count, int number = 0) {
    std::string out;
    int next = 0;
    // Inserted text is not scanned again, so a "%s" inside an argument comes out literally.
    // Looking at p[1] on the last character reads the terminator.
    for (const char* p = format; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            if (next < count) {
                out += args[next];
            }
            // Counts even when no argument is left, so a surplus field simply prints as nothing.
            ++next;
            ++p;
        } else if (p[0] == '%' && p[1] == 'd') {
            out += std::to_string(number);
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

// Code 1 has no entry because Description answers it before looking here; null marks a code
// without a message. The number of "%s" fields in an entry has to agree with tagArgCount.
const char* tagMessage(int code) {
    switch (code) {
    case 0: return "No Error";
    case 2: return "End of definition encountered while expecting </%s> tag";
    case 3: return "Expecting closing tag </%s>, found tag </%s>";
    case 4: return "Closing '>' expected";
    case 5: return "Unexpected closing tag encountered: </%s>";
    case 6: return "Unknown tag encountered: <%s>";
    case 7: return "Tag handler NULL: <%s>";
    case 8: return "Handler for tag <%s> mis-placed for handler <%s>";
    case 9: return "'=' sign expected after tag parameter: %s";
    case 10: return "Tag <%s> does not support parameter: %s";
    case 11: return "Empty or incorrectly terminated tag name";
    case 12: return "Empty or incorrectly terminated tag parameter name";
    case 13: return "Empty or incorrectly terminated tag parameter value";
    case 14: return "Tag <%s> has to define parameter: %s";
    case 15: return "Tag <%s> with TYPE=%s has to define parameter: %s";
    case 16: return "Tag <%s> parameter %s requires integer, found %s";
    case 17: return "Tag <%s> must be encapsulated by tag <%s> ";
    case 18: return "Tag <%s> must be encapsulated by tag <%s>, not by <%s> ";
    case 19: return "Unknown tag <%s> type: %s";
    case 20: return "Image file \"%s\" not found";
    case 21: return "Input type \"%s\" must be inside hyperlink";
    case 22: return "Attempt to display unknown page: \"%s\"";
    case 23: return "Image file \"%s\" not found";
    case 24: return "Error in the expression:\n %s";
    case 25: return "Improper Registry Key Format";
    case 26: return "Missing Closing Bracket";
    case 27: return "You can only use SET inside hyperlinks";
    case 28: return "ATTACH2PREV makes only sense if the previous tag is a chart-type tag too";
    case 29: return "Tag <%s> parameter: %s must be list in brackets";
    case 30: return "Tag <%s> parameter: %s reqires minimum %s Elements";
    default: return nullptr;
    }
}

// How many of the three texts each code formats.
int tagArgCount(int code) {
    switch (code) {
    case 3: case 8: case 10: case 14: case 17: case 19: case 29: return 2;
    case 15: case 16: case 18: case 30: return 3;
    // Also covers messages without fields, such as code 4, where the one argument goes unread.
    default: return 1;
    }
}

} // namespace

// Code 1 carries its finished message in m_Arg1, which is copied without formatting. Code 14 with
// the texts "IMG" and "SRC" gives "Tag <IMG> has to define parameter: SRC".
void CTagCompiler_Error::Description(std::string& out) const {
    if (m_Code == 1) {
        out = m_Arg1;
        return;
    }
    const char* format = tagMessage(m_Code);
    if (!format) {
        out = fill("Undefined error: %d", nullptr, 0, m_Code);
        return;
    }
    const std::string args[3] = {m_Arg1, m_Arg2, m_Arg3};
    out = fill(format, args, tagArgCount(m_Code));
}

// Both recursion messages name m_Arg1, the key given to the constructor.
void CDlgItemRouter_Error::Description(std::string& out) const {
    const std::string args[1] = {m_Arg1};
    switch (m_Code) {
    case 0: out = "No Error"; break;
    case 1: out = fill("Variable <%s> has a recursive update list", args, 1); break;
    case 2: out = fill("Variable <%s> has a recursive reset list", args, 1); break;
    default: out = fill("Undefined error: %d", nullptr, 0, m_Code); break;
    }
}

// No number is shown for an unlisted code, unlike in the other two classes.
void CScale_Error::Description(std::string& out) const {
    switch (m_Code) {
    case 0: out = "No Error"; break;
    case 1: out = "Min and Max values are out of range"; break;
    case 2: out = "Min must be less then Max"; break;
    default: out = "Unknown Error"; break;
    }
}
