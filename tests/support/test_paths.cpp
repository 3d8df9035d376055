/*
 * Looks up the two folder names once, on first use, from a text file beside the running program,
 * and keeps them for the rest of the process. The accessors return references into that one copy,
 * and fixture reads build their paths on it.
 */
#include "support/test_paths.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace VykTest {

namespace {

namespace fs = std::filesystem;

// The configure step writes the source and run folders into test_paths.txt beside the test
// programs, one a line.
struct Folders {
    std::string fixtures;
    std::string run;
};

const Folders& folders() {
    static const Folders kFolders = [] {
        const fs::path list = fs::read_symlink("/proc/self/exe").parent_path() / "test_paths.txt";
        std::ifstream in(list);
        Folders result;
        std::string source;
        // Both lines must be present. A throw here leaves the static uninitialised, so the next
        // call reads the list again.
        if (!std::getline(in, source) || !std::getline(in, result.run)) {
            throw std::runtime_error("cannot read " + list.string());
        }
        result.fixtures = source + "/tests/fixtures";
        return result;
    }();
    return kFolders;
}

} // namespace

const std::string& fixturesDir() { return folders().fixtures; }

const std::string& runDir() { return folders().run; }

std::vector<unsigned char> readFixture(const std::string& relative) {
    std::ifstream in(fixturesDir() + "/" + relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace VykTest
