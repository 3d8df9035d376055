// The file data logger: sampling grid, interpolation, keys, refusals and result codes.
#include "core/math/crt_rand.h"
#include "telemetry/channel_parameters.h"
#include "telemetry/korvex_file_data_logger.h"
#include "telemetry_test_local.h"

#include <cmath>
#include <memory>

using namespace VykTelemetry;
using namespace VykTelemetryTest;

namespace {

// Passed to each logger's constructor and then to the calls that demand it; the refusal tests pass
// this value plus one to get a key error.
constexpr int kLoggerKey = 99;

// A logger that already holds one four-byte channel, "v", at index 0, with a range wide enough for
// the values the tests feed it. Saving is not started: each test calls saveOn itself, after any
// further channels are added.
struct Fixture {
    explicit Fixture(float period = 0.01f, bool interpolate = false, float scale = 1.0f)
        : logger("logs\\run.tmf", "d", 1 << 16, 1 << 16, period, kLoggerKey) {
        index = logger.addChannel("v", scale, 4, -1e6f, 1e6f, channelKey, interpolate);
    }
    // Samples stored so far, decoded.
    std::vector<float> stored() const {
        std::vector<float> out;
        // One slot for each of the 64 channels a logger accepts; the fixture's own channel is the
        // first.
        float sample[64];
        for (int i = 0; i < logger.getFile()->getSampleCount(); ++i) {
            logger.getFile()->getSample(i, sample);
            out.push_back(sample[0]);
        }
        return out;
    }
    KorvexFileDataLogger logger;
    // The constructor's body runs after these initialisers, so the key and index that addChannel
    // hands out there replace the 0 and the -1.
    int channelKey = 0;
    int index = -1;
};

} // namespace

// Period 0.01 s, steps of 0.0166 s from t = 1.0: one sample per call at most, on a grid
// that starts 0.001 s before the first call and advances by one period per sample.
TEST(FileDataLogger, DirectUpdateSampleGrid) {
    // The calls come 6.6 ms further apart than the period, so the grid falls behind: at 1.0664 it
    // has reached only 1.039. The next two calls, 0.1 ms apart, therefore still find samples due
    // at 1.049 and 1.059. The last finds the next point, 1.069, ahead of its time 1.0667 and
    // stores nothing.
    Fixture f;
    f.logger.saveOn(1, 0, 0, 0, kLoggerKey);
    struct Row {
        float time;
        bool sampled;
        float gridAfter;
    } rows[] = {
        {1.0f, true, 0.999f}, {1.0166f, true, 1.009f}, {1.0332f, true, 1.019f},
        {1.0498f, true, 1.029f}, {1.0664f, true, 1.039f}, {1.0665f, true, 1.049f},
        {1.0666f, true, 1.059f}, {1.0667f, false, 1.059f},
    };
    int samples = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.time);
        f.logger.updateFloatChannel(f.index, f.channelKey, row.time, row.time);
        // The result is 0 whether or not a sample was due; the sample count tells the two apart.
        EXPECT_EQ(f.logger.update(0, 0.0f, kLoggerKey, row.time), 0);
        samples += row.sampled ? 1 : 0;
        EXPECT_EQ(f.logger.getFile()->getSampleCount(), samples);
        // The grid is built by repeated float additions, so it is compared with a tolerance, one
        // far smaller than the 0.01 s period.
        EXPECT_NEAR(f.logger.getLastSampleTime(), row.gridAfter, 2e-5);
    }
}

