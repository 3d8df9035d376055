// Font descriptors, font data from .font files, 3D text meshes and the font server, over a
// temporary data folder with a small font and its texture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "core/time/linux_master_clock_implementation.h"
#include "core/time/master_clock.h"
#include "core/time/timer_factory.h"
#include "engine/scene/qm_alpha_property.h"
#include "engine/scene/qm_tri_shape_data.h"
#include "files/resources/resource_subsystem.h"
#include "graphics/font.h"
#include "graphics/font_data.h"
#include "graphics/font_server.h"
#include "graphics/qm_resources.h"
#include "graphics_test_data.h"
#include "platform/clock/fake_clock.h"

using VykFont::Font3d;
using VykFont::FontData;
using VykFont::FontDescriptor;
using VykFont::TextLayoutBox;

namespace {

// The glyphs of the test font: code, advance width, rectangle (pixels).
struct Glyph {
    int code;
    float width;
    // The end coordinates are used in two ways. Advances divide by ye - ys, 19 for these glyphs,
    // while a drawn quad counts both end pixels and so is 20 high.
    int xs, ys, xe, ye;
};
constexpr Glyph kGlyphs[] = {
    {32, 5.0f, 20, 0, 24, 19},
    {65, 10.0f, 0, 0, 9, 19},
    {66, 8.0f, 10, 0, 17, 19},
    {86, 12.0f, 30, 0, 41, 19},
};
constexpr double kAscender = 15.0, kDescender = 5.0;  // cell height 20
// As fractions of the cell height this is -1.5 / 20 = -0.075 and the global kerning is 2 / 20 *
// 0.75 = 0.075. Between A and V the two cancel, leaving the bare ratio 10 / 19.
constexpr double kKernAV = -1.5;                       // pixels
constexpr double kGlobalKern = 2.0;                    // pixels
constexpr int kTextureDim = 64;

// The pair, the global kerning and the descender are written as literals, so they must be changed
// together with the constants above that expectedAdvance uses. Only the dimension and the ascender
// can be varied by a test.
std::string fontText(const std::string& face, const std::string& texture, int dimension = kTextureDim,
                     double ascender = kAscender) {
    std::string text = "FONT {\nFACE = \"" + face + "\";\nWEIGHT = 700;\nSLANT = 100;\nGLOBALKERN = 2.0;\n";
    text += "FILENAME = \"" + texture + "\";\nTEXTUREDIM = " + std::to_string(dimension) + ";\n";
    text += "KERNPAIRS { 65 { 86 = -1.5; } }\nMETRICSTABLE {\n";
    for (const Glyph& g : kGlyphs) {
        text += std::to_string(g.code) + " { WIDTH = " + std::to_string(g.width) + "; XSTART = " +
                std::to_string(g.xs) + "; YSTART = " + std::to_string(g.ys) + "; XEND = " + std::to_string(g.xe) +
                "; YEND = " + std::to_string(g.ye) + "; }\n";
    }
    text += "}\nASCENDER = " + std::to_string(ascender) + ";\nDESCENDER = 5.0;\n}\n";
    return text;
}

// A glyph's advance (its width over its height, the kerning pair and the global kerning as
// fractions of the cell height), worked from first principles in double precision.
double expectedAdvance(int code, int next) {
    double ratio = 0.0, largest = 0.0;
    for (const Glyph& g : kGlyphs) {
        const double r = g.width / double(g.ye - g.ys);
        largest = std::max(largest, r);
        if (g.code == code)
            ratio = r;
    }
    // A code without a glyph advances by the largest ratio in the table. For code 67 that is V's
    // 12 / 19 = 0.632, and 0.707 with the global kerning.
    if (ratio == 0.0)
        ratio = largest;
    const double cell = kAscender + kDescender;
    const double kern = (code == 65 && next == 86) ? kKernAV / cell : 0.0;
    return ratio + kern + kGlobalKern / cell * 0.75;
}

// A registry with the font and texture loaders over a data folder holding fonts\test.font.
class FontFolder : public VykTest::DataFolder {
protected:
    // The base class comes first because write needs its folder. Both loaders must be registered
    // before a font is acquired, since loading the font also loads its texture.
    void SetUp() override {
        DataFolder::SetUp();
        registry = VykResource::ResourceSubsystem::createSingleton();
        registry->registerLoader(&FontData::getFontDescriptor, "font");
        registry->registerLoader(&VykQm::QmTextureResource::load, "tga");
        write("Data/fonts/test.font", fontText("Test", "test.tga"));
        write("Data/fonts/test.tga", VykTest::tga(64, 64, 200));
    }
    void TearDown() override {
        // The registry goes before the folder it reads from. Fonts made in a test body are locals
        // and are already destroyed by now, so they gave back their data while the registry still
        // existed.
        VykResource::ResourceSubsystem::destroySingleton();
        DataFolder::TearDown();
    }
    // The result carries a reference that the caller must release or hand to a Font3d. A failed
    // acquire gives null, which the cast passes through.
    FontData* loadFont(const std::string& name) {
        return dynamic_cast<FontData*>(registry->acquire(name));
    }
    // A font at the point size over fonts\test.font; the font takes the registry reference.
    std::unique_ptr<Font3d> makeFont(int pointSize) {
        FontData* data = loadFont("fonts\\test.font");
        EXPECT_NE(data, nullptr);
        FontDescriptor descriptor;
        descriptor.face = "Test";
        descriptor.pointSize = pointSize;
        // Assigning the fields leaves the key as it was, so it is rebuilt after the last change.
        descriptor.updateKey();
        return std::make_unique<Font3d>(data, descriptor, data->textureFileName());
    }

