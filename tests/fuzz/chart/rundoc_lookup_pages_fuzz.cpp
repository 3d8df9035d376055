// The files the lookup-table editor and the lap segment page read beside a run: the same bytes
// as a lookup table and as a lap file, read, listed and (the table) edited.
#include "chart/rundoc/lookup_pages.h"
#include "chart/rundoc/rt.h"
#include "chart/rundoc/rt_parms.h"

#include <cstdint>
#include "../support/scratch_file.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// The run documents' default folder, holding the file the pages read.
const std::string& defaultFolder() {
    static const std::string folder = [] {
        const std::string made = VykFuzz::makeScratchFolder("vyk_fuzz_lookup");
        CRt::Set_Default_Directory(made.c_str());
        return made;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 18))
        return 0;
    const std::string path = defaultFolder() + "fuzz.lut";
    VykFuzz::writeScratchFile(path, data, size);

    CLookupTableEditor table;
    table.Open("fuzz.lut");
    (void)table.Lines();
    table.Insert(0.5, 1.5);
    if (!table.m_Points.empty())
        table.Remove(0);
    (void)table.Lines();

    CRtDocument run;
    CRtParms parms(CRtParms::opInsert, 0, 0, &run, -1, -1, "Segments");
    CSegmentPage lap(parms);
    lap.m_sFileName = "fuzz.lut";
    if (lap.Read()) {
        (void)lap.TotalLength();
        (void)lap.Lines();
        if (!lap.m_Sections.empty()) {
            lap.Change(0, 10.0, true);
            lap.Remove(0);
        }
    }
    return 0;
}
