#pragma once
// The logger link: a serial port to logger hardware with the received memory image, an XModem
// receiver with CRC-16, a scanner waiting for an answer string and a command-frame sender with
// an additive checksum. Failures are CSerial_Error with the port name.
//
// [x] XModem with 128- and 1024-byte blocks (each block's first byte decides), echo mode for
//     lines that return what is sent, up to 20 noise bytes before the first block
// [x] a block the sender repeats because our ACK was lost is ACKed and dropped, as XModem
//     senders expect, instead of being NAKed until the transfer fails
// [x] a frame refused five times fails with code 7 ("exceeded allowed number of retries")
//     rather than ending as if the device had taken it
// [x] pauses through an injectable sleeper; progress text and the cancel point through a stream

#include "chart/rundoc/serial.h"
#include "platform/serial/serial_port.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace KorvexChart {

// The received memory image with the read position of the buffered memory reader.
struct ByteBuffer {
    std::vector<std::uint8_t> m_Data;
    std::size_t m_ReadPos = 0;
    void Clear() {
        m_Data.clear();
        m_Data.shrink_to_fit();
        m_ReadPos = 0;
    }
    std::uint8_t* Append(std::size_t k) {
        m_Data.resize(m_Data.size() + k);
        return m_Data.data() + m_Data.size() - k;
    }
    std::size_t Count() const { return m_Data.size(); }
};

// The byte operations the link needs from its port.
class LinkPort {
public:
    enum : int { kNone = 0xFFFF };
    virtual ~LinkPort() = default;
    // The byte, or kNone after the read time-out; a failed read raises code 1.
    virtual int ReadByteOrNone() = 0;
    virtual void WriteBlock(const std::uint8_t* data, std::size_t n) = 0;
    virtual void Purge() = 0;
    virtual const std::string& Name() const = 0;
    // Raises or lowers RTS and DTR together (lines without them ignore it).
    virtual void SetControlLines(bool /*on*/) {}

    std::uint8_t ReadByte();  // code 10 after the time-out
    void WriteByte(std::uint8_t b) { WriteBlock(&b, 1); }
};

// A serial port opened with the logger time-outs (8 data bits, no parity, one stop bit).
class SerialLinkPort : public LinkPort {
public:
    // Raises code 2 when the port cannot be opened, 3 or 5 when it refuses its settings.
    SerialLinkPort(const std::string& name, unsigned baud,
                   const VykPlatform::SerialTimeouts& timeouts = Logger_PortTimeouts());
    int ReadByteOrNone() override;
    void WriteBlock(const std::uint8_t* data, std::size_t n) override;
    void Purge() override { m_Port.Purge(); }
    const std::string& Name() const override { return m_Name; }
    void SetControlLines(bool on) override;

private:
    VykPlatform::SerialPort m_Port;
    std::string m_Name;
};

std::uint16_t Crc16(const std::uint8_t* data, std::size_t n);
unsigned ByteSum8(const std::uint8_t* data, std::size_t n);

class LoggerLink {
public:
    enum : std::uint8_t { SOH = 0x01, STX = 0x02, EOT = 0x04, ACK = 0x06, NAK = 0x15, CAN = 0x18, CRC_C = 0x43 };

    // `progress` receives the progress text; `sleep` pauses (milliseconds).
    LoggerLink(LinkPort& port, std::ostream& progress, std::function<void(int)> sleep);

    void ReceiveXModem(ByteBuffer& buffer);
    void ReadXModemFile();
    int WaitForString(const std::string& text, int budget);
    void SendFrame(std::uint8_t command, const std::uint8_t* payload, std::size_t n);

    ByteBuffer& Buffer() { return m_Buffer; }
    LinkPort& Port() { return m_Port; }
    std::ostream& Progress() { return m_Progress; }
    // Pauses through the link's sleeper (milliseconds).
    void Pause(int ms) { m_Sleep(ms); }

private:
    [[noreturn]] void fail(int code, bool cancel);
    void nak(bool echo);

    LinkPort& m_Port;
    std::ostream& m_Progress;
    std::function<void(int)> m_Sleep;
    ByteBuffer m_Buffer;
};

} // namespace KorvexChart
