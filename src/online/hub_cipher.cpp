/*
 * Turns a text into an enciphered Base64 line and back. EncipherLine pads the text to whole
 * blocks, enciphers them and encodes the result; DecipherLine runs the same steps backwards and
 * checks the form at each one. Both share TripleDesEcb, which works in place on the caller's
 * buffer.
 */
#include "online/hub_cipher.h"

#include <cryptopp/base64.h>
#include <cryptopp/des.h>
#include <cryptopp/filters.h>
#include <cryptopp/modes.h>

namespace VykOnline {

void TripleDesEcb(std::uint8_t* data, std::size_t length, const AccountKey& key, bool encipher) {
    // Rounds down to whole blocks: of 20 bytes the first 16 are processed and the last 4 stay as
    // they are.
    const std::size_t whole = length / 8 * 8;
    if (whole == 0)
        return;
    if (encipher) {
        CryptoPP::ECB_Mode<CryptoPP::DES_EDE3>::Encryption cipher(key.data(), key.size());
        cipher.ProcessData(data, data, whole);
    } else {
        CryptoPP::ECB_Mode<CryptoPP::DES_EDE3>::Decryption cipher(key.data(), key.size());
        cipher.ProcessData(data, data, whole);
    }
}

std::string Base64Encode(const std::string& bytes) {
    std::string text;
    CryptoPP::StringSource source(bytes, true,
                                  new CryptoPP::Base64Encoder(new CryptoPP::StringSink(text), true, 76));
    return text;
}

std::optional<std::string> Base64Decode(const std::string& text) {
    // Only the standard alphabet, padding and line ends; anything else is not Base64.
    std::size_t significant = 0;
    for (char c : text) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
        if (letter)
            ++significant;
        else if (c != '=' && c != '\n' && c != '\r')
            return std::nullopt;
    }
    // Each letter carries 6 bits, so a single one left over after the groups of four cannot make a
    // byte.
    if (significant % 4 == 1)
        return std::nullopt;
    std::string bytes;
    CryptoPP::StringSource source(text, true, new CryptoPP::Base64Decoder(new CryptoPP::StringSink(bytes)));
    return bytes;
}

std::string EncipherLine(const std::string& text, const AccountKey& key) {
    const std::size_t n = text.size();
    // Leaves room for the zero and the length byte: 6 characters fit one block of 8, while 7 need
    // 16.
    std::string block(8 * ((n + 1) / 8) + 8, '\0');
    block.replace(0, n, text);
    block.back() = static_cast<char>(n & 0xFF);
    TripleDesEcb(reinterpret_cast<std::uint8_t*>(block.data()), block.size(), key, true);
    return Base64Encode(block);
}

std::optional<std::string> DecipherLine(const std::string& line, const AccountKey& key) {
    std::optional<std::string> bytes = Base64Decode(line);
    // The empty case must go before back() is read below.
    if (!bytes || bytes->empty() || bytes->size() % 8 != 0)
        return std::nullopt;
    TripleDesEcb(reinterpret_cast<std::uint8_t*>(bytes->data()), bytes->size(), key, false);
    // Read as unsigned, so that a length above 127 does not turn into a huge size.
    const std::size_t length = static_cast<std::uint8_t>(bytes->back());
    // The length byte must leave room for the text's terminating zero in the block.
    if (length >= bytes->size())
        return std::nullopt;
    bytes->resize(length);
    return bytes;
}

} // namespace VykOnline
