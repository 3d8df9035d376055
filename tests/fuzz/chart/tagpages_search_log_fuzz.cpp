// A file the database search reads, as the page library's search and as the viewer's (which
// reads the run files' container header first): read, its keys listed, and tested against
// conditions of every kind. A damaged file is refused; nothing is read past its bytes.
#include "chart/tagpages/search_log.h"
#include "chart/viewer/korvex_search_log.h"
#include "platform/mfc/mfc_archive.h"

#include "../support/scratch_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const std::string& searchFile() {
    static const std::string path = [] {
        return VykFuzz::makeScratchFolder("vyk_fuzz_search") + "run.kvx";
    }();
    return path;
}

void search(CSearchLog& log, const std::string& path) {
    try {
        if (log.File_Read(path.c_str()) != 0)
            return;
    } catch (const CArchiveIoError&) {
        return;
    }
    log.KeyList_RemoveAll();
    log.KeyList_InsertFileKeys();
    log.Conditions_ForceSize(7);
    const std::string key = log.KeyList().empty() ? "Track" : log.KeyList().front();
    for (int type = 0; type < 10; ++type) {
        log.Conditions_Set(0, type, key.c_str(), "3", "7");
        (void)log.Search_File();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20))
        return 0;
    const std::string& path = searchFile();
    VykFuzz::writeScratchFile(path, data, size);
    CSearchLog pages;
    search(pages, path);
    CKorvexSearchLog runs;
    search(runs, path);
    return 0;
}
