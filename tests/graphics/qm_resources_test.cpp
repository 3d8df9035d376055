// Image converter, scene streams and the texture and scene resources, over a temporary data
// folder reached through the file layer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/render/qm_image_converter.h"
#include "engine/render/qm_palette.h"
#include "engine/scene/qm_stream.h"
#include "engine/scene/qm_texturing_property.h"
#include "files/file.h"
#include "files/file_subsystem.h"
#include "graphics/content_name.h"
#include "graphics/qm_dev_image_converter.h"
#include "graphics/qm_game_file.h"
#include "graphics/qm_game_stream.h"
#include "graphics/qm_resources.h"
#include "graphics/texture_check.h"
#include "engine/render/qm_source_texture.h"
#include "engine/scene/qm_node.h"
#include "graphics_test_data.h"

using VykTest::DataFolder;
using VykTest::tga;
namespace fs = std::filesystem;

TEST(ContentName, StaysUnderTheDataRoots) {
    struct Case {
        const char* name;
        bool safe;
    };
    const Case cases[] = {
        {"textures\\car.tga", true},          {"..\\Common\\car.tga", true},
        {"..\\common/TGAs\\High\\car.tga", true}, {"..\\..\\etc\\passwd", false},
        {"textures\\..\\..\\x.tga", false},  {"c:\\windows\\x.bmp", false},
        {"\\etc\\x.tga", false},             {"/etc/x.tga", false},
        {"..\\Common\\..\\..\\x.tga", false}, {"", false},
        {"a..b.tga", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VykQm::isContentNameSafe(c.name), c.safe) << c.name;
    EXPECT_EQ(VykQm::collapseParentParts("cars\\a\\..\\Common/x.tga"), "cars\\Common\\x.tga");
    EXPECT_EQ(VykQm::collapseParentParts("..\\Common\\x.tga"), "..\\Common\\x.tga");
}

TEST_F(DataFolder, ConverterPrefersTheTgaForm) {
    VykQm::QmDevImageConverter converter;
    write("Data/Images/foo.tga", tga(4, 2, 0x80));
    QmRef<QmPixelData> pixels = converter.ReadImagePixels("images\\FOO.bmp", nullptr);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->GetWidth(), 4u);
    EXPECT_EQ(pixels->GetPixels()[0], 0x80) << "red first";
    std::uint32_t w = 0, h = 0;
    QmPixelFormat format;
    bool mipmapped = true;
    EXPECT_TRUE(converter.ReadImageHeader("images\\foo.bmp", w, h, format, mipmapped));
    EXPECT_EQ(h, 2u);
    EXPECT_FALSE(converter.ReadImagePixels("images\\missing.bmp", nullptr));
    EXPECT_FALSE(converter.ReadImagePixels("..\\..\\outside.tga", nullptr)) << "a name that climbs out is refused";
}

// A texture whose file exists but does not hold the picture its header describes (16384 x
// 16384 or 30000 x 2 pixels with a few bytes of data, a cut file) is named before the race, by
// the file the converter found; a texture that reads, and one with no file at all, are not.
TEST_F(DataFolder, TextureFileThatCannotBeReadIsNamed) {
    QmImageConverter::Install(new VykQm::QmDevImageConverter());
    std::string lying = tga(4, 2, 0x80);
    lying[12] = 0, lying[13] = 0x40, lying[14] = 0, lying[15] = 0x40;  // 16384 x 16384
    std::string wide = tga(4, 2, 0x80);
    wide[12] = char(30000 & 0xFF), wide[13] = char(30000 >> 8);
    write("Data/Images/lying.tga", lying);
    write("Data/Images/wide.tga", wide);
    write("Data/Images/cut.tga", tga(4, 2, 0x80).substr(0, 25));
    write("Data/Images/good.tga", tga(4, 2, 0x80));
    struct Case {
        const char* texture;
        const char* named;
    } cases[] = {{"images\\lying.bmp", "images\\lying.tga"},
                 {"images\\wide.tga", "images\\wide.tga"},
                 {"images\\cut.tga", "images\\cut.tga"},
                 {"images\\good.bmp", ""},
                 {"images\\absent.bmp", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texture);
        // The texture on a child's texturing property, below a plain node.
        QmRef<QmNode> root = new QmNode();
        QmNode* child = new QmNode();
        auto* property = new QmTexturingProperty();
        property->SetMap(QmTexturingProperty::BASE_INDEX,
                         new QmTexturingProperty::Map(QmSourceTexture::Create(c.texture, QmTexture::FormatPrefs()),
                                                      QmTexturingProperty::WRAP_S_WRAP_T, QmTexturingProperty::FILTER_BILERP, 0));
        child->AddProperty(property);
        root->AddChild(child);
        EXPECT_EQ(VykQm::firstUnreadableTexture(root), c.named);
        EXPECT_EQ(VykQm::unreadableImage(c.texture), c.named);
    }
    QmImageConverter::Install(nullptr);
}

