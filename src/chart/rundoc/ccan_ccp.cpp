#include "chart/rundoc/ccan_ccp.h"

#include "chart/rundoc/serial.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>

void CCAN_CCP_Error::Description(std::string& out) const {
    struct Entry {
        int code;
        const char* text;
    };
    static const Entry table[] = {
        {0x00, "No error"},
        {0x01, "DAQ processor overload"},
        {0x10, "Command processor busy"},
        {0x11, "DAQ processor busy"},
        {0x12, "Internal timeout"},
        {0x18, "Key request"},
        {0x19, "Session status request"},
        {0x20, "Cold start request"},
        {0x21, "Calibration data init request"},
        {0x22, "DAQ list init request"},
        {0x23, "Code update request"},
        {0x30, "Unknown command"},
        {0x31, "Command syntax"},
        {0x32, "Parameter out of range"},
        {0x33, "Access denied"},
        {0x34, "Overload"},
        {0x35, "Access locked"},
        {0x36, "Resource not available"},
        {0x60, "OTP Write Error"},
        {0x61, "User EE Wite Error"},
        {0x62, "DEVPID Parameter not defined"},
        {0x1000, "Protocol error"},
        {0x1001, "Command_Sequence_Error"},
        {0x1004, "Mismatch in memory transfer address extenssion"},
        {0x1005, "Mismatch in memory transfer address"},
        {0x1006, "Maximum number of transmission retries has been reached"},
        {0x1007, "Maximum number of receiver retries has been reached"},
        {0x1008, "Table format returned by target device not supported\nYou need software upgrade"},
        {0x1009, "Table format returned by target does not match expected length"},
        {0x2000, "Cannot open serial port %s"},
        {0x2001, "Cannot read state of serial port %s"},
        {0x2002, "Cannot set state of serial port %s"},
        {0x2003, "OS error while working with serial port %s"},
        {0x2004, "Receiver timeout on serial port %s"},
        {0x2005, "Transmitter timeout on serial port %s"},
        {0x2006, "Cannot set timeout on serial port %s"},
        {0x2007, "Serial protocol A error on port %s"},
        {0x2008, "Serial protocol B error on port %s"},
        {0x2009, "Checksum error while receiving on serial port %s"},
    };
    for (const Entry& e : table) {
        if (e.code == m_Code) {
            out = e.text;
            std::size_t at = out.find("%s");
            if (at != std::string::npos) {
                out.replace(at, 2, m_sText);
            }
            return;
        }
    }
    char text[40];
    std::snprintf(text, sizeof text, "Unknown error 0x%x", static_cast<unsigned>(m_Code));
    out = text;
}

// ---- frames ----

void CCAN_CCP::StartCommand(std::uint8_t code) {
    for (int i = 0; i < 8; ++i) {
        m_Command[i] = 0;
        m_Reply[i] = 0;
    }
    m_Command[0] = code;
    m_Command[1] = m_Counter++;
    m_CommandLength = 2;
    m_ReplyPos = 0;
}

void CCAN_CCP::PutByte(std::uint8_t b) {
    if (m_CommandLength >= 8) {
        throw CCAN_CCP_Error(0x1003);
    }
    m_Command[m_CommandLength++] = b;
}

void CCAN_CCP::PutWord(std::uint16_t w) {
    PutByte(static_cast<std::uint8_t>(w));
    PutByte(static_cast<std::uint8_t>(w >> 8));
}

void CCAN_CCP::PutLong(std::uint32_t l) {
    for (int i = 0; i < 4; ++i) {
        PutByte(static_cast<std::uint8_t>(l >> (8 * i)));
    }
}

void CCAN_CCP::PutLongMotorola(std::uint32_t l) {
    for (int i = 3; i >= 0; --i) {
        PutByte(static_cast<std::uint8_t>(l >> (8 * i)));
    }
}

std::uint8_t CCAN_CCP::GetByte() {
    if (m_ReplyPos > 7) {
        throw CCAN_CCP_Error(0x1002);
    }
    return m_Reply[m_ReplyPos++];
}

