// The scene stream: frame, class registry, last errors, saving and damaged input.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/render/qm_source_texture.h"
#include "engine/scene/qm_binary_stream.h"
#include "engine/scene/qm_extra_data.h"
#include "engine/scene/qm_node.h"
#include "engine/scene/qm_stream.h"
#include "engine/scene/qm_texture_effect.h"
#include "engine/scene/qmf_bytes.h"

namespace {

// The stream is given raw pointers, so callers must hold their own references to the objects. The
// bytes are copied into a vector and the array from SaveToMemory is freed here, which spares the
// tests that duty.
std::vector<unsigned char> SaveTops(std::initializer_list<QmObject*> kTops) {
    QmStream kStream;
    for (QmObject* pkTop : kTops) kStream.InsertTopObject(pkTop);
    unsigned char* pucBuffer = nullptr;
    std::uint32_t uiSize = 0;
    EXPECT_TRUE(kStream.SaveToMemory(pucBuffer, uiSize));
    std::vector<unsigned char> kBytes(pucBuffer, pucBuffer + uiSize);
    delete[] pucBuffer;
    return kBytes;
}

// A plain node record: name "n", no children, no effects.
QmfBytes& PlainNode(QmfBytes& kBytes, std::uint16_t usFlags = 0x0184) {
    return kBytes.Counted("QmNode").Named("n").Spatial(usFlags).U32(0).U32(0);
}

}  // namespace

TEST(QmStream, HeaderAndVersionFailuresSetTheirCodes) {
    struct Case {
        const char* pcLine;
        std::uint32_t uiVersion;
        std::uint32_t uiCode;
        const char* pcText;
    };
    const Case akCases[] = {
        {"Quellmarin File Format, Version 3.3.0.11", 0x0303000B, 0, ""},
        {"Quellmarin File Format and anything", 0x0401000C, 0, ""},
        {"Quellmarin File Format, Version 4.1.0.12", 0x0303000A, 3, "QMF version is too old."},
        {"Quellmarin File Format, Version 4.1.0.12", 0x0401000D, 4, "Unknown QMF version."},
        {"Brassfield Scene Format, Version 4.1.0.12", 0x0401000C, 2, "is not a QMF file"},
        {"", 0x0401000C, 2, "is not a QMF file"},
    };
    for (const Case& kCase : akCases) {
        QmfBytes kBytes;
        // Zero objects and zero top entries make the smallest complete file, so a failure can only
        // come from the header.
        kBytes.Header(kCase.uiVersion, 0, kCase.pcLine).U32(0);
        QmStream kStream;
        EXPECT_EQ(kStream.LoadFromMemory(kBytes.Data(), kBytes.Size()), kCase.uiCode == 0) << kCase.pcLine;
        // The last error is static and shared by all streams, so it has to be read before another
        // load replaces it.
        EXPECT_EQ(QmStream::LastErrorCode(), kCase.uiCode) << kCase.pcLine;
        EXPECT_EQ(QmStream::LastErrorText(), kCase.pcText) << kCase.pcLine;
    }
}

TEST(QmStream, HeaderLineMayEndWithCarriageReturn) {
    QmfBytes kBytes;
    kBytes.Header(0x0401000C, 1, "Quellmarin File Format, Version 4.1.0.12\r");
    // After the record come the top count 1 and index 0, which refers to the only object.
    PlainNode(kBytes).U32(1).I32(0);
    QmStream kStream;
    ASSERT_TRUE(kStream.LoadFromMemory(kBytes.Data(), kBytes.Size()));
    EXPECT_STREQ(kStream.TopObjectAt(0)->ClassName(), "QmNode");
}

TEST(QmStream, UnregisteredClassFailsWithCode5) {
    QmfBytes kBytes;
    // The name has a length in front and is looked up before any fields are read, so what follows
    // it does not matter.
    kBytes.Header(0x0401000C, 1).Counted("QmMadeUpClass").U32(0);
    QmStream kStream;
    EXPECT_FALSE(kStream.LoadFromMemory(kBytes.Data(), kBytes.Size()));
    EXPECT_EQ(QmStream::LastErrorCode(), 5u);
    EXPECT_EQ(QmStream::LastErrorText(), "cannot find create function QmMadeUpClass");
}

