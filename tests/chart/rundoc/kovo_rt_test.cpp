/*
 * Feeds byte streams through a pseudo-terminal to a running CKovo_RT and checks how its worker
 * frames, verifies and decodes them. Blocks of kind 0xA0 describe the channel layout, 0xA1 carries
 * samples and 0xA2 an event, and a layout has to arrive before samples can be decoded. Decoding
 * runs beside the test, so a test sends bytes and then polls Configured, DataBlocks or Status
 * before it looks at values.
 */
#include "chart/rundoc/kovo_rt.h"

#include "support/pty_device.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A block is the kind, the body length, the body and the sum of the body bytes alone, with length
// and sum in 16 bits, low byte first. Kind 0xA1 with body 34 12 sums to 0x46 and becomes A1 02 00
// 34 12 46 00. A body must stay below 65536 bytes, or its length would be cut.
Bytes block(std::uint8_t kind, const Bytes& body) {
    Bytes out{kind, static_cast<std::uint8_t>(body.size()), static_cast<std::uint8_t>(body.size() >> 8)};
    unsigned sum = 0;
    for (std::uint8_t b : body) {
        sum += b;
    }
    out.insert(out.end(), body.begin(), body.end());
    out.push_back(static_cast<std::uint8_t>(sum));
    out.push_back(static_cast<std::uint8_t>(sum >> 8));
    return out;
}

// Writes the lowest byte first whatever the machine's own order: 1000, or 0x3E8, becomes E8 03 00
// 00.
void put32(Bytes& b, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) {
        b.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    }
}

// A configuration block: device id, words, rate, then channels and events as {id, width}.
Bytes config(std::uint32_t device, unsigned rate, const std::vector<std::pair<int, int>>& channels,
             const std::vector<std::pair<int, int>>& events = {}, std::uint32_t word1 = 7) {
    Bytes body;
    put32(body, device);
    put32(body, word1);
    put32(body, 0);
    put32(body, rate);
    // Each count takes one byte, so a block can describe at most 255 channels and 255 events.
    // Descriptors carry no mark of their list, so channels must come before events to match the
    // counts.
    body.push_back(static_cast<std::uint8_t>(channels.size()));
    body.push_back(static_cast<std::uint8_t>(events.size()));
    for (const auto* list : {&channels, &events}) {
        for (auto [id, width] : *list) {
            body.insert(body.end(), {static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(id >> 8),
                                     static_cast<std::uint8_t>(width), 0, 0, 0});
        }
    }
    return block(0xA0, body);
}

template <typename Pred>
bool waitUntil(Pred pred) {
    // The condition is tried before the clock, so one that already holds succeeds at once. The
    // limit turns a lost block into a failed test instead of a hang.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

class KovoRtTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Rt = std::make_unique<CKovo_RT>(-1, m_Device.Path(), 115200, 8, 0, 0);
        // The timeouts are set ahead of Open and Start, so they are in place before the worker
        // begins to read.
        m_Rt->m_Timeouts.readInterval = 20;
        m_Rt->m_Timeouts.readMultiplier = 0;
        m_Rt->m_Timeouts.readConstant = 40;
        m_Rt->Open();
        ASSERT_EQ(m_Rt->Status(), 100);
        m_Rt->Start();
    }
    void Send(const Bytes& bytes) { m_Device.Write(bytes); }
    // Sends the bytes, then a marker data block, and waits until the marker has arrived.
    bool Settle(const Bytes& bytes, const Bytes& marker) {
        // The count is taken before sending; taken later it could already include the marker, and
        // the wait would run out. The leading bytes must not hold an acceptable data block
        // themselves, as that would end the wait early.
        int before = m_Rt->DataBlocks();
        Send(bytes);
        Send(marker);
        return waitUntil([&] { return m_Rt->DataBlocks() > before; });
    }

    // Members are destroyed in reverse order, so the receiver goes first, while its terminal still
    // exists.
    VykTest::PtyDevice m_Device;
    std::unique_ptr<CKovo_RT> m_Rt;
};

} // namespace

