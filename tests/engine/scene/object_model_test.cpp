// The object model: reference counting, type records, duplication and debug lines.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/scene/qm_extra_data.h"
#include "engine/scene/qm_node.h"
#include "engine/scene/qm_object.h"

// Tests counted ownership, type records, comparison, copying and debug text on small objects that
// each test builds for itself. Objects start with no references and live as long as some QmRef
// holds them, so a raw pointer kept beside a QmRef is only usable while that holder exists. QmNode
// serves most object tests because several bases lie above it. The line makers are first checked
// alone as plain text functions, then the last test reads the lines a node appends to a list.
TEST(QmRefObject, ReleasingTheLastReferenceDestroysTheObject) {
    // The live count covers the whole process, so the test compares against a baseline instead of
    // an absolute number.
    const std::uint32_t uiBefore = QmRefObject::LiveObjectCount();
    QmExtraData* pkExtra = new QmExtraData;
    EXPECT_EQ(pkExtra->GetRefCount(), 0u);
    EXPECT_EQ(QmRefObject::LiveObjectCount(), uiBefore + 1);
    {
        QmRef<QmExtraData> spExtra = pkExtra;
        EXPECT_EQ(pkExtra->GetRefCount(), 1u);
    }
    // Leaving the block took the count from 1 to 0 and destroyed the object. pkExtra dangles from
    // here on, so only the static counter may be asked.
    EXPECT_EQ(QmRefObject::LiveObjectCount(), uiBefore);
}

TEST(QmRef, SelfAssignmentKeepsASoleHolderAlive) {
    QmRef<QmExtraData> spExtra = new QmExtraData;
    QmExtraData* pkRaw = spExtra;
    // The holder has the only reference. Releasing the old pointer before taking the new one would
    // drop the count to 0 and destroy the object being assigned.
    spExtra = pkRaw;
    QmRef<QmExtraData>& spSame = spExtra;
    spExtra = spSame;
    EXPECT_EQ(spExtra.Get(), pkRaw);
    EXPECT_EQ(pkRaw->GetRefCount(), 1u);
}

TEST(QmObject, TypeRecordsWalkTheirBases) {
    QmRef<QmNode> spNode = new QmNode;
    EXPECT_TRUE(spNode->IsDerivedFrom(QmNode::ms_kTypeRecord));
    EXPECT_TRUE(spNode->IsDerivedFrom(QmAVObject::ms_kTypeRecord));
    EXPECT_TRUE(spNode->IsDerivedFrom(QmObject::ms_kTypeRecord));
    // IsDerivedFrom accepts the object's own class and its bases; QmExtraData is not on that
    // chain.
    EXPECT_FALSE(spNode->IsDerivedFrom(QmExtraData::ms_kTypeRecord));
    EXPECT_TRUE(spNode->IsExactly(QmNode::ms_kTypeRecord));
    EXPECT_FALSE(spNode->IsExactly(QmAVObject::ms_kTypeRecord));
    EXPECT_STREQ(QmAVObject::ms_kTypeRecord.m_pkBase->m_pcName, "QmObjectNET");
    // The null base ends the walk up the chain.
    EXPECT_EQ(QmObject::ms_kTypeRecord.m_pkBase, nullptr);
}

TEST(QmObject, SameClassWithoutMembersIsSameAndNullIsNot) {
    QmRef<QmNode> spA = new QmNode;
    QmRef<QmNode> spB = new QmNode;
    // These are two separate unnamed nodes, so equality here goes by content, not by address.
    EXPECT_TRUE(spA->IsSameAs(spB));
    EXPECT_FALSE(spA->IsSameAs(nullptr));
    spB->AssignName("b");
    EXPECT_FALSE(spA->IsSameAs(spB));
}

// A class that does not override MakeDuplicate is shared by a deep copy.
class QmSharedTestObject : public QmObject {};

TEST(QmObject, DuplicateOfASharedClassIsTheObjectItself) {
    QmRef<QmObject> spObject = new QmSharedTestObject;
    EXPECT_EQ(spObject->Duplicate(), spObject.Get());
}