TEST(QmStream, MissingFileFailsWithCode1AndThePath) {
    QmStream kStream;
    EXPECT_FALSE(kStream.LoadFromFile("/nonexistent/scene.qmf"));
    EXPECT_EQ(QmStream::LastErrorCode(), 1u);
    EXPECT_EQ(QmStream::LastErrorText(), "/nonexistent/scene.qmf cannot load file");
}

TEST(QmStream, ObjectReferencedTwiceIsWrittenOnce) {
    QmRef<QmSourceTexture> spTexture = QmSourceTexture::Create("car.tga");
    QmRef<QmNode> spRoot = new QmNode;
    for (int i = 0; i < 2; ++i) {
        QmTextureEffect* pkEffect = new QmTextureEffect;
        pkEffect->SetEffectTexture(spTexture);
        spRoot->AddChild(pkEffect);
    }
    const std::vector<unsigned char> kBytes = SaveTops({spRoot});
    std::uint32_t uiObjects = 0;
    // The object count comes after the header line, its newline and the four version bytes. It is
    // copied out because that offset need not be aligned, and comparing it directly assumes a
    // little-endian host, the byte order of the file.
    std::memcpy(&uiObjects, kBytes.data() + std::strlen(QmStream::HEADER_TEXT) + 1 + 4, 4);
    // Root, two effects and one texture make 4. Writing the shared texture once per reference
    // would give 5.
    EXPECT_EQ(uiObjects, 4u);

    QmStream kStream;
    ASSERT_TRUE(kStream.LoadFromMemory(kBytes.data(), static_cast<std::uint32_t>(kBytes.size())));
    QmNode* pkRoot = QmDynamicCast<QmNode>(kStream.TopObjectAt(0));
    ASSERT_NE(pkRoot, nullptr);
    auto* pkFirst = QmDynamicCast<QmTextureEffect>(pkRoot->GetAt(0));
    auto* pkSecond = QmDynamicCast<QmTextureEffect>(pkRoot->GetAt(1));
    ASSERT_TRUE(pkFirst && pkSecond);
    // Without this check the comparison below would also pass if both textures had been lost and
    // were null.
    EXPECT_NE(pkFirst->GetEffectTexture(), nullptr);
    EXPECT_EQ(pkFirst->GetEffectTexture(), pkSecond->GetEffectTexture());
}

TEST(QmStream, TopListHoldsIndicesAndNullEntries) {
    QmRef<QmNode> spNode = new QmNode;
    const std::vector<unsigned char> kBytes = SaveTops({spNode});
    // The last eight bytes: top count 1, index 0.
    ASSERT_GE(kBytes.size(), 8u);
    const unsigned char aucTail[8] = {1, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(kBytes.data() + kBytes.size() - 8, aucTail, 8), 0);

    QmfBytes kFile;
    kFile.Header(0x0401000C, 1);
    // Two top entries: -1 stands for a null object and 0 for the node. The null entry keeps its
    // place, so the node must come back at position 1.
    PlainNode(kFile).U32(2).I32(-1).I32(0);
    QmStream kStream;
    ASSERT_TRUE(kStream.LoadFromMemory(kFile.Data(), kFile.Size()));
    ASSERT_EQ(kStream.TopObjectCount(), 2u);
    EXPECT_EQ(kStream.TopObjectAt(0), nullptr);
    EXPECT_NE(kStream.TopObjectAt(1), nullptr);
}

TEST(QmStream, RepeatedRegistrationReplacesTheEntry) {
    const std::uint32_t uiCount = QmStream::RegisteredClassCount();
    // The flag is static because only a lambda without captures converts to a plain function
    // pointer, and such a lambda can still reach static variables.
    static bool s_bCalled = false;
    QmStream::AddCreateFunction("QmNode", []() -> QmObject* {
        s_bCalled = true;
        return new QmNode;
    });
    EXPECT_EQ(QmStream::RegisteredClassCount(), uiCount);
    QmRef<QmObject> spObject = QmStream::FindCreateFunction("QmNode")();
    EXPECT_TRUE(s_bCalled);
    // The registry is shared by the whole process, so the real function has to be put back for the
    // tests that run later.
    QmStream::AddCreateFunction("QmNode", QmNode::CreateObject);
    EXPECT_EQ(QmStream::FindCreateFunction("QmNode"), &QmNode::CreateObject);
}

