/*
 * Shares fonts by descriptor key and delays their deletion so that a font released and soon
 * requested again need not be rebuilt. getFont looks in the map first and otherwise loads font
 * data by face, with the default font as fallback. releaseFont lowers the use count and restarts a
 * one-shot timer, whose purge deletes the fonts left at zero.
 */
#include "graphics/font_server.h"

#include "core/error.h"
#include "core/time/master_clock.h"
#include "core/time/timeout_timer_factory.h"
#include "files/resources/resource_subsystem.h"
#include "graphics/font_data.h"

namespace VykFont {

namespace {
// The registry reference as font data; anything else it might name is given back.
FontData* asFontData(VykResource::Resource* resource) {
    if (resource == nullptr)
        return nullptr;
    if (auto* data = dynamic_cast<FontData*>(resource))
        return data;
    resource->release();
    return nullptr;
}
} // namespace

void FontServer::createInstance() {
    if (s_instance != nullptr)
        throw VykError::Error("Instance of font server already exists", "FontServer", "createInstance");
    // The constructor stores the new object in s_instance, so the pointer is not kept here.
    new FontServer();
}

void FontServer::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

FontServer::FontServer() {
    if (s_instance != nullptr)
        throw VykError::Error("Instance of font server already exists", "FontServer", "createInstance");
    VykResource::ResourceSubsystem* registry = VykResource::ResourceSubsystem::getSingletonPtr();
    _defaultFont = registry != nullptr ? asFontData(registry->acquire(kDefaultFont)) : nullptr;
    if (_defaultFont == nullptr)
        throw VykError::Error("Default.font not found!", "FontServer", "FontServer");
    try {
        _purgeTimer = VykTime::TimeoutTimerFactory::createOneShotTimer(&FontServer::purge,
                                                                       VykTime::MasterClock::getSingletonPtr(), this);
        _purgeTimer->setTimeout(kPurgeDelay);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the reference is
        // given back by hand.
        _defaultFont->release();
        throw;
    }
    // Set last, so a failed construction leaves no instance behind.
    s_instance = this;
}

FontServer::~FontServer() {
    purge(0.0f, 0);
    // Fonts still in use at shutdown are deleted too: nothing will draw with them any more, and
    // leaving them would keep their font data and textures alive past the registry.
    for (auto& entry : _fonts)
        delete entry.second;
    _fonts.clear();
    _defaultFont->release();
    _purgeTimer->stop();
    VykTime::TimerFactory::destroyTimer(_purgeTimer);
    if (s_instance == this)
        s_instance = nullptr;
}

FontData* FontServer::findFontData(const std::string& face) {
    VykResource::ResourceSubsystem* registry = VykResource::ResourceSubsystem::getSingletonPtr();
    // The first name that yields font data wins. Face "Arial" is tried as fonts\Arial, Arial,
    // fonts\Arial.font and Arial.font.
    for (const std::string& name : {"fonts\\" + face, face, "fonts\\" + face + ".font", face + ".font"}) {
        if (FontData* data = asFontData(registry->acquire(name)))
            return data;
    }
    // The extra reference gives the caller one to own, just as a successful acquire does, and
    // leaves the server's own intact.
    _defaultFont->addRef();
    return _defaultFont;
}

Font3d* FontServer::getFont(const FontDescriptor& descriptor) {
    // A font at use count 0 that has not been purged yet is found here and put back into use.
    if (auto found = _fonts.find(descriptor.key); found != _fonts.end() && found->second != nullptr) {
        found->second->acquire();
        return found->second;
    }
    FontData* data = findFontData(descriptor.face);
    auto* font = new Font3d(data, descriptor, data->textureFileName());
    _fonts[descriptor.key] = font;
    font->acquire();
    return font;
}

void FontServer::releaseFont(Font* font) {
    font->release();
    // Each release starts the delay afresh, so a run of releases less than 10 s apart leads to one
    // purge after the last.
    _purgeTimer->stop();
    _purgeTimer->reset();
    _purgeTimer->start();
}

void FontServer::purge(float /*elapsed*/, std::uint32_t /*value*/) {
    for (auto it = _fonts.begin(); it != _fonts.end();) {
        if (it->second == nullptr || it->second->getUseCount() == 0) {
            delete it->second;
            // erase returns the next entry, so the iterator advances here without the increment
            // below.
            it = _fonts.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace VykFont
