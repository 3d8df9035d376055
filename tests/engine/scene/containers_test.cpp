// The engine containers: slot array, hash maps, the embedded-first-node list and the system layer.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/scene/qm_extra_data.h"
#include "engine/scene/qm_file.h"
#include "engine/scene/qm_hash_map.h"
#include "engine/scene/qm_mem_stream.h"
#include "engine/scene/qm_ptr_list.h"
#include "engine/scene/qm_system.h"
#include "engine/scene/qm_tarray.h"

// Pins down the edge rules of the containers and the stream and file classes below them: when
// storage grows, what a removal leaves behind, who owns keys and references, and what short or
// refused reads return. Reference counts serve as the probe for ownership, with an extra reference
// held wherever an object must outlive its removal from a container.
TEST(QmTArray, PutAtKeepsUsedTopAndNonNullCount) {
    int a = 1;
    QmTArray<int*> kArray(8, 1);
    kArray.PutAt(5, &a);
    EXPECT_EQ(kArray.UsedTop(), 6u);
    EXPECT_EQ(kArray.NonNullCount(), 1u);
    // Storing null lowers the count of filled slots but leaves the used top at 6, one past the
    // highest slot written.
    kArray.PutAt(5, nullptr);
    EXPECT_EQ(kArray.UsedTop(), 6u);
    EXPECT_EQ(kArray.NonNullCount(), 0u);
    // Slots run from 0 to 7, so index 8 is out of range. The call changes nothing and does not
    // grow the array.
    kArray.PutAt(8, &a);
    EXPECT_EQ(kArray.UsedTop(), 6u);
    EXPECT_EQ(kArray.Capacity(), 8u);
}

TEST(QmTArray, AddGrowsByGrowByAndRemoveAtTrimsOneStep) {
    int a = 1;
    QmTArray<int*> kArray(1, 1);
    for (std::uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(kArray.Add(&a), i);
        EXPECT_EQ(kArray.Capacity(), i + 1);
    }
    // Removing from the middle leaves a hole, so the top does not move.
    kArray.RemoveAt(1);
    EXPECT_EQ(kArray.UsedTop(), 4u);
    kArray.RemoveAt(3);
    EXPECT_EQ(kArray.UsedTop(), 3u);
    // Slot 1 is already empty, yet the top falls only from 3 to 2: a removal at the end does not
    // go on past older holes.
    kArray.RemoveAt(2);
    EXPECT_EQ(kArray.UsedTop(), 2u);
    EXPECT_EQ(kArray.NonNullCount(), 1u);
}

TEST(QmTArray, ReserveReleasesTheReferencesItCuts) {
    QmTArray<QmRef<QmExtraData>> kArray(4, 1);
    QmExtraData* apk[4];
    for (QmExtraData*& pk : apk) {
        pk = new QmExtraData;
        kArray.Add(pk);
    }
    // Cutting to two slots releases the last two objects. This extra reference keeps apk[3] alive
    // so its count can be read; apk[2] is gone by then and must not be touched.
    QmRef<QmExtraData> spKeep = apk[3];
    kArray.Reserve(2);
    EXPECT_EQ(kArray.UsedTop(), 2u);
    EXPECT_EQ(kArray.NonNullCount(), 2u);
    EXPECT_EQ(spKeep->GetRefCount(), 1u);
    EXPECT_EQ(apk[0]->GetRefCount(), 1u);
}

TEST(QmHashMap, StringHashAndReplacement) {
    // The value agrees with a multiply-by-33 hash: 97 x 33 + 98 = 3299, and 3299 mod 37 = 6.
    EXPECT_EQ(QmStringHash("ab") % 37, 6u);
    // A byte of 0x80 or more counts as negative.
    EXPECT_EQ(QmStringHash("\x80"), static_cast<std::uint32_t>(-128));
    QmStringHashMap<int> kMap(37, true);
    std::string kKey = "QmNode";
    kMap.Insert(kKey.c_str(), 1);
    kKey[0] = 'X';  // the map keeps its own copy
    kMap.Insert("QmNode", 2);
    EXPECT_EQ(kMap.Count(), 1u);
    int iValue = 0;
    ASSERT_TRUE(kMap.Find("QmNode", iValue));
    EXPECT_EQ(iValue, 2);
    // The caller's buffer now reads "XmNode", so finding that key would mean the map had kept the
    // pointer.
    EXPECT_FALSE(kMap.Find("XmNode", iValue));
}

TEST(QmHashMap, RefMapReleasesReplacedValues) {
    QmStringRefMap<QmRef<QmExtraData>> kMap;
    QmExtraData* pkFirst = new QmExtraData;
    QmRef<QmExtraData> spWatch = pkFirst;
    kMap.Insert("a", pkFirst);
    // One reference is spWatch and one is the map's. Replacing the value drops the second, and
    // spWatch keeps the object readable.
    EXPECT_EQ(pkFirst->GetRefCount(), 2u);
    kMap.Insert("a", new QmExtraData);
    EXPECT_EQ(pkFirst->GetRefCount(), 1u);
}

