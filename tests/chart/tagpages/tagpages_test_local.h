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

#include <gtest/gtest.h>

#include <string>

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

} // namespace TagPagesTest
