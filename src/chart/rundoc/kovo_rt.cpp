/*
 * Cuts a byte stream into blocks and publishes the newest data block to other threads. Open or
 * OpenSource makes the buffers and must come before Start; ReceiveLoop then reads a block's kind
 * and length and hands the body to one of three block functions. When one returns false, the body
 * bytes it read go back into a window that is searched again for a block start. The first accepted
 * configuration fixes the layout that dataBlock, eventBlock and RawValue rely on until Close.
 * m_Receive and the window in m_Spare serve the loop alone, while m_Current and the channel list
 * are shared under m_Lock.
 */
#include "chart/rundoc/kovo_rt.h"

#include <chrono>

namespace {

// Built byte by byte, so p needs no alignment and the host's byte order does not matter.
std::uint32_t rtLe32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Blocks are at most 2048 bytes, so the sum stays below 2048 * 255 = 522240 and masking once at
// the end is enough.
unsigned rtSumOf(const std::uint8_t* p, int n) {
    unsigned sum = 0;
    for (int i = 0; i < n; ++i) {
        sum += p[i];
    }
    return sum & 0xFFFF;
}

} // namespace

CKovo_RT::CKovo_RT(int expectedId, std::string port, int baud, int byteSize, int parity, int stopBits)
    : m_ExpectedId(expectedId), m_sPort(std::move(port)), m_Baud(baud), m_ByteSize(byteSize), m_Parity(parity),
      m_StopBits(stopBits) {
    m_Timeouts.readInterval = 500;
    m_Timeouts.readMultiplier = 500;
    m_Timeouts.readConstant = 500;
    m_Timeouts.writeMultiplier = 10;
    m_Timeouts.writeConstant = 100;
}

CKovo_RT::~CKovo_RT() { Close(); }

// Each step that fails leaves its own status and returns; status 100 is reached only when the
// port, its settings and the buffers are all ready.
void CKovo_RT::Open() {
    if (!m_Port.Open(m_sPort)) {
        m_Status = 200;
        return;
    }
    VykPlatform::SerialSettings s;
    s.baud = static_cast<unsigned>(m_Baud);
    s.byteSize = m_ByteSize;
    s.parity = m_Parity;
    s.stopBits = m_StopBits;
    if (!m_Port.Configure(s)) {
        m_Status = 202;
        return;
    }
    if (!m_Port.SetTimeouts(m_Timeouts)) {
        m_Status = 203;
        return;
    }
    if (m_Receive.empty()) {
        m_Receive.assign(kBufferSize, 0);
        m_Spare.assign(kBufferSize, 0);
        m_Current.assign(kBufferSize, 0);
    }
    // Bytes left from an earlier session must not be parsed as the start of the new stream.
    m_ReceiveLength = 0;
    m_BackStart = 0;
    m_BackEnd = 0;
    m_bStop = false;
    m_Status = 100;
}

void CKovo_RT::OpenSource(std::function<long(std::uint8_t*, std::size_t)> source) {
    if (m_Receive.empty()) {
        m_Receive.assign(kBufferSize, 0);
        m_Spare.assign(kBufferSize, 0);
        m_Current.assign(kBufferSize, 0);
    }
    m_Source = std::move(source);
    m_ReceiveLength = 0;
    m_BackStart = 0;
    m_BackEnd = 0;
    m_bStop = false;
    m_Status = 100;
}

// A loop that has ended by itself still leaves the thread joinable, so Stop must be called before
// Start can run it again.
void CKovo_RT::Start() {
    if (m_Thread.joinable()) {
        return;
    }
    m_bStop = false;
    m_Thread = std::thread([this] { ReceiveLoop(); });
}

// Waits for the read in progress to return. Event handlers run on the worker, so they must not
// call this: the thread would join itself.
void CKovo_RT::Stop() {
    m_bStop = true;
    if (m_Thread.joinable()) {
        m_Thread.join();
    }
}

