// The bitmap and AVI readers against files laid out field by field, and the IMG and AVISTATIC
// tags that show them.
#include "tagpages_test_local.h"

#include "chart/tagpages/avi_file.h"
#include "chart/tagpages/dib.h"
#include "chart/tagpages/picture_ctrls.h"

#include <algorithm>

namespace {

using Bytes = std::vector<unsigned char>;
using TagPagesTest::Compiler;
using TagPagesTest::TempFolder;

void le16(Bytes& b, unsigned v) {
    b.push_back(static_cast<unsigned char>(v));
    b.push_back(static_cast<unsigned char>(v >> 8));
}
void le32(Bytes& b, std::uint32_t v) {
    le16(b, v & 0xFFFF);
    le16(b, v >> 16);
}

struct BmpFields {
    std::uint32_t headerSize = 40;
    std::int32_t width = 2;
    std::int32_t height = 2;
    unsigned bits = 4;
    std::uint32_t colours = 0;
    std::size_t pixelBytes = 8;  // two rows of 4 bytes
};

// A 4-bit bitmap file: 16 colours (entry i is i in every channel), then the rows.
Bytes bmp(const BmpFields& f) {
    Bytes b = {'B', 'M'};
    le32(b, 0);
    le32(b, 0);
    le32(b, 0);
    le32(b, f.headerSize);
    le32(b, static_cast<std::uint32_t>(f.width));
    le32(b, static_cast<std::uint32_t>(f.height));
    le16(b, 1);
    le16(b, f.bits);
    for (int i = 0; i < 4; ++i) {
        le32(b, 0);
    }
    le32(b, f.colours);
    le32(b, 0);
    b.resize(14 + f.headerSize, 0);
    for (unsigned i = 0; i < 16; ++i) {
        b.insert(b.end(), {static_cast<unsigned char>(i), static_cast<unsigned char>(i), static_cast<unsigned char>(i), 0});
    }
    // Bottom row: indices 1 and 2; top row: 3 and 4.
    const Bytes rows = {0x12, 0, 0, 0, 0x34, 0, 0, 0};
    b.insert(b.end(), rows.begin(), rows.begin() + static_cast<long>(std::min<std::size_t>(f.pixelBytes, rows.size())));
    return b;
}

TEST(BitmapReader, ReadsPalettedRowsBottomUp) {
    Pellam::Dib dib;
    std::string error;
    ASSERT_TRUE(Pellam::DecodeBmpFile(bmp({}), dib, error)) << error;
    EXPECT_EQ(dib.palette.size(), 16u);  // 4 bits without colours-used: 16 entries
    EXPECT_EQ(dib.pixels, (std::vector<std::uint32_t>{0x030303, 0x040404, 0x010101, 0x020202}));
}

TEST(BitmapReader, RefusesHeadersThatDoNotFitTheData) {
    struct Case {
        const char* what;
        BmpFields fields;
    };
    const Case cases[] = {
        {"header size 20", {20, 2, 2, 4, 0, 8}},
        {"300 colours", {40, 2, 2, 4, 300, 8}},
        {"width 0", {40, 0, 2, 4, 0, 8}},
        {"top-down", {40, 2, -2, 4, 0, 8}},
        {"rows past the data", {40, 2, 3, 4, 0, 8}},
        {"short rows", {40, 2, 2, 4, 0, 6}},
        {"16 bits", {40, 2, 2, 16, 0, 8}},
        {"huge", {40, 100000, 100000, 4, 0, 8}},
    };
    for (const Case& c : cases) {
        Pellam::Dib dib;
        std::string error;
        EXPECT_FALSE(Pellam::DecodeBmpFile(bmp(c.fields), dib, error)) << c.what;
    }
    Pellam::Dib dib;
    std::string error;
    EXPECT_FALSE(Pellam::DecodeBmpFile({'B', 'N', 0, 0}, dib, error));
    // A file of a hundred-odd bytes claiming 97 x 524,336 pixels: refused before anything is
    // allocated for its picture.
    EXPECT_FALSE(Pellam::DecodeBmpFile(bmp({40, 97, 524336, 8, 0, 8}), dib, error));
    EXPECT_EQ(dib.pixels.capacity(), 0u);
    EXPECT_FALSE(Pellam::DecodeBmpFile({'B', 'M'}, dib, error));
}

// A one-stream AVI of 2 x 2 8-bit frames at the given rate, with frame chunks of the given size.
Bytes aviFile(std::uint32_t rate, std::uint32_t frames, std::uint32_t frameBytes, std::uint32_t riffExtra = 0) {
    const auto chunk = [](const char* id, const Bytes& body) {
        Bytes b(id, id + 4);
        le32(b, static_cast<std::uint32_t>(body.size()));
        b.insert(b.end(), body.begin(), body.end());
        if (body.size() & 1u) {
            b.push_back(0);
        }
        return b;
    };
    const auto list = [&](const char* type, const Bytes& body) {
        Bytes b(type, type + 4);
        b.insert(b.end(), body.begin(), body.end());
        return chunk("LIST", b);
    };
    Bytes avih(40, 0);
    avih[32] = 2;
    avih[36] = 2;
    Bytes strh = {'v', 'i', 'd', 's', 'D', 'I', 'B', ' '};
    strh.resize(20, 0);
    le32(strh, 1);      // scale
    le32(strh, rate);   // rate
    le32(strh, 0);      // start
    le32(strh, frames); // length
    strh.resize(56, 0);
    Bytes strf;
    le32(strf, 40);
    le32(strf, 2);
    le32(strf, 2);
    le16(strf, 1);
    le16(strf, 8);
    strf.resize(40, 0);
    for (unsigned i = 0; i < 256; ++i) {
        strf.insert(strf.end(), {static_cast<unsigned char>(i), 0, 0, 0});
    }
    Bytes movi;
    for (std::uint32_t n = 0; n < frames; ++n) {
        Bytes frame(frameBytes, static_cast<unsigned char>(n));
        const Bytes c = chunk("00db", frame);
        movi.insert(movi.end(), c.begin(), c.end());
    }
    Bytes strl = chunk("strh", strh);
    const Bytes f = chunk("strf", strf);
    strl.insert(strl.end(), f.begin(), f.end());
    Bytes hdrl = chunk("avih", avih);
    const Bytes l = list("strl", strl);
    hdrl.insert(hdrl.end(), l.begin(), l.end());
    Bytes body = {'A', 'V', 'I', ' '};
    const Bytes h = list("hdrl", hdrl);
    const Bytes m = list("movi", movi);
    body.insert(body.end(), h.begin(), h.end());
    body.insert(body.end(), m.begin(), m.end());
    Bytes out = {'R', 'I', 'F', 'F'};
    le32(out, static_cast<std::uint32_t>(body.size()) + riffExtra);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

TEST(AviReader, FramesByNumberAndTime) {
    Pellam::CAviFile avi;
    ASSERT_TRUE(avi.OpenMemory(aviFile(25, 70, 8)));
    EXPECT_EQ(avi.FrameCount(), 70);
    EXPECT_EQ(avi.FrameAtTime(2.5), 62);  // truncated, not rounded
    Pellam::Dib frame;
    ASSERT_TRUE(avi.Frame(62, frame));
    EXPECT_EQ(frame.pixels[0], 62u);  // palette entry 62 holds blue 62
    EXPECT_FALSE(avi.Frame(70, frame));
}

TEST(AviReader, RefusesFieldsThatDoNotFitTheFile) {
    Pellam::CAviFile avi;
    Bytes chunkPast = aviFile(25, 2, 8);
    chunkPast[chunkPast.size() - 12] = 0xFF;  // the last frame's size runs past its list
    EXPECT_FALSE(avi.OpenMemory(chunkPast));
    Bytes noStream = aviFile(25, 2, 8);
    std::copy_n("auds", 4, noStream.begin() + 92);  // the stream is audio
    EXPECT_FALSE(avi.OpenMemory(noStream));
    EXPECT_FALSE(avi.OpenMemory({'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}));
    // A frame too short for its rows opens the file but cannot be shown.
    ASSERT_TRUE(avi.OpenMemory(aviFile(25, 2, 3)));
    Pellam::Dib frame;
    EXPECT_FALSE(avi.Frame(0, frame));
    // A RIFF size larger than the file is bounded by the file.
    EXPECT_TRUE(avi.OpenMemory(aviFile(25, 2, 8, 1000)));
}

// An 8-bit run-length bitmap of the given size over the given run-length data (two colours).
Bytes rleDib(std::int32_t width, std::int32_t height, const Bytes& data) {
    Bytes b;
    le32(b, 40);
    le32(b, static_cast<std::uint32_t>(width));
    le32(b, static_cast<std::uint32_t>(height));
    le16(b, 1);
    le16(b, 8);
    le32(b, 1);  // run-length 8-bit
    le32(b, static_cast<std::uint32_t>(data.size()));
    le32(b, 0);
    le32(b, 0);
    le32(b, 2);  // colours used
    le32(b, 0);
    b.insert(b.end(), {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0});
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// Run-length data paints at most 255 pixels with two bytes: a size beyond what the data can
// fill is refused before its pixels are allocated (a kilobyte asked for 8192 x 8192).
TEST(BitmapReader, RunLengthSizeIsBoundedByItsData) {
    const Bytes twoRows = {4, 1, 0, 0, 2, 0, 2, 1, 0, 1};
    Pellam::Dib dib;
    std::string error;
    const Bytes small = rleDib(4, 2, twoRows);
    ASSERT_TRUE(Pellam::DecodeDib(small.data(), small.size(), dib, error)) << error;
    EXPECT_EQ(dib.pixels, (std::vector<std::uint32_t>{0, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}));

    Bytes kilobyte;
    for (int i = 0; i < 540; ++i) {
        kilobyte.insert(kilobyte.end(), {255, 1});
    }
    const Bytes huge = rleDib(8192, 8192, kilobyte);
    EXPECT_FALSE(Pellam::DecodeDib(huge.data(), huge.size(), dib, error));
    EXPECT_EQ(error, "bitmap larger than its run-length data can fill");
    // The most that 1080 bytes can paint still decodes.
    const Bytes full = rleDib(255, 540, kilobyte);
    EXPECT_TRUE(Pellam::DecodeDib(full.data(), full.size(), dib, error)) << error;
}

// The video's declared picture, which sizes its control, and its frames' bitmap must be sizes
// its frames could fill.
TEST(AviReader, RefusesAPictureLargerThanItsFramesCanFill) {
    struct Case {
        const char* what;
        std::size_t field;  // offset of the size field after the chunk's id
        const char* chunk;
    } cases[] = {{"main header", 8 + 32, "avih"}, {"frame format", 8 + 4, "strf"}};
    for (const Case& c : cases) {
        Bytes file = aviFile(25, 3, 8);
        const auto at = std::search(file.begin(), file.end(), c.chunk, c.chunk + 4) - file.begin();
        for (std::size_t k = 0; k < 2; ++k) {
            file[static_cast<std::size_t>(at) + c.field + 4 * k] = 0x00;
            file[static_cast<std::size_t>(at) + c.field + 4 * k + 1] = 0x20;  // 8192
        }
        Pellam::CAviFile avi;
        EXPECT_FALSE(avi.OpenMemory(file)) << c.what;
        EXPECT_EQ(avi.Error(), "picture larger than its frames can fill") << c.what;
    }
}

TEST(PictureTags, ImagesSizeFromTheBitmapOrTheirCells) {
    TempFolder t;
    t.bytes("logo.bmp", bmp({}));
    t.bytes("run.avi", aviFile(25, 70, 8));
    CTagCompiler::Dir_SetImageDirectory(t.path.string().c_str());
    Compiler c;
    c.FormOut_Set("Pos", "5");
    c.show("<IMG SRC=\"\\\\logo.bmp\" ALT=Logo><IMG SRC=\"\\\\logo.bmp\" COLS=10 ROWS=2>"
           "<A PAGE=p><IMG SRC=\"\\\\logo.bmp\"></A>");
    EXPECT_EQ(c.item(0)->m_Spec.rect, (Pellam::Rect{9, 6, 11, 8}));
    EXPECT_EQ(c.item(1)->m_Spec.rect, (Pellam::Rect{11, 6, 71, 32}));
    EXPECT_EQ(c.SeqDraw()->GetItemKind(10), 10u);
    EXPECT_EQ(c.SeqDraw()->GetItemKind(12), 1005u);
    EXPECT_EQ(c.item(2)->m_Spec.type, Pellam::ControlType::LinkButton);
    EXPECT_EQ(c.code("<IMG SRC=\"\\\\missing.bmp\">"), 20);

    c.show("<AVISTATIC SRC=\"\\\\run.avi\" TIME=2.5><AVISTATIC SRC=\"\\\\run.avi\" FRAME=Pos LOOKUP UPDATEDBY=Pos>"
           "<AVISTATIC SRC=Clip SRCLOOKUP><AVISTATIC SRC=\"\\\\none.avi\">");
    auto* byTime = dynamic_cast<CAviFrameCtrl*>(c.item(0)->m_Spec.instrument.get());
    auto* byKey = dynamic_cast<CAviFrameCtrl*>(c.item(1)->m_Spec.instrument.get());
    ASSERT_NE(byTime, nullptr);
    ASSERT_NE(byKey, nullptr);
    EXPECT_EQ(byTime->Frame(), 62);
    EXPECT_EQ(byKey->Frame(), 5);
    c.FormOut_Set("Pos", "9");
    c.Edit_UpdateControls("Pos");
    EXPECT_EQ(byKey->Frame(), 9);
    EXPECT_EQ(c.item(1)->m_Repaints, 1);
    auto* empty = dynamic_cast<CMessageStatic*>(c.item(2)->m_Spec.instrument.get());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->Text(), "Empty File Name");
    EXPECT_EQ(c.item(2)->m_Spec.rect.right - c.item(2)->m_Spec.rect.left, 400);
    auto* missing = dynamic_cast<CMessageStatic*>(c.item(3)->m_Spec.instrument.get());
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->Text().rfind("Cannot Open File:\n", 0), 0u);
    CTagCompiler::Dir_SetImageDirectory("");
}

TEST(SelectTag, OptionValuesAfterAnImageInsideTheSelectBelongToTheSelect) {
    TempFolder t;
    t.bytes("logo.bmp", bmp({}));
    CTagCompiler::Dir_SetImageDirectory(t.path.string().c_str());
    Compiler c;
    c.show("<SELECT NAME=Pick><OPTION VALUE=A>a<IMG SRC=\"\\\\logo.bmp\"><OPTION VALUE=B>b</SELECT>");
    EXPECT_EQ(c.SeqDraw()->GetItemValue(10), "A\nB\n");
    EXPECT_EQ(c.SeqDraw()->GetItemValue(11), "");  // the image's item stays empty
    CTagCompiler::Dir_SetImageDirectory("");
}

} // namespace
