#pragma once
// The telemetry file (.TMF) and its in-memory image.
//
// A file holds one logged run: a 3992-byte header with up to 64 channel definitions and 20
// data-set records, up to 100 lap records of 20 bytes, the samples as fixed-length records of
// quantised or raw values, and a list of name/value text tags. All integers are 32-bit signed,
// all floats 32-bit IEEE, little-endian, no padding.
//
// KorvexFileDataLoggerTmFile is filled by the file data logger while a run is recorded and
// written once at the end (Write_to_disk: a temporary file, flushed, then renamed over the
// target, so a failed write never leaves a partial file). Constructed with a path it reads
// that file instead (the converter uses this side); every count, size and index of the file
// is checked against the file's length before use and a bad file is refused with a
// "TM_ERROR__READ_FAILED" error. Errors are VykError::Error with the class name
// "KorvexFileDataLoggerTmFile"; state queries answer result codes (below). Main thread only.

#include "telemetry/tm_save_buffer.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace VykTelemetry {

inline constexpr int kTmHeaderBytes = 3992;
inline constexpr int kTmLapRecordBytes = 20;
inline constexpr int kTmMaxChannels = 64;
inline constexpr int kTmMaxDataSets = 20;
inline constexpr int kTmMaxLaps = 100;
inline constexpr int kTmMaxSampleBytes = 128;     // a sample record's length at most
inline constexpr int kTmChannelNameBytes = 32;
inline constexpr int kTmDescriptionBytes = 256;
inline constexpr int kTmMaxTagText = 255;         // characters of a tag name or value

// Result codes of the file image and its save buffer.
enum TmResult : int {
    kTmDone = 0,
    kTmDataSetsUsed = 1,
    kTmAlreadySaving = 4,
    kTmNotSaving = 5,
    kTmNotPrepared = 6,
    kTmAlreadyPrepared = 7,
    kTmNoChannels = 9,
    kTmExhaustedOrFull = 10,
    kTmNoMemory = 11,
    kTmBadRecordIndex = 12,
    kTmWriteFailed = 14,
    kTmFailedState = 17,
    kTmBadChannelIndex = 19,
    kTmTooManyChannels = 21,
    kTmSampleTooLong = 22,
    kTmBadKey = 23,
    kTmNoFileImage = 24,
    kTmLapTableFull = 25  // a lap key change with 100 lap records in use: nothing stored
};

// Save states.
enum TmSaveState : int {
    kTmStateNotPrepared = -1,
    kTmStateOff = 0,
    kTmStateSaving = 1,
    kTmStateDataSetsExhausted = 2,
    kTmStateFailed = 3
};

struct TmChannelRecord {
    std::int32_t reserved = 0;
    char name[kTmChannelNameBytes] = {};  // NUL-terminated, at most 31 characters
    std::int32_t numBytes = 0;            // 1 to 3 quantised, 4 raw float
    float min = 0.0f;                     // stored range, after scaling
    float max = 0.0f;
};

struct TmDataSetRecord {
    std::int32_t valueA = 0;
    std::int32_t valueB = 0;
    std::int32_t valueC = 0;
    std::int32_t firstSample = -1;
    std::int32_t lastSample = -1;  // firstSample - 1 while empty
    std::int32_t firstLap = -1;
    std::int32_t currentLap = 0;
};

struct TmLapRecord {
    std::int32_t lapKey = -1;
    std::int32_t nextLap = -1;     // next lap of the same data set; -1 for the latest
    std::int32_t endTimeMs = -1;   // ms; -1 for the latest
    std::int32_t firstSample = -1;
    std::int32_t lastSample = -1;  // firstSample - 1 while empty
};

// The samples a lap holds, never negative; counted in 64 bits so that no pair of bounds overflows.
inline long long tmLapSampleCount(const TmLapRecord& lap) {
    const long long count = static_cast<long long>(lap.lastSample) - lap.firstSample + 1;
    return count > 0 ? count : 0;
}

struct TmHeader {
    char description[kTmDescriptionBytes] = {};  // NUL-padded; unterminated at 256 characters
    std::int32_t bytesPerSample = 0;
    std::int32_t channelCount = 0;
    TmChannelRecord channels[kTmMaxChannels];
    std::int32_t samplePeriodMs = 0;  // ms between samples
    std::int32_t sampleCount = 0;
    std::int32_t reserved = -1;
    std::int32_t dataSetCount = 0;
    TmDataSetRecord dataSets[kTmMaxDataSets];
    std::int32_t lapCount = 0;
};

// What findLap and getLapSampleRange give; 0, 0, -1, -1, 0 when nothing matches.
struct TmLapSampleRange {
    int bytesPerSample = 0;
    int sampleCount = 0;
    int firstSample = -1;
    int lastSample = -1;
    int channelCount = 0;
};

class PellamTag {
public:
    PellamTag(std::string name, std::string value) : _name(std::move(name)), _value(std::move(value)) {}
    virtual ~PellamTag() = default;
    PellamTag(const PellamTag&) = default;
    PellamTag& operator=(const PellamTag&) = default;

    const std::string& getName() const { return _name; }
    const std::string& getValue() const { return _value; }

private:
    std::string _name;
    std::string _value;
};

