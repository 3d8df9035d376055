/*
 * Tests reading zip archives in which only stored members are served. Most tests build a small
 * archive in a temporary folder, open it and read members through ArchiveFile, whose reads share
 * the archive's stream but keep their own positions. Damaged, compressed or otherwise unsupported
 * members must leave the earlier ones readable and be reported through getError. The last tests
 * use archives made by other tools and the one in the run folder.
 */
#include "files/archive.h"
#include "files/archive_file.h"
#include "files/files_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using VykFile::Archive;
using VykFile::ArchiveFile;
using VykFilesTest::buildZip;
using VykFilesTest::TempFolder;
using VykFilesTest::writeBytes;

using MemberPtr = std::unique_ptr<ArchiveFile, VykFilesTest::Released>;

// The buffer is cut to what read reports, so asking for more than is left gives a shorter string.
std::string readAll(ArchiveFile& member, long count) {
    std::string bytes(static_cast<std::size_t>(count), '\0');
    bytes.resize(static_cast<std::size_t>(member.read(bytes.data(), count)));
    return bytes;
}

TEST(Archive, MemberNamesAreLowerCaseWithBackslashes) {
    // Locals are destroyed in reverse order, so the archive goes before the folder that holds its
    // file.
    TempFolder folder;
    writeBytes("data.zip", buildZip({{"Cars/A.xml", "a"}, {"cars/b.XML", "bb"}, {"readme.txt", "r"}}));
    Archive archive("data.zip");
    ASSERT_EQ(archive.memberCount(), 3);
    EXPECT_EQ(archive.memberName(0), "cars\\a.xml");
    EXPECT_EQ(archive.memberName(1), "cars\\b.xml");
    EXPECT_EQ(archive.memberName(2), "readme.txt");
    // An index outside the list answers an empty name, on either side.
    EXPECT_EQ(archive.memberName(3), "");
    EXPECT_EQ(archive.memberName(-1), "");
    // A lookup ignores case but doesn't turn slashes round, so callers must pass backslashes.
    EXPECT_TRUE(archive.contains("CARS\\A.XML"));
    EXPECT_FALSE(archive.contains("cars/a.xml"));
    EXPECT_TRUE(archive.getError().empty());
}

TEST(Archive, DuplicateNamesServeTheFirstMember) {
    TempFolder folder;
    // Both names become x.txt in lower case. Both are counted, but a lookup finds the first.
    writeBytes("data.zip", buildZip({{"X.txt", "first"}, {"x.TXT", "second"}}));
    Archive archive("data.zip");
    EXPECT_EQ(archive.memberCount(), 2);
    MemberPtr member(archive.openMember("x.txt"));
    ASSERT_TRUE(member);
    EXPECT_EQ(readAll(*member, 5), "first");
}

TEST(Archive, ExtraFieldIsSkippedBeforeTheData) {
    TempFolder folder;
    writeBytes("data.zip", buildZip({{"a.txt", "abc", "EXTRA!"}}));
    Archive archive("data.zip");
    MemberPtr member(archive.openMember("a.txt"));
    ASSERT_TRUE(member);
    // The data starts after the 30 fixed header bytes, 5 bytes of name and 6 of extra field, at
    // 41. Leaving out the extra field would read "EXT" instead of "abc".
    EXPECT_EQ(member->getDataOffset(), 30 + 5 + 6);
    EXPECT_EQ(readAll(*member, 3), "abc");
}

TEST(Archive, MemberReadsAndSeeksStayInsideTheMember) {
    TempFolder folder;
    writeBytes("data.zip", buildZip({{"ten.bin", "0123456789"}, {"next.bin", "NEXT"}}));
    Archive archive("data.zip");
    MemberPtr member(archive.openMember("ten.bin"));
    ASSERT_TRUE(member);
    EXPECT_EQ(member->getSize(), 10);
    EXPECT_EQ(readAll(*member, 4), "0123");
    EXPECT_EQ(member->tell(), 4);
    EXPECT_EQ(readAll(*member, 6), "456789");
    EXPECT_TRUE(member->seek(0, 0));
    EXPECT_EQ(readAll(*member, 2), "01");
    // The second argument is the origin: 0 for the start, 1 for the current position, 2 for the
    // end. Two back from the end of ten is position 8.
    EXPECT_TRUE(member->seek(-2, 2));
    EXPECT_EQ(readAll(*member, 2), "89");
}

TEST(Archive, MemberReadIsClippedAtItsEnd) {
    TempFolder folder;
    writeBytes("data.zip", buildZip({{"ten.bin", "0123456789"}, {"next.bin", "NEXT"}}));
    Archive archive("data.zip");
    MemberPtr member(archive.openMember("ten.bin"));
    EXPECT_EQ(readAll(*member, 100), "0123456789");  // not the next header behind it
    // Seeking beyond the end is allowed, here to 15, but a read from there gives nothing.
    EXPECT_TRUE(member->seek(5, 2));
    EXPECT_EQ(readAll(*member, 4), "");
}

