// Defines and compiles a channel from arbitrary text: the first line is the definition, the
// second the argument expression; a timer and a buffered source are there to be used. The
// definition is also read as a hardware channel's text, with and without a range table.
#include "chart/rundoc/rt.h"
#include "platform/mfc/timer_service.h"

#include <cstdint>

namespace {

class FuzzDocument : public CRtDocument {};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static VykPlatform::ManualTimerService timers;
    CRt::Add_All_Templates();
    std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t line = text.find('\n');
    std::string definition = text.substr(0, line);
    std::string arguments = line == std::string::npos ? std::string() : text.substr(line + 1);
    FuzzDocument doc;
    doc.SetTimerService(&timers);
    try {
        doc.Op_Add("", "T", "BogoTimer: 10[ms]", "", "", 0, 0, 0.0);
        doc.Op_Add("", "S", "SimpleBuffer: [V]", "0", "T", 0, 1, 0.0);
        doc.Op_CompileAll_AB();
        doc.Channel(1)->Buf_SetData({1.0f, 2.0f, 3.0f});
        doc.Op_Add("", "X", definition.c_str(), arguments.c_str(), "", 0, 0, 0.0);
        doc.Op_CompileAll_AB();
        doc.Op_CompileAll_C();
        std::string out;
        doc.Channel_Format_Out(2, out);
        doc.Channel_Format_Out(2, 0.015, out);
        doc.Channel_MaxFormat_Out(2, 0.0, 0.03, out);
    } catch (const CRtIoError& error) {
        (void)error.Description();
    }
    if (doc.Total_Channels() < 2) {
        return 0;
    }
    CRtIo* source = doc.Channel(1);
    int channel = 0;
    int entry = 0;
    std::string unit = "V";
    double gain = 0.0;
    double offset = 0.0;
    try {
        source->Parse_Channel_Desc("AIN", definition.c_str(), channel, unit, gain, offset);
    } catch (const CRtIoError& error) {
        (void)error.Description();
    }
    static const CRtIo_GainTable table[] = {{1, -2048, 2047, -10.0, 10.0}, {2, 0, 4095, 0.0, 5.0}, {0, 0, 0, 0.0, 0.0}};
    unit = "V";
    try {
        source->Parse_Channel_Gain(table, definition.c_str(), channel, entry, unit, gain, offset);
    } catch (const CRtIoError& error) {
        (void)error.Description();
    }
    return 0;
}
