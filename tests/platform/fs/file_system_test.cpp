/*
 * Checks the layer that lets Windows-style names work on a case-sensitive disk: lookup, opening,
 * safe saves, directory changes and listings, and the splitting and joining of paths. Most tests
 * run in a fresh temporary folder made the current directory, so relative names resolve there.
 * They set up and inspect the disk through std::filesystem and act through VykPlatform, so the two
 * views check each other. The path splitting tests work on strings alone and need no folder.
 */
#include "platform/fs/file_system.h"

#include "support/file_size_limit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <csignal>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A fresh folder that is the current directory for the test's duration.
class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An array and not a pointer to a literal, because mkdtemp writes the final name into it.
        char pattern[] = "/tmp/vyk_fs_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        _folder = pattern;
        _previous = fs::current_path();
        fs::current_path(_folder);
    }
    void TearDown() override {
        // Leaves the folder before deleting it; otherwise the process would stand in a removed
        // directory and the next SetUp could not read its current path.
        fs::current_path(_previous);
        fs::remove_all(_folder);
    }
    // The path needs a folder part, as its parent is created first. The default text makes a file
    // of one byte, which the size check in the listing test relies on.
    static void touch(const fs::path& path, const std::string& text = "x") {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    fs::path _folder;
    fs::path _previous;
};

TEST_F(FileSystemTest, WindowsNamesResolveCaseInsensitivelyPerComponent) {
    touch(_folder / "Data" / "Cars" / "Alpha.xml");
    const std::string expected = (_folder / "Data" / "Cars" / "Alpha.xml").string();
    // Starts with "C:" and uses backslashes, so the last case checks that a full Windows path
    // loses its drive and becomes the native absolute path.
    const std::string start = VykPlatform::getCurrentDirectory();
    struct Case { std::string name; std::string native; };
    // Separators are turned and each component takes its spelling from the disk; a leading ".\"
    // stays as "./" and is not dropped.
    const Case cases[] = {
        {"data\\cars\\alpha.XML", "Data/Cars/Alpha.xml"},
        {".\\DATA\\CARS\\ALPHA.XML", "./Data/Cars/Alpha.xml"},
        {"Data/Cars/Alpha.xml", "Data/Cars/Alpha.xml"},
        {start + "\\data\\cars\\alpha.xml", expected},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VykPlatform::toNativePath(c.name), c.native) << c.name;
        EXPECT_TRUE(VykPlatform::getFileStatus(c.name).isRegularFile) << c.name;
    }
}

TEST_F(FileSystemTest, NewNamesTakeTheSpellingOfExistingFolders) {
    fs::create_directories(_folder / "UserData");
    // The folder exists and is found as UserData; the file does not, so it keeps the spelling
    // given here.
    std::FILE* stream = VykPlatform::openStream("userdata\\New.cfg", "wb");
    ASSERT_NE(stream, nullptr);
    std::fclose(stream);
    EXPECT_TRUE(fs::exists(_folder / "UserData" / "New.cfg"));
    EXPECT_FALSE(fs::exists(_folder / "userdata"));
}

// The folders on the way to a file are made where missing, an existing one is found under any
// case instead of a second beside it, and the file itself is left to its writer.
TEST_F(FileSystemTest, FoldersOfAFileAreMadeUnderTheExistingSpelling) {
    fs::create_directories(_folder / "Logs");
    // Both separators are accepted in one name. Logs is found on disk, Race and Slips are made as
    // spelled, and the last component is taken as the file.
    VykPlatform::makeFoldersOf("logs\\Race/Slips\\TimeSlip.txt");
    EXPECT_TRUE(fs::is_directory(_folder / "Logs" / "Race" / "Slips"));
    EXPECT_FALSE(fs::exists(_folder / "logs"));
    EXPECT_FALSE(fs::exists(_folder / "Logs" / "Race" / "Slips" / "TimeSlip.txt"));
    VykPlatform::makeFoldersOf("Plain.txt");  // no folder part: nothing to make
    EXPECT_FALSE(fs::exists(_folder / "Plain.txt"));
}

