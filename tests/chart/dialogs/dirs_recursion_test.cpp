// The folder walkers on temporary trees: reports, filters, copies that keep times and never
// follow links, verify texts, and the file-exception texts.
#include "chart/dialogs/dirs_recursion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <utime.h>

namespace fs = std::filesystem;

namespace {

// Owns one temporary folder, which the destructor deletes with its contents. Keep it uncopied: the
// first copy to go would remove the folder under the other.
class Tree {
public:
    Tree() {
        // mkdtemp writes the chosen name into its argument, so the pattern has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/vyk_dirs_XXXXXX";
        root = mkdtemp(pattern);
    }
    ~Tree() { fs::remove_all(root); }
    std::string file(const std::string& relative, const std::string& text, long mtime = 1000000000) {
        std::string path = root + "/" + relative;
        fs::create_directories(fs::path(path).parent_path());
        // The unnamed stream is flushed and closed at the end of this statement. That has to
        // happen before utime, since a later write would set the time afresh.
        std::ofstream(path) << text;
        struct utimbuf times {
            mtime, mtime
        };
        utime(path.c_str(), &times);
        return path;
    }
    std::string root;
};

// Captures what the walk writes to cout.
class Capture {
public:
    // m_Text must be declared ahead of m_Old: members are initialised in declaration order, and
    // its buffer is already in use when the old one is fetched.
    Capture() : m_Old(std::cout.rdbuf(m_Text.rdbuf())) {}
    // This runs before the members are destroyed, so cout does not keep a pointer to a buffer that
    // is gone.
    ~Capture() { std::cout.rdbuf(m_Old); }
    std::string text() const { return m_Text.str(); }

private:
    std::ostringstream m_Text;
    std::streambuf* m_Old;
};

std::string read(const std::string& path) {
    std::ifstream in(path);
    // The extra parentheses keep the line from being parsed as a function declaration. A file that
    // cannot be opened yields an empty string.
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

long mtimeOf(const std::string& path) {
    // Zeroed first, so a missing file reports time 0 instead of a leftover value.
    struct stat info {};
    stat(path.c_str(), &info);
    return static_cast<long>(info.st_mtime);
}

} // namespace

TEST(DirsRecursion, ReportsFiltersAndCounts) {
    Tree tree;
    tree.file("run.kvx", "1");
    tree.file("notes.txt", "2");
    tree.file(".hidden", "3");
    tree.file("sub/lap.KVX", "4");
    tree.file(".git/skip.kvx", "5");
    // The written zero plus the literal's own terminator end the list with an empty entry.
    static const char kList[] = "KVX\0";
    Capture capture;
    CDirsRecursion walk(tree.root.c_str(), "*.*", 1);
    walk.Set_Included_Extensions(kList);
    walk.Go();
    // Four and not five: the file under .git is not visited, whereas .hidden is counted. Two match
    // the list, as lap.KVX and run.kvx are compared without regard to case.
    EXPECT_EQ(walk.m_nScanned, 4);
    EXPECT_EQ(walk.m_nProcessed, 2);
    EXPECT_EQ(walk.m_nSubdirs, 1);
    std::string expected = "=== " + tree.root + "/ ===\nINCLUDE: *.KVX\n" + tree.root + "/\n\t" + tree.root +
                           "/run.kvx\n\t" + tree.root + "/sub/\n\t\t" + tree.root + "/sub/lap.KVX\n" +
                           " 4 files scanned, 2 files processed, 1 subdirectories\n";
    EXPECT_EQ(capture.text(), expected);
    // A dot in a folder name does not start an extension, and neither does the leading dot of a
    // file name.
    EXPECT_EQ(CDirsRecursion::Extension_Match("/a.b/file", kList), 0);
    EXPECT_EQ(CDirsRecursion::Extension_Match(".kvx", kList), 0);
}

// Copies used to write straight over their targets: a copy that failed half way destroyed the
// file it was replacing. They now go through a temporary beside the target.
TEST(DirsRecursion, CopiesReplaceTheirTargetsWholeAndKeepTimes) {
    Tree source;
    Tree dest;
    source.file("a.txt", "new text", 1100000000);
    source.file("sub/b.txt", "b", 1200000000);
    std::string old = dest.file("a.txt", "old", 900000000);
    Capture capture;
    // The destination comes before the source, here and in Copy_File.
    CDirsCopy copy(dest.root.c_str(), source.root.c_str(), "*.*", 1);
    copy.Go();
    EXPECT_EQ(read(old), "new text");
    EXPECT_EQ(mtimeOf(old), 1100000000);
    // The destination had no sub folder, so the copy has to create it.
    EXPECT_EQ(read(dest.root + "/sub/b.txt"), "b");
    EXPECT_FALSE(fs::exists(old + ".copying"));

    std::string target = dest.file("keep.txt", "precious");
    // The source cannot be opened, and the existing target must come through with its contents
    // intact.
    EXPECT_THROW(CDirsRecursion::Copy_File(target.c_str(), (source.root + "/missing").c_str()), CFileException);
    EXPECT_EQ(read(target), "precious");
    fs::create_directory(dest.root + "/blocked");
    // Without write permission on the folder, no file can be created in it, so the copy has to
    // fail.
    fs::permissions(dest.root + "/blocked", fs::perms::owner_read | fs::perms::owner_exec);
    if (::access((dest.root + "/blocked").c_str(), W_OK) != 0) {  // not when running as root
        EXPECT_THROW(CDirsRecursion::Copy_File((dest.root + "/blocked/x").c_str(), (source.root + "/a.txt").c_str()),
                     CFileException);
    }
    fs::permissions(dest.root + "/blocked", fs::perms::owner_all);
}

// A link in the tree could lead the walk, and a delete or copy, anywhere on the disk.
TEST(DirsRecursion, SymbolicLinksAreNeverFollowed) {
    Tree tree;
    Tree outside;
    std::string victim = outside.file("victim.txt", "keep me");
    tree.file("own.txt", "x");
    fs::create_directory_symlink(outside.root, tree.root + "/linked");
    fs::create_symlink(victim, tree.root + "/link.txt");
    Capture capture;
    CDirsDelete remove(tree.root.c_str(), "*.*", 1);
    remove.Go();
    // Just own.txt is counted: neither the linked folder nor the linked file is scanned, let alone
    // deleted.
    EXPECT_EQ(remove.m_nScanned, 1);
    EXPECT_TRUE(fs::exists(victim));
    EXPECT_FALSE(fs::exists(tree.root + "/own.txt"));
}

// The walkers are used through their base; a destructor that was not virtual leaked the
// derived walker's strings.
TEST(DirsRecursion, DeletingAWalkerThroughItsBaseReleasesItAll) {
    std::unique_ptr<CDirsRecursion> walker =
        std::make_unique<CDirsCopy>("/tmp/some/long/destination/folder/name/beyond/small/strings", "/tmp", "*.*", 0);
    walker.reset();
    SUCCEED();
}

TEST(DirsRecursion, VerifyTextsAndSynchronisation) {
    Tree a;
    Tree b;
    a.file("same.txt", "1", 1000000000);
    b.file("same.txt", "1", 1000000000);
    // The gap of 90000 seconds is a little over one day of 86400, and the report gives whole days:
    // "1 days".
    a.file("older.txt", "new", 1000090000);
    b.file("older.txt", "old", 1000000000);
    a.file("only.txt", "x", 1000000000);
    a.file("minute.txt", "m", 1000000000);
    b.file("minute.txt", "m", 1000000059);
    Capture capture;
    CDirsSynchro sync(b.root.c_str(), a.root.c_str(), "*.*", 1);
    sync.Go();
    std::string text = capture.text();
    EXPECT_NE(text.find("VERIFY " + b.root + "/ VS. " + a.root + "/\n"), std::string::npos);
    EXPECT_NE(text.find("\t\t" + b.root + "/older.txt is older than " + a.root + "/older.txt by 1 days\n"),
              std::string::npos);
    EXPECT_NE(text.find(b.root + "/only.txt does not exist!\n"), std::string::npos);
    EXPECT_NE(text.find(b.root + "/minute.txt is newer than " + a.root + "/minute.txt by 59 seconds\n"),
              std::string::npos);
    // Equal times produce no line in the report.
    EXPECT_EQ(text.find("same.txt"), std::string::npos);
    EXPECT_EQ(read(b.root + "/older.txt"), "new");
    EXPECT_EQ(read(b.root + "/only.txt"), "x");
    // Synchronising works both ways: b holds the newer minute.txt, so a receives it. Both files
    // contain the same text, and the time is what reveals the copy.
    EXPECT_EQ(mtimeOf(a.root + "/minute.txt"), 1000000059);
    // older.txt, only.txt and minute.txt were copied; same.txt does not count.
    EXPECT_EQ(sync.m_nProcessed, 3);
}

TEST(DirsRecursion, FileExceptionTexts) {
    std::string text;
    CFileException notFound(2, "run.kvx");
    Describe_CFileException(&notFound, text);
    EXPECT_EQ(text, "File not found: run.kvx");
    CFileException unknown(20, "x");
    // The same string is passed again, and its earlier text must be replaced, not added to. An
    // unknown code is printed as its number, with no blank after the colon.
    Describe_CFileException(&unknown, text);
    EXPECT_EQ(text, "Unknown error 20:x");
}