void CKovo_RT::Close() {
    // The worker reads the port and the buffers: it ends before they go.
    Stop();
    m_Port.Close();
    // Set after the join, since a running worker could still overwrite it.
    m_Status = 101;
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Channels.clear();
    m_Events.clear();
    m_ConfigBytes.clear();
    m_bConfigured = false;
    m_DataLength = 0;
}

// A short write counts as a failure too.
void CKovo_RT::Write(const void* bytes, std::size_t n) {
    if (m_Port.Write(bytes, n) != static_cast<long>(n)) {
        m_Status = 206;
    }
}

// Turns status 0 into 1 in one atomic step, so each new block is reported as 0 to one caller only.
// In the other cases the failed exchange loads the current status into expected, which is returned
// unchanged.
int CKovo_RT::ReadStatus() {
    int expected = 0;
    if (m_Status.compare_exchange_strong(expected, 1)) {
        return 0;
    }
    return expected;
}

std::string CKovo_RT::StatusText() const { return StatusText(m_Status.load()); }

// Taking the number as an argument lets a caller name the status it got from ReadStatus, even if
// the worker has since set another.
std::string CKovo_RT::StatusText(int status) {
    switch (status) {
    case 0: return "Acquired Data";
    case 1: return "Last Sync Data Read";
    case 2: return "Unknown Block Received";
    case 3: return "CS Error ocurred";
    case 4: return "Sync Block Wrong Length";
    case 5: return "Wrong Event Block Length";
    case 6: return "Config Block Size Mismatch";
    case 7: return "Timeout while reading block";
    case 8: return "Unknwown Event CANID";
    case 9: return "Wait for Command Timeout";
    case 10: return "Config Block with mismatched ID Received";
    case 100: return "Waiting for First Channel Config Block";
    case 101: return "Communication Port is Closed";
    case 200: return "Could not open Communication Port";
    case 201: return "Could Not Read Port State";
    case 202: return "Cannot Write Port State";
    case 203: return "Cannot Set Timeouts";
    case 204: return "Cannot Set Port Buffers";
    case 205: return "Cannot Allocate Memory";
    case 206: return "OS Error";
    case 208: return "Different new data configuration received";
    default: return "Unknown status " + std::to_string(status) + " reported";
    }
}

// Serves put-back bytes first, then the source or the port. With 5 bytes in the window and 18
// wanted, 13 are asked of the stream. The result may be less than n, so callers compare it.
int CKovo_RT::readBytes(std::uint8_t* out, int n) {
    int got = 0;
    while (got < n && m_BackStart < m_BackEnd) {
        out[got++] = m_Spare[static_cast<std::size_t>(m_BackStart++)];
    }
    if (got < n && m_Source) {
        long r = m_Source(out + got, static_cast<std::size_t>(n - got));
        if (r <= 0) {
            m_bStop = true;  // the recorded stream has ended
            return got;
        }
        return got + static_cast<int>(r);
    }
    if (got < n) {
        long r = m_Port.Read(out + got, static_cast<std::size_t>(n - got));
        if (r < 0) {
            m_Status = 206;
            return got;
        }
        got += static_cast<int>(r);
    }
    return got;
}

// The caller must have checked length against the buffer size: dataBlock does so through
// m_DataLength, eventBlock through its limit of 10.
bool CKovo_RT::readBody(int length) {
    m_ReceiveLength = readBytes(m_Receive.data(), length);
    if (m_ReceiveLength < length) {
        m_Status = 7;
        return false;
    }
    // Kept out of m_Receive, which holds body bytes only.
    std::uint8_t sum[2];
    if (readBytes(sum, 2) < 2) {
        m_Status = 7;
        return false;
    }
    if ((sum[0] | sum[1] << 8) != static_cast<int>(rtSumOf(m_Receive.data(), length))) {
        m_Status = 3;
        return false;
    }
    return true;
}

