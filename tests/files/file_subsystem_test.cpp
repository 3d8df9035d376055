#include "files/file_subsystem.h"

#include "core/error.h"
#include "files/file.h"
#include "files/file_cipher.h"
#include "files/files_test_support.h"
#include "support/file_size_limit.h"
#include "support/locked_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <cstring>
#include <memory>

namespace {

namespace fs = std::filesystem;
using VykFile::File;
using VykFile::FileCipher;
using VykFile::FileSubsystem;
using VykFilesTest::buildZip;
using VykFilesTest::readBytes;
using VykFilesTest::TempFolder;
using VykFilesTest::writeBytes;

using FilePtr = std::unique_ptr<File, VykFilesTest::Released>;

std::string contentOf(File* opened) {
    FilePtr file(opened);
    if (!file || !file->open(File::kReadBinary)) {
        return "<none>";
    }
    std::string bytes(static_cast<std::size_t>(file->getSize()), '\0');
    file->read(bytes.data(), static_cast<long>(bytes.size()));
    return bytes;
}

// The game's three roots over a fresh start folder.
class FileSubsystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(_folder.path() / "Data");
        FileSubsystem::createSingleton();
        _files = FileSubsystem::getSingletonPtr();
    }
    void TearDown() override { FileSubsystem::destroySingleton(); }

    void addGameRoots() {
        _files->addRoot(_files->getStartDirectory() + "\\Data");
        _files->addRoot(_files->getStartDirectory());
        _files->addRoot("data.zip");
    }

    TempFolder _folder;
    FileSubsystem* _files = nullptr;
};

TEST_F(FileSubsystemTest, SingletonRules) {
    try {
        FileSubsystem second;
        FAIL() << "a second instance was made";
    } catch (const VykError::Error& error) {
        EXPECT_EQ(error.getMessage(), "Attempting to create Second Singleton");
        EXPECT_EQ(error.getClassName(), "FileSubsystem");
        EXPECT_EQ(error.getMethodName(), "FileSubsystem");
    }
    EXPECT_THROW(FileSubsystem::setSingletonPtr(_files), VykError::Error);
    FileSubsystem::destroySingleton();
    try {
        FileSubsystem::getSingletonPtr();
        FAIL() << "no instance, yet one was returned";
    } catch (const VykError::Error& error) {
        EXPECT_EQ(error.getMessage(), "Attempting to get NULL _instancePtr");
    }
    FileSubsystem::createSingleton();
}

TEST_F(FileSubsystemTest, RootsAreSearchedInOrder) {
    writeBytes("Data/same.txt", "data");
    writeBytes("same.txt", "start");
    writeBytes("data.zip", buildZip({{"same.txt", "zip"}}));
    addGameRoots();
    EXPECT_EQ(contentOf(_files->openFile("same.txt", false)), "data");
    fs::remove("Data/same.txt");
    EXPECT_EQ(contentOf(_files->openFile("same.txt", false)), "start");
    fs::remove("same.txt");
    EXPECT_EQ(contentOf(_files->openFile("same.txt", false)), "zip");
}

TEST_F(FileSubsystemTest, OpenFileNormalisesTheName) {
    writeBytes("Data/Cars/A.XML", "loose");
    writeBytes("data.zip", buildZip({{"cars/b.xml", "member"}}));
    addGameRoots();
    for (const char* name : {"./cars/a.xml", ".\\Cars\\A.xml", "\\cars\\a.xml", "/Cars/A.XML"}) {
        EXPECT_EQ(contentOf(_files->openFile(name, false)), "loose") << name;
    }
    EXPECT_EQ(contentOf(_files->openFile("/Cars/B.XML", false)), "member");
    EXPECT_FALSE(_files->fileExists("/Cars/B.XML"));  // no leading '\' dropped here
    EXPECT_TRUE(_files->fileExists("cars/b.xml"));
    EXPECT_TRUE(_files->fileExists("/Cars/A.XML"));
    EXPECT_EQ(_files->openFile("cars\\none.xml", false), nullptr);
}

