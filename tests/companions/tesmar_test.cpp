// The converter: run files laid out from the format, lap naming, time offsets, limits,
// failures, and the built program run as the game runs it.
#include "chart/viewer/ud_archive.h"
#include "companions/tesmar.h"
#include "platform/fs/data_root.h"
#include "platform/fs/temporary_files.h"
#include "platform/process/child_process.h"
#include "support/file_size_limit.h"
#include "telemetry/telemetry_test_local.h"
#include "telemetry/tm_file.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <csignal>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

using namespace VykTelemetryTest;
using VykTelemetry::KorvexFileDataLoggerTmFile;

namespace {

constexpr double kPeriod10Ms = 0.010000000474974513;  // 10 x the single-precision 0.001

// A data root with both class folders, named by the environment for the test's life.
class TesmarFolders {
public:
    TesmarFolders() {
        root = folder.path() + "/KorvexData/";
        std::filesystem::create_directories(root + "Tarnwick/TopFuel");
        std::filesystem::create_directories(root + "Tarnwick/ProStock");
        setenv("VYK_KORVEX_DATA", root.c_str(), 1);
    }
    ~TesmarFolders() { unsetenv("VYK_KORVEX_DATA"); }
    std::string run(const std::string& className, int lap) const {
        return root + "Tarnwick/" + className + "/" + className + "_L" + Tesmar::lapSuffix(lap) + ".kvx";
    }
    TempFolder folder;
    std::string root;
};

// A telemetry file of raw-float channels of the given names; value(channel, lap, sample) fills it.
void writeTelemetry(const std::string& path, const std::vector<std::string>& names, const std::vector<int>& lapKeys,
                    int samplesPerLap, const std::function<float(int, int, int)>& value) {
    const int channels = static_cast<int>(names.size());
    KorvexFileDataLoggerTmFile image{std::string()};
    for (const std::string& name : names)
        image.defineChannel(name.c_str(), 4, 0.0f, 1.0f);
    image.setSamplePeriodMs(10);
    image.setChunkBytes(1 << 20);
    image.setCapacityBytes(1 << 22);
    ASSERT_EQ(image.prepareSave(), 0);
    if (!lapKeys.empty()) {
        ASSERT_EQ(image.openDataSet(1, 0, 0, lapKeys[0]), 0);
    }
    std::vector<float> sample(static_cast<std::size_t>(channels));
    for (std::size_t l = 0; l < lapKeys.size(); ++l)
        for (int s = 0; s < samplesPerLap; ++s) {
            for (int c = 0; c < channels; ++c)
                sample[static_cast<std::size_t>(c)] = value(c, static_cast<int>(l), s);
            ASSERT_EQ(image.Add_Data(lapKeys[l], 0, sample.data(), channels), 0);
        }
    image.Write_to_disk(path, {VykTelemetry::PellamTag("Track", "Tarnwick"), VykTelemetry::PellamTag("Gear", "3")});
}

// The same with channels "ch0", "ch1", ...
void writeTelemetry(const std::string& path, int channels, const std::vector<int>& lapKeys, int samplesPerLap,
                    const std::function<float(int, int, int)>& value) {
    std::vector<std::string> names;
    for (int c = 0; c < channels; ++c)
        names.push_back("ch" + std::to_string(c));
    writeTelemetry(path, names, lapKeys, samplesPerLap, value);
}

struct RunFile {
    int headerValue = 0;
    std::string configuration;
    double offset = 0.0;
    std::vector<std::pair<std::string, std::vector<float>>> channels;
    std::vector<std::pair<std::string, std::string>> tags;
    std::vector<double> periods;
};

std::string tesmarPath() { return VykTest::runDir() + "/tesmar"; }

RunFile readRun(const std::string& path) {
    RunFile run;
    CUDataArchive archive(path.c_str(), CUDataArchive::kRead, run.headerValue, run.configuration, run.offset);
    while (archive.NextToken() == 0 || archive.NextToken() == 1) {
        std::string name, value;
        if (archive.NextToken() == 0) {
            archive.Tag(name, value);
            run.tags.emplace_back(name, value);
        } else {
            double period, second;
            std::vector<float> samples;
            archive.Channel(name, period, samples, second);
            run.channels.emplace_back(name, samples);
            run.periods.push_back(period);
        }
    }
    EXPECT_EQ(archive.NextToken(), -1);
    return run;
}

int convert(const std::vector<std::string>& tokens, std::string* errors = nullptr, std::string* output = nullptr) {
    std::ostringstream stream;
    std::ostringstream out;
    const int code = Tesmar::convertTelemetryRun(tokens, out, stream);
    if (errors != nullptr)
        *errors = stream.str();
    if (output != nullptr)
        *output = out.str();
    return code;
}

// The names in a folder ending in ".tmp".
std::vector<std::string> temporariesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(Tesmar, SmallFileGivesGoldenRunFile) {
    TesmarFolders folders;
    writeBytes(folders.folder / "small.TMF", goldenSmallFile());
    ASSERT_EQ(convert({folders.folder / "small.TMF", "TopFuel", "0", "2000"}), 0);
    Bytes b;
    b.u8(0xDE).u8(0xC6).u8(0x45).u8(0xA7).i32(0).i32(1234);
    b.u8(20).text("Tarnwick\\TopFuel.kcg").f64(-kPeriod10Ms);  // 65535 at index 1 reaches 2000
    b.i32(1).u8(5).text("Speed").f64(kPeriod10Ms).f64(0.0).u16(3).f32(1234.0f).f32(65535.0f).f32(0.0f);
    b.i32(0).u8(6).text("Driver").u8(3).text("Ann");
    b.i32(-1);
    EXPECT_EQ(readBytes(folders.run("TopFuel", 0)), b.data);
}

TEST(Tesmar, OneRunFilePerLapNamedByLapNumber) {
    TesmarFolders folders;
    writeTelemetry(folders.folder / "laps.TMF", 2, {1, 2, 3}, 4,
                   [](int c, int l, int s) { return static_cast<float>(100 * l + 10 * c + s); });
    ASSERT_EQ(convert({folders.folder / "laps.TMF", "TopFuel", "5", "5"}), 0);
    for (int lap = 1; lap <= 3; ++lap) {
        SCOPED_TRACE(lap);
        const RunFile run = readRun(folders.run("TopFuel", lap));
        EXPECT_EQ(run.headerValue, 1234);
        EXPECT_EQ(run.configuration, folders.root + "Tarnwick\\TopFuel.kcg");
        EXPECT_EQ(run.offset, 0.0);  // channel 5 does not exist
        ASSERT_EQ(run.channels.size(), 2u);
        EXPECT_EQ(run.channels[1].first, "ch1");
        const float base = static_cast<float>(100 * (lap - 1) + 10);
        EXPECT_EQ(run.channels[1].second, (std::vector<float>{base, base + 1, base + 2, base + 3}));
        EXPECT_EQ(run.periods[0], kPeriod10Ms);
        EXPECT_EQ(run.tags, (std::vector<std::pair<std::string, std::string>>{{"Track", "Tarnwick"}, {"Gear", "3"}}));
    }
    EXPECT_FALSE(std::filesystem::exists(folders.run("TopFuel", 0)));
    EXPECT_TRUE(std::filesystem::exists(folders.root + "Tarnwick/TopFuel/TopFuel_L001.kvx"));
}

// Lap numbers are padded to three digits, on both sides of each change in their width.
TEST(Tesmar, LapNumbersArePaddedToThreeDigits) {
    const struct {
        int lap;
        const char* suffix;
    } rows[] = {{1, "001"}, {9, "009"}, {10, "010"}, {12, "012"}, {99, "099"}, {100, "100"}, {123, "123"}};
    for (const auto& row : rows)
        EXPECT_EQ(Tesmar::lapSuffix(row.lap), row.suffix) << row.lap;
}

TEST(Tesmar, TimeOffsetTable) {
    struct Row {
        const char* index;
        const char* threshold;
        float reachingValue;  // channel 1 is 0 before sample 99, this from there on
        double offset;
    } rows[] = {
        {"1", "5", 4.6f, -99 * kPeriod10Ms},  // 4.6 + 0.5 truncates to 5
        {"1", "5", 4.4f, 0.0},                // never reaches
        {"0", "0", 9.0f, 0.0},                // both 0: no offset
        {"1", "", 9.0f, 0.0},                 // an empty token: no offset
        {"7", "5", 9.0f, 0.0},                // no such channel
        {"-1", "5", 9.0f, 0.0},
        {"1", "-3", 9.0f, 0.0},               // the first sample already reaches
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.index) + " " + row.threshold + " " + std::to_string(row.reachingValue));
        TesmarFolders folders;
        writeTelemetry(folders.folder / "o.TMF", 2, {0}, 120,
                       [&](int c, int, int s) { return c == 1 && s >= 99 ? row.reachingValue : 0.0f; });
        ASSERT_EQ(convert({folders.folder / "o.TMF", "ProStock", row.index, row.threshold}), 0);
        EXPECT_EQ(readRun(folders.run("ProStock", 0)).offset, row.offset);
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float samples[] = {nan, 1e30f, 3.0f};
    EXPECT_EQ(Tesmar::timeOffset(samples, 3, 5, 0.5), -0.5);
}

