#include "platform/process/system_library.h"

#include <gtest/gtest.h>

#include <cstring>

using VykPlatform::SystemLibrary;

namespace {

using Length = std::size_t (*)(const char*);

TEST(SystemLibrary, FindsAFunctionOfALibraryTheSystemHas) {
    SystemLibrary library("libc.so.6");
    ASSERT_TRUE(library.loaded());
    Length length = nullptr;
    library.find(length, "strlen");
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length("seven 7"), 7u);
    EXPECT_EQ(library.error(), "");
}

// A feature shows this message when its library is not installed: it must say which library
// and which function, and a later success must not hide the first failure.
TEST(SystemLibrary, AMissingLibraryOrFunctionIsNamedInItsError) {
    SystemLibrary absent("libvyk-never-installed.so.3");
    EXPECT_FALSE(absent.loaded());
    Length length = &std::strlen;
    absent.find(length, "strlen");
    EXPECT_EQ(length, nullptr);
    EXPECT_NE(absent.error().find("libvyk-never-installed.so.3"), std::string::npos) << absent.error();

    SystemLibrary c("libc.so.6");
    Length missing = &std::strlen;
    c.find(missing, "vyk_no_such_function");
    EXPECT_EQ(missing, nullptr);
    c.find(length, "strlen");
    EXPECT_NE(length, nullptr);
    EXPECT_NE(c.error().find("vyk_no_such_function"), std::string::npos) << c.error();
    EXPECT_NE(c.error().find("libc.so.6"), std::string::npos) << c.error();
}

} // namespace
