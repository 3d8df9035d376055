// The layout tags BR, ORIGIN and TAB, and the link and title tags A, SET and TITLE.
#include "chart/tagpages/tag_handlers.h"

Pellam::PageControl* CreatePageControl(CTagCompiler& compiler, const Pellam::ControlSpec& spec) {
    if (!compiler.GetWnd()) {
        return nullptr;
    }
    return compiler.GetWnd()->CreateControl(spec);
}

// --- the link queries of the tag stack ----------------------------------------------------

namespace {

const CTagHnd_A* linkAt(const CTagCompiler& c, int below) {
    const CTagHandler* h = below == 0 ? c.Tag_Peek() : c.Tag_Previous();
    return h && h->IsLink() ? static_cast<const CTagHnd_A*>(h) : nullptr;
}

} // namespace

const char* CTagCompiler::Tag_LinkType(int below) const {
    const CTagHnd_A* a = linkAt(*this, below);
    return a ? a->m_LinkType.c_str() : "";
}

const char* CTagCompiler::Tag_LinkValue(int below) const {
    const CTagHnd_A* a = linkAt(*this, below);
    return a ? a->m_LinkValue.c_str() : "";
}

const char* CTagCompiler::Tag_LinkActions(int below) const {
    const CTagHnd_A* a = linkAt(*this, below);
    return a ? a->m_Actions.c_str() : "";
}

// --- BR, ORIGIN, TAB ----------------------------------------------------------------------

int CTagHnd_BR::Tag_Open() {
    CSequentialDraw& d = *m_pCompiler->SeqDraw();
    const int n = Param_IsDefined("LINES") ? Param_GetIntDefault("LINES", -1)
                                           : Param_GetIntDefault("ROWS", -1);
    if (n >= 0) {
        d.LineAt(d.m_Y + static_cast<long long>(n) * d.LineHeight());
        return 1;
    }
    const int units = Param_GetIntDefault("DLGUNITS", -1);
    if (units >= 0) {
        d.LineAt(d.m_Y + static_cast<long long>(units) * d.LineHeight() / 8);
        return 1;
    }
    d.NewLine();
    return 1;
}

int CTagHnd_ORIGIN::Tag_Open() {
    m_pCompiler->SeqDraw()->Origin();
    return 1;
}

int CTagHnd_TAB::Tag_Open() {
    CSequentialDraw& d = *m_pCompiler->SeqDraw();
    const long long column = Param_IsDefined("DLGUNITS")
                                 ? static_cast<long long>(Param_GetInt("DLGUNITS")) * d.CharWidth() / 4
                                 : static_cast<long long>(Param_GetInt("COLS")) * d.CharWidth();
    d.Tab(column);
    return 1;
}

// --- A, SET, TITLE ------------------------------------------------------------------------

int CTagHnd_A::Tag_Open() {
    static const char* const kTypes[] = {"PAGE", "HREF", "HELP", "FILE", "EXEC", "CUSTOM"};
    for (const char* type : kTypes) {
        const char* value = Param_GetDefault(type, "");
        if (*value) {
            m_LinkType = type;
            m_LinkValue = value;
            return 0;
        }
    }
    fail(14, "PAGE, HREF, or CUSTOM");
}

int CTagHnd_SET::Tag_Open() {
    if (!m_pCompiler->Tag_IsLink(1)) {
        throw CTagCompiler_Error(27);
    }
    const std::string value = Param_Get("VALUE");
    const std::string key = Param_Get("NAME");
    m_pCompiler->Tag_Previous()->Action_Add(Param_IsDefined("AFTER") ? 'A' : 'B', key.c_str(),
                                            value.c_str());
    return 1;
}

int CTagHnd_TITLE::Tag_Open() {
    const std::string title = m_pCompiler->Scanner().GetText('<');
    if (!m_pCompiler->IsSet(CTagCompiler::kMeasureOnly) && m_pCompiler->GetWnd()) {
        m_pCompiler->GetWnd()->SetCaption(title);
    }
    return 0;
}
