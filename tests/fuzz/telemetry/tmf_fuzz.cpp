// Reads arbitrary bytes as a telemetry file and decodes every channel of every lap.
#include "core/error.h"
#include "telemetry/tm_file.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/vyk_tmf_fuzz_" + std::to_string(getpid()) + ".TMF";
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    try {
        VykTelemetry::KorvexFileDataLoggerTmFile image(path);
        std::vector<float> values(8000);
        for (int lap = 0; lap < image.Get_Lap_Count(); ++lap) {
            image.findLap(0, image.getLap(lap).lapKey);
            for (int channel = 0; channel < image.Get_Channel_Count(); ++channel) {
                int count = 0;
                image.Get_Channel_Data(8000, channel, lap, count, values.data());
            }
        }
    } catch (const VykError::Error&) {
    }
    return 0;
}