TEST_F(FileSubsystemTest, FindFileReportsWhereTheNameIs) {
    writeBytes("Data/x.xml.e", FileCipher::encipher("x"));
    writeBytes("plain.txt", "p");
    writeBytes("data.zip", buildZip({{"Inner/M.txt", "m"}}));
    addGameRoots();
    const std::string start = _files->getStartDirectory();
    EXPECT_EQ(_files->findFile("x.xml"), start + "\\Data\\x.xml");
    EXPECT_EQ(_files->findFile("plain.txt"), start + "\\plain.txt");
    EXPECT_EQ(_files->findFile("inner/m.txt"), "inner\\m.txt");
    EXPECT_EQ(_files->findFile("absent.txt"), "");
    EXPECT_EQ(_files->findFile(start + "\\plain.txt"), start + "\\plain.txt");
}

TEST_F(FileSubsystemTest, ReadFileAddsOneLineFeedAndStopsAtNul) {
    addGameRoots();
    struct Case { std::string bytes; std::string text; };
    const Case cases[] = {{"abc", "abc\n"}, {"", "\n"}, {std::string("ab\0cd", 5), "ab"},
                          {"line\r\n", "line\r\n\n"}};
    for (const Case& c : cases) {
        writeBytes("Data/t.txt", c.bytes);
        std::string text = "old";
        ASSERT_TRUE(_files->readFile("t.txt", text, false));
        EXPECT_EQ(text, c.text);
    }
    std::string untouched = "kept";
    EXPECT_FALSE(_files->readFile("missing.txt", untouched, false));
    EXPECT_EQ(untouched, "kept");
}

TEST_F(FileSubsystemTest, ReadFileChoosesTheFormAndDeciphersOnlyTheEnciphered) {
    addGameRoots();
    writeBytes("Data/only.cfg.e", FileCipher::encipher("secret"));
    std::string text;
    ASSERT_TRUE(_files->readFile("only.cfg", text, false));
    EXPECT_EQ(text, "secret\n");

    writeBytes("Data/both.cfg", "plain");
    writeBytes("Data/both.cfg.e", FileCipher::encipher("cipher"));
    ASSERT_TRUE(_files->readFile("both.cfg", text, false));
    EXPECT_EQ(text, "plain\n");
    ASSERT_TRUE(_files->readFile("both.cfg", text, true));
    EXPECT_EQ(text, "cipher\n");
}

TEST_F(FileSubsystemTest, EncipheredPaddingIsDropped) {
    addGameRoots();
    const std::string cipher = FileCipher::encipher("abc");
    EXPECT_EQ(cipher.size(), 8u);  // abc and five NUL bytes
    writeBytes("Data/pad.txt.e", cipher);
    std::string text;
    ASSERT_TRUE(_files->readFile("pad.txt", text, true));
    EXPECT_EQ(text, "abc\n");
    // A text of whole blocks gains a whole block of padding.
    EXPECT_EQ(FileCipher::encipher("12345678").size(), 16u);
}

TEST_F(FileSubsystemTest, EncipheredFileOfRaggedSizeIsRefusedNotOverrun) {
    addGameRoots();
    const std::string cipher = FileCipher::encipher("ragged text here");
    writeBytes("Data/ragged.txt.e", cipher.substr(0, cipher.size() - 3));
    std::string text = "kept";
    EXPECT_FALSE(_files->readFile("ragged.txt", text, true));
    EXPECT_EQ(text, "kept");
    EXPECT_NE(_files->getLastError().find("8-byte blocks"), std::string::npos);
}

// A file whose size promises more than its read delivers.
class ShortFile : public File {
public:
    long getSize() const override { return 10; }
    long read(void* buffer, long /*count*/) override {
        static_cast<char*>(buffer)[0] = 'x';
        return 1;
    }
};

TEST_F(FileSubsystemTest, ShortReadGivesAnErrorInsteadOfUndefinedText) {
    ShortFile file;
    std::string bytes = "kept";
    std::string error;
    EXPECT_FALSE(FileSubsystem::readWholeFile(file, false, bytes, error));
    EXPECT_EQ(bytes, "kept");
    EXPECT_NE(error.find("could not be read whole"), std::string::npos);
}

