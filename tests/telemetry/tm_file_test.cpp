// The telemetry file: golden bytes laid out from the format, the quantiser, round trips, the
// reader's checks of damaged files, and the writer's failure behaviour.
#include "telemetry/korvex_file_data_logger.h"
#include "telemetry/tm_file.h"
#include "telemetry_test_local.h"
#include "support/file_size_limit.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <limits>

using namespace VykTelemetry;
using namespace VykTelemetryTest;

namespace {

// Exercises the telemetry file from both ends, through the logger that fills and writes it and
// through the file class that reads it back. Samples are collected in a save buffer, grouped by
// lap and data set, and written through a temporary file beside the target; the reader checks the
// structure while loading from disk or memory. Golden bytes pin the layout independently of the
// writer, so a matching mistake in writer and reader still shows. The remaining tests cover the
// limits: value ranges, table sizes, buffer capacity, damaged input and failed writes. Tests that
// use the logger pass this one key to its constructor and later calls.
constexpr int kKey = 4711;

// Produces the file that goldenSmallFile() spells out by hand, so names, range, period and values
// must change in both places together. An ASSERT here returns from this helper alone; the calling
// test carries on and then compares whatever file exists.
void writeSmallFile(const std::string& path) {
    KorvexFileDataLogger logger("unused", "Run", 4096, 4096, 0.01f, kKey);
    int channelKey = 0;
    logger.addChannel("Speed", 1.0f, 2, 0.0f, 65535.0f, channelKey, false);
    ASSERT_EQ(logger.saveOn(1, 0, 0, 0, kKey), 0);
    logger.forceUpdate(true, kKey);
    // One value inside the range, one above and one below. They are stored as 1234, 65535 and 0,
    // in little-endian bytes D2 04, FF FF and 00 00.
    const float values[] = {1234.4f, 70000.0f, -3.0f};
    for (int i = 0; i < 3; ++i) {
        // The channel value has to be set before update(), which is the call that stores the
        // sample.
        logger.updateFloatChannel(0, channelKey, values[i], 0.01f * static_cast<float>(i));
        ASSERT_EQ(logger.update(0, 0.0f, kKey, 0.01f * static_cast<float>(i)), 0);
    }
    logger.addTag("Driver", std::string("Ann"));
    ASSERT_EQ(logger.writeFile(path, kKey), 0);
}

} // namespace

TEST(TelemetryFile, SmallFileMatchesGoldenBytes) {
    TempFolder folder;
    writeSmallFile(folder / "small.TMF");
    EXPECT_EQ(readBytes(folder / "small.TMF"), goldenSmallFile());
}

TEST(TelemetryFile, ReaderDecodesGoldenFile) {
    TempFolder folder;
    writeBytes(folder / "golden.TMF", goldenSmallFile());
    KorvexFileDataLoggerTmFile file(folder / "golden.TMF");
    EXPECT_EQ(file.Get_Channel_Count(), 1);
    EXPECT_EQ(file.Get_Lap_Count(), 1);
    EXPECT_EQ(file.Get_Sample_Period(), 10);
    float values[8] = {};
    // Starts at a value no successful read can give, so a call that leaves the count alone is
    // noticed.
    int count = -1;
    EXPECT_EQ(file.Get_Channel_Data(8, 0, 0, count, values), 0);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(values[0], 1234.0f);
    EXPECT_EQ(values[1], 65535.0f);
    EXPECT_EQ(values[2], 0.0f);
    ASSERT_EQ(file.getTags().size(), 1u);
    EXPECT_EQ(file.getTags()[0].getName(), "Driver");
    EXPECT_EQ(file.getTags()[0].getValue(), "Ann");
    TmChannelRecord channel;
    EXPECT_EQ(file.Get_Channel_Description(0, channel), 0);
    EXPECT_STREQ(channel.name, "Speed");
    // Descriptions report a bad index by return code and a cleared record, whereas the sample and
    // lap reads below throw.
    EXPECT_EQ(file.Get_Channel_Description(1, channel), 19);
    EXPECT_EQ(channel.numBytes, 0);
    expectError([&] { file.Get_Channel_Data(8, 1, 0, count, values); }, "TM_ERROR__BAD_CHANNEL",
                "KorvexFileDataLoggerTmFile", "Get_Channel_Data");
    // The count was 3 from the earlier read. The refused call resets it, so a caller that catches
    // the error does not take old samples for new ones.
    EXPECT_EQ(count, 0);
    TmLapRecord lap;
    expectError([&] { file.Lap_Record(1, lap); }, "TM_ERROR__BAD_LAP_RECORD_ID", "KorvexFileDataLoggerTmFile",
                "Lap_Record");

    // The same bytes read from memory.
    const std::vector<unsigned char> golden = goldenSmallFile();
    const auto memory = KorvexFileDataLoggerTmFile::fromBytes(golden.data(), golden.size());
    float fromMemory[8] = {};
    EXPECT_EQ(memory->Get_Channel_Data(8, 0, 0, count, fromMemory), 0);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(std::vector<float>(fromMemory, fromMemory + 3), (std::vector<float>{1234.0f, 65535.0f, 0.0f}));
    ASSERT_EQ(memory->getTags().size(), 1u);
    EXPECT_EQ(memory->getTags()[0].getValue(), "Ann");
}

