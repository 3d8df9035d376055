#pragma once
// The cipher of the enciphered ".e" data files and XML documents: three-key Triple DES, each
// 8-byte block on its own (no chaining), the text padded with NUL bytes to a whole block.
//
// The key keeps obfuscated data away from casual editing; it protects nothing. It is one
// setting: the environment variable named by kKeySetting (48 hex digits) when set and valid,
// else the built-in default; an invalid setting is reported on standard error by its name
// before the default is used. The key is never logged or written anywhere.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace VykFile {

class FileCipher {
public:
    static constexpr std::size_t kBlockSize = 8;   // bytes per DES block
    static constexpr std::size_t kKeySize = 24;    // three 8-byte DES keys
    static constexpr const char* kKeySetting = "VELTHAR_FILE_KEY";
    using Key = std::array<std::uint8_t, kKeySize>;

    // The key in force: set by setKey, else the setting, else the default.
    static const Key& getKey();
    static void setKey(const Key& key);
    // Back to the setting (or the default); for tests.
    static void resetKey();

    // Deciphers whole blocks in place; false (nothing changed) when the size is not a multiple
    // of the block size.
    static bool decipher(std::uint8_t* data, std::size_t size);
    // The text with 1 to 8 NUL bytes up to a whole block, enciphered.
    static std::string encipher(const std::string& text);

    // Cuts the trailing NUL padding of a deciphered text.
    static void dropPadding(std::string& text);
};

} // namespace VykFile
