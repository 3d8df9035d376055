#pragma once
// The chart's colour list ("ChartColors.txt"): colours handed out in turn to new plot entries,
// each one switched on ("Y") or kept but not handed out ("N").
//
// [x] reading "Y r g b" / "N r g b" lines (each value's low 8 bits) up to the first other line
// [x] writing "%c\t%3d\t%3d\t%3d\n" per colour
// [x] handing out the switched-on colours in list order, wrapping; black when none is on
// [x] a file that cannot be opened for reading is reported as "Cannot read file:", not as one
//     that could not be created, so the user looks for the right fault
// [x] OK refused while no colour is switched on

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace KorvexChart {

class ChartColorList {
public:
    enum : std::uint32_t { kHandedOut = 0x01000000u, kColourBits = 0x00FFFFFFu };

    // Messages go to `message` (an OK box in the program).
    explicit ChartColorList(std::function<void(const std::string&)> message = {});

    // Stores the path and loads the list from it.
    void SetFile(const std::string& path);
    // Loads from a file; the list keeps its entries when the file cannot be opened.
    void Load(const std::string& path);
    // Loads from text already read (fuzzing and tests); the number of colours read.
    int LoadText(const std::string& text);
    // The file's text for the current list.
    std::string Text() const;
    // Replaces the file at the stored path with the list (the old file stays whole when it cannot
    // be written); false, with the message naming the file and the cause, on failure.
    bool Write();

    std::uint32_t NextColour();
    int CountEnabled() const;
    void ResetNext() { m_Next = 0; }
    void Toggle(int i);
    // The dialog's OK: false (with the message) while no colour is switched on; else writes.
    bool Accept();

    const std::vector<std::uint32_t>& Colours() const { return m_Colours; }
    const std::string& Path() const { return m_Path; }

private:
    void say(const std::string& text) const;

    std::function<void(const std::string&)> m_Message;
    std::vector<std::uint32_t> m_Colours;
    int m_Next = 0;
    std::string m_Path;
};

} // namespace KorvexChart