    VykResource::ResourceSubsystem* registry = nullptr;
};

// The width that an advance of 1 takes up in box units. At 10 points it is 0.0111, so "AB", with
// advances 0.601 and 0.496, measures about 0.0122.
double unitWidth(int pointSize) { return pointSize * 0.0011127675; }

} // namespace

TEST(FontDescriptor, NamesAndKeys) {
    // 99 and 100, and 700 and 701, lie on either side of a boundary, so moving either boundary by
    // one fails here.
    const std::pair<int, const char*> weights[] = {{99, "UNDEFINED"}, {100, "LIGHT"},     {250, "SEMI-REGULAR"},
                                                   {400, "REGULAR"},  {500, "SEMI-BOLD"}, {700, "BOLD"},
                                                   {701, "VERY BOLD"}};
    for (const auto& [weight, name] : weights)
        EXPECT_EQ(FontDescriptor::weightName(weight), name) << weight;
    EXPECT_EQ(FontDescriptor::slantName(0), "NO_ITALIC");
    EXPECT_EQ(FontDescriptor::slantName(100), "ITALIC");
    EXPECT_EQ(FontDescriptor::slantName(50), "SEMI_ITALIC");

    FontDescriptor empty;
    EXPECT_EQ(empty.key, "040000");
    FontDescriptor arial;
    arial.face = "arial";
    arial.pointSize = 12;
    arial.updateKey();
    // The key runs the fields together: the face, the point size 12, then 40000 from the fields
    // left at their defaults.
    EXPECT_EQ(arial.key, "arial1240000");
    FontDescriptor bordered = arial;
    bordered.border = 1;
    bordered.updateKey();
    EXPECT_NE(bordered.key, arial.key);
}