std::uint8_t CCAN_CCP::Transact() {
    for (int attempt = 1;; ++attempt) {
        try {
            m_ReplyPos = 0;
            int sends = 0;
            while (SendCommand() != 0) {
                if (++sends >= kSendTries) {
                    throw CCAN_CCP_Error(0x1006);
                }
            }
            m_LastCommand = m_Command[0];
            int receives = 0;
            while (ReceiveReply() != 0) {
                if (++receives >= kReceiveTries) {
                    throw CCAN_CCP_Error(0x1007);
                }
            }
            if (m_Reply[0] != 0xFF) {
                throw CCAN_CCP_Error(0x1000);
            }
            if (m_Reply[1] != 0) {
                throw CCAN_CCP_Error(m_Reply[1]);
            }
            if (m_Reply[2] != m_Command[1]) {
                throw CCAN_CCP_Error(0x1001);
            }
            m_ReplyPos = 3;
            return m_Reply[2];
        } catch (const CCAN_CCP_Error&) {
            if (attempt >= kAttempts) {
                throw;
            }
        }
    }
}

// ---- commands ----

void CCAN_CCP::Connect(std::uint32_t station) {
    m_DisconnectDelay = 0;
    StartCommand(0x40);
    PutLong(station);
    Transact();
    m_Station = station;
}

void CCAN_CCP::Disconnect(std::uint32_t station) {
    StartCommand(0x07);
    PutByte(0x01);
    PutByte(0x00);
    PutLong(station);
    Transact();
    m_Station = 0;
    if (m_DisconnectDelay > 0) {
        std::cout << "Delaying " << m_DisconnectDelay << "[ms]\n";
        std::this_thread::sleep_for(std::chrono::milliseconds(m_DisconnectDelay));
    }
}

void CCAN_CCP::ExchangeId(const std::uint8_t six[6], std::uint8_t reply[4]) {
    StartCommand(0x17);
    for (int i = 0; i < 6; ++i) {
        PutByte(six[i]);
    }
    Transact();
    for (int i = 0; i < 4; ++i) {
        reply[i] = GetByte();
    }
}

void CCAN_CCP::SetMta(std::uint8_t number, std::uint8_t extension, std::uint32_t address) {
    StartCommand(0x02);
    PutByte(number);
    PutByte(extension);
    PutLongMotorola(address);
    Transact();
    m_Mta = address;
    m_MtaExtension = extension;
}

void CCAN_CCP::Upload(std::uint8_t* buffer, int size) {
    if (size < 1 || size > 5) {
        throw CCAN_CCP_Error(0x1002);
    }
    StartCommand(0x04);
    PutByte(static_cast<std::uint8_t>(size));
    Transact();
    for (int i = 0; i < size; ++i) {
        buffer[i] = GetByte();
    }
    m_Mta += static_cast<std::uint32_t>(size);
}

std::uint8_t CCAN_CCP::ActionService(std::uint16_t service, const std::uint8_t four[4], std::uint8_t data[4]) {
    StartCommand(0x21);
    PutWord(service);
    for (int i = 0; i < 4; ++i) {
        PutByte(four[i]);
    }
    Transact();
    std::uint8_t status = GetByte();
    for (int i = 0; i < 4; ++i) {
        data[i] = GetByte();
    }
    return status;
}

void CCAN_CCP::UploadBlock(std::uint8_t* buffer, std::size_t n) {
    std::cout << "\n";
    std::size_t done = 0;
    while (n - done >= 5) {
        Upload(buffer + done, 5);
        done += 5;
        if (done % 50 == 0) {
            std::cout << "        Read " << done << " bytes\v";
        }
    }
    if (done < n) {
        Upload(buffer + done, static_cast<int>(n - done));
    }
}

void CCAN_CCP::ReadMemory(std::uint8_t extension, std::uint32_t address, std::uint8_t* buffer, std::size_t n) {
    SetMta(0, extension, address);
    UploadBlock(buffer, n);
}

void CCAN_CCP::DisconnectIfConnected() {
    if (m_Station != 0) {
        Disconnect(m_Station);
    }
}

void CCAN_CCP::QuietDisconnect() {
    if (m_LastCommand == 0x07) {
        return;
    }
    try {
        DisconnectIfConnected();
    } catch (const CCAN_CCP_Error&) {
    }
}

// ---- serial adaptor ----

