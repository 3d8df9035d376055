// Shared fixtures of the tag page tests: a compiler with the library's tag table, a recording
// page window with the metrics W 6 and H 13, a recording message host and launcher, and a
// memory settings store.
#pragma once

#include "chart/tagpages/process_launcher.h"
#include "chart/tagpages/recording_page_window.h"
#include "chart/tagpages/settings_store.h"
#include "chart/tagpages/tag_compiler.h"
#include "chart/tagpages/tag_handlers.h"
#include "platform/mfc/message_host.h"

#include "platform/mfc/mfc_archive.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace TagPagesTest {

class Compiler : public CTagCompiler {
public:
    Compiler() : CTagCompiler(CPellam_TagTable, kPellamTagCount) {
        SetMessageHost(&messages);
        SetLauncher(&launcher);
        SetSettingsStore(&settings);
    }
    ~Compiler() override { Edit_End(0); }

    // Compiles one page text in the recording window, which must succeed.
    void show(const std::string& page, unsigned flags = 0, const char* args = "") {
        try {
            compile(page, flags, args);
        } catch (const CTagCompiler_Error& e) {
            ADD_FAILURE() << page << ": " << e.Description();
        }
    }
    void compile(const std::string& page, unsigned flags = 0, const char* args = "") {
        Edit_End(0);
        Edit_RemovePages();
        Src_Add(page.c_str());
        Edit_SetDrawFlags(flags);
        Edit_Begin(&window, 0, args);
    }
    void Edit_RemovePages() {
        while (Src_GetSize() > 0) {
            Src_RemoveAt(0);
        }
    }
    // The error code of compiling the page, 0 when it compiles.
    int code(const std::string& page, unsigned flags = 0) {
        try {
            compile(page, flags);
        } catch (const CTagCompiler_Error& e) {
            lastError = e.Description();
            return e.m_Code;
        }
        return 0;
    }
    Pellam::RecordingControl* item(int i) { return window.At(SeqDraw()->FirstId() + i); }

    Pellam::RecordingPageWindow window{13, 6};
    VykPlatform::RecordingMessageHost messages;
    Pellam::RecordingLauncher launcher;
    Pellam::MemorySettingsStore settings;
    std::string lastError;
};

// A fresh folder under the system's temporary folder, removed with everything in it.
struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        static int next = 0;
        path = std::filesystem::temp_directory_path() /
               ("tagpages_" + std::to_string(::getpid()) + "_" + std::to_string(next++));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string file(const std::string& name, const std::string& text = "x", bool executable = false) {
        const std::filesystem::path p = path / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
        if (executable) {
            ::chmod(p.c_str(), 0755);
        }
        return p.string();
    }
    void bytes(const std::string& name, const std::vector<unsigned char>& data) {
        std::filesystem::create_directories((path / name).parent_path());
        std::ofstream out(path / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    }
    // A page-value store holding the pairs.
    void store(const std::string& name, const std::vector<std::pair<std::string, std::string>>& values) {
        Compiler c;
        for (const auto& [k, v] : values) {
            c.FormOut_Set(k.c_str(), v.c_str());
        }
        CMfcArchive ar;
        c.Serialize(ar);
        bytes(name, ar.bytes());
    }
};

} // namespace TagPagesTest
