// New Car Configuration's file work: the block copy, the folder list and the target path, whose
// name and folder must stay plain names inside the data folder.
#include "chart/viewer/new_configuration.h"
#include "support/file_size_limit.h"
#include "support/locked_folder.h"
#include "telemetry/telemetry_test_local.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace KorvexChart;
using VykTelemetryTest::TempFolder;

namespace {

std::string newConfRead(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void newConfWrite(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace

// Sizes around the 4096-byte block, and the two failures.
TEST(NewConfiguration, CopyFileDataTable) {
    TempFolder folder;
    const std::string root = folder.path() + "/";
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{4096}, std::size_t{8192}, std::size_t{8193}}) {
        std::string bytes(size, '\0');
        for (std::size_t k = 0; k < size; ++k)
            bytes[k] = static_cast<char>(k * 7);
        newConfWrite(root + "in", bytes);
        EXPECT_EQ(CopyFileData(root + "out", root + "in"), 0) << size;
        EXPECT_EQ(newConfRead(root + "out"), bytes) << size;
    }
    EXPECT_EQ(CopyFileData(root + "out", root + "absent"), 1);
    EXPECT_EQ(CopyFileData(root + "no/such/out", root + "in"), 2);
}

// Sub-folders only, none beginning with '.', sorted; the target is made in the folder, refused
// for names that are not plain, and reported when it exists.
TEST(NewConfiguration, FoldersAndTarget) {
    TempFolder folder;
    const std::string root = folder.path() + "/";
    std::filesystem::create_directories(root + "Tarnwick");
    std::filesystem::create_directories(root + "Acme");
    std::filesystem::create_directories(root + ".hidden");
    newConfWrite(root + "file.kcg", "x");
    EXPECT_EQ(ConfigurationFolders(root), (std::vector<std::string>{"Acme", "Tarnwick"}));

    std::string target;
    EXPECT_EQ(MakeNewConfigurationTarget(root, "Fresh", "Car", target), NewConfigurationTarget::kReady);
    EXPECT_EQ(target, root + "Fresh/Car.kcg");
    EXPECT_TRUE(std::filesystem::is_directory(root + "Fresh"));
    newConfWrite(target, "x");
    EXPECT_EQ(MakeNewConfigurationTarget(root, "Fresh", "Car", target), NewConfigurationTarget::kExists);
    struct Bad {
        const char* folder;
        const char* name;
    };
    for (const Bad& bad : {Bad{"..", "Car"}, Bad{"Fresh", "../Car"}, Bad{"a/b", "Car"}, Bad{"Fresh", "x\\y"},
                           Bad{"Fresh", ""}, Bad{"/tmp", "Car"}}) {
        EXPECT_EQ(MakeNewConfigurationTarget(root, bad.folder, bad.name, target), NewConfigurationTarget::kBadName)
            << bad.folder << " " << bad.name;
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path() + "/../Car.kcg"));
}

// A copy over an existing configuration on a full disk (files may not grow past 4 KiB) or into a
// locked folder keeps the old file and no temporary, and is told by the file and the cause.
TEST(NewConfiguration, AFailedCopyKeepsTheOldFileAndSaysWhy) {
    struct Case { int error; const char* told; };
    for (const Case c : {Case{EFBIG, "Disk full: "}, Case{EACCES, "Access denied: "}}) {
        SCOPED_TRACE(c.error);
        TempFolder folder;
        std::filesystem::create_directories(folder.path() + "/cars");
        const std::string source = folder.path() + "/in.kcg";
        const std::string target = folder.path() + "/cars/out.kcg";
        newConfWrite(source, std::string(9600, 'n'));
        newConfWrite(target, "old configuration");
        const auto told = [&] {
            std::string why;
            return CopyFileData(target, source, &why) == 2 &&
                   why == c.told + target + " (" + std::strerror(c.error) + ")";
        };
        EXPECT_EQ(c.error == EFBIG ? VykTest::runWithFileSizeLimit(4096, told)
                                   : VykTest::runInLockedFolder(folder.path() + "/cars", told),
                  1);
        EXPECT_EQ(newConfRead(target), "old configuration");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path() + "/cars"),
                                std::filesystem::directory_iterator()),
                  1);
    }
}
