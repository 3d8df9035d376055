// Byte records of the single-key-array controllers, the texture-coordinate and look-at
// controllers and the particle modifiers, laid out field by field from the file format: each
// object gets a distinct value in every streamed field, its saved file is compared with the
// expected bytes, and the expected bytes load back into the same fields. A reader and a writer
// that swap two fields alike fail here.

#include "anim_test_support.h"
#include "engine/anim/qm_key_data.h"
#include "engine/anim/qm_particle_modifiers.h"
#include "engine/anim/qm_property_controllers.h"
#include "engine/anim/qm_texture_controllers.h"
#include "engine/anim/qm_transform_controllers.h"
#include "engine/scene/qm_node.h"

namespace {

// Flags of a new controller: active (bit 3) and the default cycle bits.
constexpr std::uint16_t kNewControllerFlags = 12;
constexpr float kLayoutFrequency = 2.0f;
constexpr float kLayoutPhase = 0.25f;

// The time controller part with the frequency and phase above, no next controller, no target.
QmfBytes& LayoutBase(QmfBytes& k, const char* pcClass, std::uint16_t usFlags, float fLo, float fHi) {
    return k.Counted(pcClass).I32(-1).U16(usFlags).F32(kLayoutFrequency).F32(kLayoutPhase).F32(fLo).F32(fHi).I32(-1);
}

void SetLayoutTiming(QmTimeController* pk) {
    pk->SetFrequency(kLayoutFrequency);
    pk->SetPhase(kLayoutPhase);
}

// The file of the records: header, the records, a top list naming the first.
std::vector<unsigned char> LayoutFile(std::uint32_t uiObjects, const QmfBytes& kRecords) {
    QmfBytes k;
    k.Header(AnimTest::kVersion, uiObjects).Bytes(kRecords.Data(), kRecords.Size()).U32(1).I32(0);
    return k.Get();
}

template <class T>
T* LayoutLoaded(const std::vector<unsigned char>& kBytes, QmRef<QmObject>& spKeep) {
    spKeep = AnimTest::LoadTop(kBytes);
    return QmDynamicCast<T>(spKeep.Get());
}

void ExpectLayoutTiming(const QmTimeController* pk, float fLo, float fHi) {
    EXPECT_EQ(pk->GetFrequency(), kLayoutFrequency);
    EXPECT_EQ(pk->GetPhase(), kLayoutPhase);
    EXPECT_EQ(pk->GetBeginKeyTime(), fLo);
    EXPECT_EQ(pk->GetEndKeyTime(), fHi);
}

}  // namespace

