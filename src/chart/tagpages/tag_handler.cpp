/*
 * Reads the attributes of one tag into slots that run parallel to a sorted name table, then hands
 * them out as text, numbers or lists. Param_Parse has to run first, because it sets the compiler,
 * the name table and the slots that the accessors use. Each lookup goes through slot, and problems
 * leave as CTagCompiler_Error. Link actions are collected separately, as text that
 * CTagCompiler::Execute_Actions later splits.
 */
#include "chart/tagpages/tag_handler.h"

#include "chart/tagpages/tag_compiler.h"
#include "chart/tagpages/tag_compiler_error.h"

#include <cstdio>
#include <cstring>

// Leading blanks and trailing text are accepted, so "12px" reads as 12, while "px" or an empty
// text fails.
bool ReadInt(const char* text, int& out) { return std::sscanf(text, "%d", &out) == 1; }
bool ReadDouble(const char* text, double& out) { return std::sscanf(text, "%lg", &out) == 1; }

// The tag name goes in as first text, which is why the messages raised from here start with the
// tag.
void CTagHandler::fail(int code, const std::string& a2, const std::string& a3) const {
    throw CTagCompiler_Error(code, std::string(m_Name ? m_Name : ""), a2, a3);
}

// Binary search over the half-open range low to high, so m_Params has to be sorted in strcmp
// order; the comparison is case-sensitive. An unknown name raises error 10, also when an accessor
// asks for it.
int CTagHandler::slot(const char* name) const {
    int low = 0;
    int high = m_ParamCount;
    while (low < high) {
        const int mid = (low + high) / 2;
        const int c = std::strcmp(m_Params[mid], name);
        if (c == 0) {
            return mid;
        }
        if (c < 0) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    fail(10, name);
}

// Stops at '>' without stepping over it. The names array is kept by pointer, so it has to outlive
// the handler's use of it.
void CTagHandler::Param_Parse(CTagCompiler* compiler, const char* const* names, int count) {
    m_pCompiler = compiler;
    m_Params = names;
    m_ParamCount = count;
    m_Values.assign(static_cast<std::size_t>(count), std::string());
    m_Defined.assign(static_cast<std::size_t>(count), 0);
    CTagScanner& s = compiler->Scanner();
    for (;;) {
        if (s.SkipBlanks() == '>') {
            return;
        }
        const std::string name = s.GetIdent();
        if (name.empty()) {
            throw CTagCompiler_Error(12);
        }
        // An attribute without '=' is stored as an empty text but counts as defined, so
        // Param_IsDefined can serve as a flag test.
        if (s.SkipBlanks() != '=') {
            Param_Set(name.c_str(), std::string());
            continue;
        }
        s.Step();
        s.SkipBlanks();
        const std::string value = parseValue();
        // Unlike a bare attribute, one with '=' whose parts add up to nothing is an error.
        if (value.empty()) {
            throw CTagCompiler_Error(13);
        }
        Param_Set(name.c_str(), value);
    }
}

// Concatenates the parts of one attribute value (quoted, bracketed, "$", "@", "#" and tokens).
std::string CTagHandler::parseValue() {
    CTagScanner& s = m_pCompiler->Scanner();
    const bool skip = (s.Flags() & CTagScanner::kSkipBlanks) != 0;
    const auto blanks = [&] {
        if (skip) {
            s.SkipBlanks();
        }
    };
    // Copies a bracketed part with its brackets, which Param_GetList later expects. Searching for
    // '>' as well keeps an unclosed bracket from running past the end of the tag; it raises error
    // 26 instead.
    const auto bracket = [&](std::string& out) {
        s.Step();
        std::string inner = s.GetUpToAny(")>");
        if (s.Peek() != ')') {
            throw CTagCompiler_Error(26);
        }
        s.Step();
        out += "(" + inner + ")";
    };
    std::string value;
    for (;;) {
        const char c = s.Peek();
        if (c == '"') {
            value += s.GetQuoted();
            if (s.QuoteCut()) {
                // A quote cut by a line feed or the end makes an empty part and ends the value.
                return value;
            }
        } else if (c == '(') {
            bracket(value);
        } else if (c == '$') {
            s.Step();
            blanks();
            // The '$' stays part of the key, as does a bracketed suffix, whereas the '@' form
            // below looks up the bare identifier.
            std::string key(1, '$');
            key += s.GetIdent();
            if (s.Peek() == '(') {
                bracket(key);
            }
            value += m_pCompiler->FormOut_Get(key.c_str());
        } else if (c == '@') {
            s.Step();
            blanks();
            value += m_pCompiler->FormOut_Get(s.GetIdent().c_str());
        } else if (c == '#') {
            s.Step();
            blanks();
            const std::string root = s.GetIdent();
            if (s.Peek() != ',') {
                throw CTagCompiler_Error(25);
            }
            s.Step();
            blanks();
            const std::string path = s.GetUpToAny("#>");
            if (s.Peek() != '#') {
                throw CTagCompiler_Error(26);
            }
            s.Step();
            std::string out;
            m_pCompiler->FormOut_GetRegistry(root.c_str(), path.c_str(), "", out);
            value += out;
        } else if (s.IsTokenStart()) {
            value += s.GetToken();
        } else {
            return value;
        }
    }
}

// A repeated attribute overwrites the earlier value, so the last one wins.
void CTagHandler::Param_Set(const char* name, const std::string& value) {
    const int i = slot(name);
    m_Values[static_cast<std::size_t>(i)] = value;
    m_Defined[static_cast<std::size_t>(i)] = 1;
}

// The pointer refers to the slot's own string and holds only until that slot is written again or
// the handler goes.
const char* CTagHandler::Param_Get(const char* name) {
    const int i = slot(name);
    if (!m_Defined[static_cast<std::size_t>(i)]) {
        fail(14, name);
    }
    return m_Values[static_cast<std::size_t>(i)].c_str();
}

// The default replaces a missing attribute only; one written without a value returns the empty
// text.
const char* CTagHandler::Param_GetDefault(const char* name, const char* def) {
    const int i = slot(name);
    return m_Defined[static_cast<std::size_t>(i)] ? m_Values[static_cast<std::size_t>(i)].c_str()
                                                 : def;
}

int CTagHandler::Param_GetInt(const char* name) {
    const char* text = Param_Get(name);
    int n = 0;
    if (!ReadInt(text, n)) {
        fail(16, name, text);
    }
    return n;
}

// A value that is present but not a number still raises error 16 rather than falling back to def.
int CTagHandler::Param_GetIntDefault(const char* name, int def) {
    if (!Param_IsDefined(name)) {
        return def;
    }
    return Param_GetInt(name);
}

double CTagHandler::Param_GetDblDefault(const char* name, double def) {
    if (!Param_IsDefined(name)) {
        return def;
    }
    const char* text = Param_Get(name);
    double v = 0.0;
    if (!ReadDouble(text, v)) {
        fail(16, name, text);
    }
    return v;
}

int CTagHandler::Param_IsDefined(const char* name) {
    return m_Defined[static_cast<std::size_t>(slot(name))] ? 1 : 0;
}

// Checks the form of a bracketed list and returns the whole text, brackets and leading blanks
// included. Only commas at the outer level count: "(a,(b,c),d)" has two, hence three elements.
// "()" counts as one element, and text after the closing bracket is not examined.
const char* CTagHandler::Param_GetList(const char* name, int min) {
    const char* text = Param_Get(name);
    const char* p = text;
    while (*p == '\t' || *p == '\n' || *p == '\r' || *p == ' ') {
        ++p;
    }
    if (*p != '(') {
        fail(29, name);
    }
    ++p;
    int commas = 0;
    for (;;) {
        if (*p == '\0') {
            fail(29, name);
        }
        if (*p == ')') {
            break;
        }
        if (*p == ',') {
            ++commas;
        } else if (*p == '(') {
            int depth = 1;
            ++p;
            while (depth > 0) {
                if (*p == '\0') {
                    fail(29, name);
                }
                if (*p == '(') {
                    ++depth;
                } else if (*p == ')') {
                    --depth;
                }
                ++p;
            }
            // p already stands behind the nested list's closing bracket; the common step below
            // would skip the character there, such as a separating comma.
            continue;
        }
        ++p;
    }
    if (commas + 1 < min) {
        fail(30, name, std::to_string(min));
    }
    return text;
}

// Each record is the kind character, the key, a line feed, the value and a line feed: 'B', "x",
// "1" appends "Bx\n1\n". Neither key nor value may hold a line feed, since Execute_Actions splits
// the records there.
void CTagHandler::Action_Add(char kind, const char* key, const char* value) {
    m_Actions += kind;
    m_Actions += key;
    m_Actions += '\n';
    m_Actions += value;
    m_Actions += '\n';
}
