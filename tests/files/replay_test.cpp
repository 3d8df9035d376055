/*
 * Tests the replay packets, the buffer that keeps them ordered by time, their file format and the
 * cursor that searches them. Packet kinds are registered during static initialisation, because
 * reading a file needs a factory for the type id in each header. The file tests compare written
 * bytes with strings put together by le and markBytes, or feed such strings back through useBytes.
 * The cursor tests fill a buffer directly and need no file; the last one compares the seeks with a
 * linear walk over the same packets.
 */
#include "files/file.h"
#include "files/files_test_support.h"
#include "files/replay_buffer.h"
#include "files/replay_cursor.h"
#include "files/replay_packet_positional.h"
#include "files/replay_packet_time_offset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace {

using VykReplay::ReplayBuffer;
using VykReplay::ReplayCursor;
using VykReplay::ReplayPacket;
using VykVORNX::ReplayPacketTimeOffset;

// A kind of the tests: one 32-bit payload value.
class MarkPacket : public ReplayPacket {
public:
    // The header takes 14 bytes (time 4, type 2, source 4, size 4), so a whole packet is 18.
    static constexpr std::int32_t kFileSize = kHeaderSize + 4;
    MarkPacket() = default;
    MarkPacket(std::uint32_t at, std::uint32_t mark)
        : ReplayPacket(at, ReplayBuffer::typeIdOf("MarkPacket"), 7, kFileSize), value(mark) {}
    static ReplayPacket* create() { return new MarkPacket(); }
    // The base class writes the header first; if that fails, && skips the payload. read follows
    // the same order.
    bool write(VykFile::File& file) override { return ReplayPacket::write(file) && VykReplay::writeU32(file, value); }
    bool read(VykFile::File& file) override { return ReplayPacket::read(file) && VykReplay::readU32(file, value); }
    std::uint32_t value = 0;
};

// Runs before any test body. The returned id is also what typeIdOf gives for the name, so packets
// built by the constructor match the registered kind.
const std::uint16_t kMarkKind = ReplayBuffer::registerPacketType("MarkPacket", &MarkPacket::create);
const std::uint16_t kOffsetKind =
    ReplayBuffer::registerPacketType(ReplayPacketTimeOffset::kTypeName, &ReplayPacketTimeOffset::create);

// A scratch file opened for writing and reading.
class ReplayFile : public ::testing::Test {
protected:
    void SetUp() override {
        _file = std::make_unique<VykFile::File>((_folder.path() / "run.bin").string());
        ASSERT_TRUE(_file->open(VykFile::File::kReadWriteBinary));
    }
    // Replaces the file's contents and rewinds it.
    void useBytes(const std::string& bytes) {
        _file->close();
        VykFilesTest::writeBytes(_folder.path() / "run.bin", bytes);
        ASSERT_TRUE(_file->open(VykFile::File::kReadBinary));
    }
    // Closing first makes sure buffered output has reached the disk before it is read back. The
    // file stays closed until useBytes opens it again.
    std::string bytesWritten() {
        _file->close();
        return VykFilesTest::readBytes(_folder.path() / "run.bin");
    }

    // Declared before _file so that it is destroyed after it: the file is closed before its folder
    // is removed.
    VykFilesTest::TempFolder _folder;
    std::unique_ptr<VykFile::File> _file;
};