TEST(FontData, MetricsKerningAndGlyphSlots) {
    FontData font("x", "", 64);
    font.setAscender(10.6f);
    font.setDescender(3.6f);
    // 10.6 + 3.6 = 14.2 gives 14. Truncating each part before adding would give 13.
    EXPECT_EQ(font.cellHeight(), 14) << "ascender plus descender, truncated";
    font.addKernPair(65, 86, -7.0f);
    font.addKernPair(65, 86, 7.0f);
    // 7 / 14 = 0.5. Adding the two pairs up would give 0 and keeping the first would give -0.5.
    EXPECT_FLOAT_EQ(font.kerning(65, 86), 0.5f) << "the last pair wins, divided by the cell height";
    EXPECT_EQ(font.kerning(65, 0), 0.0f);
    EXPECT_EQ(font.texturingProperty(), nullptr) << "no texture name, no texturing property";

    font.addCharacter(65, 10.0f, 0, 0, 9, 20);
    font.addCharacter(66, 30.0f, 0, 0, 9, 20);
    ASSERT_NE(font.characterProperty(65), nullptr);
    EXPECT_EQ(font.characterProperty(65)->xEnd, 9.0f);
    // 10 wide over 20 high is 0.5, and B's 30 over 20 makes 1.5 the largest ratio, which code 67
    // then falls back on.
    EXPECT_FLOAT_EQ(font.widthRatio(65), 0.5f);
    EXPECT_FLOAT_EQ(font.largestWidthRatio(), 1.5f);
    EXPECT_EQ(font.characterProperty(67), nullptr);
    EXPECT_FLOAT_EQ(font.widthRatio(67), 1.5f) << "no width entry: the largest ratio";

    // Definitions the font cannot use are ignored: a zero-height glyph, and codes outside
    // 32 to 127 (which would otherwise share one spare glyph).
    font.addCharacter(68, 10.0f, 0, 5, 9, 5);
    // -56 is what the byte 200 becomes in a signed char, so negative codes can arise from ordinary
    // text and must not reach the glyph table as an index.
    font.addCharacter(-56, 10.0f, 0, 0, 9, 20);
    font.addCharacter(20, 10.0f, 0, 0, 9, 20);
    for (int code : {68, -56, 20, -1, 0, 31, 128})
        EXPECT_EQ(font.characterProperty(code), nullptr) << code;
    // A glyph that is turned away must not feed the largest ratio either, or it would alter the
    // advance of characters without a glyph.
    EXPECT_FLOAT_EQ(font.largestWidthRatio(), 1.5f);
}

// A font file's glyph rows a whole int range apart (a YSTART read as -1, YEND 2^31 - 1) made the
// height a signed overflow: it is taken in 64 bits.
TEST(FontData, GlyphRowsAnIntRangeApartDoNotOverflow) {
    FontData font("x", "", 64);
    // The height is 2147483647 - (-1) = 2^31 and the width is 2^32, both exact as floats, so the
    // ratio is exactly 2.
    font.addCharacter(65, 4294967296.0f, 0, -1, 9, 2147483647);
    EXPECT_FLOAT_EQ(font.widthRatio(65), 2.0f);
}

TEST_F(FontFolder, LoadsTheFileWithItsTexture) {
    FontData* font = loadFont("fonts\\test.font");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getName(), "Test") << "the face stated in the file";
    EXPECT_EQ(font->weight(), 700);
    EXPECT_EQ(font->slant(), 100);
    EXPECT_EQ(font->globalKern(), 2);
    EXPECT_EQ(font->textureDimension(), kTextureDim);
    // 67 has no glyph and takes the largest ratio. A following code of 0 stands for the end of the
    // text, and 65 before 86 is the one pair with its own kerning.
    for (int code : {65, 86, 32, 66, 67}) {
        for (int next : {0, 65, 86}) {
            EXPECT_NEAR(font->advance(code, next), expectedAdvance(code, next), 1e-6)
                << code << " before " << next;
        }
    }
    QmRef<QmTexturingProperty> texturing = font->texturingProperty();
    ASSERT_NE(texturing, nullptr);
    ASSERT_NE(texturing->GetMap(QmTexturingProperty::BASE_INDEX), nullptr);
    EXPECT_EQ(texturing->GetApplyMode(), unsigned(QmTexturingProperty::APPLY_MODULATE));
    EXPECT_EQ(VykQm::getFormatPrefs().m_eMipmapMode, 1) << "the font set the preferences 5, 1, 3";
    // These preferences are shared by the whole process, so the 1 left by loading the font would
    // otherwise still be in force for later tests.
    VykQm::setFormatPref2(2);
    font->release();

    EXPECT_EQ(loadFont("fonts\\missing.font"), nullptr) << "an unreadable file gives nothing, silently";
}

TEST_F(FontFolder, FontTextureNameCannotLeaveTheDataRoots) {
    write("Data/fonts/escape.font", fontText("Escape", "..\\..\\..\\secret.tga"));
    write("secret.tga", VykTest::tga(4, 4, 1));
    FontData* font = loadFont("fonts\\escape.font");
    ASSERT_NE(font, nullptr);
    // A refused texture name costs the texturing property but not the font, which still loads and
    // carries its metrics.
    EXPECT_EQ(font->texturingProperty(), nullptr);
    font->release();
}