// A disk that fills during a large write fails the write itself (nothing is left in the buffer
// for the flush to report): the cut temporary file must not replace the saved file.
TEST_F(FileSystemTest, SafeSaveKeepsTheTargetWhenAWriteFailedMidway) {
    touch(_folder / "save.gam", "old");
    // Four times the limit of 16 KB and larger than the usual stream buffer, so the limit is hit
    // inside fwrite.
    const std::string big(64 * 1024, 'n');
    const int result = VykTest::runWithFileSizeLimit(16 * 1024, [&big] {
        std::FILE* stream = VykPlatform::openStream("save.gam.~tmp", "wb");
        if (stream == nullptr)
            return true;  // reported as a finished save below
        const bool written = std::fwrite(big.data(), 1, big.size(), stream) == big.size();
        // finishSafeSave stands on the left so that it runs whether or not the write succeeded.
        // The body gives true if either step claims success, so the 0 expected below means that
        // both reported failure.
        return VykPlatform::finishSafeSave(stream, "save.gam.~tmp", "save.gam") || written;
    });
    EXPECT_EQ(result, 0);
    std::ifstream kept(_folder / "save.gam");
    const std::string content(std::istreambuf_iterator<char>(kept), {});
    // Compared inside EXPECT_TRUE so that a failure prints the size and not up to 64 KB of text.
    EXPECT_TRUE(content == "old") << content.size() << " bytes";
    EXPECT_FALSE(fs::exists(_folder / "save.gam.~tmp"));
}

// A program ended by SIGTERM in the middle of a save (the viewer's first open of a large run)
// left its partial temporary behind: the handler removes the temporary in progress, and one
// whose save ended is no longer named.
TEST_F(FileSystemTest, SignalInTheMiddleOfASaveLeavesNoTemporary) {
    for (const bool finished : {false, true}) {
        SCOPED_TRACE(finished);
        // The signal is raised in a child, so that the handler's exit ends that process and not
        // the test run. _exit also keeps the child from running the parent's exit handlers or
        // flushing its copied streams.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::signal(SIGTERM, [](int) {
                VykPlatform::removeTemporaryInProgress();
                ::_exit(0);
            });
            // Named before the file is opened, so there is no moment when the temporary exists and
            // the handler does not know of it.
            VykPlatform::setTemporaryInProgress("run.kvx.kvx.tmp~");
            std::FILE* stream = VykPlatform::openStream("run.kvx.kvx.tmp~", "wb");
            std::fputs("half a run", stream);
            // Without the flush the text could still sit in the stream's buffer, and the file on
            // disk would be empty.
            std::fflush(stream);
            if (finished) {
                VykPlatform::finishSafeSave(stream, "run.kvx.kvx.tmp~", "run.kvx.kvx");
                // An empty name ends the protection once the save has taken its final name.
                VykPlatform::setTemporaryInProgress(std::string());
            }
            // raise returns after the handler has run, so the exit code 1 below is reached just
            // when the handler did not end the process.
            std::raise(SIGTERM);
            ::_exit(1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_FALSE(fs::exists(_folder / "run.kvx.kvx.tmp~"));
        EXPECT_EQ(fs::exists(_folder / "run.kvx.kvx"), finished) << "a finished save is kept";
    }
}

TEST_F(FileSystemTest, CachedListingSeesEntriesMadeLater) {
    fs::create_directories(_folder / "Cache");
    // This first miss gives the layer a chance to cache the listing of Cache. The file is then
    // made and removed through std::filesystem, so the layer is not told and must notice each
    // change itself.
    EXPECT_FALSE(VykPlatform::getFileStatus("cache\\later.txt").exists);
    touch(_folder / "Cache" / "Later.TXT");
    EXPECT_TRUE(VykPlatform::getFileStatus("cache\\later.txt").isRegularFile);
    fs::remove(_folder / "Cache" / "Later.TXT");
    EXPECT_FALSE(VykPlatform::getFileStatus("cache\\later.txt").exists);
}

TEST_F(FileSystemTest, CurrentDirectoryIsReportedWithADriveAndBackslashes) {
    const std::string current = VykPlatform::getCurrentDirectory();
    ASSERT_GE(current.size(), 3u);
    EXPECT_EQ(current.substr(0, 2), "C:");
    EXPECT_EQ(current.find('/'), std::string::npos);
    fs::create_directories(_folder / "Sub");
    EXPECT_TRUE(VykPlatform::setCurrentDirectory("sub"));
    // Entered as "sub" but reported as "Sub": the current directory takes the spelling on disk.
    EXPECT_EQ(VykPlatform::getCurrentDirectory(), current + "\\Sub");
}

