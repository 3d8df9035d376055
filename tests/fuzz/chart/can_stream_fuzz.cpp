// What devices send: the first byte picks the telemetering unit's real-time stream, the
// logger unit's frames or the calibration link's replies; the rest is the bytes received.
#include "chart/rundoc/ccan_ccp.h"
#include "chart/rundoc/kovo_rt.h"
#include "chart/rundoc/rt_aux_vantrel_buffer.h"

#include <cstdint>
#include <cstring>
#include <iostream>
#include <sstream>

namespace {

// A link whose adaptor accepts every command and answers with the fuzz bytes.
class ReplayLink : public CZbusCan {
public:
    ReplayLink(const std::uint8_t* data, std::size_t size) : m_Data(data), m_Size(size) {}
    int SendCommand() override { return 0; }
    int ReceiveReply() override {
        // Each call takes the next eight input bytes as one reply, and a shorter tail is never
        // delivered: with 20 bytes, two calls succeed and the third throws. The throw also ends an
        // upload that would go on asking for replies.
        if (m_Pos + 8 > m_Size) {
            throw CCAN_CCP_Error(0x2004, "fuzz");
        }
        std::memcpy(m_Reply, m_Data + m_Pos, 8);
        m_Pos += 8;
        return 0;
    }

private:
    const std::uint8_t* m_Data;
    std::size_t m_Size;
    std::size_t m_Pos = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::ostringstream sink;
    // The stream buffer is never put back, so the sink has to be static: std::cout still points at
    // it after this call returns. Emptying it for each input stops the text from piling up.
    std::cout.rdbuf(sink.rdbuf());
    sink.str(std::string());
    if (size == 0) {
        return 0;
    }
    const std::uint8_t* body = data + 1;
    const std::size_t n = size - 1;
    switch (data[0] % 3) {
    case 0: {
        // The top bit is free to choose the first argument because the remainder has already
        // picked the case: 0x81 (129, remainder 0) gives 3, 0x03 gives -1.
        CKovo_RT rt(data[0] & 0x80 ? 3 : -1, "fuzz", 115200, 8, 0, 0);
        std::size_t pos = 0;
        rt.OpenSource([&](std::uint8_t* out, std::size_t want) -> long {
            // pos never passes n, so the unsigned subtraction cannot wrap; once the input is used
            // up the source returns 0.
            std::size_t take = want < n - pos ? want : n - pos;
            std::memcpy(out, body + pos, take);
            pos += take;
            return static_cast<long>(take);
        });
        rt.ReceiveLoop();
        // Runs one index past each end on purpose, asking for -1 and for the count itself.
        for (int i = -1; i <= rt.ChannelCount(); ++i) {
            rt.Value(i);
        }
        rt.ReadStatus();
        rt.StatusText();
        break;
    }
    case 1: {
        CVantrelLink link(nullptr);
        // Feeds pieces of at most seven bytes: 16 bytes arrive as 7, 7 and 2.
        for (std::size_t pos = 0; pos < n; pos += 7) {
            link.Take(body + pos, static_cast<int>(n - pos < 7 ? n - pos : 7));
        }
        break;
    }
    default: {
        ReplayLink link(body, n);
        try {
            link.UploadRunData(7, data[0] & 0x40 ? 2.0 : -1.0);
            // The total comes from the link, so the cap of 64 bounds the work whatever it reports.
            for (std::uint32_t i = 0; i < link.SampleTotal() && i < 64; ++i) {
                link.SampleValue(i);
            }
        } catch (const CCAN_CCP_Error& e) {
            e.Description();
        }
        break;
    }
    }
    return 0;
}
