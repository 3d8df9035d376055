// The quick-run harness's outside input: a set-up document (Test.txt) read into its values and
// checked, and a tune file's TUNE element scanned for its parameter names.
#include "devtools/quick_run_setup.h"
#include "files/xml.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    VykFile::Xml document;
    document.parseText(text.c_str());
    VykVORNX::QuickRunSetup setup;
    setup.read(document);
    (void)setup.check();
    (void)setup.category();
    (void)setup.venueName();
    for (int i = -1; i <= setup.rangeFPS.num; ++i)
        (void)setup.rangeFPS.interpolate(i);
    for (const std::string& name : VykVORNX::tuneElementNames(text))
        (void)VykVORNX::isPlainTuneFileName(name);
    return 0;
}
