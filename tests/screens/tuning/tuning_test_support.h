#pragma once
// Small tunes and layouts for the tuning screens' tests.

#include "cardata/tuning_descriptor.h"
#include "files/xml.h"
#include "screens/tuning/tuning_layout.h"

#include <string>

namespace TuningTest {

// A continuous parameter: steps spread evenly from low to high, the same in both unit systems.
inline VykResource::TuningParameter continuous(const std::string& name, int step, int steps, float low, float high) {
    return VykResource::TuningParameter(name, name, step, steps, low, high, "s", low, high, "s",
                                        VykResource::TuningParameter::kStepIndex, 0.0f, "2");
}

inline int stepOf(const VykResource::TuningDescriptor& tune, const char* name) {
    return tune.getParameter(name)->getStep();
}

inline VykVORNX::TuningLayout layoutFromText(const std::string& text) {
    VykFile::Xml document;
    document.parseText(text.c_str());
    return VykVORNX::TuningLayout(document);
}

} // namespace TuningTest
