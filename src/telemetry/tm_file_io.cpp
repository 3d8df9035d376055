// Writing and reading the telemetry file as a whole.
#include "telemetry/tm_file.h"

#include "core/error.h"
#include "platform/fs/file_system.h"
#include "platform/fs/regular_file.h"
#include "platform/fs/temporary_files.h"
#include "telemetry/tm_bytes_local.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace VykTelemetry {

namespace {

constexpr const char* kTmIoClass = "KorvexFileDataLoggerTmFile";
constexpr const char* kTempSuffix = ".tmp";  // the file being written, renamed when complete
// The header, every lap record, a sample section of at most 2 GiB and the tags: anything larger
// is no telemetry file.
constexpr long long kTmMaxFileBytes = 4LL << 30;

// Closes on scope exit.
struct StreamCloser {
    std::FILE* file;
    ~StreamCloser() {
        if (file != nullptr)
            std::fclose(file);
    }
};

// Writes the text as an int32 length (characters + 1) and the characters with a NUL, cut to
// 255 characters so the length never exceeds what a reader accepts.
bool writeTagText(std::FILE* file, const std::string& text) {
    char buffer[kTmMaxTagText + 1] = {};
    const std::size_t length = std::min<std::size_t>(text.size(), kTmMaxTagText);
    std::memcpy(buffer, text.data(), length);
    std::vector<unsigned char> prefix;
    TmBytes::putI32(prefix, static_cast<std::int32_t>(length + 1));
    return std::fwrite(prefix.data(), 1, 4, file) == 4 && std::fwrite(buffer, 1, length + 1, file) == length + 1;
}

[[noreturn]] void throwRead(const char* message) { throw VykError::Error(message, kTmIoClass, "_Load_from_disk"); }

} // namespace

int KorvexFileDataLoggerTmFile::Write_to_disk(const std::string& path, const std::vector<PellamTag>& tags) {
    const std::string temporary = path + kTempSuffix;
    const std::string nativeTemporary = VykPlatform::toNativePath(temporary);
    // Made new as a regular file: a FIFO under the name would hold the game in its open, a link
    // would have the run written over the file it names.
    std::string why;
    std::FILE* file = VykPlatform::openSaveTemporary(nativeTemporary, &why);
    if (file == nullptr)
        throw VykError::Error("TM_ERROR__FILE_NOT_OPENED: " + nativeTemporary + " cannot be created: " + why, kTmIoClass,
                              "Write_to_disk");
    bool closed = false;
    // Whatever fails below, the partial file goes and the target stays as it was. A failed write
    // is told with the system's cause after the message ("No space left on device"), read before
    // the clean-up sets errno again.
    auto fail = [&](const char* message, bool hasCause = true) {
        const int error = errno;
        if (!closed)
            std::fclose(file);
        VykPlatform::removeFile(temporary);
        VykPlatform::forgetTemporaryFile(nativeTemporary);
        std::string text = message;
        if (hasCause && error != 0)
            text += std::string(": ") + std::strerror(error);
        throw VykError::Error(text, kTmIoClass, "Write_to_disk");
    };
    errno = 0;

    const std::vector<unsigned char> head = encodeHeader();
    if (std::fwrite(head.data(), 1, kTmHeaderBytes, file) != static_cast<std::size_t>(kTmHeaderBytes))
        fail("Write of header failed.");
    const std::size_t lapBytes = head.size() - kTmHeaderBytes;
    if (lapBytes > 0 && std::fwrite(head.data() + kTmHeaderBytes, 1, lapBytes, file) != lapBytes)
        fail("Write of lap record failed");
    if (!_saveBuffer)
        fail("Attempt to save without a save buffer", false);
    if (_saveBuffer->writeTo(file) != kTmDone)
        fail("UNknown error writing save buffer");

    std::vector<unsigned char> count;
    TmBytes::putI32(count, static_cast<std::int32_t>(tags.size()));
    if (std::fwrite(count.data(), 1, 4, file) != 4)
        fail("UNknown error writing save buffer");
    for (const PellamTag& tag : tags)
        if (!writeTagText(file, tag.getName()) || !writeTagText(file, tag.getValue()))
            fail("UNknown error writing save buffer");

    closed = true;
    if (!VykPlatform::flushAndClose(file))
        fail("UNknown error writing save buffer");
    if (!VykPlatform::renameFile(temporary, path))
        fail("TM_ERROR__FILE_NOT_OPENED");
    VykPlatform::forgetTemporaryFile(nativeTemporary);
    return kTmDone;
}

