// Render-state properties: defaults, flags, equality, versions, debug lines, duplication and the
// texturing property's maps.

#include "engine/render/qm_source_texture.h"
#include "engine/scene/qm_alpha_property.h"
#include "engine/scene/qm_flag_properties.h"
#include "engine/scene/qm_fog_property.h"
#include "engine/scene/qm_material_property.h"
#include "engine/scene/qm_node.h"
#include "engine/scene/qm_property_state.h"
#include "engine/scene/qm_renderer_specific_property.h"
#include "engine/scene/qm_stencil_property.h"
#include "engine/scene/qm_texturing_property.h"
#include "engine/scene/qm_vertex_color_property.h"
#include "engine/scene/qm_zbuffer_property.h"
#include "geometry_test_support.h"

using namespace QmTestSupport;

namespace {
// Starts from an empty list, so the result holds just the lines of this one object.
QmDebugStrings Lines(const QmObject& kObject) {
    QmDebugStrings k;
    kObject.AppendDebugStrings(k);
    return k;
}
// Compares whole lines, spacing included, and ignores where a line stands. Tests that care about
// the order index the list themselves.
bool HasLine(const QmDebugStrings& kLines, const std::string& kLine) {
    for (const std::string& k : kLines) {
        if (k == kLine) return true;
    }
    return false;
}
}  // namespace

TEST(QmProperty, DefaultsOfEveryKind) {
    // The loop looks up creators by class name, so the classes must be registered first; the
    // result of the lookup is called without a null check.
    EnsureRegistered();
    struct Case {
        int iKind;
        const char* pcClass;
        // The flag word of a freshly created property. Alpha, material, shade and z-buffer are the
        // kinds that do not start at zero.
        std::uint16_t usFlags;
    } akCases[] = {{0, "QmAlphaProperty", 0x00EC},   {1, "QmDitherProperty", 0},   {2, "QmFogProperty", 0},
                   {3, "QmMaterialProperty", 1},     {4, "QmRendererSpecificProperty", 0},
                   {5, "QmShadeProperty", 1},        {6, "QmSpecularProperty", 0}, {7, "QmStencilProperty", 0},
                   {8, "QmTexturingProperty", 0},    {9, "QmVertexColorProperty", 0},
                   {10, "QmWireframeProperty", 0},   {11, "QmZBufferProperty", 3}};
    for (const Case& k : akCases) {
        // Created by name through the stream's registry, not with new, so the registration of
        // every class in the table is tested along with its defaults.
        QmRef<QmObject> spNew = QmStream::FindCreateFunction(k.pcClass)();
        QmProperty* pkNew = QmDynamicCast<QmProperty>(spNew.Get());
        ASSERT_NE(pkNew, nullptr) << k.pcClass;
        EXPECT_EQ(pkNew->PropertyKind(), k.iKind);
        EXPECT_EQ(pkNew->GetFlags(), k.usFlags) << k.pcClass;
        // The shared default of a kind has to be of the same class as the new property and equal
        // to it. Kind number, class name and default instance must therefore agree in each row.
        QmProperty* pkDefault = QmProperty::DefaultInstance(k.iKind);
        ASSERT_NE(pkDefault, nullptr) << k.pcClass;
        EXPECT_STREQ(pkDefault->ClassName(), k.pcClass);
        EXPECT_TRUE(pkDefault->IsSameAs(pkNew)) << k.pcClass;
    }
    // A fresh property state holds the defaults.
    QmRef<QmPropertyState> spState = new QmPropertyState;
    // Compares pointers: a fresh state refers to the shared default itself and not to an equal
    // copy, so changing that instance would show in every state still holding it.
    EXPECT_EQ(spState->GetAt(QmProperty::ZBUFFER), QmProperty::DefaultInstance(QmProperty::ZBUFFER));
}

