#pragma once
// TuningLayout: which tuning parameters the main tuning page's sliders 1 to 8 move and which
// hint each shows, read once from a class's layout file ("Dragster.tpl", "FunnyCar.tpl" or
// "ProStock.tpl" under data\screens\). The file is XML:
//
//   <TUNING_LAYOUT><SLIDER_1><PARAMETER1>clutchTiming</PARAMETER1><PARAMETER2>...</PARAMETER2>
//   <HINT>...</HINT></SLIDER_1> ... </TUNING_LAYOUT>
//
// Slider elements are searched forward, each search starting after the last one found, so they
// must come in ascending order; SLIDER_9 and above and every other element are ignored. Texts
// are normalised (trimmed, line breaks and tabs made blanks, blank runs made one); an empty
// text is no entry. A missing or unreadable file gives an empty layout; nothing is thrown.

#include <map>
#include <string>

namespace VykFile {
class Xml;
}

namespace VykVORNX {

class TuningLayout {
public:
    static constexpr int kSliderCount = 8;

    // Reads "data\screens\" + fileName through the file subsystem, the ".e" form first.
    explicit TuningLayout(const std::string& fileName);
    // Reads an already parsed document (its position is moved).
    explicit TuningLayout(VykFile::Xml& document);

    // The layout file of a vehicle class: 2 FunnyCar, 3 and 4 ProStock, any other Dragster.
    static const char* fileNameForClass(int vehicleClass);

    // The entries of slider n; "" for any number without one. References live with the layout.
    const std::string& getParameter1(int slider) const { return lookup(_parameter1, slider); }
    const std::string& getParameter2(int slider) const { return lookup(_parameter2, slider); }
    const std::string& getHint(int slider) const { return lookup(_hint, slider); }

private:
    void read(VykFile::Xml& document);
    const std::string& lookup(const std::map<int, std::string>& entries, int slider) const;

    std::map<int, std::string> _parameter1;
    std::map<int, std::string> _parameter2;
    std::map<int, std::string> _hint;
    std::string _empty;
};

} // namespace VykVORNX
