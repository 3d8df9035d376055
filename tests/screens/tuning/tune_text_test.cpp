/*
 * Checks the reading and writing of tune text directly, without dialogs or files. Most tests start
 * from sampleTune(), whose steps are 2, 4 and 0, load a text over it and look at which steps
 * moved. Loading matches elements inside a TUNE root to parameters by name and sets their steps;
 * when it returns false the tune must be unchanged. The saving test feeds its output back through
 * loading, so the two directions have to agree.
 */
#include "screens/tuning/tune_text.h"

#include "cardata/tuning_descriptor.h"
#include "screens/tuning/tuning_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

using VykResource::TuningDescriptor;
using VykResource::TuningParameter;

// The text carries steps, not values, so the range of 0 to 1 is only filler.
TuningParameter parameter(const std::string& name, int step, int steps) {
    return TuningTest::continuous(name, step, steps, 0.0f, 1.0f);
}

// Three parameters added out of name order, so the names list and the map order differ.
TuningDescriptor sampleTune() {
    // The last steps are one below the counts: 9, 7 and 4.
    TuningDescriptor tune;
    tune.addParameter(parameter("powerTiming", 2, 10));
    tune.addParameter(parameter("clutchTime1", 4, 8));
    tune.addParameter(parameter("finalDriveRatio", 0, 5));
    return tune;
}

using TuningTest::stepOf;

// Passes the exact length; tests that need a null pointer or another length call loadTuneText()
// themselves.
bool load(TuningDescriptor& tune, const std::string& text) {
    return VykVORNX::loadTuneText(&tune, text.c_str(), text.size());
}

TEST(TuneText, LoadSetsNamedStepsAndKeepsTheRest) {
    TuningDescriptor tune = sampleTune();
    // A space before the number is accepted, and 7 is the last of the 8 steps. The unknown name is
    // skipped without failing the load or adding a parameter.
    EXPECT_TRUE(load(tune, "<TUNE>\n  <clutchTime1> 7</clutchTime1>\n  <unknownThing>3</unknownThing>\n"
                           "  <finalDriveRatio>3</finalDriveRatio>\n</TUNE>\n"));
    EXPECT_EQ(stepOf(tune, "clutchTime1"), 7);
    EXPECT_EQ(stepOf(tune, "finalDriveRatio"), 3);
    EXPECT_EQ(stepOf(tune, "powerTiming"), 2);
    EXPECT_EQ(tune.size(), 3u);
}

TEST(TuneText, StepsOutOfRangeAreClampedAndBadTextKeepsTheStep) {
    // With 10 steps, 12 is held to 9 and -3 to 0. "4abc" gives 4, as digits count up to the first
    // other character. 99999999999 does not fit a 32-bit int, so it counts as unreadable and keeps
    // step 2 instead of being held to 9.
    const struct {
        const char* text;
        int step;
    } cases[] = {{"12", 9},   {"-3", 0},  {"9", 9},         {"4abc", 4}, {"abc", 2},
                 {"", 2},     {"+5", 5},  {"99999999999", 2}, {"-", 2},   {"  \t6", 6}};
    for (const auto& c : cases) {
        TuningDescriptor tune = sampleTune();
        load(tune, std::string("<TUNE><powerTiming>") + c.text + "</powerTiming></TUNE>");
        EXPECT_EQ(stepOf(tune, "powerTiming"), c.step) << '"' << c.text << '"';
    }
}

TEST(TuneText, TextThatIsNoTuneChangesNothingAndSaysSo) {
    // In the third text the 5 is already complete when the document breaks off, yet it must not be
    // applied: a load takes effect whole or not at all.
    for (const char* text : {"", "<OTHER><powerTiming>5</powerTiming></OTHER>", "<TUNE><powerTiming>5</power",
                             "not xml at all"}) {
        TuningDescriptor tune = sampleTune();
        EXPECT_FALSE(load(tune, text)) << text;
        EXPECT_EQ(stepOf(tune, "powerTiming"), 2) << text;
    }
    TuningDescriptor tune = sampleTune();
    EXPECT_FALSE(VykVORNX::loadTuneText(&tune, nullptr, 10));
    EXPECT_FALSE(VykVORNX::loadTuneText(nullptr, "<TUNE/>", 7));
}