// Each row gives the channel two updates and then takes one sample at a chosen grid time. In the
// first row that time is halfway, so 10 + (30 - 10) * 0.01 / 0.02 = 20, and the scale of 2 makes
// the decoded sample 40. The row with equal times has no interval to divide by and must give the
// latest value.
TEST(FileDataLogger, InterpolationAndHold) {
    struct Row {
        bool interpolate;
        float previousTime, previousValue, currentTime, currentValue, nominal, expected;
    } rows[] = {
        {true, 1.00f, 10.0f, 1.02f, 30.0f, 1.01f, 20.0f},  // between the two updates
        {true, 1.00f, 10.0f, 1.02f, 30.0f, 1.03f, 30.0f},  // after the latest: held
        {true, 1.02f, 10.0f, 1.02f, 30.0f, 1.01f, 30.0f},  // equal times: the latest
        {false, 1.00f, 10.0f, 1.02f, 30.0f, 1.01f, 30.0f}, // no interpolation: held
    };
    for (const Row& row : rows) {
        Fixture f(0.01f, row.interpolate, 2.0f);
        f.logger.saveOn(1, 0, 0, 0, kLoggerKey);
        f.logger.updateFloatChannel(f.index, f.channelKey, row.previousValue, row.previousTime);
        f.logger.updateFloatChannel(f.index, f.channelKey, row.currentValue, row.currentTime);
        // The per-tick form starts its grid at 0: move it so the next nominal time is row.nominal.
        f.logger.forceUpdate(true, kLoggerKey);
        // A forced sample leaves the grid at the time of its call, so the next one falls due a
        // period later, at row.nominal.
        f.logger.update(kLoggerKey, row.nominal - 0.01f);
        f.logger.forceUpdate(false, kLoggerKey);
        // The small excess keeps float rounding from leaving the call just short of the due time.
        // The value must still be taken at the grid time: in the first row, using the call's own
        // time would give 20.1 instead of 20, well outside the tolerance.
        f.logger.update(kLoggerKey, row.nominal + 0.0001f);
        // Entry 0 is the forced sample that moved the grid; entry 1 is the one under test.
        ASSERT_EQ(f.stored().size(), 2u);
        EXPECT_NEAR(f.stored()[1], row.expected * 2.0f, 1e-3) << row.nominal;
    }
}

// A channel's first update used to be interpolated against the zeroed record: a sample just
// before it came out on the line from (0 s, 0), here half the value, one the channel never had.
TEST(FileDataLogger, FirstUpdateOfAnInterpolatedChannelIsHeldNotExtrapolatedFromZero) {
    Fixture f(0.01f, true, 2.0f);
    f.logger.saveOn(1, 0, 0, 0, kLoggerKey);
    f.logger.updateFloatChannel(f.index, f.channelKey, 30.0f, 0.02f);
    f.logger.forceUpdate(true, kLoggerKey);
    f.logger.update(kLoggerKey, 0.0f);  // a sample at grid time 0.01 s
    ASSERT_EQ(f.stored().size(), 1u);
    // Holding gives 30 * 2 = 60. The line from (0 s, 0) to (0.02 s, 30) would give 15 at 0.01 s,
    // decoded as 30.
    EXPECT_FLOAT_EQ(f.stored()[0], 60.0f);
}

// Covers the two-argument update: when a sample falls due, which lap key it carries, and how
// forcing bypasses the grid.
TEST(FileDataLogger, PerTickUpdateUsesLapKeyAndForcedSamples) {
    Fixture f;
    f.logger.saveOn(1, 0, 0, 0, kLoggerKey);
    f.logger.update(kLoggerKey, 0.005f);  // the grid starts at 0: not due yet
    EXPECT_EQ(f.logger.getFile()->getSampleCount(), 0);
    f.logger.startDataSet("LAP", 3);
    // "LAP TIME" is an accepted description but must leave the lap key set by "LAP" alone, so 3
    // stays and 7 is not taken.
    f.logger.startDataSet("LAP TIME", 7);
    EXPECT_EQ(f.logger.getLapKey(), 3);
    // A time exactly on the grid point counts as due.
    f.logger.update(kLoggerKey, 0.01f);
    EXPECT_EQ(f.logger.getFile()->getSampleCount(), 1);
    EXPECT_EQ(f.logger.getFile()->getLap(1).lapKey, 3);
    EXPECT_EQ(f.logger.getStatus(), KorvexFileDataLogger::kStatusSampled);
    // The next grid point would be 0.02, so neither of the following calls would store a sample
    // unless forced. Each also moves the grid to its own time, which is why the last sample time
    // ends at 0.0102.
    f.logger.forceUpdate(true, kLoggerKey);
    f.logger.update(kLoggerKey, 0.0101f);
    f.logger.update(kLoggerKey, 0.0102f);
    EXPECT_EQ(f.logger.getFile()->getSampleCount(), 3);
    EXPECT_FLOAT_EQ(f.logger.getLastSampleTime(), 0.0102f);
}