// Lowest byte first, independent of the host: le(0x0408, 4) gives 08 04 00 00.
std::string le(std::uint64_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

// A kind of 0 stands for kMarkKind. The size is only what the header claims; the payload is four
// bytes whatever it says, which lets tests write headers that do not match their contents.
std::string markBytes(std::uint32_t time, std::uint32_t value, std::uint16_t kind = 0, std::int32_t size = MarkPacket::kFileSize) {
    return le(time, 4) + le(kind == 0 ? kMarkKind : kind, 2) + le(7, 4) + le(static_cast<std::uint32_t>(size), 4) +
           le(value, 4);
}

TEST(ReplayTypeId, HashOfTheNameBytes) {
    // The same rule, step by step in plain integers.
    auto reference = [](const std::string& name) {
        long h = 0;
        for (unsigned char byte : name) {
            // Bytes from 128 up count as negative, so 0xE9 (233) enters the hash as -23.
            const long c = byte < 128 ? byte : static_cast<long>(byte) - 256;
            // For "ab" the first step leaves 97 and the second gives 98 + 8 * 97 = 874; "abc" then
            // gives 99 + 8 * 874 = 7091. The shifted part stays 0 until h reaches 4096, and the
            // mask keeps h within 16 bits.
            h = ((h >> 12) ^ (c + 8 * h)) & 0xFFFF;
        }
        return static_cast<std::uint16_t>(h);
    };
    EXPECT_EQ(ReplayBuffer::typeIdOf("a"), 97);
    EXPECT_EQ(ReplayBuffer::typeIdOf("ab"), 874);
    EXPECT_EQ(ReplayBuffer::typeIdOf("abc"), 7091);
    EXPECT_EQ(ReplayBuffer::typeIdOf(""), 0);
    for (const char* name : {"TimeOffsetPacket", "PositionalPacket", "PositionalPacketNet", "LightEventPacket",
                             "TimeSlipPacket", "\xE9t\xE9"})
        EXPECT_EQ(ReplayBuffer::typeIdOf(name), reference(name)) << name;
    EXPECT_NE(ReplayBuffer::typeIdOf("PositionalPacket"), ReplayBuffer::typeIdOf("PositionalPacketNet"));
}

TEST(ReplayRegistry, FirstRegistrationOfAnIdStays) {
    auto other = []() -> ReplayPacket* { return nullptr; };
    // A second registration still returns the id but does not replace the factory, as the next
    // check shows.
    EXPECT_EQ(ReplayBuffer::registerPacketType("MarkPacket", other), kMarkKind);
    EXPECT_EQ(ReplayBuffer::findPacketType(kMarkKind), &MarkPacket::create);
    EXPECT_EQ(ReplayBuffer::findPacketType(ReplayBuffer::typeIdOf("NeverRegistered")), nullptr);
}

TEST(ReplayBufferAdd, CapacityIsTestedBeforeInsertingAndTimesBound) {
    // The size is compared with the capacity before the insert, so a buffer takes one packet more
    // than its capacity: here one, and 108001 in the large buffer below.
    ReplayBuffer buffer(0);
    EXPECT_EQ(buffer.minTime, 0u);
    EXPECT_EQ(buffer.maxTime, 0u);
    EXPECT_TRUE(buffer.addPacket(500, new MarkPacket(500, 1)));
    EXPECT_EQ(buffer.minTime, 500u);
    EXPECT_EQ(buffer.maxTime, 500u);
    auto refused = std::make_unique<MarkPacket>(10, 2);
    EXPECT_FALSE(buffer.addPacket(10, refused.get()));  // the caller still owns it
    EXPECT_EQ(buffer.getPackets().size(), 1u);

    ReplayBuffer big(108000);
    for (std::uint32_t i = 0; i < 108001; ++i) ASSERT_TRUE(big.addPacket(i, new MarkPacket(i, i)));
    auto extra = std::make_unique<MarkPacket>(1, 1);
    EXPECT_FALSE(big.addPacket(1, extra.get()));
    EXPECT_EQ(big.minTime, 0u);
    EXPECT_EQ(big.maxTime, 108000u);
}

TEST_F(ReplayFile, PacketsAreWrittenFieldByFieldInTimeThenInsertionOrder) {
    ReplayBuffer buffer(10);
    // Added out of time order on purpose. The file must come out as 0, 20, 30, 30, with the two
    // packets at 30 in the order they were added, values 3 then 4.
    buffer.addPacket(30, new MarkPacket(30, 3));
    buffer.addPacket(0, new ReplayPacketTimeOffset(5, -12345));
    buffer.addPacket(30, new MarkPacket(30, 4));
    buffer.addPacket(20, new MarkPacket(20, 2));
    EXPECT_EQ(buffer.write(*_file), 4);
    // The base time is an integer in memory but is stored as the eight bytes of a double, so the
    // expected bytes are taken from the double's bit pattern.
    double base = -12345.0;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &base, 8);
    // The size field is 22: the 14-byte header plus the 8-byte double.
    const std::string offset = le(0, 4) + le(kOffsetKind, 2) + le(5, 4) + le(22, 4) + le(bits, 8);
    EXPECT_EQ(bytesWritten(), offset + markBytes(20, 2) + markBytes(30, 3) + markBytes(30, 4));
}