// A kind byte can turn up inside other data, and the block read after it may then cover a real
// block start. Putting the body back lets the loop find that start.
void CKovo_RT::pushBack() {
    if (m_ReceiveLength <= 0) {
        return;
    }
    // Reading from the window only moves m_BackStart, so the bytes are still in m_Spare and going
    // back needs no copy.
    if (m_BodyWindowStart >= 0) {
        // The body came whole from the window: the window starts again where the body did.
        m_BackStart = m_BodyWindowStart;
    } else {
        std::swap(m_Receive, m_Spare);
        m_BackStart = 0;
        m_BackEnd = m_ReceiveLength;
    }
    m_ReceiveLength = 0;
}

void CKovo_RT::ReceiveLoop() {
    m_DataBlocks = 0;
    while (!m_bStop) {
        std::uint8_t kind = 0;
        if (readBytes(&kind, 1) != 1) {
            // A port error stays visible instead of being replaced by the time-out that follows
            // from it.
            if (m_Status != 206) {
                m_Status = 9;
            }
            continue;
        }
        // Bytes that cannot start a block are dropped one at a time until the stream is in step
        // again.
        if (kind < 0xA0 || kind > 0xA2) {
            continue;
        }
        std::uint8_t len[2];
        if (readBytes(len, 2) != 2) {
            continue;
        }
        const int length = len[0] | len[1] << 8;
        m_ReceiveLength = 0;
        // Must be noted here, after the length is read and before a block function moves
        // m_BackStart. With m_BackStart 3, m_BackEnd 40 and length 20, the window holds 37 bytes
        // and 3 is kept.
        m_BodyWindowStart = m_BackEnd - m_BackStart >= length ? m_BackStart : -1;
        bool ok = kind == 0xA0 ? configBlock(length) : kind == 0xA1 ? dataBlock(length) : eventBlock(length);
        if (!ok) {
            pushBack();
        }
    }
}

