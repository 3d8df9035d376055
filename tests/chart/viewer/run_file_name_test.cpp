// The proposed name of a fresh upload from its run-log values.
#include "chart/viewer/run_file_name.h"

#include <gtest/gtest.h>

#include <map>

using namespace KorvexChart;

namespace {

// The run of a configuration in the data root's "Nationals" folder.
std::string nameOf(std::map<std::string, std::string> values,
                   const std::string& configuration = "/data/KorvexData/Nationals/TopFuel.kcg") {
    return RunFileName([&](const char* key) { return values[key]; }, "/data/KorvexData/", configuration);
}

} // namespace

TEST(RunFileName, PartsAreTakenInOrder) {
    EXPECT_EQ(nameOf({{"Track", "Tarnwick"}, {"_SledID", "7"}, {"Date", "8/14/2026"}, {"RaceType", "E"},
                      {"RaceSequence", "3"}}),
              "NTar7_081426E3.kvx");
    EXPECT_EQ(nameOf({{"Track", "Ta"}, {"Date", "12/1/99"}}), "NTa120199.kvx");
    EXPECT_EQ(nameOf({{"Track", "Hillside"}, {"Date", "7/4/2001"}, {"RaceType", "Q"}, {"RaceSequence", "1"}},
                     "/data/KorvexData/Pro/Setup.kcg"),
              "PHil070401Q1.kvx");
    EXPECT_EQ(nameOf({{"Track", "Hillside"}, {"_SledID", "12"}, {"Date", "7/4/2001"}, {"RaceType", "Q"},
                      {"RaceSequence", "1"}},
                     "/data/KorvexData/Pro/Setup.kcg"),
              "PHil12_070401Q1.kvx");
}

// A date with fewer than three numbers wrote whatever the unset numbers held into the name.
TEST(RunFileName, UndefinedDateNumbersAreZeroInTheRunFileName) {
    struct Case { const char* date; const char* digits; } cases[] = {
        {"8/14/2026", "081426"}, {"8/14", "081400"}, {"", "000000"}, {"tomorrow", "000000"},
        {"8-14-2026", "080000"}, {"1/2/-5", "0102-5"}, {"99999999999/1/1", "21474836470101"}};
    for (const Case& c : cases) EXPECT_EQ(RunFileDate(c.date), c.digits) << c.date;
}

TEST(RunFileNamePartsFromPageValues, CannotLeaveTheRunFolder) {
    for (const char* sled : {"../../x", "a/b", "c:\\x"}) {
        EXPECT_EQ(nameOf({{"Track", "Tar"}, {"_SledID", sled}, {"Date", "1/1/1"}}), "") << sled;
    }
    EXPECT_EQ(nameOf({{"Track", "/"}, {"Date", "1/1/1"}}), "");
    EXPECT_EQ(nameOf({{"Track", "Tar"}, {"Date", "1/1/1"}, {"RaceSequence", "/etc"}}), "");
}

// The data root counts as one path level however deep its own path is: the folder letter is
// that of the configuration's folder under it (the run of Tarnwick/live.kcg started with "l",
// the configuration's own initial). Chooser paths join with backslashes; a configuration
// outside the data root or directly in it has no folder letter.
TEST(RunFileName, FolderLetterIsTheConfigurationsFolderUnderTheDataRoot) {
    struct Case {
        const char* data;
        const char* configuration;
        const char* folder;
    } cases[] = {
        {"/data/KorvexData/", "/data/KorvexData/Tarnwick/live.kcg", "Tarnwick"},
        {"/data/KorvexData", "/data/KorvexData/\\Tarnwick\\live.kcg", "Tarnwick"},
        {"/a/b/c/d/KorvexData/", "/a/b/c/d/KorvexData\\Oval\\ProStock.kcg", "Oval"},
        {"/data/KorvexData/", "/data/KorvexData/Unit_7/Deep/Unit_7.kcg", "Unit_7/Deep"},
        {"/data/KorvexData/", "/data/KorvexData/TopFuel.kcg", ""},
        {"/data/KorvexData/", "/elsewhere/Tarnwick/live.kcg", ""},
        {"/data/KorvexData/", "/data/KorvexData/../Tarnwick/live.kcg", ""},
        {"", "/data/KorvexData/Tarnwick/live.kcg", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConfigurationFolder(c.data, c.configuration), c.folder) << c.data << " " << c.configuration;
    EXPECT_EQ(nameOf({{"Track", "Tarnwick"}, {"Date", "8/14/2026"}}, "/data/KorvexData/Tarnwick/live.kcg"),
              "TTar081426.kvx");
    EXPECT_EQ(nameOf({{"Track", "Tarnwick"}, {"Date", "8/14/2026"}}, "/data/KorvexData/live.kcg"), "Tar081426.kvx");
}
