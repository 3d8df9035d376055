#include "core/error.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cerrno>

using VykError::Error;
using VykError::WindowsError;

TEST(Error, DescriptionJoinsClassMethodAndMessage) {
    struct Case { const char* message; const char* cls; const char* method; const char* expected; };
    const Case cases[] = {
        {"Collision subsystem singleton already exists", "CollisionSubsystem", "createSingleton",
         "CollisionSubsystem::createSingleton: Collision subsystem singleton already exists"},
        {"boom", "", "", "::: boom"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Error(c.message, c.cls, c.method).getDescription(), c.expected);
}

TEST(Error, SurvivesItsThrowSiteAndKeepsTexts) {
    try {
        std::string msg = "gone";
        throw Error(msg, "A", "b");
    } catch (const Error& e) {
        EXPECT_EQ(e.getMessage(), "gone");
        EXPECT_EQ(e.getClassName(), "A");
        EXPECT_EQ(e.getMethodName(), "b");
    }
}

TEST(WindowsError, DescriptionAddsSystemText) {
    errno = ENOENT;
    WindowsError e("open failed", "File", "open");
    EXPECT_EQ(e.getErrorCode(), static_cast<unsigned>(ENOENT));
    EXPECT_EQ(e.getDescription(), "File::open: open failed\n\nSystem: " + e.getSystemText());
    EXPECT_FALSE(e.getSystemText().empty());
}

TEST(WindowsError, UndescribedCodeLeavesSystemTextEmpty) {
    errno = 99999;
    WindowsError e("x", "C", "m");
    EXPECT_EQ(e.getDescription(), "C::m: x\n\nSystem: ");
}

// The game's errors reach whatever reports a standard exception with their text: a test whose
// body a screen's missing registration made throw reported only "Unknown C++ exception thrown in
// the test body", so thirteen failing tests never said which screen was missing.
TEST(Error, IsAStandardExceptionWhoseTextIsItsDescription) {
    try {
        throw Error("No screen named Standings", "ScreenRegistry", "open");
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "ScreenRegistry::open: No screen named Standings");
    }
    errno = ENOENT;
    const WindowsError system("open failed", "File", "open");
    EXPECT_EQ(std::string(static_cast<const std::exception&>(system).what()), system.getDescription());
    // What a test's log shows of one thrown where none was expected.
    EXPECT_NONFATAL_FAILURE(EXPECT_NO_THROW(throw Error("No screen named Standings", "ScreenRegistry", "open")),
                            "ScreenRegistry::open: No screen named Standings");
}
