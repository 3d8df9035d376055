// The logger link against simulated devices on pseudo-terminals: XModem transcripts with both
// block sizes, echo lines, noise, repeats and CRC failures; the answer scanner; command frames.
#include "chart/viewer/logger_link.h"
#include "support/pty_device.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace KorvexChart;
using VykTest::PtyDevice;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Since 7 is odd, the bytes run through all 256 values before repeating, and different seeds below
// 256 differ at every position, so swapped blocks show. Control values turn up inside the data
// too: with seed 1, byte 113 is 792 & 0xFF = 0x18, which the receiver has to take as data and not
// as a cancel.
Bytes pattern(std::size_t n, unsigned seed) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>((i * 7 + seed) & 0xFF);
    return b;
}

// One XModem block laid out from the protocol: start byte, number, complement, data, CRC.
Bytes block(unsigned number, const Bytes& data, bool goodCrc = true) {
    Bytes b;
    // The size alone picks the start byte: 1024 bytes give 0x02 and any other size gives 0x01, so
    // callers pass 128 or 1024.
    b.push_back(data.size() == 1024 ? 0x02 : 0x01);
    b.push_back(static_cast<std::uint8_t>(number));
    b.push_back(static_cast<std::uint8_t>(255 - number));
    b.insert(b.end(), data.begin(), data.end());
    // The CRC covers the data without the three header bytes. It comes from the same Crc16 the
    // link uses, so an error there would cancel out here; Crc16IsTheXModemCrc pins the function
    // against a fixed value.
    std::uint16_t crc = Crc16(data.data(), data.size());
    // Flipping one bit makes the CRC wrong for whatever data is given, while header and length
    // stay valid.
    if (!goodCrc) crc ^= 1;
    b.push_back(static_cast<std::uint8_t>(crc >> 8));
    b.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    return b;
}

// The link is declared last because it is built from the port and the progress stream. Its sleep
// callback adds the requested milliseconds to slept and returns at once, so retry pauses cost no
// test time and can be checked. The callback holds this, so a Link must stay where it was
// constructed.
struct Link {
    explicit Link(PtyDevice& device) : port(device.Path(), 38400), link(port, progress, [this](int ms) { slept += ms; }) {}
    SerialLinkPort port;
    std::ostringstream progress;
    int slept = 0;
    LoggerLink link;
};

// Gives the error's m_Code, or 0 when the call completes. Exceptions of other types pass through
// and fail the test.
int expectCode(const std::function<void()>& run) {
    try {
        run();
    } catch (const CSerial_Error& e) {
        return e.m_Code;
    }
    return 0;
}

} // namespace

TEST(LoggerLink, Crc16IsTheXModemCrc) {
    const std::string check = "123456789";
    // 0x31C3 is the known check value for polynomial 0x1021 starting from 0; a start of 0xFFFF
    // would give 0x29B1 instead. The empty input below returns that zero start value.
    EXPECT_EQ(Crc16(reinterpret_cast<const std::uint8_t*>(check.data()), check.size()), 0x31C3);
    EXPECT_EQ(Crc16(nullptr, 0), 0);
}

TEST(LoggerLink, XModemTakesShortAndLongBlocksAsTheSenderChooses) {
    PtyDevice device;
    const Bytes first = pattern(128, 1), second = pattern(1024, 2);
    Bytes received;
    // The script first waits for the 'C' that ReadXModemFile sends further down, so it has to run
    // alongside the test body. Join comes before the captured bytes are compared, once the script
    // has finished writing them.
    device.Serve([&](PtyDevice& d) {
        received.push_back(static_cast<std::uint8_t>(d.ReadByte()));  // 'C'
        d.Write(block(1, first));
        received.push_back(static_cast<std::uint8_t>(d.ReadByte()));
        d.Write(block(2, second));
        received.push_back(static_cast<std::uint8_t>(d.ReadByte()));
        // The end takes two rounds: the first 0x04 is answered with NAK, and the repeated one with
        // ACK.
        d.WriteByte(0x04);
        received.push_back(static_cast<std::uint8_t>(d.ReadByte()));  // NAK
        d.WriteByte(0x04);
        received.push_back(static_cast<std::uint8_t>(d.ReadByte()));  // ACK
    });
    Link l(device);
    l.link.ReadXModemFile();
    device.Join();
    Bytes expected = first;
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(l.link.Buffer().m_Data, expected);
    EXPECT_EQ(received, (Bytes{0x43, 0x06, 0x06, 0x15, 0x06}));
    // The progress figure is a running total, 128 + 1024 = 1152, not the size of the latest block.
    EXPECT_EQ(l.progress.str(), "Reading XModem File\nInitializing Communication\nRead 128 bytes\nRead 1152 bytes\n");
}

