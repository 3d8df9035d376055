// Compiles arbitrary text as a tag page into the recording page window, measured and built,
// then writes the controls back and refreshes every key.
#include "chart/tagpages/recording_page_window.h"
#include "chart/tagpages/settings_store.h"
#include "chart/tagpages/tag_handlers.h"
#include "platform/mfc/message_host.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const unsigned flags = data[0] & 0x6Fu;  // every draw flag but fitting the window
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    VykPlatform::RecordingMessageHost messages;
    Pellam::MemorySettingsStore settings;
    Pellam::RecordingPageWindow window;
    CTagCompiler c(CPellam_TagTable, kPellamTagCount);
    c.SetMessageHost(&messages);
    c.SetSettingsStore(&settings);
    c.FormOut_Set("V", "3");
    c.FormOut_AddAlias("A", "V");
    c.Src_Add(text.c_str());
    c.Edit_SetDrawFlags(flags);
    try {
        c.Edit_Begin(&window, 0, "(1,x)");
        for (int i = 0; i < c.FormOut_GetSize(); ++i) {
            c.Edit_UpdateControls(c.FormOut_GetKey(i));
        }
        c.Edit_CanExit();
        c.Edit_End(1);
    } catch (const CTagCompiler_Error& e) {
        e.Description();
        c.Src_GetPosition();
        c.Edit_End(0);
    }
    std::string title;
    c.Src_GetTitle(0, title);
    int edit = 0;
    int view = 0;
    c.Src_GetLevels(0, edit, view);
    c.Src_SetTitle(0, "T");
    c.FormOut_CompileStr(text.c_str());
    return 0;
}