TEST(QmStream, EmptyNameIsSavedAsLengthZeroAndLoadsAsNoName) {
    QmRef<QmNode> spNode = new QmNode;
    spNode->AssignName("");
    const std::vector<unsigned char> kBytes = SaveTops({spNode});
    QmStream kStream;
    ASSERT_TRUE(kStream.LoadFromMemory(kBytes.data(), static_cast<std::uint32_t>(kBytes.size())));
    // A stored length of zero cannot tell an empty name from a missing one, so the name comes back
    // as a null pointer and not as "".
    EXPECT_EQ(static_cast<QmNode*>(kStream.TopObjectAt(0))->NameString(), nullptr);
}

TEST(QmStream, PackVersion) {
    // Each dotted part fills one byte, highest first: 4, 1, 0, 12 become 04 01 00 0C. Parts left
    // out count as zero, so "4.1" ends in two zero bytes.
    EXPECT_EQ(QmStream::PackVersion("4.1.0.12"), 0x0401000Cu);
    EXPECT_EQ(QmStream::PackVersion("3.3.0.11"), 0x0303000Bu);
    EXPECT_EQ(QmStream::PackVersion("4.1"), 0x04010000u);
}

// An output that takes a fixed number of bytes and then refuses.
class QmFailingOutput : public QmBinaryStream {
public:
    explicit QmFailingOutput(std::uint32_t uiLimit) : m_uiLeft(uiLimit) {}
    // The output claims to be good even after it has begun to refuse bytes, so the count returned
    // by Write is the only sign of failure a saver gets.
    bool IsGood() const override { return true; }
    std::uint32_t Read(void*, std::uint32_t) override { return 0; }
    std::uint32_t Write(const void*, std::uint32_t uiBytes) override {
        // The write that crosses the limit is taken in part: with 3 bytes left and 4 offered it
        // returns 3. A saver must compare counts, not just look for zero.
        const std::uint32_t uiTaken = uiBytes < m_uiLeft ? uiBytes : m_uiLeft;
        m_uiLeft -= uiTaken;
        return uiTaken;
    }

private:
    std::uint32_t m_uiLeft;
};

TEST(QmStream, WriteObjectsReportingSuccessAfterFailedWrites) {
    QmRef<QmNode> spRoot = new QmNode;
    spRoot->AddChild(new QmNode);
    const std::uint32_t uiFull = static_cast<std::uint32_t>(SaveTops({spRoot}).size());
    // The limits stop the save at its first byte, inside the header, further on, and at the very
    // last byte, so a failure has to be noticed wherever it happens.
    for (std::uint32_t uiLimit : {0u, 10u, 60u, uiFull - 1}) {
        QmStream kStream;
        kStream.InsertTopObject(spRoot);
        QmFailingOutput kOutput(uiLimit);
        EXPECT_FALSE(kStream.SaveToStream(&kOutput)) << uiLimit;
    }
    QmStream kStream;
    kStream.InsertTopObject(spRoot);
    // A limit equal to the full size must succeed, which shows that the failures above come from
    // missing room and not from this output class.
    QmFailingOutput kOutput(uiFull);
    EXPECT_TRUE(kStream.SaveToStream(&kOutput));
}

TEST(QmStream, SaveToFileReplacesTheFileOnlyWhenComplete) {
    const std::filesystem::path kDir = std::filesystem::temp_directory_path() / "qm_stream_test";
    std::filesystem::create_directories(kDir);
    const std::string kPath = (kDir / "scene.qmf").string();
    QmRef<QmNode> spRoot = new QmNode;
    spRoot->AssignName("saved");
    {
        QmStream kStream;
        kStream.InsertTopObject(spRoot);
        ASSERT_TRUE(kStream.SaveToFile(kPath.c_str()));
    }
    // A finished save must leave no temporary file beside the target.
    EXPECT_FALSE(std::filesystem::exists(kPath + ".tmp"));
    QmStream kStream;
    ASSERT_TRUE(kStream.LoadFromFile(kPath.c_str()));
    EXPECT_TRUE(kStream.TopObjectAt(0)->IsSameAs(spRoot));
    QmStream kBad;
    kBad.InsertTopObject(spRoot);
    // The directory "missing" was never created, so no file can be opened there and the save must
    // report failure.
    EXPECT_FALSE(kBad.SaveToFile((kDir / "missing" / "scene.qmf").string().c_str()));
    std::filesystem::remove_all(kDir);
}

