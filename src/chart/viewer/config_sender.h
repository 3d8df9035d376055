#pragma once
// The hardware configuration download: the hardware channels of a configuration (RPM, secondary
// RPM, voltage, temperature) as 58-byte channel records, the eight gauge displays, the four
// dash display sets and the system settings from its page values, for the CAN-gauge dash logger
// also four CAN-gauge blocks, then the store into the logger's EEPROM. Each record is one
// command frame of the logger link; a "Download Progress" list shows each step.
//
// [x] every frame and record laid out as the logger reads it (least significant byte first but
//     the CAN-gauge words)
// [x] an EEPROM store the logger never confirms within 200 receiver time-outs fails with code
//     12 ("Failed Writing to EEprom") instead of ending the download as done
// [x] the instance bit is 0 from instance 16 on, also for 32 and above, where a plain shift
//     would be undefined
// [x] a channel reference whose type name is longer than 51 characters reads as no reference
//
// Failures: CSerial_Error (6 refused, 7 frame refused five times, 9 unknown type or sub type,
// 10/11 time-outs, 12 EEPROM); CProgressError when the progress is cancelled.

#include "chart/dialogs/mirrox_dialogs.h"
#include "chart/viewer/code_name_table.h"
#include "chart/viewer/logger_link.h"

#include <array>
#include <cstdint>
#include <string>

class CRt;
class CRtIo;
class CTagCompiler;

namespace KorvexChart {

class ConfigSender {
public:
    enum : std::size_t { kRecord = 58, kGauge = 6, kDashSet = 54, kSystem = 60, kCanGauge = 83 };
    enum : std::uint8_t {
        kStart = 129, kChannel = 130, kDash = 132, kGaugeDisplay = 134, kStore = 137, kSystemCommand = 138,
        kEnd = 139, kCanGaugeCommand = 141
    };
    static constexpr int kEepromWaits = 200;  // receiver time-outs the store may take

    ConfigSender(LoggerLink& link, CRt& run, CTagCompiler& pages, CDialogOwner* owner = nullptr);

    // The whole download; withCanGauges sends the CAN-gauge blocks too.
    void Send(int withCanGauges);

    // The frames, as sent (for the layout tables).
    std::array<std::uint8_t, kRecord> ChannelRecord(CRtIo& channel, int instance, unsigned baseId, double scale);
    std::array<std::uint8_t, kGauge> GaugeFrame(int n, std::string& reference, int& instance, int& bits);
    std::array<std::uint8_t, kDashSet> DashFrame(int n, std::string& tach, int& instance);
    std::array<std::uint8_t, kSystem> SystemFrame(int& sampleTime, int& startRpm);
    std::array<std::uint8_t, kCanGauge> CanGaugeFrame(int g);

    const CList_ProgressDlg& Progress() const { return m_Progress; }

    // Decimal places of a display format (2 when it gives none).
    static int DecimalPlaces(const std::string& format);

private:
    void writeExpect(std::uint8_t command);
    void sendType(const char* type, unsigned baseId, double scale);
    // A page value "type:instance": the type's code and the instance; the type text (empty when
    // the value has another form).
    std::string reference(const char* key, std::uint8_t& code, std::uint8_t& instance);
    int bits(const char* prefix, int number, const char* suffix, int first);

    LoggerLink& m_Link;
    CRt& m_Run;
    CTagCompiler& m_Pages;
    CDialogOwner* m_pOwner;
    CCodeNameTable m_Types;
    CCodeNameTable m_SubTypes;
    CList_ProgressDlg m_Progress{"Download Progress"};
};

} // namespace KorvexChart
