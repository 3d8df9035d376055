// Reads arbitrary bytes as the cartridge loggers' files and images: the first byte picks the
// form. 0: an old data file (version byte, configuration image, notes for version 2,
// descriptors, records) with its notes pages; 1: an old set-up file's run of configuration
// images, each becoming channels; 2: an upload's memory image after its header.
#include "chart/rundoc/rt.h"
#include "chart/rundoc/rt_io_error.h"
#include "chart/tagpages/pellam.h"
#include "chart/viewer/korvex_converter.h"
#include "chart/viewer/memory_reader.h"
#include "platform/mfc/message_host.h"
#include "platform/mfc/mfc_archive.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

class FuzzRun : public CRtDocument {
public:
    FuzzRun() {
        CRt::Add_All_Templates();
        SetMessageHost(&boxes);
    }
    ~FuzzRun() override { RemoveAll(); }
    VykPlatform::RecordingMessageHost boxes;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using KorvexChart::KorvexConverter;
    if (size < 1)
        return 0;
    const int form = data[0] % 3;
    const std::vector<std::uint8_t> bytes(data + 1, data + size);
    FuzzRun run;
    CPellam pages;
    KorvexConverter converter(run, &pages);
    try {
        if (form == 0) {
            converter.ReadDataFile(bytes, "fuzz.dat");
            converter.ConvertNotesPages(pages);
            run.Op_CompileAll_C();
            // Every tag in the notes pages is one the converter writes: labels, titles and
            // answers from the file make none.
            for (int k = 0; k < pages.Src_GetSize(); ++k) {
                const std::string text = pages.Src_GetAt(k);
                for (std::size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1))
                    if (text.compare(at, 7, "<TITLE>") != 0 && text.compare(at, 8, "</TITLE>") != 0 &&
                        text.compare(at, 5, "<TAB ") != 0 && text.compare(at, 7, "<INPUT ") != 0 &&
                        text.compare(at, 4, "<BR>") != 0)
                        __builtin_trap();
            }
        } else if (form == 1) {
            std::size_t pos = 0;
            while (converter.ReadImageFromFile(bytes, pos))
                converter.DefineChannelsFromImage();
        } else {
            // Channels the records can fill, and the time events they may add.
            run.Op_Add("TMEVENT", "Laps", "TimeEvent: [lap]", "", "", 0, 0, 0.0);
            run.Op_Add("TEMP", "Head", "ScaledBuffer: (0=>0,1=>1) [(0,2000),%-5.0lf,F]", "0.0", "", 0, 0, 0.0);
            run.Op_Add("VOLTAGE", "Oil", "ScaledBuffer: (0=>0,5=>100) [(0,100),%-5.2lf,PSI]", "0.0", "", 0, 0, 0.0);
            run.Op_Add("RPM", "Engine", "ScaledBuffer: (0=>0,1=>1) [(0,10000),%-5.0lf,RPM]", "0.0", "", 0, 0, 0.0);
            run.Op_CompileAll_AB();
            run.Op_CompileAll_C();
            KorvexChart::ByteBuffer buffer;
            buffer.m_Data = bytes;
            KorvexChart::MemoryReader reader(KorvexChart::MemoryReader::kBuffered, 0, &buffer, nullptr,
                                             [](const std::string&) {});
            converter.ReadUploadData(reader, [](int) {});
            run.Op_CompileAll_C();
        }
    } catch (const CRtIoError&) {
    } catch (const KorvexChart::CKorvex_Error&) {
    } catch (const CArchiveIoError&) {
    }
    return 0;
}