TEST(FileDataLogger, ChannelDefinitionsAndDefaults) {
    KorvexFileDataLogger logger("n", "", 4096, 4096, 0.01f, kLoggerKey);
    int key = 0;
    // With no parameters given, the channel gets the defaults checked below: four bytes, scale 1,
    // range 0 to 1, no interpolation.
    logger.addFloatChannel("raw", key, nullptr);
    const KorvexFileDataLogger::ChannelRecord& raw = logger.getChannel(0);
    EXPECT_EQ(raw.numBytes, 4);
    EXPECT_EQ(raw.scale, 1.0f);
    EXPECT_EQ(raw.min, 0.0f);
    EXPECT_EQ(raw.max, 1.0f);
    EXPECT_FALSE(raw.interpolate);
    EXPECT_EQ(raw.channelKey, key);
    // The byte count is a float here and is cut, not rounded, when the channel is added: 2.9
    // becomes 2.
    const KorvexChannelParameters truncated(2.9f, 3.0f, -5.0f, 5.0f, true);
    logger.addFloatChannel("two", key, &truncated);
    EXPECT_EQ(logger.getChannel(1).numBytes, 2);
    EXPECT_TRUE(logger.getChannel(1).interpolate);
    // addChannel brings a byte count outside 1 to 4 to the nearer end: 9 becomes 4 here, and 0
    // becomes 1 below.
    logger.addChannel("clamped", 1.0f, 9, 0.0f, 1.0f, key, false);
    EXPECT_EQ(logger.getChannel(2).numBytes, 4);
    logger.addChannel("a-name-of-exactly-thirty-two-chr", 1.0f, 0, 0.0f, 1.0f, key, false);
    EXPECT_EQ(logger.getChannel(3).numBytes, 1);
    // The name fills all 32 characters of the record and leaves no room for a terminator, so the
    // length is given explicitly; reading it as a C string could run past the field.
    EXPECT_EQ(std::string(logger.getChannel(3).name, 32), "a-name-of-exactly-thirty-two-chr");
    // The sample size is the plain sum of the channel sizes, 11 bytes, with no padding between
    // them.
    EXPECT_EQ(logger.getFile()->getBytesPerSample(), 4 + 2 + 4 + 1);
    // The file's channel name is always terminated.
    TmChannelRecord record;
    logger.getFile()->getChannelDefinition(3, record);
    // The terminator takes the last place, so the file keeps 31 of the 32 characters.
    EXPECT_EQ(std::string(record.name), "a-name-of-exactly-thirty-two-ch");

    // The caller owns the clone. Its kind is checked before the cast because static_cast does no
    // check of its own.
    std::unique_ptr<ChannelParameters> copy(truncated.clone());
    ASSERT_EQ(copy->getKind(), ChannelParameters::kKorvex);
    const auto& cloned = static_cast<const KorvexChannelParameters&>(*copy);
    // The clone keeps the uncut 2.9; cutting belongs to adding a channel, not to the parameters.
    EXPECT_EQ(cloned.numBytes, 2.9f);
    EXPECT_EQ(cloned.scale, 3.0f);
    EXPECT_EQ(cloned.min, -5.0f);
    EXPECT_EQ(cloned.max, 5.0f);
    EXPECT_TRUE(cloned.interpolate);
}

// Seeding twice with the same value replays the sequence, so the key must equal the first draw.
// The logger is built after the second seeding, which also shows that its constructor draws no
// number.
TEST(FileDataLogger, ChannelKeysComeFromTheSharedRand) {
    VykMath::crtSrand(1);
    const int first = VykMath::crtRand();
    VykMath::crtSrand(1);
    KorvexFileDataLogger logger("n", "", 4096, 4096, 0.01f, kLoggerKey);
    int key = -1;
    logger.addChannel("a", 1.0f, 4, 0.0f, 1.0f, key, false);
    EXPECT_EQ(key, first);
}