// A sender that missed our ACK sends the block again; NAKing it made the sender repeat it until
// ten errors failed the whole transfer.
TEST(LoggerLink, RepeatedBlockAfterALostAckIsAckedAndDropped) {
    PtyDevice device;
    const Bytes first = pattern(128, 3), second = pattern(128, 4);
    Bytes answers;
    device.Serve([&](PtyDevice& d) {
        d.ReadByte();
        d.Write(block(1, first));
        answers.push_back(static_cast<std::uint8_t>(d.ReadByte()));
        d.Write(block(1, first));  // the ACK "was lost"
        answers.push_back(static_cast<std::uint8_t>(d.ReadByte()));
        d.Write(block(2, second));
        answers.push_back(static_cast<std::uint8_t>(d.ReadByte()));
        // The closing answers are read to keep the exchange in step but not recorded, so answers
        // holds one byte for each of the three blocks sent.
        d.WriteByte(0x04);
        d.ReadByte();
        d.WriteByte(0x04);
        d.ReadByte();
    });
    Link l(device);
    l.link.ReadXModemFile();
    device.Join();
    Bytes expected = first;
    expected.insert(expected.end(), second.begin(), second.end());
    // 256 bytes, not 384: the repeat was acknowledged without being appended again.
    EXPECT_EQ(l.link.Buffer().m_Data, expected);
    EXPECT_EQ(answers, (Bytes{0x06, 0x06, 0x06}));
}

TEST(LoggerLink, EchoingLineIsReadBackAndEndsOnTheEchoedNak) {
    PtyDevice device;
    const Bytes data = pattern(128, 5);
    device.Serve([&](PtyDevice& d) {
        d.WriteByte(static_cast<std::uint8_t>(d.ReadByte()));  // echo 'C'
        d.Write(block(1, data));
        d.WriteByte(static_cast<std::uint8_t>(d.ReadByte()));  // echo ACK
        d.WriteByte(0x04);
        // The link gets its own NAK back where a second 0x04 would otherwise come, and must send
        // the final ACK on that.
        d.WriteByte(static_cast<std::uint8_t>(d.ReadByte()));  // echo NAK
        d.ReadByte();                                           // final ACK
    });
    Link l(device);
    l.link.ReadXModemFile();
    device.Join();
    EXPECT_EQ(l.link.Buffer().m_Data, data);
}

TEST(LoggerLink, NoiseBeforeTheFirstBlockIsSkippedUpToTwenty) {
    for (int noise : {20, 21}) {
        PtyDevice device;
        const Bytes data = pattern(128, 6);
        Bytes tail;
        device.Serve([&](PtyDevice& d) {
            d.ReadByte();
            // 0x55 is neither a start byte nor 0x04 or 0x18, so it can be skipped as noise.
            d.Write(Bytes(static_cast<std::size_t>(noise), 0x55));
            d.Write(block(1, data));
            // One byte tells the outcome: 0x18 opens a cancel of four such bytes, anything else is
            // taken as the ACK and the normal ending follows.
            tail = d.Read(1);
            if (tail == Bytes{0x18}) {
                const Bytes rest = d.Read(3);
                tail.insert(tail.end(), rest.begin(), rest.end());
            } else {
                d.WriteByte(0x04);
                d.ReadByte();
                d.WriteByte(0x04);
                d.ReadByte();
            }
        });
        Link l(device);
        const int code = expectCode([&] { l.link.ReadXModemFile(); });
        device.Join();
        if (noise == 20) {
            EXPECT_EQ(code, 0);
            EXPECT_EQ(l.link.Buffer().m_Data, data);
        } else {
            EXPECT_EQ(code, 6);
            EXPECT_EQ(tail, (Bytes{0x18, 0x18, 0x18, 0x18}));
        }
    }
}