TEST(TuneText, TuneTextReadsNoFurtherThanItsLength) {
    // The body sits in a buffer of exactly its size with no NUL after it; the sanitizer catches
    // any read past it. What follows the length inside a larger buffer is never seen either.
    const std::string body = "<TUNE><powerTiming>7</powerTiming></TUNE>";
    auto exact = std::make_unique<char[]>(body.size());
    std::memcpy(exact.get(), body.data(), body.size());
    TuningDescriptor tune = sampleTune();
    EXPECT_TRUE(VykVORNX::loadTuneText(&tune, exact.get(), body.size()));
    EXPECT_EQ(stepOf(tune, "powerTiming"), 7);

    const std::string longer = "<TUNE><powerTiming>7</powerTiming></TUNE><TUNE><clutchTime1>1</clutchTime1></TUNE>";
    TuningDescriptor cut = sampleTune();
    // body equals the first root of longer, so its size ends the text there and clutchTime1 keeps
    // its 4.
    EXPECT_TRUE(VykVORNX::loadTuneText(&cut, longer.c_str(), body.size()));
    EXPECT_EQ(stepOf(cut, "clutchTime1"), 4);

    // The NUL is added as a character because a literal would end at it. The length covers the NUL
    // and the unclosed "<x>", so the load succeeds only if reading stops at the NUL.
    const std::string withNul = std::string("<TUNE><powerTiming>7</powerTiming></TUNE>") + '\0' + "<x>";
    TuningDescriptor stopped = sampleTune();
    EXPECT_TRUE(VykVORNX::loadTuneText(&stopped, withNul.data(), withNul.size()));
    EXPECT_EQ(stepOf(stopped, "powerTiming"), 7);
}

TEST(TuneText, BodiesAboveTheCapAreRefused) {
    std::string text = "<TUNE><powerTiming>7</powerTiming>";
    // Spaces between elements keep the text well formed, so its length is the only ground for
    // refusal.
    text += std::string(VykVORNX::kMaxTuneTextLength, ' ');
    text += "</TUNE>";
    TuningDescriptor tune = sampleTune();
    EXPECT_FALSE(load(tune, text));
    EXPECT_EQ(stepOf(tune, "powerTiming"), 2);
}

TEST(TuneText, SaveWritesEveryStepInFirstReadOrderAndLoadRestoresThem) {
    const TuningDescriptor tune = sampleTune();
    std::string text;
    ASSERT_TRUE(VykVORNX::saveTuneText(&tune, text));
    const std::size_t power = text.find("<powerTiming>2</powerTiming>");
    const std::size_t clutch = text.find("<clutchTime1>4</clutchTime1>");
    const std::size_t drive = text.find("<finalDriveRatio>0</finalDriveRatio>");
    // npos is the largest size, so a missing element could still pass the order checks below.
    ASSERT_NE(power, std::string::npos) << text;
    ASSERT_NE(clutch, std::string::npos) << text;
    ASSERT_NE(drive, std::string::npos) << text;
    // In name order clutchTime1 would come first.
    EXPECT_LT(power, clutch);
    EXPECT_LT(clutch, drive);
    EXPECT_EQ(text.find("<TUNE>"), 0u) << text;

    TuningDescriptor other = sampleTune();
    // Steps 9, 0 and 4 all differ from the saved 2, 4 and 0, so each one has to be restored by the
    // load.
    other.getParameter("powerTiming")->setStep(9);
    other.getParameter("clutchTime1")->setStep(0);
    other.getParameter("finalDriveRatio")->setStep(4);
    EXPECT_TRUE(load(other, text));
    for (const char* name : {"powerTiming", "clutchTime1", "finalDriveRatio"})
        EXPECT_EQ(stepOf(other, name), stepOf(tune, name)) << name;
}

TEST(TuneText, SavingWithoutATuneFails) {
    // Starts non-empty to show that a failed save clears the output.
    std::string text = "old";
    EXPECT_FALSE(VykVORNX::saveTuneText(nullptr, text));
    EXPECT_EQ(text, "");
}

} // namespace
