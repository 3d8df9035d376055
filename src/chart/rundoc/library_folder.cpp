/*
 * Keeps the library folder with its trailing slash, taken on first use from the path that dladdr
 * reports for this module's own code, unless a caller has set it before.
 */
#include "chart/rundoc/library_folder.h"

#include <dlfcn.h>
#include <mutex>

namespace {

std::string& folder() {
    static std::string f;
    return f;
}

std::once_flag& found() {
    static std::once_flag once;
    return once;
}

void findModuleFolder() {
    Dl_info info{};
    if (folder().empty() && ::dladdr(reinterpret_cast<void*>(&findModuleFolder), &info) != 0 && info.dli_fname) {
        std::string path = info.dli_fname;
        std::size_t slash = path.find_last_of('/');
        folder() = slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
    }
}

} // namespace

const std::string& Library_Directory() {
    std::call_once(found(), findModuleFolder);
    return folder();
}

void Set_Library_Directory(const std::string& f) {
    // Uses up the once flag, so a later Library_Directory() does not start the search.
    std::call_once(found(), [] {});
    folder() = f;
    if (folder().empty() || (folder().back() != '/' && folder().back() != '\\')) {
        folder() += '/';
    }
}
