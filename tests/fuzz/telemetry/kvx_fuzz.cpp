// Reads arbitrary bytes as an archive-form run file, record by record.
#include "chart/viewer/ud_archive.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The static initialiser sets the variable once per process, before the first archive is
    // built, replacing any value already there.
    static const bool rooted = setenv("VYK_KORVEX_DATA", "/tmp", 1) == 0;
    (void)rooted;
    UDataByteArchive bytes(std::vector<unsigned char>(data, data + size));
    try {
        int headerValue = 0;
        std::string configuration;
        double offset = 0.0;
        CUDataArchive archive(bytes, "fuzz", headerValue, configuration, offset);
        // 0 announces a tag and 1 a channel; any other answer ends the loop. One record asks up to
        // three times, so the loop relies on the answer holding until Tag or Channel reads it.
        while (archive.NextToken() == 0 || archive.NextToken() == 1) {
            std::string name, value;
            if (archive.NextToken() == 0) {
                archive.Tag(name, value);
            } else {
                double period = 0.0, second = 0.0;
                std::vector<float> samples;
                archive.Channel(name, period, samples, second);
            }
        }
    } catch (const CUData_Error&) {
    } catch (const UDataArchiveIoError&) {
    }
    return 0;
}
