// The one exported symbol of libhushvane.so.

#include "plugins/noise/hushvane.h"

extern "C" __attribute__((visibility("default"))) ScugFunction SCUG_Entry(std::int32_t selector) {
    return Hushvane::entry(selector);
}
