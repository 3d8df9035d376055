/*
 * Checks File and Path through their public calls and the state they report afterwards. The File
 * tests run inside a TempFolder, so bare names resolve in a scratch directory that goes away with
 * the test. The Path tests only build and take apart strings. Most expectations depend on the
 * calls before them, so the steps inside a test keep their order.
 */
#include "files/file.h"
#include "files/files_test_support.h"
#include "files/path.h"

#include <gtest/gtest.h>

namespace {

using VykFile::File;
using VykFile::Path;
using VykFilesTest::TempFolder;
using VykFilesTest::writeBytes;

TEST(File, SizeAndExistenceWorkWithoutOpening) {
    TempFolder folder;
    writeBytes("Five.txt", "12345");
    // The spelling differs in case from the file on disk, so this passes only if the lookup
    // ignores case.
    File file("five.TXT");
    EXPECT_TRUE(file.exists());
    EXPECT_EQ(file.getSize(), 5);
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(file.tell(), -1);
    File missing("missing.txt");
    EXPECT_FALSE(missing.exists());
    EXPECT_EQ(missing.getSize(), -1);
    EXPECT_FALSE(missing.open(File::kReadBinary));
    EXPECT_FALSE(missing.isOpen());
}

TEST(File, ModesDecideReadableAndAppending) {
    TempFolder folder;
    writeBytes("a.txt", "a");
    struct Case { int mode; bool readable; bool appending; };
    // Modes 3 to 5 repeat the flags of 0 to 2: the first of three is readable, the second neither,
    // the third appending.
    const Case cases[] = {{0, true, false}, {1, false, false}, {2, false, true},
                          {3, true, false}, {4, false, false}, {5, false, true}};
    for (const Case& c : cases) {
        File file("a.txt");
        ASSERT_TRUE(file.open(c.mode)) << c.mode;
        EXPECT_EQ(file.isReadable(), c.readable) << c.mode;
        EXPECT_EQ(file.isAppending(), c.appending) << c.mode;
    }
    File file("a.txt");
    EXPECT_FALSE(file.open(6));
    EXPECT_FALSE(file.open(-1));
}

TEST(File, ReadWriteSeekTrackThePosition) {
    TempFolder folder;
    File file("new.bin");
    ASSERT_TRUE(file.open(File::kReadWriteBinary));
    EXPECT_EQ(file.tell(), 0);
    EXPECT_EQ(file.write("abcdef", 6), 6);
    EXPECT_EQ(file.tell(), 6);
    // Origin 2 counts from the end, so after six bytes this lands on 6 - 2 = 4.
    EXPECT_TRUE(file.seek(-2, 2));
    EXPECT_EQ(file.tell(), 4);
    char two[2];
    EXPECT_EQ(file.read(two, 2), 2);
    EXPECT_EQ(std::string(two, 2), "ef");
    // A refused seek must leave the position where the read ended, at 4 + 2 = 6.
    EXPECT_FALSE(file.seek(-100, 0));
    EXPECT_EQ(file.tell(), 6);
    file.close();
    EXPECT_EQ(file.tell(), -1);
}

TEST(Path, SplitsJoinsAndCachesTheFullPath) {
    Path path;
    EXPECT_TRUE(path.isEmpty());
    path.setPath("C:\\game\\cars\\a.xml");
    EXPECT_EQ(path.getDrive(), "C:");
    EXPECT_EQ(path.getDirectory(), "\\game\\cars\\");
    EXPECT_EQ(path.getFileName(), "a");
    EXPECT_EQ(path.getExtension(), ".xml");
    path.setExtension(".car");
    EXPECT_EQ(path.getPath(), "C:\\game\\cars\\a.car");
    path.setPath(nullptr);
    EXPECT_TRUE(path.isEmpty());
}

TEST(Path, AppendDirectoryAndPopDirectory) {
    Path path;
    path.appendDirectory("\\\\tracks");
    EXPECT_EQ(path.getDirectory(), "\\tracks");
    path.appendDirectory("drag");
    EXPECT_EQ(path.getDirectory(), "\\tracks\\drag");
    path.setFileName("strip");
    path.setExtension(".trk");
    EXPECT_EQ(path.getPath(), "\\tracks\\drag\\strip.trk");
    EXPECT_EQ(path.popDirectory(), "drag");
    EXPECT_EQ(path.getDirectory(), "\\tracks");
    EXPECT_EQ(path.popDirectory(), "tracks");
    EXPECT_EQ(path.getDirectory(), "");
    EXPECT_EQ(path.popDirectory(), "");
}

TEST(Path, DirectoryNeverGrowsPastItsWidth) {
    Path path;
    path.setDirectory(std::string(250, 'd'));
    path.appendDirectory("toolong");
    // The separator goes in even though the name does not fit: 250 + 1 = 251 characters. Seven
    // more would make 258 and are left out whole, while the two of the next call fit and give 253.
    EXPECT_EQ(path.getDirectory(), std::string(250, 'd') + "\\");
    path.appendDirectory("ok");
    EXPECT_EQ(path.getDirectory().size(), 253u);
}

} // namespace