// --- Damaged input -----------------------------------------------------------------------------

TEST(QmStream, EveryTruncationOfAValidFileFailsCleanly) {
    QmRef<QmNode> spRoot = new QmNode;
    spRoot->AssignName("root");
    QmNode* pkChild = new QmNode;
    // The named root, the child and its extra data give the file several kinds of field, so the
    // cuts below fall inside names, counts, links and a payload.
    pkChild->PrependExtraData(new QmStringExtraData("tag"));
    spRoot->AddChild(pkChild);
    const std::vector<unsigned char> kBytes = SaveTops({spRoot});
    for (std::uint32_t uiSize = 0; uiSize < kBytes.size(); ++uiSize) {
        QmStream kStream;
        EXPECT_FALSE(kStream.LoadFromMemory(kBytes.data(), uiSize)) << uiSize;
        // The code is not pinned down, because it depends on where the cut falls: an empty input,
        // for example, has no header line at all.
        EXPECT_NE(QmStream::LastErrorCode(), 0u) << uiSize;
        // No objects read before the cut may remain in the top list.
        EXPECT_EQ(kStream.TopObjectCount(), 0u) << uiSize;
    }
}

TEST(QmStream, DamagedFilesFailWithCode6) {
    struct Case {
        const char* pcWhat;
        QmfBytes kBytes;
    };
    std::vector<Case> kCases;
    {
        Case kCase{"class name of 256 bytes", {}};
        // All 256 bytes of the name are present, so the length itself has to be refused and not a
        // shortage of data.
        kCase.kBytes.Header(0x0401000C, 1).U32(256).Text(std::string(256, 'Q')).U32(0);
        kCases.push_back(kCase);
    }
    {
        Case kCase{"child link past the object list", {}};
        // With one object in the file, 0 is the only index a link may hold.
        kCase.kBytes.Header(0x0401000C, 1).Counted("QmNode").Named("n").Spatial(0x184).U32(1).I32(7).U32(0).U32(0);
        kCases.push_back(kCase);
    }
    {
        Case kCase{"node that is its own child", {}};
        // The first I32(0) makes object 0 its own child; the last one is the normal top entry.
        kCase.kBytes.Header(0x0401000C, 1).Counted("QmNode").Named("n").Spatial(0x184).U32(1).I32(0).U32(0).U32(1).I32(0);
        kCases.push_back(kCase);
    }
    {
        Case kCase{"two nodes below each other", {}};
        kCase.kBytes.Header(0x0401000C, 2);
        // Object 0 names 1 as its child and object 1 names 0. Linked with counted references, the
        // two would keep each other alive for good.
        kCase.kBytes.Counted("QmNode").Named("a").Spatial(0x184).U32(1).I32(1).U32(0);
        kCase.kBytes.Counted("QmNode").Named("b").Spatial(0x184).U32(1).I32(0).U32(0);
        kCase.kBytes.U32(1).I32(0);
        kCases.push_back(kCase);
    }
    {
        Case kCase{"extra-data chain in a circle", {}};
        kCase.kBytes.Header(0x0401000C, 2);
        // The first number of an extra-data record is the link to the next one, so 0 leads to 1
        // and 1 back to 0. A loader that follows the chain to its end would never stop.
        kCase.kBytes.Counted("QmExtraData").I32(1).U32(0);
        kCase.kBytes.Counted("QmExtraData").I32(0).U32(0);
        kCase.kBytes.U32(1).I32(0);
        kCases.push_back(kCase);
    }
    {
        Case kCase{"child link to an extra data", {}};
        // Index 1 is within the list, so a range check passes. Only a check of the object's type
        // can refuse an extra data as a child.
        kCase.kBytes.Header(0x0401000C, 2).Counted("QmNode").Named("n").Spatial(0x184).U32(1).I32(1).U32(0);
        kCase.kBytes.Counted("QmExtraData").I32(-1).U32(0);
        kCase.kBytes.U32(1).I32(0);
        kCases.push_back(kCase);
    }
    {
        Case kCase{"huge top count", {}};
        // At four bytes per entry this count needs 2^32 bytes, which wraps to 0 in 32-bit
        // arithmetic and would slip past a size check done that way.
        kCase.kBytes.Header(0x0401000C, 0).U32(0x40000000);
        kCases.push_back(kCase);
    }
    {
        Case kCase{"huge child count", {}};
        // Here the product is 0xFFFFFFFC and does not wrap, so the count has to be compared with
        // the bytes that are left before memory is reserved for it.
        kCase.kBytes.Header(0x0401000C, 1).Counted("QmNode").Named("n").Spatial(0x184).U32(0x3FFFFFFF);
        kCases.push_back(kCase);
    }
    {
        Case kCase{"huge extra-data payload", {}};
        // Adding this size to a 32-bit read position beyond 15 wraps to a small number, so it has
        // to be compared with the remaining bytes instead.
        kCase.kBytes.Header(0x0401000C, 1).Counted("QmExtraData").I32(-1).U32(0xFFFFFFF0).U32(1).I32(0);
        kCases.push_back(kCase);
    }
    {
        Case kCase{"huge object count", {}};
        kCase.kBytes.Header(0x0401000C, 0xFFFFFFFF);
        kCases.push_back(kCase);
    }
    {
        Case kCase{"top link past the object list", {}};
        kCase.kBytes.Header(0x0401000C, 0).U32(1).I32(3);
        kCases.push_back(kCase);
    }
    // Taken after the cases are built and before the first load. Each stream is destroyed at the
    // end of its loop pass, so any rise seen below comes from objects that a refused file left
    // behind.
    const std::uint32_t uiLive = QmRefObject::LiveObjectCount();
    for (Case& kCase : kCases) {
        QmStream kStream;
        EXPECT_FALSE(kStream.LoadFromMemory(kCase.kBytes.Data(), kCase.kBytes.Size())) << kCase.pcWhat;
        EXPECT_EQ(QmStream::LastErrorCode(), 6u) << kCase.pcWhat;
        // Searching backwards from position 0 can match only at the start, so this checks the
        // prefix and leaves the detail after it open.
        EXPECT_EQ(QmStream::LastErrorText().rfind("QMF file is damaged: ", 0), 0u) << kCase.pcWhat;
    }
    // Nothing of a refused file stays alive (no reference cycles were built).
    EXPECT_EQ(QmRefObject::LiveObjectCount(), uiLive);
}

