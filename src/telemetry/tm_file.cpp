/*
 * Keeps the image of a telemetry run in memory: it packs samples into fixed-length records, groups
 * them into data sets and laps, and decodes them again. Recording goes from defineChannel to
 * prepareSave, which fixes the field offsets and makes the save buffer, then to openDataSet,
 * Add_Data per sample and stopSaving. The save state decides which of these calls is accepted. The
 * header counts, the lap table and the save buffer must agree, since the reading methods find a
 * lap's samples by index through them.
 */
#include "telemetry/tm_file.h"

#include "core/error.h"
#include "telemetry/tm_bytes_local.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace VykTelemetry {

namespace {

constexpr const char* kTmFileClass = "KorvexFileDataLoggerTmFile";

// One byte gives 255 steps, two give 65535, three give 16777215. Four would shift a 32-bit value
// by 32, which is undefined, so raw float channels must be kept away from this function.
std::uint32_t quantiserSteps(int numBytes) { return (std::uint32_t{1} << (8 * numBytes)) - 1; }

// The value of one stored unit of a 1- to 3-byte channel over [min, max].
float quantiserStep(int numBytes, float min, float max) {
    return (max - min) / static_cast<float>(quantiserSteps(numBytes));
}

// The stored units of a Width-byte field, little-endian.
template <int Width>
std::uint32_t fieldBits(const unsigned char* field) {
    std::uint32_t bits = 0;
    for (int b = 0; b < Width; ++b)
        bits |= static_cast<std::uint32_t>(field[b]) << (8 * b);
    return bits;
}

// One channel's value in a sample record: a 4-byte field holds the float itself, a narrower one
// a quantised value over the channel's range.
float decodeField(const unsigned char* record, int offset, const TmChannelRecord& channel) {
    const unsigned char* field = record + offset;
    switch (channel.numBytes) {
    case 1:
        return dequantiseTmValue(fieldBits<1>(field), 1, channel.min, channel.max);
    case 2:
        return dequantiseTmValue(fieldBits<2>(field), 2, channel.min, channel.max);
    case 3:
        return dequantiseTmValue(fieldBits<3>(field), 3, channel.min, channel.max);
    default:
        return std::bit_cast<float>(fieldBits<4>(field));
    }
}

// One channel of Width-byte fields at offset, decoded from every record into out (a missing
// record leaves its value as it was). The scale is worked out once, and the sum is
// dequantiseTmValue's, so a value decodes alike either way.
template <int Width>
void decodeDown(const std::vector<const unsigned char*>& records, int offset, const TmChannelRecord& channel,
                float* out) {
    // The conditional keeps the 4-byte case from calling quantiserStep, whose shift is defined
    // only for narrower fields.
    const float step = Width == 4 ? 0.0f : quantiserStep(Width, channel.min, channel.max);
    const float min = channel.min;
    for (std::size_t k = 0; k < records.size(); ++k) {
        // Skipping rather than writing relies on the caller having filled out beforehand;
        // getLapChannels fills it with zeros.
        if (records[k] == nullptr)
            continue;
        const std::uint32_t bits = fieldBits<Width>(records[k] + offset);
        out[k] = Width == 4 ? std::bit_cast<float>(bits) : static_cast<float>(bits) * step + min;
    }
}

} // namespace

// Rounds to the nearest step. One byte over 0 to 510 has a step of 2, so 7 becomes 3.5 + 0.5 = 4,
// which decodes to 8: the error is about half a step at most.
std::uint32_t quantiseTmValue(float value, int numBytes, float min, float max) {
    const std::uint32_t steps = quantiserSteps(numBytes);
    const float step = (max - min) / static_cast<float>(steps);
    // A ratio channel at 0/0 gives NaN: store the bottom of the range rather than garbage.
    if (std::isnan(value))
        return 0;
    // Clamping comes before the conversion to an integer, because converting a double outside the
    // range of uint32 is undefined.
    value = std::min(std::max(value, min), max);
    const double q = static_cast<double>((value - min) / step) + 0.5;
    // With min equal to max the step is 0 and the quotient 0/0 is NaN. NaN fails every ordered
    // comparison, so the negated test catches it as well as negatives, and such a channel stores
    // 0.
    if (!(q >= 0.0))
        return 0;
    // (max - min) / step may round above steps; the top must not wrap to 0 in numBytes bytes.
    if (q >= static_cast<double>(steps))
        return steps;
    return static_cast<std::uint32_t>(q);
}

