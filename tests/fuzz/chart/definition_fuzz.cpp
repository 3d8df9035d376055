// Defines and compiles a channel from arbitrary text: the first line is the definition, the
// second the argument expression; a timer and a buffered source are there to be used.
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
    return 0;
}
