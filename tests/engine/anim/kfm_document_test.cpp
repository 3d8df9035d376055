// The KFM text file: the writer's exact text, reading back, result codes, and the edits.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/anim/qm_kfm_document.h"
#include "engine/scene/qm_mem_stream.h"

namespace {
using Doc = QmKFMDocument;

std::string TempPath(const char* pcName) {
    // The folder is relative to the working directory. An existing one is no error, so each test
    // can call this without any order among them.
    std::filesystem::create_directories("anim_test_files");
    return (std::filesystem::path("anim_test_files") / pcName).string();
}

std::string ReadFile(const std::string& kPath) {
    // Binary mode keeps line ends as they are on disk, which the byte-for-byte comparisons rely
    // on. A file that cannot be opened gives an empty string.
    std::ifstream kIn(kPath, std::ios::binary);
    std::stringstream kText;
    kText << kIn.rdbuf();
    return kText.str();
}

int ReadText(Doc& kDoc, const std::string& kText) {
    QmMemStream kStream(kText.data(), static_cast<std::uint32_t>(kText.size()));
    // The document is not emptied first: what is read is merged into what it already holds.
    return kDoc.ReadFrom(kStream);
}

// The photographer's description: two sequences joined by a blend both ways.
Doc Photographer() {
    Doc kDoc(true);
    kDoc.SetModelPath("photoguy.qmf");
    kDoc.SetModelRoot("Bip01");
    kDoc.AddSequence(1, "idle", "photoguy_idle.qmf", 0);
    kDoc.AddSequence(2, "shoot", "photoguy_shoot.qmf", 0);
    // The transition has to come before its key pairs and intermediates, as AddKeyPair answers
    // RESULT_NO_TRANSITION when there is none.
    kDoc.AddTransition(1, 2, Doc::TRANSITION_BLEND, 0.25f);
    kDoc.AddKeyPair(1, 2, "end", "start");
    // Code 38 has no sequence in this document. It is stored all the same and appears in the
    // written line.
    kDoc.AddIntermediate(1, 2, 38);
    kDoc.AddTransition(2, 1, Doc::TRANSITION_MORPH, 0.5f);
    // A group without a name is written as NULL and reads back as a null pointer.
    kDoc.AddLayerGroup(3, nullptr);
    // The arguments are group, event code and layer, so the written list 2#1#0#2#1# means two
    // members: code 1 on layer 0 and code 2 on layer 1.
    kDoc.AddLayerMember(3, 1, 0);
    kDoc.AddLayerMember(3, 2, 1);
    return kDoc;
}
}  // namespace

TEST(QmKFMDocument, EmptyDocumentText) {
    const std::string kPath = TempPath("empty.kfm");
    Doc kDoc(true);
    // Model path and root were never set, and the writer puts NULL for each. The text ends right
    // after the end marker, without a line break.
    ASSERT_EQ(kDoc.ReadWrite(true, kPath.c_str()), Doc::RESULT_OK);
    EXPECT_EQ(ReadFile(kPath),
              ";Quiltavon Version 2.0 KFM File\n\nDEFAULTPATHS#1#\nMODEL#NULL#NULL#\n\nEND_KFM_FILE");
}

