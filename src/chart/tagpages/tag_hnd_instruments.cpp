// GAUGE, BAR, LIGHT, CHART and HIST_HIT: drawn instruments placed as boxes of COLS characters
// by ROWS lines. They create their windows also when the page is only measured.
#include "chart/tagpages/tag_handlers.h"

#include "chart/rundoc/rpn_error.h"
#include "chart/tagpages/bar_ctrl.h"
#include "chart/tagpages/chart_ctrl.h"
#include "chart/tagpages/gauge_ctrl.h"
#include "chart/tagpages/light_ctrl.h"
#include "chart/tagpages/scale.h"

#include <cmath>
#include <cstdlib>

namespace {

Pellam::Rect box(CTagHandler& h, int defRows, int defCols) {
    CSequentialDraw& d = *h.m_pCompiler->SeqDraw();
    const int rows = h.Param_GetIntDefault("ROWS", defRows);
    const int cols = h.Param_GetIntDefault("COLS", defCols);
    return d.PlaceBlock(static_cast<long long>(cols) * d.CharWidth(), static_cast<long long>(rows) * d.LineHeight());
}

Pellam::PageControl* createInstrument(CTagCompiler& c, const Pellam::Rect& r, int id, const std::string& text,
                                      std::shared_ptr<Pellam::PageInstrument> instrument, bool visible = true) {
    Pellam::ControlSpec spec;
    spec.type = Pellam::ControlType::Instrument;
    spec.rect = r;
    spec.id = id;
    spec.text = text;
    spec.style = visible ? 0u : unsigned{Pellam::kDisabled};
    spec.instrument = std::move(instrument);
    return CreatePageControl(c, spec);
}

double readDouble(CTagHandler& h, const char* name, double def) { return h.Param_GetDblDefault(name, def); }

} // namespace

int CTagHnd_GAUGE::Tag_Open() {
    CTagCompiler& c = *m_pCompiler;
    const std::string name = Param_GetDefault("NAME", "");
    const std::string value = Param_Get("VALUE");
    const std::string max = Param_GetDefault("MAX", "1");
    try {
        auto gauge = std::make_shared<CTagGaugeCtrl>(&c, Param_GetDefault("ALT", name.c_str()),
                                                     Param_GetDefault("MIN", "-1"), max,
                                                     Param_GetDefault("REDLIMIT", max.c_str()),
                                                     Param_GetDefault("ANGLE", "90"), value);
        gauge->SetValue(gauge->ReadValue());
        const Pellam::Rect r = box(*this, 15, 40);
        const int id = c.SeqDraw()->AddItem(name, 20, value, "", Param_GetDefault("UPDATEDBY", ""),
                                            Param_GetDefault("RESETBY", ""));
        gauge->Attach(createInstrument(c, r, id, gauge->m_Name, gauge));
        c.BindItem(id, gauge);
    } catch (const CRpnError& e) {
        throw CTagCompiler_Error(24, e.Description());
    }
    c.SeqDraw()->Advance();
    return 1;
}

int CTagHnd_BAR::Tag_Open() {
    CTagCompiler& c = *m_pCompiler;
    const std::string name = Param_GetDefault("NAME", "");
    const std::string value = Param_Get("VALUE");
    const double max = readDouble(*this, "MAX", 1.0);
    const double red = readDouble(*this, "REDLIMIT", max);
    const double min = readDouble(*this, "MIN", -1.0);
    // A bar whose scale cannot be laid out would fail at every paint: refuse it here, where
    // the page's author sees the message.
    CScale check;
    check.SetRange(min, max);
    auto bar = std::make_shared<CBarCtrl>();
    bar->m_Name = Param_GetDefault("ALT", name.c_str());
    const Pellam::Rect r = box(*this, 10, 10);
    const int id = c.SeqDraw()->AddItem(name, 21, value, "", Param_GetDefault("UPDATEDBY", ""), "");
    auto item = std::make_shared<CTagBarItem>(&c, bar, value);
    item->Attach(createInstrument(c, r, id, bar->m_Name, bar));
    c.BindItem(id, item);
    bar->SetRange(min, max, red);
    bar->SetValue(c.FormOut_GetDbl(value.c_str(), 0.0));
    c.SeqDraw()->Advance();
    return 1;
}

