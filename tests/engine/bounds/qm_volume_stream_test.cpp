/*
 * Sends bounding volumes through a real scene stream in memory and back, then repeats this with
 * bytes altered by hand. Save wraps a volume in a small holder object and returns the file's
 * bytes; Load reads such bytes and takes the volume out of the holder again. BodyOffset tells the
 * tests where the volume's kind id lies, so they can check or patch it. Ownership moves along this
 * path: Save consumes the volume it is given, and Load gives its result to the caller.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/bounds/qm_box_bv.h"
#include "engine/bounds/qm_capsule_bv.h"
#include "engine/bounds/qm_half_space_bv.h"
#include "engine/bounds/qm_lozenge_bv.h"
#include "engine/bounds/qm_sphere_bv.h"
#include "engine/bounds/qm_union_bv.h"
#include "engine/scene/qm_object.h"
#include "engine/scene/qm_stream.h"
#include "engine/scene/qm_type_record.h"
#include "engine/scene/qm_xform.h"

namespace {

// A scene object that carries one volume, so volumes can travel through a real scene file.
class QmVolumeHolder : public QmObject {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION
public:
    // The holder owns its volume, so whatever is passed to Save dies with the holder there.
    ~QmVolumeHolder() override { delete m_pkVolume; }
    void LoadFromStream(QmStream& kStream) override {
        QmObject::LoadFromStream(kStream);
        // Reads must follow the order of the writes in SaveToStream: base part first, then the
        // volume, whose kind id decides which class is created.
        m_pkVolume = QmBoundingVolume::CreateFromStream(kStream);
    }
    void SaveToStream(QmStream& kStream) override {
        QmObject::SaveToStream(kStream);
        if (m_pkVolume) m_pkVolume->SaveBody(kStream);
    }
    QmBoundingVolume* m_pkVolume = nullptr;
};
// The creation function is registered under the class name during static initialisation, before
// any test runs, because the loader finds classes by the name stored in the file.
QM_IMPLEMENT_TYPE_RECORD(QmVolumeHolder, QmObject)
QM_IMPLEMENT_CREATE_FUNCTION(QmVolumeHolder)
const int s_iRegistered = QmStream::AddCreateFunction("QmVolumeHolder", QmVolumeHolder::CreateObject);

std::vector<unsigned char> Save(QmBoundingVolume* pkVolume) {
    QmRef<QmVolumeHolder> spHolder = new QmVolumeHolder;
    spHolder->m_pkVolume = pkVolume;
    QmStream kStream;
    kStream.InsertTopObject(spHolder);
    unsigned char* pucBuffer = nullptr;
    std::uint32_t uiSize = 0;
    EXPECT_TRUE(kStream.SaveToMemory(pucBuffer, uiSize));
    // The stream allocates the buffer with new[] and leaves it to the caller, so the bytes are
    // copied out before it is deleted.
    std::vector<unsigned char> kBytes(pucBuffer, pucBuffer + uiSize);
    delete[] pucBuffer;
    return kBytes;
}

// Loads a saved holder back; the volume (or null) is handed to the caller.
std::unique_ptr<QmBoundingVolume> Load(const std::vector<unsigned char>& kBytes, bool* pbOk) {
    QmStream kStream;
    *pbOk = kStream.LoadFromMemory(kBytes.data(), static_cast<std::uint32_t>(kBytes.size()));
    if (!*pbOk || kStream.TopObjectCount() != 1) return nullptr;
    auto* pkHolder = static_cast<QmVolumeHolder*>(kStream.TopObjectAt(0));
    std::unique_ptr<QmBoundingVolume> kVolume(pkHolder->m_pkVolume);
    // Without this the holder's destructor would delete the volume that the unique_ptr now owns.
    pkHolder->m_pkVolume = nullptr;
    return kVolume;
}

// Offset of the volume body: after the header line, version, object count and class name.
size_t BodyOffset() {
    // The fixed fields add 1 + 4 + 4 + 4 = 13 bytes and the class name 14, so the kind id starts
    // 27 bytes after the header text.
    return std::strlen(QmStream::HEADER_TEXT) + 1 + 4 + 4 + 4 + std::strlen("QmVolumeHolder");
}

}  // namespace

TEST(QmVolumeStream, EveryKindRoundTrips) {
    auto* pkUnion = new QmUnionBV;
    pkUnion->AddBoundingVolume(new QmSphereBV(2.0f, QmPoint3(1, 2, 3)));
    auto* pkInner = new QmUnionBV;
    // The axes are given in the order Y, Z, X so that a swapped axis would show up in Equals.
    pkInner->AddBoundingVolume(new QmBoxBV(QmPoint3(1, 2, 3), QmPoint3(4, 5, 6), QmPoint3::UnitY,
                                           QmPoint3::UnitZ, QmPoint3::UnitX));
    pkUnion->AddBoundingVolume(pkInner);
    // The array order is the order of the kind ids, 0 to 5, which the check on uiKind relies on.
    QmBoundingVolume* apkVolumes[] = {
        new QmSphereBV, new QmBoxBV,
        new QmCapsuleBV(0.5f, 3.0f, QmPoint3(1, 1, 1), QmPoint3::UnitZ),
        new QmLozengeBV(0.5f, QmPoint3(0, 1, 0), QmPoint3::UnitX, 2.0f, QmPoint3::UnitZ, 3.0f),
        pkUnion, new QmHalfSpaceBV(QmPoint3(0, 0, 2), QmPoint3(0, 0, 5))};
    // Body sizes in bytes without the kind id: the sphere's 16 are four floats, radius and centre.
    // The 0 marks the union, whose size depends on its children and is not checked.
    const size_t auiBodyBytes[] = {16, 60, 32, 48, 0, 28};
    for (size_t i = 0; i < 6; i++) {
        // The copy has to be made first, since Save destroys the volume it receives.
        std::unique_ptr<QmBoundingVolume> kOriginal(apkVolumes[i]->Duplicate());
        const auto kBytes = Save(apkVolumes[i]);
        if (auiBodyBytes[i]) {
            // kind id, body, then the top-object list (count and one index).
            EXPECT_EQ(kBytes.size(), BodyOffset() + 4 + auiBodyBytes[i] + 8) << i;
        }
        std::uint32_t uiKind;
        // The id may lie at an unaligned address, so it is copied out rather than read through a
        // pointer.
        std::memcpy(&uiKind, &kBytes[BodyOffset()], 4);
        EXPECT_EQ(uiKind, i);
        bool bOk;
        auto kLoaded = Load(kBytes, &bOk);
        ASSERT_TRUE(bOk) << QmStream::LastErrorText() << " kind " << i << " size " << kBytes.size();
        ASSERT_TRUE(kLoaded) << i;
        EXPECT_TRUE(kLoaded->Equals(*kOriginal)) << i;
    }
}

TEST(QmVolumeStream, UnknownKindGivesNullAndReadsOnlyTheId) {
    auto kBytes = Save(new QmSphereBV);
    // Valid ids run from 0 to 5, so 6 is the first unknown one.
    const std::uint32_t uiBad = 6;
    std::memcpy(&kBytes[BodyOffset()], &uiBad, 4);
    // Drop the sphere body: the reader must not consume it, so the top list follows the id.
    kBytes.erase(kBytes.begin() + static_cast<long>(BodyOffset() + 4),
                 kBytes.begin() + static_cast<long>(BodyOffset() + 20));
    bool bOk;
    auto kLoaded = Load(kBytes, &bOk);
    EXPECT_TRUE(bOk) << QmStream::LastErrorText();
    EXPECT_FALSE(kLoaded);
}

// A file could nest unions without bound and recurse the reader off its stack.
TEST(QmVolumeStream, DeeplyNestedUnionsAreRefused) {
    std::vector<unsigned char> kBytes = Save(new QmUnionBV);
    // Replace the empty union's count 0 by a chain of 1000 unions of one child each.
    const size_t uiCount = BodyOffset() + 4;
    // The chain is the count of the outer union, then the kind id of its child, then that child's
    // count, and so on. Each pair {1, 4} therefore means one child, which is a union.
    std::vector<unsigned char> kChain;
    for (int i = 0; i < 1000; i++) {
        const std::uint32_t auiPair[2] = {1, 4};
        kChain.insert(kChain.end(), reinterpret_cast<const unsigned char*>(auiPair),
                      reinterpret_cast<const unsigned char*>(auiPair) + 8);
    }
    // The innermost union gets count 0, so the file is well formed apart from its depth and only
    // the nesting can cause the refusal.
    const std::uint32_t uiZero = 0;
    kChain.insert(kChain.end(), reinterpret_cast<const unsigned char*>(&uiZero),
                  reinterpret_cast<const unsigned char*>(&uiZero) + 4);
    kBytes.erase(kBytes.begin() + static_cast<long>(uiCount), kBytes.begin() + static_cast<long>(uiCount + 4));
    kBytes.insert(kBytes.begin() + static_cast<long>(uiCount), kChain.begin(), kChain.end());
    bool bOk;
    auto kLoaded = Load(kBytes, &bOk);
    EXPECT_FALSE(bOk);
    EXPECT_EQ(QmStream::LastErrorCode(), QmStream::ERROR_DAMAGED);
}

TEST(QmVolumeStream, HugeUnionCountIsRefused) {
    std::vector<unsigned char> kBytes = Save(new QmUnionBV);
    // The count is 2^30 while no child data follows. Multiplied by a four-byte element size it
    // would wrap to 0 in 32 bits, so the count itself has to be rejected.
    const std::uint32_t uiHuge = 0x40000000;
    std::memcpy(&kBytes[BodyOffset() + 4], &uiHuge, 4);
    bool bOk;
    Load(kBytes, &bOk);
    EXPECT_FALSE(bOk);
}
