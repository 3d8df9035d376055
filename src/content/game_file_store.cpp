/*
 * Saves, loads, lists and deletes the game's files below one save folder named in Race.ini. A game
 * file is a 16-byte header (four characters of kind, four of version, eight spaces) and a body
 * that may be enciphered; plain files have neither header nor cipher. Saves build the bytes in
 * memory and go through writeBytes to the file layer. Loads find the file, read it with readAll
 * and check the header before the body is deciphered. Many failures leave their cause in lastError
 * or lastReason, which later calls overwrite.
 */
#include "content/game_file_store.h"
#include "core/exception_log.h"

#include "files/file.h"
#include "files/file_subsystem.h"
#include "files/replay_packet_time_offset.h"
#include "files/replay_buffer.h"
#include "platform/fs/file_system.h"
#include "platform/fs/regular_file.h"
#include "platform/process/process_start.h"
#include "platform/profile/private_profile.h"

#include <cryptopp/blowfish.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace VykVORNX {

namespace {

// The built-in key's generator. Any fixed values serve; changing them makes every enciphered
// file written before unreadable.
constexpr std::uint32_t kKeySeed = 0x2F1B5C3Du;
constexpr std::uint32_t kKeyMultiplier = 1103515245u;
constexpr std::uint32_t kKeyAddend = 12345u;
constexpr unsigned kKeyShift = 16;        // the slice of upper bits kept
constexpr std::uint32_t kKeyMask = 0x7FFF;
constexpr int kKeySteps = 8;

constexpr const char* kReservedCharacters = "/\\:*?\"<>|";
constexpr const char* kLoadFailed = "Unable to verify signature in loadGameFile";

// Can be null, so each user tests the result before calling the layer.
VykFile::FileSubsystem* files() { return VykFile::FileSubsystem::findSingletonPtr(); }

// Bytes of a file shown in a message: anything but printable ASCII as '?'.
std::string printable(std::string text) {
    // Bytes from 0x80 up are caught whichever way char is defined: signed they are negative and so
    // below 0x20, unsigned they are above 0x7E.
    for (char& c : text)
        if (c < 0x20 || c > 0x7E) c = '?';
    return text;
}

std::string lowered(std::string text) {
    // The cast matters: tolower is undefined for negative values other than EOF, which a signed
    // char above 0x7F would give.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A folder below the root: a store folder, then components that are plain names.
bool folderAllowed(const std::string& folder) {
    std::string slashed = folder;
    // With one kind of separator left, a slash cannot carry a component past the checks below.
    std::replace(slashed.begin(), slashed.end(), '/', '\\');
    const std::size_t cut = slashed.find('\\');
    const std::string top = lowered(slashed.substr(0, cut));
    bool known = false;
    for (const char* allowed : GameFileStore::kFolders) known = known || top == lowered(allowed);
    if (!known) return false;
    std::size_t at = cut;
    // Walks the parts behind the store folder; with no separator cut is npos and the loop is
    // skipped. For a store folder X, "X\a\b" tests "a" and then "b", while "X\" fails on an empty
    // part and "X\..\b" on "..".
    while (at != std::string::npos) {
        const std::size_t next = slashed.find('\\', at + 1);
        const std::string part = slashed.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
        if (part.empty() || part == "." || part == ".." || part.find_first_of(":*?\"<>|") != std::string::npos)
            return false;
        at = next;
    }
    return true;
}

// Expects a name that went through cleanName: separators are already replaced there, so only the
// empty name and the two dot names remain to be refused.
bool nameAllowed(const std::string& cleaned) {
    return !cleaned.empty() && cleaned != "." && cleaned != "..";
}

template <class Cipher>
bool processBlocks(std::uint8_t* data, std::size_t length, const std::string& key) {
    // Crypto++ throws when a cipher is given a key of a length it does not take; testing first
    // turns that into a plain false.
    if (key.size() < Cipher::MIN_KEYLENGTH || key.size() > Cipher::MAX_KEYLENGTH) return false;
    Cipher cipher(reinterpret_cast<const CryptoPP::byte*>(key.data()), key.size());
    // Works in place, each block by itself. ProcessBlock handles exactly one cipher block, so
    // kBlockSize has to equal the cipher's own block size.
    for (std::size_t at = 0; at + GameFileStore::kBlockSize <= length; at += GameFileStore::kBlockSize) {
        cipher.ProcessBlock(data + at);
    }
    return true;
}

// The whole file at a path the file layer found (or only its first `limit` bytes when
// limit > 0), or false. A found path is a full name, opened as it stands; anything else (an
// archive member) goes through the file layer. What the safe open refused at the name (a FIFO,
// a folder) in *refusal.
bool readAll(const std::string& path, std::string& bytes, std::size_t limit, std::string* refusal = nullptr) {
    VykFile::FileSubsystem* layer = files();
    if (layer == nullptr) return false;
    VykFile::File* file = new VykFile::File(path);
    if (!file->open(VykFile::File::kReadBinary)) {
        // A refusal ends the read here when the caller asked for its text. With no refusal pointer
        // the name goes on to the file layer like any other failed open.
        if (refusal != nullptr && !file->refusal().empty()) {
            *refusal = file->refusal();
            file->release();
            return false;
        }
        file->release();
        file = layer->openFile(path, false);
        if (file == nullptr) return false;
        if (!file->open(VykFile::File::kReadBinary)) {
            file->release();
            return false;
        }
    }
    bool ok = true;
    if (limit > 0) {
        bytes.assign(limit, '\0');
        const long got = file->read(bytes.data(), static_cast<long>(limit));
        // A file shorter than limit is no error: the string shrinks to the bytes that came, or to
        // nothing when the read failed, and the caller has to test the size, as headerMatches
        // does.
        bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    } else {
        std::string error;
        ok = VykFile::FileSubsystem::readWholeFile(*file, false, bytes, error);
    }
    file->close();
    file->release();
    return ok;
}

} // namespace

std::unique_ptr<GameFileStore> GameFileStore::_instance;

GameFileStore::GameFileStore(std::string savePathValue) : savePath(std::move(savePathValue)) {
    // The kinds depend on the names alone; the packet classes of the race and the track add
    // their create functions when they are built.
    timeOffsetPacketKind =
        VykReplay::ReplayBuffer::registerPacketType("TimeOffsetPacket", &ReplayPacketTimeOffset::create);
    positionalPacketKind = VykReplay::ReplayBuffer::typeIdOf("PositionalPacket");
    positionalPacketNetKind = VykReplay::ReplayBuffer::typeIdOf("PositionalPacketNet");
    lightEventPacketKind = VykReplay::ReplayBuffer::typeIdOf("LightEventPacket");
    timeSlipPacketKind = VykReplay::ReplayBuffer::typeIdOf("TimeSlipPacket");
}

GameFileStore& GameFileStore::getInstance() {
    // Race.ini is read only when the store is made, so a changed Savepath counts after
    // resetInstance and not before.
    if (!_instance) _instance = std::make_unique<GameFileStore>(readSavePath());
    return *_instance;
}

// References from getInstance or getGameFileStore are dangling after this; fetch the store again
// instead of keeping one.
void GameFileStore::resetInstance() { _instance.reset(); }

GameFileStore& getGameFileStore() { return GameFileStore::getInstance(); }

std::string GameFileStore::readSavePath() {
    const std::string local = "./Race.ini";
    // A Race.ini in the current folder wins over the one in the program folder.
    const std::string path = VykPlatform::getFileStatus(local).isRegularFile
                                 ? local
                                 : VykPlatform::getProgramFolder() + "Race.ini";
    std::string root = VykPlatform::getPrivateProfileString("Race", "Savepath", "Userdata", kSavePathCapacity, path);
    // The root is a folder below the start folder; a value that would leave it is refused.
    if (root.empty() || VykPlatform::isAbsoluteName(root) || root.find("..") != std::string::npos ||
        root.find_first_of(":*?\"<>|") != std::string::npos)
        root = "Userdata";
    // Values such as "..\Saves" or "C:\Saves" have become "Userdata" by here. The dots are
    // searched anywhere in the text, so "A..B" is replaced too.
    return root;
}

// Different names can end as the same file: "a:b" and "a/b" both become "a_b".
std::string GameFileStore::cleanName(const std::string& name) {
    std::string cleaned = name;
    for (char& c : cleaned) {
        // strchr also finds the terminating zero of its string, so without the second test a zero
        // byte inside the name would turn into an underscore.
        if (std::strchr(kReservedCharacters, c) != nullptr && c != '\0') c = '_';
    }
    return cleaned;
}

std::string GameFileStore::gameFilePath(const std::string& name, const std::string& folder) const {
    const std::string cleaned = cleanName(name);
    // The empty string is the sign of refusal that writeBytes, readBody, loadPlainFile and
    // deleteGameFile test for.
    if (!folderAllowed(folder) || !nameAllowed(cleaned)) return "";
    return savePath + "\\" + folder + "\\" + cleaned;
}

std::string GameFileStore::buildCipherKey() {
    std::uint32_t state = kKeySeed;
    std::string key;
    for (int step = 0; step < kKeySteps; ++step) {
        // The reduced value, not the full product, feeds the next step, and the unsigned
        // arithmetic wraps by definition, so every platform gets the same sequence. Keeping more
        // bits or reordering the operations would change the key.
        state = ((state * kKeyMultiplier + kKeyAddend) >> kKeyShift) & kKeyMask;
        // Each number is at most 32767 and is appended in decimal without a separator, so eight
        // steps give 8 to 40 characters, within the 4 to 56 that Blowfish takes.
        key += std::to_string(state);
    }
    return key;
}

std::string GameFileStore::cipherKey() {
    // Saving and loading both ask for the key here, so a file enciphered under one setting needs
    // the same setting when it is read.
    const char* setting = std::getenv(kKeySetting);
    if (setting == nullptr) return buildCipherKey();
    const std::size_t length = std::strlen(setting);
    if (length >= CryptoPP::Blowfish::MIN_KEYLENGTH && length <= CryptoPP::Blowfish::MAX_KEYLENGTH) return setting;
    // A setting the cipher cannot take would otherwise leave the files under the built-in key
    // unnoticed. Said once per value; the value is a secret, so the line names the setting only.
    static std::string warnedFor;
    if (warnedFor != setting) {
        warnedFor = setting;
        std::fprintf(stderr, "The setting %s is not %u to %u characters long; the built-in game-file key is used\n",
                     kKeySetting, static_cast<unsigned>(CryptoPP::Blowfish::MIN_KEYLENGTH),
                     static_cast<unsigned>(CryptoPP::Blowfish::MAX_KEYLENGTH));
    }
    return buildCipherKey();
}

bool GameFileStore::encipherBody(std::uint8_t* data, std::size_t length, const std::string& key) {
    return processBlocks<CryptoPP::BlowfishEncryption>(data, length, key);
}

bool GameFileStore::decipherBody(std::uint8_t* data, std::size_t length, const std::string& key) {
    return processBlocks<CryptoPP::BlowfishDecryption>(data, length, key);
}

bool GameFileStore::writeBytes(const std::string& name, const std::string& folder, const std::string& bytes) {
    const std::string path = gameFilePath(name, folder);
    VykFile::FileSubsystem* layer = files();
    // A refused name only sets lastError. A write that fails further down is also printed, entered
    // in the failure log and counted in keptFailures.
    if (path.empty()) {
        lastError = "Refusing to save " + name + " in " + folder;
        return false;
    }
    if (layer == nullptr || !layer->writeFile(path, bytes, false)) {
        lastError = layer == nullptr ? "No file subsystem" : layer->getLastError();
        // Saves happen at exit too, where no caller is left to tell: the player's settings
        // would be lost without a word.
        const std::string text = VykPlatform::toNativePath(path) + " not saved: " + lastError;
        std::fprintf(stderr, "%s\n", text.c_str());
        VykApplication::appendFailureLogEntry("SAVE ERROR", text);
        ++keptFailures;
        return false;
    }
    return true;
}

// Deletes by file name ending alone, so it must not run while a save is in progress, whose
// temporary would go as well.
int GameFileStore::removeStaleTemporaries(const std::vector<std::string>& furtherFolders) {
    VykFile::FileSubsystem* layer = files();
    if (layer == nullptr) return 0;
    const std::string suffix = VykFile::FileSubsystem::kTemporarySuffix;
    int removed = 0;
    std::vector<std::string> folders = {savePath};
    for (const char* folder : kFolders) folders.push_back(savePath + "\\" + folder);
    folders.insert(folders.end(), furtherFolders.begin(), furtherFolders.end());
    for (const std::string& folder : folders) {
        const std::string full = layer->savePath(folder);
        if (full.empty()) continue;
        for (const VykPlatform::DirectoryEntry& entry : VykPlatform::listDirectory(full)) {
            // Requiring more than the suffix keeps a file named just like the suffix, and also
            // keeps the subtraction in the comparison from wrapping below zero.
            if (entry.isDirectory || entry.name.size() <= suffix.size() ||
                entry.name.compare(entry.name.size() - suffix.size(), suffix.size(), suffix) != 0)
                continue;
            if (VykPlatform::removeFile(full + "\\" + entry.name)) ++removed;
        }
    }
    return removed;
}

bool GameFileStore::saveGameFile(const std::string& name, const std::string& folder, const std::string& magic,
                                 const std::string& version, const void* data, std::size_t length, bool encipher) {
    // substr cuts a longer text to four characters and resize fills a shorter one with spaces.
    // headerMatches accepts only four-character kinds and versions, so a file meant to be loaded
    // again needs both at full length.
    std::string bytes = magic.substr(0, 4);
    bytes.resize(4, ' ');
    bytes += version.substr(0, 4);
    bytes.resize(8, ' ');
    // These eight spaces complete the 16 bytes. decodeGameFile skips kHeaderSize bytes, so the two
    // must stay equal.
    bytes.append(8, ' ');
    const bool hasPayload = data != nullptr && length > 0;
    if (hasPayload) {
        // Zero bytes fill the body up to paddedLength. The header does not record the original
        // length, so a load returns the padded size and the caller has to know how much of it is
        // data.
        std::string body(paddedLength(length), '\0');
        std::memcpy(body.data(), data, length);
        // Only the body is enciphered. The header stays readable, which lets checkFoundHeader and
        // listGameFiles tell a file's kind and version without the key.
        if (encipher && !encipherBody(reinterpret_cast<std::uint8_t*>(body.data()), body.size(), cipherKey())) {
            lastError = "Unable to create the cipher for " + name;
            return false;
        }
        bytes += body;
    }
    // The header alone still lands (an empty payload), but only a written body is a success.
    return writeBytes(name, folder, bytes) && hasPayload;
}

bool GameFileStore::headerMatches(const std::string& bytes, const std::string& path, const std::string& magic,
                                  const std::string& version) {
    const std::string shown = VykPlatform::toNativePath(path);
    // The size is tested first, since the comparisons and the version text below rely on eight
    // bytes being there.
    if (bytes.size() < kHeaderSize) {
        lastError = "File too short for a signature: " + shown;
        lastReason = "The file is cut short";
        return false;
    }
    if (magic.size() != 4 || version.size() != 4 || bytes.compare(0, 4, magic) != 0 ||
        bytes.compare(4, 4, version) != 0) {
        lastError = "Magic or version do not match: " + shown;
        // A matching kind with another version gets its own message: a file marked "0001" read as
        // "0002" gives "Another version of the file (0001, this game reads 0002)". The file's
        // version passes through printable, as those bytes can be anything.
        const bool sameKind = magic.size() == 4 && bytes.compare(0, 4, magic) == 0;
        lastReason = sameKind ? "Another version of the file (" + printable(bytes.substr(4, 4)) + ", this game reads " + version + ")"
                              : "Not a file of this kind";
        return false;
    }
    return true;
}

bool GameFileStore::checkFileHeader(const std::string& path, const std::string& magic, const std::string& version) {
    const std::string found = path.empty() || files() == nullptr ? "" : files()->findFile(path);
    return checkFoundHeader(found, path, magic, version);
}

bool GameFileStore::checkFoundHeader(const std::string& found, const std::string& path, const std::string& magic,
                                     const std::string& version) {
    // Reads only the header, so checking a folder of large files does not load their bodies.
    std::string head;
    std::string refusal;
    if (found.empty() || !readAll(found, head, kHeaderSize, &refusal)) {
        // lastReason is set here only for a refusal and otherwise keeps what an earlier call left,
        // so a caller that wants to show it clears it first, as listGameFiles does.
        lastError = "No such file in verify signature: " + path;
        if (!refusal.empty())
            lastReason = "The file " + refusal;
        return false;
    }
    return headerMatches(head, path, magic, version);
}

int GameFileStore::decodeGameFile(const std::string& bytes, const std::string& path, const std::string& magic,
                                  const std::string& version, std::vector<std::uint8_t>& out, bool decipher) {
    if (!headerMatches(bytes, path, magic, version)) {
        // Replaces the detailed text from headerMatches with the general one; the precise cause
        // stays in lastReason.
        lastError = kLoadFailed;
        return -1;
    }
    // A file of a header alone, as saveGameFile writes for an empty payload, gives an empty body
    // and the result 0. Only negative results are failures.
    out.assign(bytes.begin() + kHeaderSize, bytes.end());
    if (decipher && !decipherBody(out.data(), out.size(), cipherKey())) {
        lastError = kLoadFailed;
        lastReason = "The file is damaged (not whole cipher blocks)";
        return -1;
    }
    return static_cast<int>(out.size());
}

int GameFileStore::readBody(const std::string& path, const std::string& magic, const std::string& version,
                            std::vector<std::uint8_t>& out, bool decipher) {
    const std::string found = path.empty() || files() == nullptr ? "" : files()->findFile(path);
    std::string bytes;
    std::string refusal;
    if (found.empty() || !readAll(found, bytes, 0, &refusal)) {
        lastError = kLoadFailed;
        // Something other than a regular file at the name is said as what it is.
        if (found.empty() && !path.empty() && files() != nullptr)
            refusal = VykPlatform::whatStandsAt(VykPlatform::toNativePath(files()->savePath(path)));
        // The most specific cause wins: what stands at the name if it is no regular file, then a
        // missing file, then one that was found but could not be read.
        lastReason = !refusal.empty() ? "The file " + refusal
                     : found.empty()  ? "The file is missing"
                                      : "The file cannot be read";
        return -1;
    }
    return decodeGameFile(bytes, found, magic, version, out, decipher);
}

int GameFileStore::loadGameFile(const std::string& name, const std::string& folder, const std::string& magic,
                                const std::string& version, std::vector<std::uint8_t>& out, bool decipher) {
    std::vector<std::uint8_t> body;
    const int n = readBody(gameFilePath(name, folder), magic, version, body, decipher);
    // The body is read into a local first, so a failed load leaves the caller's vector as it was.
    if (n >= 0) out = std::move(body);
    return n;
}

int GameFileStore::loadGameFile(const std::string& name, const std::string& folder, const std::string& magic,
                                const std::string& version, void* buffer, std::size_t capacity, bool decipher) {
    std::vector<std::uint8_t> body;
    const int n = readBody(gameFilePath(name, folder), magic, version, body, decipher);
    if (n < 0) return -1;
    // A body longer than the buffer is cut without an error: 24 bytes into a capacity of 20 copy
    // 20 and return 20. The caller must provide at least capacity bytes, and a result equal to
    // capacity does not tell whether more followed.
    const std::size_t count = std::min(body.size(), capacity);
    if (count > 0) std::memcpy(buffer, body.data(), count);
    return static_cast<int>(count);
}

int GameFileStore::loadDataGameFile(const std::string& name, const std::string& folder, const std::string& magic,
                                    const std::string& version, std::vector<std::uint8_t>& out, bool decipher) {
    // Read-only, inside the search roots: the file layer refuses a name that leaves them.
    const std::string cleaned = cleanName(name);
    // Built under "Data" instead of the save folder, so gameFilePath and its list of store folders
    // are not used. A refused name becomes an empty path, which readBody reports as missing.
    const std::string path = nameAllowed(cleaned) ? "Data\\" + folder + "\\" + cleaned : "";
    std::vector<std::uint8_t> body;
    const int n = readBody(path, magic, version, body, decipher);
    if (n >= 0) out = std::move(body);
    return n;
}

bool GameFileStore::savePlainFile(const std::string& name, const std::string& folder, const void* data,
                                  std::size_t length) {
    // Nothing is written for empty data, and lastError keeps its earlier text. Other data is
    // stored byte for byte, without header or padding.
    if (data == nullptr || length == 0) return false;
    return writeBytes(name, folder, std::string(static_cast<const char*>(data), length));
}

int GameFileStore::loadPlainFile(const std::string& name, const std::string& folder, std::string& out) {
    const std::string path = gameFilePath(name, folder);
    if (path.empty() || files() == nullptr || files()->findFile(path).empty()) return -1;
    std::string bytes;
    if (!readAll(files()->findFile(path), bytes, 0)) return -1;
    // Reached only after a complete read, so out is unchanged whenever -1 is returned. An empty
    // file returns 0.
    out = std::move(bytes);
    return static_cast<int>(out.size());
}

std::list<std::string> GameFileStore::listGameFiles(const std::string& folder, const std::string& pattern,
                                                    const std::string& magic, const std::string& version,
                                                    bool folderOnly, std::list<std::string>* refused) {
    std::list<std::string> result;
    if (!folderAllowed(folder) || files() == nullptr) return result;
    const std::size_t dot = pattern.find_last_of('.');
    // Only the part behind the last dot counts: "*.abc" and "abc" both search for "abc", and
    // whatever stands before the dot does not filter the names.
    const std::string extension = dot == std::string::npos ? pattern : pattern.substr(dot + 1);
    // The list returned by the layer belongs to this function, and the unique_ptr frees it on
    // every way out.
    std::unique_ptr<std::list<std::string>> found(files()->listFiles("\\" + savePath + "\\" + folder, extension, false));
    const std::string tail = lowered("\\" + savePath + "\\" + folder + "\\");
    for (const std::string& path : *found) {
        if (folderOnly) {
            const std::size_t cut = path.find_last_of('\\');
            // The trailing backslash stays in the directory and also ends tail, so the comparison
            // below covers whole folder names: a file directly in the folder matches, one in a
            // subfolder does not. Both sides are in lower case because the names may differ in
            // case.
            const std::string directory = lowered(path.substr(0, cut + 1));
            if (directory.size() < tail.size() || directory.compare(directory.size() - tail.size(), tail.size(), tail) != 0)
                continue;
        }
        // Listed paths are full names from the file layer: checked as they stand.
        lastReason.clear();
        if (checkFoundHeader(path, path, magic, version))
            result.push_back(path);
        else if (refused != nullptr)
            refused->push_back(VykPlatform::toNativePath(path) + ": " + (lastReason.empty() ? lastError : lastReason));
    }
    return result;
}

bool GameFileStore::deleteGameFile(const std::string& name, const std::string& folder) {
    const std::string path = gameFilePath(name, folder);
    if (path.empty() || files() == nullptr) {
        lastError = "Refusing to delete " + name + " in " + folder;
        return false;
    }
    // Cleared so that an error number left by some earlier call is not taken for the cause of this
    // deletion.
    errno = 0;
    if (files()->deleteFile(path))
        return true;
    // A number still at zero means no system call reported a cause, and the file is then said not
    // to exist.
    lastError = errno != 0 ? std::strerror(errno) : "No such file";
    return false;
}

} // namespace VykVORNX
