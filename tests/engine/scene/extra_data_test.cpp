// Named objects, extra data and duplication.

#include <gtest/gtest.h>

#include "engine/scene/qm_extra_data.h"
#include "engine/scene/qm_node.h"
#include "engine/scene/qm_stream.h"
#include "engine/scene/qmf_bytes.h"

namespace {
// SaveToMemory hands over an array that the caller must free, so the bytes are copied into a
// vector and the array is released with delete[] before returning.
std::vector<unsigned char> Save(QmObject* pkTop) {
    QmStream kStream;
    kStream.InsertTopObject(pkTop);
    unsigned char* pucBuffer = nullptr;
    std::uint32_t uiSize = 0;
    EXPECT_TRUE(kStream.SaveToMemory(pucBuffer, uiSize));
    std::vector<unsigned char> kBytes(pucBuffer, pucBuffer + uiSize);
    delete[] pucBuffer;
    return kBytes;
}

// The record bytes after the frame's header (first record) up to the top list.
std::vector<unsigned char> FirstRecord(const std::vector<unsigned char>& kFile) {
    const std::size_t uiStart = std::strlen(QmStream::HEADER_TEXT) + 1 + 8;
    // The eight bytes cut from the end are a top list with exactly one entry: a four-byte count
    // and a four-byte object index. The result is a single record only when the file holds one
    // object.
    return std::vector<unsigned char>(kFile.begin() + static_cast<long>(uiStart), kFile.end() - 8);
}
}  // namespace

TEST(QmExtraData, StringExtraDataSizeAndFileForm) {
    QmRef<QmStringExtraData> spExtra = new QmStringExtraData("abc");
    EXPECT_EQ(spExtra->GetSize(), 7u);
    QmfBytes kExpected;
    // The size field counts the payload that follows it: four bytes of string length plus three
    // characters make 7.
    kExpected.Counted("QmStringExtraData").I32(-1).U32(7).Counted("abc");
    EXPECT_EQ(FirstRecord(Save(spExtra)), kExpected.Get());
}

TEST(QmExtraData, VertWeightsSizeFileFormAndCopy) {
    const float afWeights[3] = {0.25f, 0.5f, 1.0f};
    QmRef<QmVertWeightsExtraData> spExtra = new QmVertWeightsExtraData(3, afWeights);
    EXPECT_EQ(spExtra->GetSize(), 14u);
    QmfBytes kExpected;
    // Here the payload is the two-byte weight count plus three four-byte floats, 2 + 3 * 4 = 14.
    kExpected.Counted("QmVertWeightsExtraData").I32(-1).U32(14).U16(3).Floats({0.25f, 0.5f, 1.0f});
    EXPECT_EQ(FirstRecord(Save(spExtra)), kExpected.Get());
    QmRef<QmObject> spCopy = spExtra->Duplicate();
    EXPECT_NE(spCopy.Get(), spExtra.Get());
    EXPECT_TRUE(spCopy->IsSameAs(spExtra));
    EXPECT_EQ(static_cast<QmVertWeightsExtraData*>(spCopy.Get())->Weights()[2], 1.0f);
}

TEST(QmExtraData, PlainPayloadsCompareByBytes) {
    const unsigned char aucA[4] = {1, 2, 3, 4};
    const unsigned char aucB[4] = {1, 2, 3, 5};
    QmRef<QmExtraData> spA = new QmExtraData;
    QmRef<QmExtraData> spB = new QmExtraData;
    spA->SetPayload(aucA, 4);
    spB->SetPayload(aucB, 4);
    // Both payloads are four bytes long and differ only in the last one, so comparing lengths or
    // leading bytes would not tell them apart.
    EXPECT_FALSE(spA->IsSameAs(spB));
    spB->SetPayload(aucA, 4);
    EXPECT_TRUE(spA->IsSameAs(spB));
}

TEST(QmObjectNET, DuplicateReversesTheExtraDataChain) {
    QmRef<QmNode> spNode = new QmNode;
    // Each prepend goes to the head, so adding C, B, A makes the source chain read A, B, C; the
    // copy must read the other way round.
    for (const char* pc : {"C", "B", "A"}) spNode->PrependExtraData(new QmStringExtraData(pc));
    QmRef<QmNode> spCopy = static_cast<QmNode*>(spNode->Duplicate());
    std::string kOrder;
    for (QmExtraData* pk = spCopy->FirstExtraData(); pk; pk = pk->GetNext()) {
        kOrder += static_cast<QmStringExtraData*>(pk)->Value();
    }
    EXPECT_EQ(kOrder, "CBA");
}

TEST(QmObjectNET, CopyModeDecidesTheCopysName) {
    // The copy mode is static and outlives this test, so it is kept here and put back at the end;
    // otherwise later tests would duplicate under mode 2.
    const int iOld = QmObjectNET::CopyMode();
    QmRef<QmNode> spNamed = new QmNode;
    spNamed->AssignName("car");
    QmRef<QmNode> spUnnamed = new QmNode;
    struct Case {
        int iMode;
        const char* pcExpected;
    };
    for (const Case& kCase : {Case{0, nullptr}, Case{1, "car"}, Case{2, "car$"}}) {
        QmObjectNET::SetCopyMode(kCase.iMode);
        QmRef<QmNode> spCopy = static_cast<QmNode*>(spNamed->Duplicate());
        if (kCase.pcExpected) {
            EXPECT_STREQ(spCopy->NameString(), kCase.pcExpected);
        } else {
            EXPECT_EQ(spCopy->NameString(), nullptr);
        }
        // No mode makes up a name for an unnamed source: mode 2 also gives null here, not a bare
        // "$".
        QmRef<QmNode> spUnnamedCopy = static_cast<QmNode*>(spUnnamed->Duplicate());
        EXPECT_EQ(spUnnamedCopy->NameString(), nullptr);
    }
    QmObjectNET::SetCopyMode(iOld);
}

TEST(QmObjectNET, RemoveExtraDataUnlinksOnlyChainMembers) {
    QmRef<QmNode> spNode = new QmNode;
    QmStringExtraData* pkA = new QmStringExtraData("a");
    QmStringExtraData* pkB = new QmStringExtraData("b");
    spNode->PrependExtraData(pkA);
    spNode->PrependExtraData(pkB);
    QmRef<QmExtraData> spStranger = new QmStringExtraData("x");
    spNode->RemoveExtraData(spStranger);
    EXPECT_EQ(spNode->FirstExtraData(), pkB);
    // Removal drops the chain's reference, so this one keeps pkA alive for the count check below,
    // where spHoldA is the only holder left.
    QmRef<QmExtraData> spHoldA = pkA;
    spNode->RemoveExtraData(pkA);
    EXPECT_EQ(pkB->GetNext(), nullptr);
    EXPECT_EQ(pkA->GetRefCount(), 1u);
}
