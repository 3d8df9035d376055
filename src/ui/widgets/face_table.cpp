/*
 * Reads "face = font" lines into a map and looks faces up in it. load fetches the text through the
 * file layer and hands it to parse, which empties the map first, so a reload never mixes old and
 * new entries. Keys are lowered on both writing and lookup, which is what makes case irrelevant.
 */
#include "ui/widgets/face_table.h"

#include "files/file_subsystem.h"
#include "ui/widgets/text_line_3d_impl.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace VykUi {

namespace {

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Strips the carriage return too, since getline stops only at the line feed. Spaces inside a name
// stay.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\"");
    if (first == std::string::npos)
        return std::string();
    const auto last = text.find_last_not_of(" \t\r\"");
    return text.substr(first, last - first + 1);
}

} // namespace

FaceTable& FaceTable::instance() {
    static FaceTable table;
    return table;
}

int FaceTable::parse(const std::string& text) {
    _faces.clear();
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (const auto comment = line.find("//"); comment != std::string::npos)
            line.erase(comment);
        const auto equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string font = trimmed(line.substr(equals + 1));
        if (font.empty())
            continue;
        // A later line wins: "Arial = a" then "ARIAL = b" leaves one entry, b, counted once. An
        // empty face is a valid key.
        _faces[lowerCase(trimmed(line.substr(0, equals)))] = font;
    }
    return int(_faces.size());
}

void FaceTable::load() {
    std::string text;
    VykFile::FileSubsystem* files = VykFile::FileSubsystem::findSingletonPtr();
    if (files != nullptr && files->fileExists(kFileName) && files->readFile(kFileName, text, false))
        parse(text);
    else
        clear();
}

std::string FaceTable::resolve(const std::string& face) const {
    // One lookup only: the font found is not looked up again as a face.
    if (auto found = _faces.find(lowerCase(face)); found != _faces.end())
        return found->second;
    return face.empty() ? std::string(kDefaultFace) : face;
}

std::string resolveFace(const std::string& face) {
    return FaceTable::instance().resolve(face);
}

} // namespace VykUi