void KorvexFileDataLoggerTmFile::_Load_from_disk() {
    // Only a regular file: a FIFO or device named as the telemetry file would hold the reader
    // in its open, or feed it for ever.
    VykPlatform::RegularFileResult result = VykPlatform::RegularFileResult::kOk;
    std::FILE* file = VykPlatform::openRegularFile(_path, kTmMaxFileBytes, &result);
    if (file == nullptr)
        throw VykError::Error(std::string("TM_ERROR__FILE_NOT_OPENED: ") + _path + " " + VykPlatform::describe(result),
                              kTmIoClass, "_Load_from_disk");
    StreamCloser closer{file};
    loadFromStream(file);
}

std::unique_ptr<KorvexFileDataLoggerTmFile> KorvexFileDataLoggerTmFile::fromBytes(const void* bytes, std::size_t size) {
    auto image = std::make_unique<KorvexFileDataLoggerTmFile>(std::string());
    // fmemopen refuses an empty buffer; an empty file is one too short for its header.
    if (size == 0)
        throwRead("TM_ERROR__READ_FAILED: expected header was not completely read");
    std::FILE* file = ::fmemopen(const_cast<void*>(bytes), size, "rb");
    if (file == nullptr)
        throwRead("TM_ERROR__FILE_NOT_OPENED");
    StreamCloser closer{file};
    image->loadFromStream(file);
    return image;
}