TEST_F(FontFolder, SizesTheFontDividesByAreRefused) {
    struct Case {
        int dimension;
        double ascender;
        const char* message;
    };
    const Case cases[] = {
        {0, kAscender, "TEXTUREDIM must be greater than 0. File: fonts\\bad.font"},
    };
    for (const Case& c : cases) {
        write("Data/fonts/bad.font", fontText("Bad", "test.tga", c.dimension, c.ascender));
        try {
            // The loader is called directly, without the registry, so that the error it throws
            // comes straight to the catch below.
            FontData::getFontDescriptor("fonts\\bad.font");
            ADD_FAILURE() << c.dimension;
        } catch (const VykError::Error& error) {
            EXPECT_EQ(error.getMessage(), c.message);
            EXPECT_EQ(error.getClassName(), "FontData");
        }
    }
    // A height below 1 with kern pairs is already a reader error; without them it is the
    // font data's (the global kern is divided by the height).
    std::string text = fontText("Flat", "test.tga", 64, -4.5);
    // 31 is the exact length of the text searched for, so both change together when fontText's
    // pair changes. The height here is -4.5 + 5 = 0.5, which truncates to 0.
    text.replace(text.find("KERNPAIRS { 65 { 86 = -1.5; } }"), 31, "KERNPAIRS { }");
    write("Data/fonts/flat.font", text);
    try {
        FontData::getFontDescriptor("fonts\\flat.font");
        ADD_FAILURE();
    } catch (const VykError::Error& error) {
        EXPECT_EQ(error.getMessage(), "ASCENDER plus DESCENDER must be at least 1. File: fonts\\flat.font");
    }
}

TEST_F(FontFolder, MeasuresFilteredText) {
    auto font = makeFont(10);
    // The V ends the hexadecimal escape because it is not a hexadecimal digit; a letter from A to
    // F in its place would be read as part of the escape. Blanks stand in one for one, so the
    // length stays 5.
    EXPECT_EQ(font->filterText("AxB\x80V"), "A B V") << "characters without a glyph become blanks";
    // Each advance depends on the next character, and the last one is taken with 0. That gives
    // (0.526 + 0.707) * 0.01113, about 0.0137.
    EXPECT_NEAR(font->textWidth("AV"),
                (expectedAdvance(65, 86) + expectedAdvance(86, 0)) * unitWidth(10), 1e-7);

    EXPECT_EQ(font->fitCount("A", TextLayoutBox{0, 1, 0, 0}), 1) << "one character is not measured";
    // With more than one character the widths do count: A alone needs about 0.0067, so nothing
    // fits in 0.001.
    EXPECT_EQ(font->fitCount("ABCD", TextLayoutBox{0, 1, 0.001f, 0}), 0);
    const float ab = font->textWidth("AB");
    // The extra 0.0001 absorbs rounding and is far narrower than one more character, so the count
    // can be neither 1 nor 3.
    EXPECT_EQ(font->fitCount("ABCD", TextLayoutBox{0, 1, ab + 0.0001f, 0}), 2);
    EXPECT_EQ(font->fitCount("ABCD", TextLayoutBox{0, 1, 100, 0}), 4);
}