TEST(QmAlphaProperty, NewFlagsDebugLinesAndTheUncomparedNoSortBit) {
    QmRef<QmAlphaProperty> spA = new QmAlphaProperty;
    EXPECT_FALSE(spA->GetAlphaBlending());
    EXPECT_EQ(spA->GetSrcBlendMode(), QmAlphaProperty::ALPHA_SRCALPHA);
    EXPECT_EQ(spA->GetDestBlendMode(), QmAlphaProperty::ALPHA_INVSRCALPHA);
    EXPECT_EQ(spA->GetTestMode(), QmAlphaProperty::TEST_ALWAYS);
    const QmDebugStrings kLines = Lines(*spA);
    // The subtractions below index from the end, so at least two lines are needed. Counting from
    // the end keeps the check independent of the lines that base classes put in front.
    ASSERT_GE(kLines.size(), 2u);
    EXPECT_EQ(kLines[kLines.size() - 2], "m_bAlpha = false");
    EXPECT_EQ(kLines.back(), "m_destBlend = ALPHA_INVSRCALPHA");

    QmRef<QmAlphaProperty> spB = new QmAlphaProperty;
    // The no-sort setting changes the property but not the result of IsSameAs, whereas the test
    // reference set next does count. Two properties that compare equal may therefore still differ
    // in this setting.
    spB->SetNoSorter(true);
    EXPECT_TRUE(spA->IsSameAs(spB));
    spB->SetTestRef(3);
    EXPECT_FALSE(spA->IsSameAs(spB));
}

TEST(QmMaterialProperty, IndicesRevisionsAndEquality) {
    EnsureRegistered();
    // The default instance is the first material of the process.
    EXPECT_EQ(static_cast<QmMaterialProperty*>(QmProperty::DefaultInstance(QmProperty::MATERIAL))->GetIndex(), 1u);
    QmRef<QmMaterialProperty> spA = new QmMaterialProperty;
    QmRef<QmMaterialProperty> spB = new QmMaterialProperty;
    EXPECT_NE(spA->GetIndex(), spB->GetIndex());
    // The index is left out of the comparison: two new materials have different indices and are
    // still equal.
    EXPECT_TRUE(spA->IsSameAs(spB));
    QmRef<QmObject> spCopy = spA->Duplicate();
    // A duplicate draws a new index like any new material and does not inherit the one of its
    // source, so it comes out above spB's.
    EXPECT_GT(static_cast<QmMaterialProperty*>(spCopy.Get())->GetIndex(), spB->GetIndex());

    // Fetching a changed material clears its mark and raises its revision once.
    QmRef<QmPropertyState> spState = new QmPropertyState;
    spState->SetAt(QmProperty::MATERIAL, spA);
    // Nothing here edits spA, so a new material already counts as changed. The first fetch takes
    // the revision from 1 to 2 and clears the mark; the second finds no mark and leaves it at 2.
    spState->MaterialForRender();
    spState->MaterialForRender();
    EXPECT_EQ(spA->GetRevision(), 2u);
    EXPECT_FALSE(spA->IsChanged());
}

TEST(QmStencilAndZBuffer, NumberTheirTestsDifferently) {
    QmRef<QmStencilProperty> spStencil = new QmStencilProperty;
    const QmDebugStrings kStencil = Lines(*spStencil);
    // 4294967295 is 2^32 - 1, a mask with all 32 bits set, printed as an unsigned number.
    EXPECT_TRUE(HasLine(kStencil, "m_uiMask = 4294967295"));
    EXPECT_TRUE(HasLine(kStencil, "m_eTest = TEST_GREATER"));
    EXPECT_TRUE(HasLine(kStencil, "m_ePassAct = ACTION_INCREMENT"));
    QmRef<QmZBufferProperty> spZ = new QmZBufferProperty;
    EXPECT_TRUE(HasLine(Lines(*spZ), "m_eTest = TEST_LESSEQUAL"));
    // No test has the number 42. The setter keeps it as it is, and the debug line falls back to
    // the plain number where it would otherwise print a name.
    spZ->SetTestFunction(42);
    EXPECT_TRUE(HasLine(Lines(*spZ), "m_eTest = 42"));
}

