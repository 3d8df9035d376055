// The logger transfers' dispatch and error frame against simulated loggers on pseudo-terminals:
// which procedure a logger type takes, the cancel bytes after an error, and the messages.
#include "chart/rundoc/rt.h"
#include "chart/tagpages/pellam.h"
#include "chart/viewer/logger_transfer.h"
#include "platform/mfc/message_host.h"
#include "support/pty_device.h"

#include <gtest/gtest.h>

#include <atomic>
#include <iostream>

using namespace KorvexChart;
using VykTest::PtyDevice;
using Bytes = std::vector<std::uint8_t>;

namespace {

class TransferRun : public CRtDocument {
public:
    TransferRun() {
        CRt::Add_All_Templates();
        SetMessageHost(&boxes);
    }
    ~TransferRun() override { RemoveAll(); }
    VykPlatform::RecordingMessageHost boxes;
};

// readMs: how long a read waits for the logger's byte.
TransferSettings transferSettings(const std::string& path, unsigned readMs) {
    TransferSettings s;
    s.m_Port = path;
    s.m_Open = [readMs](const std::string& port, unsigned baud) -> std::unique_ptr<LinkPort> {
        VykPlatform::SerialTimeouts t;
        t.readConstant = readMs;
        t.writeConstant = 1000;
        return std::make_unique<SerialLinkPort>(port, baud, t);
    };
    s.m_Sleep = [](int) {};
    return s;
}

// The logger: answers `answer` to the first byte it gets (when given), then, for an image,
// serves it by XModem on the 'C'; keeps every byte it receives until the transfer has ended
// (`ended`) and the line holds nothing more, however late a busy machine runs either side.
void serveTransfer(PtyDevice& device, Bytes& received, const std::atomic<bool>& ended, int answer, Bytes image) {
    device.Serve([&received, &ended, answer, image](PtyDevice& d) mutable {
        bool answered = answer < 0;
        for (;;) {
            const int b = d.ReadByteUntil(ended);
            if (b < 0)
                return;
            received.push_back(static_cast<std::uint8_t>(b));
            if (!answered) {
                answered = true;
                d.WriteByte(static_cast<std::uint8_t>(answer));
                continue;
            }
            if (b == 'C' && !image.empty()) {
                image.resize((image.size() + 127) / 128 * 128, 0);
                for (std::size_t k = 0; k < image.size() / 128; ++k) {
                    Bytes block = {0x01, static_cast<std::uint8_t>(k + 1), static_cast<std::uint8_t>(254 - k)};
                    block.insert(block.end(), image.begin() + 128 * k, image.begin() + 128 * (k + 1));
                    const std::uint16_t crc = Crc16(block.data() + 3, 128);
                    block.push_back(static_cast<std::uint8_t>(crc >> 8));
                    block.push_back(static_cast<std::uint8_t>(crc));
                    d.Write(block);
                    received.push_back(static_cast<std::uint8_t>(d.ReadByte()));
                }
                d.WriteByte(0x04);
                received.push_back(static_cast<std::uint8_t>(d.ReadByte()));
                d.WriteByte(0x04);
                received.push_back(static_cast<std::uint8_t>(d.ReadByte()));
                image.clear();
            }
        }
    });
}

// A cartridge memory image: five bytes, the system type, the serial number, the start byte,
// the status, then no records.
Bytes cartridgeImage(int systemType) {
    return {0, 0, 0, 0, 0, static_cast<std::uint8_t>(systemType), 0, 0, 0x12, 0x34, 0x80, 0x01, 0, 0, 0, 0, 0};
}

bool endsWith(const Bytes& bytes, const Bytes& tail) {
    return bytes.size() >= tail.size() && std::equal(tail.begin(), tail.end(), bytes.end() - static_cast<std::ptrdiff_t>(tail.size()));
}

} // namespace

