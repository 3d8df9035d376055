// Cube maps, reading images through the installed image converter, and open names.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/qm_image_converter.h"
#include "engine/render/qm_source_cube_map.h"
#include "engine/scene/qm_recording_renderer.h"
#include "engine/scene/qm_stream.h"

namespace {
// Answers a new 8x4 image for every name and remembers what it was asked.
class FakeConverter : public QmImageConverter {
public:
    // The name and the reusable image are recorded before the failure test, so a refused request
    // counts too. On success the caller gets a new image to own; the reusable one is never filled.
    QmPixelData* LoadImage(const char* pcFileName, QmPixelData* pkReusable) override {
        m_kNames.push_back(pcFileName);
        m_kReusable.push_back(pkReusable);
        if (m_bFail) return nullptr;
        return new QmPixelData(8, 4, QmPixelFormat::COLOR_24);
    }
    // Copies of the names as strings, so they stay valid whatever happens to the text that was
    // passed in.
    std::vector<std::string> m_kNames;
    // Kept for comparing addresses only; the images may be gone by the time a test looks.
    std::vector<QmPixelData*> m_kReusable;
    bool m_bFail = false;
};

// Installs a converter and an image sub-directory for one test and restores none after it.
class ConverterFixture : public ::testing::Test {
protected:
    // Both settings are global to the process. They are cleared here and not at the end of each
    // test because TearDown runs even after a failed assertion, and a leftover would change the
    // next test.
    void TearDown() override {
        QmImageConverter::Install(nullptr);
        QmImageConverter::SetImageSubFolder(nullptr);
    }
};

// The order is that of the face numbers, positive before negative for each axis, so face 3 is
// "ny.tga".
const char* const FACE_FILES[6] = {"px.tga", "nx.tga", "py.tga", "ny.tga", "pz.tga", "nz.tga"};

// Gives a new cube map or null when the renderer is missing or refuses it. The caller puts the
// result in a QmRef.
QmSourceCubeMap* CreateNamed(QmRenderer* pkRenderer) {
    return QmSourceCubeMap::Create(FACE_FILES[0], FACE_FILES[1], FACE_FILES[2], FACE_FILES[3], FACE_FILES[4],
                                   FACE_FILES[5], pkRenderer);
}
}  // namespace

TEST_F(ConverterFixture, OpenNameInsertsTheSubFolderBeforeTheFileName) {
    struct Case {
        const char* pcSubFolder;
        const char* pcName;
        const char* pcOpen;
    };
    // Without a sub-folder the name is copied as it is. Otherwise the folder goes after the last
    // separator, or in front when there is none. Both kinds of slash count as separators, but the
    // one added is a backslash, so "data/car" gives "data/DX8\\car".
    for (const Case& kCase : {Case{nullptr, "textures\\car.tga", "textures\\car.tga"},
                              Case{"DX8", "textures\\car.tga", "textures\\DX8\\car.tga"},
                              Case{"DX8", "car.tga", "DX8\\car.tga"},
                              Case{"DX8", "C:\\data\\car.tga", "C:\\data\\DX8\\car.tga"},
                              Case{"DX8", "data/car", "data/DX8\\car"}}) {
        QmImageConverter::SetImageSubFolder(kCase.pcSubFolder);
        // The name is a new array that the caller must free with delete[], which the unique_ptr
        // does.
        std::unique_ptr<char[]> pcOpen(QmImageConverter::MakeOpenName(kCase.pcName));
        ASSERT_NE(pcOpen, nullptr);
        EXPECT_STREQ(pcOpen.get(), kCase.pcOpen) << kCase.pcName;
    }
    EXPECT_EQ(QmImageConverter::MakeOpenName(nullptr), nullptr);

    const std::string kLong(400, 'a');
    // The sub-folder is still "DX8" from the last case. With one set, the built name is cut at
    // MAX_OPEN_NAME characters.
    std::unique_ptr<char[]> pcLong(QmImageConverter::MakeOpenName(kLong.c_str()));
    EXPECT_EQ(std::string(pcLong.get()).size(), QmImageConverter::MAX_OPEN_NAME);
    QmImageConverter::SetImageSubFolder(nullptr);
    // Without a sub-folder there is no such cut: all 400 characters are copied.
    std::unique_ptr<char[]> pcCopy(QmImageConverter::MakeOpenName(kLong.c_str()));
    EXPECT_EQ(pcCopy.get(), kLong);
}

