// tagpage_builder <sources> <KorvexData folder>
//
// Every "<name>.pages" file below the sources becomes a serialised page-value store
// "<name>.tps" at the same place below KorvexData\Configs. A source file holds "key=value"
// lines, a line "----", then the pages, each ended by a line "====". Every page is compiled
// into a recording page window first, so a page with a language error stops the build.
// The bitmaps and the video the pages show are generated into KorvexData\Images: an 8-bit
// logo with a colour table, a 24-bit gauge face, and a 50-frame AVI of uncompressed 8-bit
// frames and its run-length twin.
#include "chart/tagpages/dib.h"
#include "chart/tagpages/pellam.h"
#include "chart/tagpages/recording_page_window.h"
#include "chart/tagpages/settings_store.h"
#include "platform/mfc/message_host.h"
#include "platform/mfc/mfc_archive.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<unsigned char>;

void put16(Bytes& b, unsigned v) {
    b.push_back(static_cast<unsigned char>(v));
    b.push_back(static_cast<unsigned char>(v >> 8));
}
void put32(Bytes& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
void putId(Bytes& b, const char* id) {
    for (int i = 0; i < 4; ++i) {
        b.push_back(static_cast<unsigned char>(id[i]));
    }
}

bool write(const fs::path& path, const Bytes& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// An information header of 40 bytes.
void infoHeader(Bytes& b, int w, int h, unsigned bits, std::uint32_t compression, std::uint32_t imageSize,
                std::uint32_t colours) {
    put32(b, 40);
    put32(b, static_cast<std::uint32_t>(w));
    put32(b, static_cast<std::uint32_t>(h));
    put16(b, 1);
    put16(b, bits);
    put32(b, compression);
    put32(b, imageSize);
    put32(b, 2835);
    put32(b, 2835);
    put32(b, colours);
    put32(b, 0);
}

// 16 colours: black, greys and the suite's red, green, blue and yellow.
const std::uint32_t kPalette[16] = {0x000000, 0x404040, 0x808080, 0xC0C0C0, 0xFFFFFF, 0xC80000, 0x00C800,
                                    0x0000C8, 0xC8C800, 0x00C8C8, 0xC800C8, 0x602000, 0x206020, 0x202060,
                                    0xFF8000, 0x80FF80};

void palette(Bytes& b) {
    for (const std::uint32_t c : kPalette) {
        b.push_back(static_cast<unsigned char>(c));
        b.push_back(static_cast<unsigned char>(c >> 8));
        b.push_back(static_cast<unsigned char>(c >> 16));
        b.push_back(0);
    }
}

Bytes bmpFile(const Bytes& dib, std::uint32_t pixelOffset) {
    Bytes b;
    b.push_back('B');
    b.push_back('M');
    put32(b, static_cast<std::uint32_t>(14 + dib.size()));
    put32(b, 0);
    put32(b, 14 + pixelOffset);
    b.insert(b.end(), dib.begin(), dib.end());
    return b;
}

// The logo: 8-bit indices into 16 colours, a checkered band and a diagonal stripe.
Bytes logo() {
    const int w = 96;
    const int h = 48;
    Bytes dib;
    infoHeader(dib, w, h, 8, 0, w * h, 16);
    palette(dib);
    for (int y = 0; y < h; ++y) {  // bottom row first
        for (int x = 0; x < w; ++x) {
            unsigned char c = ((x / 8 + y / 8) % 2) ? 3 : 4;
            if (std::abs((x - 24) - (h - 1 - y)) < 6) {
                c = 5;
            }
            if (y < 6) {
                c = 7;
            }
            dib.push_back(c);
        }
    }
    return bmpFile(dib, 40 + 64);
}

// A 24-bit round face.
Bytes face() {
    const int w = 64;
    const int h = 64;
    const int stride = ((w * 24 + 31) / 32) * 4;
    Bytes dib;
    infoHeader(dib, w, h, 24, 0, static_cast<std::uint32_t>(stride * h), 0);
    for (int y = 0; y < h; ++y) {
        Bytes row;
        for (int x = 0; x < w; ++x) {
            const int dx = x - 32;
            const int dy = y - 32;
            const bool in = dx * dx + dy * dy < 30 * 30;
            row.push_back(in ? 40 : 192);
            row.push_back(in ? 40 : 192);
            row.push_back(in ? static_cast<unsigned char>(80 + y * 2) : 192);
        }
        row.resize(static_cast<std::size_t>(stride), 0);
        dib.insert(dib.end(), row.begin(), row.end());
    }
    return bmpFile(dib, 40);
}

// Frame n of the video: a bar that fills from left to right, as 8-bit indices, bottom row first.
Bytes frameIndices(int n, int w, int h) {
    Bytes p;
    const int filled = (n + 1) * w / 50;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            p.push_back(x < filled ? (y > h / 4 && y < 3 * h / 4 ? 6 : 2) : 0);
        }
    }
    return p;
}

