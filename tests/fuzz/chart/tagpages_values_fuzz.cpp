// Loads arbitrary bytes as a serialised page-value table and its pages, then stores and
// looks the table up.
#include "chart/tagpages/tag_handlers.h"
#include "platform/mfc/mfc_archive.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CTagCompiler c(CPellam_TagTable, kPellamTagCount);
    try {
        CMfcArchive in(std::vector<unsigned char>(data, data + size));
        c.Serialize(in);
    } catch (const CArchiveIoError&) {
        return 0;
    }
    for (int i = 0; i < c.FormOut_GetSize(); ++i) {
        c.FormOut_Get(c.FormOut_GetKey(i));
        c.FormOut_GetAlValue(i);
    }
    CMfcArchive out;
    c.Serialize(out);
    return 0;
}