void CCAN_CCP_Serial::Open(const std::string& port, unsigned baud, int byteSize, int parity, int stopBits) {
    m_sPort = port;
    static const int codes[] = {0, 0x2000, 0x2002, 0x2006};
    if (int step = Logger_PortOpen(m_Port, port, baud, byteSize, parity, stopBits, m_Timeouts)) {
        throw CCAN_CCP_Error(codes[step], port);
    }
}

std::uint8_t CCAN_CCP_Serial::ReadByte() {
    std::uint8_t b = 0;
    long r = m_Port.Read(&b, 1);
    if (r < 0) {
        throw CCAN_CCP_Error(0x2003, m_sPort);
    }
    if (r != 1) {
        throw CCAN_CCP_Error(0x2004, m_sPort);
    }
    return b;
}

void CCAN_CCP_Serial::WriteByte(std::uint8_t b) {
    long r = m_Port.Write(&b, 1);
    if (r < 0) {
        throw CCAN_CCP_Error(0x2003, m_sPort);
    }
    if (r != 1) {
        throw CCAN_CCP_Error(0x2005, m_sPort);
    }
}

int CCAN_CCP_Serial::SendCommand() {
    WriteByte(0x90);
    if (ReadByte() != 0x06) {
        throw CCAN_CCP_Error(0x2007, m_sPort);
    }
    unsigned sum = 0;
    for (std::uint8_t b : m_Command) {
        WriteByte(b);
        sum += b;
    }
    WriteByte(static_cast<std::uint8_t>(sum));
    std::uint8_t answer = ReadByte();
    if (answer == 0x06) {
        return 0;
    }
    if (answer == 0x18) {
        return 1;
    }
    throw CCAN_CCP_Error(0x2008, m_sPort);
}

int CCAN_CCP_Serial::ReceiveReply() {
    unsigned sum = 0;
    for (std::uint8_t& b : m_Reply) {
        b = ReadByte();
        sum += b;
    }
    if (ReadByte() != static_cast<std::uint8_t>(sum)) {
        throw CCAN_CCP_Error(0x2009, m_sPort);
    }
    WriteByte(0x06);
    return 0;
}

void CCAN_CCP_Serial::Link_Command(std::uint16_t word, const std::uint8_t data[4]) {
    if (word & 0x8000) {
        if (word == 0x8007) {
            DisconnectIfConnected();
        } else if (word == 0x8040) {
            Connect(static_cast<std::uint32_t>(data[0]) | static_cast<std::uint32_t>(data[1]) << 8 |
                    static_cast<std::uint32_t>(data[2]) << 16 | static_cast<std::uint32_t>(data[3]) << 24);
        }
        return;
    }
    std::uint8_t unused[4];
    ActionService(word, data, unused);
}

int CCAN_CCP_Serial::Link_CommandVerify(std::uint16_t word, const std::uint8_t data[4], std::uint8_t result[4]) {
    if (word & 0x8000) {
        for (int i = 0; i < 4; ++i) {
            result[i] = data[i];
        }
        Link_Command(word, data);
        return 1;
    }
    ActionService(static_cast<std::uint16_t>(word | 0x1000), data, result);
    for (int i = 0; i < 4; ++i) {
        if (result[i] != data[i]) {
            return 0;
        }
    }
    return 1;
}

// ---- recorded run data ----

void CZbusCan::checkFormat() const {
    if (m_FormatType > 1) {
        throw CCAN_CCP_Error(0x1008);
    }
}

std::uint32_t CZbusCan::SampleCount() const {
    checkFormat();
    if (m_FormatType == 0) {
        return 0;
    }
    return static_cast<std::uint32_t>(m_RunTable[5]) | static_cast<std::uint32_t>(m_RunTable[6]) << 8 |
           static_cast<std::uint32_t>(m_RunTable[7]) << 16 | static_cast<std::uint32_t>(m_RunTable[8]) << 24;
}

unsigned CZbusCan::SampleRate() const {
    checkFormat();
    if (m_FormatType == 0) {
        return 0;
    }
    return static_cast<unsigned>(m_RunTable[3]) | static_cast<unsigned>(m_RunTable[4]) << 8;
}

double CZbusCan::SamplePeriod() const {
    unsigned rate = SampleRate();
    // A device reporting rate 0 has no period; 0 keeps callers from dividing by it.
    return rate == 0 ? 0.0 : 1.0 / rate;
}