TEST_F(FontFolder, TextPlacementFollowsTheAlignmentFlags) {
    struct Case {
        const char* name;
        int pointSize;
        std::uint32_t flags;
        double startX;  // x of the first quad's left edge
        int quads;
    };
    auto font10 = makeFont(10);
    const double w10 = font10->textWidth("AB");
    auto font1000 = makeFont(1000);
    // At 10 points "AB" is about 0.0122 wide, so it starts at 0.9878 when right-aligned and at
    // 0.4939 when centred. At 1000 points A ends at 0.669 and B would end at 1.221, past the right
    // edge at 1, so one quad remains.
    const Case cases[] = {
        {"left", 10, 0, 0.0, 2},
        {"right", 10, Font3d::kAlignRight, 1.0 - w10, 2},
        {"centre", 10, Font3d::kAlignCentre, 0.5 - w10 * 0.5, 2},
        {"right wins over centre", 10, Font3d::kAlignRight | Font3d::kAlignCentre, 1.0 - w10, 2},
        // Wider than the box: centring starts at the left edge and the text is cut at the first
        // character whose advance passes the right edge.
        {"centre, too wide", 1000, Font3d::kAlignCentre, 0.0, 1},
    };
    const QmRGBA colour(1.0f, 0.5f, 0.25f, 0.75f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Font3d& font = c.pointSize == 10 ? *font10 : *font1000;
        QmRef<QmTriShape> shape = font.createText("AB", colour, c.flags, TextLayoutBox{0, 1, 1, 0}, nullptr, 1.0f);
        ASSERT_NE(shape, nullptr);
        QmTriShapeData* data = shape->ShapeData();
        // A character takes four vertices and two triangles, so the active counts show how many
        // characters were drawn.
        EXPECT_EQ(data->ActiveVertexCount(), 4 * c.quads);
        EXPECT_EQ(data->ActiveTriangleCount(), 2 * c.quads);
        // Vertex 0 is the top left corner of the first quad, so its x is where the text starts.
        EXPECT_NEAR(data->GetVertices()[0].x, c.startX, 1e-6);
        EXPECT_EQ(data->GetVertices()[0].z, 1.0f);
        EXPECT_EQ(data->GetColors()[3], colour);
    }
}

// Right-aligned text starts at the box's right edge less its width, and the advances summed
// again from there could pass the edge by a rounding error: the weather box read "Harbor Flat",
// "31.01 in H" and "400 f". Text that fits is drawn whole wherever its box stands.
TEST_F(FontFolder, RightAlignedTextThatFitsKeepsItsLastCharacter) {
    auto font = makeFont(13);
    int cases = 0;
    for (const float right : {0.25f, 0.97f, 0.3337f, 0.6911f, 0.8567f, 0.99f})
        for (const char* text : {"AB", "ABA", "BABAB", "ABABABAB", "ABABABABABAB", "BBBBBBBBBBB"}) {
            const TextLayoutBox box{right - 0.2f, 1.0f, right, 0.0f};
            // The widest text, twelve characters, measures about 0.095 in a box 0.2 wide. This has
            // to hold before the count below means anything, since text that is too wide is cut on
            // purpose.
            ASSERT_LT(font->textWidth(text), box.right - box.left) << text;
            QmRef<QmTriShape> shape = font->createText(text, QmRGBA(1, 1, 1, 1), Font3d::kAlignRight, box, nullptr, 1.0f);
            ASSERT_NE(shape, nullptr);
            EXPECT_EQ(shape->ShapeData()->ActiveVertexCount(), 4 * std::strlen(text)) << text << " in a box to " << right;
            ++cases;
        }
    // Six edges times six texts. The count proves that the loops ran in full, which a loop that
    // checked nothing would not.
    EXPECT_EQ(cases, 36);
}

