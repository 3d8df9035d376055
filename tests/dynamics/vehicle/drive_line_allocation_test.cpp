// Allocation-count hook: every operator new of this test program is counted, so a test can
// show that a drive-line step allocates nothing once warmed up.

#include "dynamics/support/drive_line_rig.h"

#include <gtest/gtest.h>

// The replacements below pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete[](void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

TEST(DriveLineAllocation, StepsAllocateNothingAfterWarmUp) {
    VykDynamicsTest::DriveLineRig rig(std::make_unique<VykDynamics::VehicleSubSystems::Clutch>(), true);
    rig.launch(1.0f, 40);  // warm-up: the first events size the state machines' queues
    const long before = g_allocations.load();
    rig.launch(1.0f, 200);
    rig.transmission.shiftOut();
    rig.transmission.shiftUp();
    for (int i = 0; i < 40; ++i)
        rig.step();
    EXPECT_EQ(g_allocations.load() - before, 0);
}

} // namespace
