#pragma once
// A data sensor: binds float accessors of an owner object to float channels of a logger, and
// on each update passes every accessor's value to the logger with the channel's index and key.
// The sensor owns its channel records; the logger and the owner are not owned.

#include "core/error.h"
#include "telemetry/data_logger.h"
#include "telemetry/telemetry_subsystem.h"

#include <memory>
#include <string>
#include <vector>

namespace VykTelemetry {

template <class Owner>
class DataSensor : public DataSensorBase {
public:
    using FloatAccessor = float (Owner::*)() const;

    class Channel {
    public:
        Channel(std::string name) : name(std::move(name)) {}
        virtual ~Channel() = default;
        // Passes the channel's current value at time (s) to the logger.
        virtual void sample(DataLogger& logger, const Owner& observee, float time) = 0;

        int index = -1;
        int channelKey = 0;
        std::string name;
    };

    class FloatChannel : public Channel {
    public:
        FloatChannel(std::string name, FloatAccessor accessor) : Channel(std::move(name)), accessor(accessor) {}
        void sample(DataLogger& logger, const Owner& observee, float time) override {
            logger.updateFloatChannel(this->index, this->channelKey, (observee.*accessor)(), time);
        }
        FloatAccessor accessor;
    };

    DataSensor(DataLogger* logger = nullptr, Owner* observee = nullptr) : _logger(logger), _observee(observee) {}

    void setLogger(DataLogger* logger) { _logger = logger; }
    void setObservee(Owner* observee) { _observee = observee; }

    // Declares the channel in the logger; throws without a logger or an observee.
    void addFloatDataChannel(const std::string& name, FloatAccessor accessor, const ChannelParameters* parameters) {
        if (_logger == nullptr || _observee == nullptr)
            throw VykError::Error(
                "Data sensor must have associated logger and observee before channels may be added",
                "DataSensor<TYPE>", "addFloatDataChannel");
        auto channel = std::make_unique<FloatChannel>(name, accessor);
        channel->index = _logger->addFloatChannel(name, channel->channelKey, parameters);
        _channels.push_back(std::move(channel));
    }

    void update(float time) override {
        if (_logger == nullptr || _observee == nullptr)
            return;
        for (const std::unique_ptr<Channel>& channel : _channels)
            channel->sample(*_logger, *_observee, time);
    }

    int getChannelCount() const { return static_cast<int>(_channels.size()); }
    const Channel& getChannel(int i) const { return *_channels[static_cast<std::size_t>(i)]; }

private:
    DataLogger* _logger;
    Owner* _observee;
    std::vector<std::unique_ptr<Channel>> _channels;
};

} // namespace VykTelemetry
