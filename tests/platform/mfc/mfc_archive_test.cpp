// The archive form: bytes of each field written by hand, the length forms at their boundaries,
// and loads that ask for more than the input holds.
#include "platform/mfc/mfc_archive.h"

#include <gtest/gtest.h>

namespace {

std::vector<unsigned char> bytes(std::initializer_list<int> values) {
    std::vector<unsigned char> out;
    for (int v : values) {
        out.push_back(static_cast<unsigned char>(v));
    }
    return out;
}

} // namespace

TEST(MfcArchive, NumbersAreLittleEndian) {
    CMfcArchive out;
    out.writeU32(0x01020304u);
    out.writeI32(-2);
    out.writeU16(0xABCD);
    out.writeF64(1.0);
    out.writeF32(-2.0f);
    EXPECT_EQ(out.bytes(), bytes({4, 3, 2, 1, 0xFE, 0xFF, 0xFF, 0xFF, 0xCD, 0xAB, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0,
                                  0, 0, 0xC0}));
    CMfcArchive in(out.bytes());
    EXPECT_EQ(in.readU32(), 0x01020304u);
    EXPECT_EQ(in.readI32(), -2);
    EXPECT_EQ(in.readU16(), 0xABCD);
    EXPECT_EQ(in.readF64(), 1.0);
    EXPECT_EQ(in.readF32(), -2.0f);
    EXPECT_EQ(in.bytesLeft(), 0u);
}

TEST(MfcArchive, StringLengthFormsAtTheirBoundaries) {
    struct Case {
        std::size_t length;
        std::vector<unsigned char> prefix;
    };
    const Case cases[] = {
        {0, bytes({0})},
        {254, bytes({0xFE})},
        {255, bytes({0xFF, 0xFF, 0x00})},
        {0xFFFD, bytes({0xFF, 0xFD, 0xFF})},
        {0xFFFE, bytes({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00})},
    };
    for (const Case& c : cases) {
        CMfcArchive out;
        out.writeString(std::string(c.length, 'x'));
        ASSERT_EQ(out.bytes().size(), c.prefix.size() + c.length) << c.length;
        EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), out.bytes().begin())) << c.length;
        CMfcArchive in(out.bytes());
        EXPECT_EQ(in.readString().size(), c.length);
    }
}

TEST(MfcArchive, CountForms) {
    CMfcArchive out;
    out.writeCount(0xFFFE);
    out.writeCount(0xFFFF);
    EXPECT_EQ(out.bytes(), bytes({0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}));
}

// A length field larger than what follows must fail before allocating anything.
TEST(MfcArchive, LengthsBeyondTheInputAreShortInputNotAllocations) {
    CMfcArchive huge(bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}));
    EXPECT_THROW(huge.readString(), CArchiveIoError);
    CMfcArchive shortNumber(bytes({1, 2, 3}));
    EXPECT_THROW(shortNumber.readU32(), CArchiveIoError);
    CMfcArchive counted(bytes({1, 0, 0, 0}));
    EXPECT_NO_THROW(counted.require(1, 4));
    EXPECT_THROW(counted.require(2, 4), CArchiveIoError);
}

TEST(MfcArchive, ObjectSchemaIsTheCallers) {
    CMfcArchive in(bytes({}));
    EXPECT_EQ(in.GetObjectSchema(), -1);
    in.SetObjectSchema(3);
    EXPECT_EQ(in.GetObjectSchema(), 3);
    EXPECT_TRUE(in.IsLoading());
    CMfcArchive out;
    EXPECT_TRUE(out.IsStoring());
}

// Loading from a file: a block of floats larger than the read window goes partly from the window
// and the rest straight from the file into the array; every byte of it counts against what the
// archive holds, so the fields after it read in place and the bytes past the archive's end
// (another part of the same file) stay out of reach.
TEST(MfcArchive, FloatsReadFromAFileCountAgainstTheBytesLeft) {
    std::vector<float> samples(3 * CMfcArchive::kReadWindowBytes / 4 + 5);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<float>(i) * 0.5f;
    }
    CMfcArchive out;
    out.writeU32(7);  // a field before the block, so the window holds part of the block
    out.writeF32s(samples.data(), samples.size());
    out.writeU32(0xC0FFEEu);
    const std::vector<unsigned char> archived = out.bytes();
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fwrite(archived.data(), 1, archived.size(), file);
    const unsigned char beyond[8] = {1, 2, 3, 4, 5, 6, 7, 8};  // not the archive's
    std::fwrite(beyond, 1, sizeof beyond, file);
    std::rewind(file);

    CMfcArchive in(file, archived.size());
    EXPECT_EQ(in.readU32(), 7u);
    std::vector<float> read(samples.size());
    in.readF32s(read.data(), read.size());
    EXPECT_EQ(read, samples);
    EXPECT_EQ(in.bytesLeft(), 4u);
    EXPECT_EQ(in.readU32(), 0xC0FFEEu);
    EXPECT_EQ(in.bytesLeft(), 0u);
    EXPECT_THROW(in.readU8(), CArchiveIoError);
    EXPECT_TRUE(in.readRemaining().empty());
    std::fclose(file);
}
