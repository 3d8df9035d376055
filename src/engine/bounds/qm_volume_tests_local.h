#pragma once
// Constants shared by the pair routines.

namespace QmVolumeTestsLocal {

// The overlapping-at-start searches step a copy back along its path until it no longer touches;
// a velocity too small to move the copy in single precision would never end that, so the steps
// are capped and the equal-speed rule answers instead.
constexpr int kMaxBackOffSteps = 64;
// Root finder of the first-contact searches: subdivision depth and bisection count.
constexpr int kRootDepth = 4;
constexpr int kRootSteps = 4;

}  // namespace QmVolumeTestsLocal
