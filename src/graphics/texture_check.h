#pragma once
// Texture files checked before they are needed: a scene whose texture file exists but cannot
// be read (its header claims a 16384 x 16384 picture the file does not hold, it is cut short)
// would otherwise be drawn unpainted without a word. The race checks its car and track scenes
// with it and refuses a damaged file by name, as it refuses a damaged model.
//
// The image is read by the installed image converter (the game's, VykQm::QmDevImageConverter);
// without one nothing is checked. A file missing altogether is not reported here: the renderer
// draws its stand-in for it, so the scene still shows, untextured, where the file was left out.

#include <string>

class QmAVObject;

namespace VykQm {

// The file of the first texture of the scene (texturing properties of every object, all their
// maps) that exists but cannot be read; "" when there is none. Names read well are remembered
// for the process, so a scene used again is not read again.
std::string firstUnreadableTexture(QmAVObject* root);
// The file standing for the image (its TGA form first) when it exists but cannot be read; "".
std::string unreadableImage(const std::string& name);

} // namespace VykQm
