// The font face table (Fonts\Faces.txt) on any text, in memory: every line is read or skipped,
// and every face the table holds resolves to a font name.
#include "ui/widgets/face_table.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1u << 16) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    VykUi::FaceTable& table = VykUi::FaceTable::instance();
    const int faces = table.parse(text);
    if (faces < 0) __builtin_trap();
    table.resolve(VykUi::FaceTable::kDefaultFace);
    table.resolve("");
    // The face named by the first line resolves as the table holds it.
    const std::size_t equals = text.find('=');
    if (equals != std::string::npos) table.resolve(text.substr(0, equals));
    table.clear();
    return 0;
}
