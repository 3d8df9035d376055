#pragma once
// CSerial, the plain blocking serial port of the logger links, and CSerial_Error, the error
// every serial user of the suite reports (its table also carries the texts of file-transfer and
// protocol failures of other serial users, so the numbers are shared vocabulary).
//
// Open for one operation, exchange bytes, close; every failure throws CSerial_Error with the
// port name. Read time-outs: 1000 ms x bytes + 1000 ms in total and 1000 ms between bytes;
// writes 10 ms x bytes + 100 ms.

#include "platform/serial/serial_port.h"

#include <cstdint>
#include <string>

class CSerial_Error {
public:
    // Code 1 takes the system's text of the last error as its detail, whatever was passed.
    CSerial_Error(int code, std::string name, std::string detail = std::string());
    void Description(std::string& out) const;
    std::string Description() const {
        std::string out;
        Description(out);
        return out;
    }

    int m_Code = 0;
    std::string m_sName;
    std::string m_sDetail;
};

// The time-outs of the logger links' blocking ports: reads 1000 ms x bytes + 1000 ms in total
// and 1000 ms between bytes, writes 10 ms x bytes + 100 ms.
VykPlatform::SerialTimeouts Logger_PortTimeouts();
// Opens a port for one of the logger links: exclusive open, line settings, time-outs, purge.
// 0 when open, else the step that failed: 1 open, 2 line settings, 3 time-outs.
int Logger_PortOpen(VykPlatform::SerialPort& port, const std::string& name, unsigned baud, int byteSize,
                    int parity, int stopBits, const VykPlatform::SerialTimeouts& timeouts);

class CSerial {
public:
    static VykPlatform::SerialTimeouts DefaultTimeouts() { return Logger_PortTimeouts(); }

    CSerial() = default;
    ~CSerial() { Close(); }
    CSerial(const CSerial&) = delete;
    CSerial& operator=(const CSerial&) = delete;

    // Throws 2 (cannot open), 3/4 (line settings), 5 (time-outs). Purges both queues.
    void Open(const std::string& port, unsigned baud, int byteSize, int parity, int stopBits);
    void Close() { m_Port.Close(); }
    bool IsOpen() const { return m_Port.IsOpen(); }
    const std::string& PortName() const { return m_sPort; }

    std::uint8_t ReadByte();
    void WriteByte(std::uint8_t b);
    std::uint8_t Exchange(std::uint8_t b) {
        WriteByte(b);
        return ReadByte();
    }
    // Exchange, and code 6 when the answer is not the expected byte.
    void Command(std::uint8_t b, std::uint8_t expected);
    void ReadBlock(void* buffer, std::size_t n);
    static unsigned ByteSum(const void* bytes, std::size_t n);

    // The time-outs Open sets; tests shorten them.
    VykPlatform::SerialTimeouts m_Timeouts = DefaultTimeouts();

private:
    VykPlatform::SerialPort m_Port;
    std::string m_sPort;
};