TEST(QmAnimRecordLayout, KeyArrayControllersStreamTheirDataLinkAfterTheBase) {
    // Alpha and roll: the float data link; the data follows as the second record.
    for (const char* pcClass : {"QmAlphaController", "QmRollController"}) {
        SCOPED_TRACE(pcClass);
        QmRef<QmFloatController> sp;
        if (std::string(pcClass) == "QmAlphaController") {
            sp = new QmAlphaController;
        } else {
            sp = new QmRollController;
        }
        sp->ReplaceKeys(2, AnimTest::FloatKeys({1.5f, 3.0f}, {0.5f, 0.75f}), KEYTYPE_LINEAR);
        SetLayoutTiming(sp);
        QmfBytes k;
        LayoutBase(k, pcClass, kNewControllerFlags, 1.5f, 3.0f).I32(1);
        k.Counted("QmFloatData").U32(2).U32(KEYTYPE_LINEAR).Floats({1.5f, 0.5f, 3.0f, 0.75f});
        const std::vector<unsigned char> kFile = LayoutFile(2, k);
        EXPECT_EQ(AnimTest::SaveBytes(sp), kFile);
        QmRef<QmObject> spKeep;
        auto* p = LayoutLoaded<QmFloatController>(kFile, spKeep);
        ASSERT_NE(p, nullptr);
        ExpectLayoutTiming(p, 1.5f, 3.0f);
        std::uint32_t uiCount = 0, uiType = 0;
        const QmAnimKey* pkKeys = p->GetKeys(uiCount, uiType);
        ASSERT_EQ(uiCount, 2u);
        EXPECT_EQ(uiType, static_cast<std::uint32_t>(KEYTYPE_LINEAR));
        EXPECT_EQ(static_cast<const QmFloatKey*>(QmKeyTables::KeyAt(const_cast<QmAnimKey*>(pkKeys), 1))->m_fValue,
                  0.75f);
    }
    {
        // Material colour: the colour selector in bits 4 to 6 of the flags; position data.
        QmRef<QmMaterialColorController> sp = new QmMaterialColorController;
        sp->ReplaceKeys(1, AnimTest::PosKeys({2.0f}, {{0.1f, 0.2f, 0.3f}}), KEYTYPE_LINEAR);
        sp->SetField(3);
        SetLayoutTiming(sp);
        QmfBytes k;
        LayoutBase(k, "QmMaterialColorController", kNewControllerFlags | (3 << 4), 2.0f, 2.0f).I32(1);
        k.Counted("QmPosData").U32(1).U32(KEYTYPE_LINEAR).Floats({2.0f, 0.1f, 0.2f, 0.3f});
        const std::vector<unsigned char> kFile = LayoutFile(2, k);
        EXPECT_EQ(AnimTest::SaveBytes(sp), kFile);
        QmRef<QmObject> spKeep;
        auto* p = LayoutLoaded<QmMaterialColorController>(kFile, spKeep);
        ASSERT_NE(p, nullptr);
        ExpectLayoutTiming(p, 2.0f, 2.0f);
        EXPECT_EQ(p->GetField(), 3);
    }
    {
        // Visibility: the data link; the data holds (time, visible byte) pairs without a type.
        QmRef<QmVisController> sp = new QmVisController;
        sp->ReplaceKeys(new QmVisKey[2]{{0.5f, true}, {2.5f, false}}, 2, true);
        SetLayoutTiming(sp);
        QmfBytes k;
        LayoutBase(k, "QmVisController", kNewControllerFlags, 0.5f, 2.5f).I32(1);
        k.Counted("QmVisData").U32(2).F32(0.5f).U8(1).F32(2.5f).U8(0);
        const std::vector<unsigned char> kFile = LayoutFile(2, k);
        EXPECT_EQ(AnimTest::SaveBytes(sp), kFile);
        QmRef<QmObject> spKeep;
        auto* p = LayoutLoaded<QmVisController>(kFile, spKeep);
        ASSERT_NE(p, nullptr);
        ExpectLayoutTiming(p, 0.5f, 2.5f);
        ASSERT_NE(p->GetData(), nullptr);
        std::uint32_t uiCount = 0;
        const QmVisKey* pkKeys = p->GetData()->GetKeys(uiCount);
        ASSERT_EQ(uiCount, 2u);
        EXPECT_EQ(pkKeys[1].m_fTime, 2.5f);
        EXPECT_TRUE(pkKeys[0].m_bVisible);
        EXPECT_FALSE(pkKeys[1].m_bVisible);
    }
}