TEST(QmZBufferProperty, TestFunctionIsReadFromVersion4105On) {
    for (std::uint32_t uiVersion : {V4_1_0_4, V4_1_0_5}) {
        QmfBytes kBytes;
        kBytes.Header(uiVersion, 1).Counted("QmZBufferProperty").Named("z").U16(3);
        // Written only where the version has it. If the reader expected it in the older file, it
        // would take the top list's count as the test function and every later read would be four
        // bytes off.
        if (uiVersion >= V4_1_0_5) kBytes.U32(QmZBufferProperty::TEST_GREATER);
        // The top list: one entry, object 0.
        kBytes.U32(1).I32(0);
        QmRef<QmObject> spTop = LoadTop(kBytes);
        QmZBufferProperty* pkZ = QmDynamicCast<QmZBufferProperty>(spTop.Get());
        ASSERT_NE(pkZ, nullptr) << QmStream::LastErrorText();
        // Without the field the property keeps its constructor default, TEST_LESSEQUAL. The file
        // uses TEST_GREATER so that a value read and a default kept cannot be confused.
        EXPECT_EQ(pkZ->GetTestFunction(),
                  uiVersion >= V4_1_0_5 ? QmZBufferProperty::TEST_GREATER : QmZBufferProperty::TEST_LESSEQUAL);
    }
}

TEST(QmRendererSpecificProperty, CopiesHaveNoData) {
    struct Data : QmRendererSpecificData {
        // An arbitrary number that only has to come back unchanged, to show that the source still
        // holds its data after the copy.
        int RendererKind() const override { return 7; }
    };
    QmRef<QmRendererSpecificProperty> spProperty = new QmRendererSpecificProperty;
    spProperty->SetData(new Data);
    // The duplicate starts with no renderer data at all; the data is neither shared nor cloned.
    QmRef<QmObject> spCopy = spProperty->Duplicate();
    EXPECT_EQ(static_cast<QmRendererSpecificProperty*>(spCopy.Get())->GetData(), nullptr);
    EXPECT_EQ(spProperty->GetData()->RendererKind(), 7);
}

