#pragma once
// Scripted window events for whole-program runs: the file named by VELTHAR_SCRIPT.
//
// One event a line: "<seconds since start> <event> [argument]", the seconds a decimal number in
// the "C" form. Events: focus, blur, minimise, restore, paint, alt-enter, close,
// "key <name> down" and "key <name> up" (<name> as SDL names keys: "Return", "Left Shift", "A"),
// "screenshot <file>" (the back buffer written to the file, a path relative to the run folder),
// "start <use case>" (the game starts the screen registered under that use-case name, so a run
// can open a race before the screens that lead to it exist),
// "mouse <x> <y>" (the pointer moves to window pixel x, y), "button <left|right|middle> <down|up>"
// and "wheel <steps>" (positive away from the player).
// Blank lines and lines beginning with '#' are skipped; "\r\n" line ends are accepted. Events
// are kept in time order (equal times in file order). A script read from its file starts with
// the window focused, as a window a player opens: load() puts a focus at 0 s before the file's
// events.
//
// [x] parsing with line-numbered errors; files over 1 MiB are refused
// [x] mouse motion, buttons and wheel
// [ ] controller and text events (later callers add their own events here)

#include <cstddef>
#include <string>
#include <vector>

namespace VykPlatform {

struct ScriptedEvent {
    enum class Kind {
        Focus, Blur, Minimise, Restore, Paint, AltEnter, Close, KeyDown, KeyUp, Screenshot, Start, MouseMove, ButtonDown, ButtonUp, Wheel
    };
    double time = 0.0;  // s since the script started
    Kind kind = Kind::Paint;
    std::string keyName;  // key events only
    std::string fileName;  // screenshot events only
    std::string useCaseName;  // start events only
    int x = 0;             // mouse: window pixels; wheel: steps in x (always 0)
    int y = 0;             // mouse: window pixels; wheel: steps
    int button = 0;        // button events: 1 left, 2 middle, 3 right (SDL's numbering)
};

class EventScript {
public:
    static constexpr const char* kEnvironmentVariable = "VELTHAR_SCRIPT";
    static constexpr std::size_t kMaxFileSize = 1 << 20;  // bytes; a script is a few lines

    // Parses script text. On a bad line returns false with `error` naming the line.
    bool parse(const std::string& text, std::string& error);
    // Reads and parses a file; false with `error` when it cannot be read or parsed.
    bool load(const std::string& path, std::string& error);

    const std::vector<ScriptedEvent>& events() const { return _events; }

private:
    std::vector<ScriptedEvent> _events;
};

} // namespace VykPlatform