TEST(QmKFMDocument, WrittenReadAndWrittenAgainByteForByte) {
    const std::string kPath = TempPath("photoguy.kfm");
    Doc kDoc = Photographer();
    ASSERT_EQ(kDoc.ReadWrite(true, kPath.c_str()), Doc::RESULT_OK);
    const std::string kFirst = ReadFile(kPath);
    // Within a transition the intermediates are written before the key pairs, although
    // Photographer adds them the other way round. Counts stand before their lists, and durations
    // are written in short form, as 0.25.
    EXPECT_EQ(kFirst,
              ";Quiltavon Version 2.0 KFM File\n\nDEFAULTPATHS#1#\nMODEL#photoguy.qmf#Bip01#\n"
              "\nANIMATION#EVENTCODE 1#idle#photoguy_idle.qmf#INDEX 0#"
              "\n\tTRANSITION#EVENTCODE 2#TYPE BLEND#DURATION 0.25#INTERMEDIATEANIMS 1#38#TEXTKEYPAIRS 1#end#start#"
              "\nANIMATION#EVENTCODE 2#shoot#photoguy_shoot.qmf#INDEX 0#"
              "\n\tTRANSITION#EVENTCODE 1#TYPE MORPH#DURATION 0.5#INTERMEDIATEANIMS 0#TEXTKEYPAIRS 0#"
              "\n\nLAYERGROUP#GROUPID 3#NULL#LAYERS 2#1#0#2#1#\n\nEND_KFM_FILE");
    // Built with false, so the true from GetDefaultPaths below can only have come from the file.
    Doc kBack(false);
    ASSERT_EQ(kBack.ReadWrite(false, kPath.c_str()), Doc::RESULT_OK);
    EXPECT_TRUE(kBack.GetDefaultPaths());
    EXPECT_STREQ(kBack.GetModelRoot(), "Bip01");
    const char* pcStart = nullptr;
    const char* pcEnd = nullptr;
    EXPECT_EQ(kBack.GetKeyPair(1, 2, 0, pcStart, pcEnd), Doc::RESULT_OK);
    EXPECT_STREQ(pcStart, "end");
    // Starts as a non-null string, so the null checked below proves that the call wrote to it.
    const char* pcName = "x";
    EXPECT_EQ(kBack.GetLayerGroupName(3, pcName), Doc::RESULT_OK);
    EXPECT_EQ(pcName, nullptr);
    // A second file name keeps the first file intact. Equal text after a read and another write
    // shows that nothing was lost or reordered on the way.
    const std::string kAgain = TempPath("photoguy_again.kfm");
    ASSERT_EQ(kBack.ReadWrite(true, kAgain.c_str()), Doc::RESULT_OK);
    EXPECT_EQ(ReadFile(kAgain), kFirst);
}

TEST(QmKFMDocument, ReadingResultCodes) {
    struct Case {
        const char* pcWhat;
        std::string kText;
        int iResult;
    };
    // A header the reader accepts; the cases that append to it fail or pass by what follows.
    const std::string kHead = ";Quiltavon Version 2.0 KFM File\n";
    // The end marker counts anywhere in its line, and nothing after it is read: "garbage" would
    // otherwise be a syntax error like the unknown record. A missing marker is accepted. A comment
    // must start in the first column, and the indent of a transition must be a tab, not blanks.
    const Case akCases[] = {
        {"empty file", "", Doc::RESULT_BAD_HEADER},
        {"version 1.0", ";Quiltavon Version 1.0 KFM File\n", Doc::RESULT_BAD_HEADER},
        {"version 2.1", ";Quiltavon Version 2.1 KFM File\n", Doc::RESULT_BAD_HEADER},
        {"other prefix", ";Quiltavon version 2.0 KFM File\n", Doc::RESULT_BAD_HEADER},
        {"no end marker", kHead + "DEFAULTPATHS#0#\n", Doc::RESULT_OK},
        {"after the end", kHead + "xEND_KFM_FILEx\ngarbage\n", Doc::RESULT_OK},
        {"comments and blanks", kHead + "\n;comment\n\r\nMODEL#a#b#\n", Doc::RESULT_OK},
        {"blank before comment", kHead + " ;comment\n", Doc::RESULT_SYNTAX},
        {"blank indent", kHead + "ANIMATION#EVENTCODE 1#a#f#INDEX 0#\n  TRANSITION#EVENTCODE 2#TYPE BLEND#DURATION 1#\n",
         Doc::RESULT_SYNTAX},
        {"lower-case type",
         kHead + "ANIMATION#EVENTCODE 1#a#f#INDEX 0#\n\tTRANSITION#EVENTCODE 2#TYPE blend#DURATION 1#\n",
         Doc::RESULT_SYNTAX},
        {"missing index", kHead + "ANIMATION#EVENTCODE 1#a#f#\n", Doc::RESULT_SYNTAX},
        {"negative count", kHead + "LAYERGROUP#GROUPID 1#g#LAYERS -1#1#2#\n", Doc::RESULT_SYNTAX},
        {"unknown record", kHead + "SKELETON#\n", Doc::RESULT_SYNTAX},
    };
    for (const Case& c : akCases) {
        // Each case gets a new document, because reading merges and an earlier case would leave
        // its sequences behind.
        Doc kDoc(false);
        EXPECT_EQ(ReadText(kDoc, c.kText), c.iResult) << c.pcWhat;
    }
    Doc kDoc(false);
    EXPECT_EQ(kDoc.ReadWrite(false, "anim_test_files/no_such.kfm"), Doc::RESULT_CANNOT_OPEN);
    // The writer does not create missing folders, so this open fails too.
    EXPECT_EQ(kDoc.ReadWrite(true, "no_such_folder/x/y.kfm"), Doc::RESULT_CANNOT_OPEN);
}

