#pragma once
// SerialPort: one communication port over termios, as the logger links use it.
//
// [x] "COMn" names mapped to a configured device (SetDevice), "/dev/..." names taken as given
// [x] only character devices open, with O_NOCTTY, and for exclusive use (TIOCEXCL)
// [x] baud rate, data bits, parity (0 none, 1 odd, 2 even) and stop bits (0 one, 2 two)
// [x] read and write time-outs with the three-part deadlines of the logger's ports: a total of
//     multiplier x bytes + constant, and a longest gap between two bytes; "return at once with
//     what is waiting" as its own setting
// [x] RTS and DTR held on or off; purge of waiting input
// [ ] hardware or XON/XOFF flow control: the logger devices use none, so it is always off
// [ ] queue sizes: the kernel's own serve; no device needs them set
//
// Every failure returns false and leaves errno; the callers turn it into their own error.

#include <cstddef>
#include <string>

namespace VykPlatform {

struct SerialTimeouts {
    static constexpr unsigned kForever = 0xFFFFFFFFu;
    // Reads: the longest gap between two bytes (kForever with both totals 0: return at once
    // with whatever is waiting; 0: no gap limit), and the total deadline of a read of n bytes,
    // multiplier x n + constant (both 0: no total limit).
    unsigned readInterval = 0;
    unsigned readMultiplier = 0;
    unsigned readConstant = 0;
    // Writes: multiplier x n + constant (both 0: no limit).
    unsigned writeMultiplier = 0;
    unsigned writeConstant = 0;
};

struct SerialSettings {
    unsigned baud = 9600;
    int byteSize = 8;
    int parity = 0;    // 0 none, 1 odd, 2 even
    int stopBits = 0;  // 0 one, 2 two
    bool rts = false;  // RTS held on
    bool dtr = false;  // DTR held on
};

class SerialPort {
public:
    SerialPort() = default;
    ~SerialPort() { Close(); }
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // The device a port name stands for: "/dev/..." as given; "COMn" (any case) as configured
    // with SetDevice, else /dev/ttyS<n-1>; any other name as given.
    static std::string DevicePath(const std::string& name);
    static void SetDevice(const std::string& portName, const std::string& devicePath);

    // Opens the device for exclusive reading and writing; false when it does not exist, is not
    // a character device or is in use.
    bool Open(const std::string& name);
    // Applies the line settings (raw mode, no flow control); false when the device refuses.
    bool Configure(const SerialSettings& settings);
    bool SetTimeouts(const SerialTimeouts& timeouts);
    const SerialTimeouts& Timeouts() const { return m_Timeouts; }
    // Discards the bytes waiting to be read (the output of a port just opened is empty).
    bool Purge();
    void Close();
    bool IsOpen() const { return m_Fd >= 0; }

    // Reads up to n bytes within the read time-outs; the count read, or -1 on a failed call.
    long Read(void* buffer, std::size_t n);
    // Writes n bytes within the write time-outs; the count written, or -1 on a failed call.
    long Write(const void* buffer, std::size_t n);
    int Fd() const { return m_Fd; }

private:
    int m_Fd = -1;
    SerialTimeouts m_Timeouts;
};

} // namespace VykPlatform