TEST_F(FileSystemTest, FileOperationsAndListing) {
    EXPECT_TRUE(VykPlatform::makeDirectory("Folder"));
    touch(_folder / "Folder" / "a.txt");
    EXPECT_TRUE(VykPlatform::renameFile("FOLDER\\A.TXT", "folder\\b.txt"));
    EXPECT_TRUE(fs::exists(_folder / "Folder" / "b.txt"));
    fs::create_directories(_folder / "Folder" / "Inner");
    auto entries = VykPlatform::listDirectory("folder");
    // Two entries, so "." and ".." are not listed.
    ASSERT_EQ(entries.size(), 2u);
    // A directory has no fixed order. The comparison is by character code, where capitals come
    // before small letters, so Inner precedes b.txt.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    EXPECT_EQ(entries[0].name, "Inner");
    EXPECT_TRUE(entries[0].isDirectory);
    EXPECT_EQ(entries[1].name, "b.txt");
    EXPECT_FALSE(entries[1].isDirectory);
    EXPECT_EQ(VykPlatform::getFileStatus("folder\\b.txt").size, 1);
    EXPECT_TRUE(VykPlatform::removeFile("folder\\B.txt"));
    EXPECT_FALSE(VykPlatform::removeDirectory("folder"));  // still holds Inner
    EXPECT_TRUE(VykPlatform::removeDirectory("folder\\inner"));
    EXPECT_TRUE(VykPlatform::removeDirectory("folder"));
}

TEST(PathSplitting, SplitPathFollowsTheWindowsSplitter) {
    struct Case { const char* path; const char* drive; const char* dir; const char* name; const char* ext; };
    // The folder part keeps its last separator, and the extension starts at the last dot of the
    // file name: "b.tar.gz" gives "b.tar" and ".gz". The dot in "dir.d" belongs to a folder and
    // does not count. A drive needs no separator after it, as "c:x.txt" shows.
    const Case cases[] = {
        {"C:\\game\\Data\\cars\\a.xml", "C:", "\\game\\Data\\cars\\", "a", ".xml"},
        {"cars/b.tar.gz", "", "cars/", "b.tar", ".gz"},
        {"noext", "", "", "noext", ""},
        {"dir.d\\file", "", "dir.d\\", "file", ""},
        {"c:x.txt", "c:", "", "x", ".txt"},
    };
    for (const Case& c : cases) {
        std::string drive, dir, name, ext;
        VykPlatform::splitPath(c.path, drive, dir, name, ext);
        EXPECT_EQ(drive, c.drive) << c.path;
        EXPECT_EQ(dir, c.dir) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
        EXPECT_EQ(ext, c.ext) << c.path;
    }
}

TEST(PathSplitting, MakePathAddsSeparatorsAndDots) {
    // Missing pieces are added: a backslash after the folder and a dot before the extension. The
    // next case already has both and gets no second one, but its bare "d" gains a colon.
    EXPECT_EQ(VykPlatform::makePath("C:", "\\game", "a", "xml"), "C:\\game\\a.xml");
    EXPECT_EQ(VykPlatform::makePath("d", "x\\", "b", ".txt"), "d:x\\b.txt");
    EXPECT_EQ(VykPlatform::makePath("", "", "c", ""), "c");
    // An overlong result is cut, with one place of kMaxPath left for the terminator.
    EXPECT_EQ(VykPlatform::makePath("", std::string(300, 'd'), "e", "").size(),
              VykPlatform::kMaxPath - 1);
}

TEST(PathSplitting, LongPartsAreCutToTheSplitterWidths) {
    std::string drive, dir, name, ext;
    VykPlatform::splitPath(std::string(400, 'n') + "." + std::string(400, 'e'), drive, dir, name, ext);
    EXPECT_EQ(name.size(), VykPlatform::kMaxFileName - 1);
    // The dot counts toward this width, so two fewer than kMaxExtension of the letters remain.
    EXPECT_EQ(ext.size(), VykPlatform::kMaxExtension - 1);
}

} // namespace