TEST(Tesmar, LapsAreCutTo8000Samples) {
    TesmarFolders folders;
    writeTelemetry(folders.folder / "long.TMF", 1, {0}, 8100, [](int, int, int s) { return static_cast<float>(s); });
    ASSERT_EQ(convert({folders.folder / "long.TMF", "TopFuel", "5", "5"}), 0);
    const RunFile run = readRun(folders.run("TopFuel", 0));
    ASSERT_EQ(run.channels[0].second.size(), 8000u);
    EXPECT_EQ(run.channels[0].second.back(), 7999.0f);
}

TEST(Tesmar, FileWithoutLapsWritesNothing) {
    TesmarFolders folders;
    const std::string file = folders.folder / "none.TMF";
    writeTelemetry(file, 1, {}, 0, [](int, int, int) { return 0.0f; });
    std::string errors;
    EXPECT_EQ(convert({file, "TopFuel", "5", "5"}, &errors), 0);
    EXPECT_EQ(errors, "tesmar: " + file + " holds no laps; nothing written\n");
    EXPECT_TRUE(std::filesystem::is_empty(folders.root + "Tarnwick/TopFuel"));
}

// What is not the game's telemetry is refused with a message naming it and exit -1, nothing
// written: a FIFO or a device is not opened and waited on (a FIFO with no writer held tesmar in
// its open for good), and a file of zeros, a header with no channels, does not "convert"
// silently.
TEST(Tesmar, WhatIsNotTelemetryIsRefusedByName) {
    TesmarFolders folders;
    const std::string fifo = folders.folder / "pipe.TMF";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string zeros = folders.folder / "zeros.TMF";
    writeBytes(zeros, std::vector<unsigned char>(64 * 1024, 0));
    struct Case {
        std::string file;
        std::string message;
    } cases[] = {
        {fifo, "tesmar: " + fifo + ": KorvexFileDataLoggerTmFile::_Load_from_disk: TM_ERROR__FILE_NOT_OPENED: " + fifo +
                   " is not a regular file\n"},
        {"/dev/zero", "tesmar: /dev/zero: KorvexFileDataLoggerTmFile::_Load_from_disk: TM_ERROR__FILE_NOT_OPENED: "
                      "/dev/zero is not a regular file\n"},
        {zeros, "tesmar: " + zeros + ": the file defines no channels, so it holds no telemetry; nothing written\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string errors;
        EXPECT_EQ(convert({c.file, "TopFuel", "5", "5"}, &errors), -1);
        EXPECT_EQ(errors, c.message);
        EXPECT_TRUE(std::filesystem::is_empty(folders.root + "Tarnwick/TopFuel"));
    }
}

// Lap keys 3, 4, 3 overwrote the first lap 3's run file and a key of -5 gave "_L00-5": both
// still convert, as the format allows, with a warning each. A sample period of 0 or below gives
// run files the viewer cannot open: the file is refused and nothing written.
TEST(Tesmar, DuplicateOrNegativeLapKeysAreWarnedAndBadSamplePeriodsRefused) {
    // The golden file with three laps over its three samples, keys as given.
    auto withLaps = [](const std::vector<int>& keys, int periodMs) {
        std::vector<unsigned char> bytes = goldenSmallFile();
        putI32At(bytes, 3412, periodMs);
        putI32At(bytes, 3988, static_cast<int>(keys.size()));
        std::vector<unsigned char> laps;
        for (int key : keys) {
            for (int v : {key, -1, -1, 0, 2})
                for (int b = 0; b < 4; ++b) laps.push_back(static_cast<unsigned char>(static_cast<unsigned>(v) >> (8 * b)));
        }
        bytes.erase(bytes.begin() + 3992, bytes.begin() + 4012);
        bytes.insert(bytes.begin() + 3992, laps.begin(), laps.end());
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<int> keys;
        int periodMs;
        std::vector<std::string> warnings;
        int exitCode = 0;
    } cases[] = {
        {"plain", {1, 2}, 10, {}},
        {"repeated key", {3, 4, 3}, 10,
         {"tesmar: warning: lap key 3 appears again at lap 2; ROOT/Tarnwick/TopFuel/TopFuel_L003.kvx is written over\n"}},
        {"negative key", {-5}, 10,
         {"tesmar: warning: lap 0 has the negative lap key -5; it is written as ROOT/Tarnwick/TopFuel/TopFuel_L00-5.kvx\n"}},
        {"zero period", {1}, 0, {"LAPS: the sample period is 0 ms, so the samples have no times; nothing written\n"}, -1},
        {"negative period", {1}, -10,
         {"LAPS: the sample period is -10 ms, so the samples have no times; nothing written\n"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TesmarFolders folders;
        writeBytes(folders.folder / "laps.TMF", withLaps(c.keys, c.periodMs));
        std::string errors;
        const std::string file = folders.folder / "laps.TMF";
        EXPECT_EQ(convert({file, "TopFuel", "5", "5"}, &errors), c.exitCode);
        std::string expected;
        for (const std::string& w : c.warnings) expected += w;
        const std::size_t laps = expected.find("LAPS");
        if (laps != std::string::npos) expected.replace(laps, 4, "tesmar: " + file);
        // Run files are named in the system's form, under the data root.
        const std::size_t root = expected.find("ROOT/");
        if (root != std::string::npos) expected.replace(root, 5, folders.root);
        EXPECT_EQ(errors, expected);
        for (int key : c.keys) EXPECT_EQ(std::filesystem::exists(folders.run("TopFuel", key)), c.exitCode == 0) << key;
    }
}

// The viewer finds a run's channels by name: a telemetry file with two channels of one name is
// refused before a run file is written, rather than giving files the viewer refuses.
TEST(Tesmar, RepeatedChannelNameIsRefused) {
    TesmarFolders folders;
    const std::string file = folders.folder / "twice.TMF";
    writeTelemetry(file, {"Speed", "EngineRPM", "Speed"}, {1}, 3, [](int c, int, int) { return static_cast<float>(c); });
    std::string errors;
    EXPECT_EQ(convert({file, "TopFuel", "5", "5"}, &errors), -1);
    EXPECT_EQ(errors, "tesmar: " + file + ": the channel name \"Speed\" is used twice; nothing written\n");
    EXPECT_TRUE(std::filesystem::is_empty(folders.root + "Tarnwick/TopFuel"));
}

// A reader error ends the program with -1 and its text, instead of escaping the entry.
TEST(Tesmar, ReaderErrorsAreReportedAndExitMinusOne) {
    TesmarFolders folders;
    std::string errors;
    EXPECT_EQ(convert({folders.folder / "missing.TMF", "TopFuel", "5", "5"}, &errors), -1);
    const std::string missing = folders.folder / "missing.TMF";
    EXPECT_EQ(errors, "tesmar: " + missing + ": KorvexFileDataLoggerTmFile::_Load_from_disk: TM_ERROR__FILE_NOT_OPENED: " +
                          missing + " cannot be opened\n");
    std::vector<unsigned char> damaged = goldenSmallFile();
    putI32At(damaged, 3988, 101);
    writeBytes(folders.folder / "damaged.TMF", damaged);
    EXPECT_EQ(convert({folders.folder / "damaged.TMF", "TopFuel", "5", "5"}, &errors), -1);
    EXPECT_NE(errors.find("too many lap records requested"), std::string::npos);
}

// A failure on a later lap keeps the earlier run files and leaves no partial one.
TEST(Tesmar, FailedLapKeepsEarlierFilesAndLeavesNoPartial) {
    TesmarFolders folders;
    writeTelemetry(folders.folder / "laps.TMF", 1, {1, 2}, 3, [](int, int, int s) { return static_cast<float>(s); });
    std::filesystem::create_directories(folders.run("TopFuel", 2) + "/blocked");
    std::string errors;
    EXPECT_EQ(convert({folders.folder / "laps.TMF", "TopFuel", "5", "5"}, &errors), -1);
    EXPECT_FALSE(errors.empty());
    EXPECT_EQ(readRun(folders.run("TopFuel", 1)).channels.size(), 1u);
    EXPECT_TRUE(temporariesIn(folders.root + "Tarnwick/TopFuel").empty());

    // A missing class folder: code 2 with the path, nothing written.
    EXPECT_EQ(convert({folders.folder / "laps.TMF", "Funny", "5", "5"}, &errors), -1);
    EXPECT_NE(errors.find("Could not open file " + folders.root + "Tarnwick/Funny/Funny_L001.kvx"), std::string::npos);
}

// Laps are converted on several threads at once, but a failing lap still ends the conversion
// in lap order: the laps before it are completed, the failing one and every later one leave no
// file and no temporary, and only the failing lap's error is reported.
TEST(Tesmar, AFailingLapAmongManyKeepsOnlyTheLapsBeforeIt) {
    TesmarFolders folders;
    std::vector<int> keys;
    for (int key = 1; key <= 40; ++key)
        keys.push_back(key);
    writeTelemetry(folders.folder / "laps.TMF", 2, keys, 50,
                   [](int c, int lap, int s) { return static_cast<float>(1000 * lap + 10 * s + c); });
    // Lap 17's temporary cannot be created: a folder stands under its name.
    const std::string blocked = VykPlatform::temporaryNameFor(folders.run("TopFuel", 17));
    std::filesystem::create_directories(blocked);
    std::string errors;
    EXPECT_EQ(convert({folders.folder / "laps.TMF", "TopFuel", "5", "5"}, &errors), -1);
    EXPECT_EQ(errors, "tesmar: Could not open file " + blocked + ": File exists\n");
    for (int key : keys) {
        SCOPED_TRACE(key);
        EXPECT_EQ(std::filesystem::exists(folders.run("TopFuel", key)), key < 17);
        if (key < 17) {
            const RunFile run = readRun(folders.run("TopFuel", key));
            ASSERT_EQ(run.channels.size(), 2u);
            EXPECT_EQ(run.channels[1].second[49], static_cast<float>(1000 * (key - 1) + 490 + 1));
        }
    }
    std::size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folders.root + "Tarnwick/TopFuel")) {
        ++entries;
        EXPECT_TRUE(entry.path() == blocked || entry.path().extension() == ".kvx") << entry.path();
    }
    EXPECT_EQ(entries, 17u);  // laps 1 to 16 and the folder in lap 17's way
}

// A run file already on disk in other letter case is the lap's run file: it is replaced and
// keeps its spelling, with no second file beside it.
TEST(Tesmar, ARunFileSpelledOtherwiseOnDiskIsReplaced) {
    TesmarFolders folders;
    writeTelemetry(folders.folder / "laps.TMF", 1, {1, 2}, 3, [](int, int lap, int s) { return 10.0f * lap + s; });
    const std::string upper = folders.root + "Tarnwick/TopFuel/TOPFUEL_L001.KVX";
    writeBytes(upper, {1, 2, 3});
    EXPECT_EQ(convert({folders.folder / "laps.TMF", "TopFuel", "5", "5"}), 0);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folders.root + "Tarnwick/TopFuel"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"TOPFUEL_L001.KVX", "TopFuel_L002.kvx"}));
    EXPECT_EQ(readRun(upper).channels.at(0).second, (std::vector<float>{0.0f, 1.0f, 2.0f}));
}

