// Temporary files beside their targets: named after the target and the writing process, created
// new as regular files or not at all, recorded until renamed or removed so that a signal can take
// them away, swept from a folder once their process has ended, and a whole file replaced through
// one so that the old file stays unless every new byte reached the disk.
#include "platform/fs/temporary_files.h"

#include "support/file_size_limit.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace VykPlatform;

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh folder of its own, removed at the end.
struct TemporariesFolder {
    TemporariesFolder() {
        char pattern[] = "/tmp/vyk_temporaries_XXXXXX";
        if (::mkdtemp(pattern) != nullptr)
            path = pattern;
    }
    ~TemporariesFolder() {
        std::error_code ignored;
        fs::permissions(path, fs::perms::owner_all, ignored);
        fs::remove_all(path, ignored);
    }
    std::string operator/(const std::string& name) const { return (path / name).string(); }
    fs::path path;
};

// A process id that has ended: a child's, once it is reaped.
long endedProcess() {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

TEST(TemporaryFiles, ATemporaryIsNamedAfterItsTargetAndThisProcess) {
    EXPECT_EQ(temporaryNameFor("/data/laps/TopFuel_L001.kvx"),
              "/data/laps/TopFuel_L001.kvx." + std::to_string(::getpid()) + ".tmp");
}

// Created new, as a regular file: whatever already has the name is refused and left as it was,
// and never opened or written through; a temporary this process created and still records is
// its own to start again.
TEST(TemporaryFiles, ANameThatIsTakenIsRefusedUnlessItIsThisProcesssOwnTemporary) {
    TemporariesFolder folder;
    ASSERT_FALSE(folder.path.empty());
    const std::string target = folder / "run.kvx";
    std::ofstream(target) << "target";
    int fifoReader = -1;
    const struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
    } taken[] = {
        {"an older file", [](const std::string& name) { std::ofstream(name) << "older"; }},
        // With a reader of its own: a writer that opened it would not wait, it would get in.
        {"a FIFO", [&](const std::string& name) {
             ::mkfifo(name.c_str(), 0600);
             fifoReader = ::open(name.c_str(), O_RDONLY | O_NONBLOCK);
         }},
        {"a link to the target", [&](const std::string& name) { fs::create_symlink(target, name); }},
        {"a dangling link", [&](const std::string& name) { fs::create_symlink(folder / "nowhere", name); }},
        {"a folder", [](const std::string& name) { fs::create_directory(name); }},
    };
    for (const Case& c : taken) {
        SCOPED_TRACE(c.what);
        const std::string name = temporaryNameFor(target);
        c.make(name);
        const fs::file_status before = fs::symlink_status(name);
        errno = 0;
        EXPECT_EQ(createTemporaryFile(name), -1);
        EXPECT_EQ(errno, EEXIST);
        EXPECT_EQ(fs::symlink_status(name).type(), before.type()) << "left as it was";
        EXPECT_EQ(fileText(target), "target") << "nothing written through it";
        EXPECT_FALSE(fs::exists(folder / "nowhere"));
        fs::remove_all(name);
    }
    if (fifoReader >= 0)
        ::close(fifoReader);

    // This process's own recorded temporary is started again, empty.
    const std::string name = temporaryNameFor(target);
    int descriptor = createTemporaryFile(name);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(::write(descriptor, "first", 5), 5);
    ::close(descriptor);
    descriptor = createTemporaryFile(name);
    ASSERT_GE(descriptor, 0) << "its own temporary for the same target";
    ::close(descriptor);
    EXPECT_EQ(fileText(name), "");
    struct stat status {};
    ASSERT_EQ(::lstat(name.c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    // Once forgotten (renamed or removed), the name is anyone's: taken again, it is refused.
    forgetTemporaryFile(name);
    EXPECT_EQ(createTemporaryFile(name), -1);
    fs::remove(name);
}

// The signal handler's removal takes every temporary still recorded, and none renamed or
// removed already (forgotten), whatever stands under that name by then.
TEST(TemporaryFiles, RemovalTakesTheRecordedTemporariesOnly) {
    TemporariesFolder folder;
    ASSERT_FALSE(folder.path.empty());
    const std::string recorded = temporaryNameFor(folder / "a.kvx");
    const std::string forgotten = temporaryNameFor(folder / "b.kvx");
    for (const std::string& name : {recorded, forgotten}) {
        const int descriptor = createTemporaryFile(name);
        ASSERT_GE(descriptor, 0);
        ::close(descriptor);
    }
    forgetTemporaryFile(forgotten);
    removeTemporaryFiles();
    EXPECT_FALSE(fs::exists(recorded));
    EXPECT_TRUE(fs::exists(forgotten));
    forgetTemporaryFile(recorded);
}

// A program ended by SIGTERM, SIGINT or SIGHUP while it writes leaves no temporary behind and
// ends by that signal; a temporary already renamed is the finished file and stays.
TEST(TemporaryFiles, ATerminationSignalRemovesTheTemporariesAndEndsTheProgramByIt) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        TemporariesFolder folder;
        ASSERT_FALSE(folder.path.empty());
        const std::string writing = temporaryNameFor(folder / "lap.kvx");
        const pid_t child = ::fork();
        if (child == 0) {
            removeTemporaryFilesOnTermination();
            // The child's own name: its process id is not this one's.
            const std::string own = temporaryNameFor(folder / "lap.kvx");
            const int descriptor = createTemporaryFile(own);
            if (descriptor < 0)
                ::_exit(3);
            std::ofstream(folder / "ready") << own;
            ::kill(::getpid(), signal);  // to the process, as a shell's kill sends it
            for (;;)
                ::pause();
        }
        ASSERT_GT(child, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), signal);
        const std::string own = fileText(folder / "ready");
        ASSERT_FALSE(own.empty()) << "the child made its temporary";
        EXPECT_FALSE(fs::exists(own)) << "no temporary left behind";
        EXPECT_NE(own, writing);
    }
}