// Folders are searched under the directory asked for; archive members are listed from every
// folder of the archive whatever the directory says.
TEST_F(FileSubsystemTest, ListFilesFindsTheExtensionInEveryRoot) {
    writeBytes("Data/cars/a.xml", "");
    writeBytes("Data/cars/sub/b.XML", "");
    writeBytes("Data/cars/c.xml.e", "");
    writeBytes("Data/cars/d.txt", "");
    writeBytes("Data/cars/.hidden/e.xml", "");
    writeBytes("cars/f.xml", "");
    writeBytes("data.zip", buildZip({{"cars/g.xml", ""}, {"cars/h.xml.e", ""}, {"other/i.xml", ""}}));
    addGameRoots();
    const std::string start = _files->getStartDirectory();
    for (const char* extension : {"*.XML", ".xml", "XML"}) {
        std::unique_ptr<std::list<std::string>> list(_files->listFiles("cars", extension, true));
        std::vector<std::string> names(list->begin(), list->end());
        std::sort(names.begin(), names.end());
        const std::vector<std::string> expected = {
            "cars\\g.xml", "cars\\h.xml", "other\\i.xml",
            start + "\\Data\\cars\\a.xml", start + "\\Data\\cars\\c.xml",
            start + "\\Data\\cars\\sub\\b.XML", start + "\\cars\\f.xml"};
        std::vector<std::string> sorted = expected;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(names, sorted) << extension;
    }
    std::unique_ptr<std::list<std::string>> withoutArchive(_files->listFiles("cars", "xml", false));
    EXPECT_EQ(withoutArchive->size(), 4u);
    // A directory outside the roots reaches no folder; the archive still lists its members.
    for (const char* outside : {"..\\cars", "c:\\cars"}) {
        std::unique_ptr<std::list<std::string>> list(_files->listFiles(outside, "xml", true));
        EXPECT_EQ(std::vector<std::string>(list->begin(), list->end()),
                  (std::vector<std::string>{"cars\\g.xml", "cars\\h.xml", "other\\i.xml"}))
            << outside;
    }
}

TEST_F(FileSubsystemTest, AddRootKeepsTheGivenNameAndIgnoresMissingPaths) {
    _files->addRoot("nowhere");
    EXPECT_TRUE(_files->getRoots().empty());
    _files->addRoot("Data\\");
    ASSERT_EQ(_files->getRoots().size(), 1u);
    EXPECT_EQ(_files->getRoots()[0], "Data\\");
    writeBytes("data.zip", "");
    _files->addRoot("data.zip");
    EXPECT_EQ(_files->getRoots()[1], "?data.zip");
}

TEST_F(FileSubsystemTest, OpenFileCreatesMissingFilesInTheStartFolder) {
    addGameRoots();
    FilePtr file(_files->openFile("new.txt", true));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->getName(), _files->getStartDirectory() + "\\new.txt");
    EXPECT_FALSE(file->isOpen());
    EXPECT_TRUE(fs::exists(_folder.path() / "new.txt"));
    EXPECT_FALSE(fs::exists(_folder.path() / "Data" / "new.txt"));
    EXPECT_EQ(fs::file_size(_folder.path() / "new.txt"), 0u);
}

TEST_F(FileSubsystemTest, NamesFromDataStayInsideTheRoots) {
    fs::create_directories(_folder.path() / "Data" / "sub");
    writeBytes(_folder.path().parent_path() / (_folder.path().filename().string() + "_outside.txt"), "out");
    writeBytes("Data/inside.txt", "in");
    addGameRoots();
    const std::string outsideName = _folder.path().filename().string() + "_outside.txt";
    const std::string escapes[] = {"..\\" + outsideName, "sub\\..\\..\\..\\" + outsideName,
                                   "C:\\etc\\passwd", "c:\\tmp\\" + outsideName};
    for (const std::string& name : escapes) {
        EXPECT_FALSE(_files->fileExists(name)) << name;
        EXPECT_EQ(_files->findFile(name), "") << name;
        EXPECT_EQ(_files->openFile(name, true), nullptr) << name;
        EXPECT_EQ(_files->savePath(name), "") << name;
        EXPECT_FALSE(_files->writeFile(name, "x", false)) << name;
    }
    EXPECT_TRUE(_files->fileExists("sub\\..\\inside.txt"));
    fs::remove(_folder.path().parent_path() / outsideName);
}