TEST(QmAnimRecordLayout, TextureCoordinateAndLookAtControllersStreamTheirOwnFields) {
    {
        // UV: the texture set, then the data link; the data's four groups in the order U
        // offset, V offset, U tiling, V tiling, each a count and, when not 0, type and keys.
        QmRef<QmUVController> sp = new QmUVController;
        sp->SetTextureSet(3);
        sp->SetVOffsetKeys(AnimTest::FloatKeys({0.0f, 4.0f}, {1.0f, 2.0f}), 2, KEYTYPE_LINEAR, true);
        SetLayoutTiming(sp);
        QmfBytes k;
        LayoutBase(k, "QmUVController", kNewControllerFlags, 0.0f, 4.0f).U16(3).I32(1);
        k.Counted("QmUVData").U32(0).U32(2).U32(KEYTYPE_LINEAR).Floats({0.0f, 1.0f, 4.0f, 2.0f}).U32(0).U32(0);
        const std::vector<unsigned char> kFile = LayoutFile(2, k);
        EXPECT_EQ(AnimTest::SaveBytes(sp), kFile);
        QmRef<QmObject> spKeep;
        auto* p = LayoutLoaded<QmUVController>(kFile, spKeep);
        ASSERT_NE(p, nullptr);
        ExpectLayoutTiming(p, 0.0f, 4.0f);
        EXPECT_EQ(p->GetTextureSet(), 3);
        ASSERT_NE(p->GetUVData(), nullptr);
        std::uint32_t uiCount = 0, uiType = 0;
        p->GetUVData()->GetUOffsetKeys(uiCount, uiType);
        EXPECT_EQ(uiCount, 0u);
        p->GetUVData()->GetVOffsetKeys(uiCount, uiType);
        EXPECT_EQ(uiCount, 2u);
    }
    {
        // Look-at: flip in bit 4 and the axis in bits 5-6 of the flags, then the link of the
        // object looked at, which follows as the second record.
        QmRef<QmLookAtController> sp = new QmLookAtController;
        QmRef<QmNode> spAim = new QmNode;
        spAim->AssignName("aim");
        sp->SetLookAt(spAim);
        sp->SetFlip(true);
        sp->SetAxis(2);
        sp->SetKeyRange(1.0f, 5.0f);
        SetLayoutTiming(sp);
        QmfBytes k;
        LayoutBase(k, "QmLookAtController", kNewControllerFlags | 0x10 | (2 << 5), 1.0f, 5.0f).I32(1);
        k.Counted("QmNode").Named("aim").Spatial(spAim->GetFlags()).U32(0).U32(0);
        EXPECT_EQ(AnimTest::SaveBytes(sp), LayoutFile(2, k));
        // The look-at object is held by a plain pointer: a file that keeps it alive lists it as
        // a top object too.
        QmfBytes kBoth;
        kBoth.Header(AnimTest::kVersion, 2).Bytes(k.Data(), k.Size()).U32(2).I32(0).I32(1);
        QmStream kStream;
        ASSERT_TRUE(kStream.LoadFromMemory(kBoth.Data(), kBoth.Size())) << QmStream::LastErrorText();
        auto* p = QmDynamicCast<QmLookAtController>(kStream.TopObjectAt(0));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetLookAt(), kStream.TopObjectAt(1));
        ExpectLayoutTiming(p, 1.0f, 5.0f);
        EXPECT_TRUE(p->GetFlip());
        EXPECT_EQ(p->GetAxis(), 2);
        ASSERT_NE(p->GetLookAt(), nullptr);
        EXPECT_STREQ(p->GetLookAt()->NameString(), "aim");
    }
}