float dequantiseTmValue(std::uint32_t stored, int numBytes, float min, float max) {
    return static_cast<float>(stored) * quantiserStep(numBytes, min, max) + min;
}

// An empty path leaves a blank image to record into. With a path, a load error leaves the
// constructor as an exception, so no half-read object reaches the caller.
KorvexFileDataLoggerTmFile::KorvexFileDataLoggerTmFile(std::string path) : _path(std::move(path)) {
    if (!_path.empty())
        _Load_from_disk();
}

KorvexFileDataLoggerTmFile::~KorvexFileDataLoggerTmFile() = default;

// Appends to the channel table and adds the width to the record length. The order of the calls is
// the order of the fields in a record, and of the values Add_Data expects.
void KorvexFileDataLoggerTmFile::defineChannel(const char* name, int numBytes, float min, float max) {
    if (_header.channelCount >= kTmMaxChannels)
        return;
    TmChannelRecord& channel = _header.channels[_header.channelCount];
    channel = TmChannelRecord();
    // strncpy pads a short name with NULs but leaves one of 32 or more characters unterminated,
    // hence the forced last byte.
    if (name != nullptr)
        std::strncpy(channel.name, name, kTmChannelNameBytes);
    channel.name[kTmChannelNameBytes - 1] = '\0';
    channel.numBytes = numBytes;
    channel.min = min;
    channel.max = max;
    _header.bytesPerSample += numBytes;
    ++_header.channelCount;
}

// Offsets and the save buffer's record length are taken in prepareSave, so a width has to be
// settled before that call.
void KorvexFileDataLoggerTmFile::redefineChannel(int index, int numBytes, float min, float max) {
    if (index < 0 || index >= _header.channelCount)
        return;
    TmChannelRecord& channel = _header.channels[index];
    numBytes = std::clamp(numBytes, 1, 4);
    const int newLength = _header.bytesPerSample - channel.numBytes + numBytes;
    // A width that would make the record too long is dropped while the new range is still taken:
    // widening a 1-byte channel to 4 in a 126-byte record gives 129, so it stays at 1.
    if (newLength <= kTmMaxSampleBytes) {
        channel.numBytes = numBytes;
        _header.bytesPerSample = newLength;
    }
    channel.min = min;
    channel.max = max;
}

void KorvexFileDataLoggerTmFile::setDescription(const std::string& text) {
    // Clearing first keeps the tail of a longer earlier text out of the file.
    std::memset(_header.description, 0, sizeof _header.description);
    std::memcpy(_header.description, text.data(), std::min<std::size_t>(text.size(), kTmDescriptionBytes));
}

// Widths of 2, 4 and 1 give offsets 0, 2 and 6; the unused slots after them hold the total, 7.
void KorvexFileDataLoggerTmFile::computeChannelOffsets() {
    int offset = 0;
    for (int i = 0; i < kTmMaxChannels; ++i) {
        _channelOffset[i] = offset;
        if (i < _header.channelCount)
            offset += _header.channels[i].numBytes;
    }
}

// A failed check is also kept in the save state, so openDataSet goes on refusing until
// setUsable(true) or clearChannels resets it.
int KorvexFileDataLoggerTmFile::checkChannels() {
    int result = kTmDone;
    if (_header.channelCount < 1)
        result = kTmNoChannels;
    else if (_header.channelCount > kTmMaxChannels)
        result = kTmTooManyChannels;
    else if (_header.bytesPerSample > kTmMaxSampleBytes)
        result = kTmSampleTooLong;
    if (result != kTmDone) {
        _saveState = kTmStateFailed;
        return result;
    }
    for (int i = 0; i < _header.channelCount; ++i)
        _header.channels[i].numBytes = std::clamp(_header.channels[i].numBytes, 1, 4);
    return kTmDone;
}