TEST(QmKFMDocument, ReadingRecords) {
    // Version 1.1: one pair after the duration; a transition before any animation is dropped; a
    // pair of two nulls is skipped; a repeated code replaces the earlier sequence.
    const std::string kText =
        ";Quiltavon Version 1.1 KFM File\n"
        "\tTRANSITION#EVENTCODE 9#TYPE MORPH#DURATION 2#a#b#\n"
        "ANIMATION#EVENTCODE 4#first#f.qmf#INDEX 1#\n"
        "\tTRANSITION#EVENTCODE 5#TYPE BLEND#DURATION 0.5#NULL#NULL#\n"
        "ANIMATION#EVENTCODE 5#walk#w.qmf#INDEX 2#\n"
        "\tTRANSITION#EVENTCODE 4#TYPE MORPH#DURATION 1.5#go#NULL#\n"
        "ANIMATION#EVENTCODE 4#again#g.qmf#INDEX 3#\n";
    Doc kDoc(false);
    // Numbers are read in the "C" locale whatever the process's locale is.
    const char* pcOld = std::setlocale(LC_NUMERIC, nullptr);
    // The string setlocale returns may be overwritten by the next call, so the name is copied
    // before the locale is changed.
    const std::string kOld = pcOld ? pcOld : "C";
    // German uses a decimal comma, so a reader that followed the locale would stop at the point
    // and take 1.5 for 1. Where this locale is not installed the call changes nothing, and the
    // test then runs in the current one.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    // An ASSERT here would leave the test on failure before the locale is put back, and later
    // tests would run in the wrong one.
    EXPECT_EQ(ReadText(kDoc, kText), Doc::RESULT_OK);
    std::setlocale(LC_NUMERIC, kOld.c_str());
    const char* pcName = nullptr;
    EXPECT_EQ(kDoc.GetSequenceName(4, pcName), Doc::RESULT_OK);
    EXPECT_STREQ(pcName, "again");
    // Starts as true, so the false below must have been written by the call.
    bool bHas = true;
    // The transition from 4 to 5 belonged to the first sequence with code 4 and went away when the
    // later one replaced it.
    EXPECT_EQ(kDoc.HasTransition(4, 5, bHas), Doc::RESULT_OK);
    EXPECT_FALSE(bHas);
    float fDuration = 0.0f;
    EXPECT_EQ(kDoc.GetTransitionDuration(5, 4, fDuration), Doc::RESULT_OK);
    EXPECT_EQ(fDuration, 1.5f);
    const char* pcStart = nullptr;
    const char* pcEnd = "x";
    EXPECT_EQ(kDoc.GetKeyPair(5, 4, 0, pcStart, pcEnd), Doc::RESULT_OK);
    EXPECT_STREQ(pcStart, "go");
    // The field NULL reads as a null pointer, not as the text. A pair with only one null is kept.
    EXPECT_EQ(pcEnd, nullptr);
    // Version 1.1 lines carry a single pair, so index 1 is already past the end.
    EXPECT_EQ(kDoc.GetKeyPair(5, 4, 1, pcStart, pcEnd), Doc::RESULT_KEY_PAIR_INDEX);
    Doc::SequenceEntry* pkEntry = nullptr;
    // Code 9 was named only by the dropped transition, which must not create a sequence.
    EXPECT_EQ(kDoc.GetSequence(9, pkEntry), Doc::RESULT_NO_SEQUENCE);
    // Reading another file merges: the sequences it does not name stay.
    EXPECT_EQ(ReadText(kDoc, ";Quiltavon Version 2.0 KFM File\nANIMATION#EVENTCODE 7#n#f#INDEX 0#\n"), Doc::RESULT_OK);
    std::vector<int> kCodes;
    kDoc.GetEventCodes(kCodes);
    // Codes 4 and 5 come from the first text and 7 from the second.
    EXPECT_EQ(kCodes, (std::vector<int>{4, 5, 7}));
}

