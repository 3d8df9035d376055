// The compiler's tags, tag stack and source pages. Values are in form_out.cpp, edit cycles in
// tag_compiler_edit.cpp, links and folders in tag_compiler_links.cpp.
#include "chart/tagpages/tag_compiler.h"

#include "chart/tagpages/settings_store.h"
#include "chart/tagpages/tag_handler.h"
#include "platform/mfc/message_host.h"

#include <cstring>

// Turns one tag at a time into a handler object, keeps the open handlers on a stack that mirrors
// the nesting of the tags, and edits and searches the source pages. Tag_Compile reads through the
// shared m_Scanner, looks the name up in the tag table and leaves an enclosing tag's handler on
// the stack until its closing tag arrives. The stack holds raw owning pointers, so code that pops
// a handler must delete it. Title lookups use scanners of their own, while Src_GetLevels resets
// m_Scanner. The table is kept by pointer and must outlive the compiler.
CTagCompiler::CTagCompiler(const tTable* table, int count) : m_pTable(table), m_TableCount(count) {}

// Frees handlers that an error thrown in mid-page left on the stack.
CTagCompiler::~CTagCompiler() {
    Tag_RemoveAll();
}

Pellam::SettingsStore& CTagCompiler::Settings() const {
    return m_pSettings ? *m_pSettings : Pellam::SettingsStore::Application();
}

VykPlatform::MessageHost& CTagCompiler::Messages() const {
    return m_pMessages ? *m_pMessages : VykPlatform::MessageHost::Console();
}

// --- tag stack ---------------------------------------------------------------------------

void CTagCompiler::Tag_Push(CTagHandler* h) { m_Stack.push_back(h); }

// Ownership passes to the caller, which must delete the handler; an empty stack gives null.
CTagHandler* CTagCompiler::Tag_Pop() {
    if (m_Stack.empty()) {
        return nullptr;
    }
    CTagHandler* top = m_Stack.back();
    m_Stack.pop_back();
    return top;
}

CTagHandler* CTagCompiler::Tag_Peek() const { return m_Stack.empty() ? nullptr : m_Stack.back(); }

CTagHandler* CTagCompiler::Tag_Previous() const {
    return m_Stack.size() < 2 ? nullptr : m_Stack[m_Stack.size() - 2];
}

// For a tag allowed only directly inside another: throws 17 when nothing encloses the top tag and
// 18 when the encloser is not parent, so the result is never null. name serves only the error
// text.
CTagHandler* CTagCompiler::Tag_Previous(const char* name, const char* parent) const {
    CTagHandler* below = Tag_Previous();
    if (!below) {
        throw CTagCompiler_Error(17, name, parent);
    }
    if (std::strcmp(below->m_Name, parent) != 0) {
        throw CTagCompiler_Error(18, name, parent, below->m_Name);
    }
    return below;
}

// Deletes from the innermost tag outward and does not call Tag_Close, so abandoned tags get no
// closing work.
void CTagCompiler::Tag_RemoveAll() {
    while (!m_Stack.empty()) {
        delete Tag_Pop();
    }
}

int CTagCompiler::Tag_IsLink(int below) const {
    const CTagHandler* h = below == 0 ? Tag_Peek() : Tag_Previous();
    return h && h->IsLink() ? 1 : 0;
}

// --- compiling one tag ---------------------------------------------------------------------