// Each refused call is followed by checks or further calls that depend on the logger being as it
// was. The order matters: channel definitions are tried before saveOn, since they are closed once
// saving starts.
TEST(FileDataLogger, RefusalsChangeNothing) {
    const char* logger = "KorvexFileDataLogger";
    Fixture f;
    int key = 0;
    // The fixture already holds one channel, so 63 more fill the logger to 64 and the next is the
    // 65th.
    for (int i = 1; i < 64; ++i)
        f.logger.addChannel("c", 1.0f, 1, 0.0f, 1.0f, key, false);
    expectError([&] { f.logger.addChannel("65", 1.0f, 1, 0.0f, 1.0f, key, false); },
                "Exceeded number of DataLogger channels", logger, "addChannel");
    EXPECT_EQ(f.logger.getChannelCount(), 64);

    Fixture g;
    // A range whose ends are equal has no width, and is refused even though the minimum is not
    // above the maximum.
    expectError([&] { g.logger.addChannel("flat", 1.0f, 1, 2.0f, 2.0f, key, false); },
                "Bad data range in TM channel definition", logger, "addChannel");
    EXPECT_EQ(g.logger.getChannelCount(), 1);
    // Index 1 is the first one past the single channel; the flat channel refused above did not
    // take it.
    expectError([&] { g.logger.updateFloatChannel(1, g.channelKey, 0.0f, 0.0f); }, "TM_ERROR__BAD_CHANNEL", logger,
                "updateFloatChannel");
    // This is the channel's own key, handed out by addChannel, not the logger's key.
    expectError([&] { g.logger.updateFloatChannel(0, g.channelKey + 1, 0.0f, 0.0f); }, "TM_ERROR__BAD_KEY", logger,
                "updateFloatChannel");
    expectError([&] { g.logger.setChannelCompression(0, g.channelKey + 1, 1.0f, 2, 0.0f, 1.0f); },
                "TM_ERROR__BAD_KEY", logger, "setChannelCompression");
    expectError([&] { g.logger.setChannelCompression(-1, g.channelKey, 1.0f, 2, 0.0f, 1.0f); },
                "TM_ERROR__BAD_CHANNEL", logger, "setChannelCompression");
    // Here a byte count out of range is an error, while addChannel adjusts it silently.
    expectError([&] { g.logger.setChannelCompression(0, g.channelKey, 1.0f, 5, 0.0f, 1.0f); },
                "Bad Channel Definition: bad numBytes", logger, "setChannelCompression");
    // A valid change before saving starts takes effect at once: the sample shrinks from four bytes
    // to two.
    g.logger.setChannelCompression(0, g.channelKey, 2.0f, 2, 0.0f, 10.0f);
    EXPECT_EQ(g.logger.getFile()->getBytesPerSample(), 2);
    expectError([&] { g.logger.startDataSet("", 1); }, "Unrecognized description", logger, "startDataSet");
    // Descriptions are case-sensitive: "LAP" is accepted elsewhere, "lap" is not.
    expectError([&] { g.logger.startDataSet("lap", 1); }, "Unrecognized description", logger, "startDataSet");
    expectError([&] { g.logger.saveOn(1, 0, 0, 0, kLoggerKey + 1); }, "TM_ERROR__BAD_KEY", logger, "saveOn");
    expectError([&] { g.logger.forceUpdate(true, kLoggerKey + 1); }, "TM_ERROR__BAD_KEY", logger, "forceUpdate");
    expectError([&] { g.logger.update(0, 0.0f, kLoggerKey + 1, 0.0f); }, "TM_ERROR__BAD_KEY", logger, "update");
    expectError([&] { g.logger.update(kLoggerKey + 1, 0.0f); }, "TM_ERROR__BAD_KEY", logger, "update");
    // The errors of saveOff and destroy carry the base class's name, unlike the others in this
    // test.
    expectError([&] { g.logger.saveOff(kLoggerKey + 1); }, "TM_ERROR__BAD_KEY", "DataLogger", "saveOff");
    expectError([&] { g.logger.destroy(kLoggerKey + 1); }, "TM_ERROR__BAD_KEY", "DataLogger", "destroy");
    // The earlier saveOn with the wrong key did not start saving, so this one succeeds.
    EXPECT_EQ(g.logger.saveOn(1, 0, 0, 0, kLoggerKey), 0);
    expectError([&] { g.logger.setChannelCompression(0, g.channelKey, 1.0f, 2, 0.0f, 1.0f); },
                "Bad mode, possibly changing channel definition after data saving started", logger,
                "setChannelCompression");
    EXPECT_EQ(g.logger.saveOff(kLoggerKey), 0);
    // A second saveOff is no error: it reports 5 as its result.
    EXPECT_EQ(g.logger.saveOff(kLoggerKey), 5);
    // Saving cannot be started again once it has been stopped, and the message is the same one a
    // logger without channels gives.
    expectError([&] { g.logger.saveOn(1, 0, 0, 0, kLoggerKey); }, "TM_ERROR problem with channel description", logger,
                "saveOn");

    KorvexFileDataLogger none("n", "", 4096, 4096, 0.01f, kLoggerKey);
    expectError([&] { none.saveOn(1, 0, 0, 0, kLoggerKey); }, "TM_ERROR problem with channel description", logger, "saveOn");

    // 32 raw channels fill a 128-byte record; a 33rd fails the channel check.
    KorvexFileDataLogger wide("n", "", 4096, 4096, 0.01f, kLoggerKey);
    // addChannel accepts all 33, although 33 * 4 = 132 bytes is over the limit; the size is
    // checked in saveOn.
    for (int i = 0; i < 33; ++i)
        wide.addChannel("w", 1.0f, 4, 0.0f, 1.0f, key, false);
    expectError([&] { wide.saveOn(1, 0, 0, 0, kLoggerKey); }, "TM_ERROR problem with channel description", logger, "saveOn");

    Fixture h;
    h.logger.saveOn(1, 0, 0, 0, kLoggerKey);
    h.logger.update(0, 0.0f, kLoggerKey, 1.0f);
    expectError([&] { h.logger.addChannel("late", 1.0f, 1, 0.0f, 1.0f, key, false); },
                "TM_ERROR Attempted to add a channel to a running Telemetry KorvexFileDataLogger", logger, "addChannel");
}

