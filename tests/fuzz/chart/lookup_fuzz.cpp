// Reads arbitrary text as a lookup file: as a conversion table (converted at a few points), as
// data columns, and as a lap segment file.
#include "chart/rundoc/rt_aux_file.h"
#include "chart/rundoc/rt_aux_val_stretch.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    double tolerance = 0.0;
    std::vector<double> table;
    if (CRtAux_FileLookup::ReadTable(text, tolerance, table)) {
        for (double x : {-1e300, -1.0, 0.0, 0.5, 1e300}) {
            (void)CRtAux_FileLookup::Convert(table, x);
        }
    }
    std::vector<float> values;
    for (int column : {0, 1, 3}) {
        CRtAux_FileBuffer::ReadColumn(text, column, tolerance, values);
    }
    // The same text as a lap segment file.
    CRtAux_ValStretch track;
    track.Read_ConvText(text);
    (void)track.LapLength();
    return 0;
}
