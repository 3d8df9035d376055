#include "chart/viewer/ud_archive.h"

#include "platform/fs/data_root.h"
#include "platform/fs/durable_batch.h"
#include "platform/fs/file_system.h"
#include "platform/fs/regular_file.h"
#include "platform/fs/temporary_files.h"
#include "platform/process/process_start.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

constexpr std::size_t kWriteBufferBytes = 256 * 1024;

const char* const kMessages[] = {
    "No Error", "Unknown file mode", "Could not open file %s", "File ID mismatch in file %s",
    "File version mismatch in file %s", "Token Mismatch", "Cannot find data directory", "Unknown token in file",
};

} // namespace

void CUData_Error::Description(std::string& text) const {
    if (m_code < 0 || m_code > kUnknownToken)
        return;
    text = kMessages[m_code];
    const std::size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, m_text1);
    if (!m_text2.empty())
        text += ": " + m_text2;
}

bool CUDataArchive::FindDataDirectory(std::string& folder) {
    const std::string candidate = VykPlatform::korvexDataFolder(VykPlatform::getProgramFolder());
    if (candidate.empty() || !VykPlatform::getFileStatus(candidate.substr(0, candidate.size() - 1)).isDirectory)
        return false;
    folder = candidate;
    return true;
}

void CUDataArchive::ResolvePath(std::string& path, const std::string& dataFolder) {
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!path.empty() && isSpace(path.back()))
        path.pop_back();
    std::size_t start = 0;
    while (start < path.size() && isSpace(path[start]))
        ++start;
    path.erase(0, start);
    if (path.size() >= 2 && path[0] != '\\' && path[0] != '/' && path[1] != ':')
        path = dataFolder + path;
}

std::string CUDataArchive::shownName() const {
    return VykPlatform::toNativePath(m_fileName);
}

CUDataArchive::CUDataArchive(UDataByteArchive& archive, const char* fileName, int& headerValue,
                             std::string& configurationPath, double& timeOffset)
    : m_fileName(fileName != nullptr ? fileName : ""), m_archive(&archive) {
    if (!FindDataDirectory(m_dataFolder))
        throw CUData_Error(CUData_Error::kNoDataDirectory, std::string(), VykPlatform::korvexDataProblem());
    exchangeHeader(headerValue, configurationPath, timeOffset);
}

CUDataArchive::CUDataArchive(const char* path, int mode, int& headerValue, std::string& configurationPath,
                             double& timeOffset) {
    if (!FindDataDirectory(m_dataFolder))
        throw CUData_Error(CUData_Error::kNoDataDirectory, std::string(), VykPlatform::korvexDataProblem());
    m_fileName = path != nullptr ? path : "";
    ResolvePath(m_fileName, m_dataFolder);
    if (mode == kWrite) {
        // The temporary is named beside the target, in its folder as the disk spells it. Only
        // the folder is looked up: a file not there yet would have its folder read again for
        // every file written into it, and the rename finds the target's own spelling.
        // The temporary is new and regular or refused: a FIFO under its name would hold the
        // writer for ever, a link would send the run elsewhere.
        const std::size_t separator = m_fileName.find_last_of("\\/");
        m_temporaryName = VykPlatform::temporaryNameFor(
            separator == std::string::npos
                ? m_fileName
                : VykPlatform::toNativePath(m_fileName.substr(0, separator)) + "/" + m_fileName.substr(separator + 1));
        const int descriptor = VykPlatform::createTemporaryFile(m_temporaryName);
        m_file = descriptor < 0 ? nullptr : ::fdopen(descriptor, "wb");
        if (m_file == nullptr) {
            const int error = errno;  // before the name is looked up for the message
            if (descriptor >= 0) {
                ::close(descriptor);
                removeTemporary();
            }
            // A name already taken is the temporary's, which is then the file to name.
            throw CUData_Error(CUData_Error::kCouldNotOpen, error == EEXIST ? m_temporaryName : shownName(),
                               std::strerror(error));
        }
        // A run file goes to the system in a few large writes rather than one per 4 KiB. The
        // buffer is the archive's own: given none, the C library keeps its 4 KiB one.
        m_writeBuffer = std::make_unique_for_overwrite<char[]>(kWriteBufferBytes);
        std::setvbuf(m_file, m_writeBuffer.get(), _IOFBF, kWriteBufferBytes);
        m_ownedArchive = std::make_unique<UDataByteArchive>(m_file);
    } else if (mode == kRead) {
        // Only a regular file: a device or FIFO under a run's name is not a file that can be opened.
        std::vector<unsigned char> bytes;
        const VykPlatform::RegularFileResult read = VykPlatform::readRegularFile(m_fileName, kMaxReadBytes, bytes);
        if (read != VykPlatform::RegularFileResult::kOk)
            throw CUData_Error(CUData_Error::kCouldNotOpen, shownName(), std::string("it ") + VykPlatform::describe(read));
        m_ownedArchive = std::make_unique<UDataByteArchive>(std::move(bytes));
    } else {
        throw CUData_Error(CUData_Error::kUnknownFileMode, shownName());
    }
    m_archive = m_ownedArchive.get();
    try {
        storing([&] { exchangeHeader(headerValue, configurationPath, timeOffset); });
    } catch (...) {
        if (m_file != nullptr) {
            std::fclose(m_file);
            removeTemporary();
        }
        throw;
    }
}

