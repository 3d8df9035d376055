// Reads arbitrary text as the viewer's colour list, paste exclusion list, QuickGraph, sensor-network names and daily quotes, and
// reads the written forms back.
#include "chart/viewer/chart_colors.h"
#include "chart/viewer/exclusion_list.h"
#include "chart/viewer/korvex_page_compiler.h"
#include "chart/viewer/quick_graph.h"
#include "chart/viewer/quotes_import.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    KorvexChart::ChartColorList colours;
    colours.LoadText(text);
    for (int i = 0; i < 4; ++i) colours.NextColour();
    colours.LoadText(colours.Text());
    KorvexChart::ExclusionList keys;
    keys.LoadText(text);
    KorvexChart::ExclusionList again;
    again.LoadText(keys.Text());
    KorvexChart::QuoteSeries quotes;
    quotes.AddText(text);
    KorvexChart::ParseQuickGraph(KorvexChart::QuickGraphText(KorvexChart::ParseQuickGraph(text)));
    CKorvexPageCompiler::ParseIONames(text);
    return 0;
}
