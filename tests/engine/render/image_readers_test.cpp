#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/render/qm_image_readers.h"
#include "engine/scene/qm_mem_stream.h"
#include "engine/scene/qm_stream.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes& b, unsigned v) { b.push_back(std::uint8_t(v)), b.push_back(std::uint8_t(v >> 8)); }
void Put32(Bytes& b, unsigned v) { Put16(b, v & 0xFFFF), Put16(b, v >> 16); }
void PutBe16(Bytes& b, unsigned v) { b.push_back(std::uint8_t(v >> 8)), b.push_back(std::uint8_t(v)); }
void PutBe32(Bytes& b, unsigned v) { PutBe16(b, v >> 16), PutBe16(b, v & 0xFFFF); }

// An 18-byte TGA header laid out field by field.
Bytes TgaHeader(int iMapType, int iType, unsigned uiFirst, unsigned uiMapLength, int iEntryBits, unsigned w,
                unsigned h, int iBits, int iDescriptor) {
    Bytes b = {0, std::uint8_t(iMapType), std::uint8_t(iType)};
    Put16(b, uiFirst);
    Put16(b, uiMapLength);
    b.push_back(std::uint8_t(iEntryBits));
    Put16(b, 0), Put16(b, 0), Put16(b, w), Put16(b, h);
    b.push_back(std::uint8_t(iBits));
    b.push_back(std::uint8_t(iDescriptor));
    return b;
}

QmPixelData* Read(QmImageFileReader& kReader, const Bytes& kFile) {
    QmMemStream kStream(kFile.data(), std::uint32_t(kFile.size()));
    return kReader.ReadPixels(kStream, nullptr);
}

std::string Pixels(const QmPixelData* pk) {
    return std::string(reinterpret_cast<const char*>(pk->GetPixels()), pk->GetSizeInBytes(0));
}

TEST(TgaReader, BottomUpTrueColourPutsTheFirstStoredRowLast) {
    QmTgaFileReader kReader;
    Bytes kFile = TgaHeader(0, 2, 0, 0, 0, 2, 2, 24, 0);
    // Stored bottom row first, blue-green-red.
    for (std::uint8_t v : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}) kFile.push_back(v);
    QmRef<QmPixelData> sp = Read(kReader, kFile);
    ASSERT_NE(sp, nullptr);
    EXPECT_EQ(sp->GetPixelFormat(), QmPixelFormat::COLOR_24);
    EXPECT_EQ(Pixels(sp), std::string("\x09\x08\x07\x0c\x0b\x0a\x03\x02\x01\x06\x05\x04", 12));
}

TEST(TgaReader, RunLengthPacketCrossesIntoTheNextRow) {
    QmTgaFileReader kReader;
    Bytes kFile = TgaHeader(0, 11, 0, 0, 0, 3, 2, 8, 0x20);  // grey, top-down
    kFile.insert(kFile.end(), {0x84, 50, 0x00, 60});        // a run of 5, then one literal
    QmRef<QmPixelData> sp = Read(kReader, kFile);
    ASSERT_NE(sp, nullptr);
    const std::string k = Pixels(sp);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(std::uint8_t(k[std::size_t(i) * 3]), 50) << i;
    EXPECT_EQ(std::uint8_t(k[15]), 60);
}

TEST(TgaReader, ColourMapIndicesCountFromTheFirstEntryAndStayInsideTheMap) {
    QmTgaFileReader kReader;
    Bytes kFile = TgaHeader(1, 1, 16, 2, 24, 2, 1, 8, 0x20);
    kFile.insert(kFile.end(), {10, 20, 30, 40, 50, 60});  // two map entries, blue-green-red
    kFile.insert(kFile.end(), {17, 16});
    QmRef<QmPixelData> sp = Read(kReader, kFile);
    ASSERT_NE(sp, nullptr);
    EXPECT_EQ(Pixels(sp), std::string("\x3c\x32\x28\x1e\x14\x0a", 6));
    // Index 18 and index 15 lie outside the map: refused.
    for (std::uint8_t ucBad : {18, 15}) {
        Bytes kBad = kFile;
        kBad.back() = ucBad;
        EXPECT_EQ(Read(kReader, kBad), nullptr) << int(ucBad);
    }
}

