// Batch transforms and processor classification.

#include <gtest/gtest.h>

#include "engine/scene/qm_batch_transform.h"

using namespace QmBatchTransform;

// Runs the batch routines over two points and compares them with each other and with the
// single-point transform, then feeds made-up processor flags to the classifier. Rotation,
// translation and scale are all set, so a point routine that drops one of them disagrees with the
// rest.
TEST(QmBatchTransform, PortablePairIsInstalledAndBothPairsAgree) {
    EXPECT_EQ(PointsRoutine(), &PortablePoints);
    EXPECT_EQ(VectorsRoutine(), &PortableVectors);
    QmMatrix3x3 kRotate;
    kRotate.MakeZRotation(0.5f);
    const QmXform kXform(kRotate, QmPoint3(1, 2, 3), 2.0f);
    const QmPoint3 akIn[2] = {QmPoint3(1, 0, 0), QmPoint3(-2, 5, 0.5f)};
    QmPoint3 akPortable[2], akScaled[2], akVectors[2];
    TransformPoints(2, akIn, akPortable, kXform);
    ScaledPoints(2, akIn, akScaled, kXform);
    TransformVectors(2, akIn, akVectors, kXform);
    for (int i = 0; i < 2; ++i) {
        EXPECT_LT((akPortable[i] - akScaled[i]).Length(), 1e-5f);
        EXPECT_LT((akPortable[i] - kXform.TransformPoint(akIn[i])).Length(), 1e-5f);
        // Vectors get the rotation only: neither the scale of 2 nor the translation may show in
        // the result.
        EXPECT_LT((akVectors[i] - kRotate * akIn[i]).Length(), 1e-6f);
    }
    // With a count of zero the output must not be written, so this marker value has to survive.
    QmPoint3 kUntouched(9, 9, 9);
    TransformPoints(0, akIn, &kUntouched, kXform);
    EXPECT_EQ(kUntouched, QmPoint3(9, 9, 9));
}

TEST(QmBatchTransform, ProcessorClassification) {
    constexpr std::uint32_t MMX = 1u << 23, CMOV = 1u << 15, SSE = 1u << 25;
    struct Case {
        bool bCpuid;
        bool bExtended;
        std::uint32_t uiExtendedEdx;
        std::uint32_t uiEdx;
        int iKind;
    };
    const Case akCases[] = {
        {false, false, 0, 0, PROCESSOR_UNSUPPORTED},
        {true, false, 0, 0, PROCESSOR_PENTIUM},
        {true, false, 0, MMX, PROCESSOR_PENTIUM_MMX},
        {true, false, 0, CMOV, PROCESSOR_PENTIUM_PRO},
        {true, false, 0, MMX | CMOV, PROCESSOR_PENTIUM_II},
        {true, true, 0, MMX | CMOV | SSE, PROCESSOR_PENTIUM_III},
        {true, true, 1u << 31, MMX | CMOV | SSE, PROCESSOR_3DNOW},
    };
    // The last two rows differ only in extended bit 31, which therefore decides over the SSE bit.
    for (const Case& kCase : akCases) {
        EXPECT_EQ(ClassifyProcessor(kCase.bCpuid, kCase.bExtended, kCase.uiExtendedEdx, kCase.uiEdx), kCase.iKind);
    }
    EXPECT_NE(ProcessorName(), nullptr);
}