// The game's converter keeps the engine's conversions: a 32-bit image with alpha can become a
// device format with alpha. Without them, no alpha format was ever chosen for a texture, and
// every glyph of the fonts drew as a solid block.
TEST(GameImageConverter, ConvertsAlphaImagesToTheDevicesAlphaFormats) {
    VykQm::QmDevImageConverter converter;
    const QmPixelFormat argb4444(0x0F00, 0x00F0, 0x000F, 0xF000, 16);
    const QmPixelFormat argb8888(0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, 32);
    EXPECT_TRUE(converter.CanConvert(QmPixelFormat::COLOR_ALPHA_32, argb4444));
    EXPECT_TRUE(converter.CanConvert(QmPixelFormat::COLOR_ALPHA_32, argb8888));
    // One pixel, red 0xFF, green 0x80, blue 0x00, alpha 0x40, in the reader's byte order.
    QmRef<QmPixelData> source = new QmPixelData(1, 1, QmPixelFormat::COLOR_ALPHA_32, 1);
    const std::uint8_t rgba[4] = {0xFF, 0x80, 0x00, 0x40};
    std::memcpy(source->GetPixels(), rgba, 4);
    QmRef<QmPixelData> converted = converter.Convert(source, argb4444, nullptr, false);
    ASSERT_TRUE(converted);
    std::uint16_t pixel = 0;
    std::memcpy(&pixel, converted->GetPixels(), 2);
    EXPECT_EQ(pixel, 0x4F80) << std::hex << pixel;
}

TEST_F(DataFolder, MipFilesMakeOneChain) {
    VykQm::QmDevImageConverter converter;
    write("Data/t/foo.tga", tga(8, 8, 10));
    write("Data/t/foo_mip1.tga", tga(4, 4, 20));
    write("Data/t/foo_mip2.tga", tga(2, 2, 30));
    QmRef<QmPixelData> chain = converter.ReadImagePixels("t\\foo.tga", nullptr);
    ASSERT_TRUE(chain);
    ASSERT_EQ(chain->GetNumMipmapLevels(), 3u);
    EXPECT_EQ(chain->PixelAddress(0, 0, 1)[0], 20);
    EXPECT_EQ(chain->PixelAddress(1, 1, 2)[0], 30);

    write("Data/t/bad.tga", tga(8, 8, 10));
    write("Data/t/bad_mip1.tga", tga(3, 4, 20));  // not half the size: no chain
    QmRef<QmPixelData> single = converter.ReadImagePixels("t\\bad.tga", nullptr);
    ASSERT_TRUE(single);
    EXPECT_EQ(single->GetNumMipmapLevels(), 1u);
}

TEST(MipmapChain, LevelsFromAtMost1024DownTo16) {
    struct Case {
        std::uint32_t width, height, levels, top;
    };
    const Case cases[] = {{256, 256, 5, 256}, {2048, 2048, 7, 1024}, {300, 200, 0, 0}, {16, 16, 0, 0}, {64, 32, 3, 64}};
    for (const Case& c : cases) {
        QmPixelData source(c.width, c.height, QmPixelFormat::COLOR_24, 1);
        QmRef<QmPixelData> chain = VykQm::generateMipmapChain(source);
        if (c.levels == 0) {
            EXPECT_FALSE(chain) << c.width;
            continue;
        }
        ASSERT_TRUE(chain) << c.width;
        EXPECT_EQ(chain->GetNumMipmapLevels(), c.levels) << c.width;
        EXPECT_EQ(chain->GetWidth(), c.top) << c.width;
    }
}

