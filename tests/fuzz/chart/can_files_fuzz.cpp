// The CAN text files of the library folder: the first byte picks the device error texts, the
// alias file or the CAN identifier table; the rest is the file.
#include "chart/rundoc/candev_par_table.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 3) {
    case 0:
        CANDEV_Error::ClearTexts();
        CANDEV_Error::ParseTexts(text);
        CANDEV_Error(0x10000 + (data[0] << 4), 0, "").Description();
        break;
    case 1:
        CANDEV_ParTable::Alias_Clear();
        CANDEV_ParTable::Alias_Parse(text);
        CANDEV_ParTable::Alias_Find("a");
        break;
    default: {
        CANDEV_ParTable::CanIdTable_Clear();
        CANDEV_ParTable::CanIdTable_Parse(text);
        CANDEV_ParTable table;
        table.Template_Compile("TYPE=1 [_CANID] PARCODE=WORD [_NAME] PARCODE=STRING");
        std::vector<std::string> values;
        CANDEV_ValueBinding bind(table, values);
        table.Value_SetText("_CANID", "x30");
        CANDEV_ParTable::CanIdTable_Match(table, "_CANID");
        for (std::size_t r = 0; r < CANDEV_ParTable::CanIdTable_Rows().size(); ++r) {
            CANDEV_ParTable::CanIdTable_ApplyRow(table, static_cast<int>(r));
        }
        break;
    }
    }
    return 0;
}