void KorvexFileDataLoggerTmFile::loadFromStream(std::FILE* file) {
    using namespace TmBytes;
    long long fileBytes = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        fileBytes = std::ftell(file);
    std::rewind(file);

    // Header, field by field.
    unsigned char head[kTmHeaderBytes];
    if (std::fread(head, 1, kTmHeaderBytes, file) != static_cast<std::size_t>(kTmHeaderBytes))
        throwRead("TM_ERROR__READ_FAILED: expected header was not completely read");
    TmHeader header;
    std::memcpy(header.description, head + 76, kTmDescriptionBytes);
    header.bytesPerSample = getI32(head + 332);
    header.channelCount = getI32(head + 336);
    for (int i = 0; i < kTmMaxChannels; ++i) {
        const unsigned char* record = head + 340 + 48 * i;
        TmChannelRecord& channel = header.channels[i];
        channel.reserved = getI32(record);
        std::memcpy(channel.name, record + 4, kTmChannelNameBytes);
        channel.name[kTmChannelNameBytes - 1] = '\0';
        channel.numBytes = getI32(record + 36);
        channel.min = getF32(record + 40);
        channel.max = getF32(record + 44);
    }
    header.samplePeriodMs = getI32(head + 3412);
    header.sampleCount = getI32(head + 3416);
    header.reserved = getI32(head + 3420);
    header.dataSetCount = getI32(head + 3424);
    for (int i = 0; i < kTmMaxDataSets; ++i) {
        const unsigned char* r = head + 3428 + 28 * i;
        header.dataSets[i] = {getI32(r), getI32(r + 4), getI32(r + 8), getI32(r + 12),
                              getI32(r + 16), getI32(r + 20), getI32(r + 24)};
    }
    header.lapCount = getI32(head + 3988);

    if (header.lapCount > kTmMaxLaps)
        throwRead("TM_ERROR__READ_FAILED: too many lap records requested");
    // Nothing of the header is trusted: the channels must describe the sample record exactly.
    if (header.lapCount < 0)
        throwRead("TM_ERROR__READ_FAILED: bad lap record count");
    if (header.channelCount < 0 || header.channelCount > kTmMaxChannels)
        throwRead("TM_ERROR__READ_FAILED: bad channel count");
    int recordBytes = 0;
    for (int i = 0; i < header.channelCount; ++i) {
        if (header.channels[i].numBytes < 1 || header.channels[i].numBytes > 4)
            throwRead("TM_ERROR__READ_FAILED: bad channel definition");
        recordBytes += header.channels[i].numBytes;
    }
    if (header.bytesPerSample != recordBytes || recordBytes > kTmMaxSampleBytes)
        throwRead("TM_ERROR__READ_FAILED: bad bytes per sample");
    if (header.dataSetCount < 0 || header.dataSetCount > kTmMaxDataSets)
        throwRead("TM_ERROR__READ_FAILED: bad data set count");
    if (header.sampleCount < 0 || (header.sampleCount > 0 && recordBytes == 0))
        throwRead("TM_ERROR__READ_FAILED: bad sample count");
    const long long sampleBytes = static_cast<long long>(header.sampleCount) * recordBytes;
    const long long lapBytes = static_cast<long long>(header.lapCount) * kTmLapRecordBytes;
    if (sampleBytes > 0x7FFFFFFF ||
        (fileBytes >= 0 && kTmHeaderBytes + lapBytes + sampleBytes > fileBytes && kTmHeaderBytes + lapBytes <= fileBytes))
        throwRead("TM_ERROR__READ_FAILED: expected sample section was not completely read");

    _header = header;
    computeChannelOffsets();
    clearLaps();
    _header.lapCount = header.lapCount;
    for (int i = 0; i < header.lapCount; ++i) {
        unsigned char r[kTmLapRecordBytes];
        if (std::fread(r, 1, kTmLapRecordBytes, file) != static_cast<std::size_t>(kTmLapRecordBytes))
            throwRead("TM_ERROR__READ_FAILED: expected lap record was not completely read");
        TmLapRecord lap{getI32(r), getI32(r + 4), getI32(r + 8), getI32(r + 12), getI32(r + 16)};
        // A lap's samples lie inside the sample section (empty laps have last = first - 1). The
        // bounds are compared in 64 bits: first - 1 of a first sample of INT_MIN would overflow.
        const long long first = lap.firstSample;
        const long long last = lap.lastSample;
        const bool empty = last == first - 1;
        const bool inside = first >= 0 && last < header.sampleCount && last >= first - 1;
        if (!inside && !(empty && first >= 0 && first <= header.sampleCount))
            throwRead("TM_ERROR__READ_FAILED: bad lap record");
        _laps[i] = lap;
    }

    _saveBuffer = std::make_unique<KorvexFileDataLoggerSaveBuffer>(file, static_cast<int>(sampleBytes),
                                                                   std::max(1, recordBytes));
    if (_saveBuffer->getRecordCount() != header.sampleCount && recordBytes > 0)
        throwRead("TM_ERROR__READ_FAILED: expected sample section was not completely read");

    // Tags: a missing count means none.
    _tags.clear();
    unsigned char word[4];
    if (std::fread(word, 1, 4, file) != 4)
        return;
    const std::int32_t tagCount = getI32(word);
    const long long position = std::ftell(file);
    // Each tag takes at least two lengths and two characters.
    if (tagCount < 0 || (fileBytes >= 0 && static_cast<long long>(tagCount) * 10 > fileBytes - position))
        throwRead("Error during file read. EOF?");
    auto readText = [&]() {
        unsigned char lengthBytes[4];
        if (std::fread(lengthBytes, 1, 4, file) != 4)
            throwRead("Error during file read. EOF?");
        const std::int32_t length = getI32(lengthBytes);
        if (length < 1 || length > kTmMaxTagText + 1)
            throwRead("Error during file read. Bad numCharsToRead from disk");
        char buffer[kTmMaxTagText + 1];
        if (std::fread(buffer, 1, static_cast<std::size_t>(length), file) != static_cast<std::size_t>(length))
            throwRead("Error during file read. EOF?");
        return std::string(buffer, strnlen(buffer, static_cast<std::size_t>(length)));
    };
    _tags.reserve(static_cast<std::size_t>(tagCount));
    for (std::int32_t i = 0; i < tagCount; ++i) {
        std::string name = readText();
        std::string value = readText();
        _tags.emplace_back(std::move(name), std::move(value));
    }
}

} // namespace VykTelemetry
