#pragma once
// Helpers shared inside the motion library.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace VykDynamics::MotionLocal {

// Removes an entry from a process-wide registry whose entries keep their own position; every
// later entry moves down by one (lowerIndex is called on each of them first).
template <typename T, typename LowerIndex>
void leaveRegistry(std::vector<T*>& list, T* entry, LowerIndex lowerIndex) {
    const auto it = std::find(list.begin(), list.end(), entry);
    if (it == list.end())
        return;
    for (auto later = it + 1; later != list.end(); ++later)
        lowerIndex(**later);
    list.erase(it);
}

// The entry at a registry position, null out of range.
template <typename T>
T* registryEntry(const std::vector<T*>& list, int index) {
    return index >= 0 && std::size_t(index) < list.size() ? list[std::size_t(index)] : nullptr;
}

} // namespace VykDynamics::MotionLocal
