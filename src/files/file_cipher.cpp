#include "files/file_cipher.h"

#include <cryptopp/des.h>

#include <cstdlib>
#include <iostream>
#include <optional>

namespace VykFile {

namespace {

// The built-in key: three consecutive 8-byte DES keys. The setting kKeySetting overrides it.
constexpr FileCipher::Key kDefaultKey = {
    0xB7, 0xCF, 0xDA, 0x66, 0x16, 0xF2, 0x31, 0x24,   // first DES key
    0x2C, 0xCE, 0x81, 0x05, 0xDC, 0x80, 0xF4, 0x81,   // second
    0x56, 0x74, 0x50, 0xB8, 0xCB, 0xE0, 0x69, 0x9D};  // third

std::optional<FileCipher::Key> keyFromSetting() {
    const char* text = std::getenv(FileCipher::kKeySetting);
    if (text == nullptr) {
        return std::nullopt;
    }
    const std::string hex = text;
    FileCipher::Key key{};
    bool valid = hex.size() == 2 * FileCipher::kKeySize;
    for (std::size_t i = 0; valid && i < hex.size(); ++i) {
        const char c = hex[i];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        valid = digit >= 0;
        key[i / 2] = static_cast<std::uint8_t>(key[i / 2] << 4 | (valid ? digit : 0));
    }
    if (!valid) {
        // The value is a secret: the line names the setting only.
        std::cerr << "The setting " << FileCipher::kKeySetting
                  << " is not 48 hexadecimal digits; the built-in file key is used\n";
        return std::nullopt;
    }
    return key;
}

std::optional<FileCipher::Key>& keyOverride() {
    static std::optional<FileCipher::Key> key;
    return key;
}

} // namespace

const FileCipher::Key& FileCipher::getKey() {
    std::optional<Key>& key = keyOverride();
    if (!key) {
        key = keyFromSetting().value_or(kDefaultKey);
    }
    return *key;
}

void FileCipher::setKey(const Key& key) {
    keyOverride() = key;
}

void FileCipher::resetKey() {
    keyOverride().reset();
}

bool FileCipher::decipher(std::uint8_t* data, std::size_t size) {
    if (size % kBlockSize != 0) {
        return false;
    }
    const Key& key = getKey();
    CryptoPP::DES_EDE3_Decryption cipher(key.data(), key.size());
    for (std::size_t offset = 0; offset < size; offset += kBlockSize) {
        cipher.ProcessBlock(data + offset);
    }
    return true;
}

std::string FileCipher::encipher(const std::string& text) {
    std::string data = text;
    data.append(kBlockSize - text.size() % kBlockSize, '\0');
    const Key& key = getKey();
    CryptoPP::DES_EDE3_Encryption cipher(key.data(), key.size());
    auto* bytes = reinterpret_cast<std::uint8_t*>(data.data());
    for (std::size_t offset = 0; offset < data.size(); offset += kBlockSize) {
        cipher.ProcessBlock(bytes + offset);
    }
    return data;
}

void FileCipher::dropPadding(std::string& text) {
    const std::size_t last = text.find_last_not_of('\0');
    text.resize(last == std::string::npos ? 0 : last + 1);
}

} // namespace VykFile
