// Writes the chart viewer's class configurations, TopFuel.kcg and ProStock.kcg, into a folder:
// one buffered channel for every channel the game's user logger records for the class, named
// as the logger names it, with the unit and decimals its scale and range call for. The viewer
// reads a run's channel records only into channels its configuration has, so the list comes
// from the logger's own tables and cannot drift from what the game records. Two pages show what
// the game writes about the run and its weather.
//
// Usage: korvex_config_builder <folder>

#include "chart/viewer/korvex_items_doc.h"
#include "dynamics/motion/car_telemetry.h"
#include "platform/fs/file_system.h"
#include "platform/mfc/message_host.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

using VykDynamics::MotionModels::CarTelemetry;

bool near(float a, float b) { return std::fabs(a - b) < 1e-3f * std::fabs(b); }

std::string unitOf(const CarTelemetry::ChannelInfo& c) {
    if (c.name.find("RPM") != std::string::npos)
        return "rpm";
    if (near(c.scale, 1.0f / 32.174f))
        return "g";
    if (near(c.scale, 0.681818f))
        return "mph";
    if (near(c.scale, 12.0f))
        return "in";
    if (near(c.scale, 180.0f / 3.14159265f))
        return "deg";
    if (c.name == "Distance" || c.name == "PosEast" || c.name == "PosNorth" || c.name == "CrossTrack")
        return "ft";
    const std::string tail = c.name.size() > 3 ? c.name.substr(c.name.size() - 3) : c.name;
    if (tail == "_Fn" || tail == "_Fx" || tail == "_Fy" || c.name == "WBar_Fn")
        return "lb";
    return "";
}

// The run's page: what the game writes about the pass, its time slip and the damage report.
const char* const kRunPage = "<TITLE>Run</TITLE>\n"
                             "Driver: <INPUT TYPE=display NAME=Driver SIZE=20> Track: <INPUT TYPE=display NAME=Track_Name SIZE=20>"
                             " Lane: <INPUT TYPE=display NAME=Lane SIZE=6><BR>\n"
                             "Date: <INPUT TYPE=display NAME=Date SIZE=12> Time: <INPUT TYPE=display NAME=Time SIZE=10><BR>\n"
                             "Reaction: <INPUT TYPE=display NAME=Time_RT SIZE=8> ET: <INPUT TYPE=display NAME=Time_ET SIZE=8>"
                             " Speed: <INPUT TYPE=display NAME=Time_MPH SIZE=8><BR>\n";
const char* const kWeatherPage = "<TITLE>Weather</TITLE>\n"
                                 "Air: <INPUT TYPE=display NAME=Weather_Air_Temp SIZE=8>"
                                 " Track: <INPUT TYPE=display NAME=Weather_Track_Temp SIZE=8>"
                                 " Humidity: <INPUT TYPE=display NAME=Weather_Humidity SIZE=8><BR>\n"
                                 "Surface: <INPUT TYPE=display NAME=Weather_Surface SIZE=12><BR>\n";

int decimalsOf(const CarTelemetry::ChannelInfo& c) {
    const float span = c.max - c.min;
    return span >= 1000.0f ? 0 : span >= 10.0f ? 1 : 3;
}

bool writeClass(const std::string& folder, const char* name, int carClass) {
    CKorvexItemsDoc config;
    const std::string timer = config.GetAllocate_Timer("BogoTimer", "T_0.025", 0.025);
    for (const CarTelemetry::ChannelInfo& c : CarTelemetry::userChannels(carClass)) {
        const std::string definition =
            "SimpleBuffer: [%." + std::to_string(decimalsOf(c)) + "lf," + unitOf(c) + "]";
        config.Op_Add("", c.name.c_str(), definition.c_str(), "0", timer.c_str(), 0, 1, 0.0);
    }
    config.Op_CompileAll_AB();
    config.Op_CompileAll_C();
    config.PageCompiler().Src_Add(kRunPage);
    config.PageCompiler().Src_Add(kWeatherPage);
    config.SetMessageHost(&VykPlatform::MessageHost::Console());
    return config.OnSaveDocument(folder + "/" + name + ".kcg");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvex_config_builder <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    VykPlatform::makeDirectory(folder);
    if (!writeClass(folder, "TopFuel", 2) || !writeClass(folder, "ProStock", 1))
        return 1;
    return 0;
}
