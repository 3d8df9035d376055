#pragma once
// Shared pieces of the file-layer tests: a temporary start folder, file helpers and a builder
// of small stored ZIP archives.

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace VykFilesTest {

// Deleter for the file layer's reference-counted objects (files, archive members).
struct Released {
    template <class T>
    void operator()(T* object) const { object->release(); }
};

// A fresh folder made the current directory for the test's duration; removed afterwards.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return _folder; }

private:
    std::filesystem::path _folder;
    std::filesystem::path _previous;
};

void writeBytes(const std::filesystem::path& path, const std::string& bytes);
std::string readBytes(const std::filesystem::path& path);

struct ZipMember {
    ZipMember(std::string memberName, std::string memberData, std::string extraField = "",
              std::uint16_t compression = 0)
        : name(std::move(memberName)), data(std::move(memberData)), extra(std::move(extraField)),
          method(compression) {}
    std::string name;
    std::string data;
    std::string extra;     // extra field bytes
    std::uint16_t method;  // 0 stored, 8 deflated
};

// Local headers of the members, then the start of a central directory record.
std::string buildZip(const std::vector<ZipMember>& members);

} // namespace VykFilesTest