TEST(LoggerLink, ElevenCrcFailuresCancelWithCodeEightTenStillComplete) {
    for (int failures : {10, 11}) {
        PtyDevice device;
        const Bytes data = pattern(1024, 7);
        int naks = 0;
        Bytes cancel;
        device.Serve([&](PtyDevice& d) {
            d.ReadByte();
            // Ten bad blocks draw ten NAKs and the good block after them is still accepted. The
            // eleventh bad one is answered with 0x18, which leaves the loop.
            for (int i = 0; i < failures; ++i) {
                d.Write(block(1, data, false));
                const Bytes answer = d.Read(1);
                if (answer == Bytes{0x15}) ++naks;
                else { cancel = answer; cancel.resize(4); break; }
            }
            if (failures == 11) {
                // The loop has already taken the first cancel byte, so three remain.
                Bytes rest = d.Read(3);
                if (rest.size() == 3 && naks == 10) cancel = Bytes{0x18, rest[0], rest[1], rest[2]};
                return;
            }
            d.Write(block(1, data));
            d.ReadByte();
            d.WriteByte(0x04);
            d.ReadByte();
            d.WriteByte(0x04);
            d.ReadByte();
        });
        Link l(device);
        const int code = expectCode([&] { l.link.ReadXModemFile(); });
        device.Join();
        EXPECT_EQ(naks, 10);
        // The total is the same in both runs: an average of 1000 ms for each of the ten NAKs, with
        // no further wait once the eleventh failure cancels.
        EXPECT_EQ(l.slept, 10000);
        if (failures == 10) {
            EXPECT_EQ(code, 0);
            EXPECT_EQ(l.link.Buffer().m_Data, data);
        } else {
            EXPECT_EQ(code, 8);
            EXPECT_EQ(cancel, (Bytes{0x18, 0x18, 0x18, 0x18}));
        }
    }
}

TEST(LoggerLink, SenderCancelRaisesCodeFourteen) {
    PtyDevice device;
    device.Serve([](PtyDevice& d) {
        d.ReadByte();
        // A single 0x18 where a block should start is enough to end the transfer; unlike 0x55 it
        // is not skipped as noise.
        d.WriteByte(0x18);
    });
    Link l(device);
    EXPECT_EQ(expectCode([&] { l.link.ReadXModemFile(); }), 14);
}

TEST(LoggerLink, WaitForStringRestartsWithoutRetestingTheByte) {
    // In "aab" the second 'a' breaks the match and is used up by that, so the 'b' after it finds
    // nothing begun and the result is 0, although "ab" was sent.
    struct Case { const char* bytes; int result; } cases[] = {{"aab", 0}, {"xab", 1}, {"abz", 1}};
    for (const Case& c : cases) {
        PtyDevice device;
        Link l(device);  // opening purges, so the device speaks after it
        device.Write(Bytes(c.bytes, c.bytes + 3));
        EXPECT_EQ(l.link.WaitForString("ab", 3), c.result) << c.bytes;
    }
}

TEST(LoggerLink, FrameIsLengthPayloadAndBigEndianSum) {
    PtyDevice device;
    Bytes seen;
    device.Serve([&](PtyDevice& d) {
        seen = d.Read(1);
        d.WriteByte(0x06);
        // Length byte, three payload bytes and two sum bytes. The length value 5 counts the
        // payload and the sum but not itself.
        const Bytes frame = d.Read(1 + 3 + 2);
        seen.insert(seen.end(), frame.begin(), frame.end());
        d.WriteByte(0x06);
    });
    Link l(device);
    // The large values push the sum past one byte, so the order of its two bytes shows.
    const Bytes payload = {0xFF, 0xFE, 0x10};
    l.link.SendFrame(0x57, payload.data(), payload.size());
    device.Join();
    // length 5; sum 5 + 255 + 254 + 16 = 530 = 0x0212
    EXPECT_EQ(seen, (Bytes{0x57, 0x05, 0xFF, 0xFE, 0x10, 0x02, 0x12}));
}

// A device that refused the frame five times left the sender believing it had been taken, and
// the download went on to report success.
TEST(LoggerLink, FrameRefusedFiveTimesFailsWithRetriesExceeded) {
    PtyDevice device;
    int attempts = 0;
    device.Serve([&](PtyDevice& d) {
        for (int i = 0; i < 5; ++i) {
            // If the link gives up early, the script ends here instead of answering further, and
            // the attempts count shows the shortfall.
            if (d.Read(1).empty()) return;
            d.WriteByte(0x06);
            d.Read(1 + 1 + 2);
            d.WriteByte(0x18);
            // Counted after a whole round: command byte acknowledged, frame read, frame refused
            // with 0x18.
            ++attempts;
        }
    });
    Link l(device);
    const Bytes payload = {0x01};
    // Code 0 stands until something is caught, so a SendFrame that returns normally fails the
    // check for 7. The whole error is kept because its description is compared too.
    CSerial_Error caught(0, "");
    try {
        l.link.SendFrame(0x44, payload.data(), payload.size());
    } catch (const CSerial_Error& e) {
        caught = e;
    }
    device.Join();
    EXPECT_EQ(attempts, 5);
    EXPECT_EQ(caught.m_Code, 7);
    EXPECT_EQ(caught.Description(), "Writing to port " + device.Path() + " exceeded allowed number of retries");
}
