// Reads arbitrary bytes as a telemetry file and decodes every channel of every lap.
#include "core/error.h"
#include "telemetry/tm_file.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A private folder: the file layer lists a file's folder, and /tmp may hold thousands.
    static const std::string path = [] {
        char pattern[] = "/tmp/vyk_tmf_fuzz_XXXXXX";
        const char* folder = mkdtemp(pattern);
        return std::string(folder != nullptr ? folder : "/tmp") + "/input.TMF";
    }();
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    try {
        VykTelemetry::KorvexFileDataLoggerTmFile image(path);
        std::vector<float> values(16);  // enough to reach every decoding path, fast to repeat
        for (int lap = 0; lap < image.Get_Lap_Count(); ++lap) {
            image.findLap(0, image.getLap(lap).lapKey);
            for (int channel = 0; channel < image.Get_Channel_Count(); ++channel) {
                int count = 0;
                image.Get_Channel_Data(16, channel, lap, count, values.data());
            }
        }
    } catch (const VykError::Error&) {
    }
    return 0;
}