TEST_F(FontFolder, QuadOfOneCharacter) {
    auto font = makeFont(20);
    const double h = 20 * 0.00148369;
    struct Case {
        std::uint32_t flags;
        double top;  // y of the quad's top edge in the box top 1, bottom 0
    };
    // One height h is 20 * 0.00148369 = 0.0297. The top edge then lies at 0.5148 when centred, at
    // 0.9703 with the top flag and at 0.0297 with the bottom flag; with both flags set, top wins.
    const Case cases[] = {
        {0, 0.5 + h / 2},  // centred: its centre is (top + bottom) / 2
        {Font3d::kAlignTop, 1.0 - h},
        {Font3d::kAlignBottom, 0.0 + h},
        {Font3d::kAlignTop | Font3d::kAlignBottom, 1.0 - h},
    };
    for (const Case& c : cases) {
        QmRef<QmTriShape> shape = font->createText("V", QmRGBA(1, 1, 1, 1), c.flags, TextLayoutBox{0, 1, 1, 0}, nullptr, 0.5f);
        ASSERT_NE(shape, nullptr);
        const QmPoint3* v = shape->ShapeData()->GetVertices();
        // The glyph counts 12 by 20 pixels with both end pixels included, so w = 20 * 12 / 20 *
        // 0.0011127675 = 0.01335.
        const double w = 20.0 * (41 - 30 + 1) / (19 - 0 + 1) * 0.0011127675;
        // The corners run top left, bottom left, bottom right, top right. The texture coordinates
        // and the index list 0, 1, 2, 0, 2, 3 rely on this order.
        EXPECT_NEAR(v[0].y, c.top, 1e-6) << c.flags;
        EXPECT_NEAR(v[1].y, c.top - h, 1e-6);
        EXPECT_NEAR(v[2].x, w, 1e-6);
        EXPECT_NEAR(v[3].y, c.top, 1e-6);
        const QmPoint2D* uv = shape->ShapeData()->GetTextures();
        // Texture coordinates divide the pixel position by the texture dimension, without the
        // extra end pixel used for the size: 41 / 64 for the right edge and 19 / 64 for the
        // bottom.
        EXPECT_FLOAT_EQ(uv[0].x, 30.0f / 64);
        EXPECT_FLOAT_EQ(uv[1].y, 19.0f / 64);
        EXPECT_FLOAT_EQ(uv[2].x, 41.0f / 64);
        EXPECT_FLOAT_EQ(uv[3].y, 0.0f);
        const std::uint16_t* triangles = shape->ShapeData()->GetTriList();
        const std::uint16_t expected[6] = {0, 1, 2, 0, 2, 3};
        EXPECT_TRUE(std::equal(expected, expected + 6, triangles));
    }
    EXPECT_EQ(font->createText("", QmRGBA(), 0, TextLayoutBox{0, 1, 1, 0}, nullptr, 1.0f), nullptr);
    EXPECT_EQ(font->getLastText(), "");
}

TEST_F(FontFolder, MeshIsRefilledWhileItHasRoom) {
    auto font = makeFont(1);
    const TextLayoutBox box{0, 1, 10, 0};
    // One point in a box 10 wide leaves ample room, so differences in the mesh come from its
    // capacity and not from cut text.
    QmRef<QmTriShape> ten = font->createText("ABABABABAB", QmRGBA(), 0, box, nullptr, 1.0f);
    ASSERT_NE(ten, nullptr);
    EXPECT_EQ(font->createText("ABAB", QmRGBA(), 0, box, ten, 1.0f), ten.Get());
    EXPECT_EQ(ten->ShapeData()->ActiveVertexCount(), 16);
    // The room is fixed by the first text, 10 * 4 = 40 vertices, and a shorter text lowers just
    // the active count, to 16. Twelve characters need 48, so a new shape is returned and the one
    // passed in is left behind.
    EXPECT_EQ(ten->ShapeData()->GetVertexCount(), 40);
    QmRef<QmTriShape> twelve = font->createText("ABABABABABAB", QmRGBA(), 0, box, ten, 1.0f);
    EXPECT_NE(twelve.Get(), ten.Get());
    EXPECT_EQ(twelve->ShapeData()->ActiveVertexCount(), 48);
    EXPECT_NE(twelve->FindPropertyOfKind(QmProperty::TEXTURING), nullptr);
    auto* alpha = static_cast<QmAlphaProperty*>(twelve->FindPropertyOfKind(QmProperty::ALPHA));
    ASSERT_NE(alpha, nullptr);
    // The shapes point to the same property object, so changing the alpha state through one text
    // changes it for the others.
    EXPECT_EQ(alpha, ten->FindPropertyOfKind(QmProperty::ALPHA)) << "one shared alpha state";
}

TEST_F(FontFolder, TextLongerThanSixteenBitIndicesIsTruncatedPerMesh) {
    auto font = makeFont(1);
    QmRef<QmTriShape> shape =
        font->createText(std::string(20000, 'A'), QmRGBA(), 0, TextLayoutBox{0, 1, 100, 0}, nullptr, 1.0f);
    ASSERT_NE(shape, nullptr);
    // 20,000 characters at this size take about 13.4 units of the 100 wide box, so the cut is due
    // to the indices. 16,383 quads use 65,532 vertices, which keeps the highest index, 65,531,
    // within 16 bits.
    EXPECT_EQ(shape->ShapeData()->GetVertexCount(), 4 * 16383);
    EXPECT_EQ(shape->ShapeData()->ActiveTriangleCount(), 2 * 16383);
    const std::uint16_t* triangles = shape->ShapeData()->GetTriList();
    // There are 3 * 2 * 16,383 = 98,298 indices, and the last one must not have wrapped around.
    EXPECT_EQ(triangles[3 * (2 * 16383) - 1], 4 * 16383 - 1) << "the last index is the last vertex";
}

