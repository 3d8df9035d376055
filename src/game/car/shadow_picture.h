#pragma once
// The part of a car's shadow picture that darkens anything. The picture is the car seen from
// above on white, and white darkens nothing under the shadow's multiplying blend, so the ground
// piece need only cover the picture's non-white texels: the rest of a square as long as the car
// is white beside a narrow body, and drawing it cost the software rasteriser a large share of a
// race frame for pixels it left as they were.

#include "engine/render/qm_pixel_data.h"

namespace VykVORNX {

// A rectangle of texture space, u across the picture and v down it, each 0 to 1.
struct ShadowPictureBox {
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
};

// The rectangle outside which the picture, filtered bilinearly from its full-size level and
// clamped at its edges, samples pure white: the non-white texels' box, widened by the filter's
// reach and a texel more. A picture this cannot read (compressed, bump or without pixels) keeps
// the whole square; an all-white one gives an empty rectangle.
ShadowPictureBox shadowPictureBox(const QmPixelData& picture);

} // namespace VykVORNX
