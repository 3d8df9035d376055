#pragma once
// The interface through which simulation code records named, time-stamped channel values.
//
// An owner constructs a concrete logger (KorvexFileDataLogger) with a key, declares float
// channels (each gets a channel key of its own), starts saving, feeds channel values and asks
// for samples each step, adds name/value tags, then writes the file and destroys the logger.
// Every state-changing operation of the concrete logger checks the key its caller presents.
// Only float channels exist: every other value type is declared here and refused with
// VykError::Error("Method not implementd", "DataLogger", <operation>).

#include <string>

namespace VykTelemetry {

class ChannelParameters;

class DataLogger {
public:
    explicit DataLogger(int key) : _key(key) {}
    virtual ~DataLogger() = default;
    DataLogger(const DataLogger&) = delete;
    DataLogger& operator=(const DataLogger&) = delete;

    // Takes a sample of all channels at time (s) if one is due.
    virtual void update(int key, float time) = 0;

    // Returns the channel's index; channelKey receives the channel's key.
    virtual int addFloatChannel(const std::string& name, int& channelKey, const ChannelParameters* parameters);
    virtual int addIntegerChannel(const std::string& name, int& channelKey, const ChannelParameters* parameters);
    virtual int addUnsignedIntegerChannel(const std::string& name, int& channelKey, const ChannelParameters* parameters);
    virtual int addStringChannel(const std::string& name, int& channelKey, const ChannelParameters* parameters);
    virtual int addVectorChannel(const std::string& name, int& channelKey, const ChannelParameters* parameters);
    virtual int addMatrixChannel(const std::string& name, int& channelKey, const ChannelParameters* parameters);
    virtual int addTimeChannel(const std::string& name, int& channelKey, const ChannelParameters* parameters);

    // Records the channel's value at time (s); returns index.
    virtual int updateFloatChannel(int index, int channelKey, float value, float time);
    virtual int updateIntegerChannel(int index, int channelKey, int value, float time);
    virtual int updateUnsignedIntegerChannel(int index, int channelKey, unsigned value, float time);
    virtual int updateStringChannel(int index, int channelKey, const std::string& value, float time);
    virtual int updateVectorChannel(int index, int channelKey, const float* value, float time);   // 3 floats
    virtual int updateMatrixChannel(int index, int channelKey, const float* value, float time);   // 9 floats
    virtual int updateTimeChannel(int index, int channelKey, double value, float time);

    // A data-set boundary: description names what value means.
    virtual void startDataSet(const std::string& description, int value) = 0;

    // The value as text at `precision` significant digits, followed by one NUL character.
    virtual void addTag(const std::string& name, float value, int precision);
    // The value in decimal, followed by one NUL character.
    virtual void addTag(const std::string& name, int value);
    virtual void addTag(const std::string& name, const std::string& text) = 0;

protected:
    int getKey() const { return _key; }

private:
    int _key;
};

} // namespace VykTelemetry
