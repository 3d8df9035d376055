#pragma once
// The hub's enciphered lines and the arena's body cipher: Triple DES (DES-EDE3, three 8-byte
// keys, block by block, ECB) under the account key, the hub's lines then written in Base64 with a
// line end after every 76 characters and after the last. This keeps the text away from casual
// reading on the wire; the key reaches the client only over HTTPS, and ECB hides no patterns, so
// it is obfuscation, not protection.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace VykOnline {

using AccountKey = std::array<std::uint8_t, 24>;

// The Base64 text (with its line ends) of the enciphered block of `text`: the text, a zero byte,
// zero bytes up to a multiple of 8 and the text length's low byte in the last byte.
std::string EncipherLine(const std::string& text, const AccountKey& key);
// The plain text of one received Base64 line; none when the line is not Base64, not whole
// blocks, or its length byte does not fit the block.
std::optional<std::string> DecipherLine(const std::string& line, const AccountKey& key);

// Enciphers or deciphers whole 8-byte blocks in place (trailing bytes of a partial block stay).
void TripleDesEcb(std::uint8_t* data, std::size_t length, const AccountKey& key, bool encipher);

std::string Base64Encode(const std::string& bytes);
std::optional<std::string> Base64Decode(const std::string& text);

} // namespace VykOnline
