#pragma once
// Work on many files at once: a disk serves several requests together, so writing or releasing
// a hundred files goes faster on a few threads than one after the other.

#include <functional>

namespace VykPlatform {

// Runs work on this thread and on up to threads - 1 more at once, and returns when every run
// has returned. Each run takes its items from a counter the caller shares between them. Fewer
// threads run when the system has no more to give; with none, this thread does all the work.
void runTogether(unsigned threads, const std::function<void()>& work);

} // namespace VykPlatform