Bytes rle8(const Bytes& indices, int w, int h) {
    Bytes out;
    for (int y = 0; y < h; ++y) {
        int x = 0;
        while (x < w) {
            const unsigned char v = indices[static_cast<std::size_t>(y * w + x)];
            int run = 1;
            while (x + run < w && run < 255 && indices[static_cast<std::size_t>(y * w + x + run)] == v) {
                ++run;
            }
            out.push_back(static_cast<unsigned char>(run));
            out.push_back(v);
            x += run;
        }
        out.push_back(0);
        out.push_back(0);
    }
    out.push_back(0);
    out.push_back(1);
    return out;
}

Bytes chunk(const char* id, const Bytes& body) {
    Bytes b;
    putId(b, id);
    put32(b, static_cast<std::uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() & 1u) {
        b.push_back(0);
    }
    return b;
}

Bytes list(const char* type, const Bytes& body) {
    Bytes b;
    putId(b, type);
    b.insert(b.end(), body.begin(), body.end());
    return chunk("LIST", b);
}

Bytes avi(bool rle) {
    const int w = 64;
    const int h = 32;
    const int frames = 50;
    Bytes avih;
    put32(avih, 40000);  // microseconds a frame: 25 frames a second
    for (int i = 0; i < 3; ++i) {
        put32(avih, 0);
    }
    put32(avih, frames);
    put32(avih, 0);
    put32(avih, 1);
    put32(avih, 0);
    put32(avih, static_cast<std::uint32_t>(w));
    put32(avih, static_cast<std::uint32_t>(h));
    for (int i = 0; i < 4; ++i) {
        put32(avih, 0);
    }
    Bytes strh;
    putId(strh, "vids");
    putId(strh, rle ? "mrle" : "DIB ");
    for (int i = 0; i < 3; ++i) {
        put32(strh, 0);
    }
    put32(strh, 1);   // scale
    put32(strh, 25);  // rate
    put32(strh, 0);   // start
    put32(strh, frames);
    for (int i = 0; i < 6; ++i) {
        put32(strh, 0);
    }
    Bytes strf;
    infoHeader(strf, w, h, 8, rle ? 1 : 0, static_cast<std::uint32_t>(w * h), 16);
    palette(strf);
    Bytes movi;
    for (int n = 0; n < frames; ++n) {
        const Bytes indices = frameIndices(n, w, h);
        const Bytes frame = chunk(rle ? "00dc" : "00db", rle ? rle8(indices, w, h) : indices);
        movi.insert(movi.end(), frame.begin(), frame.end());
    }
    Bytes hdrl = chunk("avih", avih);
    const Bytes strl = list("strl", [&] {
        Bytes s = chunk("strh", strh);
        const Bytes f = chunk("strf", strf);
        s.insert(s.end(), f.begin(), f.end());
        return s;
    }());
    hdrl.insert(hdrl.end(), strl.begin(), strl.end());
    Bytes body;
    putId(body, "AVI ");
    const Bytes h1 = list("hdrl", hdrl);
    const Bytes m1 = list("movi", movi);
    body.insert(body.end(), h1.begin(), h1.end());
    body.insert(body.end(), m1.begin(), m1.end());
    Bytes out;
    putId(out, "RIFF");
    put32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// Reads one .pages source into the store; false with a message on a page that does not compile.
bool buildStore(const fs::path& source, const fs::path& target) {
    std::ifstream in(source);
    std::string line;
    CPellam store;
    VykPlatform::RecordingMessageHost messages;
    Pellam::MemorySettingsStore settings;
    store.SetMessageHost(&messages);
    store.SetSettingsStore(&settings);
    while (std::getline(in, line) && line != "----") {
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos) {
            store.FormOut_Set(line.substr(0, eq).c_str(), line.substr(eq + 1).c_str());
        }
    }
    std::string page;
    while (std::getline(in, line)) {
        if (line == "====") {
            store.Src_Add(page.c_str());
            page.clear();
        } else {
            page += line + "\n";
        }
    }
    for (int i = 0; i < store.Src_GetSize(); ++i) {
        Pellam::RecordingPageWindow window;
        try {
            store.Edit_SetDrawFlags(CTagCompiler::kDialogButtons);
            store.Edit_Begin(&window, i, "");
            store.Edit_End(0);
        } catch (const CTagCompiler_Error& e) {
            std::cerr << source.string() << ", page " << i << ": " << e.Description() << " at offset "
                      << store.Src_GetPosition() << '\n';
            return false;
        }
    }
    CMfcArchive ar;
    store.Serialize(ar);
    return write(target, ar.bytes());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: tagpage_builder <sources> <KorvexData folder>\n";
        return 2;
    }
    const fs::path sources = argv[1];
    const fs::path data = argv[2];
    const fs::path images = data / "Images";
    bool ok = write(images / "logo.bmp", logo()) && write(images / "face.bmp", face()) &&
              write(images / "run.avi", avi(false)) && write(images / "run_rle.avi", avi(true));
    // The images resolve against the image folder while the pages are checked.
    CTagCompiler::Dir_SetImageDirectory(images.string().c_str());
    for (const auto& entry : fs::recursive_directory_iterator(sources)) {
        if (entry.is_regular_file() && entry.path().extension() == ".pages") {
            fs::path target = data / "Configs" / fs::relative(entry.path(), sources);
            target.replace_extension(".tps");
            ok = buildStore(entry.path(), target) && ok;
        }
    }
    return ok ? 0 : 1;
}
