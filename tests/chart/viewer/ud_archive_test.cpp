// The run-file archive: bytes laid out from the format, string and count forms, path
// resolution, errors and their texts, and the abandoned writer.
#include "chart/viewer/ud_archive.h"
#include "telemetry/telemetry_test_local.h"

#include <cstdlib>
#include <filesystem>

using namespace VykTelemetryTest;

namespace {

// Points the data root at a private folder for the test's life.
class DataRoot {
public:
    // The last argument of setenv replaces a value that is already set. The object has to exist
    // before any archive with a relative path is opened, since such paths are resolved against
    // this variable.
    DataRoot() {
        setenv("VYK_KORVEX_DATA", folder.path().c_str(), 1);
        root = folder.path() + "/";
    }
    // The variable is cleared before the folder member is destroyed, so it does not outlive the
    // folder it points to.
    ~DataRoot() { unsetenv("VYK_KORVEX_DATA"); }
    TempFolder folder;
    std::string root;
};

// The common start of the run files built here: four identifying bytes, version 0, the header
// value 1234, the configuration path and the offset. The path length is written as a single byte,
// so this helper suits paths shorter than 255 characters; longer ones use another length form.
Bytes header(const std::string& configuration, double offset) {
    Bytes b;
    b.u8(0xDE).u8(0xC6).u8(0x45).u8(0xA7).i32(0).i32(1234);
    b.u8(static_cast<unsigned>(configuration.size())).text(configuration).f64(offset);
    return b;
}

} // namespace

// The same Channel and Tag calls serve for writing and reading, which is why they take named
// variables and not literals. On disk the order differs from the argument order: name, period,
// second, then the sample count and the samples.
TEST(RunFileArchive, WrittenBytesFollowTheFormat) {
    DataRoot data;
    int headerValue = 1234;
    std::string configuration = "Tarnwick\\TopFuel.kcg";
    double offset = -0.25;
    {
        CUDataArchive archive("run.kvx", CUDataArchive::kWrite, headerValue, configuration, offset);
        std::string name = "Speed";
        double period = 0.01;
        double second = 0.0;
        std::vector<float> samples = {1.0f, -2.5f};
        archive.Channel(name, period, samples, second);
        std::string empty = "Empty";
        std::vector<float> none;
        archive.Channel(empty, period, none, second);
        std::string tag = "Driver";
        std::string value = "Ann";
        archive.Tag(tag, value);
        // Close adds the end token -1 and puts the finished file under its real name. Until then
        // the data sits in run.kvx.tmp, which must be gone afterwards.
        archive.Close();
    }
    Bytes b = header("Tarnwick\\TopFuel.kcg", -0.25);
    b.i32(1).u8(5).text("Speed").f64(0.01).f64(0.0).u16(2).f32(1.0f).f32(-2.5f);
    // A channel without samples is still a full record with a count of 0.
    b.i32(1).u8(5).text("Empty").f64(0.01).f64(0.0).u16(0);
    b.i32(0).u8(6).text("Driver").u8(3).text("Ann");
    b.i32(-1);
    EXPECT_EQ(readBytes(data.root + "run.kvx"), b.data);
    EXPECT_FALSE(std::filesystem::exists(data.root + "run.kvx.tmp"));
}

TEST(RunFileArchive, ReadsRecordsInAnyOrder) {
    DataRoot data;
    Bytes b = header("Tarnwick\\ProStock.kcg", 1.5);
    b.i32(0).u8(1).text("a").u8(1).text("b");
    b.i32(1).u8(1).text("c").f64(0.025).f64(7.0).u16(1).f32(3.0f);
    // Both strings are empty; the record must still come back as a tag and not end the reading.
    b.i32(0).u8(0).u8(0);
    b.i32(-1);
    writeBytes(data.root + "any.kvx", b.data);
    int headerValue = 0;
    std::string configuration;
    double offset = 0.0;
    // Blanks around the file name are trimmed before it is looked up.
    CUDataArchive archive("  any.kvx ", CUDataArchive::kRead, headerValue, configuration, offset);
    EXPECT_EQ(headerValue, 1234);
    // The file holds the path relative to the data root, and reading puts the root in front. The
    // backslash inside it stays as it was.
    EXPECT_EQ(configuration, data.root + "Tarnwick\\ProStock.kcg");
    EXPECT_EQ(offset, 1.5);
    std::vector<std::string> seen;
    // NextToken does not use up the token: repeated calls give the same record kind until Tag or
    // Channel has read that record. The loop depends on this, as it asks up to three times per
    // record.
    while (archive.NextToken() == 0 || archive.NextToken() == 1) {
        std::string name, value;
        if (archive.NextToken() == 0) {
            archive.Tag(name, value);
            seen.push_back("tag " + name + "=" + value);
        } else {
            double period = 0.0, second = 0.0;
            std::vector<float> samples;
            archive.Channel(name, period, samples, second);
            EXPECT_EQ(period, 0.025);
            EXPECT_EQ(samples, std::vector<float>{3.0f});
            seen.push_back("channel " + name);
        }
    }
    EXPECT_EQ(archive.NextToken(), -1);
    EXPECT_EQ(seen, (std::vector<std::string>{"tag a=b", "channel c", "tag ="}));
}