TEST(TgaReader, RefusedHeaders) {
    QmTgaFileReader kReader;
    const struct {
        const char* pcName;
        Bytes kFile;
    } akCases[] = {
        {"unknown image type", TgaHeader(0, 4, 0, 0, 0, 1, 1, 24, 0)},
        {"colour-mapped without a map", TgaHeader(0, 1, 0, 0, 0, 1, 1, 8, 0)},
        {"colour map past 16382", TgaHeader(1, 1, 16000, 400, 24, 1, 1, 8, 0)},
        {"mapped 24-bit pixels", TgaHeader(1, 1, 0, 1, 24, 1, 1, 24, 0)},
        {"pixel depth 12", TgaHeader(0, 2, 0, 0, 0, 1, 1, 12, 0)},
        {"zero width", TgaHeader(0, 2, 0, 0, 0, 0, 1, 24, 0)},
        {"side above the limit", TgaHeader(0, 2, 0, 0, 0, 5000, 1, 24, 0)},
        {"short header", Bytes{0, 0, 2}},
    };
    for (const auto& kCase : akCases) EXPECT_EQ(Read(kReader, kCase.kFile), nullptr) << kCase.pcName;
    EXPECT_TRUE(kReader.AcceptsExtension(".TgA"));
    EXPECT_TRUE(kReader.AcceptsExtension(".targa"));
    EXPECT_FALSE(kReader.AcceptsExtension(".bmp"));
}

TEST(TgaReader, SixteenBitTrueColourHasNoAlpha) {
    QmTgaFileReader kReader;
    Bytes kFile = TgaHeader(0, 2, 0, 0, 0, 1, 1, 16, 0);
    Put16(kFile, 0x8000 | (31 << 10) | (1 << 5) | 2);
    QmRef<QmPixelData> sp = Read(kReader, kFile);
    ASSERT_NE(sp, nullptr);
    EXPECT_EQ(sp->GetPixelFormat(), QmPixelFormat::COLOR_24);
    EXPECT_EQ(Pixels(sp), std::string("\xf8\x08\x10", 3));
}

Bytes BmpFile(int iBits, int iWidth, int iHeight, unsigned uiColors, const Bytes& kTable, const Bytes& kRows) {
    Bytes b = {'B', 'M'};
    Put32(b, 0), Put32(b, 0);
    Put32(b, 54 + unsigned(kTable.size()));
    Put32(b, 40), Put32(b, unsigned(iWidth)), Put32(b, unsigned(iHeight));
    Put16(b, 1), Put16(b, unsigned(iBits));
    Put32(b, 0), Put32(b, 0), Put32(b, 0), Put32(b, 0);
    Put32(b, uiColors), Put32(b, 0);
    b.insert(b.end(), kTable.begin(), kTable.end());
    b.insert(b.end(), kRows.begin(), kRows.end());
    return b;
}

TEST(BmpReader, FourBitRowsArePaddedToFourBytes) {
    QmBmpFileReader kReader;
    Bytes kTable(16 * 4, 0);
    kTable[4 * 5 + 2] = 200;  // entry 5: red 200
    // 3 pixels a row, 2 rows bottom up: row bytes 0x12 0x30 + 2 padding.
    const Bytes kRows = {0x12, 0x30, 0xEE, 0xEE, 0x45, 0x60, 0xEE, 0xEE};
    QmRef<QmPixelData> sp = Read(kReader, BmpFile(4, 3, 2, 0, kTable, kRows));
    ASSERT_NE(sp, nullptr);
    EXPECT_EQ(Pixels(sp), std::string("\x04\x05\x06\x01\x02\x03", 6));
    ASSERT_NE(sp->GetPalette(), nullptr);
    EXPECT_EQ(sp->GetPalette()->GetEntries()[5].m_ucRed, 200);
    EXPECT_EQ(sp->GetPalette()->GetEntries()[5].m_ucAlpha, 255);
}

TEST(BmpReader, NegativeHeightReadsTopRowFirstAndColoursAreSwapped) {
    QmBmpFileReader kReader;
    const Bytes kRows = {1, 2, 3, 4, 5, 6, 7, 8};
    QmRef<QmPixelData> sp = Read(kReader, BmpFile(32, 1, -2, 0, {}, kRows));
    ASSERT_NE(sp, nullptr);
    EXPECT_EQ(sp->GetPixelFormat(), QmPixelFormat::COLOR_ALPHA_32);
    EXPECT_EQ(Pixels(sp), std::string("\x03\x02\x01\x04\x07\x06\x05\x08", 8));
}

TEST(BmpReader, MoreThan256ColoursAreRefused) {
    QmBmpFileReader kReader;
    EXPECT_EQ(Read(kReader, BmpFile(8, 1, 1, 257, Bytes(257 * 4, 0), {0, 0, 0, 0})), nullptr);
    EXPECT_EQ(Read(kReader, BmpFile(16, 1, 1, 0, {}, {0, 0, 0, 0})), nullptr) << "16-bit";
}