bool CKovo_RT::configBlock(int length) {
    // A block longer than the buffers cannot be a configuration of this unit: refused before
    // a byte of it is read.
    if (length > kBufferSize || length < 18) {
        m_Status = 6;
        return false;
    }
    // The header comes first because its two counts tell how long the whole block has to be.
    m_ReceiveLength = readBytes(m_Receive.data(), 18);
    if (m_ReceiveLength < 18) {
        m_Status = 7;
        return false;
    }
    const std::uint8_t* h = m_Receive.data();
    const int n = h[16];
    const int m = h[17];
    // With 2 channels and 1 event the length must be 18 + 6 * 3 = 36.
    if (length != 18 + 6 * (n + m)) {
        m_Status = 6;
        return false;
    }
    int rest = readBytes(m_Receive.data() + 18, length - 18);
    // Counts the rest even when it came short, so that pushBack returns all that was read.
    m_ReceiveLength += rest;
    std::uint8_t sum[2];
    if (rest < length - 18 || readBytes(sum, 2) < 2) {
        m_Status = 7;
        return false;
    }
    if ((sum[0] | sum[1] << 8) != static_cast<int>(rtSumOf(h, length))) {
        m_Status = 3;
        return false;
    }
    const std::uint32_t id = rtLe32(h);
    if (m_ExpectedId != -1 && id != static_cast<std::uint32_t>(m_ExpectedId)) {
        m_Status = 10;
        // True although the block is refused: it arrived whole with a good sum, so its bytes must
        // not be searched again.
        return true;
    }
    m_HeaderWord2 = rtLe32(h + 8);
    const std::vector<std::uint8_t> bytes(h + 18, h + length);
    std::lock_guard<std::mutex> guard(m_Lock);
    // A repeated configuration never replaces the first one; a difference is only reported as 208.
    // The channel count is compared as well because 2 channels with 1 event and 1 channel with 2
    // events can have equal descriptor bytes.
    if (m_bConfigured) {
        if (rtLe32(h + 4) != m_HeaderWord1 || rtLe32(h + 12) != m_Rate || n != static_cast<int>(m_Channels.size()) ||
            m_ConfigBytes != bytes) {
            m_Status = 208;
        }
        return true;
    }
    // Filled aside and moved in at the end, so a refused descriptor leaves no half-built layout.
    std::vector<CKovo_RT_Descriptor> channels;
    std::vector<CKovo_RT_Descriptor> events;
    int bytePos = 0;
    int bitPos = 0;
    int dataLength = 0;
    for (int k = 0; k < n + m; ++k) {
        const std::uint8_t* d = h + 18 + 6 * k;
        CKovo_RT_Descriptor desc;
        desc.id = static_cast<std::uint16_t>(d[0] | d[1] << 8);
        desc.width = d[2];
        desc.scaled = d[3];
        desc.exponent = static_cast<std::int8_t>(d[4]);
        desc.spare = d[5];
        // A width the 32-bit reads cannot hold is refused here, not misread later.
        if (desc.width == 0 || desc.width > 32) {
            m_Status = 6;
            return true;
        }
        if (k < n) {
            // Channels are packed bit after bit, but one of 8 bits or more starts on a byte.
            // Widths 10, 3, 4, 8 give byte.bit positions 0.0, 1.2, 1.5 and 3.0: the third ends at
            // bit 17, so the fourth moves on from 2.1.
            if (k > 0) {
                const CKovo_RT_Descriptor& prev = channels.back();
                int bits = prev.byteOffset * 8 + prev.bitOffset + prev.width;
                bytePos = bits / 8;
                bitPos = bits % 8;
            }
            if (desc.width >= 8 && bitPos != 0) {
                ++bytePos;
                bitPos = 0;
            }
            desc.byteOffset = static_cast<std::uint16_t>(bytePos);
            desc.bitOffset = static_cast<std::uint8_t>(bitPos);
            // Rounds up to whole bytes: a 4-bit channel at 1.5 reaches into byte 2, so 1 + (5 + 4
            // + 7) / 8 = 3.
            dataLength = bytePos + (bitPos + desc.width + 7) / 8;
            channels.push_back(desc);
        } else {
            events.push_back(desc);
        }
    }
    // A layout that runs past the buffers cannot be received.
    if (dataLength > kBufferSize) {
        m_Status = 6;
        return true;
    }
    m_HeaderWord1 = rtLe32(h + 4);
    m_FirstWord2 = m_HeaderWord2;
    m_Rate = rtLe32(h + 12);
    m_Channels = std::move(channels);
    m_Events = std::move(events);
    m_ConfigBytes = bytes;
    m_DataLength = dataLength;
    // Set last, since Configured() reads it without the lock and true has to mean that the layout
    // is in place.
    m_bConfigured = true;
    return true;
}

// Before a configuration the body is left unread and the loop hunts on through it.
bool CKovo_RT::dataBlock(int length) {
    if (!m_bConfigured) {
        return false;
    }
    if (length != m_DataLength) {
        m_Status = 4;
        return false;
    }
    if (!readBody(length)) {
        return false;
    }
    // At a rate of 10 the wait is 1000 / 10 / 3 = 33 ms, and a rate of 0 counts as 1. It comes
    // before the lock so that readers can get in; afterwards the old block is replaced, read or
    // not.
    if (m_Status == 0 && !m_Source) {
        // The previous block is unread: give the reader a third of a period.
        unsigned rate = m_Rate ? m_Rate.load() : 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(1000 / rate / 3));
    }
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        // Both buffers have the same size, so swapping publishes the block without a copy and
        // leaves m_Receive ready for the next one.
        std::swap(m_Receive, m_Current);
        m_Status = 0;
    }
    ++m_DataBlocks;
    m_ReceiveLength = 0;
    return true;
}