// Lengths have several forms. A string up to 254 characters takes one byte; from 255 on, 0xFF is
// followed by a 16-bit length. A sample count is 16 bits, and 0xFFFF there announces a 32-bit
// count. The values 254, 255, 300 and 70000 fall on both sides of these limits.
TEST(RunFileArchive, StringAndCountForms) {
    DataRoot data;
    int headerValue = 1;
    std::string configuration(300, 'k');
    double offset = 0.0;
    const std::string name254(254, 'a');
    const std::string name255(255, 'b');
    std::vector<float> many(70000, 0.5f);
    {
        CUDataArchive archive("forms.kvx", CUDataArchive::kWrite, headerValue, configuration, offset);
        std::string a = name254, b = name255;
        archive.Tag(a, b);
        double period = 0.01, second = 0.0;
        std::string c = "many";
        archive.Channel(c, period, many, second);
        archive.Close();
    }
    const std::vector<unsigned char> bytes = readBytes(data.root + "forms.kvx");
    // The 300-character path: 0xFF then a u16.
    EXPECT_EQ(bytes[12], 0xFF);
    EXPECT_EQ(bytes[13] | bytes[14] << 8, 300);
    // 15 bytes up to the path text (12 of fixed header, 3 of length), the 300 characters, the
    // 8-byte offset and the 4-byte record kind. This is the length byte of the tag's name.
    std::size_t at = 15 + 300 + 8 + 4;
    EXPECT_EQ(bytes[at], 254);
    at += 1 + 254;
    EXPECT_EQ(bytes[at], 0xFF);
    EXPECT_EQ(bytes[at + 1] | bytes[at + 2] << 8, 255);
    // Steps over the second string, the next record kind, the name "many" with its length byte,
    // and the two doubles for period and second, which leads to the sample count.
    at += 3 + 255 + 4 + 1 + 4 + 16;
    // 70000 samples: the long count form.
    EXPECT_EQ(bytes[at], 0xFF);
    EXPECT_EQ(bytes[at + 1], 0xFF);
    // Only the low three bytes are compared; 70000 is 0x011170, so they hold the whole value.
    EXPECT_EQ(bytes[at + 2] | bytes[at + 3] << 8 | bytes[at + 4] << 16, 70000);

    std::string readConfiguration;
    CUDataArchive reader("forms.kvx", CUDataArchive::kRead, headerValue, readConfiguration, offset);
    std::string a, b;
    reader.Tag(a, b);
    EXPECT_EQ(a, name254);
    EXPECT_EQ(b, name255);
    std::string c;
    double period, second;
    std::vector<float> samples;
    reader.Channel(c, period, samples, second);
    EXPECT_EQ(samples.size(), 70000u);

    // The 16-bit character form is read and made 8-bit.
    UDataByteArchive wide(Bytes().u8(0xFF).u16(0xFFFE).u8(3).u16('K').u16('v').u16(0x263A).data);
    // 0xFF and 0xFFFE announce 16-bit characters, then comes the length of 3. U+263A has no 8-bit
    // form here and turns into a question mark.
    EXPECT_EQ(wide.readString(), "Kv?");
}