TEST(Archive, NegativeMemberSeekIsRefused) {
    TempFolder folder;
    writeBytes("data.zip", buildZip({{"ten.bin", "0123456789"}}));
    Archive archive("data.zip");
    MemberPtr member(archive.openMember("ten.bin"));
    EXPECT_TRUE(member->seek(3, 0));
    // Each of these targets lies at -1: 3 - 4, 10 - 11 and -1 itself. A refused seek must leave
    // the position at 3.
    EXPECT_FALSE(member->seek(-4, 1));
    EXPECT_FALSE(member->seek(-11, 2));
    EXPECT_FALSE(member->seek(-1, 0));
    EXPECT_EQ(member->tell(), 3);
    EXPECT_EQ(readAll(*member, 1), "3");
}

TEST(Archive, MembersShareTheArchiveStream) {
    TempFolder folder;
    writeBytes("data.zip", buildZip({{"a", "AAAA"}, {"b", "BBBB"}}));
    Archive archive("data.zip");
    MemberPtr a(archive.openMember("a"));
    MemberPtr b(archive.openMember("b"));
    EXPECT_EQ(readAll(*a, 2), "AA");
    EXPECT_EQ(readAll(*b, 2), "BB");
    // The shared stream was last used for b, so a has to return to its own position before reading
    // its second half.
    EXPECT_EQ(readAll(*a, 2), "AA");
    // Members are read-only: a write reports 0 bytes.
    EXPECT_EQ(b->write("x", 1), 0);
}

TEST(Archive, MemberNameLongerThan255BytesIsSkippedWithAnError) {
    TempFolder folder;
    // The scan must still step over the long name and its data to find short.txt behind it.
    const std::string longName(300, 'n');
    writeBytes("data.zip", buildZip({{longName, "long"}, {"short.txt", "ok"}}));
    Archive archive("data.zip");
    EXPECT_EQ(archive.memberCount(), 1);
    EXPECT_TRUE(archive.contains("short.txt"));
    EXPECT_NE(archive.getError().find("longer than 255 bytes"), std::string::npos);
}

TEST(Archive, TruncatedArchiveKeepsTheMembersBeforeTheDamage) {
    TempFolder folder;
    // The first member takes 30 + 5 + 4 = 39 bytes. The second one's header starts at 39, its name
    // at 69 and its data at 74, ending at 84, which places the cuts at 40, 70 and 80.
    const std::string whole = buildZip({{"a.txt", "aaaa"}, {"b.txt", "bbbbbbbbbb"}});
    struct Case { std::size_t cut; int members; };
    // Inside the second header, inside its name, inside its data, inside the next signature.
    const Case cases[] = {{40, 1}, {70, 1}, {80, 1}, {whole.size() - 2, 2}};
    for (const Case& c : cases) {
        writeBytes("cut.zip", whole.substr(0, c.cut));
        Archive archive("cut.zip");
        // A member counts only if its data is complete, so the cut at 80, six bytes into the data,
        // still leaves one.
        EXPECT_EQ(archive.memberCount(), c.members) << c.cut;
        EXPECT_TRUE(archive.contains("a.txt")) << c.cut;
        EXPECT_NE(archive.getError().find("truncated"), std::string::npos) << c.cut;
    }
}

TEST(Archive, CompressedMemberIsLeftOut) {
    TempFolder folder;
    // The last two values are an empty extra field and method 8, which is deflate in the zip
    // format. The stored member after it must still be found.
    writeBytes("data.zip", buildZip({{"packed.txt", "zz", "", 8}, {"plain.txt", "p"}}));
    Archive archive("data.zip");
    EXPECT_FALSE(archive.contains("packed.txt"));
    EXPECT_TRUE(archive.contains("plain.txt"));
    EXPECT_NE(archive.getError().find("compressed"), std::string::npos);
}

TEST(Archive, MissingOrForeignFileHasNoMembers) {
    TempFolder folder;
    // Opening a missing file gives an empty archive, which can be queried like any other.
    Archive missing("absent.zip");
    EXPECT_EQ(missing.memberCount(), 0);
    writeBytes("text.zip", "not a zip file at all");
    Archive foreign("text.zip");
    EXPECT_EQ(foreign.memberCount(), 0);
    EXPECT_EQ(foreign.openMember("anything"), nullptr);
}

