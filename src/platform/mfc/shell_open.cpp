/*
 * Starts the desktop's opener on a document once its resolved path has passed the checks.
 * openDocument resolves links, has isDocumentFile confirm the file's kind, looks for an allowed
 * folder around it, and passes on the resolved path instead of the one it was given. A failed
 * check returns 0 before a process is started.
 */
#include "platform/mfc/shell_open.h"

#include "platform/process/process_start.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace VykPlatform {

namespace {

// Help and manual pages, and the chart viewer's text exports (".WRI" by default, ".csv").
constexpr std::array<std::string_view, 8> kDocumentTypes = {".htm", ".html", ".pdf", ".txt", ".png", ".jpg", ".wri", ".csv"};
constexpr std::array<std::string_view, 2> kOpeners = {"/usr/bin/xdg-open", "/usr/local/bin/xdg-open"};

// Compares whole path components, so /srv/doc does not contain /srv/docs/a.pdf as a plain text
// prefix would. Both paths must be canonical, since ".." is not resolved here.
bool isInside(const std::filesystem::path& file, const std::filesystem::path& folder) {
    auto f = file.begin();
    for (auto d = folder.begin(); d != folder.end(); ++d, ++f) {
        if (d->empty()) {
            continue;  // the closing separator of a folder
        }
        if (f == file.end() || *f != *d) {
            return false;
        }
    }
    return true;
}

} // namespace

bool isDocumentType(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    // The lambda takes unsigned char because tolower is undefined for negative values other than
    // EOF.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(kDocumentTypes.begin(), kDocumentTypes.end(), extension) != kDocumentTypes.end();
}

bool isDocumentFile(const std::string& path) {
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(path, error);
    // The extension tested is that of the link's target: a.pdf linking to run.sh is refused.
    return !error && std::filesystem::is_regular_file(real, error) && !error && isDocumentType(real.string());
}

int openDocument(const std::string& path, const std::vector<std::string>& allowedFolders, const std::string& opener) {
    std::error_code error;
    std::filesystem::path real = std::filesystem::canonical(path, error);
    if (error || !isDocumentFile(real.string())) {
        return 0;
    }
    bool allowed = false;
    for (const std::string& folder : allowedFolders) {
        if (folder.empty()) {
            continue;
        }
        std::filesystem::path root = std::filesystem::canonical(folder, error);
        // A folder that cannot be resolved is skipped; the next call to canonical resets error.
        // With no folders listed, nothing is opened.
        if (!error && isInside(real, root)) {
            allowed = true;
            break;
        }
    }
    if (!allowed) {
        return 0;
    }
    std::string program = opener;
    // A caller's opener is used as given; otherwise the first candidate that exists is taken.
    if (program.empty()) {
        for (std::string_view candidate : kOpeners) {
            if (std::filesystem::exists(candidate, error)) {
                program = candidate;
                break;
            }
        }
    }
    if (program.empty()) {
        return 0;
    }
    return startProcess(program, {program, real.string()}) > 0 ? 1 : 0;
}

} // namespace VykPlatform