TEST(QmAnimRecordLayout, ParticleModifiersStreamTheirFieldsAfterTheChainLinks) {
    // Every modifier starts with the next-modifier and controller links (none here).
    auto modifierBase = [](QmfBytes& k, const char* pcClass) -> QmfBytes& { return k.Counted(pcClass).I32(-1).I32(-1); };
    {
        QmRef<QmParticleBomb> sp = new QmParticleBomb;
        sp->m_fDecay = 1.5f;
        sp->m_fDuration = 2.5f;
        sp->m_fImpulse = 3.5f;
        sp->m_fStart = 4.5f;
        sp->m_eDecayType = QmParticleBomb::BOMB_DECAY_EXPONENTIAL;
        sp->m_eSymmetry = QmParticleBomb::BOMB_CYLINDRICAL;
        sp->m_kPosition = {1, 2, 3};
        sp->m_kDirection = {4, 5, 6};
        QmfBytes k;
        modifierBase(k, "QmParticleBomb").Floats({1.5f, 2.5f, 3.5f, 4.5f}).U32(2).U32(1).Floats({1, 2, 3, 4, 5, 6});
        const std::vector<unsigned char> kFile = LayoutFile(1, k);
        EXPECT_EQ(AnimTest::SaveBytes(sp), kFile);
        QmRef<QmObject> spKeep;
        auto* p = LayoutLoaded<QmParticleBomb>(kFile, spKeep);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->m_fDecay, 1.5f);
        EXPECT_EQ(p->m_fDuration, 2.5f);
        EXPECT_EQ(p->m_fImpulse, 3.5f);
        EXPECT_EQ(p->m_fStart, 4.5f);
        EXPECT_EQ(p->m_eDecayType, 2u);
        EXPECT_EQ(p->m_eSymmetry, 1u);
        EXPECT_EQ(p->m_kPosition, QmPoint3(1, 2, 3));
        EXPECT_EQ(p->m_kDirection, QmPoint3(4, 5, 6));
    }
    {
        QmRef<QmParticleGrowFade> sp = new QmParticleGrowFade;
        sp->m_fGrowTime = 0.25f;
        sp->m_fFadeTime = 0.75f;
        QmfBytes k;
        modifierBase(k, "QmParticleGrowFade").Floats({0.25f, 0.75f});
        const std::vector<unsigned char> kFile = LayoutFile(1, k);
        EXPECT_EQ(AnimTest::SaveBytes(sp), kFile);
        QmRef<QmObject> spKeep;
        auto* p = LayoutLoaded<QmParticleGrowFade>(kFile, spKeep);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->m_fGrowTime, 0.25f);
        EXPECT_EQ(p->m_fFadeTime, 0.75f);
    }
    {
        QmRef<QmParticleRotation> sp = new QmParticleRotation;
        sp->m_bRandomAxis = true;
        sp->m_kInitialAxis = {0, 0.6f, 0.8f};
        sp->m_fRotationSpeed = 3.0f;
        QmfBytes k;
        modifierBase(k, "QmParticleRotation").U8(1).Floats({0, 0.6f, 0.8f}).F32(3.0f);
        const std::vector<unsigned char> kFile = LayoutFile(1, k);
        EXPECT_EQ(AnimTest::SaveBytes(sp), kFile);
        QmRef<QmObject> spKeep;
        auto* p = LayoutLoaded<QmParticleRotation>(kFile, spKeep);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->m_bRandomAxis);
        EXPECT_EQ(p->m_kInitialAxis, QmPoint3(0, 0.6f, 0.8f));
        EXPECT_EQ(p->m_fRotationSpeed, 3.0f);
    }
    {
        // Colour: the colour data's link; the data follows.
        QmRef<QmParticleColorModifier> sp = new QmParticleColorModifier;
        sp->SetColorData(new QmColorData);
        QmfBytes k;
        modifierBase(k, "QmParticleColorModifier").I32(1);
        k.Counted("QmColorData").U32(0);
        const std::vector<unsigned char> kFile = LayoutFile(2, k);
        EXPECT_EQ(AnimTest::SaveBytes(sp), kFile);
        QmRef<QmObject> spKeep;
        auto* p = LayoutLoaded<QmParticleColorModifier>(kFile, spKeep);
        ASSERT_NE(p, nullptr);
        EXPECT_NE(p->GetColorData(), nullptr);
    }
    {
        // Meshes: the used size of the array, then one link each; an empty slot is -1.
        QmRef<QmParticleMeshModifier> sp = new QmParticleMeshModifier;
        QmNode* pkFirst = new QmNode;
        pkFirst->AssignName("m0");
        sp->AddMesh(pkFirst);
        sp->AddMesh(nullptr);
        QmNode* pkThird = new QmNode;
        pkThird->AssignName("m2");
        sp->AddMesh(pkThird);
        ASSERT_EQ(sp->GetMeshCount(), 3u) << "a null mesh keeps its slot";
        QmfBytes k;
        modifierBase(k, "QmParticleMeshModifier").U32(3).I32(1).I32(-1).I32(2);
        k.Counted("QmNode").Named("m0").Spatial(pkFirst->GetFlags()).U32(0).U32(0);
        k.Counted("QmNode").Named("m2").Spatial(pkThird->GetFlags()).U32(0).U32(0);
        const std::vector<unsigned char> kFile = LayoutFile(3, k);
        EXPECT_EQ(AnimTest::SaveBytes(sp), kFile);
        QmRef<QmObject> spKeep;
        auto* p = LayoutLoaded<QmParticleMeshModifier>(kFile, spKeep);
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(p->GetMeshCount(), 3u);
        EXPECT_STREQ(p->GetMeshAt(0)->NameString(), "m0");
        EXPECT_EQ(p->GetMeshAt(1), nullptr);
        EXPECT_STREQ(p->GetMeshAt(2)->NameString(), "m2");
    }
}