int KorvexFileDataLoggerTmFile::prepareSave() {
    if (_saveState == kTmStateFailed)
        return kTmDone;
    // A second call must not build a new buffer, which would drop the samples already recorded.
    if (_saveState != kTmStateNotPrepared)
        return kTmAlreadyPrepared;
    // Set before the check, because checkChannels overwrites it with the failed state when the
    // channels are bad.
    _saveState = kTmStateOff;
    const int check = checkChannels();
    if (check != kTmDone)
        return check;
    computeChannelOffsets();
    // The chunk and capacity sizes are read here once, so setChunkBytes and setCapacityBytes have
    // no effect on a buffer already made.
    _saveBuffer = std::make_unique<KorvexFileDataLoggerSaveBuffer>(_header.bytesPerSample, _chunkBytes, _capacityBytes);
    return kTmDone;
}

// Starts a data set together with its first lap. A running data set has to be ended with
// stopSaving first, or the call is refused.
int KorvexFileDataLoggerTmFile::openDataSet(int valueA, int valueB, int valueC, int lapKey) {
    switch (_saveState) {
    case kTmStateNotPrepared: return kTmNotPrepared;
    case kTmStateSaving: return kTmAlreadySaving;
    case kTmStateDataSetsExhausted: return kTmExhaustedOrFull;
    case kTmStateFailed: return kTmFailedState;
    default: break;
    }
    // Every data set opens a lap record; the format holds no more than 100.
    if (_header.lapCount >= kTmMaxLaps && _header.dataSetCount < kTmMaxDataSets)
        return kTmLapTableFull;
    _saveState = kTmStateSaving;
    // With all 20 data sets in use, this call answers kTmDataSetsUsed and later ones get
    // kTmExhaustedOrFull from the switch above.
    if (_header.dataSetCount >= kTmMaxDataSets) {
        _saveState = kTmStateDataSetsExhausted;
        return kTmDataSetsUsed;
    }
    _currentDataSet = _header.dataSetCount++;
    TmDataSetRecord& dataSet = _header.dataSets[_currentDataSet];
    dataSet.valueA = valueA;
    dataSet.valueB = valueB;
    dataSet.valueC = valueC;
    dataSet.firstSample = _header.sampleCount;
    // Last is one below first to mark an empty range: with 500 samples stored, first is 500 and
    // last 499, which tmLapSampleCount counts as 0.
    dataSet.lastSample = _header.sampleCount - 1;
    dataSet.firstLap = _header.lapCount;
    dataSet.currentLap = _header.lapCount;
    TmLapRecord& lap = _laps[_header.lapCount++];
    lap.lapKey = lapKey;
    lap.nextLap = -1;
    lap.endTimeMs = -1;
    lap.firstSample = _header.sampleCount;
    lap.lastSample = _header.sampleCount - 1;
    return kTmDone;
}

// The buffer and all counts stay, so a further openDataSet carries on numbering samples where this
// data set ended.
int KorvexFileDataLoggerTmFile::stopSaving() {
    if (_saveState != kTmStateSaving)
        return kTmNotSaving;
    _saveState = kTmStateOff;
    return kTmDone;
}

