#pragma once
// The face table: which shipped font stands for each face a layout or the code names ("arial",
// "Eras18", "HelveticaR", "Digital Readout", "default", the empty face). Content file
// Fonts\Faces.txt holds one "face = shipped font" line each ("//" starts a comment); faces are
// compared without case. A face the table lacks is asked of the font server as it is (which
// falls back to the default font); the empty face is "default" unless the table says otherwise.

#include <map>
#include <string>

namespace VykUi {

class FaceTable {
public:
    static constexpr const char* kFileName = "Fonts\\Faces.txt";
    static constexpr const char* kDefaultFace = "default";

    static FaceTable& instance();

    // Replaces the table with the lines of the text; malformed lines are skipped. Answers the
    // number of faces read.
    int parse(const std::string& text);
    // Reads kFileName through the file layer; the table is left empty when it is missing.
    void load();
    void clear() { _faces.clear(); }
    std::string resolve(const std::string& face) const;

private:
    std::map<std::string, std::string> _faces;  // lower-case face -> shipped font
};

} // namespace VykUi