TEST(QmPtrList, HeadInsertionRemovalAndSortedInsert) {
    int a = 1, b = 2, c = 3;
    QmPtrList<int*> kList;
    EXPECT_TRUE(kList.IsEmpty());
    kList.PushFront(&b);
    kList.PushFront(&a);
    kList.PushBack(&c);
    EXPECT_EQ(kList.Count(), 3u);
    EXPECT_EQ(kList.ItemAt(0), &a);
    EXPECT_EQ(kList.ItemAt(2), &c);
    EXPECT_EQ(kList.Remove(&a), &a);
    EXPECT_EQ(kList.Head(), &b);
    EXPECT_EQ(kList.Remove(&a), nullptr);
    int d = 0;
    // The new item goes before the first one that satisfies the test. The head, 2, already does,
    // so it becomes the head.
    kList.InsertBefore(&d, [](int* p) { return *p > 0; });
    EXPECT_EQ(kList.Head(), &d);
}

TEST(QmPathParts, SubDirectoryIsInsertedWhenRebuilt) {
    QmPathParts kParts("C:\\a\\b.txt");
    EXPECT_EQ(kParts.m_kDrive, "C:");
    EXPECT_EQ(kParts.m_kDir, "\\a\\");
    EXPECT_EQ(kParts.m_kFname, "b");
    EXPECT_EQ(kParts.m_kExt, ".txt");
    kParts.m_kSubDir = "tex";
    EXPECT_EQ(kParts.MakePath(), "C:\\a\\tex\\b.txt");
    // With no directory the sub-directory gets no leading separator, so the path stays relative to
    // the drive.
    kParts.m_kDir.clear();
    EXPECT_EQ(kParts.MakePath(), "C:tex\\b.txt");
}

TEST(QmMemStream, GrowthDoublesOrFitsExactly) {
    QmMemStream kStream;
    std::vector<unsigned char> kBytes(3000, 7);
    kStream.Write(kBytes.data(), 1000);
    EXPECT_EQ(kStream.Capacity(), 1024u);
    kStream.Write(kBytes.data(), 100);
    // 1100 bytes exceed 1024, and doubling to 2048 is enough.
    EXPECT_EQ(kStream.Capacity(), 2048u);
    QmMemStream kOther;
    kOther.Write(kBytes.data(), 1000);
    kOther.Write(kBytes.data(), 2100);
    // Here 3100 bytes are needed and doubling gives only 2048, so the capacity becomes exactly
    // 3100.
    EXPECT_EQ(kOther.Capacity(), 3100u);
    QmMemStream kBorrowed(kBytes.data(), 10);
    // A stream over memory it was handed is for reading only, so a write reports zero bytes.
    EXPECT_EQ(kBorrowed.Write(kBytes.data(), 1), 0u);
}

TEST(QmBinaryStream, ReadLineDropsCarriageReturns) {
    const char acBytes[] = {'a', 'b', '\r', '\n', 'c', 'd'};
    QmMemStream kStream(acBytes, sizeof(acBytes));
    char acLine[16];
    // The result counts bytes consumed, including the carriage return and line feed, not the two
    // characters stored.
    EXPECT_EQ(ReadLine(kStream, acLine, sizeof(acLine)), 4u);
    EXPECT_STREQ(acLine, "ab");
    EXPECT_EQ(kStream.ReadPosition(), 4u);
    // A buffer of one byte has room for the terminator only, so nothing is read although "cd" is
    // left.
    EXPECT_EQ(ReadLine(kStream, acLine, 1), 0u);
    EXPECT_STREQ(acLine, "");
}

TEST(QmFile, SmallBufferReadsInOrderAndAppendModeAppends) {
    const std::string kPath = (std::filesystem::temp_directory_path() / "qm_file_test.bin").string();
    {
        // The ten bytes exceed the buffer of 4. The scope ends the file's life, so everything is
        // on disk before it is opened again.
        QmFile kFile(kPath.c_str(), QmFile::WRITE_ONLY, 4);
        ASSERT_TRUE(kFile.IsGood());
        EXPECT_EQ(kFile.Write("0123456789", 10), 10u);
    }
    {
        QmFile kFile(kPath.c_str(), 5, 4);  // any mode but 0 and 1 appends
        EXPECT_EQ(kFile.Write("ab", 2), 2u);
    }
    QmFile kFile(kPath.c_str(), QmFile::READ_ONLY, 4);
    char acBuffer[13] = {};
    EXPECT_EQ(kFile.Read(acBuffer, 3), 3u);
    // The reads of 3 and 9 bytes do not line up with the 4-byte buffer, so this one must use up
    // the buffered rest and then refill.
    EXPECT_EQ(kFile.Read(acBuffer + 3, 9), 9u);
    EXPECT_STREQ(acBuffer, "0123456789ab");
    EXPECT_EQ(kFile.Read(acBuffer, 1), 0u);
    std::remove(kPath.c_str());
    QmFile kMissing("/nonexistent/file", QmFile::READ_ONLY, 4);
    EXPECT_FALSE(kMissing.IsGood());
    EXPECT_EQ(kMissing.Read(acBuffer, 1), 0u);
}
