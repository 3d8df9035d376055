#pragma once
// The game-file store: the one gate through which the game reads and writes the player's own
// files below the user-data root ("Savepath" of Race.ini, default "Userdata").
//
// A game file is a 16-byte header (4-byte magic, 4-byte version, 8 blanks) and a body padded
// with 1 to 8 zero bytes to whole 8-byte blocks, optionally enciphered with Blowfish block by
// block (no chaining). Plain files (Game.set, Sound.set, Video.set) hold the caller's bytes.
//
// Every save writes a temporary file beside the target and renames it over the old one, so a
// failed save leaves the old file intact. Names and folders come from callers that may pass
// player text: a name loses its nine reserved characters on save and load alike, ".." is never
// a name, and the folder must start with one of the store's folders (kFolders).
//
// The Blowfish key only keeps casual editors out of the files; it protects nothing. It is a
// setting: the environment variable kKeySetting when set, else the built-in default text.
//
// Failures return false or -1 and leave a message in lastError; nothing throws. Main thread.

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace VykVORNX {

class GameFileStore {
public:
    static constexpr std::size_t kHeaderSize = 16;   // magic, version, 8 blanks
    static constexpr std::size_t kBlockSize = 8;     // Blowfish block
    static constexpr std::size_t kSavePathCapacity = 128;  // characters with the terminator
    static constexpr const char* kKeySetting = "VELTHAR_GAME_FILE_KEY";
    // The folders below the user-data root that the store reads and writes.
    static constexpr const char* kFolders[] = {"Records", "Game", "Settings", "Tune", "Replay", "Secrets"};

    // The store with the given user-data root, no Race.ini read.
    explicit GameFileStore(std::string savePathValue);
    GameFileStore(const GameFileStore&) = delete;
    GameFileStore& operator=(const GameFileStore&) = delete;

    // The shared store: made at the first call from Race.ini, never destroyed.
    static GameFileStore& getInstance();
    // Tests only: forget the shared store so the next getInstance reads Race.ini again.
    static void resetInstance();
    // The root named by "Savepath" in section "Race" of .\Race.ini (else Race.ini beside the
    // program); "Userdata" when neither has it.
    static std::string readSavePath();

    bool saveGameFile(const std::string& name, const std::string& folder, const std::string& magic,
                      const std::string& version, const void* data, std::size_t length, bool encipher);
    // Copies min(n, capacity) body bytes; -1 when the header check fails.
    int loadGameFile(const std::string& name, const std::string& folder, const std::string& magic,
                     const std::string& version, void* buffer, std::size_t capacity, bool decipher);
    // The whole padded body into out; n, or -1 (out untouched).
    int loadGameFile(const std::string& name, const std::string& folder, const std::string& magic,
                     const std::string& version, std::vector<std::uint8_t>& out, bool decipher);
    // The same from Data\<folder>\<name> in the search roots.
    int loadDataGameFile(const std::string& name, const std::string& folder, const std::string& magic,
                         const std::string& version, std::vector<std::uint8_t>& out, bool decipher);

    // Removes the temporary files that saves cut short by a crash left beside their targets, in
    // the user-data root, its folders and the further folders given (the player's profile);
    // the targets are untouched. The number removed.
    int removeStaleTemporaries(const std::vector<std::string>& furtherFolders = {});

    bool savePlainFile(const std::string& name, const std::string& folder, const void* data, std::size_t length);
    // The file's bytes exactly (no terminator); its size, or -1 when not found or unreadable.
    int loadPlainFile(const std::string& name, const std::string& folder, std::string& out);

    // Paths of the files under \<root>\<folder> with the pattern's extension whose header
    // passes, in the order found; sub-folders too unless folderOnly. Each file left out for its
    // header goes to refused, when given, as "<path>: <why>".
    std::list<std::string> listGameFiles(const std::string& folder, const std::string& pattern,
                                         const std::string& magic, const std::string& version,
                                         bool folderOnly = false, std::list<std::string>* refused = nullptr);
    bool checkFileHeader(const std::string& path, const std::string& magic, const std::string& version);

    // The body of a game file's bytes after the header check (deciphered when asked); its
    // length, or -1 with lastError set. path only names the file in the messages.
    int decodeGameFile(const std::string& bytes, const std::string& path, const std::string& magic,
                       const std::string& version, std::vector<std::uint8_t>& out, bool decipher);

    // Removes a file of the store (the patch merge); false when it is not there.
    // False, with lastError saying why, when the file is missing or could not be removed.
    bool deleteGameFile(const std::string& name, const std::string& folder);
    // The path a save of name in folder writes, or "" for a folder or name the store refuses.
    std::string gameFilePath(const std::string& name, const std::string& folder) const;

    // The built-in key text: eight steps of a fixed generator, as decimal digits.
    static std::string buildCipherKey();
    // The key in force: the setting, else buildCipherKey().
    static std::string cipherKey();
    static bool encipherBody(std::uint8_t* data, std::size_t length, const std::string& key);
    static bool decipherBody(std::uint8_t* data, std::size_t length, const std::string& key);
    // The nine reserved characters of a name replaced by '_'.
    static std::string cleanName(const std::string& name);
    // Body length for a payload: the next multiple of 8 strictly above length.
    static std::size_t paddedLength(std::size_t length) { return length - length % kBlockSize + kBlockSize; }

    // Kinds of the replay packets, from the replay packet registry.
    std::uint16_t timeOffsetPacketKind = 0;
    std::uint16_t positionalPacketKind = 0;
    std::uint16_t positionalPacketNetKind = 0;
    std::uint16_t timeSlipPacketKind = 0;
    std::uint16_t lightEventPacketKind = 0;
    std::string savePath;   // user-data root folder name
    std::string lastError;  // last failed header check or load; successes leave it
    // Failed writes the store kept in logs/errors.txt itself (a save at exit has no caller left
    // to tell): a screen that tells such a failure in its box keeps no second entry of it.
    int keptFailures = 0;
    // Why the last header check or load failed, in words a player reads (no path): cut short,
    // another version, not a file of this kind, missing.
    std::string lastReason;

private:
    int readBody(const std::string& path, const std::string& magic, const std::string& version,
                 std::vector<std::uint8_t>& out, bool decipher);
    bool checkFoundHeader(const std::string& found, const std::string& path, const std::string& magic,
                          const std::string& version);
    bool headerMatches(const std::string& bytes, const std::string& path, const std::string& magic,
                       const std::string& version);
    bool writeBytes(const std::string& name, const std::string& folder, const std::string& bytes);

    static std::unique_ptr<GameFileStore> _instance;
};

// The shared store (GameFileStore::getInstance).
GameFileStore& getGameFileStore();

} // namespace VykVORNX