// The file logger takes float channels; the add and update calls for other types end in the base
// class's refusal, which is why the expected class name is DataLogger.
TEST(FileDataLogger, OtherValueTypesAreRefused) {
    KorvexFileDataLogger logger("n", "", 4096, 4096, 0.01f, kLoggerKey);
    DataLogger& base = logger;
    int key = 0;
    const float v[9] = {};
    struct Row {
        const char* method;
        // The calls capture the locals by reference, so the table must not outlive this test body.
        std::function<void()> call;
    } rows[] = {
        {"addIntegerChannel", [&] { base.addIntegerChannel("i", key, nullptr); }},
        {"addUnsignedIntegerChannel", [&] { base.addUnsignedIntegerChannel("u", key, nullptr); }},
        {"addStringChannel", [&] { base.addStringChannel("s", key, nullptr); }},
        {"addVectorChannel", [&] { base.addVectorChannel("v", key, nullptr); }},
        {"addMatrixChannel", [&] { base.addMatrixChannel("m", key, nullptr); }},
        {"addTimeChannel", [&] { base.addTimeChannel("t", key, nullptr); }},
        {"updateIntegerChannel", [&] { base.updateIntegerChannel(0, 0, 1, 0.0f); }},
        {"updateUnsignedIntegerChannel", [&] { base.updateUnsignedIntegerChannel(0, 0, 1u, 0.0f); }},
        {"updateStringChannel", [&] { base.updateStringChannel(0, 0, "x", 0.0f); }},
        {"updateVectorChannel", [&] { base.updateVectorChannel(0, 0, v, 0.0f); }},
        {"updateMatrixChannel", [&] { base.updateMatrixChannel(0, 0, v, 0.0f); }},
        {"updateTimeChannel", [&] { base.updateTimeChannel(0, 0, 1.0, 0.0f); }},
    };
    for (const Row& row : rows)
        expectError(row.call, "Method not implementd", "DataLogger", row.method);
    // The six refused add calls left no channel behind.
    EXPECT_EQ(logger.getChannelCount(), 0);
}

TEST(FileDataLogger, NumericTagsEndWithOneNul) {
    KorvexFileDataLogger logger("n", "", 4096, 4096, 0.01f, kLoggerKey);
    logger.addTag("int", 42);
    logger.addTag("float", 1.5f, 3);
    // The third argument counts significant digits, not decimals: 3.14159 becomes 3.14, and 1.5
    // gets no trailing zero.
    logger.addTag("rounded", 3.14159f, 3);
    logger.addTag("dup", std::string("a"));
    // Tags with the same name and value are both kept, which makes five in all.
    logger.addTag("dup", std::string("a"));
    ASSERT_EQ(logger.getTags().size(), 5u);
    // The explicit length includes the terminator in the comparison; a string built from the bare
    // literal would stop before it.
    EXPECT_EQ(logger.getTags()[0].getValue(), std::string("42\0", 3));
    EXPECT_EQ(logger.getTags()[1].getValue(), std::string("1.5\0", 4));
    EXPECT_EQ(logger.getTags()[2].getValue(), std::string("3.14\0", 5));
}

