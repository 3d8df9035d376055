#include "chart/viewer/tach_upload.h"

#include "chart/rundoc/rt.h"
#include "chart/rundoc/rt_aux_buffer.h"
#include "chart/rundoc/rt_io.h"
#include "chart/rundoc/rt_scaling.h"

#include <cstdio>
#include <cstring>

namespace KorvexChart {

namespace {

unsigned word(const std::uint8_t* p) { return (static_cast<unsigned>(p[0]) << 8) | p[1]; }

int digits(const std::uint8_t* p) {
    int v = 0;
    for (int i = 0; i < 2; ++i) v = v * 10 + (p[i] >= '0' && p[i] <= '9' ? p[i] - '0' : 0);
    return v;
}

} // namespace

TachUpload::~TachUpload() {
    if (m_LinesUp) m_Link.Port().SetControlLines(false);
}

int TachUpload::Banks(const std::uint8_t* header, const std::uint8_t* date) {
    const int yy = digits(date), month = digits(date + 2), day = digits(date + 4);
    const int year = yy > 90 ? 1900 + yy : 2000 + yy;
    const long key = 416L * year + 32L * month + day;
    return key >= 831846 ? header[94] + 1 : 1;
}

void TachUpload::findFrame(unsigned& block) {
    LinkPort& port = m_Link.Port();
    int rejected = 0;
    int run = 0;
    for (;;) {
        const std::uint8_t b = port.ReadByte();
        if (b == 0xC8) {
            if (run < 3) {
                ++run;
                continue;
            }
            ++rejected;  // a fourth 0xC8 is noise before the run
        } else if (run == 3) {
            const std::uint8_t complement = port.ReadByte();
            if (b + complement == 255) {
                block = b;
                return;
            }
            rejected += 5;
            run = 0;
        } else {
            rejected += run + 1;
            run = 0;
        }
        if (rejected > kMaxRejected) throw CSerial_Error(6, port.Name());
    }
}

TachData TachUpload::ReadTach() {
    LinkPort& port = m_Link.Port();
    std::ostream& progress = m_Link.Progress();
    ByteBuffer& buffer = m_Link.Buffer();
    buffer.Clear();
    buffer.Append(16384);
    buffer.Append(kBlocks * kBlock);
    std::uint8_t* memory = buffer.m_Data.data() + 16384;
    std::array<bool, kBlocks> received{};
    int count = 0;
    progress << "Preparing to receive data\n" << std::flush;
    port.SetControlLines(true);
    m_LinesUp = true;
    progress << "!!! Start download on your unit\n" << "Synchronizing\n" << std::flush;
    std::uint8_t header[kHeader];
    std::uint8_t date[10];
    for (;;) {
        unsigned block = 0;
        findFrame(block);
        progress << "Receiving Block: " << block + 1 << "\n" << std::flush;
        unsigned sum = 0;
        for (std::size_t i = 0; i < kHeader; ++i) sum += header[i] = port.ReadByte();
        for (std::size_t i = 0; i < 10; ++i) {
            date[i] = port.ReadByte();
            sum += static_cast<unsigned>(static_cast<int>(static_cast<std::int8_t>(date[i])));
        }
        const int banks = Banks(header, date);
        if (banks > kMaxBanks || block >= 16u * static_cast<unsigned>(banks)) throw CSerial_Error(17, port.Name());
        std::uint8_t data[kBlock];
        for (std::size_t i = 0; i < kBlock; ++i) sum += data[i] = port.ReadByte();
        const unsigned low = port.ReadByte();
        const unsigned high = port.ReadByte();
        if (((high << 8) | low) != (sum & 0xFFFF)) {
            progress << "Checksum Error\n" << std::flush;
            continue;
        }
        if (received[block]) continue;
        std::copy(data, data + kBlock, memory + block * kBlock);
        received[block] = true;
        if (++count == 16 * banks) {
            const std::vector<std::uint8_t> image(memory, memory + static_cast<std::size_t>(banks) * kBank);
            return Convert(image, header, banks, progress);
        }
    }
}

TachData TachUpload::Convert(const std::vector<std::uint8_t>& memory, const std::uint8_t* header, int banks,
                             std::ostream& progress) {
    TachData data;
    data.m_Banks = banks;
    data.m_Period = header[15] * 0.025;
    auto record = [&](std::size_t r) -> const std::uint8_t* {
        const std::size_t offset = (r / kRecordsPerBank) * kBank + 107 + (r % kRecordsPerBank) * 10;
        return offset + 10 <= memory.size() ? memory.data() + offset : nullptr;
    };
    const std::size_t total = static_cast<std::size_t>(banks) * kRecordsPerBank;
    std::size_t n = 0;
    while (n < total && record(n) != nullptr && (word(record(n)) & 0x8000) != 0) ++n;
    progress << "Converting " << n << " samples\n";
    for (int r = 0; r < 2; ++r) {
        progress << "Converting RPM " << r << "\n";
        for (std::size_t k = 0; k < n; ++k)
            data.m_Rpm[static_cast<std::size_t>(r)].push_back(static_cast<float>(word(record(k) + 2 * r) & 0x7FFF));
    }
    static const char* const kFormats[] = {"%6.0lf", "%6.1lf", "%6.2lf", "%6.3lf", "%6.4lf"};
    static const double kFactors[] = {1.0, 0.1, 0.01, 0.001, 0.0001};
    for (int a = 0; a < 4; ++a) {
        progress << "Converting Analog " << a << "\n";
        TachAnalog& analog = data.m_Analog[static_cast<std::size_t>(a)];
        const int code = header[26 + 6 * a];
        analog.m_Decimals = code >= 1 && code <= 4 ? code : 0;
        analog.m_Factor = kFactors[analog.m_Decimals];
        analog.m_Format = kFormats[analog.m_Decimals];
        const auto scale1 = static_cast<std::int16_t>(word(header + 49 + 2 * a));
        const auto scale2 = static_cast<std::int16_t>(word(header + 57 + 2 * a));
        analog.m_IdentityPoints = scale1 < scale2;
        if (analog.m_IdentityPoints) analog.m_Unit.assign(reinterpret_cast<const char*>(header + 65 + 4 * a), 4);
        for (std::size_t k = 0; k < n; ++k) {
            const std::uint8_t* rec = record(k);
            const unsigned highs = rec[8 + a / 2];
            const unsigned high = (a % 2 == 0) ? (highs & 0x0F) : (highs >> 4);
            int v = static_cast<int>((high << 8) | rec[4 + a]);
            if (v & 0x800) v -= 0x1000;
            analog.m_Values.push_back(static_cast<float>(v * analog.m_Factor));
        }
    }
    progress << std::flush;
    return data;
}

namespace {

// The channel of a type and instance, or CRtIoError 61 naming it.
int requireChannel(CRt& run, const char* type, unsigned instance) {
    const int index = run.Channel_TypeID(type, static_cast<int>(instance));
    if (index < 0) {
        char text[64];
        std::snprintf(text, sizeof text, "%s:%u", type, instance);
        throw CRtIoError(61, nullptr, text);
    }
    return index;
}

// Unit text from the recorder as it may stand in a definition: printable, without the
// characters that end or split the bracket, trailing blanks removed.
std::string plainUnit(const std::string& text) {
    std::string unit;
    for (char c : text)
        if (c >= 0x20 && c < 0x7F && std::strchr(",[]()=>", c) == nullptr)
            unit += c;
    while (!unit.empty() && unit.back() == ' ')
        unit.pop_back();
    return unit;
}

} // namespace

void TachUpload::DefineChannels(CRt& run, TachData& data) {
    const std::string timer = run.GetAllocate_Timer("BogoTimer", "RateTimer", data.m_Period);
    auto redefine = [&](int index, const char* type, const std::string& definition, std::vector<float>& values) {
        const std::string name = run.Channel(index)->Channel_Name();
        run.Op_SetAt(index, type, name.c_str(), definition.c_str(), "0.0", timer.c_str(), 0, 1, 0.0);
        run.Op_CompileAll_AB();
        run.Channel(index)->Buf_SetData(std::move(values));
    };
    for (unsigned r = 0; r < 2; ++r)
        redefine(requireChannel(run, "RPM", r), "RPM", "ScaledBuffer: (0=>0,1=>1) [(0,10000),%6.0lf,rpm]", data.m_Rpm[r]);
    for (unsigned a = 0; a < 4; ++a) {
        const int index = requireChannel(run, "ANALOG", a);
        TachAnalog& analog = data.m_Analog[a];
        CRtIo* channel = run.Channel(index);
        double x1 = 0.0, y1 = 0.0, x2 = 1.0, y2 = 1.0;
        std::string unit = channel->Channel_Unit();
        if (analog.m_IdentityPoints) {
            unit = plainUnit(analog.m_Unit);
        } else if (std::strcmp(channel->Channel_Driver(), "ScaledBuffer") == 0) {
            const auto* scaled = static_cast<const CRtAux_ScaledBuffer*>(channel);
            x1 = scaled->m_X1;
            y1 = scaled->m_Y1;
            x2 = scaled->m_X2;
            y2 = scaled->m_Y2;
        }
        const std::string definition =
            "ScaledBuffer: " + CRtScaling{x1, y1, x2, y2}.TextWithUnit(" ", channel->RangeMin(), channel->RangeMax(),
                                                                       analog.m_Format, unit);
        redefine(index, "ANALOG", definition, analog.m_Values);
    }
    run.Op_CompileAll_C();
}

} // namespace KorvexChart