TEST(Archive, RemovedMemberStaysListedButIsNotFound) {
    TempFolder folder;
    writeBytes("data.zip", buildZip({{"a.txt", "a"}}));
    Archive archive("data.zip");
    // Removal ignores case and affects lookups only. The name list keeps its entry, so the indices
    // of the members don't shift.
    archive.removeMember("A.TXT");
    EXPECT_FALSE(archive.contains("a.txt"));
    EXPECT_EQ(archive.memberName(0), "a.txt");
}

} // namespace

namespace {

// The folder comes from a build setting, so the tests don't depend on the working directory.
std::string zipFixture(const char* name) {
    return std::string(VYK_FIXTURES_DIR) + "/files/zip/" + name;
}

} // namespace

// Archives written by other tools (tests/fixtures/files/zip/make_zip_fixtures.sh): Debian's
// zip storing three files, and Python's zipfile with a deflated member ahead of stored ones, so
// its compressed size (12) differs from its uncompressed size (260) and the scan can only find
// the next header by the compressed size.
TEST(Archive, ArchivesWrittenByOtherTools) {
    struct Member { const char* name; const char* text; };
    struct Case {
        const char* file;
        std::vector<Member> members;
        const char* left;  // a member listed but not served, or null
    };
    const Case cases[] = {
        {"stored_by_zip.zip",
         {{"first.txt", "first member\n"}, {"cars\\car.xml", "<car>\n<mass>1200</mass>\n</car>\n"},
          {"third.txt", "third\n"}},
         nullptr},
        {"deflated_then_stored_by_zipfile.zip",
         {{"first.txt", "first member\n"}, {"cars\\car.xml", "<car>\n<mass>1200</mass>\n</car>\n"}},
         "packed.txt"},
    };
    for (const Case& c : cases) {
        Archive archive(zipFixture(c.file));
        for (const Member& m : c.members) {
            MemberPtr member(archive.openMember(m.name));
            ASSERT_TRUE(member) << c.file << ' ' << m.name;
            EXPECT_EQ(member->getSize(), static_cast<long>(std::string(m.text).size())) << m.name;
            // Asking for far more than any of these texts holds shows that a read stops at the
            // member's end.
            EXPECT_EQ(readAll(*member, 1000), m.text) << c.file << ' ' << m.name;
        }
        // A member that is left out must be named in the error. Where nothing is left out, the
        // error must be empty.
        if (c.left != nullptr) {
            EXPECT_FALSE(archive.contains(c.left)) << c.file;
            EXPECT_NE(archive.getError().find(c.left), std::string::npos) << c.file;
        } else {
            EXPECT_EQ(archive.getError(), "") << c.file;
        }
    }
}

// A member whose sizes follow its data (flag bit 3) used to read as an empty member at the
// wrong place and hide every later member without a word. It is refused by name; the members
// before it stay readable.
TEST(Archive, DataDescriptorMemberHidingTheRestSilently) {
    Archive archive(zipFixture("streamed_by_zipfile.zip"));
    // The streamed member's header doesn't give the size needed to find the next one, so the scan
    // ends there and after.txt is missing too.
    EXPECT_EQ(archive.memberCount(), 1);
    MemberPtr first(archive.openMember("first.txt"));
    ASSERT_TRUE(first);
    EXPECT_EQ(readAll(*first, 100), "first member\n");
    EXPECT_FALSE(archive.contains("streamed.txt"));
    EXPECT_FALSE(archive.contains("after.txt"));
    EXPECT_NE(archive.getError().find("streamed.txt"), std::string::npos) << archive.getError();
    EXPECT_NE(archive.getError().find("data descriptor"), std::string::npos) << archive.getError();
}

// The run folder ships the data.zip the game searches: it opens without an error and serves the
// screen layouts as the loose files hold them.
TEST(Archive, ShippedArchiveOpensCleanlyAndServesTheLayouts) {
    Archive archive(std::string(VYK_RUN_DIR) + "/data.zip");
    EXPECT_EQ(archive.getError(), "");
    // The count is exact, so adding a file to the shipped archive means changing it here.
    EXPECT_EQ(archive.memberCount(), 3);
    for (const char* name : {"MainMenu.sdf", "GeneralError.sdf", "GeneralMessage.sdf"}) {
        SCOPED_TRACE(name);
        // The separators must be backslashes to match the stored names; the capitals don't matter.
        const std::string member = std::string("Data\\Screens\\") + name;
        ASSERT_TRUE(archive.contains(member));
        // The loose file is the reference: changing a layout without packing it again makes this
        // test fail.
        const std::string loose = VykFilesTest::readBytes(std::string(VYK_RUN_DIR) + "/Data/Screens/" + name);
        MemberPtr file(archive.openMember(member));
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->getSize(), static_cast<long>(loose.size()));
        EXPECT_EQ(readAll(*file, file->getSize()), loose);
    }
}