TEST(QmStream, AFailedLoadLeavesTheStreamUsable) {
    QmfBytes kBad;
    kBad.Header(0x0401000C, 1).Counted("QmMadeUpClass");
    QmRef<QmNode> spNode = new QmNode;
    const std::vector<unsigned char> kGood = SaveTops({spNode});
    // One stream takes both loads. Had the first left objects or state behind, the second would
    // fail or give another object at top index 0.
    QmStream kStream;
    EXPECT_FALSE(kStream.LoadFromMemory(kBad.Data(), kBad.Size()));
    ASSERT_TRUE(kStream.LoadFromMemory(kGood.data(), static_cast<std::uint32_t>(kGood.size())));
    EXPECT_TRUE(kStream.TopObjectAt(0)->IsSameAs(spNode));
}

// --- Round trips of every registered class -----------------------------------------------------

TEST(QmStream, EveryRegisteredClassRoundTripsByteExactly) {
    std::vector<const char*> kNames;
    QmStream::ForEachRegisteredClass([&](const char* pcName) { kNames.push_back(pcName); });
    // An empty registry would let the loop below pass without testing anything.
    EXPECT_GE(kNames.size(), 12u);
    for (const char* pcName : kNames) {
        QmRef<QmObject> spObject = QmStream::FindCreateFunction(pcName)();
        ASSERT_TRUE(spObject) << pcName;
        // The name an object reports is what gets written to the file, so it must match the name
        // under which its create function is found again.
        EXPECT_STREQ(spObject->ClassName(), pcName);
        const std::vector<unsigned char> kFirst = SaveTops({spObject});
        QmStream kStream;
        ASSERT_TRUE(kStream.LoadFromMemory(kFirst.data(), static_cast<std::uint32_t>(kFirst.size()))) << pcName;
        QmRef<QmObject> spLoaded = kStream.TopObjectAt(0);
        ASSERT_TRUE(spLoaded) << pcName;
        EXPECT_TRUE(spLoaded->IsSameAs(spObject)) << pcName;
        // Saving the loaded copy must give the same bytes. This also catches a field that the
        // stream changes but IsSameAs does not compare.
        EXPECT_EQ(SaveTops({spLoaded}), kFirst) << pcName;
    }
}