int CZbusCan::BytesPerSample() const {
    checkFormat();
    if (m_FormatType == 0) {
        return 0;
    }
    if (m_RunTable[0] != 2) {
        throw CCAN_CCP_Error(0x1008);
    }
    return 2;
}

double CZbusCan::SampleValue(std::size_t i) const {
    checkFormat();
    if (m_FormatType == 0 || i >= m_SampleTotal || 2 * i + 1 >= m_Samples.size()) {
        return 0.0;
    }
    std::uint8_t a = m_Samples[2 * i];
    std::uint8_t b = m_Samples[2 * i + 1];
    auto raw = static_cast<std::int16_t>(m_RunTable[1] == 0 ? (b << 8 | a) : (a << 8 | b));
    return raw * m_Scale;
}

void CZbusCan::UploadRunData(std::uint32_t station, double maxSeconds) {
    m_SampleTotal = 0;
    for (std::uint8_t& b : m_RunTable) {
        b = 0;
    }
    m_FormatType = 0;
    std::cout << "CCP Connect to device: " << station << "\n";
    Connect(station);
    std::cout << "Exchange ID for RunData format table\n";
    const std::uint8_t six[6] = {3, 0, 0, 0, 0, 0};
    std::uint8_t reply[4];
    ExchangeId(six, reply);
    const int length = reply[0];
    const std::uint8_t type = reply[1];
    const int expected = type == 1 ? 9 : 0;
    std::cout << "Returned format table length: " << length << "\n";
    std::cout << "Expected format table length: " << expected << "\n";
    std::cout << "Returned format type : " << static_cast<int>(type) << "\n";
    if (type > 1) {
        throw CCAN_CCP_Error(0x1008);
    }
    if (length == 0) {
        return;
    }
    if (length != expected) {
        throw CCAN_CCP_Error(0x1009);
    }
    m_FormatType = type;
    std::uint8_t table[9];
    UploadBlock(table, 9);
    // The rate and count come high byte first; kept in host (low-first) order.
    m_RunTable[0] = table[0];
    m_RunTable[1] = table[1];
    m_RunTable[2] = table[2];
    m_RunTable[3] = table[4];
    m_RunTable[4] = table[3];
    m_RunTable[5] = table[8];
    m_RunTable[6] = table[7];
    m_RunTable[7] = table[6];
    m_RunTable[8] = table[5];
    const auto exponent = static_cast<std::int8_t>(m_RunTable[2]);
    m_Scale = 1.0;
    for (int i = 0; i < exponent; ++i) {
        m_Scale *= 10.0;
    }
    for (int i = 0; i > exponent; --i) {
        m_Scale *= 0.1;
    }
    std::cout << "The following RunData format parms have been read:\n";
    std::cout << "Data Type    = " << static_cast<int>(m_RunTable[0]) << "\n";
    std::cout << "Byte Order   = " << static_cast<int>(m_RunTable[1]) << "\n";
    std::cout << "Exponent     = " << static_cast<int>(exponent) << "\n";
    std::cout << "Sample Rate  = " << SampleRate() << "\n";
    std::cout << "Sample Count = " << SampleCount() << "\n";

    m_SampleTotal = SampleCount();
    const double period = SamplePeriod();
    if (maxSeconds > 0 && period > 0 && maxSeconds < period * m_SampleTotal) {
        std::cout << "Limiting upload length to " << maxSeconds << " seconds\n";
        m_SampleTotal = static_cast<std::uint32_t>(maxSeconds / period);
    }
    const int perSample = BytesPerSample();
    std::cout << "Reading " << m_SampleTotal << " samples, " << perSample << "bytes per sample\n";
    // The size in 64 bits: a count near 2^31 must not wrap into a small buffer.
    const std::uint64_t bytes = static_cast<std::uint64_t>(m_SampleTotal) * static_cast<std::uint64_t>(perSample);
    if (bytes > kMaxUploadBytes) {
        m_SampleTotal = 0;
        throw CCAN_CCP_Error(0x1009);
    }
    if (m_Samples.size() < bytes) {
        m_Samples.clear();
        m_Samples.resize(static_cast<std::size_t>(bytes));
    }
    ReadMemory(6, 0, m_Samples.data(), static_cast<std::size_t>(bytes));
    std::cout << "DONE Reading\n";
    std::cout << "CCP Disconnect \n";
    DisconnectIfConnected();
}