// The texture path: a texture that asks for mipmaps gets the converter's chain (at most 1024
// pixels, down to 16), not the engine's own full chain (2048 down to 1); a size that gives no
// chain keeps its single level.
TEST(MipmapChain, TexturesConvertedForTheDeviceGetTheChain) {
    struct Case {
        std::uint32_t width, height;
        const QmPixelFormat* source;
        std::uint32_t levels, top;
    };
    const Case cases[] = {{256, 256, &QmPixelFormat::COLOR_24, 5, 256},
                          {2048, 2048, &QmPixelFormat::COLOR_ALPHA_32, 7, 1024},
                          {300, 200, &QmPixelFormat::COLOR_24, 1, 300},
                          {16, 16, &QmPixelFormat::COLOR_24, 1, 16},
                          {64, 64, &QmPixelFormat::INDEXED_8, 3, 64}};
    VykQm::QmDevImageConverter converter;
    for (const Case& c : cases) {
        QmRef<QmPixelData> source = new QmPixelData(c.width, c.height, *c.source, 1);
        if (*c.source == QmPixelFormat::INDEXED_8) {
            QmPalette::Entry entries[QmPalette::ENTRY_COUNT] = {};
            entries[1] = {200, 100, 50, 255};
            source->SetPalette(new QmPalette(entries, false));
            std::memset(source->GetPixels(), 1, source->GetSizeInBytes(0));
        }
        QmRef<QmPixelData> converted = converter.Convert(source, QmPixelFormat::COLOR_ALPHA_32, nullptr, true);
        ASSERT_TRUE(converted) << c.width;
        EXPECT_EQ(converted->GetNumMipmapLevels(), c.levels) << c.width;
        EXPECT_EQ(converted->GetWidth(), c.top) << c.width;
        EXPECT_EQ(converted->GetPixelFormat(), QmPixelFormat::COLOR_ALPHA_32) << c.width;
        if (*c.source == QmPixelFormat::INDEXED_8) {
            // The palette is expanded before the chain is filtered: the last level is the colour.
            const unsigned char* last = converted->PixelAddress(0, 0, c.levels - 1);
            const int rgb[3] = {last[0], last[1], last[2]};
            EXPECT_TRUE((rgb[0] == 200 && rgb[2] == 50) || (rgb[0] == 50 && rgb[2] == 200)) << rgb[0] << " " << rgb[2];
            EXPECT_EQ(rgb[1], 100);
        }
    }
}

TEST(MipmapChain, BoxFilterAndLineAverages) {
    // 32 x 32 RGBA: level 1 pixel (0, 0) averages the 2 x 2 block (a + b + c + d) >> 2.
    QmPixelData square(32, 32, QmPixelFormat::COLOR_ALPHA_32, 1);
    const unsigned char corner[4][4] = {{10, 0, 0, 255}, {20, 0, 0, 255}, {30, 0, 0, 255}, {41, 0, 0, 255}};
    std::copy(corner[0], corner[0] + 4, square.PixelAddress(0, 0, 0));
    std::copy(corner[1], corner[1] + 4, square.PixelAddress(1, 0, 0));
    std::copy(corner[2], corner[2] + 4, square.PixelAddress(0, 1, 0));
    std::copy(corner[3], corner[3] + 4, square.PixelAddress(1, 1, 0));
    QmRef<QmPixelData> chain = VykQm::generateMipmapChain(square);
    ASSERT_TRUE(chain);
    EXPECT_EQ(chain->PixelAddress(0, 0, 1)[0], (10 + 20 + 30 + 41) >> 2);
    EXPECT_EQ(chain->PixelAddress(0, 0, 1)[3], 255);

    // 1 x 64: vertical pairs (a + b) >> 1 into 1 x 32.
    QmPixelData line(1, 64, QmPixelFormat::COLOR_24, 1);
    line.PixelAddress(0, 0, 0)[1] = 7;
    line.PixelAddress(0, 1, 0)[1] = 10;
    QmRef<QmPixelData> lineChain = VykQm::generateMipmapChain(line);
    ASSERT_TRUE(lineChain);
    EXPECT_EQ(lineChain->GetWidth(1), 1u);
    EXPECT_EQ(lineChain->GetHeight(1), 32u);
    EXPECT_EQ(lineChain->PixelAddress(0, 0, 1)[1], (7 + 10) >> 1);
}

