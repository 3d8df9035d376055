#pragma once
// The loaded form of one screen layout: the resource of type "sdf" in the resource registry.
//
// The loader (getScreenDescriptor, registered for "sdf" by the application at start-up) reads
// the layout through the file subsystem, parses it and wraps the ScreenData; the screen builder
// acquires the descriptor while it builds one widget tree and releases it again. A layout that
// cannot be read yields no descriptor and no error; one that does not parse throws
// VykError::Error("<diagnosis>File: <name>", "ScreenDataScript", "Parser"); a parse stopped by
// its stack throws "Error Parsing Config File" ("VykResourceSubsystem", "getScreenDescriptor").
//
// In developer mode the loader also writes the layout's key listing (the event and sound names
// of every widget, for layout authors) to Logs\ScreenKeys\<layout base name>.txt, replacing the
// listing of an earlier load; a listing that cannot be written is skipped.

#include "files/resources/resource_descriptor.h"
#include "ui/screendata/screen_data.h"

#include <memory>
#include <string>

namespace VykResource {

class ScreenDescriptor : public ResourceDescriptor {
public:
    ScreenDescriptor(const std::string& name, std::unique_ptr<VykScript::ScreenData> screenData)
        : ResourceDescriptor(name, name), _screenDataPtr(std::move(screenData)) {}

    const VykScript::ScreenData* getScreenData() const { return _screenDataPtr.get(); }

private:
    std::unique_ptr<VykScript::ScreenData> _screenDataPtr;
};

// The "sdf" loader: a new descriptor for the normalised name, or null when the file cannot be
// read. Throws on a layout that does not parse (see above).
Resource* getScreenDescriptor(const std::string& name);

// The key listing's text for a parsed layout ("File: <listingName>", an empty line, "Window
// <name>", then a line per key of every widget of the window and, recursively, of frames).
std::string screenKeyListing(const VykScript::ScreenData& data, const std::string& listingName);

// Where the listing of a layout goes: Logs\ScreenKeys\ and the last component of the name cut
// before its last ".", with ".txt".
std::string screenKeyListingName(const std::string& layoutName);

} // namespace VykResource