Bytes SgiHeader(int iStorage, int iBpc, unsigned w, unsigned h, unsigned uiChannels) {
    Bytes b;
    PutBe16(b, 474);
    b.push_back(std::uint8_t(iStorage));
    b.push_back(std::uint8_t(iBpc));
    PutBe16(b, 3), PutBe16(b, w), PutBe16(b, h), PutBe16(b, uiChannels);
    b.resize(512, 0);
    return b;
}

TEST(SgiReader, ChannelsRowsAndSixteenBitValues) {
    QmSgiFileReader kReader;
    // Two channels, 16 bits, 1x2 verbatim: grey rows then alpha rows, bottom row first.
    Bytes kFile = SgiHeader(0, 2, 1, 2, 2);
    for (unsigned v : {0x1122u, 0x3344u, 0x5566u, 0x7788u}) PutBe16(kFile, v);
    QmRef<QmPixelData> sp = Read(kReader, kFile);
    ASSERT_NE(sp, nullptr);
    EXPECT_EQ(sp->GetPixelFormat(), QmPixelFormat::COLOR_ALPHA_32);
    EXPECT_EQ(Pixels(sp), std::string("\x33\x33\x33\x77\x11\x11\x11\x55", 8));
}

TEST(SgiReader, RunLengthRowsStayInsideTheirData) {
    QmSgiFileReader kReader;
    // One channel, 4x1: a run of 4 (value 9), then end.
    Bytes kFile = SgiHeader(1, 1, 4, 1, 1);
    PutBe32(kFile, 512 + 8);
    PutBe32(kFile, 3);
    kFile.insert(kFile.end(), {0x04, 9, 0x00});
    QmRef<QmPixelData> sp = Read(kReader, kFile);
    ASSERT_NE(sp, nullptr);
    EXPECT_EQ(Pixels(sp), std::string(12, '\x09'));
    // A start offset pointing before the data: the row stays empty.
    Bytes kBefore = SgiHeader(1, 1, 4, 1, 1);
    PutBe32(kBefore, 100);
    PutBe32(kBefore, 3);
    kBefore.insert(kBefore.end(), {0x04, 9, 0x00});
    QmRef<QmPixelData> spBefore = Read(kReader, kBefore);
    ASSERT_NE(spBefore, nullptr);
    EXPECT_EQ(Pixels(spBefore), std::string(12, '\0'));
    // A row that ends past the file: the file is too short for what it claims and is refused.
    Bytes kPast = SgiHeader(1, 1, 4, 1, 1);
    PutBe32(kPast, 512 + 8 + 2);
    PutBe32(kPast, 3);
    kPast.insert(kPast.end(), {0x04, 9, 0x00});
    EXPECT_EQ(Read(kReader, kPast), nullptr);
    // A row length longer than any row of that width is refused.
    Bytes kLong = SgiHeader(1, 1, 4, 1, 1);
    PutBe32(kLong, 520);
    PutBe32(kLong, 1000);
    EXPECT_EQ(Read(kReader, kLong), nullptr);
}

Bytes DdsFile(unsigned w, unsigned h, unsigned uiMips, unsigned uiCaps1, unsigned uiCaps2, const char* pcCode) {
    Bytes b = {'D', 'D', 'S', ' '};
    Put32(b, 124), Put32(b, 0x81007), Put32(b, h), Put32(b, w), Put32(b, 0), Put32(b, 0), Put32(b, uiMips);
    b.resize(76, 0);
    Put32(b, 32), Put32(b, 4);
    for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(pcCode[i]));
    b.resize(108, 0);
    Put32(b, uiCaps1), Put32(b, uiCaps2);
    b.resize(128, 0);
    b.resize(b.size() + 4096, 0xAB);
    return b;
}

TEST(DdsReader, LevelsFollowTheMipmapCapability) {
    QmDdsFileReader kReader;
    QmRef<QmPixelData> spOne = Read(kReader, DdsFile(16, 16, 9, 0x1000, 0, "DXT1"));
    ASSERT_NE(spOne, nullptr);
    EXPECT_EQ(spOne->GetNumMipmapLevels(), 1u) << "no mip-map capability";
    QmRef<QmPixelData> spChain = Read(kReader, DdsFile(16, 16, 0, 0x401008, 0, "DXT5"));
    ASSERT_NE(spChain, nullptr);
    EXPECT_EQ(spChain->GetNumMipmapLevels(), 5u);
    EXPECT_EQ(spChain->GetPixelFormat().GetKind(), QmPixelFormat::KIND_DXT5);
    EXPECT_EQ(Read(kReader, DdsFile(16, 16, 0, 0x1000, 0x200, "DXT1")), nullptr) << "cube map";
    EXPECT_EQ(Read(kReader, DdsFile(16, 16, 0, 0x1000, 0, "RGBA")), nullptr) << "uncompressed";
    EXPECT_EQ(Read(kReader, DdsFile(16, 16, 9, 0x401008, 0, "DXT1")), nullptr) << "more levels than 16x16 has";
}