TEST_F(ReplayFile, CapacityBoundsEachReadAndLeavesTheFileAtTheNextPacket) {
    std::string run;
    for (std::uint32_t i = 1; i <= 10; ++i) run += markBytes(i * 100, i);
    // A capacity of 4 stops after four of the ten packets, 20 never comes into play, and 0 reads
    // the whole run.
    const struct {
        std::uint32_t capacity;
        int read;
    } cases[] = {{4, 4}, {20, 10}, {0, 10}};
    for (const auto& c : cases) {
        useBytes(run);
        ReplayBuffer buffer(c.capacity);
        EXPECT_EQ(buffer.read(*_file), c.read) << c.capacity;
        // No bytes of the next packet may be consumed: after four packets the position is 4 * 18 =
        // 72, so a later read could go on from there.
        EXPECT_EQ(_file->tell(), c.read * MarkPacket::kFileSize);
        // The times read set the window, also in a fresh buffer.
        EXPECT_EQ(buffer.minTime, 100u);
        EXPECT_EQ(buffer.maxTime, static_cast<std::uint32_t>(c.read) * 100u);
    }
}

TEST_F(ReplayFile, ReadIgnoringShortReadsOrStallingOnAnUnknownTypeIdIsPrevented) {
    // Its type id has no factory, but its size of 14 + 6 = 20 is plausible, so the reader can step
    // over the six payload bytes and go on.
    const std::string unknown = le(50, 4) + le(ReplayBuffer::typeIdOf("FuturePacket"), 2) + le(0, 4) + le(14 + 6, 4) +
                                std::string(6, 'u');
    // A bad size ends the read and keeps what came before: 3 is less than the header itself and
    // 1000 runs past the end. The cut payload keeps 16 of 18 bytes, so the header is whole but two
    // bytes of the value are absent.
    const struct {
        const char* what;
        std::string bytes;
        int read;
    } cases[] = {
        {"unknown kind stepped over by its size", markBytes(10, 1) + unknown + markBytes(60, 2), 2},
        {"unknown kind with a size below the header", markBytes(10, 1) + markBytes(20, 0, 999, 3) + markBytes(60, 2), 1},
        {"unknown kind with a size past the end", markBytes(10, 1) + markBytes(20, 0, 999, 1000), 1},
        {"payload cut short", markBytes(10, 1) + markBytes(20, 2).substr(0, 16), 1},
        {"header cut short", markBytes(10, 1) + std::string(5, '\0'), 1},
        {"empty file", "", 0},
    };
    for (const auto& c : cases) {
        useBytes(c.bytes);
        ReplayBuffer buffer(0);
        EXPECT_EQ(buffer.read(*_file), c.read) << c.what;
        // The stored count must match the returned one, so a packet that failed halfway may not
        // stay in the buffer.
        EXPECT_EQ(buffer.getPackets().size(), static_cast<std::size_t>(c.read)) << c.what;
    }
}

