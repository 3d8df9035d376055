#pragma once
// Constants the track's course model shares between its files.

namespace VykTrack {

// Ground query mode of the collision analyzer: the lowest surface on the vertical line.
inline constexpr int kGroundBelow = 2;

} // namespace VykTrack
