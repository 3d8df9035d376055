#pragma once
// Screen shots: the renderer's back buffer, read through CaptureTarget, written as a 24-bit BMP
// file. The game's scripted runs and the scene viewer both take theirs here.

#include <string>

class QmRenderer;

namespace VykGraphics {

// Writes the renderer's back buffer (32-bit ARGB or 16-bit R5G6B5) as a 24-bit bottom-up BMP;
// false without a renderer, when the buffer cannot be read or the file cannot be written.
bool writeScreenshot(QmRenderer* renderer, const std::string& path);

} // namespace VykGraphics