// Around the 16-bit length's top: 0xFFFD still fits it, but 0xFFFE is the marker of the 16-bit
// character form and must take the 32-bit length, or a reader reads the text as wide characters.
TEST(RunFileArchive, LengthsAtTheTopOfTheShortFormTakeTheLongForm) {
    DataRoot data;
    int headerValue = 1;
    std::string configuration;
    double offset = 0.0;
    const std::string marker(0xFFFE, 'm'), below(0xFFFD, 'b');
    {
        CUDataArchive archive("top.kvx", CUDataArchive::kWrite, headerValue, configuration, offset);
        std::string a = marker, b = below;
        archive.Tag(a, b);
        archive.Close();
    }
    const std::vector<unsigned char> bytes = readBytes(data.root + "top.kvx");
    const std::size_t at = 13 + 8 + 4;  // after the header, the empty path, the offset, the record kind
    // The iterator ranges below reach this far into the file. ASSERT stops the test on a short
    // file, where EXPECT would go on and read past the end.
    ASSERT_GT(bytes.size(), at + 7 + 0xFFFE + 3);
    // 0xFF, then 0xFFFF, then the 32-bit length 0x0000FFFE with its low byte first: seven bytes
    // before the text.
    EXPECT_EQ((std::vector<unsigned char>(bytes.begin() + at, bytes.begin() + at + 7)),
              (std::vector<unsigned char>{0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}));
    const std::size_t second = at + 7 + 0xFFFE;
    // One character fewer and the 16-bit form is still used: 0xFF and then 0xFFFD, low byte first.
    EXPECT_EQ((std::vector<unsigned char>(bytes.begin() + second, bytes.begin() + second + 3)),
              (std::vector<unsigned char>{0xFF, 0xFD, 0xFF}));
    std::string readConfiguration;
    CUDataArchive reader("top.kvx", CUDataArchive::kRead, headerValue, readConfiguration, offset);
    std::string a, b;
    reader.Tag(a, b);
    EXPECT_EQ(a, marker);
    EXPECT_EQ(b, below);
}

// Blanks and tabs at the ends are removed first. The data root then goes in front unless the path
// begins with a slash, a backslash or a drive letter and colon. An empty path and a single
// character, such as "x", stay without the root. Backslashes are kept, so "TopFuel\TopFuel.kcg"
// becomes "/data/TopFuel\TopFuel.kcg".
TEST(RunFileArchive, PathResolution) {
    struct Row {
        const char* path;
        const char* resolved;
    } rows[] = {
        {"TopFuel\\TopFuel.kcg", "/data/TopFuel\\TopFuel.kcg"},
        {"  TopFuel.kcg\t", "/data/TopFuel.kcg"},
        {"c:\\cfg\\x.kcg", "c:\\cfg\\x.kcg"},
        {"\\cfg\\x.kcg", "\\cfg\\x.kcg"},
        {"/abs/x.kcg", "/abs/x.kcg"},
        {"x", "x"},
        {" y ", "y"},
        {"", ""},
    };
    for (const Row& row : rows) {
        // ResolvePath changes the string in place, so each row needs its own copy.
        std::string path = row.path;
        CUDataArchive::ResolvePath(path, "/data/");
        EXPECT_EQ(path, row.resolved) << row.path;
    }
}