TEST(QmObject, CloneByStreamingGivesADistinctEqualObject) {
    QmRef<QmNode> spNode = new QmNode;
    spNode->AssignName("root");
    spNode->SetTranslate(QmPoint3(1.0f, 2.0f, 3.0f));
    QmRef<QmNode> spClone;
    spNode->CloneByStreaming(spClone);
    ASSERT_TRUE(spClone);
    EXPECT_NE(spClone.Get(), spNode.Get());
    EXPECT_TRUE(spClone->IsSameAs(spNode));
    // A count of 1 means spClone is the only holder and nothing used while cloning kept a
    // reference.
    EXPECT_EQ(spClone->GetRefCount(), 1u);
}

TEST(QmDebugLines, FormatsOfTheLineMakers) {
    struct Case {
        std::string kLine;
        const char* pcExpected;
    };
    // The extremes catch a wrong signedness: 4294967295 read as a signed 32-bit value would print
    // -1. The lowest long is written as a subtraction because 2147483648 does not fit a 32-bit
    // int.
    const Case akCases[] = {
        {MakeDebugHeader("QmNode"), "--- QmNode ---"},
        {MakeDebugBoolLine("m_bVisual", false), "m_bVisual = false"},
        {MakeDebugBoolLine("m_bVisual", true), "m_bVisual = true"},
        {MakeDebugStringLine("m_pName", nullptr), "m_pName = NULL"},
        {MakeDebugStringLine("m_pName", "car"), "m_pName = car"},
        {MakeDebugByteLine("b", 200), "b = 200"},
        {MakeDebugShortLine("s", -75), "s = -75"},
        {MakeDebugUShortLine("u", 65535), "u = 65535"},
        {MakeDebugIntLine("i", -1), "i = -1"},
        {MakeDebugUIntLine("m", 4294967295u), "m = 4294967295"},
        {MakeDebugLongLine("l", -2147483647 - 1), "l = -2147483648"},
        {MakeDebugFloatLine("f", 0.5f), "f = 0.5"},
        {MakeDebugCharLine("c", 'x'), "c = x"},
    };
    for (const Case& kCase : akCases) EXPECT_EQ(kCase.kLine, kCase.pcExpected);
}

// A line buffer sized for 32-bit values (16 characters for a pointer beyond its name) would
// overflow; a 64-bit address, a long name or a wide number must come out whole.
TEST(QmDebugLines, DebugTextOverflowingFixedBuffersOn64Bit) {
    const void* pvAddress = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(0x7ffd12345678abcdull));
    const std::string kPointer = MakeDebugPointerLine("this", pvAddress);
    // The address alone takes 18 characters, "0x" and 16 digits. It is only printed, never
    // dereferenced.
    EXPECT_EQ(kPointer, "this = 0x7ffd12345678abcd");
    const std::string kLongName(300, 'n');
    EXPECT_EQ(MakeDebugFloatLine(kLongName.c_str(), -3.4028235e38f), kLongName + " = -3.40282e+38");
    const std::string kLongText(1000, 't');
    EXPECT_EQ(MakeDebugStringLine("m_pString", kLongText.c_str()), "m_pString = " + kLongText);
    EXPECT_EQ(MakeDebugDoubleLine("d", -1.0e-300), "d = -1e-300");
}

TEST(QmObject, DebugStringsStartWithTheRootLines) {
    QmRef<QmNode> spNode = new QmNode;
    QmDebugStrings kStrings;
    spNode->AppendDebugStrings(kStrings);
    ASSERT_GE(kStrings.size(), 3u);
    // Base classes write first: the root's block fills entries 0 to 2 and the QmObjectNET block
    // starts at 3.
    EXPECT_EQ(kStrings[0], "--- QmObject ---");
    EXPECT_EQ(kStrings[2], "m_uiRefCount = 1");
    EXPECT_EQ(kStrings[3], "--- QmObjectNET ---");
    EXPECT_EQ(kStrings[4], "m_pName = NULL");
}
