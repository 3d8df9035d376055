#pragma once
// Re-skinning and gloss maps of a model's textures. A skin is a texture file whose folder holds
// team variants of the model's textures, named "<skin>_<texture>.tga", in the quality folders
// ("TGAs\Ultra" ... "TGAs\DetailMaps", tried from the current quality down the table, then back
// up) under the skin's folder and under its common folders ("..\Common\"), then in the skin's
// folder itself. A gloss map of a texture is "<texture>_gloss.tga" in a given folder;
// "data\enviros\no_gloss.tga" stands in where none exists.
//
// Skin names come from vehicle records and saved games: a skin path that would leave the data
// roots (absolute, a drive letter, ".." climbing out beyond the one "..\Common\" step) is refused
// and nothing is re-skinned; every candidate file is checked the same way before it is looked up.

#include "engine/scene/qm_av_object.h"

#include <string>
#include <vector>

namespace VykVORNX {

class CarSkin {
public:
    enum class Mode {
        GameObject,  // a model of its own: the skin file itself is the last resort; gloss maps go
        Car,         // the race car: "body" textures fall back to the skin file; gloss maps stay
    };

    // Re-skins every textured object at or below root. False when the skin path is refused.
    static bool reskin(QmAVObject* root, const std::string& skinPath, Mode mode);
    // Gives every textured object at or below root the gloss map found in `directory`.
    static void applyGlossMaps(QmAVObject* root, const std::string& directory);

    // The file names tried for one texture, in order (for the search and its tests).
    static std::vector<std::string> skinCandidates(const std::string& skinPath, const std::string& extraDataName,
                                                   const std::string& textureFileName, Mode mode);
    static bool isSafeName(const std::string& name);

    static constexpr const char* kNoGloss = "data\\enviros\\no_gloss.tga";
};

} // namespace VykVORNX
