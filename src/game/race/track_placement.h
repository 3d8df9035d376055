#pragma once
// Where the track puts a car between runs (the pits, the grid, the ignition spot, the time-slip
// place), read from the track's traffic control: a race car with its tow vehicle hitched stands
// behind (or, at the ignition spot, in the lane beside) its tow vehicle; a car without one stands
// on the drive line at the zone point. The race installs it as the cars' placement hook when it
// loads, so a car reset actually moves the car.

namespace VykDynamics {
class CarPathPoint;
}

namespace VykVORNX {

class VORNCar;

// Position (ft) and heading (rad) for a placement kind and index of the current track, with the
// drive-line point reached and the distance along its main spline for a car placed on the drive
// line (point null for a race car placed behind its tow vehicle); false (nothing written) without
// a track, without such a place, or where the place cannot be sampled.
bool placeCarOnTrack(const VORNCar& car, int placement, int index, float* position, float& heading,
                     VykDynamics::CarPathPoint*& point, float& distance);

// Sets a car on the current track's starting grid (slots counted from 1): its position, its
// alternate (low) position and its rotation; nothing without a track or a grid.
void placeOnStartingGrid(VORNCar& car, int gridSlot);

// Makes placeCarOnTrack the cars' track placement.
void installTrackPlacement();

} // namespace VykVORNX