TEST_F(ReplayFile, TimeOffsetMustBeAFiniteNumberInRange) {
    auto offsetBytes = [](double value) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, 8);
        return le(0, 4) + le(kOffsetKind, 2) + le(1, 4) + le(22, 4) + le(bits, 8);
    };
    // Fractions are cut towards zero, so -12.9 becomes -12 and not -13. 1e300 is finite but far
    // outside the range of a 64-bit integer, so it is refused like NaN and infinity.
    const struct {
        double value;
        bool accepted;
        std::int64_t base;
    } cases[] = {{12.9, true, 12}, {-12.9, true, -12}, {std::nan(""), false, 0},
                 {std::numeric_limits<double>::infinity(), false, 0}, {1e300, false, 0}};
    for (const auto& c : cases) {
        useBytes(offsetBytes(c.value));
        ReplayBuffer buffer(1);
        ASSERT_EQ(buffer.read(*_file), c.accepted ? 1 : 0) << c.value;
        if (c.accepted) {
            // The cast is valid because the file holds a single packet, of the time offset kind.
            EXPECT_EQ(static_cast<ReplayPacketTimeOffset*>(buffer.getPackets().begin()->second)->baseTime, c.base);
        }
    }
}

TEST_F(ReplayFile, RoundTripKeepsHeadersPayloadsAndOrder) {
    ReplayBuffer out(100);
    // Times repeat in steps of 10 from 0 to 60, so several packets share each time and the round
    // trip also has to keep their insertion order.
    for (std::uint32_t i = 0; i < 50; ++i) out.addPacket(i % 7 * 10, new MarkPacket(i % 7 * 10, i));
    out.addPacket(0, new ReplayPacketTimeOffset(3, 987654321));
    ASSERT_EQ(out.write(*_file), 51);
    // Writing left the position at the end of the file, so it has to be rewound before reading.
    _file->seek(0, 0);
    ReplayBuffer in(0);
    ASSERT_EQ(in.read(*_file), 51);
    auto a = out.getPackets().begin();
    // Only b is tested against its end. Advancing a along with it is valid because both buffers
    // were just asserted to hold 51 packets.
    for (auto b = in.getPackets().begin(); b != in.getPackets().end(); ++a, ++b) {
        EXPECT_EQ(a->first, b->first);
        EXPECT_EQ(a->second->type, b->second->type);
        EXPECT_EQ(a->second->source, b->second->source);
        EXPECT_EQ(a->second->size, b->second->size);
        if (a->second->type == kMarkKind) {
            EXPECT_EQ(static_cast<MarkPacket*>(a->second)->value, static_cast<MarkPacket*>(b->second)->value);
        }
    }
}

class Cursor : public ::testing::Test {
protected:
    void add(std::uint32_t time, std::uint16_t kind) {
        // The value is the buffer's size before the insert, so it numbers the packets from 0 in
        // the order they are added. Tests use it to tell which packet a cursor found.
        auto* packet = new MarkPacket(time, static_cast<std::uint32_t>(_buffer.getPackets().size()));
        // Replaces the registered id with a small number the cursor can filter on. These packets
        // stay in memory, so the number needs no factory.
        packet->type = kind;
        _buffer.addPacket(time, packet);
    }
    std::uint32_t valueOf(const ReplayCursor& cursor) {
        return static_cast<MarkPacket*>(cursor.current)->value;
    }
    ReplayBuffer _buffer{1000};
};

TEST_F(Cursor, EmptyBufferAndNoMatch) {
    // An empty buffer gives the window 0 to 0, whereas a filled one without a match leaves the
    // minimum above the maximum.
    ReplayCursor empty(_buffer, 5);
    EXPECT_EQ(empty.current, nullptr);
    EXPECT_EQ(empty.minTime, 0u);
    EXPECT_EQ(empty.maxTime, 0u);
    add(10, 1);
    ReplayCursor none(_buffer, 5);
    EXPECT_EQ(none.current, nullptr);
    EXPECT_EQ(none.minTime, 0x7FFFFFFFu);
    EXPECT_EQ(none.maxTime, 0u);
}