TEST_F(KovoRtTest, ChannelsArePlacedAndValuesSignExtended) {
    Send({0x11, 0x55});  // garbage before the first block
    // The widths 12 + 4 + 12 make 28 bits, which take 4 bytes. The 4-bit channel fills the upper
    // half of byte 1, whose lower half belongs to the first channel.
    Send(config(1, 1000, {{0x10, 12}, {0x11, 4}, {0x12, 12}}));
    ASSERT_TRUE(waitUntil([&] { return m_Rt->Configured(); }));
    EXPECT_EQ(m_Rt->Channel(1).byteOffset, 1);
    EXPECT_EQ(m_Rt->Channel(1).bitOffset, 4);
    EXPECT_EQ(m_Rt->Channel(2).byteOffset, 2);
    EXPECT_EQ(m_Rt->DataLength(), 4);
    // Low byte first, the first 12 bits are 0xFFF, which is -1 once sign extended. The upper half
    // of 0x5F is 5, and FF 07 gives 0x7FF = 2047, the largest positive 12-bit value.
    Send(block(0xA1, {0xFF, 0x5F, 0xFF, 0x07}));
    ASSERT_TRUE(waitUntil([&] { return m_Rt->DataBlocks() == 1; }));
    EXPECT_EQ(m_Rt->RawValue(0), -1);
    EXPECT_EQ(m_Rt->RawValue(1), 5);
    EXPECT_EQ(m_Rt->RawValue(2), 2047);
    EXPECT_EQ(m_Rt->RawValue(3), 0) << "out of range";
    EXPECT_EQ(m_Rt->ReadStatus(), 0);
    EXPECT_EQ(m_Rt->ReadStatus(), 1) << "each block is reported once";
    m_Rt->SetChannelScaling(2, 0.5, 1.0);
    EXPECT_DOUBLE_EQ(m_Rt->Value(2), 2047 * 0.5 + 1.0);
}

TEST_F(KovoRtTest, SecondLayoutOfFourThenTwelve) {
    // The 12-bit channel does not start in the four bits left over in byte 0 but at byte 1, so 4 +
    // 12 bits take 3 bytes, not 2.
    Send(config(1, 1000, {{1, 4}, {2, 12}}));
    ASSERT_TRUE(waitUntil([&] { return m_Rt->Configured(); }));
    EXPECT_EQ(m_Rt->Channel(1).byteOffset, 1);
    EXPECT_EQ(m_Rt->Channel(1).bitOffset, 0);
    EXPECT_EQ(m_Rt->DataLength(), 3);
}

TEST_F(KovoRtTest, StreamErrorsSetStatusAndKeepTheOldLayout) {
    const Bytes marker = block(0xA1, {0x34, 0x12});
    // A data block before any configuration is scanned again: its body holds a whole block.
    Bytes early = block(0xA1, config(1, 1000, {{5, 16}}));
    // The marker can be decoded because the inner configuration, with one 16-bit channel, was
    // found: 34 12 is 0x1234.
    ASSERT_TRUE(Settle(early, marker));
    EXPECT_EQ(m_Rt->RawValue(0), 0x1234);
    EXPECT_EQ(m_Rt->ReadStatus(), 0);

    // The active layout needs 2 bytes, so 3 bytes give status 4 although the block's sum is right.
    Send(block(0xA1, {1, 2, 3}));
    ASSERT_TRUE(waitUntil([&] { return m_Rt->Status() == 4; }));
    EXPECT_EQ(m_Rt->StatusText(), "Sync Block Wrong Length");

    Send(config(1, 1000, {{5, 12}}));
    ASSERT_TRUE(waitUntil([&] { return m_Rt->Status() == 208; }));
    ASSERT_TRUE(Settle({}, block(0xA1, {0xFF, 0xFF})));
    EXPECT_EQ(m_Rt->RawValue(0), -1) << "values keep the 16-bit layout";

    Bytes bad = block(0xA1, {0x01, 0x00});
    // The body sums to 0x0001 and the block now claims 0x0101. Kind, length and body stay right,
    // so the sum is the one thing wrong.
    bad[bad.size() - 1] ^= 1;
    Send(bad);
    ASSERT_TRUE(waitUntil([&] { return m_Rt->Status() == 3; }));
}