int CTagHnd_LIGHT::Tag_Open() {
    CTagCompiler& c = *m_pCompiler;
    const std::string name = Param_GetDefault("NAME", "");
    const std::string value = Param_Get("VALUE");
    const std::string bounds = Param_GetList("BOUNDS", 3);
    try {
        auto lamp = std::make_shared<CTagLightCtrl>(&c, Param_GetDefault("ALT", name.c_str()), bounds, value);
        lamp->SetValue(lamp->ReadValue());
        const Pellam::Rect r = box(*this, 15, 40);
        const int id = c.SeqDraw()->AddItem(name, 23, value, "", Param_GetDefault("UPDATEDBY", ""),
                                            Param_GetDefault("RESETBY", ""));
        lamp->Attach(createInstrument(c, r, id, lamp->m_Name, lamp));
        c.BindItem(id, lamp);
    } catch (const CRpnError& e) {
        throw CTagCompiler_Error(24, e.Description());
    }
    c.SeqDraw()->Advance();
    return 1;
}

namespace {

int chartTag(CTagHandler& h, bool histogram) {
    CTagCompiler& c = *h.m_pCompiler;
    CSequentialDraw& d = *c.SeqDraw();
    auto chart = std::make_shared<CChartCtrl>();
    chart->m_Mode = histogram ? 1 : 0;
    const std::string xname = h.Param_Get("XNAME");
    const std::string yname = histogram ? h.Param_GetDefault("YNAME", "% Hit") : h.Param_Get("YNAME");
    const std::string zname = histogram ? "" : h.Param_GetDefault("ZNAME", "");
    chart->m_Background = h.Param_GetDefault("BACKGROUND", "RGB(255,255,255)");
    chart->m_Foreground = h.Param_GetDefault("FOREGROUND", "RGB(0,0,0)");
    chart->m_Grid = h.Param_GetDefault("GRID", "");
    chart->m_TimeMin = h.Param_GetDefault("TIMEMIN", "0");
    chart->m_TimeMax = h.Param_GetDefault("TIMEMAX", "10");
    chart->m_Width = h.Param_GetDefault("WIDTH", "1");
    chart->m_XMin = h.Param_GetDefault("XMIN", "-10");
    chart->m_XMax = h.Param_GetDefault("XMAX", "10");
    chart->m_YMin = h.Param_GetDefault("YMIN", histogram ? "100" : "-10");
    chart->m_YMax = h.Param_GetDefault("YMAX", histogram ? "0" : "10");
    chart->m_Y2Source = h.Param_GetDefault("Y2NAME", "");
    chart->m_Y2Min = h.Param_GetDefault("Y2MIN", "1");
    chart->m_Y2Max = h.Param_GetDefault("Y2MAX", "-1");
    if (histogram) {
        chart->m_XStep = h.Param_GetDefault("XSTEP", "1");
    } else {
        chart->m_XOffset = h.Param_GetDefault("XOFFSET", "0.0");
        chart->m_FlatEnds = h.Param_IsDefined("FLATENDS") != 0;
    }
    chart->m_MarkerHalf = d.CharWidth();
    const int rows = h.Param_GetIntDefault("ROWS", 15);
    const int cols = h.Param_GetIntDefault("COLS", 40);
    try {
        if (!histogram) {
            chart->SetSymbol(h.Param_GetDefault("SYMBOL", "Line"));
        }
        Pellam::Rect r;
        bool visible = true;
        if (h.Param_IsDefined("ATTACH2PREV")) {
            const int last = d.FirstId() + d.ItemCount() - 1;
            auto* previous = d.ItemCount() > 0 && d.GetItemKind(last) == 22
                                 ? dynamic_cast<CChartCtrl*>(c.BoundItem(last))
                                 : nullptr;
            if (!previous) {
                throw CTagCompiler_Error(28);
            }
            chart->AttachTo(previous);
            r = previous->Head()->PlotRect();
            visible = false;
        } else {
            r = d.PlaceBlock(static_cast<long long>(cols) * d.CharWidth(),
                             static_cast<long long>(rows) * d.LineHeight());
        }
        const int id = d.AddItem("Chart", 22, "", "", h.Param_GetDefault("UPDATEDBY", ""),
                                 h.Param_GetDefault("RESETBY", ""));
        chart->Create(&c, xname, yname, zname);
        chart->SetControl(createInstrument(c, r, id, "Chart", chart, visible));
        c.BindItem(id, chart);
    } catch (const CRpnError& e) {
        throw CTagCompiler_Error(24, e.Description());
    }
    d.Advance();
    return 1;
}

} // namespace

int CTagHnd_CHART::Tag_Open() { return chartTag(*this, false); }
int CTagHnd_HIST_HIT::Tag_Open() { return chartTag(*this, true); }
