/*
 * Turns script text into a list of events in time order. Loading a file reads it whole, checks its
 * size and hands the text to the parser, which splits each line into words and builds one event
 * from them. The first bad line ends the parse with a message giving its number, and the stored
 * events are replaced only once every line has passed.
 */
#include "platform/window/event_script.h"

#include "platform/fs/regular_file.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace VykPlatform {

namespace {

std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream stream(line);
    std::string word;
    while (stream >> word)
        words.push_back(word);
    return words;
}

// The number must fill the whole word, so "1.5" passes and "1.5s" fails. from_chars also accepts
// "inf" and "nan", which the isfinite test turns away.
bool parseSeconds(const std::string& text, double& seconds) {
    const char* end = text.data() + text.size();
    const auto [pointer, error] = std::from_chars(text.data(), end, seconds);
    return error == std::errc() && pointer == end && std::isfinite(seconds) && seconds >= 0.0;
}

bool parseKind(const std::string& word, ScriptedEvent::Kind& kind) {
    static const std::pair<const char*, ScriptedEvent::Kind> kNames[] = {
        {"focus", ScriptedEvent::Kind::Focus},       {"blur", ScriptedEvent::Kind::Blur},
        {"minimise", ScriptedEvent::Kind::Minimise}, {"restore", ScriptedEvent::Kind::Restore},
        {"paint", ScriptedEvent::Kind::Paint},       {"alt-enter", ScriptedEvent::Kind::AltEnter},
        {"close", ScriptedEvent::Kind::Close},
    };
    for (const auto& [name, value] : kNames) {
        if (word == name) {
            kind = value;
            return true;
        }
    }
    return false;
}

// Parses one non-empty line into `event`; an error text otherwise.
std::string parseLine(const std::vector<std::string>& words, ScriptedEvent& event) {
    // Reading words[0] relies on the caller having skipped lines without words.
    if (!parseSeconds(words[0], event.time))
        return "bad time \"" + words[0] + "\"";
    if (words.size() < 2)
        return "missing event";
    if (words[1] == "key") {
        if (words.size() < 4 || (words.back() != "down" && words.back() != "up"))
            return "expected \"key <name> down\" or \"key <name> up\"";
        std::string name = words[2];
        // Key names may contain spaces: "2 key Left Shift down" has five words, and joining those
        // between "key" and the last gives "Left Shift". A run of spaces in the script becomes a
        // single one.
        for (std::size_t i = 3; i + 1 < words.size(); ++i)
            name += " " + words[i];
        // Names are looked up here so that a misspelt key fails while parsing, with its line
        // number, and not during playback.
        if (SDL_GetKeyFromName(name.c_str()) == SDLK_UNKNOWN)
            return "unknown key \"" + name + "\"";
        event.kind = words.back() == "down" ? ScriptedEvent::Kind::KeyDown : ScriptedEvent::Kind::KeyUp;
        event.keyName = name;
        return std::string();
    }
    if (words[1] == "mouse" || words[1] == "wheel") {
        const bool mouse = words[1] == "mouse";
        const std::size_t expected = mouse ? 4 : 3;
        int values[2] = {0, 0};
        // A wrong word count keeps the loop from starting, so words[i] stays in range.
        bool good = words.size() == expected;
        for (std::size_t i = 2; good && i < expected; ++i) {
            const std::string& text = words[i];
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), values[i - 2]);
            // Mouse coordinates can't be negative, but wheel steps can: "3 wheel -2" gives x 0 and
            // y -2.
            good = error == std::errc() && end == text.data() + text.size() && (!mouse || values[i - 2] >= 0);
        }
        if (!good)
            return mouse ? "expected \"mouse <x> <y>\" in window pixels" : "expected \"wheel <steps>\"";
        event.kind = mouse ? ScriptedEvent::Kind::MouseMove : ScriptedEvent::Kind::Wheel;
        event.x = mouse ? values[0] : 0;
        event.y = mouse ? values[1] : values[0];
        return std::string();
    }
    if (words[1] == "button") {
        static const std::pair<const char*, int> kButtons[] = {{"left", 1}, {"middle", 2}, {"right", 3}};
        // Zero marks "no button matched"; a wrong word count leaves it so, and both cases share
        // one error.
        event.button = 0;
        if (words.size() == 4)
            for (const auto& [name, number] : kButtons)
                if (words[2] == name)
                    event.button = number;
        if (event.button == 0 || (words.back() != "down" && words.back() != "up"))
            return "expected \"button <left|right|middle> <down|up>\"";
        event.kind = words.back() == "down" ? ScriptedEvent::Kind::ButtonDown : ScriptedEvent::Kind::ButtonUp;
        return std::string();
    }
    if (words[1] == "screenshot") {
        // Words are split at white space, so a file name can't contain any.
        if (words.size() != 3)
            return "expected \"screenshot <file>\"";
        event.kind = ScriptedEvent::Kind::Screenshot;
        event.fileName = words[2];
        return std::string();
    }
    if (words[1] == "start") {
        if (words.size() != 3)
            return "expected \"start <use case>\"";
        event.kind = ScriptedEvent::Kind::Start;
        event.useCaseName = words[2];
        return std::string();
    }
    // The remaining events take no arguments, so a third word is an error.
    if (!parseKind(words[1], event.kind))
        return "unknown event \"" + words[1] + "\"";
    if (words.size() > 2)
        return "unexpected argument \"" + words[2] + "\"";
    return std::string();
}

} // namespace

// On failure the events from an earlier parse stay as they were.
bool EventScript::parse(const std::string& text, std::string& error) {
    std::vector<ScriptedEvent> events;
    std::istringstream stream(text);
    std::string line;
    int number = 0;
    while (std::getline(stream, line)) {
        // Blank and comment lines count too, so the number agrees with a text editor's.
        ++number;
        const std::vector<std::string> words = splitWords(line);
        // A '#' starts a comment only at the first word; after an event it is read as an argument.
        if (words.empty() || words[0].front() == '#')
            continue;
        ScriptedEvent event;
        const std::string problem = parseLine(words, event);
        if (!problem.empty()) {
            error = "line " + std::to_string(number) + ": " + problem;
            return false;
        }
        events.push_back(event);
    }
    // The sort must be stable: a key's down and up given the same time keep their order from the
    // file.
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.time < b.time; });
    _events = std::move(events);
    return true;
}

bool EventScript::load(const std::string& path, std::string& error) {
    std::string text;
    std::string why;
    if (!VykPlatform::readWholeFile(path, text, &why)) {
        error = "cannot read \"" + path + "\": " + why;
        return false;
    }
    if (text.size() > kMaxFileSize) {
        error = "\"" + path + "\" is larger than 1 MiB";
        return false;
    }
    if (!parse(text, error)) {
        error = "\"" + path + "\" " + error;
        return false;
    }
    // A window a player opens has the keyboard focus; a scripted run starts the same way, so
    // its clicks and keys count from the first line on (a "blur" in the file still takes it).
    ScriptedEvent focus;
    focus.kind = ScriptedEvent::Kind::Focus;
    // Inserted after the sort, so it comes before even the events at time 0. Calling parse
    // directly adds no such event.
    _events.insert(_events.begin(), focus);
    return true;
}

} // namespace VykPlatform