TEST_F(FontFolder, FontWithoutTextureReportsItself) {
    FontData* data = new FontData("Plain", "", 64);  // the registry does not hold it
    data->setAscender(10);
    data->setDescender(2);
    data->addCharacter(65, 10, 0, 0, 9, 9);
    FontDescriptor descriptor;
    descriptor.face = "Arial";
    descriptor.pointSize = 12;
    descriptor.weight = 700;
    descriptor.slant = 50;
    descriptor.border = 2;
    descriptor.updateKey();
    data->addRef();  // the font's reference
    // Two references are needed because the Font3d gives one back when the inner block ends. The
    // one kept here stops the count from reaching zero there, and the data is then deleted by
    // hand.
    data->addRef();  // ours: the data never reaches the registry's idle list
    {
        Font3d font(data, descriptor, "");
        font.acquire();
        try {
            font.createText("A", QmRGBA(), 0, TextLayoutBox{0, 1, 1, 0}, nullptr, 1.0f);
            ADD_FAILURE();
        } catch (const VykFont::FontError& error) {
            // The font name comes from the descriptor and the file name from the data. The
            // reference count is the Font3d's own, raised once by acquire, and not the two
            // references on the data.
            EXPECT_EQ(error.getDescription(),
                      "Font3d::_createTriShape::Texture does not exist\n\nFontDescription:\nFont Name: Arial\n"
                      "File Name: Plain\nPoint Size: 12\nWeight: BOLD\nSlant: SEMI_ITALIC\nBorder: 2\n"
                      "Reference Count: 1");
        }
    }
    delete data;
}

namespace {

// The font server over the font folder, with a master clock on a fake time source.
class FontServerTest : public FontFolder {
protected:
    void SetUp() override {
        FontFolder::SetUp();
        // Must exist before the first call to server(), because creating the font server fails
        // without the default font.
        write("Data/fonts/default.font", fontText("Default", "test.tga"));
        implementation = std::make_unique<VykTime::LinuxMasterClockImplementation>(fakeClock);
        master = std::make_unique<VykTime::MasterClock>(*implementation);
        master->start();
    }
    void TearDown() override {
        // The server goes first, while the clock and the registry it works with still exist. The
        // call must also cope with no instance being there, as after the last test, which has
        // already destroyed it.
        VykFont::FontServer::destroyInstance();
        master->stop();
        VykTime::TimerFactory::deleteQueuedTimers();
        // The master clock was built on a reference to the implementation, so it has to be
        // destroyed before it.
        master.reset();
        implementation.reset();
        FontFolder::TearDown();
    }
    FontDescriptor descriptor(const std::string& face, int size, int weight = 400, int border = 0) {
        FontDescriptor d;
        d.face = face;
        d.pointSize = size;
        d.weight = weight;
        d.border = border;
        d.updateKey();
        return d;
    }
    VykFont::FontServer& server() {
        // Created on first use and not in SetUp, so that a test can change the data folder
        // beforehand, as the one without a default font does.
        if (VykFont::FontServer::getSingletonPtr() == nullptr)
            VykFont::FontServer::createInstance();
        return *VykFont::FontServer::getSingletonPtr();
    }

    // Declared before the two pointers because members are destroyed in reverse order, and the
    // implementation uses this clock.
    VykPlatform::FakeClock fakeClock;
    std::unique_ptr<VykTime::LinuxMasterClockImplementation> implementation;
    std::unique_ptr<VykTime::MasterClock> master;
};

} // namespace

