#include "platform/serial/serial_port.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace VykPlatform {
namespace {

std::mutex& mapLock() {
    static std::mutex lock;
    return lock;
}

std::map<std::string, std::string>& portMap() {
    static std::map<std::string, std::string> map;
    return map;
}

std::string upper(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

speed_t speedOf(unsigned baud) {
    switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 921600: return B921600;
    default: return B0;
    }
}

using Clock = std::chrono::steady_clock;

// Milliseconds left until the deadline, at least 0; -1 for no deadline.
int leftOf(bool limited, Clock::time_point deadline) {
    if (!limited) {
        return -1;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

// Waits until the descriptor is ready for the events or the time runs out (-1: no limit).
// 1 ready, 0 timed out, -1 failed.
int waitFor(int fd, short events, int milliseconds) {
    pollfd p{fd, events, 0};
    for (;;) {
        int r = ::poll(&p, 1, milliseconds);
        if (r < 0 && errno == EINTR) {
            continue;
        }
        if (r > 0 && (p.revents & (POLLERR | POLLNVAL))) {
            errno = EIO;
            return -1;
        }
        if (r > 0 && (p.revents & POLLHUP) && !(p.revents & events)) {
            return 0;  // the other side is gone: nothing more will come
        }
        return r;
    }
}

} // namespace

std::string SerialPort::DevicePath(const std::string& name) {
    if (name.rfind("/dev/", 0) == 0) {
        return name;
    }
    std::string key = upper(name);
    if (key.size() > 3 && key.compare(0, 3, "COM") == 0 &&
        key.find_first_not_of("0123456789", 3) == std::string::npos && key.size() <= 6) {
        std::lock_guard<std::mutex> guard(mapLock());
        auto found = portMap().find(key);
        if (found != portMap().end()) {
            return found->second;
        }
        int n = std::stoi(key.substr(3));
        return "/dev/ttyS" + std::to_string(n > 0 ? n - 1 : 0);
    }
    return name;
}

void SerialPort::SetDevice(const std::string& portName, const std::string& devicePath) {
    std::lock_guard<std::mutex> guard(mapLock());
    portMap()[upper(portName)] = devicePath;
}

bool SerialPort::Open(const std::string& name) {
    Close();
    std::string path = DevicePath(name);
    // Non-blocking so a port without carrier does not hang the open; reads and writes wait
    // through poll with their own deadlines (raw mode with no minimum count: a read with
    // nothing waiting returns 0 at once).
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode) || !::isatty(fd)) {
        ::close(fd);
        errno = ENOTTY;
        return false;
    }
    // Exclusive use: a second open of a port in use is refused, as the logger links expect.
    // TIOCEXCL keeps other openers out (unless privileged); the lock covers our own processes
    // whatever their rights.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ioctl(fd, TIOCEXCL) != 0) {
        int saved = errno;
        ::close(fd);
        errno = saved;
        return false;
    }
    m_Fd = fd;
    return true;
}

bool SerialPort::Configure(const SerialSettings& s) {
    termios t{};
    if (m_Fd < 0 || ::tcgetattr(m_Fd, &t) != 0) {
        return false;
    }
    speed_t speed = speedOf(s.baud);
    if (speed == B0) {
        errno = EINVAL;
        return false;
    }
    ::cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    switch (s.byteSize) {
    case 5: t.c_cflag |= CS5; break;
    case 6: t.c_cflag |= CS6; break;
    case 7: t.c_cflag |= CS7; break;
    default: t.c_cflag |= CS8; break;
    }
    if (s.parity == 1) {
        t.c_cflag |= PARENB | PARODD;
    } else if (s.parity == 2) {
        t.c_cflag |= PARENB;
    }
    if (s.stopBits == 2) {
        t.c_cflag |= CSTOPB;
    }
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (::cfsetispeed(&t, speed) != 0 || ::cfsetospeed(&t, speed) != 0 || ::tcsetattr(m_Fd, TCSANOW, &t) != 0) {
        return false;
    }
    // Modem lines: a pseudo-terminal has none and refuses the request, which is harmless.
    int rts = TIOCM_RTS;
    int dtr = TIOCM_DTR;
    (void)::ioctl(m_Fd, s.rts ? TIOCMBIS : TIOCMBIC, &rts);
    (void)::ioctl(m_Fd, s.dtr ? TIOCMBIS : TIOCMBIC, &dtr);
    return true;
}