TEST(QmTexturingProperty, DefaultSavesSevenEmptySlots) {
    QmRef<QmTexturingProperty> spProperty = new QmTexturingProperty;
    const std::vector<unsigned char> kBytes = SaveTops({spProperty});
    // The record's tail: apply mode 2, N = 7 and seven zero bytes, then the top list.
    const std::size_t uiTail = kBytes.size() - 8;
    const unsigned char aucExpected[15] = {2, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_GT(uiTail, 15u);
    EXPECT_EQ(std::memcmp(kBytes.data() + uiTail - 15, aucExpected, 15), 0);
    EXPECT_FALSE(spProperty->HasExtraMaps());
}

TEST(QmTexturingProperty, OldFilesWithFiveOrFewerMapsAreNotRefusedForMissingLinkCounts) {
    // Hand-laid 3.3.0.12 files (make_fixtures.py): the property, then a later node that links
    // to it; each present map has clamp mode = its position + 1.
    struct Case {
        const char* pcFile;
        std::vector<int> kPresent;  // per index below the used top: 1 present, 0 empty
    };
    // One file with a single map and one where present and empty slots alternate, so that a reader
    // which loses its place at an empty slot is caught by the next present one.
    for (const Case& kCase : {Case{"texturing_1_map_3_3_0_12.qmf", {1}},
                              Case{"texturing_5_maps_3_3_0_12.qmf", {1, 0, 1, 0, 1}}}) {
        const std::string kPath = std::string(VYK_FIXTURES_DIR) + "/engine/" + kCase.pcFile;
        // The stream is kept for the whole case: the pointers below are taken from its top object
        // and hold no reference of their own.
        QmStream kStream;
        ASSERT_TRUE(kStream.LoadFromFile(kPath.c_str())) << kCase.pcFile << ": " << QmStream::LastErrorText();
        auto* pkRoot = QmDynamicCast<QmNode>(kStream.TopObjectAt(0));
        ASSERT_NE(pkRoot, nullptr);
        // Kind 8 is the texturing property, as in the table of defaults above, which is what makes
        // the static cast valid.
        auto* pkProperty = static_cast<QmTexturingProperty*>(pkRoot->FindPropertyOfKind(8));
        ASSERT_NE(pkProperty, nullptr) << kCase.pcFile;
        // The map count is the number of slots in the file, 1 or 5, and is not filled up to the
        // seven slots of a new property.
        ASSERT_EQ(pkProperty->GetMapCount(), kCase.kPresent.size()) << kCase.pcFile;
        for (std::uint32_t i = 0; i < kCase.kPresent.size(); i++) {
            const QmTexturingProperty::Map* pkMap = pkProperty->GetMap(i);
            ASSERT_EQ(pkMap != nullptr, kCase.kPresent[i] != 0) << kCase.pcFile << " " << i;
            if (pkMap) {
                // The clamp mode differs per slot, so a map that landed in the wrong place shows
                // here; slot 2, for example, must hold 3.
                EXPECT_EQ(pkMap->m_uiClamp, i + 1) << kCase.pcFile;
                EXPECT_EQ(pkMap->m_uiFilter, 1u);
                EXPECT_EQ(pkMap->m_ucFlagB, 1u);
                EXPECT_EQ(pkMap->m_sK, -75);
                EXPECT_TRUE(pkMap->m_spTexture == nullptr);
            }
        }
        EXPECT_EQ(pkProperty->GetDecalCount(), 0u);
        // The later node's property link still resolves to the same property.
        auto* pkChild = QmDynamicCast<QmNode>(pkRoot->GetAt(0));
        ASSERT_NE(pkChild, nullptr) << kCase.pcFile;
        // A wrong number of bytes consumed for the maps would shift all that follows, and this
        // link would then be lost or point elsewhere.
        EXPECT_EQ(pkChild->FindPropertyOfKind(8), pkProperty) << kCase.pcFile;
    }
}

TEST(QmTexturingProperty, MapsSaveCopyCompareAndPrint) {
    QmRef<QmTexturingProperty> spProperty = new QmTexturingProperty("base.tga");
    QmTexturingProperty::LumaBumpMap* pkBump = new QmTexturingProperty::LumaBumpMap;
    pkBump->m_spTexture = QmSourceTexture::Create("bump.tga");
    pkBump->m_fLumaScale = 2.0f;
    // A bump map is a derived map with fields of its own, so saving, copying and comparing it must
    // go by its real type. Its slot is number 5, as the lookups below show.
    spProperty->SetMap(QmTexturingProperty::BUMP_INDEX, pkBump);
    // Slot 7 is one past the seven slots of a new property, so setting it makes the list grow to
    // eight.
    spProperty->SetMap(7, new QmTexturingProperty::Map(QmSourceTexture::Create("decal.tga"), 0, 1, 0));
    EXPECT_TRUE(spProperty->HasExtraMaps());

    QmRef<QmObject> spLoaded = LoadTop(SaveTops({spProperty}));
    QmTexturingProperty* pkLoaded = QmDynamicCast<QmTexturingProperty>(spLoaded.Get());
    ASSERT_NE(pkLoaded, nullptr) << QmStream::LastErrorText();
    EXPECT_TRUE(pkLoaded->IsSameAs(spProperty));
    EXPECT_EQ(pkLoaded->GetDecalCount(), 1u);
    EXPECT_EQ(pkLoaded->GetMapCount(), 8u);

    QmRef<QmObject> spCopy = spProperty->Duplicate();
    QmTexturingProperty* pkCopy = static_cast<QmTexturingProperty*>(spCopy.Get());
    // A duplicate shares its textures with the source; just the map objects around them are new.
    EXPECT_EQ(pkCopy->GetMap(0)->m_spTexture.Get(), spProperty->GetMap(0)->m_spTexture.Get());
    EXPECT_NE(dynamic_cast<QmTexturingProperty::LumaBumpMap*>(pkCopy->GetMap(5)), nullptr);
    // Changes the copy's map alone: 3.0 against 2.0 in the source. If both properties shared the
    // map, the change would reach both and they would still compare equal.
    static_cast<QmTexturingProperty::LumaBumpMap*>(pkCopy->GetMap(5))->m_fLumaScale = 3.0f;
    EXPECT_FALSE(pkCopy->IsSameAs(spProperty));

    const QmDebugStrings kLines = Lines(*spProperty);
    // Slot 0 is printed under the decal heading as well. The strings are matched exactly,
    // including the two spaces after m_eFilter.
    EXPECT_TRUE(HasLine(kLines, "MultiTexture Decal Map = 0"));
    EXPECT_TRUE(HasLine(kLines, "MultiTexture Bump Map = 5"));
    EXPECT_TRUE(HasLine(kLines, "MultiTexture Decal Map = 7"));
    EXPECT_TRUE(HasLine(kLines, "m_fLumaScale = 2"));
    EXPECT_TRUE(HasLine(kLines, "m_eFilter  = FILTER_BILERP"));
    EXPECT_TRUE(HasLine(kLines, "m_sK = -75"));
}

TEST(QmTexturingProperty, FilesBeforeTheBumpSlotMoveDecalsUp) {
    // Version 3.3.0.12, N = 7: base, dark, detail, gloss, glow, two decals, each on its own
    // external texture (objects 1-7).
    QmfBytes kBytes;
    // Eight objects: the property as object 0 and seven textures. The header line has to name the
    // old version too, not just the version number.
    kBytes.Header(V3_3_0_12, 8, "Quellmarin File Format, Version 3.3.0.12");
    kBytes.Counted("QmTexturingProperty").Named("t").U16(0).U32(2).U32(7);
    // In this version a 32-bit value says whether a map is present. The links run from 1 to 7 and
    // the other fields are the same for every map, so the texture's file name is what identifies a
    // map afterwards.
    for (int i = 0; i < 7; ++i) kBytes.U32(1).I32(1 + i).U32(3).U32(1).U32(0).I16(0).I16(-75).U8(0).U8(0);
    for (int i = 0; i < 7; ++i) {
        // QmSourceTexture: named part, external flag and name, format preferences, fixed flag.
        kBytes.Counted("QmSourceTexture").Named("").U8(1).Counted("tex" + std::to_string(i) + ".tga");
        kBytes.U32(5).U32(2).U32(3).U8(1);
    }
    kBytes.U32(1).I32(0);
    QmRef<QmObject> spTop = LoadTop(kBytes);
    QmTexturingProperty* pkProperty = QmDynamicCast<QmTexturingProperty>(spTop.Get());
    ASSERT_NE(pkProperty, nullptr) << QmStream::LastErrorText();
    // File positions 0 to 4 keep their slots, slot 5 stays empty for the bump map, and positions 5
    // and 6 move to slots 6 and 7. So tex4 is still in slot 4, while tex6 is found in slot 7.
    EXPECT_EQ(pkProperty->GetMap(5), nullptr);
    ASSERT_NE(pkProperty->GetMap(6), nullptr);
    ASSERT_NE(pkProperty->GetMap(7), nullptr);
    EXPECT_STREQ(static_cast<QmSourceTexture*>(pkProperty->GetMap(7)->m_spTexture.Get())->GetFilename(), "tex6.tga");
    EXPECT_STREQ(static_cast<QmSourceTexture*>(pkProperty->GetMap(4)->m_spTexture.Get())->GetFilename(), "tex4.tga");
    EXPECT_EQ(pkProperty->GetDecalCount(), 2u);
}