void CUDataArchive::removeTemporary() {
    ::unlink(m_temporaryName.c_str());
    VykPlatform::forgetTemporaryFile(m_temporaryName);
}

template <typename Write>
void CUDataArchive::storing(Write write) {
    if (!m_archive->IsStoring()) {
        write();
        return;
    }
    // A failed write names the file it was for.
    try {
        write();
    } catch (const UDataArchiveIoError& error) {
        throw UDataArchiveIoError(shownName() + ": " + error.what());
    }
}

CUDataArchive::~CUDataArchive() {
    // Not closed: abandoned after an error. A partial run file must not look complete.
    if (m_file != nullptr) {
        std::fclose(m_file);
        removeTemporary();
    }
}

void CUDataArchive::exchangeHeader(int& headerValue, std::string& configurationPath, double& timeOffset) {
    UDataByteArchive& ar = *m_archive;
    if (ar.IsStoring()) {
        ar.writeU32(kMagic);
        ar.writeU32(kVersion);
        ar.writeI32(headerValue);
        ar.writeString(configurationPath);
        ar.writeF64(timeOffset);
        return;
    }
    if (ar.readU32() != kMagic)
        throw CUData_Error(CUData_Error::kIdMismatch, shownName());
    if (ar.readU32() != kVersion)
        throw CUData_Error(CUData_Error::kVersionMismatch, shownName());
    headerValue = ar.readI32();
    configurationPath = ar.readString();
    ResolvePath(configurationPath, m_dataFolder);
    timeOffset = ar.readF64();
    m_nextToken = ar.readI32();
}

void CUDataArchive::Tag(std::string& name, std::string& value) {
    UDataByteArchive& ar = *m_archive;
    if (ar.IsStoring()) {
        storing([&] {
            ar.writeI32(kTagToken);
            ar.writeString(name);
            ar.writeString(value);
        });
        return;
    }
    if (m_nextToken != kTagToken)
        throw CUData_Error(CUData_Error::kTokenMismatch);
    name = ar.readString();
    value = ar.readString();
    m_nextToken = ar.readI32();
}

void CUDataArchive::Channel(std::string& name, double& period, std::vector<float>& samples, double& second) {
    UDataByteArchive& ar = *m_archive;
    if (ar.IsStoring()) {
        storing([&] {
            ar.writeI32(kChannelToken);
            ar.writeString(name);
            ar.writeF64(period);
            ar.writeF64(second);
            ar.writeCount(samples.size());
            ar.writeF32s(samples.data(), samples.size());
        });
        return;
    }
    if (m_nextToken != kChannelToken)
        throw CUData_Error(CUData_Error::kTokenMismatch);
    name = ar.readString();
    period = ar.readF64();
    second = ar.readF64();
    const std::uint32_t count = ar.readCount();
    ar.require(count, 4);
    samples.resize(count);
    ar.readF32s(samples.data(), count);
    m_nextToken = ar.readI32();
}

void CUDataArchive::Close() {
    if (m_closed)
        return;
    m_closed = true;
    if (!m_archive->IsStoring())
        return;
    storing([&] {
        m_archive->writeI32(kEndToken);
        m_archive->flush();
    });
    if (m_file == nullptr)
        return;
    std::FILE* file = m_file;
    m_file = nullptr;
    if (m_batch != nullptr) {
        errno = 0;
        bool written = std::fflush(file) == 0 && std::ferror(file) == 0;
        int error = errno;
        if (written)
            VykPlatform::startWriteBack(::fileno(file));
        if (std::fclose(file) != 0 && written) {
            written = false;
            error = errno;
        }
        if (!written) {
            removeTemporary();
            throw UDataArchiveIoError("Could not complete file " + shownName() +
                                      (error != 0 ? std::string(": ") + std::strerror(error) : std::string()));
        }
        m_batch->Add(m_temporaryName, m_fileName);
        return;
    }
    errno = 0;
    const bool saved = VykPlatform::finishSafeSave(file, m_temporaryName, m_fileName);
    const int error = errno;
    VykPlatform::forgetTemporaryFile(m_temporaryName);
    if (!saved)
        throw UDataArchiveIoError("Could not complete file " + shownName() +
                                  (error != 0 ? std::string(": ") + std::strerror(error) : std::string()));
}
