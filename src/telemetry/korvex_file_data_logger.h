#pragma once
// The file data logger: up to 64 float channels sampled on a fixed time grid into a telemetry
// file image (tm_file.h) and written as one .TMF file.
//
// Sampling: updateFloatChannel keeps each channel's latest two (time, value) updates; a sample
// at grid time t holds each channel's latest value, or interpolates linearly between its last
// two updates when the channel asks for it and t is not after its latest update; the value is
// multiplied by the channel's scale and encoded into the save buffer. The grid advances by
// exactly one period per sample, at most one sample per call.
//
// Keys: the logger key (given to the constructor) guards update, saveOn, saveOff, forceUpdate,
// writeFile and destroy; each channel's key (drawn with the shared C-library rand) guards
// updateFloatChannel and setChannelCompression. A wrong key throws "TM_ERROR__BAD_KEY" before
// anything changes; writeFile reports by its result instead and never throws.
//
// Result codes: see TmResult (tm_file.h). Main thread only; nothing is allocated per sample.

#include "telemetry/data_logger.h"
#include "telemetry/tm_file.h"

#include <memory>
#include <string>
#include <vector>

namespace VykTelemetry {

class KorvexFileDataLogger : public DataLogger {
public:
    struct ChannelRecord {
        char name[kTmChannelNameBytes] = {};  // not terminated when the name is 32 long
        int channelKey = 0;
        float scale = 1.0f;
        int numBytes = 4;  // 1 to 4
        float min = 0.0f;
        float max = 1.0f;
        bool interpolate = false;
        bool updated = false;  // an update has been recorded since the channel was added
    };
    struct TimedValue {
        float time = 0.0f;  // s
        float value = 0.0f;
    };

    // Status bits.
    static constexpr int kStatusSampled = 1;
    static constexpr int kStatusWritten = 2;

    // samplePeriod in s; chunkBytes and capacityBytes size the save buffer made at saveOn.
    KorvexFileDataLogger(std::string name, std::string description, int chunkBytes, int capacityBytes,
                         float samplePeriod, int key);
    ~KorvexFileDataLogger() override;

    void update(int key, float time) override;
    int addFloatChannel(const std::string& name, int& channelKey, const ChannelParameters* parameters) override;
    int updateFloatChannel(int index, int channelKey, float value, float time) override;
    void startDataSet(const std::string& description, int value) override;
    using DataLogger::addTag;
    void addTag(const std::string& name, const std::string& text) override;
    virtual void setChannelCompression(int index, int channelKey, float scale, int numBytes, float min, float max);

    int addChannel(const std::string& name, float scale, int numBytes, float min, float max, int& channelKey,
                   bool interpolate);
    int saveOn(int dataSetA, int dataSetB, int dataSetC, int lapKey, int key);
    int saveOff(int key);
    // The direct sampling call: 0, or Add_Data's code when the sample could not be stored.
    int update(int lapKey, float lapTime, int key, float time);
    void forceUpdate(bool on, int key);
    // 0 written; 23 wrong key; 24 no file image; 14 the file could not be written (the reason
    // in getLastWriteError(), any earlier file left as it was). An empty path means the name.
    // The file's folder is made when missing.
    int writeFile(const std::string& path, int key);
    // Deletes this logger when the key matches.
    void destroy(int key);
    void setDescription(const std::string& text);

    int getState() const;
    float getFillPercent() const;
    bool isSampleDue(float time) const;
    int getStatus() const { return _status; }
    int getChannelCount() const { return _channelCount; }
    const ChannelRecord& getChannel(int index) const { return _channels[index]; }  // 0 <= index < 64
    int getLapKey() const { return _lapKey; }
    float getLastSampleTime() const { return _lastSampleTime; }
    const std::vector<PellamTag>& getTags() const { return _tags; }
    const KorvexFileDataLoggerTmFile* getFile() const { return _file.get(); }
    const std::string& getName() const { return _name; }
    const std::string& getLastWriteError() const { return _lastWriteError; }

private:
    void checkKey(int key, const char* className, const char* method) const;
    int takeSample(int lapKey, int lapTimeMs);

    std::string _name;
    std::string _description;
    bool _fileUsable = false;
    std::unique_ptr<KorvexFileDataLoggerTmFile> _file;
    int _channelCount = 0;
    TimedValue _current[kTmMaxChannels];
    TimedValue _previous[kTmMaxChannels];
    ChannelRecord _channels[kTmMaxChannels];
    float _lastSampleTime = 0.0f;  // s, on the sample grid
    bool _firstSample = true;
    float _samplePeriod;            // s
    int _chunkBytes;
    int _capacityBytes;
    std::vector<PellamTag> _tags;
    int _lapKey = 0;
    bool _forceUpdate = false;
    int _status = 0;
    float _nominal = 0.0f;          // s, grid time of the sample being taken
    std::string _lastWriteError;
};

} // namespace VykTelemetry