TEST(QmKFMDocument, WriterLongLineIsRefused) {
    // A line over 255 characters would not read back: the writer refuses it and leaves the file.
    const std::string kPath = TempPath("long.kfm");
    // A file left by an earlier run would make the check for a missing file fail.
    std::remove(kPath.c_str());
    Doc kDoc(false);
    kDoc.AddSequence(1, std::string(300, 'n').c_str(), "f", 0);
    EXPECT_EQ(kDoc.ReadWrite(true, kPath.c_str()), Doc::RESULT_SYNTAX);
    EXPECT_FALSE(std::filesystem::exists(kPath));
    Doc kHash(false);
    // The character # separates fields, so a name containing it would read back as two fields.
    kHash.AddSequence(1, "a#b", "f", 0);
    EXPECT_EQ(kHash.ReadWrite(true, kPath.c_str()), Doc::RESULT_SYNTAX);
    // A LAYERGROUP line of exactly 255 characters is written; one more is refused.
    for (const auto& [uiName, iResult] : {std::pair{183u, int(Doc::RESULT_OK)}, std::pair{184u, int(Doc::RESULT_SYNTAX)}}) {
        // Apart from the name the line takes 72 characters: 21 for LAYERGROUP#GROUPID 1#, 1 for
        // the # after the name, 10 for LAYERS 10# and 4 for each of the ten members. A name of 183
        // gives 255, and 184 gives 256.
        Doc kFits(false);
        kFits.AddLayerGroup(1, std::string(uiName, 'g').c_str());
        for (int i = 0; i < 10; ++i) kFits.AddLayerMember(1, i, i);
        std::string kText;
        // Format applies the limit itself, so it can be tested without touching a file.
        EXPECT_EQ(kFits.Format(kText), iResult) << uiName;
    }
}

TEST(QmKFMDocument, WriteFailingAfterTheOpenIsReported) {
    // /dev/full opens for writing and refuses every byte.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP();
    Doc kDoc = Photographer();
    // A text this short can sit in a buffer until it is flushed, so the error may not show at the
    // single writes. The result is the same code as for a failed open.
    EXPECT_EQ(kDoc.ReadWrite(true, "/dev/full"), Doc::RESULT_CANNOT_OPEN);
}

