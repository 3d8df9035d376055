// Reads arbitrary text as a car file, a tire file and a tuning file; a car that reads is copied,
// given its default tune and tuned to the last step of every parameter.
#include "cardata/car_descriptor.h"
#include "core/error.h"

#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    VykFile::Xml document;
    document.parseText(text.c_str());
    try {
        if (std::unique_ptr<CarData> car = readCarFile(document)) {
            VykResource::CarDescriptor descriptor("", "fuzz.car", std::move(car));
            auto tune = descriptor.makeTuningDescriptor();
            VykResource::TunableCarDescriptor tunable(descriptor);
            tunable.tune(tune.get());
            for (const std::string& name : tune->getNames())
                tune->getParameter(name)->setStep(1 << 30);
            tunable.tune(tune.get());
            std::ostringstream listing;
            tune->dump(listing);
        }
    } catch (const VykError::Error&) {
        // A ranged gear teeth adjustment: the load function turns it into "no car".
    }
    VykFile::Xml tireDocument;
    tireDocument.parseText(text.c_str());
    try {
        readTireFile(tireDocument);
    } catch (const VykError::Error&) {
        // A tire number out of its range: refused by name, as the game's load does.
    }
    VykFile::Xml tuningDocument;
    tuningDocument.parseText(text.c_str());
    VykResource::TuningDescriptor tuning;
    if (tuning.readXml(tuningDocument)) {
        std::ostringstream written;
        tuning.writeXmlText(written);
        VykFile::Xml again;
        again.parseText(written.str().c_str());
        VykResource::TuningDescriptor back;
        back.readXml(again);
    }
    return 0;
}
