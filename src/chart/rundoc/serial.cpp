/*
 * Runs blocking byte exchange over a serial port and reports each failure as a numbered error with
 * a readable text. Logger_PortOpen returns the step that failed, and CSerial::Open maps it to an
 * error code. The other transfers go through WriteByte and ReadBlock, which throw on a system
 * error or a short count, so a normal return means all bytes were moved.
 */
#include "chart/rundoc/serial.h"

#include <cerrno>
#include <cstring>

namespace {

// Text without a placeholder comes back unchanged, so messages with one or no "%s" simply drop the
// surplus name or detail.
std::string serialReplaceFirst(std::string text, const std::string& with) {
    std::size_t at = text.find("%s");
    if (at != std::string::npos) {
        text.replace(at, 2, with);
    }
    return text;
}

} // namespace

CSerial_Error::CSerial_Error(int code, std::string name, std::string detail)
    : m_Code(code), m_sName(std::move(name)), m_sDetail(std::move(detail)) {
    // errno is read during construction, so the error must be thrown before another call can
    // change it.
    if (code == 1) {
        m_sDetail = std::strerror(errno);
    }
}

void CSerial_Error::Description(std::string& out) const {
    static const char* const texts[] = {
        "No Error",
        "Error occured while working with%s:\n%s",
        "Cannot open serial port: %s",
        "Cannot read state of serial port: %s",
        "Cannot write state of serial port: %s",
        "Cannot set timeouts of serial port: %s",
        "Protocol Error: %s\nMake sure you have the right type device connected!",
        "Writing to port %s exceeded allowed number of retries",
        "Reading from port %s exceeded allowed number of retries",
        "Unknown %s: %s",
        "Receiver timeout on %s. Is device connected?",
        "Transmitter timeout on %s",
        "Failed Writing to EEprom",
        "Channel %s must define timer\n",
        "XModem download on %s was canceled by the other device\n",
        "XModem upload on %s was canceled by the other device\n",
        "Frame out of sequence on %s\n",
        "Frame out of range on %s\n",
        "Command retry count reached on%s\n",
        "Checksum error on %s\n",
        "Cannot set requested buffer sizes on on %s\n",
        "Device connected to %s returned error:\n%s",
        "%s while communicating through %s",
    };
    // 22 is the last index of the table, so this limit has to grow with it.
    if (m_Code < 0 || m_Code > 22) {
        out = "Unknown Error " + std::to_string(m_Code);
        return;
    }
    // This text names the detail before the port, so the two are filled in reverse order.
    if (m_Code == 22) {
        out = serialReplaceFirst(serialReplaceFirst(texts[22], m_sDetail), m_sName);
        return;
    }
    out = serialReplaceFirst(serialReplaceFirst(texts[m_Code], m_sName), m_sDetail);
}

// By these values a 10-byte read may take 11000 ms in total and a 10-byte write 200 ms.
VykPlatform::SerialTimeouts Logger_PortTimeouts() {
    VykPlatform::SerialTimeouts t;
    t.readInterval = 1000;
    t.readMultiplier = 1000;
    t.readConstant = 1000;
    t.writeMultiplier = 10;
    t.writeConstant = 100;
    return t;
}

int Logger_PortOpen(VykPlatform::SerialPort& port, const std::string& name, unsigned baud, int byteSize,
                    int parity, int stopBits, const VykPlatform::SerialTimeouts& timeouts) {
    if (!port.Open(name)) {
        return 1;
    }
    VykPlatform::SerialSettings settings;
    settings.baud = baud;
    settings.byteSize = byteSize;
    settings.parity = parity;
    settings.stopBits = stopBits;
    if (!port.Configure(settings)) {
        return 2;
    }
    if (!port.SetTimeouts(timeouts)) {
        return 3;
    }
    // Purging last discards bytes that arrived before the line settings were applied.
    port.Purge();
    return 0;
}

void CSerial::Open(const std::string& port, unsigned baud, int byteSize, int parity, int stopBits) {
    m_sPort = port;
    // Indexed by the failed step; entry 0 only fills the place of success.
    static const int codes[] = {0, 2, 4, 5};
    if (int step = Logger_PortOpen(m_Port, port, baud, byteSize, parity, stopBits, m_Timeouts)) {
        throw CSerial_Error(codes[step], port);
    }
}

std::uint8_t CSerial::ReadByte() {
    std::uint8_t b = 0;
    ReadBlock(&b, 1);
    return b;
}

void CSerial::WriteByte(std::uint8_t b) {
    long r = m_Port.Write(&b, 1);
    if (r < 0) {
        throw CSerial_Error(1, m_sPort);
    }
    if (r != 1) {
        throw CSerial_Error(11, m_sPort);
    }
}

// A silent device already throws code 10 in the read, so code 6 means that a different byte
// arrived.
void CSerial::Command(std::uint8_t b, std::uint8_t expected) {
    if (Exchange(b) != expected) {
        throw CSerial_Error(6, m_sPort);
    }
}

void CSerial::ReadBlock(void* buffer, std::size_t n) {
    long r = m_Port.Read(buffer, n);
    // Tested before the cast, which would turn a negative result into a huge count and report a
    // time-out.
    if (r < 0) {
        throw CSerial_Error(1, m_sPort);
    }
    if (static_cast<std::size_t>(r) != n) {
        throw CSerial_Error(10, m_sPort);
    }
}

// The sum is not cut to a byte: 0xFF and 0x02 give 257, and the caller reduces it as needed.
unsigned CSerial::ByteSum(const void* bytes, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    unsigned sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sum += p[i];
    }
    return sum;
}