TEST_F(DataFolder, StreamSearchesQualityFoldersInOrder) {
    const std::vector<std::string> prefixes = {"..\\Common\\"};
    const std::vector<std::string> subfolders = {"TGAs\\Ultra", "TGAs\\High", "TGAs\\Medium", "TGAs\\Low",
                                                 "TGAs\\DetailMaps"};
    VykQm::QmStream stream;
    EXPECT_TRUE(stream.setSearch(&prefixes, &subfolders, 2));
    struct Case {
        std::vector<std::string> present;
        const char* found;
    };
    // The texture car.bmp of a scene in cars\a: TGA in Medium, Low, DetailMaps, High, Ultra,
    // first under cars\a, then under cars\a\..\Common.
    const Case cases[] = {
        {{"cars/a/TGAs/High/car.TGA", "cars/a/TGAs/Low/car.TGA"}, "cars\\a\\TGAs\\Low\\car.TGA"},
        {{"cars/a/TGAs/Ultra/car.TGA", "cars/a/TGAs/DetailMaps/car.TGA"}, "cars\\a\\TGAs\\DetailMaps\\car.TGA"},
        {{"cars/a/TGAs/Ultra/car.TGA"}, "cars\\a\\TGAs\\Ultra\\car.TGA"},
        {{"cars/Common/TGAs/Medium/car.TGA", "cars/a/TGAs/Ultra/car.TGA"}, "cars\\a\\TGAs\\Ultra\\car.TGA"},
        {{"cars/Common/TGAs/Medium/car.TGA"}, "cars\\a\\..\\Common\\TGAs\\Medium\\car.TGA"},
        {{"cars/a/car.bmp"}, "cars\\a\\car.bmp"},
    };
    for (const Case& c : cases) {
        std::error_code ignored;
        fs::remove_all(folder / "cars", ignored);
        for (const std::string& file : c.present)
            write(file, "x");
        std::string name = "cars\\a\\car.bmp";
        EXPECT_TRUE(stream.MapTextureFileName(name)) << c.found;
        EXPECT_EQ(name, c.found);
    }
    std::string missing = "cars\\a\\none.bmp";
    EXPECT_FALSE(stream.MapTextureFileName(missing));
    EXPECT_EQ(missing, "cars\\a\\none.bmp");

    EXPECT_FALSE(stream.selectSubfolder(5)) << "past the list";
    EXPECT_EQ(stream.getSelected(), 5);
    std::vector<std::string> none;
    EXPECT_FALSE(stream.setSubfolders(&none, 0));
}

// A scene's textures are named bare, beside the scene. Loaded through the registry, each is
// looked for in the quality folders beside the scene, then under its common folder, through the
// data roots. The folder of the scene's file was a full path, which the search refuses as leaving
// the roots, so no scene texture ever came from a quality folder.
TEST_F(DataFolder, SceneTexturesAreFoundInTheQualityFoldersBesideTheScene) {
    QmStream save;
    QmRef<QmNode> scene = new QmNode();
    QmRef<QmTexturingProperty> wall = new QmTexturingProperty("wall.tga");
    QmRef<QmTexturingProperty> shared = new QmTexturingProperty("shared.tga");
    scene->AddProperty(wall);
    QmRef<QmNode> child = new QmNode();
    child->AddProperty(shared);
    scene->AddChild(child);
    save.InsertTopObject(scene);
    fs::create_directories(folder / "Data/scenes");
    ASSERT_TRUE(save.SaveToFile((folder / "Data/scenes/s.qmf").string().c_str()));
    write("Data/scenes/TGAs/Low/wall.tga", tga(2, 2, 1));
    write("Data/scenes/TGAs/Medium/wall.tga", tga(2, 2, 1));
    write("Data/Common/TGAs/Medium/shared.tga", tga(2, 2, 1));
    VykQm::setSceneSearch({"..\\Common\\"}, VykQm::textureQualityFolders(), VykQm::textureQualityIndex(2));

    std::unique_ptr<VykResource::Resource> resource(VykQm::QmfResource::load("scenes\\s.qmf"));
    ASSERT_TRUE(resource);
    QmNode* root = static_cast<VykQm::QmfResource*>(resource.get())->getRoot();
    ASSERT_EQ(root->GetChildCount(), 1u);
    auto* loaded = QmDynamicCast<QmNode>(root->GetAt(0));
    ASSERT_NE(loaded, nullptr);
    auto textureOf = [](QmAVObject* object) -> std::string {
        auto* texturing = static_cast<QmTexturingProperty*>(object->FindPropertyOfKind(QmProperty::TEXTURING));
        auto* source = texturing != nullptr && texturing->GetMap(QmTexturingProperty::BASE_INDEX) != nullptr
                           ? QmDynamicCast<QmSourceTexture>(texturing->GetMap(QmTexturingProperty::BASE_INDEX)->m_spTexture.Get())
                           : nullptr;
        return source != nullptr && source->GetPlatformSpecificFilename() != nullptr ? source->GetPlatformSpecificFilename() : "";
    };
    EXPECT_EQ(textureOf(loaded), "scenes\\TGAs\\Medium\\wall.TGA") << "Medium before Low";
    auto* loadedChild = QmDynamicCast<QmNode>(loaded)->GetAt(0);
    ASSERT_NE(loadedChild, nullptr);
    EXPECT_EQ(textureOf(loadedChild), "scenes\\..\\Common\\TGAs\\Medium\\shared.TGA");
    VykQm::setSceneSearch({}, {}, 0);
}