// The stored integer from first principles: clamp, divide by the float step, add 0.5, truncate.
TEST(TelemetryFile, QuantiserTable) {
    struct Row {
        int numBytes;
        float min, max, value;
        std::uint32_t stored;
    } rows[] = {
        {2, 0.0f, 65535.0f, 1234.4f, 1234},     // step exactly 1
        {2, 0.0f, 65535.0f, 70000.0f, 65535},   // clamped to max
        {2, 0.0f, 65535.0f, -3.0f, 0},          // clamped to min
        {1, 0.0f, 255.0f, 17.4f, 17},           // rounds down
        {1, 0.0f, 255.0f, 17.5f, 18},           // half rounds up
        {1, -1.0f, 1.0f, 0.5f, 191},            // 1.5 / (2 / 255) = 191.25
        {3, 0.0f, 255.0f, 1e9f, 16777215},      // clamped top of a 3-byte channel
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.numBytes << " bytes, " << row.value);
        // For one byte over -1 to 1 the step is 2 / 255, about 0.00784. The value 0.5 gives
        // 191.25, plus 0.5 is 191.75, truncated to 191, which reads back as about 0.498.
        EXPECT_EQ(quantiseTmValue(row.value, row.numBytes, row.min, row.max), row.stored);
        // The step is rounded to float first, as in the quantiser, and only then widened. A step
        // computed in double throughout would drift from the reader's result by up to the rounding
        // error times the stored integer.
        const double step = static_cast<double>(static_cast<float>((row.max - row.min) / ((1u << (8 * row.numBytes)) - 1)));
        EXPECT_NEAR(dequantiseTmValue(row.stored, row.numBytes, row.min, row.max),
                    row.stored * step + row.min, 1e-6 * std::fabs(row.max - row.min) + 1e-6);
    }
}

// A ratio channel at 0/0 gives NaN, a division by 0 gives infinity: the stored integer is the
// bottom of the range for NaN and the clamped end for infinity, never an arbitrary conversion.
TEST(TelemetryFile, NanOrInfinityNeverStoresGarbage) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int numBytes = 1; numBytes <= 3; ++numBytes) {
        const std::uint32_t top = quantiseTmValue(5.0f, numBytes, -5.0f, 5.0f);  // the stored maximum
        // Rounding the step to float can push the quotient for the maximum just below the full
        // count. With three bytes that error can reach about one unit, so one below the largest
        // integer is accepted too.
        EXPECT_GE(top, (1u << (8 * numBytes)) - 2);
        EXPECT_EQ(quantiseTmValue(nan, numBytes, -5.0f, 5.0f), 0u);
        EXPECT_EQ(quantiseTmValue(-nan, numBytes, -5.0f, 5.0f), 0u);
        EXPECT_EQ(quantiseTmValue(inf, numBytes, -5.0f, 5.0f), top);
        EXPECT_EQ(quantiseTmValue(-inf, numBytes, -5.0f, 5.0f), 0u);
    }
}

