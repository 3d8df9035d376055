// The playback recorders' uploads against a simulated recorder on a pseudo-terminal: the
// signal, the synchronisation, the configuration block asked for again, blocks acknowledged one
// by one or asked for again, and the conversions of both recorders.
#include "chart/rundoc/rt.h"
#include "chart/rundoc/rt_io.h"
#include "chart/rundoc/rt_io_error.h"
#include "chart/viewer/playback_upload.h"
#include "platform/mfc/message_host.h"
#include "support/pty_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

using namespace KorvexChart;
using VykTest::PtyDevice;
using Bytes = std::vector<std::uint8_t>;

namespace {

// A configuration block with the analog codes and custom words given, signed and summed.
Bytes playConfig(const std::array<int, 4>& codes, unsigned m2 = 0, unsigned l2 = 0, unsigned m0 = 0) {
    Bytes b(128, 0);
    for (int a = 0; a < 4; ++a)
        b[62 + a] = static_cast<std::uint8_t>(codes[a]);
    b[66] = static_cast<std::uint8_t>(m0 >> 8);
    b[67] = static_cast<std::uint8_t>(m0);
    b[66 + 8] = static_cast<std::uint8_t>(m2 >> 8);
    b[67 + 8] = static_cast<std::uint8_t>(m2);
    b[68 + 8] = static_cast<std::uint8_t>(l2 >> 8);
    b[69 + 8] = static_cast<std::uint8_t>(l2);
    b[126] = 'A';
    b[127] = 'W';
    b[125] = static_cast<std::uint8_t>(ByteSum8(b.data(), 125) - 0x68);
    return b;
}

// Block i: word w holds i + w (most significant byte first).
Bytes playBlock(unsigned i) {
    Bytes b;
    for (unsigned w = 0; w < 11; ++w) {
        b.push_back(static_cast<std::uint8_t>((i + w) >> 8));
        b.push_back(static_cast<std::uint8_t>(i + w));
    }
    return b;
}

// The recorder: signal, sync, the configuration (spoilt the first time when asked), `blocks`
// blocks with block `badBlock` spoilt once, then the end mark for the replay recorder.
// The viewer answers every block the recorder sends; a busy machine may keep it from answering for
// seconds, so the recorder waits long for each answer (only a failing test waits that long).
constexpr int kAnswerWait = 60000;  // ms

void serveRecorder(PtyDevice& device, bool replay, Bytes config, unsigned blocks, bool badConfig, int badBlock,
                   Bytes& answers) {
    device.Serve([=, &answers](PtyDevice& d) {
        d.Write({'\\', '\\', '\\', '!'});
        answers.push_back(static_cast<std::uint8_t>(d.ReadByte(kAnswerWait)));
        bool spoil = badConfig;
        for (;;) {
            Bytes head = {0x40, 1, 2, 3, 4, 5, 6, 0x40};
            Bytes sent = config;
            if (spoil)
                sent[125] ^= 1;
            spoil = false;
            head.insert(head.end(), sent.begin(), sent.end());
            d.Write(head);
            const int reply = d.ReadByte(kAnswerWait);
            answers.push_back(static_cast<std::uint8_t>(reply));
            if (reply != '?')
                break;
        }
        bool spoilBlock = true;
        for (unsigned k = 0; k < blocks;) {
            Bytes b = {static_cast<std::uint8_t>(k >> 8), static_cast<std::uint8_t>(k)};
            const Bytes data = playBlock(k);
            b.insert(b.end(), data.begin(), data.end());
            std::uint8_t check = static_cast<std::uint8_t>(ByteSum8(data.data(), data.size()));
            if (static_cast<int>(k) == badBlock && spoilBlock) {
                check ^= 0xFF;
                spoilBlock = false;
            }
            b.push_back(check);
            d.Write(b);
            const int reply = d.ReadByte(kAnswerWait);
            if (reply == '?')
                answers.push_back('?');
            else
                ++k;
        }
        if (replay)
            d.Write({0x5C, 0x5C});
    });
}

class PlayRun : public CRtDocument {
public:
    explicit PlayRun(double period = 0.2) {
        CRt::Add_All_Templates();
        SetMessageHost(&boxes);
        const std::string timer = GetAllocate_Timer("BogoTimer", "T_play", period);
        const char* const types[] = {"RPM", "RPM", "RPM", "TEMP", "TEMP", "TEMP", "TEMP", "ANALOG", "ANALOG", "ANALOG", "ANALOG"};
        const char* const names[] = {"R0", "R1", "R2", "T0", "T1", "T2", "T3", "A0", "A1", "A2", "A3"};
        for (int c = 0; c < 11; ++c)
            Op_Add(types[c], names[c], "SimpleBuffer: [%.0lf,]", "0", timer.c_str(), 0, 1, 0.0);
        Op_CompileAll_AB();
        Op_CompileAll_C();
    }
    ~PlayRun() override { RemoveAll(); }
    CRtIo* named(const char* name) { return Channel(Channel_ID(name)); }
    VykPlatform::RecordingMessageHost boxes;
};

// The recorder plays on a thread of a test machine that may be loaded: the port waits far
// longer for it than a logger's own timeouts, so the exchange never hangs on how soon the thread
// runs. (Only for exchanges that end on a mark, never on a timeout.)
VykPlatform::SerialTimeouts patientTimeouts() {
    VykPlatform::SerialTimeouts t = Logger_PortTimeouts();
    t.readInterval = t.readConstant = 30000;
    return t;
}

std::string withoutNul(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
    return text;
}

} // namespace

