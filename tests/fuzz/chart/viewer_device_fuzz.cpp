// Reads arbitrary bytes as logger memory: the upload header from a buffered image and a tach
// recorder's memory with its frame header.
#include "chart/viewer/memory_reader.h"
#include "chart/viewer/tach_upload.h"

#include <cstdint>
#include <sstream>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    KorvexChart::ByteBuffer image;
    image.m_Data.assign(data, data + size);
    KorvexChart::MemoryReader reader(KorvexChart::MemoryReader::kBuffered, 0, &image, nullptr, {});
    try {
        reader.ReadHeader();
        while (true) reader.ReadImageWordLE();
    } catch (const KorvexChart::CKorvex_Error&) {
    }
    if (size >= KorvexChart::TachUpload::kHeader + 10) {
        const int banks = KorvexChart::TachUpload::Banks(data, data + KorvexChart::TachUpload::kHeader);
        if (banks <= KorvexChart::TachUpload::kMaxBanks) {
            std::vector<std::uint8_t> memory(data + KorvexChart::TachUpload::kHeader + 10, data + size);
            std::ostringstream progress;
            KorvexChart::TachUpload::Convert(memory, data, banks, progress);
        }
    }
    return 0;
}
