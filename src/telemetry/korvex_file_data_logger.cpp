/*
 * Samples float channels on a time grid into a file image and writes that image to disk on
 * request. Channels are added first, saveOn then prepares the image, updateFloatChannel records
 * values as they arrive, and update stores a sample when the grid says one is due. A channel's
 * index selects its entry in three parallel arrays: its definition, its current value and its
 * previous value.
 */
#include "telemetry/korvex_file_data_logger.h"

#include "core/error.h"
#include "core/math/crt_rand.h"
#include "platform/fs/file_system.h"
#include "telemetry/channel_parameters.h"

#include <algorithm>
#include <cstring>

namespace VykTelemetry {

namespace {

constexpr const char* kLoggerClass = "KorvexFileDataLogger";

} // namespace

KorvexFileDataLogger::KorvexFileDataLogger(std::string name, std::string description, int chunkBytes,
                                           int capacityBytes, float samplePeriod, int key)
    : DataLogger(key), _name(std::move(name)), _description(std::move(description)),
      _file(std::make_unique<KorvexFileDataLoggerTmFile>(std::string())), _samplePeriod(samplePeriod),
      _chunkBytes(chunkBytes), _capacityBytes(capacityBytes) {
    _file->setDescription(_description);
    // Read once here; both update methods test this copy and do not ask the file again.
    _fileUsable = _file->isUsable();
}

KorvexFileDataLogger::~KorvexFileDataLogger() = default;

void KorvexFileDataLogger::checkKey(int key, const char* className, const char* method) const {
    if (key != getKey())
        throw VykError::Error("TM_ERROR__BAD_KEY", className, method);
}

// The kind is tested before the static_cast. Null parameters, or those of another kind, give an
// unscaled, held, four-byte channel. A fractional byte count is cut, so 2.7 means 2.
int KorvexFileDataLogger::addFloatChannel(const std::string& name, int& channelKey, const ChannelParameters* parameters) {
    if (parameters != nullptr && parameters->getKind() == ChannelParameters::kKorvex) {
        const auto* korvex = static_cast<const KorvexChannelParameters*>(parameters);
        return addChannel(name, korvex->scale, static_cast<int>(korvex->numBytes), korvex->min, korvex->max,
                          channelKey, korvex->interpolate);
    }
    return addChannel(name, 1.0f, 4, 0.0f, 1.0f, channelKey, false);
}

int KorvexFileDataLogger::addChannel(const std::string& name, float scale, int numBytes, float min, float max,
                                     int& channelKey, bool interpolate) {
    if (_file && _file->getSampleCount() > 0)
        throw VykError::Error("TM_ERROR Attempted to add a channel to a running Telemetry KorvexFileDataLogger",
                              kLoggerClass, "addChannel");
    if (_channelCount >= kTmMaxChannels)
        throw VykError::Error("Exceeded number of DataLogger channels", kLoggerClass, "addChannel");
    // Written as a negation so that a NaN bound is refused too; testing min >= max would let it
    // through.
    if (!(min < max))
        throw VykError::Error("Bad data range in TM channel definition", kLoggerClass, "addChannel");
    // Drawn after the checks, so a refused channel uses up no random number and leaves the
    // caller's channelKey unchanged.
    channelKey = VykMath::crtRand();
    ChannelRecord& channel = _channels[_channelCount];
    // The fresh record zero-fills the name, which the copy below relies on, as it adds no
    // terminator of its own.
    channel = ChannelRecord();
    std::memcpy(channel.name, name.data(), std::min<std::size_t>(name.size(), kTmChannelNameBytes));
    channel.channelKey = channelKey;
    channel.scale = scale;
    // Out-of-range counts are pulled in here, 0 to 1 and 9 to 4, whereas setChannelCompression
    // refuses them.
    channel.numBytes = std::clamp(numBytes, 1, 4);
    channel.min = min;
    channel.max = max;
    channel.interpolate = interpolate;
    if (_file)
        _file->defineChannel(channel.name, channel.numBytes, min, max);
    return _channelCount++;
}

void KorvexFileDataLogger::setChannelCompression(int index, int channelKey, float scale, int numBytes, float min,
                                                 float max) {
    constexpr const char* method = "setChannelCompression";
    if (!_file)
        throw VykError::Error("TM Save File Disappeared", kLoggerClass, method);
    if (_file->getSaveState() != kTmStateNotPrepared)
        throw VykError::Error("Bad mode, possibly changing channel definition after data saving started", kLoggerClass,
                              method);
    if (index < 0 || index >= _channelCount)
        throw VykError::Error("TM_ERROR__BAD_CHANNEL", kLoggerClass, method);
    if (_channels[index].channelKey != channelKey)
        throw VykError::Error("TM_ERROR__BAD_KEY", kLoggerClass, method);
    if (numBytes < 1 || numBytes > 4)
        throw VykError::Error("Bad Channel Definition: bad numBytes", kLoggerClass, method);
    // All checks come before this point, so a refused call leaves the old definition whole. Key,
    // name and interpolation are kept.
    ChannelRecord& channel = _channels[index];
    channel.scale = scale;
    channel.min = min;
    channel.max = max;
    channel.numBytes = numBytes;
    // The image holds its own width and range, which must stay in step with the record; the scale
    // stays here and is applied in takeSample.
    _file->redefineChannel(index, numBytes, min, max);
}

int KorvexFileDataLogger::updateFloatChannel(int index, int channelKey, float value, float time) {
    if (index < 0 || index >= _channelCount)
        throw VykError::Error("TM_ERROR__BAD_CHANNEL", kLoggerClass, "updateFloatChannel");
    if (_channels[index].channelKey != channelKey)
        throw VykError::Error("TM_ERROR__BAD_KEY", kLoggerClass, "updateFloatChannel");
    // The first update has no predecessor: interpolating from the zeroed record would put the
    // first sample on a line from (0 s, 0), a value the channel never had. It is held instead.
    _previous[index] = _channels[index].updated ? _current[index] : TimedValue{time, value};
    // Must follow the copy into _previous, which still needs the old value.
    _current[index] = {time, value};
    _channels[index].updated = true;
    return index;
}

void KorvexFileDataLogger::startDataSet(const std::string& description, int value) {
    if (description == "LAP TIME")
        return;
    if (description != "LAP")
        throw VykError::Error("Unrecognized description", kLoggerClass, "startDataSet");
    // Used by the two-argument update; the other overload is given its lap key by the caller.
    _lapKey = value;
}

void KorvexFileDataLogger::addTag(const std::string& name, const std::string& text) { _tags.emplace_back(name, text); }

int KorvexFileDataLogger::saveOn(int dataSetA, int dataSetB, int dataSetC, int lapKey, int key) {
    checkKey(key, kLoggerClass, "saveOn");
    if (!_file)
        throw VykError::Error("TM_ERROR__TM_FILE_DISAPPEARED", kLoggerClass, "saveOn");
    // Adding 0.5 before the cast rounds to whole milliseconds: 0.0166 s becomes 17, not 16.
    _file->setSamplePeriodMs(static_cast<int>(static_cast<double>(_samplePeriod * 1000.0f) + 0.5));
    _file->setChunkBytes(_chunkBytes);
    _file->setCapacityBytes(_capacityBytes);
    if (_file->prepareSave() != kTmDone)
        throw VykError::Error("TM_ERROR problem with channel description", kLoggerClass, "saveOn");
    return _file->openDataSet(dataSetA, dataSetB, dataSetC, lapKey);
}

int KorvexFileDataLogger::saveOff(int key) {
    checkKey(key, "DataLogger", "saveOff");
    if (!_file)
        throw VykError::Error("TM_ERROR__TM_FILE_DISAPPEARED", "DataLogger", "saveOff");
    return _file->stopSaving();
}

int KorvexFileDataLogger::takeSample(int lapKey, int lapTimeMs) {
    float samples[kTmMaxChannels];
    for (int i = 0; i < _channelCount; ++i) {
        float value = _current[i].value;
        // With updates of 10 at 1.00 s and 14 at 1.04 s, grid time 1.03 s gives 14 + 4 / 0.04 *
        // -0.01 = 13. A grid time past the latest update holds 14, so nothing is extrapolated
        // forward.
        if (_channels[i].interpolate && _nominal <= _current[i].time) {
            const float dt = _current[i].time - _previous[i].time;
            // The gap is zero after a channel's first update, or after two updates at the same
            // time; the latest value then stands and no division by zero occurs.
            if (dt > 0.0f)
                value = _current[i].value + (_current[i].value - _previous[i].value) / dt * (_nominal - _current[i].time);
        }
        samples[i] = value * _channels[i].scale;
    }
    // A new sample makes any earlier written file out of date, so the written bit is dropped.
    _status = (_status & ~kStatusWritten) | kStatusSampled;
    return _file->Add_Data(lapKey, lapTimeMs, samples, kTmMaxChannels);
}

int KorvexFileDataLogger::update(int lapKey, float lapTime, int key, float time) {
    checkKey(key, kLoggerClass, "update");
    if (!_file)
        throw VykError::Error("TM_ERROR__TM_FILE_DISAPPEARED", kLoggerClass, "update");
    // Places the previous sample one period and 1 ms back, so that rounding cannot keep the first
    // call from being due. At 5.0 s with a 0.1 s period it becomes 4.899 s. This runs before the
    // state test, so the first call anchors the grid even when saving is off.
    if (_firstSample) {
        _lastSampleTime = static_cast<float>(static_cast<double>(time - _samplePeriod) - 0.001);
        _firstSample = false;
    }
    if (!_fileUsable || _file->getSaveState() != kTmStateSaving)
        return 0;
    if (!_forceUpdate && time - _lastSampleTime < _samplePeriod)
        return 0;
    _nominal = _lastSampleTime + _samplePeriod;
    // Advancing from the grid time and not from the call time avoids drift: with a 0.1 s period
    // and the last sample at 1.0 s, a call at 1.13 s samples for 1.1 s and the next is due at 1.2
    // s. A forced sample restarts the grid at the call time.
    _lastSampleTime = _forceUpdate ? time : _nominal;
    return takeSample(lapKey, static_cast<int>(static_cast<double>(lapTime * 1000.0f) + 0.5));
}

void KorvexFileDataLogger::update(int key, float time) {
    checkKey(key, kLoggerClass, "update");
    if (!_file)
        throw VykError::Error("TM_ERROR__TM_FILE_DISAPPEARED", kLoggerClass, "update");
    if (!_fileUsable || _file->getSaveState() != kTmStateSaving)
        return;
    if (!_forceUpdate && time - _lastSampleTime < _samplePeriod)
        return;
    // This overload does not anchor the grid: it goes on from _lastSampleTime, which is 0 until a
    // sample or the other overload moves it.
    _nominal = _lastSampleTime + _samplePeriod;
    _lastSampleTime = _forceUpdate ? time : _nominal;
    // The interface returns nothing, so a failed store has to be thrown; the other overload
    // returns the code.
    if (takeSample(_lapKey, 0) != kTmDone)
        throw VykError::Error("Error detected in Add_Data", kLoggerClass, "update");
}

void KorvexFileDataLogger::forceUpdate(bool on, int key) {
    checkKey(key, kLoggerClass, "forceUpdate");
    _forceUpdate = on;
}

int KorvexFileDataLogger::writeFile(const std::string& path, int key) {
    // Compared directly because checkKey would throw, and this method reports by result.
    if (key != getKey())
        return kTmBadKey;
    if (!_file)
        return kTmNoFileImage;
    const std::string& target = path.empty() ? _name : path;
    try {
        VykPlatform::makeFoldersOf(target);
        // Tags are handed over at write time, so those added after sampling ended still reach the
        // file.
        _file->Write_to_disk(target, _tags);
    } catch (const VykError::Error& error) {
        // Called from owners' teardown: report by result, never throw out of it.
        _lastWriteError = error.getDescription();
        return kTmWriteFailed;
    }
    _lastWriteError.clear();
    _status |= kStatusWritten;
    return kTmDone;
}

// The logger must have been created with new, and no pointer to it may be used afterwards. A wrong
// key throws before anything is deleted.
void KorvexFileDataLogger::destroy(int key) {
    checkKey(key, "DataLogger", "destroy");
    delete this;
}

void KorvexFileDataLogger::setDescription(const std::string& text) {
    _description = text;
    if (_file)
        _file->setDescription(text);
}

int KorvexFileDataLogger::getState() const { return _file ? _file->getSaveState() : -1; }

float KorvexFileDataLogger::getFillPercent() const {
    if (!_file || _capacityBytes <= 0)
        return 0.0f;
    // For example, 500 samples of 40 bytes in a capacity of 100,000 bytes give 20 percent.
    return static_cast<float>(_file->getSampleCount()) * static_cast<float>(_file->getBytesPerSample()) * 100.0f /
           static_cast<float>(_capacityBytes);
}

// Applies the same timing test as both update methods but ignores the save state, so it can be
// true while update would store nothing.
bool KorvexFileDataLogger::isSampleDue(float time) const {
    return _forceUpdate || time - _lastSampleTime >= _samplePeriod;
}

} // namespace VykTelemetry
