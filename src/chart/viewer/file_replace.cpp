/*
 * Puts the viewer's empty-name check and message wording around the platform's file replacement,
 * whose returned string is the cause, empty on success.
 */
#include "chart/viewer/file_replace.h"

#include "platform/fs/file_system.h"
#include "platform/fs/temporary_files.h"

namespace KorvexChart {

std::string ReplaceWholeFile(const std::string& path, const std::string& bytes) {
    if (path.empty())
        return "the file has no name";
    return VykPlatform::replaceFileContents(VykPlatform::toNativePath(path), bytes);
}

std::string NotWrittenText(const std::string& path, const std::string& why) {
    // The full stop after the cause is added here.
    return path + "\n\nIt could not be written: " + why + ".\nThe file on the disk was not changed.";
}

} // namespace KorvexChart