TEST_F(DataFolder, FileAdapterClosesOnlyWhatItsBaseOpened) {
    write("Data/a.bin", "abcdef");
    {
        VykQm::QmFile adapter(files->openFile("a.bin", false));
        ASSERT_TRUE(adapter.IsGood());
        char bytes[3] = {};
        adapter.Seek(2, 0);
        EXPECT_EQ(adapter.Read(bytes, 3), 3u);
        EXPECT_EQ(std::string(bytes, 3), "cde");
        adapter.Seek(1, 7);  // no such origin: unchanged
        EXPECT_EQ(adapter.Read(bytes, 1), 1u);
        EXPECT_EQ(bytes[0], 'f');
    }  // the base opened nothing; its destructor must not close a file it never had
    VykQm::QmFile none(nullptr);
    EXPECT_FALSE(none.IsGood());
}

TEST_F(DataFolder, SceneResourceHoldsTheTopLevelObjectsUnderOneRoot) {
    QmStream save;
    QmRef<QmNode> first = new QmNode();
    QmRef<QmNode> second = new QmNode();
    save.InsertTopObject(first);
    save.InsertTopObject(second);
    ASSERT_TRUE(save.SaveToFile((folder / "Data" / "two.qmf").string().c_str()));
    QmImageConverter::SetImageSubFolder("before");
    std::unique_ptr<VykResource::Resource> resource(VykQm::QmfResource::load("TWO.qmf"));
    ASSERT_TRUE(resource);
    auto* scene = static_cast<VykQm::QmfResource*>(resource.get());
    EXPECT_EQ(scene->getRoot()->GetChildCount(), 2u);
    EXPECT_STREQ(QmImageConverter::GetImageSubFolder(), "before") << "put back after the load";
    EXPECT_FALSE(scene->keepLoaded());
    QmRef<QmObject> held = scene->getObject();
    EXPECT_TRUE(scene->keepLoaded()) << "held by a live scene";

    write("Data/broken.qmf", "not a scene");
    EXPECT_EQ(VykQm::QmfResource::load("broken.qmf"), nullptr);
    EXPECT_STREQ(QmImageConverter::GetImageSubFolder(), "before");
    EXPECT_EQ(VykQm::QmfResource::load("missing.qmf"), nullptr);
    QmImageConverter::SetImageSubFolder(nullptr);
}

TEST_F(DataFolder, TextureResourceUsesThePreferencesOfItsLoad) {
    write("Data/images/t.tga", tga(2, 2, 1));
    VykQm::setFormatPref1(5);
    VykQm::setFormatPref2(1);
    VykQm::setFormatPref3(0);
    std::unique_ptr<VykResource::Resource> resource(VykQm::QmTextureResource::load("images\\t.tga"));
    ASSERT_TRUE(resource);
    auto* texture = static_cast<VykQm::QmTextureResource*>(resource.get());
    ASSERT_NE(texture->getTexture(), nullptr);
    EXPECT_EQ(texture->getTexture()->GetFormatPrefs().m_eAlphaMode, 0);
    VykQm::setFormatPref3(3);
    EXPECT_EQ(texture->getTexture()->GetFormatPrefs().m_eAlphaMode, 0) << "a loaded texture keeps its own";
    EXPECT_EQ(VykQm::QmTextureResource::load("images\\none.tga"), nullptr);
    VykQm::setFormatPref2(2);
}