// The class token becomes a folder and file name: one plain component only.
TEST(Tesmar, ClassTokenMustBeOnePlainName) {
    TesmarFolders folders;
    writeBytes(folders.folder / "small.TMF", goldenSmallFile());
    for (const char* bad : {"", ".", "..", "..\\..\\x", "a/b", "c:x", "Top\nFuel"}) {
        SCOPED_TRACE(bad);
        std::string errors;
        EXPECT_EQ(convert({folders.folder / "small.TMF", bad, "5", "5"}, &errors), -1);
        EXPECT_NE(errors.find("one plain name"), std::string::npos);
    }
    EXPECT_TRUE(Tesmar::isPlainName("TopFuel"));
}

// A data folder named relative to the current folder was passed over without a word and the
// laps went to the folder beside the program: it is refused with its reason before anything is
// written, the converter ending with -1 (the game tells its last line).
TEST(Tesmar, ARelativeDataFolderIsRefusedWithItsReason) {
    TesmarFolders folders;
    writeTelemetry(folders.folder / "laps.TMF", 1, {1}, 3, [](int, int, int s) { return static_cast<float>(s); });
    for (const char* relative : {"KorvexData", "./KorvexData/", "../x"}) {
        SCOPED_TRACE(relative);
        setenv("VYK_KORVEX_DATA", relative, 1);
        std::string errors;
        EXPECT_EQ(convert({folders.folder / "laps.TMF", "TopFuel", "5", "5"}, &errors), -1);
        EXPECT_EQ(errors, std::string("tesmar: VYK_KORVEX_DATA is \"") + relative +
                              "\", a relative name; the data folder must be given by its full name (starting with /)"
                              "; nothing written\n");
        EXPECT_EQ(VykPlatform::korvexDataFolder("/opt/velthar/"), "") << "never the folder beside the programs";
    }
    setenv("VYK_KORVEX_DATA", folders.root.c_str(), 1);
    EXPECT_EQ(convert({folders.folder / "laps.TMF", "TopFuel", "5", "5"}), 0);
    EXPECT_TRUE(std::filesystem::exists(folders.run("TopFuel", 1)));
    EXPECT_EQ(VykPlatform::korvexDataProblem(), "");
}

