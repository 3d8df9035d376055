// Game files as they come from disk: the header check, the body (plain and deciphered) and the
// settings documents read from it.
#include "content/game_file_store.h"
#include "files/xml.h"
#include "content/player_records.h"
#include "content/secrets_manager.h"
#include "content/xml_value.h"

#include <cstdint>
#include <string>
#include <vector>

// Puts one input through the player records and then through six decodings, three string pairs
// each with decipher off and on. No result is compared: the calls only have to get through
// whatever the bytes hold.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static VykVORNX::GameFileStore store("Userdata");
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // The player records file is plain XML: read, queried, written out.
    VykVORNX::PlayerRecords* records = VykVORNX::PlayerRecords::getInstance();
    // This reader gets a C string that ends at the first NUL byte, while decodeGameFile below gets
    // the whole string: of the four bytes a, b, NUL, c the records see two and the store all four.
    records->fromText(bytes.c_str());
    records->getElapsedText("", 0);
    records->toText();
    const char* pairs[][2] = {{"SPSF", "0100"}, {"SCMF", "0010"}, {"REPL", "0117"}};
    for (const auto& pair : pairs) {
        for (bool decipher : {false, true}) {
            std::vector<std::uint8_t> body;
            if (store.decodeGameFile(bytes, "fuzz", pair[0], pair[1], body, decipher) < 0) continue;
            // The body is raw bytes and parseText takes a C string, so it needs a closing zero; an
            // empty body becomes the empty string.
            body.push_back(0);
            VykFile::Xml document;
            document.parseText(reinterpret_cast<const char*>(body.data()));
            if (document.hasRootElement() && document.findSibling("SETTINGS") && document.descend()) {
                VykVORNX::XmlValue::readText(document, "NAME");
                VykVORNX::XmlValue::readFloat(document, "SKILL", 0.0f);
                std::uint32_t value = 0;
                VykVORNX::XmlValue::readUnsigned(document, "PAINTID", value);
                VykVORNX::Guid::fromText(VykVORNX::XmlValue::readText(document, "TFDGUID"));
            }
            // The secret lists: every SECRET read, described and written back.
            VykFile::Xml list;
            // Parsed afresh from the same body, since the search and descent above may have moved
            // the position in the first document.
            list.parseText(reinterpret_cast<const char*>(body.data()));
            if (list.hasRootElement() && list.findSibling("SECRETLIST") && list.descend()) {
                VykFile::Xml out;
                out.insertElement("SECRETLIST", nullptr, false, false);
                // Steps into the new SECRETLIST so that the secrets are written from inside it.
                out.descend();
                while (list.findSibling("SECRET")) {
                    list.descend();
                    VykVORNX::Secret secret;
                    secret.readXml(list);
                    list.ascend();
                    secret.describe();
                    secret.matches(secret);
                    secret.writeXml(out);
                }
            }
        }
    }
    return 0;
}
