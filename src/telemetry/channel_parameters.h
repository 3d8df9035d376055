#pragma once
// How a logger stores a channel. KorvexChannelParameters (kind 0) describes a float channel of
// the file data logger: bytes per stored sample (1 to 3 quantised over [min, max], 4 the raw
// float), the scale applied before storing, and hold-or-interpolate sampling.

namespace VykTelemetry {

class ChannelParameters {
public:
    static constexpr int kKorvex = 0;

    explicit ChannelParameters(int kind) : _kind(kind) {}
    virtual ~ChannelParameters() = default;
    virtual ChannelParameters* clone() const = 0;  // a new copy, owned by the caller

    int getKind() const { return _kind; }

protected:
    ChannelParameters(const ChannelParameters&) = default;
    ChannelParameters& operator=(const ChannelParameters&) = default;

private:
    int _kind;
};

class KorvexChannelParameters : public ChannelParameters {
public:
    KorvexChannelParameters(float numBytes, float scale, float min, float max, bool interpolate)
        : ChannelParameters(kKorvex), numBytes(numBytes), scale(scale), min(min), max(max), interpolate(interpolate) {}
    KorvexChannelParameters(const KorvexChannelParameters&) = default;

    KorvexChannelParameters* clone() const override { return new KorvexChannelParameters(*this); }

    float numBytes;    // bytes per stored sample, 1 to 4; truncated where used
    float scale;       // factor applied before storing
    float min;         // stored range, after scaling
    float max;         // greater than min
    bool interpolate;  // linear between the last two updates instead of holding the last
};

} // namespace VykTelemetry
