// The logger memory readers: the buffered image, a simulated cartridge card driven through its
// port sequence, the header's retries and the battery warning.
#include "chart/viewer/memory_reader.h"

#include <gtest/gtest.h>

using namespace KorvexChart;
using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes image(std::uint8_t start, std::uint8_t status) {
    return {1, 2, 3, 4, 5, 0x21, 0x12, 0x34, 0x56, 0x78, start, status, 0xAB, 0xCD};
}

ByteBuffer buffered(const Bytes& bytes) {
    ByteBuffer b;
    b.m_Data = bytes;
    return b;
}

// An 8255 card with a cartridge behind it: PC7 rising steps the cartridge; each reset (the mode
// word) starts the next image in `images` from its first byte.
class SimulatedCard : public CartridgePort {
public:
    explicit SimulatedCard(std::vector<Bytes> images) : m_Images(std::move(images)) {}
    std::uint8_t In(std::uint16_t port) override {
        m_Log.push_back("in " + std::to_string(port));
        const Bytes& img = m_Images[std::min(m_Rewinds - 1, m_Images.size() - 1)];
        return m_Pos < img.size() ? img[m_Pos] : 0;
    }
    void Out(std::uint16_t port, std::uint8_t value) override {
        if (port == 0x303 && value == 0x0F) ++m_Pos;
        if (port == 0x303 && value == 0x93) {
            ++m_Rewinds;
            m_Pos = 0;
        }
        m_Log.push_back("out " + std::to_string(port) + " " + std::to_string(value));
    }
    void Pause(int ms) override { m_Paused += ms; }
    std::vector<Bytes> m_Images;
    std::vector<std::string> m_Log;
    std::size_t m_Pos = 0;
    std::size_t m_Rewinds = 0;
    int m_Paused = 0;
};

} // namespace

TEST(MemoryReader, BufferedHeaderGivesTypeSerialAndStatus) {
    ByteBuffer b = buffered(image(0x80, 0x7F));
    std::vector<std::string> shown;
    MemoryReader r(MemoryReader::kBuffered, 0, &b, nullptr, [&](const std::string& m) { shown.push_back(m); });
    r.ReadHeader();
    EXPECT_EQ(r.SystemType(), 0x21);
    EXPECT_EQ(r.SerialNumber(), 0x12345678u);
    EXPECT_EQ(r.Status(), 0x7F);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(r.ReadImageWord(), 0xABCDu);
    EXPECT_THROW(r.ReadImageByte(), CKorvex_Error);
}

// The warning ran words together ("islow", "beforethe").
TEST(MemoryReader, LowBatteryWarningHasItsWordsSpaced) {
    ByteBuffer b = buffered(image(0x80, 0x80));
    std::vector<std::string> shown;
    MemoryReader r(MemoryReader::kBuffered, 0, &b, nullptr, [&](const std::string& m) { shown.push_back(m); });
    r.ReadHeader();
    ASSERT_EQ(shown.size(), 1u);
    for (const char* joined : {"islow", "beforethe", "approximately2", "offifteen", "nextrun"})
        EXPECT_EQ(shown[0].find(joined), std::string::npos) << joined;
    EXPECT_NE(shown[0].find("unit is low.  Please charge the battery before the next run."), std::string::npos);
}

TEST(MemoryReader, ImageErrorsCarryTheirCodes) {
    struct Case { Bytes bytes; std::uint32_t type; int code; } cases[] = {
        {Bytes(10, 0), MemoryReader::kBuffered, 3},      // shorter than a header: no retries
        {image(0x81, 0), MemoryReader::kBuffered, 1},    // five identical attempts
        {image(0x80, 0), 5, 2},                          // unsupported interface
        {image(0x80, 0), MemoryReader::kCartridgeCard, 2}};  // no card access shipped
    for (const Case& c : cases) {
        ByteBuffer b = buffered(c.bytes);
        MemoryReader r(c.type, 0x300, &b, nullptr, {});
        int code = 0;
        try {
            r.ReadHeader();
        } catch (const CKorvex_Error& e) {
            code = e.m_Code;
        }
        EXPECT_EQ(code, c.code);
    }
    MemoryReader can(5, 0, nullptr, nullptr, {}, true);
    EXPECT_THROW(can.ResetReader(), CKorvex_CAN_Error);
    EXPECT_EQ(CKorvex_Error(2).Description(),
              "Selected type of interface hardware is not supported by this version\nof the software.");
    EXPECT_EQ(CKorvex_Error(9).Description(), "Unknown Error 9\n");
}

TEST(MemoryReader, CartridgeCardFollowsThe8255SequenceAndRetriesTheStartByte) {
    // 100 bytes are read and discarded after the reset; then the header. The first four
    // cartridge passes lack the start byte, the fifth has it.
    Bytes bad(100, 0xEE), good(100, 0xEE);
    for (std::uint8_t v : image(0x00, 0)) bad.push_back(v);
    for (std::uint8_t v : image(0x80, 0x05)) good.push_back(v);
    SimulatedCard card({bad, bad, bad, bad, good});
    MemoryReader r(MemoryReader::kCartridgeCard, 0x300, nullptr, &card, {});
    r.ReadHeader();
    EXPECT_EQ(card.m_Rewinds, 5u);
    EXPECT_EQ(r.Status(), 0x05);
    EXPECT_EQ(r.SerialNumber(), 0x12345678u);
    EXPECT_EQ(card.m_Paused, 5 * 5);
    const std::vector<std::string> reset = {"out 771 147", "out 771 14", "out 769 255", "out 771 10",
                                            "out 771 11", "out 771 10"};
    EXPECT_EQ(std::vector<std::string>(card.m_Log.begin(), card.m_Log.begin() + 6), reset);
    const std::vector<std::string> byte = {"out 771 12", "in 768", "out 771 13", "out 771 15", "out 771 14"};
    EXPECT_EQ(std::vector<std::string>(card.m_Log.begin() + 6, card.m_Log.begin() + 11), byte);
}