TEST_F(Cursor, WindowStartIsExclusiveForSeekBeforeAndAfter) {
    add(0, 5);
    add(40, 5);
    ReplayCursor cursor(_buffer, 5);
    ASSERT_NE(cursor.current, nullptr);
    EXPECT_EQ(valueOf(cursor), 0u);
    EXPECT_EQ(cursor.minTime, 0u);
    EXPECT_EQ(cursor.maxTime, 40u);
    EXPECT_EQ(cursor.seekExact(0), 1);
    // The packet at 0 is before 20 but lies on the window's start, which this seek excludes. The
    // constructor and seekExact above did accept it. A seek that finds nothing also clears
    // current.
    EXPECT_EQ(cursor.seekBefore(20), 0);
    EXPECT_EQ(cursor.current, nullptr);
    // The start is excluded here too, so the search passes over the packet at 0 and lands on the
    // one at 40.
    EXPECT_EQ(cursor.seekAfter(0), 1);
    EXPECT_EQ(valueOf(cursor), 1u);
    EXPECT_EQ(cursor.seekNearest(10), 1) << "nothing before: what seekAfter finds";
    EXPECT_EQ(valueOf(cursor), 1u);
}

TEST_F(Cursor, NearestTakesTheEarlierOnATie) {
    add(100, 5);
    add(300, 5);
    // A different kind in the middle: a search for kind 5 must ignore it even when the time is
    // exactly 200.
    add(200, 6);
    ReplayCursor cursor(_buffer, 5);
    // At 200 both packets are 100 away and the earlier wins; at 201 the distances are 101 and 99,
    // so the later does. 50 and 1000 lie outside the two, where there is a packet on one side
    // only.
    const std::pair<std::uint32_t, std::uint32_t> table[] = {{200, 0}, {201, 1}, {50, 0}, {1000, 1}, {299, 1}};
    for (const auto& [time, value] : table) {
        EXPECT_EQ(cursor.seekNearest(time), 1) << time;
        EXPECT_EQ(valueOf(cursor), value) << time;
    }
}

TEST_F(Cursor, ExactCountsEveryKindAtTheTimeAndWalksInOrder) {
    add(50, 1);
    add(50, 2);
    add(60, 2);
    add(70, 1);
    ReplayCursor second(_buffer, 2);
    // The result counts both packets at 50, though only one is of kind 2; current still lands on
    // that one.
    EXPECT_EQ(second.seekExact(50), 2);
    EXPECT_EQ(valueOf(second), 1u);
    // From the packet at 50 this moves to the one at 60. The next call meets only kind 1 at 70, so
    // it fails and clears current.
    EXPECT_TRUE(second.next());
    EXPECT_EQ(valueOf(second), 2u);
    EXPECT_FALSE(second.next());
    EXPECT_EQ(second.current, nullptr);

    ReplayCursor any(_buffer, ReplayCursor::anyType);
    EXPECT_EQ(valueOf(any), 0u);
    EXPECT_FALSE(any.previous()) << "on the first packet";
    EXPECT_EQ(any.current, nullptr);
    ReplayCursor windowed(_buffer, ReplayCursor::anyType, 55, 65);
    EXPECT_EQ(valueOf(windowed), 2u);
    EXPECT_EQ(windowed.minTime, 60u);
    EXPECT_EQ(windowed.maxTime, 60u);
    EXPECT_FALSE(windowed.next()) << "70 is past the window end";
    // Works although the failed next cleared current. The time is far past the window, yet the
    // packet at 70 stays out and the one at 60 is found.
    EXPECT_EQ(windowed.seekBefore(1000), 1);
    EXPECT_EQ(valueOf(windowed), 2u);
}

} // namespace