TEST_F(FileSubsystemTest, WriteFileReplacesThroughATemporaryFile) {
    addGameRoots();
    writeBytes("Data/kept.cfg", "old");
    ASSERT_TRUE(_files->writeFile("kept.cfg", "new", false));
    EXPECT_EQ(readBytes("Data/kept.cfg"), "new");
    ASSERT_TRUE(_files->writeFile("kept.cfg", "+more", true));
    EXPECT_EQ(readBytes("Data/kept.cfg"), "new+more");
    ASSERT_TRUE(_files->writeFile("fresh.cfg", "f", false));
    EXPECT_EQ(readBytes("fresh.cfg"), "f");
    for (const auto& entry : fs::recursive_directory_iterator(_folder.path())) {
        EXPECT_EQ(entry.path().string().find(".~tmp"), std::string::npos);
    }
}

TEST_F(FileSubsystemTest, WriteFailureLeavesTheOldFileIntact) {
    addGameRoots();
    writeBytes("Data/k.cfg", "old");
    fs::create_directories("Data/k.cfg.~tmp");  // the temporary file cannot be made
    EXPECT_FALSE(_files->writeFile("k.cfg", "new", false));
    EXPECT_EQ(readBytes("Data/k.cfg"), "old");
    // The error says why, as the SAVE ERROR box shows it.
    const std::string error = _files->getLastError();
    EXPECT_NE(error.find("k.cfg.~tmp cannot be created: Is a directory"), std::string::npos) << error;
}

// A new file that cannot be created for want of a file descriptor is told with that cause: the
// message's name lookup (which fails for the file not there) once replaced it by "No such file
// or directory", sending the player after a folder that is there.
TEST_F(FileSubsystemTest, ANewFileThatCannotBeCreatedSaysTheSystemsCause) {
    addGameRoots();
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit none{0, 0};  // no descriptor left for the temporary file
        if (::setrlimit(RLIMIT_NOFILE, &none) != 0)
            ::_exit(3);
        const bool written = _files->writeFile("fresh.cfg", "new", false);
        const std::string& error = _files->getLastError();
        ::_exit(!written && error.find(".~tmp cannot be created: Too many open files") != std::string::npos ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the error did not give the cause";
    EXPECT_FALSE(fs::exists("Data/fresh.cfg"));
}

// On a full disk (here: files may not grow past 16 KiB) a save larger than the stream's buffer
// fails in its write: the old saved game stays whole and the failure is reported; an append cut
// short is taken back off, so the log keeps only whole records.
TEST_F(FileSubsystemTest, FullDiskLeavesTheOldFileIntact) {
    addGameRoots();
    fs::create_directories("userdata/Game");
    writeBytes("userdata/Game/first.gam", "old game");
    writeBytes("Logs.txt", "slip 1\n");
    const std::string big(64 * 1024, 'g');
    struct Case { const char* name; bool append; const char* native; const char* expected; };
    const Case cases[] = {
        {"userdata\\Game\\first.gam", false, "userdata/Game/first.gam", "old game"},
        {"Logs.txt", true, "Logs.txt", "slip 1\n"},
        // A new file is not left behind cut, written whole or appended to.
        {"userdata\\Game\\second.gam", false, "userdata/Game/second.gam", nullptr},
        {"userdata\\Game\\third.txt", true, "userdata/Game/third.txt", nullptr},
    };
    for (const Case& c : cases) {
        const int result = VykTest::runWithFileSizeLimit(16 * 1024, [&] {
            // Failed, and saying why.
            return _files->writeFile(c.name, big, c.append) || _files->getLastError().find(": File too large") == std::string::npos;
        });
        EXPECT_EQ(result, 0) << c.name;
        if (c.expected != nullptr)
            EXPECT_TRUE(readBytes(c.native) == c.expected) << c.name << ": " << readBytes(c.native).size() << " bytes";
        else
            EXPECT_FALSE(fs::exists(c.native)) << c.name;
    }
    for (const auto& entry : fs::recursive_directory_iterator(_folder.path()))
        EXPECT_EQ(entry.path().string().find(".~tmp"), std::string::npos) << entry.path();
}

// A failed save is told by the failure's own cause, not by the clean-up after it: a settings
// file small enough to sit in the stream's buffer fails only at the flush, after which the
// temporary is removed, and the message said "No such file or directory" for a full disk. The
// full disk (a size limit) and the locked folder each read by their own message, and the old
// file stays.
TEST_F(FileSubsystemTest, FailedSaveIsToldByItsOwnCause) {
    addGameRoots();
    fs::create_directories("userdata/Settings");
    const std::string folder = (_folder.path() / "userdata" / "Settings").string();
    const std::string small = "<soundSettings volume=\"7\"/>";
    const std::string big(64 * 1024, 's');
    const std::string tooLarge = std::string(": ") + std::strerror(EFBIG);
    const std::string denied = std::string(": ") + std::strerror(EACCES);
    enum class Way { kSizeLimit, kLocked };
    // The game spells its user-data folder several ways ("Userdata", "UserData", "userdata"): a
    // name in another case than the disk's is looked up component by component, and that look-up
    // in the clean-up after the failure must not become the cause told.
    const char* exact = "userdata\\Settings\\Sound.xml";
    const char* otherCase = "UserData\\SETTINGS\\sound.XML";
    struct Case { Way way; const std::string* bytes; bool append; const std::string* cause; const char* name; };
    const Case cases[] = {
        {Way::kSizeLimit, &small, false, &tooLarge, exact}, {Way::kSizeLimit, &big, false, &tooLarge, exact},
        {Way::kSizeLimit, &small, true, &tooLarge, exact},  {Way::kLocked, &small, false, &denied, exact},
        {Way::kSizeLimit, &small, false, &tooLarge, otherCase}, {Way::kSizeLimit, &big, false, &tooLarge, otherCase},
        {Way::kLocked, &small, false, &denied, otherCase},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.way) << " " << c.bytes->size() << " bytes, append " << c.append << ", "
                                        << c.name);
        writeBytes("userdata/Settings/Sound.xml", "old settings");
        std::string error;
        const auto save = [&] {
            const bool saved = _files->writeFile(c.name, *c.bytes, c.append);
            error = _files->getLastError();
            return !saved && error.find(*c.cause) != std::string::npos &&
                   error.find(std::strerror(ENOENT)) == std::string::npos;
        };
        int told = 0;
        if (c.way == Way::kSizeLimit) {
            told = VykTest::runWithFileSizeLimit(c.append ? 12 : 8, save);
        } else {
            told = VykTest::runInLockedFolder(folder, save);
        }
        EXPECT_EQ(told, 1) << "the save was not refused with its cause";
        EXPECT_EQ(readBytes("userdata/Settings/Sound.xml"), "old settings");
        EXPECT_FALSE(fs::exists(fs::symlink_status("userdata/Settings/Sound.xml.~tmp")));
    }
}

