// Writes a game file (16-byte header, zero-padded body, Blowfish when asked) from a source file,
// through the game-file store's own cipher, so shipped files always match the reader.
// Usage: game_file_writer <source> <output> <magic> <version> <0|1 encipher>
#include "content/game_file_store.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 6) {
        std::cerr << "usage: game_file_writer <source> <output> <magic> <version> <0|1>\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string magic = argv[3];
    const std::string version = argv[4];
    if (!in || magic.size() != 4 || version.size() != 4) {
        std::cerr << "game_file_writer: cannot read " << argv[1] << " or bad magic/version\n";
        return 1;
    }
    std::string body = text.str();
    body.resize(VykVORNX::GameFileStore::paddedLength(body.size()), '\0');
    if (std::string(argv[5]) == "1" &&
        !VykVORNX::GameFileStore::encipherBody(reinterpret_cast<std::uint8_t*>(body.data()), body.size(),
                                               VykVORNX::GameFileStore::cipherKey())) {
        std::cerr << "game_file_writer: no cipher\n";
        return 1;
    }
    const std::string temporary = std::string(argv[2]) + ".~tmp";
    {
        std::ofstream out(temporary, std::ios::binary);
        out << magic << version << std::string(8, ' ') << body;
        if (!out) {
            std::cerr << "game_file_writer: cannot write " << argv[2] << "\n";
            return 1;
        }
    }
    return std::rename(temporary.c_str(), argv[2]) == 0 ? 0 : 1;
}