bool SerialPort::SetTimeouts(const SerialTimeouts& timeouts) {
    if (m_Fd < 0) {
        errno = EBADF;
        return false;
    }
    m_Timeouts = timeouts;
    return true;
}

bool SerialPort::Purge() {
    // Our own output queue is empty on a freshly opened port; flushing "output" on a
    // pseudo-terminal would discard what the device side has not read yet, so only stale
    // input goes.
    return m_Fd >= 0 && ::tcflush(m_Fd, TCIFLUSH) == 0;
}

void SerialPort::Close() {
    if (m_Fd >= 0) {
        // Bytes written last (an acknowledgement) leave before the port goes, or the next open's
        // purge would discard them; a device that takes nothing gets a fifth of a second.
        for (int i = 0; i < 200; ++i) {
            int pending = 0;
            if (::ioctl(m_Fd, TIOCOUTQ, &pending) != 0 || pending <= 0) {
                break;
            }
            ::usleep(1000);
        }
        ::close(m_Fd);
        m_Fd = -1;
    }
}

long SerialPort::Read(void* buffer, std::size_t n) {
    if (m_Fd < 0) {
        errno = EBADF;
        return -1;
    }
    auto* out = static_cast<unsigned char*>(buffer);
    const SerialTimeouts& to = m_Timeouts;
    const bool immediate =
        to.readInterval == SerialTimeouts::kForever && to.readMultiplier == 0 && to.readConstant == 0;
    const bool totalLimited = to.readMultiplier != 0 || to.readConstant != 0;
    const Clock::time_point start = Clock::now();
    const Clock::time_point total =
        start + std::chrono::milliseconds(static_cast<long long>(to.readMultiplier) * static_cast<long long>(n) +
                                          to.readConstant);
    const bool gapLimited = to.readInterval != 0 && to.readInterval != SerialTimeouts::kForever;
    std::size_t got = 0;
    while (got < n) {
        ssize_t r = ::read(m_Fd, out + got, n - got);
        if (r > 0) {
            got += static_cast<std::size_t>(r);
            continue;
        }
        if (r < 0 && errno == EINTR) {
            continue;
        }
        if (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            // A pseudo-terminal whose other side closed reports EIO: nothing more will come.
            if (errno == EIO) {
                return static_cast<long>(got);
            }
            return -1;
        }
        if (immediate) {
            break;
        }
        int wait = leftOf(totalLimited, total);
        if (gapLimited && got > 0) {
            int gap = static_cast<int>(to.readInterval);
            wait = wait < 0 || gap < wait ? gap : wait;
        }
        if (wait == 0) {
            break;
        }
        int ready = waitFor(m_Fd, POLLIN, wait);
        if (ready < 0) {
            return got > 0 ? static_cast<long>(got) : -1;
        }
        if (ready == 0) {
            break;
        }
    }
    return static_cast<long>(got);
}

long SerialPort::Write(const void* buffer, std::size_t n) {
    if (m_Fd < 0) {
        errno = EBADF;
        return -1;
    }
    const auto* in = static_cast<const unsigned char*>(buffer);
    const SerialTimeouts& to = m_Timeouts;
    const bool limited = to.writeMultiplier != 0 || to.writeConstant != 0;
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(static_cast<long long>(to.writeMultiplier) *
                                                     static_cast<long long>(n) + to.writeConstant);
    std::size_t put = 0;
    while (put < n) {
        ssize_t r = ::write(m_Fd, in + put, n - put);
        if (r > 0) {
            put += static_cast<std::size_t>(r);
            continue;
        }
        if (r < 0 && errno == EINTR) {
            continue;
        }
        if (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            return put > 0 ? static_cast<long>(put) : -1;
        }
        int wait = leftOf(limited, deadline);
        if (wait == 0) {
            break;
        }
        int ready = waitFor(m_Fd, POLLOUT, wait);
        if (ready <= 0) {
            if (ready < 0 && put == 0) {
                return -1;
            }
            break;
        }
    }
    return static_cast<long>(put);
}

} // namespace VykPlatform