// Packs the sample, appends it, and only then updates laps and counts. The values must be in
// channel order; extra ones are ignored.
int KorvexFileDataLoggerTmFile::Add_Data(int lapKey, int lapTimeMs, const float* values, int count) {
    if (!_saveBuffer)
        throw VykError::Error("No save buffer", kTmFileClass, "Add_Data");
    if (_saveState != kTmStateSaving)
        throw VykError::Error("Attempt to add while Save Off", kTmFileClass, "Add_Data");
    if (count < _header.channelCount)
        throw VykError::Error(" Not all channels were sent", kTmFileClass, "Add_Data");

    TmDataSetRecord& dataSet = _header.dataSets[_currentDataSet];
    // Only the current lap's key is compared, so going back to an earlier key opens another record
    // instead of extending the old one.
    const bool newLap = lapKey != _laps[dataSet.currentLap].lapKey;
    // A 101st lap record would lie past the table: refuse the sample, change nothing.
    if (newLap && _header.lapCount >= kTmMaxLaps)
        return kTmLapTableFull;

    unsigned char record[kTmMaxSampleBytes];
    for (int i = 0; i < _header.channelCount; ++i) {
        const TmChannelRecord& channel = _header.channels[i];
        unsigned char* field = record + _channelOffset[i];
        std::uint32_t bits;
        // A raw channel keeps the float's exact bits; its min and max are not applied, and NaN is
        // stored as it is.
        if (channel.numBytes == 4)
            bits = std::bit_cast<std::uint32_t>(values[i]);
        else
            bits = quantiseTmValue(values[i], channel.numBytes, channel.min, channel.max);
        for (int b = 0; b < channel.numBytes; ++b)
            field[b] = static_cast<unsigned char>(bits >> (8 * b));
    }
    // Nothing in the header or lap table has changed yet, so a record the buffer refuses leaves
    // the counts matching what is stored.
    const int stored = _saveBuffer->append(record, _header.bytesPerSample);
    if (stored != kTmDone)
        return stored;

    if (newLap) {
        // The sample that brings the new key belongs to the new lap, while its lapTimeMs closes
        // the old one. With 300 samples and 2 laps, the old lap links to index 2 and the new one
        // starts at 300 with last 299, which the update below raises to 300.
        TmLapRecord& current = _laps[dataSet.currentLap];
        current.endTimeMs = lapTimeMs;
        current.nextLap = _header.lapCount;
        TmLapRecord& lap = _laps[_header.lapCount];
        lap.lapKey = lapKey;
        lap.nextLap = -1;
        lap.endTimeMs = -1;
        lap.firstSample = _header.sampleCount;
        lap.lastSample = _header.sampleCount - 1;
        dataSet.currentLap = _header.lapCount++;
    }
    dataSet.lastSample = _header.sampleCount;
    _laps[dataSet.currentLap].lastSample = _header.sampleCount;
    ++_header.sampleCount;
    return kTmDone;
}

// A bad index throws here, whereas getLapSampleRange answers it with an empty range.
int KorvexFileDataLoggerTmFile::Lap_Record(int lapIndex, TmLapRecord& out) const {
    if (lapIndex < 0 || lapIndex >= _header.lapCount)
        throw VykError::Error("TM_ERROR__BAD_LAP_RECORD_ID", kTmFileClass, "Lap_Record");
    out = _laps[lapIndex];
    return kTmDone;
}

float KorvexFileDataLoggerTmFile::decodeChannel(const unsigned char* record, int channel) const {
    return decodeField(record, _channelOffset[channel], _header.channels[channel]);
}

bool KorvexFileDataLoggerTmFile::readSampleRecord(int index, unsigned char* record) const {
    const unsigned char* stored = storedRecord(index);
    if (stored != nullptr)
        std::memcpy(record, stored, static_cast<std::size_t>(_header.bytesPerSample));
    return stored != nullptr;
}

const unsigned char* KorvexFileDataLoggerTmFile::storedRecord(int index) const {
    // The record lengths must match, or channel offsets would point into the wrong fields;
    // redefineChannel can change bytesPerSample after the buffer was made.
    if (!_saveBuffer || index < 0 || index >= _header.sampleCount || _saveBuffer->getRecordSize() != _header.bytesPerSample)
        return nullptr;
    return _saveBuffer->recordAt(index);
}

// Out needs room for channelCount floats; a sample that is not stored gives zeros.
void KorvexFileDataLoggerTmFile::getSample(int index, float* out) const {
    unsigned char record[kTmMaxSampleBytes] = {};
    const bool present = readSampleRecord(index, record);
    for (int i = 0; i < _header.channelCount; ++i)
        out[i] = present ? decodeChannel(record, i) : 0.0f;
}