TEST(RunFileArchive, ErrorsAndTheirTexts) {
    struct Row {
        int code;
        const char* text;
    } rows[] = {
        {0, "No Error"}, {1, "Unknown file mode"}, {2, "Could not open file f.kvx"},
        {3, "File ID mismatch in file f.kvx"}, {4, "File version mismatch in file f.kvx"}, {5, "Token Mismatch"},
        {6, "Cannot find data directory"}, {7, "Unknown token in file"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CUData_Error(row.code, "f.kvx").description(), row.text);
    std::string unchanged = "kept";
    // A code without a text leaves the caller's string alone instead of emptying it.
    CUData_Error(8).Description(unchanged);
    EXPECT_EQ(unchanged, "kept");

    DataRoot data;
    int headerValue = 0;
    std::string configuration;
    double offset = 0.0;
    // Opens an archive and gives the error code, or 0 when it opens. Mode 1 reads and 0 writes.
    // Other exception types pass through and fail the test.
    auto codeOf = [&](const std::string& path, int mode) {
        try {
            CUDataArchive archive(path.c_str(), mode, headerValue, configuration, offset);
            return 0;
        } catch (const CUData_Error& error) {
            return error.getCode();
        }
    };
    // Here the first four bytes already differ, which is code 3. The next file has the right
    // identifying bytes but version 1, so it gets past that check and fails with 4.
    writeBytes(data.root + "container.kvx", Bytes().u32le(0x3504075C).i32(0).data);
    Bytes version = Bytes().u8(0xDE).u8(0xC6).u8(0x45).u8(0xA7).i32(1);
    writeBytes(data.root + "v1.kvx", version.data);
    EXPECT_EQ(codeOf("container.kvx", 1), 3);
    EXPECT_EQ(codeOf("v1.kvx", 1), 4);
    EXPECT_EQ(codeOf("missing.kvx", 1), 2);
    // Expecting a failure means the backslash counts as a folder separator. As an ordinary
    // character of a file name it would let the file be created in the data root.
    EXPECT_EQ(codeOf("no-such-folder\\x.kvx", 0), 2);
    EXPECT_EQ(codeOf("v1.kvx", 2), 1);
    try {
        CUDataArchive archive("v1.kvx", 1, headerValue, configuration, offset);
    } catch (const CUData_Error& error) {
        // The text names the resolved path, not the short name that was passed in.
        EXPECT_EQ(error.description(), "File version mismatch in file " + data.root + "v1.kvx");
    }
    // Through the viewer's form the file name is what the caller gives.
    UDataByteArchive memory(std::vector<unsigned char>(version.data));
    try {
        CUDataArchive archive(memory, "open archive", headerValue, configuration, offset);
        ADD_FAILURE();
    } catch (const CUData_Error& error) {
        EXPECT_EQ(error.description(), "File version mismatch in file open archive");
    }
    // Asking for the wrong record.
    writeBytes(data.root + "tags.kvx", header("c", 0.0).i32(0).u8(1).text("n").u8(1).text("v").i32(-1).data);
    // Opening succeeds, since the header is correct. The first record is a tag, so the Channel
    // call below finds the wrong token and throws code 5.
    CUDataArchive reader("tags.kvx", 1, headerValue, configuration, offset);
    std::string name;
    double period, second;
    std::vector<float> samples;
    try {
        reader.Channel(name, period, samples, second);
        ADD_FAILURE();
    } catch (const CUData_Error& error) {
        EXPECT_EQ(error.getCode(), 5);
    }

    unsetenv("VYK_KORVEX_DATA");
    // The data folder is checked before the file, hence code 6 and not 2. The DataRoot destructor
    // clears this value too.
    setenv("VYK_KORVEX_DATA", (data.root + "absent").c_str(), 1);
    EXPECT_EQ(codeOf("v1.kvx", 1), 6);
}

// Counts and lengths from the file are checked against the bytes left before any allocation.
TEST(RunFileArchive, HugeCountsInShortFilesAreRefused) {
    DataRoot data;
    // In order: a sample count of 0xFFFFFFFF, a string length of 0x7FFFFFFF, three samples
    // announced with the bytes of one, and a file that ends inside the identifying bytes. The last
    // one throws from the constructor, the others while their record is read.
    const std::vector<std::vector<unsigned char>> files = {
        header("c", 0.0).i32(1).u8(1).text("n").f64(0.0).f64(0.0).u16(0xFFFF).u32le(0xFFFFFFFF).data,
        header("c", 0.0).i32(0).u8(0xFF).u16(0xFFFF).u32le(0x7FFFFFFF).data,
        header("c", 0.0).i32(1).u8(1).text("n").f64(0.0).f64(0.0).u16(3).f32(1.0f).data,
        Bytes().u8(0xDE).u8(0xC6).data,
    };
    for (std::size_t i = 0; i < files.size(); ++i) {
        writeBytes(data.root + "short.kvx", files[i]);
        int headerValue;
        std::string configuration, name, value;
        double offset, period, second;
        std::vector<float> samples;
        EXPECT_THROW(
            {
                CUDataArchive archive("short.kvx", 1, headerValue, configuration, offset);
                if (archive.NextToken() == 0)
                    archive.Tag(name, value);
                else
                    archive.Channel(name, period, samples, second);
            },
            UDataArchiveIoError)
            << "file " << i;
    }
}

// A writer abandoned by an error writes no end token and leaves no file that looks complete.
TEST(RunFileArchive, AbandonedWriterLeavesNoPartialFile) {
    DataRoot data;
    // Stands for an earlier recording under the same name, which a failed write must not damage.
    writeBytes(data.root + "lap.kvx", {9, 9});
    try {
        int headerValue = 1234;
        std::string configuration = "c";
        double offset = 0.0;
        CUDataArchive archive("lap.kvx", 0, headerValue, configuration, offset);
        std::string name = "n";
        double period = 0.01, second = 0.0;
        std::vector<float> samples(10, 1.0f);
        archive.Channel(name, period, samples, second);
        // Leaves the block without Close, so the archive's destructor runs while the exception
        // passes through. It has to discard the temporary file and must not finish it.
        throw std::runtime_error("failure while writing");
    } catch (const std::runtime_error&) {
    }
    // The old bytes are intact because the writer had put its data in lap.kvx.tmp.
    EXPECT_EQ(readBytes(data.root + "lap.kvx"), (std::vector<unsigned char>{9, 9}));
    EXPECT_FALSE(std::filesystem::exists(data.root + "lap.kvx.tmp"));
}
