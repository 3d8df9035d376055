// Compiles a CAN device template from arbitrary text, then reads and writes its values and
// encodes and decodes every parameter word.
#include "chart/rundoc/candev_par_table.h"

#include <cstdint>
#include <iostream>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::ostringstream sink;
    std::cout.rdbuf(sink.rdbuf());
    sink.str(std::string());
    std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t split = text.find("\n%%\n");
    // Skips the four characters of the separator line. Without a separator, split is npos: the
    // assignments stay empty and the whole text is compiled as the template.
    std::string assignments = split == std::string::npos ? std::string() : text.substr(split + 4);
    CANDEV_ParTable table;
    try {
        table.Template_Compile(text.substr(0, split).c_str());
    } catch (const CANDEV_Error& e) {
        e.Description();
        return 0;
    }
    std::vector<std::string> values;
    // Declared after both the table and the values, so it is destroyed before either of them.
    CANDEV_ValueBinding bind(table, values);
    table.Values_Default();
    table.Values_Parse(assignments.c_str());
    std::string out;
    table.Values_Format(out);
    for (int i = 0; i < table.Param_Count(); ++i) {
        table.Entry_Check(i, table.Value_Text(i).c_str());
        table.Option_Count(i);
        table.Unit_Item(i, 1);
        std::uint32_t word = 0;
        int flags = 0;
        // Caught per parameter, so one that cannot be encoded skips only its own decode and the
        // loop goes on.
        try {
            table.Word_Encode(table.Param_Name(i).c_str(), word, flags);
            // The mask flips 16 of the 32 bits, so the decoder gets a different word from the one
            // just encoded: 0 becomes 0xA5A5A5A5.
            table.Word_Decode(table.Param_Name(i).c_str(), word ^ 0xA5A5A5A5u, flags);
        } catch (const CANDEV_Error& e) {
            e.Description();
        }
    }
    for (std::size_t t = 0; t < table.Templates().size(); ++t) {
        table.Template_Apply(static_cast<int>(t), static_cast<int>(t & 1));
    }
    return 0;
}
