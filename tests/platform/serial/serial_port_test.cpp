/*
 * Checks the serial port against a pseudo-terminal acting as the device: how names become device
 * paths, what may be opened, and when a read stops waiting. The read test takes one open port
 * through successive timeouts, and each step relies on the one before having emptied the input.
 */
#include "platform/serial/serial_port.h"

#include "support/pty_device.h"

#include <cstdio>
#include <gtest/gtest.h>

using VykPlatform::SerialPort;
using VykPlatform::SerialSettings;
using VykPlatform::SerialTimeouts;

namespace {

SerialTimeouts shortReads() {
    SerialTimeouts t;
    // A read ends 50 ms after its last byte or 100 ms in all; the multiplier of 0 keeps that total
    // the same for any length.
    t.readInterval = 50;
    t.readMultiplier = 0;
    t.readConstant = 100;
    return t;
}

} // namespace

TEST(SerialPortTest, NamesMapToDevices) {
    // Set in lower case, yet found as COM7 and Com7. Unmapped COM names count from 1 and ttyS from
    // 0, so COM12 is ttyS11.
    SerialPort::SetDevice("com7", "/dev/ttyUSB3");
    struct {
        const char* name;
        const char* path;
    } cases[] = {{"/dev/ttyACM0", "/dev/ttyACM0"}, {"COM7", "/dev/ttyUSB3"}, {"Com7", "/dev/ttyUSB3"},
                 {"COM1", "/dev/ttyS0"},          {"COM12", "/dev/ttyS11"},  {"other", "other"}};
    for (const auto& c : cases) {
        EXPECT_EQ(SerialPort::DevicePath(c.name), c.path) << c.name;
    }
}

TEST(SerialPortTest, OpensOnlyCharacterDevicesAndOnlyOnce) {
    SerialPort port;
    EXPECT_FALSE(port.Open("/dev/does-not-exist-vyk"));
    char name[] = "/tmp/vyk_serial_XXXXXX";
    int fd = ::mkstemp(name);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_FALSE(port.Open(name)) << "a regular file is not a port";
    std::remove(name);

    VykTest::PtyDevice device;
    ASSERT_TRUE(port.Open(device.Path()));
    SerialPort second;
    EXPECT_FALSE(second.Open(device.Path())) << "a port in use is refused";
    port.Close();
    port.Close();
    EXPECT_TRUE(second.Open(device.Path()));
}

TEST(SerialPortTest, ReadsGiveUpAtTheirDeadlinesAndGatherPieces) {
    VykTest::PtyDevice device;
    SerialPort port;
    ASSERT_TRUE(port.Open(device.Path()));
    ASSERT_TRUE(port.Configure(SerialSettings{115200, 8, 0, 0, false, false}));
    ASSERT_TRUE(port.SetTimeouts(shortReads()));
    ASSERT_TRUE(port.Purge());

    unsigned char buffer[8] = {};
    EXPECT_EQ(port.Read(buffer, 4), 0) << "a silent device gives nothing by the total deadline";

    device.Write({1, 2});
    device.Write({3});
    EXPECT_EQ(port.Read(buffer, 3), 3);
    EXPECT_EQ(buffer[2], 3);

    device.Write({9});
    EXPECT_EQ(port.Read(buffer, 4), 1) << "the gap after the last byte ends the read";

    SerialTimeouts immediate;
    // With this interval a read returns at once with whatever has arrived, even nothing.
    immediate.readInterval = SerialTimeouts::kForever;
    ASSERT_TRUE(port.SetTimeouts(immediate));
    EXPECT_EQ(port.Read(buffer, 4), 0);
    device.Write({5, 6});
    ASSERT_EQ(device.Read(0).size(), 0u);
    long got = 0;
    // A read may return before both bytes are in, so the pieces are added up: after 1 byte, the
    // next read asks for 1 at buffer + 1.
    for (int i = 0; i < 100 && got < 2; ++i) {
        long r = port.Read(buffer + got, 2 - static_cast<std::size_t>(got));
        got += r > 0 ? r : 0;
    }
    EXPECT_EQ(got, 2);

    EXPECT_EQ(port.Write("AB", 2), 2);
    EXPECT_EQ(device.Read(2), (std::vector<std::uint8_t>{'A', 'B'}));
}