// A sweep removes what a process that has ended left (and the old "<name><extension>.tmp"), and
// what this process has but no longer writes; it leaves a running process's temporary, this
// process's recorded one, anything that is not a regular file and every other name.
TEST(TemporaryFiles, ASweepRemovesOnlyTheTemporariesNoRunningWriterOwns) {
    TemporariesFolder folder;
    ASSERT_FALSE(folder.path.empty());
    const std::string ended = std::to_string(endedProcess());
    const std::string running = std::to_string(::getppid());
    const std::string self = std::to_string(::getpid());
    const struct Entry {
        std::string name;
        bool removed;
    } entries[] = {
        {"TopFuel_L001.kvx." + ended + ".tmp", true},
        {"TopFuel_L002.KVX." + ended + ".tmp", true},  // the extension without case
        {"TopFuel_L003.kvx.tmp", true},                // an earlier version's
        {"TopFuel_L004.kvx." + self + ".tmp", true},   // this process's, not being written
        {"TopFuel_L005.kvx." + running + ".tmp", false},
        {"TopFuel_L006.kvx", false},
        {"TopFuel_L007.txt." + ended + ".tmp", false},  // another extension
        {"TopFuel_L008.kvx.12ab.tmp", false},           // no process id
        {".kvx." + ended + ".tmp", false},              // no name before the extension
        {"notes.tmp", false},
    };
    for (const Entry& entry : entries)
        std::ofstream(folder / entry.name) << "x";
    const std::string recorded = folder / ("TopFuel_L009.kvx." + self + ".tmp");
    ASSERT_EQ(recorded, temporaryNameFor(folder / "TopFuel_L009.kvx"));
    const int descriptor = createTemporaryFile(recorded);
    ASSERT_GE(descriptor, 0);
    ::close(descriptor);
    const std::string folderNamedLikeOne = folder / ("TopFuel_L010.kvx." + ended + ".tmp");
    fs::create_directory(folderNamedLikeOne);
    const std::string fifoNamedLikeOne = folder / ("TopFuel_L011.kvx." + ended + ".tmp");
    ASSERT_EQ(::mkfifo(fifoNamedLikeOne.c_str(), 0600), 0);

    EXPECT_EQ(removeStaleTemporaries(folder.path.string(), ".kvx"), 4);
    for (const Entry& entry : entries)
        EXPECT_EQ(fs::exists(folder / entry.name), !entry.removed) << entry.name;
    EXPECT_TRUE(fs::exists(recorded)) << "this process is writing it";
    EXPECT_TRUE(fs::is_directory(folderNamedLikeOne));
    EXPECT_TRUE(fs::is_fifo(fifoNamedLikeOne)) << "only regular files are swept";
    forgetTemporaryFile(recorded);
}

TEST(TemporaryFiles, AReplacedFileHoldsTheNewBytesKeepsItsPermissionsAndLinks) {
    TemporariesFolder folder;
    ASSERT_FALSE(folder.path.empty());
    const std::string target = folder / "set.qgs";
    std::ofstream(target) << "old contents";
    ::chmod(target.c_str(), 0640);
    EXPECT_EQ(replaceFileContents(target, "new"), "");
    EXPECT_EQ(fileText(target), "new");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // Through a link inside the game's folder (here the working folder): the file it names
    // changes and the link stays a link. A link out of it replaces nothing.
    const std::string link = folder / "link.qgs";
    fs::create_symlink(target, link);
    EXPECT_EQ(replaceFileContents(link, "from outside"), "it is a link out of the game's folders (nothing is written through it)");
    EXPECT_EQ(fileText(target), "new");
    const fs::path previous = fs::current_path();
    fs::current_path(folder.path);
    EXPECT_EQ(replaceFileContents(link, "through the link"), "");
    fs::current_path(previous);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fileText(target), "through the link");

    // A new file is made; a folder under the name is refused and stays.
    EXPECT_EQ(replaceFileContents(folder / "new.qgs", ""), "");
    EXPECT_TRUE(fs::is_regular_file(folder / "new.qgs"));
    fs::create_directory(folder / "taken.qgs");
    EXPECT_EQ(replaceFileContents(folder / "taken.qgs", "x"), "it is not a regular file");
    EXPECT_TRUE(fs::is_directory(folder / "taken.qgs"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), fs::directory_iterator()), 4) << "no temporary";
}

// On a full disk the old file stays as it was, the cause is told and no temporary stays.
TEST(TemporaryFiles, AReplacementThatCannotBeWrittenKeepsTheOldFileAndSaysWhy) {
    TemporariesFolder folder;
    ASSERT_FALSE(folder.path.empty());
    const std::string target = folder / "set.qgs";
    const std::string old(9600, 'o');
    std::ofstream(target) << old;
    const int result = VykTest::runWithFileSizeLimit(4096, [&] {
        return replaceFileContents(target, std::string(9600, 'n')) == "File too large";
    });
    EXPECT_EQ(result, 1) << "the cause is the system's";
    EXPECT_EQ(fileText(target), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), fs::directory_iterator()), 1) << "no temporary";

    // A folder where nothing may be made: the old file stays and the cause is told.
    if (::geteuid() != 0) {
        fs::permissions(folder.path, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_EQ(replaceFileContents(target, "new"), "Permission denied");
        fs::permissions(folder.path, fs::perms::owner_all);
        EXPECT_EQ(fileText(target), old);
    }
}

} // namespace