// The replay recorder: a spoilt configuration is asked for again, a spoilt block too (its
// number expected again); the end mark ends the data; ANALOG 0 takes 0.1 to the power of the
// custom word's places.
TEST(PlaybackUpload, ReplayRecorderExchangeAndConversion) {
    Bytes answers;  // before the devices, whose threads write it until they are joined
    PtyDevice device;
    // The port opens (and purges its input) before the recorder, which speaks first, is served.
    SerialLinkPort port(device.Path(), 38400, patientTimeouts());
    serveRecorder(device, true, playConfig({0, 0, 0, 0}, 0, 0, 2), 3, true, 1, answers);
    std::ostringstream progress;
    LoggerLink link(port, progress, [](int) {});
    PlayRun run;
    {
        PlaybackUpload upload(link, run);
        upload.ReadReplay();
        EXPECT_EQ(upload.Blocks(), 3u);
    }
    device.Join();
    EXPECT_EQ(answers, (Bytes{0x40, '?', 0x40, '?'}));
    const std::string text = withoutNul(progress.str());
    EXPECT_EQ(text.rfind("Preparing to receive data\n!!! Press and hold REPLAY on your TORLEX\nSynchronizing\n"
                         "Reading Configuration\nReading Data\nReading Block 0\nReading Block 1\nReading Block 1\n"
                         "Reading Block 2\nConverting RPM 0\n",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("Converting TEMP 3\nConverting ANALOG \n"), std::string::npos);
    EXPECT_EQ(run.named("R2")->Buffer().At(1), 3.0);
    EXPECT_EQ(run.named("T0")->Buffer().At(2), 5.0);
    EXPECT_NEAR(run.named("A0")->Buffer().At(2), 9 * 0.01, 1e-6);

    // The end mark right after the configuration: channels without samples.
    PtyDevice quiet;
    SerialLinkPort quietPort(quiet.Path(), 38400, patientTimeouts());
    serveRecorder(quiet, true, playConfig({0, 0, 0, 0}), 0, false, -1, answers);
    LoggerLink quietLink(quietPort, progress, [](int) {});
    PlayRun empty;
    PlaybackUpload(quietLink, empty).ReadReplay();
    quiet.Join();
    EXPECT_EQ(empty.named("R0")->Buffer().m_Count, 0);
}

// The playback logger: 5956 blocks, blocks 5 to 5954 converted; analogs by type code (0 left
// alone, 6 custom, 8 reaching 60 PSI at full scale); a channel off 0.2 s refused with 68.
TEST(PlaybackUpload, PlaybackLoggerBlocksAndAnalogCodes) {
    Bytes answers;  // before the device, whose thread writes it until it is joined
    PtyDevice device;
    SerialLinkPort port(device.Path(), 38400);
    serveRecorder(device, false, playConfig({1, 0, 6, 8}, 0x0191, 0x0066), 5956, false, -1, answers);
    std::ostringstream progress;
    int slept = 0;
    LoggerLink link(port, progress, [&](int ms) { slept += ms; });
    PlayRun run;
    PlaybackUpload upload(link, run);
    upload.ReadPlayback();
    device.Join();
    EXPECT_EQ(slept, 300);
    EXPECT_EQ(run.named("R0")->Buffer().m_Count, 5950);
    EXPECT_EQ(run.named("R0")->Buffer().At(0), 5.0);
    EXPECT_EQ(run.named("R0")->Buffer().At(5949), 5954.0);
    EXPECT_EQ(run.named("T3")->Buffer().At(0), 11.0);
    EXPECT_NEAR(run.named("A0")->Buffer().At(0), 12 * 5.0 / 1024, 1e-6);
    EXPECT_EQ(run.named("A0")->Channel_Definition(), "ScaledBuffer: (0=>0,5=>5) [(0,5),%6.3lf,V]");
    EXPECT_EQ(run.named("A1")->Channel_Definition(), "SimpleBuffer: [%.0lf,]") << "code 0 leaves the channel";
    EXPECT_EQ(run.named("A1")->Buffer().m_Count, 0);
    char custom[160];
    const double zero = 102 * 5.0 / 1024;
    const double span = 922 * 100 * 0.001 * 0.1;
    std::snprintf(custom, sizeof custom, "ScaledBuffer: (%lg=>0,5=>%lg) [(%lg,%lg),%%6.1lf,cust]", zero, span,
                  -zero * span / (5 - zero), span);
    EXPECT_EQ(run.named("A2")->Channel_Definition(), custom);
    EXPECT_NEAR(span, 9.22, 1e-12);
    EXPECT_EQ(run.named("A3")->Channel_Definition(), "ScaledBuffer: (0=>0,55=>40) [(0,60),%6.2lf,PSI]");
    EXPECT_NEAR(run.named("A3")->Buffer().At(0), 15 * 82.5 / 1024, 1e-6);
    // A full-scale word through the code-8 points reaches the top of the range.
    EXPECT_NEAR(1024 * PlaybackUpload::kCode8Factor * 40 / 55, 60.0, 1e-12);

    PlayRun fast(0.1);
    PlaybackUpload check(link, fast);
    check.Config() = {};
    try {
        check.ConvertPlayback(link.Buffer().m_Data);
        ADD_FAILURE() << "a 0.1 s channel taken";
    } catch (const CRtIoError& e) {
        EXPECT_EQ(e.m_Code, 68);
    }
}
