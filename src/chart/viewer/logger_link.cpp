#include "chart/viewer/logger_link.h"

#include <array>
#include <sys/ioctl.h>
#include <termios.h>

namespace KorvexChart {

namespace {

std::array<std::uint16_t, 256> makeCrcTable() {
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned crc = i << 8;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) ? ((crc << 1) ^ 0x1021) : (crc << 1);
        table[i] = static_cast<std::uint16_t>(crc);
    }
    return table;
}

} // namespace

std::uint16_t Crc16(const std::uint8_t* data, std::size_t n) {
    static const std::array<std::uint16_t, 256> table = makeCrcTable();
    unsigned crc = 0;
    for (std::size_t i = 0; i < n; ++i) crc = (table[((crc >> 8) ^ data[i]) & 0xFF] ^ (crc << 8)) & 0xFFFF;
    return static_cast<std::uint16_t>(crc);
}

unsigned ByteSum8(const std::uint8_t* data, std::size_t n) {
    unsigned sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum = (sum + data[i]) & 0xFF;
    return sum;
}

std::uint8_t LinkPort::ReadByte() {
    const int b = ReadByteOrNone();
    if (b == kNone) throw CSerial_Error(10, Name());
    return static_cast<std::uint8_t>(b);
}

SerialLinkPort::SerialLinkPort(const std::string& name, unsigned baud, const VykPlatform::SerialTimeouts& timeouts)
    : m_Name(name) {
    const int step = Logger_PortOpen(m_Port, name, baud, 8, 0, 0, timeouts);
    if (step == 1) throw CSerial_Error(2, name);
    if (step == 2) throw CSerial_Error(3, name);
    if (step != 0) throw CSerial_Error(5, name);
}

int SerialLinkPort::ReadByteOrNone() {
    std::uint8_t b = 0;
    const long r = m_Port.Read(&b, 1);
    if (r < 0) throw CSerial_Error(1, m_Name);
    return r == 1 ? static_cast<int>(b) : static_cast<int>(kNone);
}

void SerialLinkPort::WriteBlock(const std::uint8_t* data, std::size_t n) {
    const long r = m_Port.Write(data, n);
    if (r < 0) throw CSerial_Error(1, m_Name);
    if (static_cast<std::size_t>(r) != n) throw CSerial_Error(11, m_Name);
}

void SerialLinkPort::SetControlLines(bool on) {
    int lines = TIOCM_RTS | TIOCM_DTR;
    // A line without modem control (a pseudo-terminal) refuses; the transfer goes on without it.
    (void)::ioctl(m_Port.Fd(), on ? TIOCMBIS : TIOCMBIC, &lines);
}

LoggerLink::LoggerLink(LinkPort& port, std::ostream& progress, std::function<void(int)> sleep)
    : m_Port(port), m_Progress(progress), m_Sleep(std::move(sleep)) {}

void LoggerLink::fail(int code, bool cancel) {
    if (cancel)
        for (int i = 0; i < 4; ++i) m_Port.WriteByte(CAN);
    throw CSerial_Error(code, m_Port.Name());
}

void LoggerLink::nak(bool echo) {
    if (m_Sleep) m_Sleep(1000);
    m_Port.Purge();
    m_Port.WriteByte(NAK);
    if (echo) m_Port.ReadByte();
}

void LoggerLink::ReceiveXModem(ByteBuffer& buffer) {
    buffer.Clear();
    m_Port.Purge();
    m_Progress << "Initializing Communication\n" << std::flush;
    m_Port.WriteByte(CRC_C);
    unsigned expected = 1;
    int errors = 0;
    bool echo = false;
    int noise = 0;
    std::uint8_t block[1024];
    for (;;) {
        const std::uint8_t head = m_Port.ReadByte();
        std::size_t length = 0;
        if (head == SOH) {
            length = 128;
        } else if (head == STX) {
            length = 1024;
        } else if (head == EOT) {
            // A line that returns what is sent answers with our own NAK.
            m_Port.WriteByte(NAK);
            if (m_Port.ReadByte() != (echo ? NAK : EOT)) throw CSerial_Error(6, m_Port.Name());
            m_Port.WriteByte(ACK);
            return;
        } else if (head == CAN) {
            throw CSerial_Error(14, m_Port.Name());
        } else if (head == CRC_C && expected == 1) {
            echo = true;
            continue;
        } else if (expected == 1) {
            if (++noise > 20) fail(6, true);
            continue;
        } else {
            if (noise >= 20) fail(6, true);
            ++noise;
            nak(echo);
            continue;
        }
        const std::uint8_t number = m_Port.ReadByte();
        const std::uint8_t complement = m_Port.ReadByte();
        const bool pairOk = number + complement == 255;
        // A repeat of the block we already took: our ACK was lost, so take nothing and ACK again.
        const bool repeat = pairOk && expected > 1 && number == static_cast<std::uint8_t>((expected - 1) & 0xFF);
        if (!pairOk || (!repeat && number != static_cast<std::uint8_t>(expected & 0xFF))) {
            if (++errors > 10) fail(6, true);
            nak(echo);
            continue;
        }
        for (std::size_t i = 0; i < length; ++i) block[i] = m_Port.ReadByte();
        const unsigned high = m_Port.ReadByte();
        const unsigned low = m_Port.ReadByte();
        if (((high << 8) | low) != Crc16(block, length)) {
            if (++errors > 10) fail(8, true);
            nak(echo);
            continue;
        }
        if (!repeat) {
            std::copy(block, block + length, buffer.Append(length));
            m_Progress << "Read " << buffer.Count() << " bytes\n" << std::flush;
            ++expected;
        }
        m_Port.WriteByte(ACK);
        if (echo) m_Port.ReadByte();
        errors = 0;
        noise = 0;
    }
}

void LoggerLink::ReadXModemFile() {
    m_Progress << "Reading XModem File\n" << std::flush;
    ReceiveXModem(m_Buffer);
}

int LoggerLink::WaitForString(const std::string& text, int budget) {
    if (text.empty()) return 1;
    std::size_t matched = 0;
    for (int i = 0; i < budget; ++i) {
        const std::uint8_t b = m_Port.ReadByte();
        if (b == static_cast<std::uint8_t>(text[matched])) {
            if (++matched == text.size()) return 1;
        } else {
            matched = 0;
        }
    }
    return 0;
}

void LoggerLink::SendFrame(std::uint8_t command, const std::uint8_t* payload, std::size_t n) {
    if (n > 253) throw CSerial_Error(6, m_Port.Name());
    std::vector<std::uint8_t> frame;
    frame.push_back(static_cast<std::uint8_t>(n + 2));
    frame.insert(frame.end(), payload, payload + n);
    unsigned sum = 0;
    for (std::uint8_t b : frame) sum += b;
    frame.push_back(static_cast<std::uint8_t>((sum >> 8) & 0xFF));
    frame.push_back(static_cast<std::uint8_t>(sum & 0xFF));
    for (int attempt = 0; attempt < 5; ++attempt) {
        m_Port.WriteByte(command);
        if (m_Port.ReadByte() != ACK) throw CSerial_Error(6, m_Port.Name());
        m_Port.WriteBlock(frame.data(), frame.size());
        const std::uint8_t answer = m_Port.ReadByte();
        if (answer == ACK) return;
        if (answer != CAN) throw CSerial_Error(6, m_Port.Name());
    }
    throw CSerial_Error(7, m_Port.Name());
}

} // namespace KorvexChart
