#pragma once
// Work too long for one frame (building the track, the cars, the physics), cut into slices.

#include <string>

namespace VykApplication {

class IncrementalTask {
public:
    virtual ~IncrementalTask() = default;

    // Does one slice and answers the fraction done (non-dimensional); 1 or more means finished.
    virtual float step() = 0;
    // The task's share of the whole loading work (non-dimensional).
    virtual float getWeight() = 0;
    // The text shown while the task runs.
    virtual const std::string& getDescription() = 0;
};

} // namespace VykApplication
