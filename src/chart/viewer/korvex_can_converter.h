#pragma once
// The sensor-network loggers' converter: after the memory image's header, a 16-bit record
// count, 22-byte channel records (kind '2' raw or '3' calibrated, decimal exponent, long CAN
// identifier, rate, sample count; least significant byte first) and the signed 16-bit samples
// of each record fill the CAN device channels the identifiers name.
//
// [x] a record for a device the configuration lacks is reported and skipped; the upload goes on
// [x] a calibrated record for a device whose scale is 0, or a record with a rate below 1, is
//     refused (CRtIoError 62) instead of filling the channel with infinities or asking for a
//     timer of infinite period
// [x] sample counts are read in pieces, so a damaged count fails at the image's end
//
// Failures: CRtIoError 62 for a data kind other than '2' and '3', CKorvex_CAN_Error 3 for an
// image that ends early (from the reader).

#include <cstdint>
#include <functional>

class CRt;
class CRtIoScaled;

namespace VykPlatform {
class MessageHost;
}

namespace KorvexChart {

class MemoryReader;

class KorvexCanConverter {
public:
    enum : std::size_t { kRecord = 22 };
    // The device channel of a long CAN identifier, null when there is none.
    using DeviceLookup = std::function<CRtIoScaled*(std::uint32_t longId)>;

    // Devices are found among the run's CAN device channels unless a lookup is given.
    KorvexCanConverter(CRt& run, VykPlatform::MessageHost& messages, DeviceLookup lookup = {});

    // After the reader's header: every record, then the run document compiles; `step` is told
    // the count first (as a negative number) and then each record done.
    void ReadUploadData(MemoryReader& reader, const std::function<void(int)>& step = {});

private:
    CRt& m_Run;
    VykPlatform::MessageHost& m_Messages;
    DeviceLookup m_Lookup;
};

} // namespace KorvexChart