// Every save opened "<file>.~tmp" with a plain open for writing: a FIFO there held the game in
// the open for good (leaving Controllers froze it), and a link there had the key mapping written
// over the file it named, outside the game's folder. A FIFO, a link (to a file, to a device, to
// nothing) or a folder at the temporary's name is refused with the reason, left as it is, and
// the old file kept; each kind of save (key mapping, saved game, settings, replay part, log
// written whole) goes through the same gate.
TEST_F(FileSubsystemTest, ATrapAtASavesTemporaryNameIsRefusedAndNothingIsWrittenThroughIt) {
    addGameRoots();
    const fs::path outside = _folder.path() / "outside";
    fs::create_directories(outside);
    enum class Trap { kFifo, kLinkToFile, kLinkToDevice, kDanglingLink, kFolder };
    struct TrapCase { Trap trap; const char* reason; };
    const TrapCase traps[] = {
        {Trap::kFifo, "a FIFO is in its place"},
        {Trap::kLinkToFile, "a symbolic link is in its place"},
        {Trap::kLinkToDevice, "a symbolic link is in its place"},
        {Trap::kDanglingLink, "a symbolic link is in its place"},
        {Trap::kFolder, "Is a directory"},
    };
    const char* saves[] = {"userdata/profile/vid-car.vmp", "userdata/Game/g1.gam", "userdata/Settings/Sound.set",
                           "userdata/Replay/run.rpl1", "Logs/Standings.txt"};
    for (const char* save : saves) {
        for (const TrapCase& t : traps) {
            SCOPED_TRACE(testing::Message() << save << ", trap " << int(t.trap));
            const fs::path target = _folder.path() / save;
            const fs::path temporary = target.string() + ".~tmp";
            fs::create_directories(target.parent_path());
            writeBytes(target.string(), "old");
            writeBytes((outside / "keys.txt").string(), "the player's own file");
            switch (t.trap) {
            case Trap::kFifo: ASSERT_EQ(::mkfifo(temporary.c_str(), 0600), 0); break;
            case Trap::kLinkToFile: fs::create_symlink(outside / "keys.txt", temporary); break;
            case Trap::kLinkToDevice: fs::create_symlink("/dev/full", temporary); break;
            case Trap::kDanglingLink: fs::create_symlink(outside / "new.txt", temporary); break;
            case Trap::kFolder: fs::create_directories(temporary); break;
            }
            std::string windowsName = save;
            std::replace(windowsName.begin(), windowsName.end(), '/', '\\');
            EXPECT_FALSE(_files->writeFile(windowsName, "new", false));
            const std::string error = _files->getLastError();
            EXPECT_NE(error.find(".~tmp cannot be created: " + std::string(t.reason)), std::string::npos) << error;
            EXPECT_EQ(readBytes(target.string()), "old");
            EXPECT_FALSE(fs::is_symlink(target));
            EXPECT_EQ(readBytes((outside / "keys.txt").string()), "the player's own file");
            EXPECT_FALSE(fs::exists(outside / "new.txt"));
            // The trap is the player's to clear: left as it was.
            EXPECT_TRUE(fs::exists(fs::symlink_status(temporary)));
            fs::remove_all(temporary);
        }
    }
}

