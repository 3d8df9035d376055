// Reads arbitrary bytes as a telemetry file, in memory, and decodes every channel of every lap.
#include "core/error.h"
#include "telemetry/tm_file.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const auto image = VykTelemetry::KorvexFileDataLoggerTmFile::fromBytes(data, size);
        std::vector<float> values(16);  // enough to reach every decoding path, fast to repeat
        for (int lap = 0; lap < image->Get_Lap_Count(); ++lap) {
            image->findLap(0, image->getLap(lap).lapKey);
            // A lap that was read lies inside the samples: never a negative count.
            if (image->getLapSampleRange(lap).sampleCount < 0) __builtin_trap();
            for (int channel = 0; channel < image->Get_Channel_Count(); ++channel) {
                int count = 0;
                image->Get_Channel_Data(16, channel, lap, count, values.data());
            }
        }
    } catch (const VykError::Error&) {
    }
    return 0;
}
