// The proposed name of a fresh upload from its run-log values.
#include "chart/viewer/run_file_name.h"

#include <gtest/gtest.h>

#include <map>

using namespace KorvexChart;

namespace {

std::string nameOf(std::map<std::string, std::string> values) {
    return RunFileName([&](const char* key) { return values[key]; });
}

} // namespace

TEST(RunFileName, PartsAreTakenInOrder) {
    EXPECT_EQ(nameOf({{"_Dir2", "Nationals"}, {"Track", "Tarnwick"}, {"_SledID", "7"}, {"Date", "8/14/2026"},
                      {"RaceType", "E"}, {"RaceSequence", "3"}}),
              "NTar7_081426E3.kvx");
    EXPECT_EQ(nameOf({{"_Dir2", "N"}, {"Track", "Ta"}, {"Date", "12/1/99"}}), "NTa120199.kvx");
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
        EXPECT_EQ(nameOf({{"_Dir2", "N"}, {"Track", "Tar"}, {"_SledID", sled}, {"Date", "1/1/1"}}), "") << sled;
    }
    EXPECT_EQ(nameOf({{"_Dir2", "/"}, {"Track", "Tar"}, {"Date", "1/1/1"}}), "");
    EXPECT_EQ(nameOf({{"_Dir2", "N"}, {"Track", "Tar"}, {"Date", "1/1/1"}, {"RaceSequence", "/etc"}}), "");
}