namespace {

using VykVORNX::ReplayPacketPositional;

// The lambda ties the registration to this constant's initialisation, so it is done before a test
// runs.
const std::uint16_t kPositionalKind = [] {
    ReplayPacketPositional::registerTypes();
    return ReplayBuffer::typeIdOf(ReplayPacketPositional::kTypeName);
}();

// The few non-zero fields are spread over the packet with differing values, so a field written at
// the wrong offset shows up in the layout test. The rest stay at their defaults.
ReplayPacketPositional samplePositional() {
    ReplayPacketPositional p(40, kPositionalKind, 9);
    p.position[1] = 60.5f;
    p.attitude[2] = 0.25f;
    p.engineSpeed = 7000.0f;
    p.gear = 3;
    p.flagBytes[0] = 1;
    p.flagBytes[11] = 1;
    p.damage = 2.0f;
    p.wheels[3][7] = 1.5f;
    p.flags = 0x0408;
    return p;
}

// Copies the bytes because offsets such as 18 are not aligned for a float. The result is right
// where the host stores floats lowest byte first, as the file does.
float floatAt(const std::string& bytes, std::size_t offset) {
    float v = 0.0f;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

TEST_F(ReplayFile, APositionalPacketIsLaidOutFieldByField) {
    ReplayPacketPositional p = samplePositional();
    ASSERT_TRUE(p.write(*_file));
    const std::string bytes = bytesWritten();
    ASSERT_EQ(bytes.size(), 286u);
    EXPECT_EQ(bytes.substr(0, 14), le(40, 4) + le(kPositionalKind, 2) + le(9, 4) + le(286, 4));
    EXPECT_EQ(floatAt(bytes, 18), 60.5f);     // position y
    EXPECT_EQ(floatAt(bytes, 58), 0.25f);     // heading
    EXPECT_EQ(floatAt(bytes, 86), 7000.0f);   // engine speed
    EXPECT_EQ(bytes.substr(98, 4), le(3, 4)); // gear
    EXPECT_EQ(bytes[102], 1);                 // engine running
    EXPECT_EQ(bytes[113], 1);                 // chute out
    EXPECT_EQ(floatAt(bytes, 114), 2.0f);     // damage
    // Each wheel has eight floats, 32 bytes. Wheel 3 starts at 218, and index 7 is 7 * 4 = 28
    // bytes further on.
    EXPECT_EQ(floatAt(bytes, 218 + 28), 1.5f);  // right rear wheel-centre height
    EXPECT_EQ(bytes.substr(250, 4), le(0x0408, 4));
    // Nothing was set in the last 286 - 254 = 32 bytes, so they must be written as zeros.
    EXPECT_EQ(bytes.substr(254), std::string(32, '\0'));
}

TEST_F(ReplayFile, APositionalPacketReadsBackAndRefusesNonFiniteValues) {
    ReplayPacketPositional p = samplePositional();
    ASSERT_TRUE(p.write(*_file));
    std::string bytes = bytesWritten();
    useBytes(bytes);
    ReplayPacketPositional back;
    ASSERT_TRUE(back.read(*_file));
    EXPECT_EQ(back.position[1], 60.5f);
    EXPECT_EQ(back.gear, 3);
    EXPECT_EQ(back.flags, 0x0408u);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Overwrites the engine speed at offset 86 and nothing else. Length and header stay valid, so
    // the value alone must cause the refusal.
    std::memcpy(bytes.data() + 86, &nan, 4);
    useBytes(bytes);
    EXPECT_FALSE(back.read(*_file));
}

// Headings were blended as plain numbers: halfway from 3.1 to -3.1 rad the car pointed down
// the strip (0) for a frame instead of straight back (pi).
TEST(ReplayPositional, InterpolationTurnsHeadingsTheShortWayRound) {
    ReplayPacketPositional a, b, out;
    a.attitude[2] = 3.1f;
    b.attitude[2] = -3.1f;
    a.position[0] = 0.0f;
    b.position[0] = 10.0f;
    a.gear = 2;
    b.gear = 3;
    ReplayPacketPositional::interpolate(a, b, 0.5f, out);
    // The short way from 3.1 to -3.1 crosses pi and is about 0.083 rad long, so halfway is 3.1 +
    // 0.0416. The absolute value allows the result to be given as pi or -pi.
    EXPECT_NEAR(std::fabs(out.attitude[2]), 3.14159f, 1e-4f);
    EXPECT_FLOAT_EQ(out.position[0], 5.0f);
    EXPECT_EQ(out.gear, 3);  // from b at one half
    // The gear is not blended: just below one half it still comes from a.
    ReplayPacketPositional::interpolate(a, b, 0.49f, out);
    EXPECT_EQ(out.gear, 2);
    a.attitude[2] = 0.2f;
    b.attitude[2] = 0.6f;
    ReplayPacketPositional::interpolate(a, b, 0.25f, out);
    // Without a wrap the blend is plain: 0.2 + 0.25 * 0.4 = 0.3.
    EXPECT_FLOAT_EQ(out.attitude[2], 0.3f);
}

} // namespace

namespace {

// The cursor's seeks against a plain walk over every packet, the rule they keep: before, the
// last packet of the type inside (start, end) at or before the time; after, the first one at or
// after it; equal times in insertion order.
TEST(ReplayCursorSeeks, SearchingFromTheMapGivesWhatAWalkOverEveryPacketGives) {
    ReplayBuffer buffer(100000);
    // A fixed seed repeats the same packets on each run, so a failing time can be reproduced.
    std::uint32_t seed = 12345;
    auto draw = [&seed](std::uint32_t range) {
        seed = seed * 1103515245u + 12345u;
        // Drops the low bits, which repeat with short periods in this kind of generator.
        return (seed >> 8) % range;
    };
    for (std::uint32_t i = 0; i < 3000; ++i) {
        // With 3000 draws over 5000 times, many times are shared, so the order among equal times
        // is tested too.
        const std::uint32_t t = draw(5000);
        buffer.addPacket(t, new MarkPacket(t, i));
        if (draw(3) == 0) buffer.addPacket(t, new ReplayPacketTimeOffset(1, t));
    }
    using Packets = ReplayBuffer::Packets;
    const Packets& all = buffer.getPackets();
    auto walkBefore = [&](std::uint16_t type, std::uint32_t s, std::uint32_t e, std::uint32_t time) -> const ReplayPacket* {
        // Walking backwards makes the first match the latest one and, among equal times, the one
        // inserted last. walkAfter goes forwards and so takes the earliest and first inserted.
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (it->second->type == type && s < it->first && it->first < e && it->first <= time) return it->second;
        return nullptr;
    };
    auto walkAfter = [&](std::uint16_t type, std::uint32_t s, std::uint32_t e, std::uint32_t time) -> const ReplayPacket* {
        for (const auto& [t, p] : all)
            if (p->type == type && s < t && t < e && t >= time) return p;
        return nullptr;
    };
    // The first window still excludes time 0, the third is narrow enough that most times fall
    // outside it, and the last has equal ends, so no packet can be inside.
    const std::uint32_t windows[][2] = {{0, 0x7FFFFFFF}, {100, 4000}, {2500, 2600}, {0xFFFFFFFFu, 0xFFFFFFFFu}};
    for (const auto& w : windows) {
        for (std::uint16_t type : {kMarkKind, kOffsetKind}) {
            ReplayCursor cursor(buffer, type, w[0], w[1]);
            // One cursor serves all the times, so a seek may not depend on where the one before it
            // stopped. The times run past 4999, the largest that draw can give.
            for (std::uint32_t time = 0; time < 5200; time += 7) {
                cursor.seekBefore(time);
                // Compares addresses, so a different packet at the same time counts as an error.
                EXPECT_EQ(cursor.current, walkBefore(type, w[0], w[1], time)) << time;
                cursor.seekAfter(time);
                EXPECT_EQ(cursor.current, walkAfter(type, w[0], w[1], time)) << time;
            }
        }
    }
}

} // namespace
