#pragma once
// The calibration link to the logger's CAN sensor devices: a subset of the CAN Calibration
// Protocol master (CCAN_CCP), the master over the serial CAN adaptor (CCAN_CCP_Serial) and the
// master that uploads a device's recorded run data (CZbusCan), with their error CCAN_CCP_Error.
//
// Frames are 8 bytes. Every command runs as a transaction: send (at most 6 tries while the
// adaptor rejects), receive (at most 6 tries), check the reply; any link error repeats the whole
// transaction with the same counter, and the 4th failure reaches the caller. Progress lines go
// to std::cout. Everything runs on the calling thread and blocks for at most the port's
// time-outs per byte.

#include "chart/rundoc/serial.h"
#include "platform/serial/serial_port.h"

#include <cstdint>
#include <string>
#include <vector>

class CCAN_CCP_Error {
public:
    CCAN_CCP_Error(int code, std::string text = std::string()) : m_Code(code), m_sText(std::move(text)) {}
    void Description(std::string& out) const;
    std::string Description() const {
        std::string out;
        Description(out);
        return out;
    }

    int m_Code;
    std::string m_sText;
};

class CCAN_CCP {
public:
    static constexpr int kSendTries = 6;
    static constexpr int kReceiveTries = 6;
    static constexpr int kAttempts = 4;

    CCAN_CCP() = default;
    virtual ~CCAN_CCP() = default;

    // Transport: 0 = accepted/received, non-zero = ask again.
    virtual int SendCommand() = 0;
    virtual int ReceiveReply() = 0;

    // Frame building; 0x1003 when the command would grow beyond 8 bytes, 0x1002 past the reply.
    void StartCommand(std::uint8_t code);
    void PutByte(std::uint8_t b);
    void PutWord(std::uint16_t w);
    void PutLong(std::uint32_t l);
    void PutLongMotorola(std::uint32_t l);
    std::uint8_t GetByte();
    // Runs the built command; returns the counter byte.
    std::uint8_t Transact();

    void Connect(std::uint32_t station);
    void Disconnect(std::uint32_t station);
    void ExchangeId(const std::uint8_t six[6], std::uint8_t reply[4]);
    void SetMta(std::uint8_t number, std::uint8_t extension, std::uint32_t address);
    void Upload(std::uint8_t* buffer, int size);
    // Status byte, then the 4 data bytes into data.
    std::uint8_t ActionService(std::uint16_t service, const std::uint8_t four[4], std::uint8_t data[4]);
    void UploadBlock(std::uint8_t* buffer, std::size_t n);
    void ReadMemory(std::uint8_t extension, std::uint32_t address, std::uint8_t* buffer, std::size_t n);
    void DisconnectIfConnected();
    void QuietDisconnect();

    std::uint8_t m_Command[8] = {};
    int m_CommandLength = 0;
    std::uint8_t m_Reply[8] = {};
    int m_ReplyPos = 0;
    std::uint32_t m_Station = 0;
    std::uint32_t m_Mta = 0;
    std::uint8_t m_MtaExtension = 0;
    std::uint8_t m_Counter = 0;
    std::uint8_t m_LastCommand = 0;
    int m_DisconnectDelay = 0;
};

class CCAN_CCP_Serial : public CCAN_CCP {
public:
    // Throws 0x2000 (open), 0x2002 (line settings), 0x2006 (time-outs).
    void Open(const std::string& port, unsigned baud, int byteSize, int parity, int stopBits);
    void Close() { m_Port.Close(); }
    bool IsOpen() const { return m_Port.IsOpen(); }
    std::uint8_t ReadByte();
    void WriteByte(std::uint8_t b);

    int SendCommand() override;
    int ReceiveReply() override;

    // Link words of a parameter table: bit 15 set means a command of the link itself (0x8007
    // disconnect, 0x8040 connect to the station in the data); other words go as ActionService.
    void Link_Command(std::uint16_t word, const std::uint8_t data[4]);
    // As Link_Command, with the device's four bytes into result; 1 when they equal the data.
    int Link_CommandVerify(std::uint16_t word, const std::uint8_t data[4], std::uint8_t result[4]);
    void Link_SetDelay(int milliseconds) { m_DisconnectDelay = milliseconds; }

    VykPlatform::SerialTimeouts m_Timeouts = Logger_PortTimeouts();
    const std::string& PortName() const { return m_sPort; }

private:
    VykPlatform::SerialPort m_Port;
    std::string m_sPort;
};

class CZbusCan : public CCAN_CCP_Serial {
public:
    // The largest upload taken: a logger holds at most 65535 x 1024 bytes of samples.
    static constexpr std::uint64_t kMaxUploadBytes = 65535ull * 1024ull;

    void UploadRunData(std::uint32_t station, double maxSeconds);
    std::uint32_t SampleCount() const;
    unsigned SampleRate() const;
    double SamplePeriod() const;
    int BytesPerSample() const;
    double SampleValue(std::size_t i) const;
    std::uint32_t SampleTotal() const { return m_SampleTotal; }

    std::vector<std::uint8_t> m_Samples;
    std::uint32_t m_SampleTotal = 0;
    std::uint8_t m_RunTable[9] = {};
    std::uint8_t m_FormatType = 0;
    double m_Scale = 1.0;

private:
    void checkFormat() const;
};