// Files of a few bytes whose headers claim 4096x4096 images once made the readers zero-fill the
// claimed size (hundreds of megabytes, seconds of work): a file too short to hold the data its
// header claims is refused, and a file cut by a single byte is refused like a bare header.
TEST(ImageReaders, FilesTooShortForTheirClaimedDataAreRefused) {
    QmTgaFileReader kTga;
    QmBmpFileReader kBmp;
    QmDdsFileReader kDds;
    QmSgiFileReader kSgi;
    Bytes kSgiRle = SgiHeader(1, 1, 4096, 1, 1);
    PutBe32(kSgiRle, 520), PutBe32(kSgiRle, 3);
    kSgiRle.insert(kSgiRle.end(), {0x04, 9});  // the row's end mark is missing
    Bytes kDdsShort = DdsFile(4096, 4096, 0, 0x401008, 0, "DXT1");
    struct Case {
        const char* pcWhat;
        QmImageFileReader& kReader;
        Bytes kFile;
    } akCases[] = {
        {"TGA header alone", kTga, TgaHeader(0, 2, 0, 0, 0, 4096, 4096, 24, 0)},
        {"TGA run-length, one packet", kTga, [] {
             Bytes b = TgaHeader(0, 11, 0, 0, 0, 4096, 4096, 8, 0);
             b.insert(b.end(), {0xFF, 7});
             return b;
         }()},
        {"TGA 2x2 cut by a byte", kTga, [] {
             Bytes b = TgaHeader(0, 2, 0, 0, 0, 2, 2, 24, 0);
             b.resize(b.size() + 11, 1);
             return b;
         }()},
        {"TGA colour map cut", kTga, [] {
             Bytes b = TgaHeader(1, 1, 0, 200, 24, 2, 1, 8, 0);
             b.resize(b.size() + 30, 1);
             return b;
         }()},
        {"BMP with four bytes of rows", kBmp, BmpFile(24, 4096, 4096, 0, {}, {1, 2, 3, 4})},
        {"BMP 1x2 cut by a byte", kBmp, BmpFile(32, 1, 2, 0, {}, {1, 2, 3, 4, 5, 6, 7})},
        {"BMP colour table cut", kBmp, [] {
             Bytes b = BmpFile(8, 1, 1, 0, Bytes(40, 0), {});
             return b;
         }()},
        {"DDS mip chain with 4096 bytes", kDds, kDdsShort},
        {"SGI verbatim header alone", kSgi, SgiHeader(0, 1, 4096, 4096, 4)},
        {"SGI run-length row past the end", kSgi, kSgiRle},
        {"SGI run-length tables cut", kSgi, [] {
             Bytes b = SgiHeader(1, 1, 4096, 4096, 4);
             b.resize(b.size() + 100, 0);
             return b;
         }()},
    };
    for (const Case& kCase : akCases) EXPECT_EQ(Read(kCase.kReader, kCase.kFile), nullptr) << kCase.pcWhat;

    // The same shapes whole are read.
    Bytes kTgaWhole = TgaHeader(0, 2, 0, 0, 0, 2, 2, 24, 0);
    kTgaWhole.resize(kTgaWhole.size() + 12, 1);
    QmRef<QmPixelData> spTga = Read(kTga, kTgaWhole);
    EXPECT_NE(spTga, nullptr);
    QmRef<QmPixelData> spBmp = Read(kBmp, BmpFile(32, 1, 2, 0, {}, {1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_NE(spBmp, nullptr);
    kSgiRle.push_back(0);
    QmRef<QmPixelData> spSgi = Read(kSgi, kSgiRle);
    EXPECT_NE(spSgi, nullptr);
    // 16x16 DXT1 with its five levels: 128 + 32 + 8 + 8 + 8 bytes exactly.
    Bytes kDdsWhole = DdsFile(16, 16, 0, 0x401008, 0, "DXT1");
    kDdsWhole.resize(128 + 184);
    QmRef<QmPixelData> spDds = Read(kDds, kDdsWhole);
    ASSERT_NE(spDds, nullptr);
    EXPECT_EQ(spDds->GetTotalSizeInBytes(), 184u);
    kDdsWhole.pop_back();
    EXPECT_EQ(Read(kDds, kDdsWhole), nullptr) << "DDS cut by a byte";
}

}  // namespace

TEST(SceneImageReader, FileWithSeveralTopObjectsDoesNotHangTheNextRead) {
    // A .qmf holding two images is refused; the next read must first drop both objects, which
    // removing them one at a time by the first slot never finished.
    auto save = [](std::initializer_list<QmObject*> kTops) {
        QmStream kStream;
        for (QmObject* pk : kTops) kStream.InsertTopObject(pk);
        unsigned char* pucBuffer = nullptr;
        std::uint32_t uiSize = 0;
        EXPECT_TRUE(kStream.SaveToMemory(pucBuffer, uiSize));
        Bytes kBytes(pucBuffer, pucBuffer + uiSize);
        delete[] pucBuffer;
        return kBytes;
    };
    QmRef<QmPixelData> spA = new QmPixelData(2, 2, QmPixelFormat::COLOR_ALPHA_32);
    QmRef<QmPixelData> spB = new QmPixelData(4, 1, QmPixelFormat::COLOR_ALPHA_32);
    const Bytes kTwo = save({spA, spB}), kOne = save({spB});
    QmSceneImageReader kReader;
    EXPECT_EQ(Read(kReader, kTwo), nullptr);
    for (int i = 0; i < 2; i++) {
        QmRef<QmPixelData> spRead = Read(kReader, kOne);
        ASSERT_TRUE(spRead);
        EXPECT_EQ(spRead->GetWidth(), 4u);
    }
}

namespace {

// A stream that cannot tell its length, as a file of the game's archives reads.
class UnsizedStream : public QmBinaryStream {
public:
    explicit UnsizedStream(const Bytes& kBytes) : m_kMemory(kBytes.data(), std::uint32_t(kBytes.size())) {}
    bool IsGood() const override { return true; }
    std::uint32_t Read(void* pBuffer, std::uint32_t uiBytes) override { return m_kMemory.Read(pBuffer, uiBytes); }
    std::uint32_t Write(const void*, std::uint32_t) override { return 0; }

private:
    QmMemStream m_kMemory;
};

// A saved one-level 2x2 image whose level count is replaced by uiLevels.
Bytes ImageWithLevelCount(std::uint32_t uiLevels) {
    QmStream kStream;
    QmRef<QmPixelData> spImage = new QmPixelData(2, 2, QmPixelFormat::COLOR_ALPHA_32, 1);
    kStream.InsertTopObject(spImage);
    unsigned char* pucBuffer = nullptr;
    std::uint32_t uiSize = 0;
    EXPECT_TRUE(kStream.SaveToMemory(pucBuffer, uiSize));
    Bytes kBytes(pucBuffer, pucBuffer + uiSize);
    delete[] pucBuffer;
    // Level count 1, 4 bytes a pixel, then the level: width 2, height 2, offset 0, total 16.
    Bytes kLevel;
    for (unsigned v : {1u, 4u, 2u, 2u, 0u, 16u}) Put32(kLevel, v);
    const auto it = std::search(kBytes.begin(), kBytes.end(), kLevel.begin(), kLevel.end());
    EXPECT_NE(it, kBytes.end());
    if (it != kBytes.end()) {
        Bytes kCount;
        Put32(kCount, uiLevels);
        std::copy(kCount.begin(), kCount.end(), it);
    }
    return kBytes;
}

}  // namespace

TEST(SceneImageReader, HugeLevelCountInAShortFileFailsAtOnce) {
    // Twenty million level records claimed by a file of a few dozen bytes: the reading must stop
    // where the file ends rather than size and fill millions of levels (which took minutes).
    const Bytes kFile = ImageWithLevelCount(20000000);
    {
        UnsizedStream kInput(kFile);
        QmSceneImageReader kReader;
        EXPECT_EQ(kReader.ReadPixels(kInput, nullptr), nullptr);
    }
    // A memory block knows its length, so the count is refused before any level is read.
    QmMemStream kMemory(kFile.data(), std::uint32_t(kFile.size()));
    QmStream kStream;
    EXPECT_FALSE(kStream.LoadFromStream(&kMemory));
    EXPECT_NE(QmStream::LastErrorText().find("pixel levels run past the file"), std::string::npos)
        << QmStream::LastErrorText();
    // The unchanged file still reads.
    QmSceneImageReader kReader;
    QmRef<QmPixelData> spRead = Read(kReader, ImageWithLevelCount(1));
    ASSERT_TRUE(spRead);
    EXPECT_EQ(spRead->GetWidth(), 2u);
}