// Out needs room for the smaller of maxCount and the lap's sample count. The lap is checked before
// the channel, so a bad lap is the error reported when both are wrong.
int KorvexFileDataLoggerTmFile::Get_Channel_Data(int maxCount, int channel, int lapIndex, int& count, float* out) const {
    TmLapRecord lap;
    Lap_Record(lapIndex, lap);
    count = 0;
    if (channel < 0 || channel >= _header.channelCount)
        throw VykError::Error("TM_ERROR__BAD_CHANNEL", kTmFileClass, "Get_Channel_Data");
    const int wanted = wantedSamples(lap, maxCount);
    // Only the wanted channel is decoded from each record.
    unsigned char record[kTmMaxSampleBytes] = {};
    // A record that cannot be found still takes its place as 0, so out[k] stays sample firstSample
    // + k.
    for (int k = 0; k < wanted; ++k)
        out[k] = readSampleRecord(lap.firstSample + k, record) ? decodeChannel(record, channel) : 0.0f;
    count = wanted;
    return kTmDone;
}

void KorvexFileDataLoggerTmFile::getLapChannels(int lapIndex, int maxCount, std::vector<std::vector<float>>& channels) const {
    TmLapRecord lap;
    Lap_Record(lapIndex, lap);
    const std::size_t wanted = static_cast<std::size_t>(wantedSamples(lap, maxCount));
    channels.resize(static_cast<std::size_t>(_header.channelCount));
    // The zeros stand for records that cannot be found, matching Get_Channel_Data. Vectors passed
    // in again for the next lap are resized and overwritten.
    for (std::vector<float>& channel : channels)
        channel.assign(wanted, 0.0f);
    // The lap's records are found once, then each channel is decoded down the records with
    // its field's width and scale fixed: a converter reading a hundred laps of 64 channels
    // decodes millions of values.
    std::vector<const unsigned char*> records(wanted);
    for (std::size_t k = 0; k < wanted; ++k)
        records[k] = storedRecord(lap.firstSample + static_cast<int>(k));
    for (int c = 0; c < _header.channelCount; ++c) {
        const TmChannelRecord& channel = _header.channels[c];
        const int offset = _channelOffset[c];
        float* out = channels[static_cast<std::size_t>(c)].data();
        switch (channel.numBytes) {
        case 1:
            decodeDown<1>(records, offset, channel, out);
            break;
        case 2:
            decodeDown<2>(records, offset, channel, out);
            break;
        case 3:
            decodeDown<3>(records, offset, channel, out);
            break;
        default:
            decodeDown<4>(records, offset, channel, out);
            break;
        }
    }
}

// A negative maxCount counts as 0. A lap from 1200 to 1499 holds 300 samples, so a limit of 100
// gives 100 and a limit of 1000 gives 300.
int KorvexFileDataLoggerTmFile::wantedSamples(const TmLapRecord& lap, int maxCount) {
    return static_cast<int>(std::min<long long>(tmLapSampleCount(lap), std::max(0, maxCount)));
}

// Out is reset on a bad index, so a caller that ignores the code sees an empty definition and not
// stale data.
int KorvexFileDataLoggerTmFile::getChannelDefinition(int index, TmChannelRecord& out) const {
    if (index < 0 || index >= _header.channelCount) {
        out = TmChannelRecord();
        return kTmBadChannelIndex;
    }
    out = _header.channels[index];
    return kTmDone;
}

int KorvexFileDataLoggerTmFile::getChannelReserved(int index) const {
    if (index < 0 || index >= _header.channelCount)
        return 0;
    return _header.channels[index].reserved;
}

TmLapSampleRange KorvexFileDataLoggerTmFile::getLapSampleRange(int lapIndex) const {
    if (lapIndex < 0 || lapIndex >= _header.lapCount)
        return {};
    const TmLapRecord& lap = _laps[lapIndex];
    return {_header.bytesPerSample, static_cast<int>(tmLapSampleCount(lap)), lap.firstSample, lap.lastSample,
            _header.channelCount};
}