TEST(QmKFMDocument, EditsAndTheirCodes) {
    Doc kDoc = Photographer();
    kDoc.AddLayerGroup(8, "g");
    for (int iCode : {5, 6, 7}) kDoc.AddLayerMember(8, iCode, iCode * 10);
    // Members keep their order and close the gap: after 6 is removed, 7 moves from index 2 to
    // index 1.
    EXPECT_EQ(kDoc.RemoveLayerMember(8, 6), Doc::RESULT_OK);
    int iCode = 0, iLayer = 0;
    EXPECT_EQ(kDoc.GetLayerMember(8, 1, iCode, iLayer), Doc::RESULT_OK);
    EXPECT_EQ(iCode, 7);
    EXPECT_EQ(iLayer, 70);
    // Removing a code that is not in the group counts as success, unlike a missing key pair or
    // intermediate below, which have codes of their own. The next check shows that two members are
    // left.
    EXPECT_EQ(kDoc.RemoveLayerMember(8, 42), Doc::RESULT_OK);
    EXPECT_EQ(kDoc.GetLayerMember(8, 2, iCode, iLayer), Doc::RESULT_MEMBER_INDEX);
    EXPECT_EQ(kDoc.GetLayerOfMember(8, 6, iLayer), Doc::RESULT_NO_MEMBER);
    EXPECT_EQ(kDoc.AddKeyPair(1, 2, nullptr, nullptr), Doc::RESULT_NULL_KEY_PAIR);
    // Sequence 1 exists but has no transition to 3. In the next call the source sequence itself is
    // missing, which gives a different code.
    EXPECT_EQ(kDoc.AddKeyPair(1, 3, "a", "b"), Doc::RESULT_NO_TRANSITION);
    EXPECT_EQ(kDoc.AddKeyPair(9, 2, "a", "b"), Doc::RESULT_NO_SEQUENCE);
    // Both texts must match: the stored pair is "end" and "start", so "end" alone is not enough.
    EXPECT_EQ(kDoc.RemoveKeyPair(1, 2, "end", "x"), Doc::RESULT_NO_KEY_PAIR);
    EXPECT_EQ(kDoc.RemoveIntermediate(1, 2, 99), Doc::RESULT_NO_INTERMEDIATE);
    int iIntermediate = 0;
    // The only intermediate is 38 at index 0.
    EXPECT_EQ(kDoc.GetIntermediate(1, 2, 1, iIntermediate), Doc::RESULT_INTERMEDIATE_INDEX);
    EXPECT_EQ(kDoc.SetLayerGroupName(99, "x"), Doc::RESULT_NO_LAYER_GROUP);

    // Changing code 1 to 9: transitions to 1 lead to 9, members 1 become 9, intermediates stay.
    kDoc.AddIntermediate(2, 1, 1);
    EXPECT_EQ(kDoc.ChangeEventCode(1, 9), Doc::RESULT_OK);
    bool bHas = false;
    EXPECT_EQ(kDoc.HasTransition(2, 9, bHas), Doc::RESULT_OK);
    EXPECT_TRUE(bHas);
    Doc::TransitionEntry* pkTransition = nullptr;
    EXPECT_EQ(kDoc.GetTransition(9, 2, pkTransition), Doc::RESULT_OK);
    // A transition entry stores its source code as well, so the change has to update the entry and
    // not only the place where it is found.
    EXPECT_EQ(pkTransition->m_iSourceCode, 9);
    EXPECT_EQ(kDoc.GetIntermediate(2, 9, 0, iIntermediate), Doc::RESULT_OK);
    // The added intermediate 1 keeps its number although the sequence with that code is now 9.
    EXPECT_EQ(iIntermediate, 1);
    EXPECT_EQ(kDoc.GetLayerOfMember(3, 9, iLayer), Doc::RESULT_OK);

    // Removing 9: transitions to it and its members vanish.
    EXPECT_EQ(kDoc.RemoveSequence(9), Doc::RESULT_OK);
    // The source 2 still exists, so the call succeeds and reports the missing transition through
    // bHas.
    EXPECT_EQ(kDoc.HasTransition(2, 9, bHas), Doc::RESULT_OK);
    EXPECT_FALSE(bHas);
    std::uint32_t uiCount = 0;
    EXPECT_EQ(kDoc.GetLayerMemberCount(3, uiCount), Doc::RESULT_OK);
    // Group 3 had the members 9 and 2; only 2 is left.
    EXPECT_EQ(uiCount, 1u);
    EXPECT_EQ(kDoc.RemoveSequence(9), Doc::RESULT_NO_SEQUENCE);
    EXPECT_EQ(kDoc.ChangeLayerGroupId(3, 40), Doc::RESULT_OK);
    std::vector<int> kIds;
    kDoc.GetLayerGroupIds(kIds);
    // A group keeps its place when its id changes, and the ids come in the order the groups were
    // added, not sorted: 40 stands before 8.
    EXPECT_EQ(kIds, (std::vector<int>{40, 8}));
}

TEST(QmKFMDocument, EventCodesAddedInAnyOrderAreWrittenAscendingAndSurviveARereadUnchanged) {
    // Codes that may share a table bucket used to swap places on every save and load.
    const int aiCodes[] = {1555, 1, 38, 75, 2};
    Doc kDoc(true);
    kDoc.SetModelPath("photoguy.qmf");
    kDoc.SetModelRoot("Bip01");
    // Without transitions, each EVENTCODE in the text belongs to an ANIMATION line, which the
    // search below depends on.
    for (int iCode : aiCodes) kDoc.AddSequence(iCode, "s", "s.qmf", 0);
    std::string kText;
    ASSERT_EQ(kDoc.Format(kText), Doc::RESULT_OK);
    // The header line comes first, so the first match lies beyond 0 and the strict comparison
    // holds for it too.
    std::size_t uiLast = 0;
    for (int iCode : {1, 2, 38, 75, 1555}) {
        // The closing # keeps code 1 from matching the start of 1555.
        const std::size_t uiAt = kText.find("EVENTCODE " + std::to_string(iCode) + "#");
        ASSERT_NE(uiAt, std::string::npos) << iCode;
        EXPECT_GT(uiAt, uiLast) << iCode;
        uiLast = uiAt;
    }
    // The codes are now added in ascending order instead of the mixed one above, and the text must
    // come out the same.
    Doc kBack(true);
    ASSERT_EQ(ReadText(kBack, kText), Doc::RESULT_OK);
    std::string kAgain;
    ASSERT_EQ(kBack.Format(kAgain), Doc::RESULT_OK);
    EXPECT_EQ(kAgain, kText);
}