// Quantised channels come back within half a step, raw floats unchanged even outside the range.
TEST(TelemetryFile, WriterToReaderRoundTripWithinStep) {
    TempFolder folder;
    KorvexFileDataLogger logger("run", "", 1 << 16, 1 << 16, 0.01f, kKey);
    // One channel per storage width. Widths 1 to 3 hold scaled integers, while width 4 holds the
    // float itself, so its range does not limit the values.
    struct Def {
        int numBytes;
        float min, max;
    } defs[] = {{1, -10.0f, 10.0f}, {2, 0.0f, 300.0f}, {3, -1.0f, 1.0f}, {4, 0.0f, 1.0f}};
    int keys[4];
    for (int c = 0; c < 4; ++c)
        logger.addChannel("c" + std::to_string(c), 1.0f, defs[c].numBytes, defs[c].min, defs[c].max, keys[c], false);
    logger.saveOn(1, 0, 0, 0, kKey);
    // With forced updates on, each update() stores a sample although the time passed below stays
    // 0. Without a moving clock the test relies on this to get its 50 samples.
    logger.forceUpdate(true, kKey);
    std::vector<std::vector<float>> written(4);
    for (int s = 0; s < 50; ++s) {
        for (int c = 0; c < 4; ++c) {
            // The sine is shifted into 0 to 1 and then scaled to the channel's range. The 3 * c
            // offset gives the channels different curves, so swapped columns would be noticed.
            const float fraction = std::sin(0.37f * static_cast<float>(s + 3 * c)) * 0.5f + 0.5f;
            float value = defs[c].min + fraction * (defs[c].max - defs[c].min);
            // Runs from -5 to 840.25 in multiples of 0.25, which a float holds exactly.
            if (c == 3)
                value = -5.0f + 17.25f * static_cast<float>(s);  // far outside [0, 1]
            written[c].push_back(value);
            logger.updateFloatChannel(c, keys[c], value, 0.0f);
        }
        logger.update(0, 0.0f, kKey, 0.0f);
    }
    ASSERT_EQ(logger.writeFile(folder / "round.TMF", kKey), 0);
    KorvexFileDataLoggerTmFile file(folder / "round.TMF");
    // Every channel read at once (all samples, then at most 20) gives what each read alone gives.
    std::vector<std::vector<float>> all;
    file.getLapChannels(0, 64, all);
    ASSERT_EQ(all.size(), 4u);
    std::vector<std::vector<float>> first20;
    file.getLapChannels(0, 20, first20);
    ASSERT_EQ(first20.size(), 4u);
    for (int c = 0; c < 4; ++c) {
        float values[64];
        int count = 0;
        file.Get_Channel_Data(64, c, 0, count, values);
        ASSERT_EQ(count, 50);
        // Rounding to the nearest integer errs by at most half a step, about 0.0023 for two bytes
        // over 0 to 300. The test for four bytes must come first, because shifting a 32-bit 1 by
        // 32 is undefined. For three bytes half a step is only about 6e-8, so the added 1e-6 for
        // float arithmetic decides there.
        const double halfStep = defs[c].numBytes == 4
            ? 0.0 : 0.5 * (defs[c].max - defs[c].min) / ((1u << (8 * defs[c].numBytes)) - 1) * 1.0001;
        for (int s = 0; s < 50; ++s)
            EXPECT_NEAR(values[s], written[c][s], halfStep + 1e-6) << "channel " << c << " sample " << s;
        EXPECT_EQ(all[c], std::vector<float>(values, values + 50)) << "channel " << c;
        EXPECT_EQ(first20[c], std::vector<float>(values, values + 20)) << "channel " << c;
    }
    expectError([&] { file.getLapChannels(1, 64, all); }, "TM_ERROR__BAD_LAP_RECORD_ID", "KorvexFileDataLoggerTmFile",
                "Lap_Record");
}