void CTagCompiler::Tag_Compile() {
    // On entry the scanner must stand on '<'; on a normal return it stands just after the tag's
    // '>'.
    CTagScanner& s = m_Scanner;
    s.Step();
    if (s.Peek() == '/') {
        s.Step();
        const std::string name = s.GetIdent();
        if (name.empty()) {
            throw CTagCompiler_Error(11);
        }
        if (m_Stack.empty()) {
            throw CTagCompiler_Error(5, name);
        }
        // Tags close in reverse order of opening: with B open inside A, a closing A throws 3 here.
        if (name != Tag_Peek()->m_Name) {
            throw CTagCompiler_Error(3, Tag_Peek()->m_Name, name.c_str());
        }
        // Tag_Close runs while the handler is still on top, so it can still reach itself and its
        // parent through the stack.
        Tag_Peek()->Tag_Close();
        delete Tag_Pop();
        if (s.SkipBlanks() != '>') {
            throw CTagCompiler_Error(4);
        }
        s.Step();
        return;
    }
    const std::string name = s.GetIdent();
    if (name.empty()) {
        throw CTagCompiler_Error(11);
    }
    // Binary search over the half-open range [low, high), so the table must be sorted by strcmp
    // order of its tags; a row out of order may not be found. With 5 rows the first probe is row
    // 2, then low becomes 3 or high becomes 2.
    int low = 0;
    int high = m_TableCount;
    const tTable* row = nullptr;
    while (low < high) {
        const int mid = (low + high) / 2;
        const int c = std::strcmp(m_pTable[mid].tag, name.c_str());
        if (c == 0) {
            row = &m_pTable[mid];
            break;
        }
        if (c < 0) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    if (!row) {
        throw CTagCompiler_Error(6, name);
    }
    if (!row->create) {
        throw CTagCompiler_Error(7, name);
    }
    // From here the stack owns the handler: if a later step throws, Tag_RemoveAll still frees it.
    // Being on the stack also lets the handler find its parent while it reads its attributes.
    Tag_Push(row->create().release());
    if (name != Tag_Peek()->m_Name) {
        throw CTagCompiler_Error(8, Tag_Peek()->m_Name, name.c_str());
    }
    Tag_Peek()->Param_Parse(this, row->names, row->count);
    if (s.Peek() != '>') {
        throw CTagCompiler_Error(4);
    }
    s.Step();
    // A nonzero result means the tag is complete without a closing tag, so its handler goes at
    // once.
    if (Tag_Peek()->Tag_Open()) {
        delete Tag_Pop();
    }
}

// --- source pages --------------------------------------------------------------------------

void CTagCompiler::Src_RemoveAt(int i) { m_Pages.erase(m_Pages.begin() + i); }

// A negative index inserts at the front. An index past the end fills the gap with empty pages:
// with 2 pages and i = 4, pages 2 and 3 become empty and the text lands at 4.
void CTagCompiler::Src_InsertAt(int i, const char* text) {
    if (i < 0) {
        i = 0;
    }
    if (static_cast<std::size_t>(i) >= m_Pages.size()) {
        m_Pages.resize(static_cast<std::size_t>(i));
        m_Pages.emplace_back(text);
        return;
    }
    m_Pages.insert(m_Pages.begin() + i, text);
}

int CTagCompiler::Src_Add(const char* text) {
    m_Pages.emplace_back(text);
    return Src_GetSize() - 1;
}

namespace {

// Walks a page to its first opening TITLE tag; pos is left after that tag's '>'.
// False when the page has none.
bool findTitle(const std::string& text, std::size_t& pos) {
    CTagScanner s;
    s.Init(text.c_str(), 0);
    while (!s.AtEnd()) {
        if (s.Peek() != '<') {
            s.Step();
            continue;
        }
        s.Step();
        if (s.Peek() == '/') {
            s.GetUpTo('>');
            s.Step();
            continue;
        }
        const std::string name = s.GetIdent();
        s.GetUpTo('>');
        s.Step();
        if (name == "TITLE") {
            pos = s.Position();
            return true;
        }
    }
    return false;
}

} // namespace

void CTagCompiler::Src_GetTitle(int i, std::string& title) const {
    const std::string& text = m_Pages.at(static_cast<std::size_t>(i));
    std::size_t pos = 0;
    if (!findTitle(text, pos)) {
        title = "Untitled";
        return;
    }
    CTagScanner s;
    s.Init(text.c_str(), 0);
    s.SetPosition(pos);
    title = s.GetText('<');
}

// Replaces only the text up to the next angle bracket, keeping the tag's attributes; a page
// without a TITLE gets one put in front. For "<TITLE>Old</TITLE>x", pos is 7 and rest is 10.
void CTagCompiler::Src_SetTitle(int i, const char* title) {
    std::string& text = m_Pages.at(static_cast<std::size_t>(i));
    std::size_t pos = 0;
    if (!findTitle(text, pos)) {
        text = std::string("<TITLE>") + title + "</TITLE>" + text;
        return;
    }
    const std::size_t rest = text.find_first_of("<>", pos);
    text = text.substr(0, pos) + title + (rest == std::string::npos ? "" : text.substr(rest));
}

// The first match wins, and the comparison is exact. Pages without a title compare as "Untitled".
int CTagCompiler::Src_GetNamedPage(const char* title) const {
    std::string t;
    for (int i = 0; i < Src_GetSize(); ++i) {
        Src_GetTitle(i, t);
        if (t == title) {
            return i;
        }
    }
    return -1;
}

void CTagCompiler::Src_GetLevels(int i, int& edit, int& view) {
    edit = 0;
    view = 0;
    // Param_Parse gets the compiler, not a scanner, so the page has to be loaded into m_Scanner.
    // This loses the position of a page being compiled, so do not call it from within a compile.
    m_Scanner.Init(m_Pages.at(static_cast<std::size_t>(i)).c_str(), 0);
    CTagScanner& s = m_Scanner;
    while (!s.AtEnd()) {
        if (s.Peek() != '<') {
            s.Step();
            continue;
        }
        s.Step();
        if (s.GetIdent() == "TITLE") {
            try {
                const tTable* row = nullptr;
                for (int r = 0; r < m_TableCount; ++r) {
                    if (std::strcmp(m_pTable[r].tag, "TITLE") == 0) {
                        row = &m_pTable[r];
                    }
                }
                if (!row) {
                    throw CTagCompiler_Error(6, "TITLE");
                }
                if (!row->create) {
                    throw CTagCompiler_Error(7, "TITLE");
                }
                std::unique_ptr<CTagHandler> h = row->create();
                if (std::strcmp(h->m_Name, "TITLE") != 0) {
                    throw CTagCompiler_Error(8, h->m_Name, "TITLE");
                }
                h->Param_Parse(this, row->names, row->count);
                edit = h->Param_GetIntDefault("EDITLEVEL", 0);
                view = h->Param_GetIntDefault("VIEWLEVEL", 0);
                return;
            } catch (const CTagCompiler_Error&) {
                // Attributes that fail to parse count as levels 0, and the search goes on behind
                // this tag.
                edit = 0;
                view = 0;
            }
        }
        s.GetUpTo('>');
        s.Step();
    }
}

// Appends to text without clearing it, up to count characters outside tags. "<B>Hi</B>", a tab and
// "all" with count 4 add "Hi a".
void CTagCompiler::Src_GetAtText(int i, int count, std::string& text) const {
    const std::string& page = m_Pages.at(static_cast<std::size_t>(i));
    int added = 0;
    for (std::size_t p = 0; p < page.size() && added < count; ++p) {
        const char c = page[p];
        if (c == '<') {
            const std::size_t end = page.find('>', p);
            if (end == std::string::npos) {
                return;
            }
            p = end;
            continue;
        }
        if (c == '\r') {
            continue;
        }
        text += (c == '\t' || c == '\n') ? ' ' : c;
        ++added;
    }
}