// Started without arguments it says how to call it instead of converting nothing successfully.
TEST(Tesmar, MissingTelemetryFileIsAUsageError) {
    std::string errors;
    EXPECT_EQ(convert({}, &errors), -1);
    EXPECT_EQ(errors, "usage: tesmar <telemetry file> <class> <channel index> <threshold>\n");
}

// The program as the game runs it: from the tool folder, with the telemetry file relative.
TEST(Tesmar, ProgramRunAsTheGameRunsIt) {
    TesmarFolders folders;
    std::filesystem::create_directories(folders.folder / "Logs");
    std::filesystem::create_directories(folders.folder / "Korvex");
    // Six channels; channel 5 (the chosen one) reaches 5 at sample 36 (4.5 + 0.5).
    writeTelemetry(folders.folder / "Logs/TM_User.TMF", 6, {0}, 60,
                   [](int c, int, int s) { return c == 5 ? 0.125f * static_cast<float>(s) : static_cast<float>(c); });
    VykPlatform::ChildProcess tesmar;
    ASSERT_TRUE(tesmar.start(tesmarPath(), {"tesmar", "..\\Logs\\TM_User.TMF", "TopFuel", "5", "5"},
                             folders.folder / "Korvex"));
    EXPECT_EQ(tesmar.waitForExit(), 0);
    const RunFile run = readRun(folders.run("TopFuel", 0));
    ASSERT_EQ(run.channels.size(), 6u);
    EXPECT_EQ(run.channels[3].first, "ch3");
    EXPECT_EQ(run.channels[3].second, std::vector<float>(60, 3.0f));
    EXPECT_EQ(run.offset, -36 * kPeriod10Ms);
    EXPECT_EQ(run.tags.size(), 2u);
    EXPECT_EQ(run.configuration, folders.root + "Tarnwick\\TopFuel.kcg");

    VykPlatform::ChildProcess failing;
    ASSERT_TRUE(failing.start(tesmarPath(), {"tesmar", "..\\Logs\\Missing.TMF", "TopFuel", "5", "5"},
                              folders.folder / "Korvex"));
    EXPECT_EQ(failing.waitForExit(), 255);
}

