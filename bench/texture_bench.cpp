// A texture's way to the device: decode a 256 x 256 file (TGA run-length and DXT5), convert it
// to a 16-bit device format with its mip-map chain, against a baseline of copying the decoded
// pixels once. Run: build/release/bench/texture_bench (built with -DVYK_BUILD_BENCH=ON).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/render/qm_dev_image_converter.h"
#include "engine/render/qm_image_readers.h"
#include "engine/render/qm_pixel_conversion.h"
#include "engine/scene/qm_mem_stream.h"
#include "texture_builder/texture_writers.h"

namespace {

// Used for both width and height, so at four bytes a pixel the decoded top level is 256 * 256 * 4
// = 262144 bytes.
constexpr std::uint32_t kSide = 256;  // pixels

// Makes the input in memory: one line of texture source describing a gradient is parsed, and its
// image is encoded in the format named by encoding. at(0) throws std::out_of_range if the parse
// gave no line, so nothing is measured on an absent image.
std::vector<std::uint8_t> fileOf(const char* encoding) {
    std::vector<VykTextureBuilder::TextureLine> lines;
    std::string error;
    VykTextureBuilder::ParseSource("t x " + std::to_string(kSide) + " " + std::to_string(kSide) +
                                       " gradient 10,60,200,255 240,200,40,128\n",
                                   lines, error);
    std::vector<std::uint8_t> file;
    VykTextureBuilder::Encode(lines.at(0).m_kImage, encoding, file, error);
    return file;
}

// The stream reads the caller's bytes, so file must outlive the call; a temporary from fileOf
// does, as it lives to the end of the calling statement. The raw pointer returned has to go
// straight into a QmRef, as the callers do.
template <class Reader>
QmPixelData* decode(const std::vector<std::uint8_t>& file) {
    Reader reader;
    QmMemStream stream(file.data(), static_cast<std::uint32_t>(file.size()));
    return reader.ReadPixels(stream, nullptr);
}

// Decoding happens before the loop, so the timed part is one memcpy of level 0 into a buffer
// allocated once.
void baselineCopy(benchmark::State& state) {
    QmRef<QmPixelData> source = decode<QmTgaFileReader>(fileOf("tga-rle-rgba32"));
    std::vector<std::uint8_t> copy(source->GetSizeInBytes(0));
    for (auto _ : state) {
        std::memcpy(copy.data(), source->GetPixels(), copy.size());
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(baselineCopy)->Unit(benchmark::kMicrosecond);

void tgaDecode(benchmark::State& state) {
    const std::vector<std::uint8_t> file = fileOf("tga-rle-rgba32");
    for (auto _ : state) {
        // The image is released at the end of each pass, so its allocation and freeing are part of
        // the measured time.
        QmRef<QmPixelData> image = decode<QmTgaFileReader>(file);
        benchmark::DoNotOptimize(image.Get());
    }
}
BENCHMARK(tgaDecode)->Unit(benchmark::kMicrosecond);

// Unlike tgaDecode, the file is read before the loop and stays compressed; only the expansion of
// the DXT5 blocks is timed.
void dxt5Decode(benchmark::State& state) {
    QmRef<QmPixelData> compressed = decode<QmDdsFileReader>(fileOf("dds-dxt5"));
    for (auto _ : state) {
        QmRef<QmPixelData> image = QmPixelConversion::DecodeDxt(*compressed);
        benchmark::DoNotOptimize(image.Get());
    }
}
BENCHMARK(dxt5Decode)->Unit(benchmark::kMicrosecond);

void mipChain(benchmark::State& state) {
    QmRef<QmPixelData> source = decode<QmTgaFileReader>(fileOf("tga-rle-rgba32"));
    for (auto _ : state) {
        QmRef<QmPixelData> chain = QmPixelConversion::BuildMipChain(*source, nullptr);
        benchmark::DoNotOptimize(chain.Get());
    }
}
BENCHMARK(mipChain)->Unit(benchmark::kMicrosecond);

// The whole way: file bytes to an ARGB4444 image with its chain.
void decodeConvertAndChain(benchmark::State& state) {
    const std::vector<std::uint8_t> file = fileOf("tga-rle-rgba32");
    // One converter serves all passes, so its construction is not timed.
    QmDevImageConverter converter;
    for (auto _ : state) {
        QmRef<QmPixelData> image = decode<QmTgaFileReader>(file);
        QmRef<QmPixelData> device = converter.Convert(image, QmDevImageConverter::ARGB4444, nullptr, true);
        benchmark::DoNotOptimize(device.Get());
    }
}
BENCHMARK(decodeConvertAndChain)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
