// Makes a screen shot the golden image of a whole-program test, on request: the tests compare
// with their goldens and never write them. Look at the shot first (a failing test keeps it and
// names it), then:
//
//     golden_writer <shot.bmp> <name>         writes tests/fixtures/e2e/<name>.blocks
//     golden_writer --show <name> <out.bmp>   draws the golden's blocks into a BMP, to look at

#include "golden_image.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--show") {
        const VykTest::Blocks golden = VykTest::parseBlocks(readFile(VykTest::goldenPath(argv[2])));
        if (golden.columns == 0) {
            std::cerr << "no golden image " << VykTest::goldenPath(argv[2]) << "\n";
            return 1;
        }
        std::ofstream(argv[3], std::ios::binary) << VykTest::blocksBmp(golden);
        return 0;
    }
    if (argc != 3 || std::string(argv[1]).starts_with("-")) {
        std::cerr << "usage: golden_writer <shot.bmp> <name> | golden_writer --show <name> <out.bmp>\n";
        return 2;
    }
    const VykTest::Blocks shot = VykTest::reduce(readFile(argv[1]));
    if (shot.columns == 0) {
        std::cerr << argv[1] << " is not a 24-bit BMP screen shot\n";
        return 1;
    }
    std::ofstream out(VykTest::goldenPath(argv[2]));
    out << VykTest::blocksText(shot);
    if (!out) {
        std::cerr << "cannot write " << VykTest::goldenPath(argv[2]) << "\n";
        return 1;
    }
    std::cout << "wrote " << VykTest::goldenPath(argv[2]) << "\n";
    return 0;
}