bool CKovo_RT::eventBlock(int length) {
    if (!m_bConfigured) {
        m_Status = 100;
        return false;
    }
    if (length > 10) {
        m_Status = 5;
        return false;
    }
    if (!readBody(length)) {
        return false;
    }
    // Zero-filled, so the fields missing from a block shorter than 10 bytes read as 0.
    std::uint8_t body[10] = {};
    for (int i = 0; i < length; ++i) {
        body[i] = m_Receive[static_cast<std::size_t>(i)];
    }
    const auto id = static_cast<std::uint16_t>(body[0] | body[1] << 8);
    std::function<void(std::uint32_t, std::uint32_t, std::uint32_t)> handler;
    std::uint32_t user = 0;
    std::uint32_t mask = 0;
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        const CKovo_RT_Descriptor* found = nullptr;
        for (const CKovo_RT_Descriptor& e : m_Events) {
            if (e.id == id) {
                found = &e;
                break;
            }
        }
        if (found == nullptr) {
            m_Status = 8;
            return false;
        }
        // Copied out so that the handler runs without the lock; it may then call Value, which
        // locks the same non-recursive mutex.
        handler = found->handler;
        user = found->userValue;
        mask = 1u << (found->width - 1);
    }
    if (handler) {
        handler(user, rtLe32(body + 2), rtLe32(body + 6) & mask);
    }
    m_ReceiveLength = 0;
    return true;
}

// Gives 0 for a bad index or before a configuration. Example: width 4 at bit 5 with bytes A0 01
// gives the word 0x01A0, shifted 13, binary 1101; the top bit is set, so the result is -3.
long CKovo_RT::RawValue(int channel) {
    std::lock_guard<std::mutex> guard(m_Lock);
    if (!m_bConfigured || channel < 0 || channel >= static_cast<int>(m_Channels.size()) || m_Current.empty()) {
        return 0;
    }
    const CKovo_RT_Descriptor& d = m_Channels[static_cast<std::size_t>(channel)];
    std::uint64_t word = 0;
    // Five bytes cover 32 bits at any bit offset, and bytes beyond the block count as 0.
    for (int k = 0; k < 5; ++k) {
        int at = d.byteOffset + k;
        if (at < m_DataLength) {
            word |= static_cast<std::uint64_t>(m_Current[static_cast<std::size_t>(at)]) << (8 * k);
        }
    }
    std::uint64_t raw = (word >> d.bitOffset) & ((1ull << d.width) - 1);
    if (raw & (1ull << (d.width - 1))) {
        raw |= ~((1ull << d.width) - 1);
    }
    return static_cast<long>(static_cast<std::int64_t>(raw));
}

double CKovo_RT::Value(int channel) {
    // Called before locking, because RawValue takes the same lock. The index is checked again
    // below, as Close may clear the channels in between.
    long raw = RawValue(channel);
    std::lock_guard<std::mutex> guard(m_Lock);
    if (channel < 0 || channel >= static_cast<int>(m_Channels.size())) {
        return 0.0;
    }
    const CKovo_RT_Descriptor& d = m_Channels[static_cast<std::size_t>(channel)];
    return static_cast<double>(raw) * d.gain + d.offset;
}

int CKovo_RT::ChannelCount() {
    std::lock_guard<std::mutex> guard(m_Lock);
    return static_cast<int>(m_Channels.size());
}

// Returns a copy, so it stays valid after Close; a bad index gives a default descriptor with width
// 0.
CKovo_RT_Descriptor CKovo_RT::Channel(int index) {
    std::lock_guard<std::mutex> guard(m_Lock);
    return index >= 0 && index < static_cast<int>(m_Channels.size()) ? m_Channels[static_cast<std::size_t>(index)]
                                                                      : CKovo_RT_Descriptor{};
}

// The scaling lives in the descriptor: a call before the configuration has no effect, and Close
// discards what was set.
void CKovo_RT::SetChannelScaling(int index, double gain, double offset) {
    std::lock_guard<std::mutex> guard(m_Lock);
    if (index >= 0 && index < static_cast<int>(m_Channels.size())) {
        m_Channels[static_cast<std::size_t>(index)].gain = gain;
        m_Channels[static_cast<std::size_t>(index)].offset = offset;
    }
}
