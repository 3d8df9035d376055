#pragma once
// The cartridge loggers' converter: what a cartridge logger recorded (uploaded through the
// memory reader, or kept in a data file of the older set-up program) becomes channels, page
// values and time events of the run document.
//
// Configuration image (4530 bytes, floats 32-bit little-endian): 64 channel records of 66
// bytes at 40 + 66k (name[20], unit[6], data type, subtype, points in1, out1, in2, out2 at 30,
// RPM scale at 48), then the upload area (descriptor count at 4264). Notes area (18860 bytes,
// version-2 files): six screens of six pages at 40 + 3140s + 520p, each a title[20], ten
// labels[25] at 20 and ten answers[25] at 270.
//
// Descriptors (least significant byte first): data type (bit 7: long form), subtype, rate
// (16-bit, or 32-bit in the long form), count (16-bit at 4, or 32-bit at 6).
//
// [x] the image's channels, notes pages as tag pages, every record kind and data type
// [x] a descriptor count over the table's 100 slots is refused as a damaged image
//     (CKorvex_Error 3 in an upload, CRtIoError 60 for a data file) instead of overrunning it
// [x] a time-event record with a rate below 1 is refused (CRtIoError 62) rather than dividing
//     by 0; an RPM record with such a rate is converted and its values dropped, since its samples have no time step
// [x] labels and titles of notes pages have '<' and '>' replaced by '(' and ')' before they
//     enter page source, so a file cannot put tags (live links) into a page
// [x] a record's byte count is read in pieces, so a damaged count fails at the end of the
//     image or file instead of allocating what it names
// [x] a quote in a record's name becomes '_' in its channel's name too, as in the RATIO
//     arguments that name it, so a ratio over such a channel compiles instead of failing the
//     whole conversion with an unknown identifier
// [x] RATIO subtypes outside 1 to 23 give no channel, as subtype 0 does, instead of reading a
//     pair past the table
//
// Failures: CRtIoError (60 file type, 61 channel, 62 data type), CKorvex_Error (3 image ends,
// 4 record kind), CArchiveIoError for a data file that ends early.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CRt;
class CTagCompiler;

namespace KorvexChart {

class MemoryReader;

// One record's descriptor.
struct KorvexDescriptor {
    int type = 0;
    int subtype = 0;
    std::int32_t rate = 0;   // samples per second
    std::uint32_t count = 0;  // elements (bytes for text records)

    // Reads the fields of a descriptor's bytes (at least 10).
    static KorvexDescriptor Parse(const std::uint8_t* bytes);
};

// The run document's channel type of a data type (38 entries; "" for none).
const char* KorvexDataTypeName(int type);

class KorvexConverter {
public:
    enum : std::size_t {
        kImage = 4530,
        kNotes = 18860,
        kChannels = 64,
        kRecordBytes = 66,
        kSlots = 100,
        kSlotBytes = 26,
        kShortDescriptor = 10,
        kLongDescriptor = 26,
    };
    enum : int { kTextPair = 64, kTextList = 65, kTimeEvents = 66 };

    // pages receives the text records' values and the notes pages (may be null).
    KorvexConverter(CRt& run, CTagCompiler* pages);

    std::vector<std::uint8_t>& Image() { return m_Image; }
    std::vector<std::uint8_t>& Notes() { return m_Notes; }
    bool TemperatureNote() const { return m_bTempNote; }
    std::size_t RecordSize() const { return m_RecordSize; }

    // ---- the configuration image and notes pages ----
    // Exactly kImage bytes from data at pos (pos advances); false when fewer are left.
    bool ReadImageFromFile(const std::vector<std::uint8_t>& data, std::size_t& pos);
    void DefineChannelsFromImage();
    void ConvertNotesPages(CTagCompiler& pages) const;

    // ---- records ----
    // After the reader's header: the descriptor table and every record; `step` (may be empty)
    // is told the count first (as a negative number) and then each record done.
    void ReadUploadData(MemoryReader& reader, const std::function<void(int)>& step = {});
    // An old data file held in bytes; name is used in error texts.
    void ReadDataFile(const std::vector<std::uint8_t>& bytes, const std::string& name);
    void ConvertRecord(const KorvexDescriptor& d);

private:
    std::vector<std::uint8_t> readRaw(std::uint64_t count, std::size_t elementSize);
    void convertChannel(const KorvexDescriptor& d);
    void convertTimeEvents(const KorvexDescriptor& d);
    void convertText(const KorvexDescriptor& d);

    CRt& m_Run;
    CTagCompiler* m_pPages;
    std::vector<std::uint8_t> m_Image;
    std::vector<std::uint8_t> m_Notes;
    std::size_t m_RecordSize = kShortDescriptor;
    bool m_bTempNote = false;
    bool m_bDataFile = false;
    // Where raw bytes come from: the data file's bytes or the reader.
    std::function<void(std::uint8_t*, std::size_t)> m_Read;
};

} // namespace KorvexChart
