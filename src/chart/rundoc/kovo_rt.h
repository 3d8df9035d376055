#pragma once
// CKovo_RT, the real-time block receiver of the telemetering unit: a worker thread reads the
// serial stream (a configuration block describing channels and events, then data blocks and
// event blocks), keeps the latest complete data block and gives each channel's value from it.
//
// Stream: kind byte (0xA0 configuration, 0xA1 data, 0xA2 event), 16-bit length L, L body bytes,
// 16-bit sum of the body; all little-endian. Stream errors never end the loop: they set a
// status and the loop hunts for the next block start.
//
// Every length, count and width from the device is checked against the fixed 2048-byte buffers
// before use: a configuration block longer than the buffer, a descriptor of width 0 or over
// 32 bits, or a layout that runs past the block is refused with status 6.
//
// Threads: Start runs ReceiveLoop on the receiver's own thread; Stop sets the stop flag and
// joins it (the loop notices the flag within one read time-out). Status, stop and the block
// count are atomic; the latest block is swapped in and read under the receiver's lock, so a
// reader always sees one complete block.

#include "platform/serial/serial_port.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct CKovo_RT_Descriptor {
    std::uint16_t id = 0;
    std::uint8_t width = 0;
    std::uint8_t scaled = 0;
    std::int8_t exponent = 0;
    std::uint8_t spare = 0;
    std::uint32_t userValue = 0;
    std::uint16_t byteOffset = 0;
    std::uint8_t bitOffset = 0;
    double gain = 1.0;
    double offset = 0.0;
    std::function<void(std::uint32_t, std::uint32_t, std::uint32_t)> handler;
};

class CKovo_RT {
public:
    static constexpr int kBufferSize = 2048;

    CKovo_RT(int expectedId, std::string port, int baud, int byteSize, int parity, int stopBits);
    ~CKovo_RT();
    CKovo_RT(const CKovo_RT&) = delete;
    CKovo_RT& operator=(const CKovo_RT&) = delete;

    // Opens the port; the outcome is in the status (100 ready, 200-205 failures).
    void Open();
    void ReceiveLoop();
    // Runs ReceiveLoop on the receiver's thread; Stop ends and joins it.
    void Start();
    void Stop();
    bool Running() const { return m_Thread.joinable(); }
    // Reads the stream from a source instead of the port (recorded streams, fuzzing): the
    // buffers are made, the status is 100, and the loop ends when the source gives nothing.
    void OpenSource(std::function<long(std::uint8_t*, std::size_t)> source);
    // Writes to the port; a failed write sets status 206.
    void Write(const void* bytes, std::size_t n);
    int ReadStatus();
    int Status() const { return m_Status.load(); }
    std::string StatusText() const;
    static std::string StatusText(int status);
    long RawValue(int channel);
    double Value(int channel);
    void Close();

    // Under the lock: the configuration as received.
    int ChannelCount();
    CKovo_RT_Descriptor Channel(int index);
    void SetChannelScaling(int index, double gain, double offset);
    unsigned Rate() const { return m_Rate.load(); }
    void SetRate(unsigned rate) { m_Rate = rate; }
    int DataBlocks() const { return m_DataBlocks.load(); }
    bool Configured() const { return m_bConfigured.load(); }
    int DataLength() const { return m_DataLength; }
    const std::string& PortName() const { return m_sPort; }
    int ExpectedId() const { return m_ExpectedId; }
    int Baud() const { return m_Baud; }

    // The read time-outs; tests shorten them.
    VykPlatform::SerialTimeouts m_Timeouts;

private:
    int readBytes(std::uint8_t* out, int n);
    bool readBody(int length);  // reads the body and its checksum; status 7 or 3 on failure
    void pushBack();
    bool configBlock(int length);
    bool dataBlock(int length);
    bool eventBlock(int length);

    std::uint32_t m_HeaderWord1 = 0;
    std::uint32_t m_HeaderWord2 = 0;
    std::uint32_t m_FirstWord2 = 0;
    std::atomic<unsigned> m_Rate{0};
    std::atomic<int> m_DataBlocks{0};
    int m_ExpectedId;
    std::string m_sPort;
    int m_Baud;
    int m_ByteSize;
    int m_Parity;
    int m_StopBits;
    VykPlatform::SerialPort m_Port;
    std::vector<std::uint8_t> m_Receive;
    std::vector<std::uint8_t> m_Spare;
    std::vector<std::uint8_t> m_Current;
    int m_ReceiveLength = 0;
    int m_BackStart = 0;
    int m_BackEnd = 0;
    int m_BodyWindowStart = -1;  // where the block's body began in the window; -1: not there
    std::vector<CKovo_RT_Descriptor> m_Channels;
    std::vector<CKovo_RT_Descriptor> m_Events;
    std::vector<std::uint8_t> m_ConfigBytes;  // the 6 block bytes of every descriptor
    std::atomic<int> m_Status{101};
    std::atomic<bool> m_bConfigured{false};
    std::atomic<bool> m_bStop{false};
    int m_DataLength = 0;
    std::mutex m_Lock;
    std::thread m_Thread;
    std::function<long(std::uint8_t*, std::size_t)> m_Source;
};