// Follows nextLap from the data set's first lap, so laps of other data sets with the same key are
// not mixed in. When a key occurs twice in the list, the earlier lap is returned.
TmLapSampleRange KorvexFileDataLoggerTmFile::findLap(int dataSet, int lapKey) const {
    if (dataSet < 0 || dataSet >= _header.dataSetCount)
        return {};
    // Walk the data set's list; at most 100 steps, so a looped list in a damaged file ends.
    int index = _header.dataSets[dataSet].firstLap;
    for (int steps = 0; steps < kTmMaxLaps && index >= 0 && index < _header.lapCount; ++steps) {
        if (_laps[index].lapKey == lapKey)
            return getLapSampleRange(index);
        index = _laps[index].nextLap;
    }
    return {};
}

// The buffer goes too, since its record length belongs to the old channels. prepareSave is needed
// again before recording, and a failed state is lifted.
void KorvexFileDataLoggerTmFile::clearChannels() {
    for (TmChannelRecord& channel : _header.channels)
        channel = TmChannelRecord();
    _header.channelCount = 0;
    _header.bytesPerSample = 0;
    std::fill(std::begin(_channelOffset), std::end(_channelOffset), 0);
    _saveBuffer.reset();
    _saveState = kTmStateNotPrepared;
}

void KorvexFileDataLoggerTmFile::clearDataSets() {
    for (TmDataSetRecord& dataSet : _header.dataSets)
        dataSet = TmDataSetRecord();
    _header.dataSetCount = 0;
    _currentDataSet = -1;
}

// Data sets refer to laps by index; once the count is 0, findLap's bounds test turns those
// leftover indices into an empty result.
void KorvexFileDataLoggerTmFile::clearLaps() {
    for (TmLapRecord& lap : _laps)
        lap = TmLapRecord();
    _header.lapCount = 0;
}

// The order of the writes below is the file layout, which loadFromStream reads back at fixed
// offsets, so the two have to change together.
std::vector<unsigned char> KorvexFileDataLoggerTmFile::encodeHeader() const {
    const int laps = std::clamp(_header.lapCount, 0, kTmMaxLaps);
    // The zero fill supplies the 76 reserved bytes. Three laps make 3992 + 3 * 20 = 4052 bytes.
    std::vector<unsigned char> out(kTmHeaderBytes + static_cast<std::size_t>(laps) * kTmLapRecordBytes, 0);
    unsigned char* at = out.data() + 76;  // after the reserved zeros
    auto put = [&at](std::int32_t value) {
        for (int i = 0; i < 4; ++i)
            *at++ = static_cast<unsigned char>(static_cast<std::uint32_t>(value) >> (8 * i));
    };
    auto putFloat = [&put](float value) { put(static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(value))); };
    auto putBytes = [&at](const char* bytes, int size) {
        std::memcpy(at, bytes, static_cast<std::size_t>(size));
        at += size;
    };
    putBytes(_header.description, kTmDescriptionBytes);
    put(_header.bytesPerSample);
    put(_header.channelCount);
    // All 64 slots are written, used or not, at 48 bytes each: they run from 340 to 3412, which
    // keeps every later field at a fixed place.
    for (const TmChannelRecord& channel : _header.channels) {
        put(channel.reserved);
        putBytes(channel.name, kTmChannelNameBytes);
        put(channel.numBytes);
        putFloat(channel.min);
        putFloat(channel.max);
    }
    put(_header.samplePeriodMs);
    put(_header.sampleCount);
    put(_header.reserved);
    put(_header.dataSetCount);
    for (const TmDataSetRecord& d : _header.dataSets)
        for (std::int32_t v : {d.valueA, d.valueB, d.valueC, d.firstSample, d.lastSample, d.firstLap, d.currentLap})
            put(v);
    put(_header.lapCount);
    // Only laps in use follow the header, so the samples start right after the last of them.
    for (int i = 0; i < laps; ++i) {
        const TmLapRecord& l = _laps[i];
        for (std::int32_t v : {l.lapKey, l.nextLap, l.endTimeMs, l.firstSample, l.lastSample})
            put(v);
    }
    return out;
}

} // namespace VykTelemetry