// Damaged headers and tag lists are refused with a clear error before anything is allocated.
TEST(TelemetryFile, ReaderRefusesDamagedFiles) {
    TempFolder folder;
    const std::vector<unsigned char> good = goldenSmallFile();
    // The fixed header takes 3992 bytes, the single lap record 20 and the three 2-byte samples 6,
    // so the tag count starts at 4018 and the first tag's length at 4022.
    const std::size_t tagStart = 3992 + 20 + 6;
    // Each case damages one field at a fixed offset: bytes per sample at 332, channel count at
    // 336, channel width at 376, sample count at 3416 and lap count at 3988. A lap record keeps
    // its first and last sample at 12 and 16. Tag lengths include the closing NUL, "Driver" being
    // stored as 7, so 0 is too short and 257 is one more than 255 characters and a NUL.
    struct Case {
        const char* what;
        std::function<void(std::vector<unsigned char>&)> damage;
        const char* message;
    } cases[] = {
        {"101 laps", [](auto& b) { putI32At(b, 3988, 101); }, "TM_ERROR__READ_FAILED: too many lap records requested"},
        {"negative laps", [](auto& b) { putI32At(b, 3988, -1); }, "TM_ERROR__READ_FAILED: bad lap record count"},
        {"bytes per sample 0", [](auto& b) { putI32At(b, 332, 0); }, "TM_ERROR__READ_FAILED: bad bytes per sample"},
        {"channel numBytes 9", [](auto& b) { putI32At(b, 340 + 36, 9); }, "TM_ERROR__READ_FAILED: bad channel definition"},
        {"65 channels", [](auto& b) { putI32At(b, 336, 65); }, "TM_ERROR__READ_FAILED: bad channel count"},
        {"huge sample count", [](auto& b) { putI32At(b, 3416, 0x40000000); },
         "TM_ERROR__READ_FAILED: expected sample section was not completely read"},
        {"negative sample count", [](auto& b) { putI32At(b, 3416, -2); }, "TM_ERROR__READ_FAILED: bad sample count"},
        {"short sample section", [](auto& b) { b.resize(3992 + 20 + 3); },
         "TM_ERROR__READ_FAILED: expected sample section was not completely read"},
        {"lap past the samples", [](auto& b) { putI32At(b, 3992 + 16, 7); }, "TM_ERROR__READ_FAILED: bad lap record"},
        // Bounds whose difference overflows a 32-bit int: the lap was once taken as empty.
        {"lap from INT_MIN to INT_MAX",
         [](auto& b) {
             // 2147483647 - (-2147483648) is 4294967295, which wraps to -1 in 32 bits. Adding one
             // for the inclusive end would then give a lap of 0 samples.
             putI32At(b, 3992 + 12, std::numeric_limits<std::int32_t>::min());
             putI32At(b, 3992 + 16, std::numeric_limits<std::int32_t>::max());
         },
         "TM_ERROR__READ_FAILED: bad lap record"},
        {"short header", [](auto& b) { b.resize(3000); },
         "TM_ERROR__READ_FAILED: expected header was not completely read"},
        {"short lap record", [](auto& b) { b.resize(3992 + 10); },
         "TM_ERROR__READ_FAILED: expected lap record was not completely read"},
        {"tag length 0", [=](auto& b) { putI32At(b, tagStart + 4, 0); }, "Error during file read. Bad numCharsToRead from disk"},
        {"tag length 257", [=](auto& b) { putI32At(b, tagStart + 4, 257); },
         "Error during file read. Bad numCharsToRead from disk"},
        {"tag count beyond the file", [=](auto& b) { putI32At(b, tagStart, 1000000); }, "Error during file read. EOF?"},
        {"cut inside a tag", [](auto& b) { b.erase(b.end() - 2, b.end()); }, "Error during file read. EOF?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from a fresh copy, so damage from one case cannot hide or cause the error of the
        // next.
        std::vector<unsigned char> bytes = good;
        c.damage(bytes);
        writeBytes(folder / "bad.TMF", bytes);
        expectError([&] { KorvexFileDataLoggerTmFile file(folder / "bad.TMF"); }, c.message,
                    "KorvexFileDataLoggerTmFile", "_Load_from_disk");
        // Read from memory, the same bytes meet the same checks.
        expectError([&] { KorvexFileDataLoggerTmFile::fromBytes(bytes.data(), bytes.size()); }, c.message,
                    "KorvexFileDataLoggerTmFile", "_Load_from_disk");
    }
    expectError([&] { KorvexFileDataLoggerTmFile file(folder / "missing.TMF"); },
                "TM_ERROR__FILE_NOT_OPENED: " + (folder / "missing.TMF") + " cannot be opened", "KorvexFileDataLoggerTmFile",
                "_Load_from_disk");
    // A file that ends right after the samples has no tags.
    std::vector<unsigned char> noTags(good.begin(), good.begin() + tagStart);
    // Ending exactly where the tag count would stand is accepted, while a count or tag that starts
    // and then breaks off is an error, as the cases above show.
    writeBytes(folder / "notags.TMF", noTags);
    KorvexFileDataLoggerTmFile file(folder / "notags.TMF");
    EXPECT_TRUE(file.getTags().empty());
}

TEST(TelemetryFile, FailedWriteLeavesNoPartialFile) {
    TempFolder folder;
    const std::string path = folder / "keep.TMF";
    writeBytes(path, {1, 2, 3});
    // Never prepared: no save buffer, which fails after the header and laps have gone out.
    KorvexFileDataLoggerTmFile image{std::string()};
    expectError([&] { image.Write_to_disk(path, {}); }, "Attempt to save without a save buffer",
                "KorvexFileDataLoggerTmFile", "Write_to_disk");
    // Output goes to the temporary name first, so a failure after the header has been written
    // cannot touch the old contents.
    EXPECT_EQ(readBytes(path), (std::vector<unsigned char>{1, 2, 3}));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

// The run's telemetry is saved through "<file>.tmp": a FIFO there held the game in the open, a
// link had the run written over the file it names. Both are refused and left as they are, and
// the old file and the linked one stay whole.
TEST(TelemetryFile, ATrapAtTheTemporaryNameIsRefused) {
    TempFolder folder;
    const std::string path = folder / "keep.TMF";
    const std::string temporary = path + ".tmp";
    const std::string outside = folder / "outside.txt";
    struct Case { const char* what; const char* reason; };
    const Case cases[] = {{"fifo", "a FIFO is in its place"}, {"link", "a symbolic link is in its place (nothing is written through it)"},
                          {"folder", "Is a directory"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(path, {1, 2, 3});
        writeBytes(outside, {7});
        // These branches need no braces although ASSERT_EQ expands to an if with an else: the
        // macro shields itself so that a following else binds to the outer if.
        if (std::string(c.what) == "fifo")
            ASSERT_EQ(::mkfifo(temporary.c_str(), 0600), 0);
        else if (std::string(c.what) == "link")
            std::filesystem::create_symlink(outside, temporary);
        else
            std::filesystem::create_directories(temporary);
        KorvexFileDataLoggerTmFile image{std::string()};
        // This image has no save buffer either, yet the error is about the temporary file. Opening
        // it therefore comes before the buffer check.
        expectError([&] { image.Write_to_disk(path, {}); },
                    "TM_ERROR__FILE_NOT_OPENED: " + temporary + " cannot be created: " + c.reason,
                    "KorvexFileDataLoggerTmFile", "Write_to_disk");
        EXPECT_EQ(readBytes(path), (std::vector<unsigned char>{1, 2, 3}));
        EXPECT_EQ(readBytes(outside), (std::vector<unsigned char>{7}));
        // symlink_status looks at the link itself. A plain exists() would follow it and answer for
        // the outside file, even if the link had been replaced.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(temporary)));
        // Frees the name for the next case. For the link this removes the link and leaves its
        // target.
        std::filesystem::remove_all(temporary);
    }
}

// A run's telemetry lost on a full disk (here: files may not grow past 4 KiB) said only "UNknown
// error writing save buffer": the system's cause follows the message, and the old file stays.
TEST(TelemetryFile, AWriteCutShortByAFullDiskSaysItsCause) {
    TempFolder folder;
    const std::string path = folder / "keep.TMF";
    writeBytes(path, {1, 2, 3});
    KorvexFileDataLoggerTmFile image{std::string()};
    image.defineChannel("Speed", 4, 0.0f, 1.0f);
    image.setSamplePeriodMs(10);
    image.setChunkBytes(1 << 16);
    image.setCapacityBytes(1 << 20);
    ASSERT_EQ(image.prepareSave(), 0);
    ASSERT_EQ(image.openDataSet(1, 0, 0, 1), 0);
    const float sample = 0.5f;
    // 8000 four-byte samples make 32000 bytes. Header and one lap record take 4012, just under the
    // 4096 limit, so the write breaks off in the samples and the save buffer error is the one
    // reported.
    for (int s = 0; s < 8000; ++s)
        ASSERT_EQ(image.Add_Data(1, 0, &sample, 1), 0);
    // The callback's answer comes back as a number: 1 means the exact message with the system's
    // text for EFBIG was seen. A different message, or a write that succeeds, gives false.
    const int told = VykTest::runWithFileSizeLimit(4096, [&] {
        try {
            image.Write_to_disk(path, {});
        } catch (const VykError::Error& error) {
            return error.getMessage() == "UNknown error writing save buffer: " + std::string(std::strerror(EFBIG));
        }
        return false;
    });
    EXPECT_EQ(told, 1) << "the cause was not given";
    EXPECT_EQ(readBytes(path), (std::vector<unsigned char>{1, 2, 3}));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST(TelemetryFile, LapKeyBeyondHundredRecordsIsRefused) {
    KorvexFileDataLoggerTmFile image{std::string()};
    image.defineChannel("x", 1, 0.0f, 1.0f);
    image.setChunkBytes(4096);
    image.setCapacityBytes(4096);
    ASSERT_EQ(image.prepareSave(), 0);
    ASSERT_EQ(image.openDataSet(1, 0, 0, 0), 0);
    const float value = 0.5f;
    // A new lap key takes a new record, so keys 0 to 99 fill the table with one sample each, 1000
    // ms apart.
    for (int lap = 0; lap < 100; ++lap)
        ASSERT_EQ(image.Add_Data(lap, 1000 * lap, &value, 1), 0);
    EXPECT_EQ(image.getLapCount(), 100);
    EXPECT_EQ(image.Add_Data(100, 0, &value, 1), kTmLapTableFull);
    EXPECT_EQ(image.getLapCount(), 100);
    // The refused call must not leave its sample behind, or the sample would belong to no lap.
    EXPECT_EQ(image.getSampleCount(), 100);
    EXPECT_EQ(image.Add_Data(99, 0, &value, 1), 0);  // the current lap goes on
    EXPECT_EQ(image.getLap(98).nextLap, 99);
    // A lap ends at the time of the first sample of the next one, here 1000 * 99. Lap 99 holds
    // samples 99 and 100, the latter added after the refusal.
    EXPECT_EQ(image.getLap(98).endTimeMs, 99000);
    EXPECT_EQ(image.getLap(99).lastSample, 100);
}

TEST(TelemetryFile, LongTagsAreCutTo255Characters) {
    TempFolder folder;
    KorvexFileDataLogger logger("run", "", 4096, 4096, 0.01f, kKey);
    int channelKey;
    logger.addChannel("x", 1.0f, 4, 0.0f, 1.0f, channelKey, false);
    logger.saveOn(1, 0, 0, 0, kKey);
    // 256 characters is the shortest text that must be cut: with its NUL it would take 257 bytes,
    // a length the reader refuses.
    logger.addTag(std::string(300, 'n'), std::string(256, 'v'));
    ASSERT_EQ(logger.writeFile(folder / "tags.TMF", kKey), 0);
    KorvexFileDataLoggerTmFile file(folder / "tags.TMF");
    ASSERT_EQ(file.getTags().size(), 1u);
    EXPECT_EQ(file.getTags()[0].getName(), std::string(255, 'n'));
    EXPECT_EQ(file.getTags()[0].getValue(), std::string(255, 'v'));
}

TEST(TelemetryFile, DataSetsAndSaveStates) {
    KorvexFileDataLoggerTmFile image{std::string()};
    EXPECT_EQ(image.openDataSet(0, 0, 0, 0), kTmNotPrepared);
    image.defineChannel("x", 1, 0.0f, 1.0f);
    image.setChunkBytes(64);
    image.setCapacityBytes(64);
    EXPECT_EQ(image.prepareSave(), 0);
    EXPECT_EQ(image.prepareSave(), kTmAlreadyPrepared);
    // Uses up all 20 data set slots of the header. A data set has to be stopped before another can
    // be opened.
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(image.openDataSet(i, 0, 0, 0), 0);
        EXPECT_EQ(image.openDataSet(i, 0, 0, 0), kTmAlreadySaving);
        ASSERT_EQ(image.stopSaving(), 0);
    }
    EXPECT_EQ(image.stopSaving(), kTmNotSaving);
    // The first request beyond the slots reports that they are used and also changes the state.
    // The identical call after it is answered from that state, hence the different code.
    EXPECT_EQ(image.openDataSet(20, 0, 0, 0), kTmDataSetsUsed);
    EXPECT_EQ(image.getSaveState(), kTmStateDataSetsExhausted);
    EXPECT_EQ(image.openDataSet(20, 0, 0, 0), kTmExhaustedOrFull);

    KorvexFileDataLoggerTmFile empty{std::string()};
    // Preparing without channels is final for this image: it enters the failed state, and later
    // opens report that state instead of a missing preparation.
    EXPECT_EQ(empty.prepareSave(), kTmNoChannels);
    EXPECT_EQ(empty.getSaveState(), kTmStateFailed);
    EXPECT_EQ(empty.openDataSet(0, 0, 0, 0), kTmFailedState);
}

TEST(TelemetryFile, SaveBufferChunksAndCapacity) {
    // 2 MiB of 128-byte records: 16,384 records, then full.
    KorvexFileDataLoggerSaveBuffer big(128, 2 << 20, 2 << 20);
    unsigned char record[128] = {};
    for (int i = 0; i < 16384; ++i)
        ASSERT_EQ(big.append(record, 128), 0);
    EXPECT_EQ(big.append(record, 128), 10);
    EXPECT_EQ(big.getRecordCount(), 16384);
    // Many small chunks are folded into at most 32; records stay whole across chunks.
    KorvexFileDataLoggerSaveBuffer small(3, 10, 1000);
    EXPECT_LE(small.getChunkCount(), 32);
    int stored = 0;
    // The comma expression writes the counter into the first byte before passing the record. The
    // counter wraps after 255, which is harmless because the loop ends when append refuses.
    for (unsigned char i = 0; small.append((record[0] = i, record), 3) == 0; ++i)
        ++stored;
    // 1000 / 3 leaves room for 333 whole records, and the one remaining byte stays unused. Valid
    // indices are 0 to 332, so reading 333 returns 12.
    EXPECT_EQ(stored, 333);
    unsigned char out[3];
    ASSERT_EQ(small.readRecord(200, out), 0);
    // Record 200 lies below the counter's wrap, so its first byte equals its index.
    EXPECT_EQ(out[0], 200);
    EXPECT_EQ(small.readRecord(333, out), 12);
}

TEST(TelemetryFile, ChannelDataIsLimitedToMaxCount) {
    TempFolder folder;
    KorvexFileDataLogger logger("run", "", 1 << 16, 1 << 16, 0.01f, kKey);
    int channelKey;
    logger.addChannel("i", 1.0f, 4, 0.0f, 1.0f, channelKey, false);
    logger.saveOn(1, 0, 0, 0, kKey);
    logger.forceUpdate(true, kKey);
    for (int s = 0; s < 10000; ++s) {
        logger.updateFloatChannel(0, channelKey, static_cast<float>(s), 0.0f);
        ASSERT_EQ(logger.update(0, 0.0f, kKey, 0.0f), 0);
    }
    ASSERT_EQ(logger.writeFile(folder / "long.TMF", kKey), 0);
    KorvexFileDataLoggerTmFile file(folder / "long.TMF");
    std::vector<float> values(8000);
    int count = 0;
    // The limit keeps the read inside the 8000-element vector. The lap's first samples are
    // returned, so the last one read is 7999.
    file.Get_Channel_Data(8000, 0, 0, count, values.data());
    EXPECT_EQ(count, 8000);
    EXPECT_EQ(values[7999], 7999.0f);
    const TmLapSampleRange range = file.findLap(0, 0);
    EXPECT_EQ(range.sampleCount, 10000);
    EXPECT_EQ(range.bytesPerSample, 4);
    // A lap that is not found is reported by a first sample of -1, not by an exception, so callers
    // must test it before using the range.
    EXPECT_EQ(file.findLap(0, 5).firstSample, -1);
}