TEST_F(ConverterFixture, TexturesOpenTheSubFolderNameButSaveAndLoadTheGivenName) {
    // Set before the texture is created, because the open name is built from the folder in force
    // at that time.
    QmImageConverter::SetImageSubFolder("DX8");
    QmRef<QmSourceTexture> spTexture = QmSourceTexture::Create("textures\\car.tga");
    ASSERT_NE(spTexture, nullptr);
    EXPECT_STREQ(spTexture->GetFilename(), "textures\\car.tga");
    EXPECT_STREQ(spTexture->GetPlatformSpecificFilename(), "textures\\DX8\\car.tga");

    QmStream kSave;
    kSave.InsertTopObject(spTexture);
    unsigned char* pucBuffer = nullptr;
    std::uint32_t uiSize = 0;
    ASSERT_TRUE(kSave.SaveToMemory(pucBuffer, uiSize));
    // Built with an explicit size, since a saved file contains zero bytes that would otherwise end
    // the string and hide the rest from the search.
    const std::string kBytes(reinterpret_cast<const char*>(pucBuffer), uiSize);
    EXPECT_EQ(kBytes.find("DX8"), std::string::npos);

    // Another folder between saving and loading shows that the open name is built anew from the
    // given name when the file is read.
    QmImageConverter::SetImageSubFolder("Other");
    QmStream kLoad;
    const bool bLoaded = kLoad.LoadFromMemory(pucBuffer, uiSize);
    delete[] pucBuffer;
    ASSERT_TRUE(bLoaded);
    auto* pkLoaded = QmDynamicCast<QmSourceTexture>(kLoad.TopObjectAt(0));
    ASSERT_NE(pkLoaded, nullptr);
    EXPECT_STREQ(pkLoaded->GetFilename(), "textures\\car.tga");
    EXPECT_STREQ(pkLoaded->GetPlatformSpecificFilename(), "textures\\Other\\car.tga");
}

TEST_F(ConverterFixture, ReadImageIntoMemoryThroughTheInstalledConverter) {
    QmImageConverter::SetImageSubFolder("DX8");
    QmRef<QmSourceTexture> spTexture = QmSourceTexture::Create("car.tga");
    ASSERT_NE(spTexture, nullptr);

    spTexture->ReadImageIntoMemory();  // no converter: nothing read, nothing crashes
    EXPECT_EQ(spTexture->GetSourcePixelData(), nullptr);

    QmRef<FakeConverter> spFake = new FakeConverter;
    QmImageConverter::Install(spFake);
    QmImageConverter::Install(spFake);  // the same one again keeps it
    // One reference is spFake and the other the installed one. Installing the same converter twice
    // must neither add a third nor drop the object in between.
    EXPECT_EQ(spFake->GetRefCount(), 2u);
    spTexture->ReadImageIntoMemory();
    ASSERT_NE(spTexture->GetSourcePixelData(), nullptr);
    EXPECT_EQ(spTexture->GetWidth(), 8u);
    // Remembered to check that the second read offers the image already held to the converter for
    // reuse.
    QmPixelData* pkFirst = spTexture->GetSourcePixelData();
    spTexture->ReadImageIntoMemory();
    // Two names and not three: the read before the converter was installed reached nobody.
    ASSERT_EQ(spFake->m_kNames.size(), 2u);
    // The converter is asked for the name with the sub-folder, not for the one the texture was
    // given.
    EXPECT_EQ(spFake->m_kNames[0], "DX8\\car.tga");
    EXPECT_EQ(spFake->m_kReusable[0], nullptr);
    EXPECT_EQ(spFake->m_kReusable[1], pkFirst);

    spFake->m_bFail = true;
    spTexture->ReadImageIntoMemory();
    // A failed read leaves the texture without an image; the earlier one does not stay behind as
    // if it were current.
    EXPECT_EQ(spTexture->GetSourcePixelData(), nullptr);

    // A texture made from pixel data has no file name: the converter is not asked.
    QmRef<QmSourceTexture> spHeld = QmSourceTexture::Create(new QmPixelData(4, 4, QmPixelFormat::COLOR_24));
    spHeld->ReadImageIntoMemory();
    // The third name is the failed read above, so the texture made from pixel data added none.
    EXPECT_EQ(spFake->m_kNames.size(), 3u);
    EXPECT_EQ(spHeld->GetWidth(), 4u);

    spTexture->ReleaseImage();
    QmImageConverter::Install(nullptr);
    // Uninstalling gives up the installed reference and leaves only spFake.
    EXPECT_EQ(spFake->GetRefCount(), 1u);
}

