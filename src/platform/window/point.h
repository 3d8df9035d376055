#pragma once
// A point in whole pixels, x to the right and y down: the cursor's place in the window
// (GetCursorPos) and where a surface copy lands on the Direct3D stand-in's back buffer.

#include <cstdint>

struct POINT {
    std::int32_t x = 0;
    std::int32_t y = 0;
};
