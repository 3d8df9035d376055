#pragma once
// One line of debug text at a screen position (x, y in 0..1), drawn by whoever sets the hook
// (the UI's root window); without a hook the text goes nowhere.

#include <functional>
#include <string>

namespace VykGraphics {

using DebugTextHook = std::function<void(float x, float y, const std::string& text)>;
DebugTextHook& debugTextHook();
void drawDebugText(float x, float y, const std::string& text);

} // namespace VykGraphics
