// An object's hook: what a caller gets before, while and after the object has it installed.
#include "core/usecase/hook_table.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using VykVORNX::ObjectHook;

// The stand-in answers until the object installs its target and again once it uninstalls it, or
// installs an empty one; a hook without a stand-in is empty then, so a caller that tests it first
// does nothing.
TEST(ObjectHook, AnswersItsStandInOutsideTheObjectsLife) {
    ObjectHook<int(int)> hook{[](int) { return 0; }};
    EXPECT_EQ(hook(7), 0);
    hook = [](int x) { return x * 2; };
    EXPECT_EQ(hook(7), 14);
    hook.uninstall();
    EXPECT_EQ(hook(7), 0);
    hook = [](int x) { return x + 1; };
    hook = nullptr;
    EXPECT_EQ(hook(7), 0) << "an empty target brings the stand-in back";

    ObjectHook<void()> bare;
    EXPECT_FALSE(bare);
    int calls = 0;
    bare = [&calls] { ++calls; };
    ASSERT_TRUE(bare);
    bare();
    bare.uninstall();
    EXPECT_FALSE(bare);
    EXPECT_EQ(calls, 1);
}

// The start-up check passes an object's hook whatever it holds, and a plain member only with a
// target.
TEST(ObjectHook, CountsAsWiredWhileAPlainMemberNeedsItsTarget) {
    EXPECT_TRUE(VykVORNX::hookIsWired(ObjectHook<void()>()));
    EXPECT_FALSE(VykVORNX::hookIsWired(std::function<void()>()));
    EXPECT_TRUE(VykVORNX::hookIsWired(std::function<void()>([] {})));
}

} // namespace
