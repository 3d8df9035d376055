// The race tests run in a working folder of this program's own, made empty at its start and
// removed at its end: the settings the cars and the strip read (the save path's Video.set) come
// from their defaults, never from a file an earlier run left in the build folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class PrivateWorkingFolder : public ::testing::Environment {
public:
    void SetUp() override {
        _previous = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "vyk_race_tests_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        _folder = pattern;
        std::filesystem::current_path(_folder);
    }
    void TearDown() override {
        std::filesystem::current_path(_previous);
        std::error_code failed;
        std::filesystem::remove_all(_folder, failed);
    }

private:
    std::filesystem::path _previous;
    std::filesystem::path _folder;
};

const ::testing::Environment* const kWorkingFolder = ::testing::AddGlobalTestEnvironment(new PrivateWorkingFolder);

} // namespace
