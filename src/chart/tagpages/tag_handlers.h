#pragma once
// The 17 tag handlers and the library's tag table (CPellam_TagTable, sorted by tag name).
// Each handler reads its attributes, creates and registers its controls and advances the
// layout cursor; TITLE, A, SELECT and TEXTAREA stay open until their closing tags.

#include "chart/tagpages/tag_compiler.h"
#include "chart/tagpages/tag_handler.h"

#include <string>

class CTagHnd_A : public CTagHandler {
public:
    CTagHnd_A() : CTagHandler("A") {}
    int Tag_Open() override;
    bool IsLink() const override { return true; }
    std::string m_LinkType;
    std::string m_LinkValue;
};

class CTagHnd_SELECT : public CTagHandler {
public:
    CTagHnd_SELECT() : CTagHandler("SELECT") {}
    int Tag_Open() override;
    void Tag_Close() override;
    Pellam::PageControl* m_pList = nullptr;
    std::string m_Key;
    int m_Id = -1;  // the SELECT's own registry item
};

#define PELLAM_HANDLER(TAG)                           \
    class CTagHnd_##TAG : public CTagHandler {        \
    public:                                           \
        CTagHnd_##TAG() : CTagHandler(#TAG) {}        \
        int Tag_Open() override;                      \
    };

PELLAM_HANDLER(AVISTATIC)
PELLAM_HANDLER(BAR)
PELLAM_HANDLER(BR)
PELLAM_HANDLER(CHART)
PELLAM_HANDLER(GAUGE)
PELLAM_HANDLER(HIST_HIT)
PELLAM_HANDLER(IMG)
PELLAM_HANDLER(INPUT)
PELLAM_HANDLER(LIGHT)
PELLAM_HANDLER(OPTION)
PELLAM_HANDLER(ORIGIN)
PELLAM_HANDLER(SET)
PELLAM_HANDLER(TAB)
PELLAM_HANDLER(TITLE)
#undef PELLAM_HANDLER

class CTagHnd_TEXTAREA : public CTagHandler {
public:
    CTagHnd_TEXTAREA() : CTagHandler("TEXTAREA") {}
    int Tag_Open() override;
    void Tag_Close() override;
};

// The library's 17 rows.
extern const CTagCompiler::tTable CPellam_TagTable[];
constexpr int kPellamTagCount = 17;

// Creates a control in the page window and gives it the page font; null in measure-only mode
// or without a page window.
Pellam::PageControl* CreatePageControl(CTagCompiler& compiler, const Pellam::ControlSpec& spec);
