// Reads arbitrary bytes, exactly as long as the input and with no NUL after them, as tune text
// into a small tune; every step must stay within its parameter's range. Then saves the tune.
#include "cardata/tuning_descriptor.h"
#include "screens/tuning/tune_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    VykResource::TuningDescriptor tune;
    const char* names[] = {"powerTiming", "clutchTime1", "finalDriveRatio", "a"};
    int steps = 1;
    for (const char* name : names) {
        tune.addParameter(VykResource::TuningParameter(name, name, 0, steps, 0.0f, 1.0f, "", 0.0f, 1.0f, "", 2, 0.0f, "2"));
        steps *= 4;
    }
    auto body = std::make_unique<char[]>(size);
    std::copy(data, data + size, body.get());
    VykVORNX::loadTuneText(&tune, size == 0 ? nullptr : body.get(), size);
    for (const std::string& name : tune.getNames()) {
        const VykResource::TuningParameter* p = tune.getParameter(name);
        if (p->getStep() < 0 || p->getStep() >= p->getSteps()) std::abort();
    }
    std::string text;
    VykVORNX::saveTuneText(&tune, text);
    return 0;
}