TEST(LoggerTransfer, ModelNamesOfUploadSystemTypes) {
    const std::pair<int, const char*> rows[] = {{0, "Cartridge0"}, {6, "CartridgeSerial"}, {0x10D, "ZBus13"},
                                                {14, "ZBus10S"}, {7, nullptr}, {16, nullptr}};
    for (const auto& [type, name] : rows) {
        const char* got = LoggerModelName(type);
        EXPECT_EQ(got == nullptr ? std::string("(none)") : std::string(got), name == nullptr ? "(none)" : name) << type;
    }
    EXPECT_TRUE(IsSensorNetworkType("ZBus12C"));
    EXPECT_FALSE(IsSensorNetworkType("Vantrel"));

    // A detected AutoSync unit keeps its configuration in a folder of its own.
    const AutoSyncUnit unit = AutoSyncUnitPaths("/data/", kAutoSyncNetworkType, 1234);
    EXPECT_EQ(unit.m_Folder, "/data/ZBus10C_1234");
    EXPECT_EQ(unit.m_Configuration, "/data/ZBus10C_1234/ZBus10C_1234.kcg");
    EXPECT_EQ(unit.m_Default, "/data/ZBUS/ZBus10C.kcg");
}

// Each row: a logger type, what the simulated logger does, and the outcome: the message shown,
// its caption, and the bytes the logger saw last (the cancel bytes of the procedure).
TEST(LoggerTransfer, ProceduresReportTheirErrorsAndSendTheirCancelBytes) {
    struct Row {
        const char* what;
        const char* recType;
        bool upload;  // false: read the network configuration
        int answer;
        Bytes image;
        bool ok;
        const char* caption;  // "" for no message
        const char* text;
        Bytes tail;
    };
    const Row rows[] = {
        {"a silent Vantrel logger", "Vantrel", true, -1, {}, false, "KorvexChart", "Receiver timeout",
         {'C', 0x18, 0x18, 0x18, 0x18}},
        {"a serial network logger refusing the load request", "ZBus10S", true, 0x15, {}, false, "KorvexChart",
         "Protocol Error", {0x93, 0x18, 0x18, 0x18, 0x18}},
        {"a silent playback logger", "QUILDAR", true, -1, {}, false, "KorvexChart", "Receiver timeout", {0x5C}},
        {"the cartridge card, which is not shipped", "", true, -1, {}, false, "RT Error",
         "interface hardware is not supported", {}},
        {"a serial cartridge of an unknown system type", "CartridgeSerial", true, -1, cartridgeImage(99), false,
         "Upload Error", "Unknown Upload System Type: 99\n", {0x06}},
        {"a serial cartridge without records", "CartridgeSerial", true, -1, cartridgeImage(6), true, "", "", {0x06}},
        {"reading a silent Vantrel logger's block", "Vantrel", false, -1, {}, false, "KorvexChart", "Receiver timeout",
         {'Q'}},
    };
    for (const Row& row : rows) {
        Bytes received;
        std::atomic<bool> ended{false};
        PtyDevice device;
        const PtyDevice::EndOnExit end{ended};
        serveTransfer(device, received, ended, row.answer, row.image);
        TransferRun run;
        CPellam pages;
        // A silent logger's reads time out at once; a logger that answers is waited for, so a
        // late answer on a loaded machine is no timeout.
        const bool silent = row.answer < 0 && row.image.empty();
        LoggerTransfer transfer(run, pages, run.boxes, transferSettings(device.Path(), silent ? 20 : 30000));
        const bool ok = row.upload ? transfer.Upload(row.recType) : transfer.ReadNetworkConfiguration(row.recType);
        ended = true;
        device.Join();
        EXPECT_EQ(ok, row.ok) << row.what;
        if (*row.caption == '\0') {
            EXPECT_TRUE(run.boxes.m_Boxes.empty()) << row.what;
        } else {
            ASSERT_EQ(run.boxes.m_Boxes.size(), 1u) << row.what;
            EXPECT_EQ(run.boxes.m_Boxes[0].caption, row.caption) << row.what;
            EXPECT_NE(run.boxes.m_Boxes[0].text.find(row.text), std::string::npos)
                << row.what << ": " << run.boxes.m_Boxes[0].text;
        }
        EXPECT_TRUE(endsWith(received, row.tail)) << row.what << ": " << received.size() << " bytes";
    }
}
