#include "core/math/math_local.h"

#include "platform/fs/temporary_files.h"

#include <cstdio>
#include <fstream>

namespace VykMath::Local {

bool writeTextFile(const std::string& path, const std::string& text) {
    // Through a temporary of its own, made new: a FIFO or link under a fixed temporary name
    // would have held the write or sent it elsewhere.
    return VykPlatform::replaceFileContents(path, text).empty();
}

} // namespace VykMath::Local
