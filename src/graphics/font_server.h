#pragma once
// FontServer: the one place fonts come from. It shares one Font3d among every request with the
// same descriptor key, loads font data through the resource registry ("fonts\<face>.font"),
// falls back to fonts\default.font for a face without a file, and deletes fonts nobody uses
// once no font has been released for 10 s of master-clock time.
//
// A singleton made by the subsystem factory's font slot after the resource registry and the
// master clock exist. It owns its fonts: a widget holds a font between getFont and releaseFont.
// Construction throws Error("Default.font not found!") when the default font cannot be loaded.

#include <map>
#include <string>

#include "core/time/timeout_timer.h"
#include "graphics/font.h"
#include "graphics/font_descriptor.h"

namespace VykFont {

class FontData;

class FontServer {
public:
    static constexpr float kPurgeDelay = 10.0f;  // s after the last release
    static constexpr const char* kDefaultFont = "fonts\\default.font";

    // Throws "Instance of font server already exists" while one exists.
    static void createInstance();
    static void destroyInstance();
    static FontServer* getSingletonPtr() { return s_instance; }
    static FontServer* getInstance() { return s_instance; }

    FontServer();
    virtual ~FontServer();
    FontServer(const FontServer&) = delete;
    FontServer& operator=(const FontServer&) = delete;

    // A font for the descriptor's key with its use count raised; never null.
    Font3d* getFont(const FontDescriptor& descriptor);
    // Lowers the font's use count and restarts the purge timer.
    void releaseFont(Font* font);

    const std::map<std::string, Font3d*>& getFonts() const { return _fonts; }
    FontData* getDefaultFont() const { return _defaultFont; }

private:
    // Deletes every font whose use count is 0.
    void purge(float elapsed, std::uint32_t value);
    FontData* findFontData(const std::string& face);

    inline static FontServer* s_instance = nullptr;

    std::map<std::string, Font3d*> _fonts;  // owned
    FontData* _defaultFont = nullptr;       // one registry reference
    VykTime::OneShotTimer<FontServer>* _purgeTimer = nullptr;
};

} // namespace VykFont