// "--help" prints the usage on the output and ends with 0, in the program too.
TEST(Tesmar, HelpPrintsTheUsage) {
    for (const char* help : {"--help", "-h"}) {
        std::string errors;
        std::string output;
        EXPECT_EQ(convert({help}, &errors, &output), 0) << help;
        EXPECT_EQ(output.rfind("usage: tesmar <telemetry file> <class> <channel index> <threshold>\n", 0), 0u);
        EXPECT_TRUE(errors.empty()) << errors;
    }
    TempFolder folder;
    VykPlatform::ChildProcess tesmar;
    ASSERT_TRUE(tesmar.start(tesmarPath(), {"tesmar", "--help"}, folder.path(), folder / "out.txt"));
    EXPECT_EQ(tesmar.waitForExit(), 0);
    const std::vector<unsigned char> out = readBytes(folder / "out.txt");
    EXPECT_EQ(std::string(out.begin(), out.end()).rfind("usage: tesmar", 0), 0u);
}

// A temporary name that is taken is refused, whatever stands there: a FIFO is neither opened
// (which would wait for a reader for ever) nor removed.
TEST(Tesmar, ATakenTemporaryNameIsRefusedNotOpened) {
    TesmarFolders folders;
    writeTelemetry(folders.folder / "laps.TMF", 1, {1}, 3, [](int, int, int s) { return static_cast<float>(s); });
    const std::string temporary = VykPlatform::temporaryNameFor(folders.run("TopFuel", 1));
    ASSERT_EQ(::mkfifo(temporary.c_str(), 0600), 0);
    std::string errors;
    EXPECT_EQ(convert({folders.folder / "laps.TMF", "TopFuel", "5", "5"}, &errors), -1);
    // The message names the file in the way, not the run file, which is not there.
    EXPECT_EQ(errors, "tesmar: Could not open file " + temporary + ": File exists\n");
    struct stat status {};
    ASSERT_EQ(::lstat(temporary.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    EXPECT_FALSE(std::filesystem::exists(folders.run("TopFuel", 1)));
}

// On a full disk (a file-size limit here) the error names the run file and the cause; no run
// file and no temporary stay.
TEST(Tesmar, AFullDiskNamesTheFileAndTheCause) {
    TesmarFolders folders;
    // Twelve channels of 8000 samples: 384 KB, past the archive's 256 KiB buffer.
    writeTelemetry(folders.folder / "big.TMF", 12, {1}, 8000, [](int c, int, int s) { return static_cast<float>(c + s); });
    const std::string telemetry = folders.folder / "big.TMF";
    const std::string run = folders.run("TopFuel", 1);
    const int result = VykTest::runWithFileSizeLimit(64 * 1024, [&] {
        std::string errors;
        const int code = convert({telemetry, "TopFuel", "5", "5"}, &errors);
        const std::string expected = "tesmar: " + run + ": Write to the archive's file failed: File too large\n";
        if (code == -1 && errors == expected)
            return true;
        std::fprintf(stderr, "code %d, errors: %s", code, errors.c_str());
        return false;
    });
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(std::filesystem::exists(run));
    EXPECT_TRUE(temporariesIn(folders.root + "Tarnwick/TopFuel").empty());
}

// A run starts by removing the run-file temporaries of runs that have ended (killed before they
// could remove them), and of this process when it is not writing them; one of a process that
// still runs, another file's, and anything but a regular file stay.
TEST(Tesmar, TemporariesOfEndedRunsAreRemovedByTheNextRun) {
    TesmarFolders folders;
    writeTelemetry(folders.folder / "laps.TMF", 1, {1}, 3, [](int, int, int s) { return static_cast<float>(s); });
    const std::string folder = folders.root + "Tarnwick/TopFuel/";
    // No process has an id as large as the system's limit.
    const std::vector<unsigned char> limit = readBytes("/proc/sys/kernel/pid_max");
    const std::string ended = std::to_string(std::atol(std::string(limit.begin(), limit.end()).c_str()));
    const std::string running = std::to_string(::getppid());
    const std::string self = std::to_string(::getpid());
    struct Case {
        std::string name;
        bool kept;
    } cases[] = {{"TopFuel_L002.kvx." + ended + ".tmp", false},
                 {"TOPFUEL_L003.KVX." + ended + ".tmp", false},
                 {"TopFuel_L004.kvx.tmp", false},  // the form written before temporaries named their process
                 {"TopFuel_L005.kvx." + self + ".tmp", false},
                 {"TopFuel_L006.kvx." + running + ".tmp", true},
                 {"notes.txt." + ended + ".tmp", true},
                 {"TopFuel_L007.kvx.x" + ended + ".tmp", true},
                 {"TopFuel_L008.kvx", true}};
    for (const Case& c : cases)
        writeBytes(folder + c.name, {1, 2, 3});
    const std::string fifo = folder + "TopFuel_L009.kvx." + ended + ".tmp";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(convert({folders.folder / "laps.TMF", "TopFuel", "5", "5"}), 0);
    for (const Case& c : cases)
        EXPECT_EQ(std::filesystem::exists(folder + c.name), c.kept) << c.name;
    EXPECT_TRUE(std::filesystem::exists(fifo));
    EXPECT_EQ(readRun(folders.run("TopFuel", 1)).channels.size(), 1u);
}

// SIGTERM in the middle of a conversion ends the program by that signal and takes the run
// files' temporaries with it; the laps' run files are all there or as they were.
TEST(Tesmar, SigtermLeavesNoTemporaries) {
    TesmarFolders folders;
    std::vector<int> keys;
    for (int key = 1; key <= 40; ++key)
        keys.push_back(key);
    writeTelemetry(folders.folder / "laps.TMF", 8, keys, 2000,
                   [](int c, int lap, int s) { return static_cast<float>(lap + c + s); });
    const std::string folder = folders.root + "Tarnwick/TopFuel";
    VykPlatform::ChildProcess tesmar;
    ASSERT_TRUE(tesmar.start(tesmarPath(), {"tesmar", folders.folder / "laps.TMF", "TopFuel", "5", "5"}, folder,
                             folders.folder / "tesmar.txt"));
    bool signalled = false;
    while (!tesmar.waitForEnd(0)) {
        if (!temporariesIn(folder).empty()) {
            signalled = ::kill(tesmar.getId(), SIGTERM) == 0;
            break;
        }
    }
    const int code = tesmar.waitForExit();
    EXPECT_TRUE(code == 128 + SIGTERM || (code == 0 && !signalled)) << code;
    EXPECT_EQ(temporariesIn(folder), std::vector<std::string>{});
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(readRun(entry.path().string()).channels.size(), 8u) << entry.path();
}
