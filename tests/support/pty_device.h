#pragma once
// A simulated device on the far side of a pseudo-terminal: the code under test opens Path() as
// its serial port, the test plays the device on the master side, directly or on a thread
// (Serve) that is joined when the device is destroyed.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace VykTest {

class PtyDevice {
public:
    PtyDevice() {
        m_Master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_Master < 0 || ::grantpt(m_Master) != 0 || ::unlockpt(m_Master) != 0) {
            throw std::runtime_error("no pseudo-terminal");
        }
        char name[128];
        if (::ptsname_r(m_Master, name, sizeof name) != 0) {
            throw std::runtime_error("no pseudo-terminal name");
        }
        m_Path = name;
        // Raw from the start, so nothing the device writes before the port opens is echoed.
        termios t{};
        ::tcgetattr(m_Master, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(m_Master, TCSANOW, &t);
        // Hold the slave open ourselves until the port under test opens, so the device's bytes
        // are kept rather than refused while nobody listens.
        m_Hold = ::open(m_Path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
    ~PtyDevice() {
        Join();
        if (m_Hold >= 0) {
            ::close(m_Hold);
        }
        ::close(m_Master);
    }
    PtyDevice(const PtyDevice&) = delete;
    PtyDevice& operator=(const PtyDevice&) = delete;

    const std::string& Path() const { return m_Path; }
    int Master() const { return m_Master; }

    void Write(const std::vector<std::uint8_t>& bytes) const {
        std::size_t put = 0;
        while (put < bytes.size()) {
            ssize_t r = ::write(m_Master, bytes.data() + put, bytes.size() - put);
            if (r <= 0) {
                return;
            }
            put += static_cast<std::size_t>(r);
        }
    }
    void WriteByte(std::uint8_t b) const { Write({b}); }

    // Up to n bytes, waiting at most the time given for each (the far side is a test program).
    std::vector<std::uint8_t> Read(std::size_t n, int milliseconds = 3000) const {
        std::vector<std::uint8_t> out;
        while (out.size() < n) {
            pollfd p{m_Master, POLLIN, 0};
            if (::poll(&p, 1, milliseconds) <= 0 || !(p.revents & POLLIN)) {
                break;
            }
            std::uint8_t buffer[4096];
            std::size_t want = n - out.size() < sizeof buffer ? n - out.size() : sizeof buffer;
            ssize_t r = ::read(m_Master, buffer, want);
            if (r <= 0) {
                break;
            }
            out.insert(out.end(), buffer, buffer + r);
        }
        return out;
    }
    int ReadByte(int milliseconds = 3000) const {
        auto b = Read(1, milliseconds);
        return b.empty() ? -1 : b[0];
    }
    // The next byte, however late it comes; -1 once `ended` is set (the far side has finished)
    // and the line holds nothing more. A device that ended on a quiet spell instead would give
    // up on a far side a busy machine keeps waiting.
    int ReadByteUntil(const std::atomic<bool>& ended) const {
        for (;;) {
            const int b = ReadByte(20);
            if (b >= 0)
                return b;
            if (ended)
                return ReadByte(0);
        }
    }

    // Sets `ended` when the test's scope is left, however it is left, so a device reading with
    // ReadByteUntil ends and its thread is joined. Declared after the device, with `ended`
    // declared before it.
    struct EndOnExit {
        std::atomic<bool>& ended;
        ~EndOnExit() { ended = true; }
    };

    // Plays the device on a thread until the function returns.
    void Serve(std::function<void(PtyDevice&)> device) {
        Join();
        m_Thread = std::thread([this, device] { device(*this); });
    }
    void Join() {
        if (m_Thread.joinable()) {
            m_Thread.join();
        }
    }

private:
    int m_Master = -1;
    int m_Hold = -1;
    std::string m_Path;
    std::thread m_Thread;
};

} // namespace VykTest