TEST_F(FontServerTest, SharesFontsByKeyAndPurgesIdleOnes) {
    Font3d* first = server().getFont(descriptor("test", 12));
    Font3d* second = server().getFont(descriptor("test", 12));
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->getUseCount(), 2);
    EXPECT_EQ(first->getFontData()->getName(), "Test");

    // Two requests raised the use count to 2, so it takes two releases for the font to become
    // idle.
    server().releaseFont(first);
    server().releaseFont(first);
    master->advance(9.0f);
    EXPECT_EQ(server().getFonts().size(), 1u) << "idle, cached for 10 s";
    Font3d* again = server().getFont(descriptor("test", 12));
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->getUseCount(), 1);

    // Every release restarts the timer: releases every 9 s keep an idle font alive.
    Font3d* other = server().getFont(descriptor("test", 14));
    server().releaseFont(again);
    // The second font is in use with count 1; each pass raises it to 2 and back to 1. These
    // releases come at 9, 18 and 27 seconds, so the 10 second timer never runs out although the
    // first font has been idle the whole time.
    for (int i = 0; i < 3; ++i) {
        master->advance(9.0f);
        server().releaseFont(server().getFont(descriptor("test", 14)));
    }
    EXPECT_EQ(server().getFonts().size(), 2u);
    // Ten seconds after the last release the timer runs out. The font with count 0 is dropped and
    // the other, still at 1, is kept.
    master->advance(10.0f);
    EXPECT_EQ(server().getFonts().size(), 1u) << "the idle font went; the one in use stays";
    EXPECT_EQ(server().getFonts().begin()->second, other);
}

TEST_F(FontServerTest, DescriptorsDifferingInAnyFieldGetTheirOwnFont) {
    Font3d* base = server().getFont(descriptor("test", 12));
    // Each descriptor differs from the base in a single field: point size, weight or border. The
    // expected result is a separate font over the same data, since the face alone picks the file.
    for (const FontDescriptor& d : {descriptor("test", 13), descriptor("test", 12, 700), descriptor("test", 12, 400, 1)}) {
        Font3d* font = server().getFont(d);
        EXPECT_NE(font, base);
        EXPECT_EQ(font->getFontData(), base->getFontData()) << "one font data for the face";
    }
}

TEST_F(FontServerTest, FaceWithoutFileUsesTheDefaultFont) {
    Font3d* font = server().getFont(descriptor("nosuchface", 12));
    EXPECT_EQ(font->getFontData(), server().getDefaultFont());
    // The descriptor stays as it was requested, and just the data behind it is the default's. Code
    // that needs the face really drawn has to ask the font data.
    EXPECT_EQ(font->getDescriptor().face, "nosuchface");
    EXPECT_EQ(font->getFontData()->getName(), "Default");
}

TEST_F(FontServerTest, MissingDefaultFontIsAnError) {
    // Works because no server exists yet; the fixture creates one on the first call to server().
    std::filesystem::remove(folder / "Data/fonts/default.font");
    try {
        VykFont::FontServer::createInstance();
        ADD_FAILURE();
    } catch (const VykError::Error& error) {
        EXPECT_EQ(error.getDescription(), "FontServer::FontServer: Default.font not found!");
    }
    // A constructor that throws must leave no instance pointer behind, or the creation further
    // down would be refused as a second one.
    EXPECT_EQ(VykFont::FontServer::getSingletonPtr(), nullptr);
    write("Data/fonts/default.font", fontText("Default", "test.tga"));
    server();
    try {
        // A second creation is an error and does not replace the server, so fonts already handed
        // out remain valid.
        VykFont::FontServer::createInstance();
        ADD_FAILURE();
    } catch (const VykError::Error& error) {
        EXPECT_EQ(error.getDescription(), "FontServer::createInstance: Instance of font server already exists");
    }
}

TEST_F(FontServerTest, FontsInUseAtDestructionAreDeletedAndGiveBackTheirData) {
    Font3d* font = server().getFont(descriptor("test", 12));
    VykResource::Resource* data = font->getFontData();
    // The single reference belongs to the font. The server's table and this plain pointer add
    // none.
    EXPECT_EQ(data->getRefCount(), 1);
    VykFont::FontServer::destroyInstance();
    // The data can still be read here because the registry keeps a resource whose count has
    // dropped to 0 until it purges it. A font that failed to give back its reference would leave
    // 1.
    EXPECT_EQ(data->getRefCount(), 0) << "the registry can purge the data now";
}