// A full save buffer: the sample is refused with 10 and the file holds exactly what was stored.
TEST(FileDataLogger, FullSaveBufferRefusesSamples) {
    TempFolder folder;
    // The save buffer is 2 << 20 = 2097152 bytes and a sample is 32 * 4 = 128 bytes, so exactly
    // 16384 samples fit.
    KorvexFileDataLogger logger("n", "", 2 << 20, 2 << 20, 0.01f, kLoggerKey);
    int key = 0;
    for (int i = 0; i < 32; ++i)
        logger.addChannel("c", 1.0f, 4, 0.0f, 1.0f, key, false);
    logger.saveOn(1, 0, 0, 0, kLoggerKey);
    // Forcing makes every call store a sample although the time stays at 0.
    logger.forceUpdate(true, kLoggerKey);
    for (int i = 0; i < 16384; ++i)
        ASSERT_EQ(logger.update(0, 0.0f, kLoggerKey, 0.0f), 0);
    EXPECT_EQ(logger.update(0, 0.0f, kLoggerKey, 0.0f), 10);
    EXPECT_EQ(logger.getFile()->getSampleCount(), 16384);
    EXPECT_FLOAT_EQ(logger.getFillPercent(), 100.0f);
    // The two-argument update raises an error for the same full buffer that the other form reports
    // as a result code.
    expectError([&] { logger.update(kLoggerKey, 1.0f); }, "Error detected in Add_Data", "KorvexFileDataLogger", "update");
    ASSERT_EQ(logger.writeFile(folder / "full.TMF", kLoggerKey), 0);
    // The samples take 16384 * 128 = 2097152 bytes of the 2101168 expected; the two refused ones
    // add nothing.
    EXPECT_EQ(readBytes(folder / "full.TMF").size(), 3992u + 20u + 16384u * 128u + 4u);
}

TEST(FileDataLogger, WriteFileResults) {
    TempFolder folder;
    Fixture f;
    f.logger.saveOn(1, 0, 0, 0, kLoggerKey);
    // writeFile returns a code for a wrong key, where most calls above raise an error, and it
    // creates no file.
    EXPECT_EQ(f.logger.writeFile(folder / "x.TMF", kLoggerKey + 1), kTmBadKey);
    EXPECT_FALSE(std::filesystem::exists(folder / "x.TMF"));
    // An empty path writes to the logger's name (here relative to the current folder).
    const std::filesystem::path old = std::filesystem::current_path();
    // The current folder belongs to the whole process, so it must be put back for later tests. The
    // check in between is an EXPECT, which lets the test go on to do so after a failed comparison.
    std::filesystem::current_path(folder.path());
    EXPECT_EQ(f.logger.writeFile("", kLoggerKey), 0);
    std::filesystem::current_path(old);
    // The backslash in the logger's name "logs\run.tmf" acts as a folder separator in the written
    // path.
    EXPECT_TRUE(std::filesystem::exists(folder / "logs/run.tmf"));
    EXPECT_EQ(f.logger.getStatus() & KorvexFileDataLogger::kStatusWritten, KorvexFileDataLogger::kStatusWritten);
}

// An owner writes its logger during teardown: a missing logs folder is made, and an I/O
// failure comes back as a result code instead of an exception escaping a destructor.
TEST(FileDataLogger, WriteFileCreatesMissingLogsFolder) {
    TempFolder folder;
    Fixture f;
    f.logger.saveOn(1, 0, 0, 0, kLoggerKey);
    // Two folder levels are missing and both must be made; the backslashes again count as
    // separators.
    EXPECT_EQ(f.logger.writeFile(folder.path() + "\\Logs\\deep\\TM_User.tmf", kLoggerKey), 0);
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "Logs/deep/TM_User.tmf"));
}

TEST(FileDataLogger, WriteFileFailureReturnsCodeInsteadOfThrowing) {
    TempFolder folder;
    // A folder with content stands where the file should go, so the write cannot succeed.
    std::filesystem::create_directories(folder / "taken.TMF/inside");
    Fixture f;
    f.logger.saveOn(1, 0, 0, 0, kLoggerKey);
    // Starts at a value other than the expected code, so a call that threw before assigning would
    // not pass the comparison.
    int result = -1;
    EXPECT_NO_THROW(result = f.logger.writeFile(folder / "taken.TMF", kLoggerKey));
    EXPECT_EQ(result, kTmWriteFailed);
    EXPECT_FALSE(f.logger.getLastWriteError().empty());
    EXPECT_TRUE(std::filesystem::is_directory(folder / "taken.TMF/inside"));
    // The failed write must leave neither a temporary file beside the target nor any change to the
    // folder in its way.
    EXPECT_FALSE(std::filesystem::exists(folder / "taken.TMF.tmp"));
}

TEST(FileDataLogger, DestroyWithKeyDeletesTheLogger) {
    // destroy deletes the object itself, so the logger must come from new, and the pointer must
    // not be used or deleted afterwards.
    auto* logger = new KorvexFileDataLogger("n", "", 4096, 4096, 0.01f, kLoggerKey);
    logger->destroy(kLoggerKey);  // ASan reports a leak if it did not delete
}
