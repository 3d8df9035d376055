// Feeds arbitrary bytes, in memory, to the file layer as an enciphered ".e" file: the whole-file
// read with its whole-block check, deciphering and padding removal, and the XML reader behind
// it; then the cipher on the bytes directly.
#include "files/file_cipher.h"
#include "files/file_subsystem.h"
#include "files/xml.h"
#include "../support/memory_file.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    VykFuzz::MemoryFile file(std::string(reinterpret_cast<const char*>(data), size));
    std::string text;
    std::string error;
    if (file.open(VykFile::File::kReadBinary) && VykFile::FileSubsystem::readWholeFile(file, true, text, error)) {
        // As the file layer hands it on: one '\n' added, the text ending at its first NUL byte.
        text += '\n';
        text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
        VykFile::Xml xml;
        if (xml.parseText(text.c_str())) xml.findSibling("carFile");
    } else if (error.empty()) {
        __builtin_trap();  // a refused file always says why
    }
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (VykFile::FileCipher::decipher(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size())) {
        VykFile::FileCipher::dropPadding(bytes);
    }
    return 0;
}