TEST_F(ConverterFixture, CubeMapFacesShowThroughTheSourceTextureMembers) {
    QmRef<QmRecordingRenderer> spRenderer = new QmRecordingRenderer;
    QmRef<QmSourceCubeMap> spCube = CreateNamed(spRenderer);
    ASSERT_NE(spCube, nullptr);
    // A cube map is prepared through its own renderer call, and exactly once. The plain texture
    // call must not happen as well, though the class derives from the source texture.
    EXPECT_EQ(spRenderer->CountOf("PrepareSourceCubeMap"), 1u);
    EXPECT_EQ(spRenderer->CountOf("PrepareTexture"), 0u);
    EXPECT_EQ(spCube->GetActiveFace(), 0u);
    EXPECT_STREQ(spCube->GetFilename(), "px.tga");

    // The source-texture members answer for whichever face is selected, so from here they show
    // face 3.
    spCube->SelectFace(3);
    EXPECT_STREQ(spCube->GetFilename(), FACE_FILES[3]);
    EXPECT_EQ(spCube->GetFilename(), spCube->GetFaceFilename(3));  // the face's text, not a copy
    spCube->SelectFace(6);                                          // no such face
    EXPECT_EQ(spCube->GetActiveFace(), 3u);

    QmRef<FakeConverter> spFake = new FakeConverter;
    QmImageConverter::Install(spFake);
    spCube->ReadImageIntoMemory();
    ASSERT_EQ(spFake->m_kNames.size(), 1u);
    // Only the selected face is read. The name has no folder in it because this test sets none.
    EXPECT_EQ(spFake->m_kNames[0], "ny.tga");
    EXPECT_EQ(spCube->GetSourcePixelData(), spCube->GetFacePixelData(3));
    EXPECT_NE(spCube->GetFacePixelData(3), nullptr);
    // A neighbouring face stays empty, so reading one face does not fill the others.
    EXPECT_EQ(spCube->GetFacePixelData(2), nullptr);
    spCube->ReleaseImage();
    EXPECT_EQ(spCube->GetSourcePixelData(), nullptr);
    // Releasing through the source-texture member empties the face too, as both are the same
    // image.
    EXPECT_EQ(spCube->GetFacePixelData(3), nullptr);

    // The references keep the six images alive here, so their addresses can be compared after the
    // cube map has taken them.
    QmRef<QmPixelData> aspData[6];
    for (auto& spData : aspData) spData = new QmPixelData(2, 2, QmPixelFormat::COLOR_24);
    QmRef<QmSourceCubeMap> spHeld = QmSourceCubeMap::Create(aspData[0], aspData[1], aspData[2], aspData[3],
                                                            aspData[4], aspData[5], spRenderer);
    ASSERT_NE(spHeld, nullptr);
    EXPECT_EQ(spHeld->GetFilename(), nullptr);
    spHeld->SelectFace(5);
    EXPECT_EQ(spHeld->GetSourcePixelData(), aspData[5].Get());
    spHeld->ReadImageIntoMemory();  // no names: nothing read
    // The converter is still installed, so an actual read would have replaced this image with a
    // new one.
    EXPECT_EQ(spHeld->GetSourcePixelData(), aspData[5].Get());
}

TEST(QmSourceCubeMap, RefusedOrMissingRendererGivesNull) {
    QmRef<QmRecordingRenderer> spRenderer = new QmRecordingRenderer;
    spRenderer->m_bPrepareSourceCubeMapResult = false;
    // Counted after the renderer exists, so that only objects left by the refused cube maps could
    // change the number.
    const std::uint32_t uiLive = QmRefObject::LiveObjectCount();
    EXPECT_EQ(CreateNamed(spRenderer), nullptr);
    // Checked before the call without a renderer, so the one request belongs to the refusal.
    EXPECT_EQ(spRenderer->CountOf("PrepareSourceCubeMap"), 1u);
    EXPECT_EQ(CreateNamed(nullptr), nullptr);
    EXPECT_EQ(QmRefObject::LiveObjectCount(), uiLive);  // the refused cube maps are gone

    // The base renderer's answer: prepared only when the cube map already has data.
    spRenderer->m_bPrepareSourceCubeMapResult = true;
    QmRef<QmSourceCubeMap> spCube = CreateNamed(spRenderer);
    ASSERT_NE(spCube, nullptr);
    // The qualified name calls the base class's version and passes by the recording override,
    // which would answer with its flag.
    EXPECT_FALSE(spRenderer->QmRenderer::PrepareSourceCubeMap(spCube));
    spCube->SetRendererData(new QmTextureRendererData);
    EXPECT_TRUE(spRenderer->QmRenderer::PrepareSourceCubeMap(spCube));
}

TEST(QmSourceCubeMap, DebugStringsUseTheSourceTextureHeader) {
    QmRef<QmRecordingRenderer> spRenderer = new QmRecordingRenderer;
    QmRef<QmSourceCubeMap> spCube = CreateNamed(spRenderer);
    ASSERT_NE(spCube, nullptr);
    QmDebugStrings kStrings;
    spCube->AppendDebugStrings(kStrings);
    // Guards the index below: with fewer than two strings, size() - 2 would wrap to a huge number.
    ASSERT_GE(kStrings.size(), 2u);
    EXPECT_EQ(kStrings[kStrings.size() - 2], "--- QmTexture ---");
    // The last heading is the source texture's, so the cube map adds none of its own. Its type
    // record, checked next, still names the derived class.
    EXPECT_EQ(kStrings.back(), "--- QmSourceTexture ---");
    EXPECT_STREQ(spCube->GetTypeRecord()->m_pcName, "QmSourceCubeMap");
    EXPECT_EQ(spCube->GetTypeRecord()->m_pkBase, &QmSourceTexture::ms_kTypeRecord);
}
