#include "platform/profile/private_profile.h"

#include <gtest/gtest.h>

#include <string>

using VykPlatform::getPrivateProfileString;

namespace {
const std::string kSample = std::string(VYK_FIXTURES_DIR) + "/platform/profile/race_sample.ini";
}

TEST(PrivateProfile, ReadsLikeTheWindowsReader) {
    struct Case { const char* section; const char* key; const char* expected; };
    const Case cases[] = {
        {"Race", "title", "Velthar Drag"},        // names ignore case, blanks trimmed, \r\n lines
        {"RACE", "TITLE", "Velthar Drag"},
        {"Race", "icon", "Quoted.ico"},           // matching double quotes removed
        {"Race", "label", "single"},              // matching single quotes removed
        {"Race", "half", "\"open"},               // an unmatched quote stays
        {"Race", "empty", ""},                    // present but empty is not the default
        {"Race", "inline", "value ;not a comment"},
        {"Other", "title", "Wrong"},
        {"Race", "savepath", "dflt"},             // only the first section of a name is searched
        {"Race", "missing", "dflt"},
        {"Nowhere", "title", "dflt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(getPrivateProfileString(c.section, c.key, "dflt", 260, kSample), c.expected)
            << c.section << "/" << c.key;
}

TEST(PrivateProfile, MissingFileGivesDefaultWithoutTrailingBlanks) {
    EXPECT_EQ(getPrivateProfileString("quibb", "caption", "Quibb  ", 260, "/nonexistent/quibb.ini"), "Quibb");
}

TEST(PrivateProfile, ValueIsCutToTheBuffer) {
    EXPECT_EQ(getPrivateProfileString("Race", "title", "", 5, kSample), "Velt");
    EXPECT_EQ(getPrivateProfileString("Race", "title", "", 1, kSample), "");
    EXPECT_EQ(getPrivateProfileString("Race", "title", "", 0, kSample), "");
    EXPECT_EQ(getPrivateProfileString("Race", "missing", "Default", 4, kSample), "Def");
}