// A regular file left at the temporary's name by a save cut short is replaced by the next save.
TEST_F(FileSubsystemTest, ATemporaryLeftByACutSaveIsReplaced) {
    addGameRoots();
    fs::create_directories("userdata/profile");
    writeBytes("userdata/profile/vid-car.vmp", "old");
    writeBytes("userdata/profile/vid-car.vmp.~tmp", "cut short, and longer than the new file");
    ASSERT_TRUE(_files->writeFile("userdata\\profile\\vid-car.vmp", "new", false)) << _files->getLastError();
    EXPECT_EQ(readBytes("userdata/profile/vid-car.vmp"), "new");
    EXPECT_FALSE(fs::exists("userdata/profile/vid-car.vmp.~tmp"));
}

TEST_F(FileSubsystemTest, SavingAnArchiveOnlyNameMakesAShadowingLooseFile) {
    writeBytes("data.zip", buildZip({{"userdata/s.cfg", "zip"}}));
    addGameRoots();
    ASSERT_TRUE(_files->writeFile("userdata\\s.cfg", "loose", false));
    EXPECT_EQ(readBytes("userdata/s.cfg"), "loose");
    std::string text;
    ASSERT_TRUE(_files->readFile("userdata\\s.cfg", text, false));
    EXPECT_EQ(text, "loose\n");
}

TEST_F(FileSubsystemTest, DeleteRenameAndDirectories) {
    addGameRoots();
    EXPECT_TRUE(_files->makeDirectory("Work"));
    writeBytes("Work/a.txt", "a");
    EXPECT_TRUE(_files->renameFile("work\\a.txt", "Work\\b.txt"));
    EXPECT_TRUE(_files->fileExists("work\\b.txt"));
    EXPECT_FALSE(_files->renameFile("work\\b.txt", "..\\escaped.txt"));
    EXPECT_TRUE(_files->deleteFile("WORK\\B.TXT"));
    EXPECT_FALSE(_files->deleteFile("work\\b.txt"));
    EXPECT_TRUE(FileSubsystem::removeDirectory("work"));
}

TEST_F(FileSubsystemTest, DirectoryStackChangesTheCurrentDirectory) {
    fs::create_directories("Inner");
    const std::string start = _files->getStartDirectory();
    EXPECT_FALSE(_files->popDirectory());  // the start folder stays
    EXPECT_TRUE(_files->pushDirectory(start + "\\Inner"));
    EXPECT_EQ(fs::current_path(), _folder.path() / "Inner");
    EXPECT_TRUE(_files->popDirectory());
    EXPECT_EQ(fs::current_path(), _folder.path());
}

} // namespace