// A configuration block longer than the 2048-byte buffers (N + M up to 510 descriptors make
// 3078 bytes) would overrun the receive buffer: refused with status 6 before its body is read.
TEST_F(KovoRtTest, ConfigBlockLongerThanBufferIsRefusedBeforeOverrun) {
    // 255 fills each one-byte count: 18 fixed bytes plus 510 descriptors of 6 bytes give the 3078.
    std::vector<std::pair<int, int>> many(255, {1, 8});
    std::vector<std::pair<int, int>> events(255, {2, 1});
    Send(config(1, 1000, many, events));
    ASSERT_TRUE(waitUntil([&] { return m_Rt->Status() == 6; }));
    EXPECT_FALSE(m_Rt->Configured());
}

// Widths the 32-bit reads cannot hold would shift by the whole word or beyond the block.
TEST_F(KovoRtTest, DescriptorWidthOutsideOneToThirtyTwoIsRefused) {
    // 0 and 33 are the nearest widths outside the range. The valid channel ahead of the bad one is
    // not taken either, so a refused block leaves no partial layout.
    for (int width : {0, 33}) {
        Send(config(1, 1000, {{1, 8}, {2, width}}));
        ASSERT_TRUE(waitUntil([&] { return m_Rt->Status() == 6; })) << width;
        EXPECT_FALSE(m_Rt->Configured()) << width;
        Send(config(1, 1000, {{1, 8}}, {{9, 0}}));
        ASSERT_TRUE(waitUntil([&] { return m_Rt->Status() == 6; }));
    }
    // 32 is the widest channel accepted, and it still gets through after the refusals above. The
    // bytes 00 00 00 80 are 0x80000000, the smallest signed 32-bit value.
    Send(config(1, 1000, {{1, 32}}));
    ASSERT_TRUE(waitUntil([&] { return m_Rt->Configured(); }));
    ASSERT_TRUE(Settle({}, block(0xA1, {0, 0, 0, 0x80})));
    EXPECT_EQ(m_Rt->RawValue(0), static_cast<long>(INT32_MIN));
}

// An event the configuration does not list is reported as such, not as a read time-out.
TEST_F(KovoRtTest, UnknownEventIdReportsUnknownEventNotTimeout) {
    std::uint32_t got = 0;
    Send(config(1, 1000, {{1, 8}}, {{0x40, 3}}));
    ASSERT_TRUE(waitUntil([&] { return m_Rt->Configured(); }));
    // An event body is a 2-byte id and two 32-bit words, 10 bytes in all. The length is right
    // here, so the id 0x41 against the configured 0x40 is the sole cause of status 8.
    Bytes body{0x41, 0x00};
    put32(body, 5);
    put32(body, 0xFF);
    Send(block(0xA2, body));
    ASSERT_TRUE(waitUntil([&] { return m_Rt->Status() == 8; }));
    EXPECT_EQ(m_Rt->StatusText(), "Unknwown Event CANID");
    (void)got;
    // One byte more than the 10 of an event body gives a status of its own, 5.
    Send(block(0xA2, Bytes(11, 0)));
    ASSERT_TRUE(waitUntil([&] { return m_Rt->Status() == 5; }));
}

// Closing while the worker runs stops and joins it first; the worker never reads a closed
// port or freed buffers.
TEST_F(KovoRtTest, CloseWhileReceivingJoinsWorkerFirst) {
    Send(config(1, 1000, {{1, 8}}));
    ASSERT_TRUE(waitUntil([&] { return m_Rt->Configured(); }));
    // Queues input so that the worker is likely still busy when Close is called.
    for (int i = 0; i < 50; ++i) {
        Send(block(0xA1, {static_cast<std::uint8_t>(i)}));
    }
    m_Rt->Close();
    EXPECT_FALSE(m_Rt->Running());
    EXPECT_EQ(m_Rt->Status(), 101);
    EXPECT_EQ(m_Rt->StatusText(), "Communication Port is Closed");
    EXPECT_EQ(CKovo_RT::StatusText(77), "Unknown status 77 reported");
    // The destructor here meets a receiver that is already closed and joined, and must cope with
    // that.
    m_Rt.reset();
}
