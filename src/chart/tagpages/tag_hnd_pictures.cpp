// IMG and AVISTATIC: a bitmap (a link button inside A) and one frame of an AVI video.
#include "chart/tagpages/tag_handlers.h"

#include "chart/tagpages/picture_ctrls.h"

namespace {

Pellam::PageControl* createPicture(CTagCompiler& c, Pellam::ControlType type, const Pellam::Rect& r, int id,
                                   const std::string& text, std::shared_ptr<Pellam::PageInstrument> picture) {
    Pellam::ControlSpec spec;
    spec.type = type;
    spec.rect = r;
    spec.id = id;
    spec.text = text;
    spec.instrument = std::move(picture);
    return CreatePageControl(c, spec);
}

} // namespace

int CTagHnd_IMG::Tag_Open() {
    CTagCompiler& c = *m_pCompiler;
    CSequentialDraw& d = *c.SeqDraw();
    const std::string path = CTagCompiler::ResolvePath(CTagCompiler::Dir_GetImageDirectory(), Param_Get("SRC"));
    const bool link = c.Tag_IsLink(1) != 0;
    auto dib = std::make_shared<CDibCtrl>();
    if (!dib->Load(path)) {
        throw CTagCompiler_Error(20, path);
    }
    long long w = dib->Image().width;
    long long h = dib->Image().height;
    const int cols = Param_GetIntDefault("COLS", 0);
    const int rows = Param_GetIntDefault("ROWS", 0);
    if (cols > 0) {
        w = static_cast<long long>(cols) * d.CharWidth();
    }
    if (rows > 0) {
        h = static_cast<long long>(rows) * d.LineHeight();
    }
    const Pellam::Rect r = d.PlaceBlock(w, h);
    const std::string alt = Param_GetDefault("ALT", "");
    if (link) {
        const int id = d.AddItem(c.Tag_LinkType(1), 1005, c.Tag_LinkValue(1), c.Tag_LinkActions(1), "", "");
        createPicture(c, Pellam::ControlType::LinkButton, r, id, alt, dib);
    } else {
        const int id = d.AddItem("", 10, "", "", "", "");
        createPicture(c, Pellam::ControlType::Instrument, r, id, alt, dib);
    }
    d.Advance();
    return 1;
}

int CTagHnd_AVISTATIC::Tag_Open() {
    CTagCompiler& c = *m_pCompiler;
    CSequentialDraw& d = *c.SeqDraw();
    std::string src = Param_Get("SRC");
    if (Param_IsDefined("SRCLOOKUP")) {
        src = c.FormOut_Get(src.c_str());
    }
    const std::string alt = Param_GetDefault("ALT", "");
    const auto message = [&](const std::string& text) {
        const Pellam::Rect r{d.m_X, d.m_Y, d.m_X + 400, d.m_Y + 300};
        d.m_Right = r.right;
        d.m_Bottom = r.bottom;
        const int id = d.AddItem("", 15, "", "", "", "");
        createPicture(c, Pellam::ControlType::Instrument, r, id, alt, std::make_shared<CMessageStatic>(text));
        d.Advance();
        return 1;
    };
    if (src.empty()) {
        return message("Empty File Name");
    }
    src = CTagCompiler::ResolvePath(CTagCompiler::Dir_GetImageDirectory(), src);
    auto video = std::make_shared<CAviFrameCtrl>();
    if (!video->Open(src)) {
        return message("Cannot Open File:\n" + src);
    }
    const bool lookup = Param_IsDefined("LOOKUP") != 0;
    const bool byFrame = Param_IsDefined("FRAME") != 0;
    std::string key;
    long frame = 0;
    double t = 0.0;
    if (byFrame) {
        if (lookup) {
            key = Param_Get("FRAME");
            frame = c.FormOut_GetInt(key.c_str(), 0);
        } else {
            frame = Param_GetIntDefault("FRAME", 0);
        }
    } else if (lookup) {
        key = Param_Get("TIME");
        t = c.FormOut_GetDbl(key.c_str(), 0.0);
    } else {
        t = Param_GetDblDefault("TIME", 0.0);
    }
    const Pellam::Rect r{d.m_X, d.m_Y, d.m_X + video->File().Width(), d.m_Y + video->File().Height()};
    d.m_Right = r.right;
    d.m_Bottom = r.bottom;
    const int id = d.AddItem("", byFrame ? 12 : 13, key, "", Param_GetDefault("UPDATEDBY", ""), "");
    Pellam::PageControl* control = createPicture(c, Pellam::ControlType::Instrument, r, id, alt, video);
    video->Bind(&c, key, !byFrame, control);
    c.BindItem(id, video);
    if (byFrame) {
        video->SetFrame(frame);
    } else {
        video->SetTime(t);
    }
    d.Advance();
    return 1;
}