// The stored integer of a value v in a 1- to 3-byte channel over [min, max]. v is clamped to
// the range; NaN stores min, +inf max, -inf min; the top of the range never wraps to 0.
std::uint32_t quantiseTmValue(float value, int numBytes, float min, float max);
// q * step + min with step = (max - min) / (2^(8 numBytes) - 1) as a float.
float dequantiseTmValue(std::uint32_t stored, int numBytes, float min, float max);

class KorvexFileDataLoggerTmFile {
public:
    // Reads `path` (Windows name, through the file layer) when it is not empty.
    explicit KorvexFileDataLoggerTmFile(std::string path);
    // A telemetry file read from its bytes in memory, checked as a file on disk is; throws as
    // the path constructor does.
    static std::unique_ptr<KorvexFileDataLoggerTmFile> fromBytes(const void* bytes, std::size_t size);
    virtual ~KorvexFileDataLoggerTmFile();
    KorvexFileDataLoggerTmFile(const KorvexFileDataLoggerTmFile&) = delete;
    KorvexFileDataLoggerTmFile& operator=(const KorvexFileDataLoggerTmFile&) = delete;

    // --- recording ---
    // name: up to 32 bytes, the last forced to NUL. Ignored when 64 channels exist.
    void defineChannel(const char* name, int numBytes, float min, float max);
    void redefineChannel(int index, int numBytes, float min, float max);
    void setSamplePeriodMs(int milliseconds) { _header.samplePeriodMs = milliseconds; }
    void setChunkBytes(int bytes) { _chunkBytes = bytes; }
    void setCapacityBytes(int bytes) { _capacityBytes = bytes; }
    void setDescription(const std::string& text);
    bool isUsable() const { return _saveState != kTmStateFailed; }
    void setUsable(bool usable) { _saveState = usable ? kTmStateNotPrepared : kTmStateFailed; }
    int getSaveState() const { return _saveState; }
    int prepareSave();
    int checkChannels();
    int openDataSet(int valueA, int valueB, int valueC, int lapKey);
    int stopSaving();
    int Add_Data(int lapKey, int lapTimeMs, const float* values, int count);
    // Returns 0 or throws; the target is replaced only once the whole file has been written.
    int Write_to_disk(const std::string& path, const std::vector<PellamTag>& tags);

    // --- reading ---
    int Lap_Record(int lapIndex, TmLapRecord& out) const;
    int Get_Channel_Data(int maxCount, int channel, int lapIndex, int& count, float* out) const;
    // Every channel of a lap at once, as Get_Channel_Data gives each (at most maxCount samples a
    // channel): channels[c] holds channel c. Throws as Lap_Record does for a bad lap.
    void getLapChannels(int lapIndex, int maxCount, std::vector<std::vector<float>>& channels) const;
    void getSample(int index, float* out) const;
    int getChannelDefinition(int index, TmChannelRecord& out) const;
    int Get_Channel_Description(int index, TmChannelRecord& out) const { return getChannelDefinition(index, out); }
    int getChannelReserved(int index) const;
    TmLapSampleRange findLap(int dataSet, int lapKey) const;
    TmLapSampleRange getLapSampleRange(int lapIndex) const;
    const std::vector<PellamTag>& getTags() const { return _tags; }

    void releaseSaveBuffer() { _saveBuffer.reset(); }
    void clearChannels();
    void clearDataSets();
    void clearLaps();

    int getSamplePeriodMs() const { return _header.samplePeriodMs; }
    int Get_Sample_Period() const { return _header.samplePeriodMs; }
    int getSampleCount() const { return _header.sampleCount; }
    int getChannelCount() const { return _header.channelCount; }
    int Get_Channel_Count() const { return _header.channelCount; }
    int getLapCount() const { return _header.lapCount; }
    int Get_Lap_Count() const { return _header.lapCount; }
    int getBytesPerSample() const { return _header.bytesPerSample; }
    int getDataSetCount() const { return _header.dataSetCount; }
    const TmHeader& getHeader() const { return _header; }
    const TmLapRecord& getLap(int index) const { return _laps[index]; }  // 0 <= index < 100
    const KorvexFileDataLoggerSaveBuffer* getSaveBuffer() const { return _saveBuffer.get(); }

    // The header and lap records laid out as in the file.
    std::vector<unsigned char> encodeHeader() const;

private:
    void computeChannelOffsets();
    void _Load_from_disk();
    void loadFromStream(std::FILE* file);
    // Channel `channel` of a sample record (0 <= channel < channelCount).
    float decodeChannel(const unsigned char* record, int channel) const;
    // False (record untouched) when index is outside the stored samples.
    bool readSampleRecord(int index, unsigned char* record) const;
    // The stored sample record itself, or null when index is outside the stored samples.
    const unsigned char* storedRecord(int index) const;
    // How many of the lap's samples a read of at most maxCount gives.
    static int wantedSamples(const TmLapRecord& lap, int maxCount);

    std::string _path;
    int _saveState = kTmStateNotPrepared;
    int _currentDataSet = -1;
    TmHeader _header;
    TmLapRecord _laps[kTmMaxLaps];
    std::unique_ptr<KorvexFileDataLoggerSaveBuffer> _saveBuffer;
    int _chunkBytes = 0;     // bytes
    int _capacityBytes = 0;  // bytes
    int _channelOffset[kTmMaxChannels] = {};
    std::vector<PellamTag> _tags;
};

} // namespace VykTelemetry
