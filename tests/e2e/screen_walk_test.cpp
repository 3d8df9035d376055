// Random players of the screens: the whole game from its main menu, driven by keys and clicks
// drawn from a seed, with what a player expects of every screen and dialog held after every
// press. The walker looks at the game between its ticks (the screen on top of the stack, the
// windows a press can reach, their buttons, boxes, lists and sliders, greyed or not) and draws its
// next press from what is up: an arrow, Tab, Return, Space, Escape, Backspace, Y or N, letters and
// digits typed into a box it clicked, a click on any control (greyed ones too), on a list or
// beside it, anywhere on the screen, the wheel. Every press goes through the game's scripted
// window events, as a real one would (the message pump's script, one event a tick). The run folder
// holds a saved season in userdata/Game, so the load and save dialogs have a file to list,
// replace and delete; the on-line settings point at a hub that is not there, or (the on-line
// walk, VYK_SCREEN_WALK_HUB=1) at the test peer program's hub with its account remembered.
//
// What it holds, each press:
//   (a) no file in the player's saved-file folders (userdata/Game, Replay, Tune) changes but by a
//       press that named it: Save (or Return in the name box) in a save dialog with that name in
//       its box, or Yes on a question that names the file; and a question about a file (replace,
//       delete) comes up only after such a press or Delete, never after a click or a key typed
//       into a box;
//   (b) every screen is left within kLeavePresses presses of Escape or its Back, Cancel, No or OK
//       (a leave probe, drawn now and then: the screen on top, the depth of the stack or the
//       windows shown change), and at the walk's end Escape leads back to the main menu, whose
//       exit question's Yes ends the game;
//   (c) a box clicked while it is up and usable takes the letters typed into it;
//   (d) the game ends with exit code 0, with no logs/exceptions.txt and no sanitizer report.
// Settings files (Game.set, the key maps) are left to their screens' own tests: an options
// screen writes them on its own choices, which no single press names.
//
// The game runs in a child process of its own per seed (a crash is that seed's finding), in a
// run folder linked to the built one, unpaced: the walk counts game time, never wall time.
// A fixed set of seeds, each of which passes, runs with the suite, with the cases the walks
// found cut down to their presses (PlannedWalk). VYK_SCREEN_WALK_SEEDS=N walks
// N fresh seeds (from VYK_SCREEN_WALK_FROM=S, else from one drawn from the clock) and
// VYK_SCREEN_WALK_SEED=S replays one; each failing seed is printed with the screens it saw, what
// it broke, the presses leading up to it and the line that replays it. VYK_SCREEN_WALK_SECONDS
// sets the walk's game time (kWalkSeconds), VYK_SCREEN_WALK_KEEP=1 keeps each run folder (the
// walk's presses in walk.txt and as a planned walk in presses.txt, which VYK_SCREEN_WALK_PRESSES
// plays again, the debug output in stderr.txt, logs/, userdata/).
#include "e2e/saved_season_file.h"
#include "core/usecase/use_case.h"
#include "core/usecase/use_case_subsystem.h"
#include "core/win32_application_implementation.h"
#include "content/game_file_store.h"
#include "game_app/game_entry.h"
#include "game_app/vornx_application.h"
#include "platform/window/event_script.h"
#include "screens/frontend/confirm_dialog_use_case.h"
#include "screens/frontend/file_dialog_use_case.h"
#include "screens/frontend/main_menu_use_case.h"
#include "screens/frontend/save_game_use_case.h"
#include "screens/frontend/save_replay_use_case.h"
#include "screens/tuning/save_tune_use_case.h"
#include "ui/widgets/check_box.h"
#include "ui/widgets/combo_box.h"
#include "ui/widgets/container.h"
#include "ui/widgets/edit_box.h"
#include "ui/widgets/list_box.h"
#include "ui/widgets/pointer.h"
#include "ui/widgets/push_button.h"
#include "ui/widgets/root_window.h"
#include "ui/widgets/scroll_bar.h"
#include "ui/widgets/slider.h"
#include "ui/widgets/text_line.h"
#include "ui/widgets/window.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// ---- the walk's numbers (rules of this test)
constexpr double kWalkFrom = 1.0;        // s of game: the first press (the window is focused at 0 s)
constexpr double kWalkSeconds = 150.0;   // s of game the walk presses at random, unless set
constexpr double kPressGapLow = 0.25;    // s of game between two presses, drawn between these ...
constexpr double kPressGapHigh = 0.9;    // ... (a screen built or a dialog shown in between)
constexpr int kLeavePresses = 5;         // presses of Escape or a Back button a leave probe gives a screen
constexpr double kLeaveGap = 0.7;        // s of game after each press of a leave probe
constexpr double kEndingBound = 120.0;   // s of game from the walk's end to the game's exit by Escape
constexpr double kEndingGap = 0.8;       // s of game between the ending's presses
constexpr std::size_t kHistory = 14;     // presses printed before a fault
// The window's size in pixels, as the screens last gave it (the run folder's is 800 x 600; the
// video options may change it).
int g_width = 800, g_height = 600;
const char* const kWatchedFolders[] = {"Game", "Replay", "Tune"};  // under userdata: the dialogs' files

// Screens that go on by themselves and take no leaving: loading, handing a race to its replay.
bool passesByItself(const std::string& screen) {
    return screen.find("Loading") != std::string::npos || screen == "RaceReplayHandOver" || screen == "MultiplayerSyncUseCase";
}

std::string lower(std::string text) {
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Draws from the seed with the generator's own bits (the standard fixes mt19937_64's sequence;
// the library's distributions are not fixed, so none is used).
class Draw {
public:
    explicit Draw(std::uint64_t seed) : _bits(seed) {}
    double uniform(double low, double high) { return low + (high - low) * double(_bits() >> 11) * 0x1.0p-53; }
    int below(int n) { return n <= 0 ? 0 : int(_bits() % std::uint64_t(n)); }
    bool chance(double p) { return uniform(0.0, 1.0) < p; }

private:
    std::mt19937_64 _bits;
};

// ---- what is up
struct Control {
    VykUi::Widget* widget = nullptr;  // valid only for the look that found it
    std::string kind;                 // "button", "box", "list", "slider", "scroll", "check", "combo", "other"
    std::string label;                // a button's caption, a box's text
    bool usable = false;              // sensitive
    int left = 0, top = 0, right = 0, bottom = 0;  // window pixels, y down
};

struct Look {
    std::string screen;     // the top use case's name
    std::string signature;  // the stack's depth, the top and the windows a press reaches
    std::vector<Control> controls;
    VykUi::Widget* keyFocus = nullptr;  // the focused window's key stop
    VykVORNX::ConfirmDialogUseCase* question = nullptr;  // the message box on top
    VykVORNX::FileDialogUseCase* fileDialog = nullptr;   // a file dialog on top
    bool saveDialog = false;
    bool exitQuestion = false;  // the main menu's: its Yes ends the game
    std::string nameBoxText;  // a save dialog's name box
    const Control* find(const VykUi::Widget* widget) const {
        for (const Control& c : controls)
            if (c.widget == widget)
                return &c;
        return nullptr;
    }
    const Control* button(std::initializer_list<const char*> labels) const {
        for (const char* label : labels)
            for (const Control& c : controls)
                if (c.kind == "button" && lower(c.label) == label)
                    return &c;
        return nullptr;
    }
    std::string questionText() const {
        return question == nullptr ? std::string()
                                   : question->getTitle() + ": " + question->getMessage() + " " + question->getReason();
    }
};

std::string captionOf(VykUi::Widget* widget) {
    if (auto* button = dynamic_cast<VykUi::PushButton*>(widget))
        if (VykUi::TextLine* caption = button->getTextLine())
            return caption->getText();
    if (auto* box = dynamic_cast<VykUi::EditBox*>(widget))
        return box->getText();
    if (auto* line = dynamic_cast<VykUi::TextLine*>(widget))
        return line->getText();
    return {};
}

void collect(VykUi::Widget* widget, std::vector<Control>& out) {
    if (widget == nullptr || !widget->isVisible())
        return;
    std::string kind;
    if (dynamic_cast<VykUi::PushButton*>(widget) != nullptr)
        kind = "button";
    else if (dynamic_cast<VykUi::EditBox*>(widget) != nullptr)
        kind = "box";
    else if (dynamic_cast<VykUi::ListBox*>(widget) != nullptr)
        kind = "list";
    else if (dynamic_cast<VykUi::ScrollBar*>(widget) != nullptr)
        kind = "scroll";
    else if (dynamic_cast<VykUi::Slider*>(widget) != nullptr)
        kind = "slider";
    else if (dynamic_cast<VykUi::CheckBox*>(widget) != nullptr)
        kind = "check";
    else if (dynamic_cast<VykUi::ComboBox*>(widget) != nullptr)
        kind = "combo";
    else if (!widget->isContainer() && widget->getPointerMask() != 0)
        kind = "other";
    if (!kind.empty()) {
        const VykUi::ActiveRegion& r = widget->getActiveRegion();
        Control c;
        c.widget = widget;
        c.kind = kind;
        c.label = captionOf(widget);
        c.usable = widget->isSensitive();
        c.left = int(std::clamp(r.left, 0.0f, 1.0f) * g_width);
        c.right = int(std::clamp(r.right, 0.0f, 1.0f) * g_width);
        c.top = int((1.0f - std::clamp(r.top, 0.0f, 1.0f)) * g_height);
        c.bottom = int((1.0f - std::clamp(r.bottom, 0.0f, 1.0f)) * g_height);
        if (c.right - c.left >= 2 && c.bottom - c.top >= 2)
            out.push_back(c);
    }
    if (widget->isContainer())
        for (VykUi::Widget* child : static_cast<VykUi::Container*>(widget)->getChildren())
            collect(child, out);
}

Look lookAtScreens() {
    Look look;
    VykApplication::UseCaseSubsystem* useCases = VykApplication::UseCaseSubsystem::findSingletonPtr();
    VykApplication::UseCase* top = useCases != nullptr ? useCases->top() : nullptr;
    look.screen = top != nullptr ? top->getName() : "(none)";
    std::ostringstream signature;
    signature << (useCases != nullptr ? useCases->getStackSize() : 0) << " " << look.screen;
    if (top != nullptr) {
        look.question = dynamic_cast<VykVORNX::ConfirmDialogUseCase*>(top);
        look.fileDialog = dynamic_cast<VykVORNX::FileDialogUseCase*>(top);
        look.saveDialog = top == VykVORNX::SaveGameUseCase::findInstance() || top == VykVORNX::SaveReplayUseCase::findInstance() ||
                          top == VykVORNX::SaveTuneUseCase::findInstance();
        if (look.question != nullptr) {
            signature << " [" << look.question->getTitle() << "]";
            look.exitQuestion = lower(look.question->getTitle()) == "exit" && look.question->getTarget() != nullptr &&
                                look.question->getTarget() == VykVORNX::MainMenuUseCase::findInstance();
        }
    }
    VykUi::RootWindow* root = VykUi::RootWindow::getInstanceOrNull();
    if (root == nullptr)
        return look;
    if (root->getScreenWidth() > 0 && root->getScreenHeight() > 0)
        g_width = root->getScreenWidth(), g_height = root->getScreenHeight();
    const std::vector<VykUi::Window*>& windows = root->getWindows();
    std::string newest;     // the newest shown window's name
    std::size_t first = 0;  // the newest shown modal window: the ones under it take no press
    for (std::size_t i = 0; i < windows.size(); ++i)
        if (windows[i]->isVisible() && windows[i]->isModal())
            first = i;
    for (std::size_t i = first; i < windows.size(); ++i)
        if (windows[i]->isVisible()) {
            signature << " " << windows[i]->getName();
            collect(windows[i], look.controls);
            newest = windows[i]->getName();
        }
    // The dialogs that share a controller are told apart by their window: the game's, replay's
    // or tune's, to load or to save.
    if (look.fileDialog != nullptr)
        look.screen += "(" + newest + ")";
    if (VykUi::Window* focused = root->getFocusedWindow())
        look.keyFocus = focused->getKeyFocus();
    if (look.saveDialog)
        for (const Control& c : look.controls)
            if (c.kind == "box")
                look.nameBoxText = c.label;
    look.signature = signature.str();
    return look;
}

// Where the screens last saw the pointer, in window pixels; false without a pointer.
bool pointerPixels(int& x, int& y) {
    VykUi::RootWindow* root = VykUi::RootWindow::getInstanceOrNull();
    if (root == nullptr || root->getPointer() == nullptr)
        return false;
    const QmPoint2D& at = root->getPointer()->getPosition();
    x = int(at.x * g_width);
    y = int((1.0f - at.y) * g_height);
    return true;
}

std::string pointerAt() {
    VykUi::RootWindow* root = VykUi::RootWindow::getInstanceOrNull();
    if (root == nullptr || root->getPointer() == nullptr)
        return {};
    const QmPoint2D& at = root->getPointer()->getPosition();
    return ", the pointer at " + std::to_string(int(at.x * g_width)) + "," + std::to_string(int((1.0f - at.y) * g_height));
}

// ---- the player's saved files
using Snapshot = std::map<std::string, std::string>;  // path under userdata -> bytes

Snapshot snapshotSavedFiles(const fs::path& userdata) {
    Snapshot files;
    for (const char* folder : kWatchedFolders) {
        std::error_code error;
        if (!fs::is_directory(userdata / folder, error))
            continue;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(userdata / folder, error))
            if (entry.is_regular_file(error))
                files[fs::relative(entry.path(), userdata).string()] = readFile(entry.path());
    }
    return files;
}

std::string stemOf(const std::string& path) {
    const std::string name = fs::path(path).filename().string();
    return lower(name.substr(0, name.find('.')));
}

// The name a question quotes ("g1" already exists; "g1.gam"): its stem, lower case.
std::string quotedStem(const std::string& text) {
    const std::size_t open = text.find('"');
    const std::size_t close = open == std::string::npos ? open : text.find('"', open + 1);
    if (close == std::string::npos)
        return {};
    return stemOf(text.substr(open + 1, close - open - 1));
}

// ---- one press of the walk
struct Press {
    std::string events;   // script lines, each at time 0: due at once, one a tick
    std::string said;     // what it was, for the report
    enum class Names { Nothing, Save, Delete, Yes } names = Names::Nothing;
    std::string namedStem;    // the file a Save or a Yes names (lower case)
    VykUi::Widget* typedInto = nullptr;  // a box clicked and typed into
    std::string textBefore;   // its text before
    int typed = 0;            // letters typed
    int aimX = -1, aimY = -1;  // a click's window pixel
};

std::string keyLines(const std::string& key) { return "0 key " + key + " down\n0 key " + key + " up\n"; }
// The pointer moved to window pixel x, y. The script's motion moves the screens' pointer by
// its distance from the last one sent, which a full-screen display adds to the pointer where it
// stands: the motion sent is aimed from there, so that a click lands where it is aimed either way.
int g_sentX = 0, g_sentY = 0;
std::string mouseLine(int x, int y) {
    int atX = 0, atY = 0;
    if (pointerPixels(atX, atY)) {
        x = std::clamp(g_sentX + x - atX, 0, g_width - 1);
        y = std::clamp(g_sentY + y - atY, 0, g_height - 1);
    }
    g_sentX = x, g_sentY = y;
    return "0 mouse " + std::to_string(x) + " " + std::to_string(y) + "\n";
}
std::string clickLines(int x, int y) { return mouseLine(x, y) + "0 button left down\n0 button left up\n"; }

class Walker {
public:
    Walker(std::uint64_t seed, double walkSeconds, fs::path folder, std::vector<std::string> planned = {})
        : _draw(seed), _walkSeconds(walkSeconds), _folder(std::move(folder)), _planned(std::move(planned)) {
        _files = snapshotSavedFiles(_folder / "userdata");
    }

    // After each tick; false once the game should be closed from outside (the ending failed).
    bool afterTick() {
        _now += 0.017;  // a scripted tick (win32_application_implementation.cpp)
        if (_now < _nextAt || (_nextPlanned < _planned.size() && _now < plannedTime(_planned[_nextPlanned])))
            return true;
        const Look look = lookAtScreens();
        judge(look);
        _seen.insert(look.screen);
        Press press;
        if (!_planned.empty() ? _nextPlanned < _planned.size() : _now < kWalkFrom + _walkSeconds)
            press = _leaving ? leavePress(look) : !_planned.empty() ? plannedPress(look) : walkPress(look);
        else if (!endingPress(look, press))
            return false;
        send(press, look);
        return true;
    }

    void fault(const std::string& invariant, const std::string& what) {
        const std::string line = invariant + ": " + what;
        for (const std::string& f : faults)
            if (f.rfind(line.substr(0, std::min<std::size_t>(line.size(), 60)), 0) == 0)
                return;
        std::string presses;
        for (const std::string& p : _history)
            presses += "\n      " + p;
        faults.push_back(line + "\n    the presses before it:" + presses);
    }

    std::string screensSeen() const {
        std::string out;
        for (const std::string& s : _seen)
            out += (out.empty() ? "" : ", ") + s;
        return out;
    }
    int presses() const { return _pressCount; }
    int namedChanges() const { return _namedChanges; }

    std::vector<std::string> faults;

private:
    // ---- the invariants, judged on the look after a press
    // The last click landed where it was aimed (a full-screen display moves the pointer by
    // relative motion, which may leave it elsewhere): only then is what it did judged.
    bool clickLanded() const {
        int x = 0, y = 0;
        return _last.aimX < 0 || (pointerPixels(x, y) && std::abs(x - _last.aimX) <= 3 && std::abs(y - _last.aimY) <= 3);
    }

    void judge(const Look& look) {
        const bool landed = clickLanded();
        // (a) the player's files change only as a press named them.
        Snapshot now = snapshotSavedFiles(_folder / "userdata");
        std::set<std::string> changed;
        for (const auto& [path, bytes] : now)
            if (auto was = _files.find(path); was == _files.end() || was->second != bytes)
                changed.insert(path);
        for (const auto& [path, bytes] : _files)
            if (now.find(path) == now.end())
                changed.insert(path);
        for (const std::string& path : changed) {
            const std::string stem = stemOf(path);
            const bool named = _last.names != Press::Names::Nothing && _last.names != Press::Names::Delete &&
                               (stem == _last.namedStem || (stem == "areplayrepository" && _last.names == Press::Names::Save));
            if (named)
                ++_namedChanges;
            if (!named && landed)
                fault("(a) a file changed unasked",
                      path + (now.count(path) != 0 ? " written" : " removed") + " after " + _last.said + " on " + _lastScreen);
        }
        _files = std::move(now);
        // (a) a question about a file comes up only after a press that asked for it.
        if (look.question != nullptr && look.question != _lastQuestion) {
            const std::string title = lower(look.question->getTitle());
            if ((title == "overwrite" || title == "delete") && _last.names != Press::Names::Save && _last.names != Press::Names::Delete &&
                landed)
                fault("(a) a question came up unasked", "\"" + look.questionText() + "\" after " + _last.said + " on " + _lastScreen);
        }
        _lastQuestion = look.question;
        // (c) a usable box clicked takes the letters typed into it.
        if (_last.typedInto != nullptr && look.question == nullptr && _last.typed > 0 && landed) {
            const Control* box = look.find(_last.typedInto);
            auto* edit = box != nullptr ? dynamic_cast<VykUi::EditBox*>(box->widget) : nullptr;
            if (edit != nullptr && box->usable && edit->getText() == _last.textBefore &&
                (edit->getMaxLength() < 0 || int(edit->getText().size()) < edit->getMaxLength()))
                fault("(c) a box took no keys", "the box \"" + edit->getName() + "\" kept \"" + _last.textBefore + "\" after " +
                                                    _last.said + " on " + look.screen + (edit->isEditing() ? " (the box editing" : " (the box not editing") + std::string(", state ") + std::to_string(edit->getState()) + (edit->hasFocus() ? ", focused" : ", not focused") + pointerAt() + ")");
        }
        // (b) a leave probe: the screen left, or pressed at again.
        if (_leaving && look.signature != _leaveFrom) {
            _leaving = false;
        } else if (_leaving && _leaveTries >= kLeavePresses) {
            fault("(b) a dead screen", look.screen + " stayed up through " + std::to_string(kLeavePresses) +
                                           " presses of Escape and its Back or Cancel (" + look.signature + ")");
            _leaving = false;
        }
        _lastScreen = look.screen;
    }

    // ---- the presses
    Press walkPress(const Look& look) {
        Press p;
        // A leave probe now and then, on a screen that does not go on by itself.
        if (!passesByItself(look.screen) && _draw.chance(0.06)) {
            _leaving = true;
            _leaveFrom = look.signature;
            _leaveTries = 0;
            return leavePress(look);
        }
        // The exit question of the main menu is never answered Yes by the walk: it ends the game.
        if (look.exitQuestion) {
            if (const Control* no = look.button({"no"}); no != nullptr && _draw.chance(0.4))
                return click(look, *no, p);
            p.events = keyLines(_draw.chance(0.5) ? "N" : "Escape");
            p.said = "N or Escape on the exit question";
            return p;
        }
        std::vector<const Control*> boxes;
        for (const Control& c : look.controls)
            if (c.kind == "box")
                boxes.push_back(&c);
        const double roll = _draw.uniform(0.0, 1.0);
        if (roll < 0.36 && !look.controls.empty()) {
            // A click on a control: a usable one three times as often as a greyed one.
            std::vector<const Control*> weighted;
            for (const Control& c : look.controls)
                for (int i = 0; i < (c.usable ? 3 : 1); ++i)
                    weighted.push_back(&c);
            return click(look, *weighted[std::size_t(_draw.below(int(weighted.size())))], p);
        }
        if (roll < 0.48 && !boxes.empty()) {
            // A box clicked and typed into: letters and digits, or a Backspace first.
            const Control& box = *boxes[std::size_t(_draw.below(int(boxes.size())))];
            click(look, box, p);
            p.typedInto = box.widget;
            p.textBefore = box.label;
            const int letters = 1 + _draw.below(6);
            std::string typed;
            for (int i = 0; i < letters; ++i) {
                const int k = _draw.below(36);
                const std::string key = k < 26 ? std::string(1, char('A' + k)) : std::string(1, char('0' + k - 26));
                typed += key;
                p.events += keyLines(key);
            }
            p.typed = letters;
            if (_draw.chance(0.15))
                p.events += keyLines("Return"), typed += " then Return";
            p.said += ", typed " + typed;
            if (typed.find("Return") != std::string::npos && look.saveDialog) {
                p.names = Press::Names::Save;
                p.namedStem = savedStem(look.nameBoxText + typed.substr(0, std::size_t(letters)));
            }
            return p;
        }
        if (roll < 0.52) {
            // A click or the wheel anywhere: beside a list, on an empty part of the screen.
            const int x = _draw.below(g_width), y = _draw.below(g_height);
            for (const Control& c : look.controls)
                if (c.kind == "button" && avoided(c.label) && x >= c.left && x < c.right && y >= c.top && y < c.bottom)
                    return click(look, c, p);
            if (_draw.chance(0.5)) {
                p.events = clickLines(x, y), p.aimX = x, p.aimY = y;
                p.said = "a click at " + std::to_string(x) + "," + std::to_string(y);
                noteClickNames(look, x, y, p);
            } else {
                const int steps = _draw.chance(0.5) ? 1 : -1;
                p.events = mouseLine(x, y) + "0 wheel " + std::to_string(steps) + "\n";
                p.said = "the wheel " + std::to_string(steps) + " at " + std::to_string(x) + "," + std::to_string(y);
            }
            return p;
        }
        if (roll < 0.56 && !look.controls.empty()) {
            const Control& c = look.controls[std::size_t(_draw.below(int(look.controls.size())))];
            const int x = (c.left + c.right) / 2, y = (c.top + c.bottom) / 2, steps = _draw.chance(0.5) ? 1 : -1;
            p.events = mouseLine(x, y) + "0 wheel " + std::to_string(steps) + "\n";
            p.said = "the wheel " + std::to_string(steps) + " on " + describe(c);
            return p;
        }
        // A key.
        static const std::vector<std::pair<const char*, double>> kKeys = {
            {"Up", 4}, {"Down", 4}, {"Left", 3}, {"Right", 3}, {"Tab", 3}, {"Return", 3}, {"Space", 2},
            {"Escape", 1.5}, {"Backspace", 1}, {"Y", 0.7}, {"N", 0.7}, {"A", 0.5}, {"7", 0.3}};
        double total = 0.0;
        for (const auto& key : kKeys)
            total += key.second;
        double at = _draw.uniform(0.0, total);
        std::string key = kKeys.back().first;
        for (const auto& [name, weight] : kKeys)
            if ((at -= weight) < 0.0) {
                key = name;
                break;
            }
        if ((key == "Return" || key == "Space") && look.find(look.keyFocus) != nullptr && avoided(look.find(look.keyFocus)->label))
            key = "Down";
        p.events = keyLines(key);
        p.said = key;
        noteKeyNames(look, key, p);
        return p;
    }

    // A press of a planned walk (a case found by a seed, played as a table row): "key K",
    // "click X Y", "box X Y TEXT" (a click on the box there, then TEXT typed), "wheel N X Y",
    // "leave" (a leave probe).
    // A planned press may begin with the game time it is due at (presses.txt gives each its own).
    static double plannedTime(const std::string& line) {
        return !line.empty() && std::isdigit(static_cast<unsigned char>(line[0])) ? std::strtod(line.c_str(), nullptr) : 0.0;
    }
    Press plannedPress(const Look& look) {
        Press p;
        std::istringstream line(_planned[_nextPlanned++]);
        std::string verb;
        line >> verb;
        if (!verb.empty() && std::isdigit(static_cast<unsigned char>(verb[0])))
            line >> verb;
        int x = 0, y = 0, steps = 0;
        if (verb == "key") {
            std::string key;
            line >> key;
            p.events = keyLines(key);
            p.said = key;
            noteKeyNames(look, key, p);
        } else if (verb == "click" && line >> x >> y) {
            p.events = clickLines(x, y), p.aimX = x, p.aimY = y;
            p.said = "a click at " + std::to_string(x) + "," + std::to_string(y);
            noteClickNames(look, x, y, p);
        } else if (verb == "box" && line >> x >> y) {
            std::string text;
            line >> text;
            p.events = clickLines(x, y), p.aimX = x, p.aimY = y;
            for (const Control& c : look.controls)
                if (c.kind == "box" && x >= c.left && x < c.right && y >= c.top && y < c.bottom)
                    p.typedInto = c.widget, p.textBefore = c.label;
            for (const char letter : text)
                p.events += keyLines(std::string(1, char(std::toupper(static_cast<unsigned char>(letter)))));
            p.typed = int(text.size());
            p.said = "a click in the box at " + std::to_string(x) + "," + std::to_string(y) + ", typed " + text;
            noteClickNames(look, x, y, p);
        } else if (verb == "wheel" && line >> steps >> x >> y) {
            p.events = mouseLine(x, y) + "0 wheel " + std::to_string(steps) + "\n";
            p.said = "the wheel " + std::to_string(steps);
        } else if (verb == "leave") {
            _leaving = true;
            _leaveFrom = look.signature;
            _leaveTries = 0;
            return leavePress(look);
        } else {
            fault("the walk", "a planned press it does not know: " + line.str());
        }
        return p;
    }

    // One press of a leave probe: Escape, or the screen's Back, Cancel, No or OK by turns.
    Press leavePress(const Look& look) {
        Press p;
        ++_leaveTries;
        const Control* back = look.button({"back", "cancel", "no", "ok", "close", "done", "<< back", "exit"});
        if (back != nullptr && _leaveTries % 2 == 0 && !look.exitQuestion)
            click(look, *back, p);
        else
            p.events = keyLines("Escape"), p.said = "Escape";
        p.said = "leaving: " + p.said;
        return p;
    }

    // The walk's end: Escape back to the main menu and Yes on its exit question; a question on
    // the way is answered Yes when it asks to leave a screen, No else. False: the exit was not
    // reached in time.
    bool endingPress(const Look& look, Press& p) {
        if (_endingFrom < 0.0)
            _endingFrom = _now;
        if (_now > _endingFrom + kEndingBound) {
            fault("(b) no way out", "Escape from " + look.screen + " never reached the main menu's exit question (" +
                                        look.signature + ")");
            return false;
        }
        std::string key = "Escape";
        if (look.question != nullptr)
            key = lower(look.question->getTitle()) == "exit" ? "Y" : look.question->getMessage().find('?') != std::string::npos ? "N" : "Return";
        p.events = keyLines(key);
        p.said = "ending: " + key;
        return true;
    }

    // VYK_SCREEN_WALK_AVOID: captions (lower case, comma separated) the walk never presses, so that
    // a long run can walk on past a known fault that traps it ("multiplayer" keeps it off the
    // log-in form).
    static bool avoided(const std::string& caption) {
        static const std::vector<std::string> avoid = [] {
            std::vector<std::string> list;
            const char* set = std::getenv("VYK_SCREEN_WALK_AVOID");
            std::istringstream in(set != nullptr ? set : "");
            for (std::string item; std::getline(in, item, ',');)
                if (!item.empty())
                    list.push_back(lower(item));
            return list;
        }();
        return std::find(avoid.begin(), avoid.end(), lower(caption)) != avoid.end();
    }

    Press& click(const Look& look, const Control& c, Press& p) {
        if (c.kind == "button" && avoided(c.label)) {
            p.events += keyLines("Down");
            p.said = "Down (instead of a click on \"" + c.label + "\")";
            return p;
        }
        const int x = c.left + 1 + _draw.below(std::max(1, c.right - c.left - 2));
        const int y = c.top + 1 + _draw.below(std::max(1, c.bottom - c.top - 2));
        p.events += clickLines(x, y);
        p.aimX = x, p.aimY = y;
        p.said = "a click on " + describe(c) + " at " + std::to_string(x) + "," + std::to_string(y);
        noteClickNames(look, x, y, p);
        return p;
    }

    static std::string describe(const Control& c) {
        return (c.usable ? "" : "greyed ") + c.kind + " " + c.widget->getName() + (c.label.empty() ? "" : " \"" + c.label + "\"");
    }

    // The stem a save dialog's name is saved under (lower case: the folder is matched that way).
    static std::string savedStem(const std::string& name) { return stemOf(VykVORNX::GameFileStore::cleanName(name)); }

    // What a press at x, y names: Save in a save dialog (its box's name), Delete, Yes on a question
    // that names a file.
    void noteClickNames(const Look& look, int x, int y, Press& p) const {
        for (const Control& c : look.controls) {
            if (c.kind != "button" || !c.usable || x < c.left || x >= c.right || y < c.top || y >= c.bottom)
                continue;
            noteButton(look, lower(c.label), p);
        }
    }
    void noteKeyNames(const Look& look, const std::string& key, Press& p) const {
        if (look.question != nullptr && (key == "Y" || ((key == "Return" || key == "Space") && focusedCaption(look) != "no"))) {
            noteButton(look, "yes", p);
            return;
        }
        if (key != "Return" && key != "Space")
            return;
        if (const Control* focused = look.find(look.keyFocus)) {
            if (focused->kind == "button" && focused->usable)
                noteButton(look, lower(focused->label), p);
            else if (focused->kind == "box" && key == "Return" && look.saveDialog)
                p.names = Press::Names::Save, p.namedStem = savedStem(look.nameBoxText);
        }
        // Return in an edited name box saves, wherever the key stop stands.
        for (const Control& c : look.controls)
            if (auto* box = dynamic_cast<VykUi::EditBox*>(c.widget); box != nullptr && box->isEditing() && key == "Return" && look.saveDialog)
                p.names = Press::Names::Save, p.namedStem = savedStem(look.nameBoxText);
    }
    static std::string focusedCaption(const Look& look) {
        const Control* focused = look.find(look.keyFocus);
        return focused != nullptr ? lower(focused->label) : std::string();
    }
    static void noteButton(const Look& look, const std::string& caption, Press& p) {
        if (look.saveDialog && caption == "save") {
            p.names = Press::Names::Save;
            p.namedStem = savedStem(look.nameBoxText);
        } else if (look.fileDialog != nullptr && caption == "delete") {
            p.names = Press::Names::Delete;
        } else if (look.question != nullptr && caption == "yes") {
            p.names = Press::Names::Yes;
            p.namedStem = quotedStem(look.question->getMessage() + " " + look.question->getReason());
        }
    }

    // The press as a planned walk's lines (plannedPress), so that a seed's walk can be played
    // again as it stands, or cut down to the presses that show its fault.
    static std::string planOf(const Press& p) {
        std::istringstream events(p.events);
        std::string plan, word, text;
        int x = 0, y = 0;
        bool typing = p.typed > 0;
        for (std::string line; std::getline(events, line);) {
            std::istringstream in(line);
            double at = 0;
            in >> at >> word;
            if (word == "mouse") {
                in >> x >> y;
            } else if (word == "button") {
                std::string which, edge;
                in >> which >> edge;
                if (edge == "up" && !typing)
                    plan += "click " + std::to_string(x) + " " + std::to_string(y) + "\n";
            } else if (word == "wheel") {
                int steps = 0;
                in >> steps;
                plan += "wheel " + std::to_string(steps) + " " + std::to_string(x) + " " + std::to_string(y) + "\n";
            } else if (word == "key") {
                std::string key, edge;
                in >> key >> edge;
                if (edge != "down")
                    continue;
                if (typing && int(text.size()) < p.typed)
                    text += key;
                else
                    plan += "key " + key + "\n";
                if (typing && int(text.size()) == p.typed) {
                    plan = "box " + std::to_string(x) + " " + std::to_string(y) + " " + text + "\n" + plan;
                    typing = false;
                }
            }
        }
        return plan;
    }

    void send(Press& p, const Look& look) {
        VykPlatform::EventScript script;
        std::string error;
        if (!script.parse(p.events, error)) {
            fault("the walk", "a press the script does not take: " + error);
            p.events.clear();
        }
        VykApplication::Win32ApplicationImplementation::getSingletonPtr()->getMessagePump().setScript(script);
        ++_pressCount;
        std::ostringstream line;
        line.precision(2);
        line << std::fixed << _now << " s on " << look.screen << ": " << p.said;
        _history.push_back(line.str());
        if (_history.size() > kHistory)
            _history.pop_front();
        std::ostringstream at;
        at.precision(3);
        at << std::fixed << _now << " ";
        std::istringstream lines(planOf(p));
        std::string planned;
        for (std::string one; std::getline(lines, one);)
            planned += at.str() + one + "\n";
        // Written as it goes, so that a walk the game ends by a crash still leaves its presses.
        std::ofstream("walk.txt", std::ios::app) << line.str() << "\n";
        std::ofstream("presses.txt", std::ios::app) << planned;
        // The next look once every event is in (one a tick) and the screens have answered.
        const int events = int(std::count(p.events.begin(), p.events.end(), '\n'));
        const double gap = !_planned.empty() && _nextPlanned < _planned.size() && plannedTime(_planned[_nextPlanned]) > 0.0 ? 0.1
                          : p.said.rfind("leaving", 0) == 0 ? kLeaveGap
                          : p.said.rfind("ending", 0) == 0 ? kEndingGap
                                                            : _draw.uniform(kPressGapLow, kPressGapHigh);
        _nextAt = _now + 0.017 * events + gap;
        _last = p;
    }

    Draw _draw;
    double _walkSeconds;
    fs::path _folder;
    std::vector<std::string> _planned;  // a planned walk's presses, played instead of drawn ones
    std::size_t _nextPlanned = 0;
    double _now = 0.0;      // s of game
    double _nextAt = kWalkFrom;
    Snapshot _files;
    Press _last;
    std::string _lastScreen = "(start)";
    const void* _lastQuestion = nullptr;
    bool _leaving = false;
    std::string _leaveFrom;
    int _leaveTries = 0;
    double _endingFrom = -1.0;
    int _pressCount = 0;
    int _namedChanges = 0;  // saved files changed by the press that named them
    std::deque<std::string> _history;
    std::set<std::string> _seen;
};

Walker* g_walker = nullptr;

// The game, looked at and pressed after each of its ticks.
class WalkedGame : public VykVORNX::VORNXApplication {
public:
    WalkedGame(const std::string& title, const std::string& label) : VORNXApplication(title, label) {}
    void update() override {
        VORNXApplication::update();
        if (!_closing && g_walker != nullptr && !g_walker->afterTick()) {
            _closing = true;
            VykApplication::Win32ApplicationImplementation::getSingletonPtr()->getMessagePump().postQuit(0);
        }
    }

private:
    bool _closing = false;
};

VykApplication::Application* makeWalkedGame(const std::string& title, const std::string& label) {
    return new WalkedGame(title, label);
}

// A run folder reading the built content in place, with user data and logs of its own, a saved
// season to list, and on-line settings that point at a hub nobody serves.
void prepareRunFolder(const fs::path& folder) {
    const fs::path run(VYK_RUN_DIR);
    for (const fs::directory_entry& entry : fs::directory_iterator(run)) {
        const std::string name = entry.path().filename().string();
        if (name == "userdata" || name == "logs" || name == "Logs" || name == "velthar" || name == "Client.ini")
            continue;
        fs::create_symlink(entry.path(), folder / name);
    }
    fs::create_directories(folder / "logs");
    fs::create_directories(folder / "userdata" / "Game");
    for (const char* file : {"settings.cfg", "vid-car.vmp", "vid-camera.vmp"})
        fs::copy_file(run / "userdata" / file, folder / "userdata" / file);
    fs::copy(run / "userdata" / "Secrets", folder / "userdata" / "Secrets", fs::copy_options::recursive);
    std::ofstream(folder / "userdata" / "Game" / "season1.gam", std::ios::binary) << VykTest::savedSeasonWithBye(2, 0);
    // Port 9 on loopback: nothing listens, so every log-in fails at once.
    std::ofstream(folder / "Client.ini") << "RootUrl \"https://127.0.0.1:9/user/root\"\nRoot2Url \"https://127.0.0.1:9/none\"\n";
    std::ofstream(folder / "script.txt") << "# the walk sends its presses as it goes\n";
}

// ---- the test hub of a walk on line
// The test peer program (built beside the test programs) serves the web site, hub, chat and arena
// on loopback ports, with its one event; the run folder's on-line settings point at it, with its
// account remembered, so the log-in form logs in as typed or refuses what the walk typed over it.
// The game keeps real time beside it (as every game does beside a program that keeps real time).
class TestHub {
public:
    bool start(const fs::path& folder) {
        const std::string program = (fs::read_symlink("/proc/self/exe").parent_path() / "online_test_peer").string();
        std::vector<std::string> arguments{program, folder.string(), "--session-delay", "2"};
        std::fflush(nullptr);
        _pid = ::fork();
        if (_pid == 0) {
            const int out = ::open((folder / "peer_output.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out, 1);
            ::dup2(out, 2);
            std::vector<char*> argv;
            for (std::string& a : arguments)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        if (_pid < 0)
            return false;
        // The ports file comes once everything listens; waited for as long as the peer runs.
        const fs::path ports = folder / "peer_ports.txt";
        while (!fs::exists(ports)) {
            if (::waitpid(_pid, nullptr, WNOHANG) == _pid) {
                _pid = -1;
                return false;
            }
            ::usleep(50000);
        }
        std::map<std::string, std::string> pairs;
        std::istringstream in(readFile(ports));
        for (std::string name, value; in >> name && std::getline(in >> std::ws, value);)
            pairs[name] = value;
        std::ofstream(folder / "Client.ini") << "RootUrl \"https://127.0.0.1:" << pairs["web"] << "/user/root\"\n"
                                             << "Root2Url \"https://127.0.0.1:" << pairs["web"] << "/none\"\n"
                                             << "CUSTID \"" << pairs["customer"] << "\"\nPASSWD \"" << pairs["password"]
                                             << "\"\nREMPW 1\n";
        std::ofstream(folder / "ca_file.txt") << pairs["ca"];
        return true;
    }
    ~TestHub() {
        if (_pid > 0) {
            ::kill(_pid, SIGTERM);
            ::waitpid(_pid, nullptr, 0);
        }
    }

private:
    pid_t _pid = -1;
};

// The walk's log-in form reaches the test hub (VYK_SCREEN_WALK_HUB=1, or a test of its own);
// else a hub that is not there.
bool g_onLine = [] {
    const char* hub = std::getenv("VYK_SCREEN_WALK_HUB");
    return hub != nullptr && std::string(hub) == "1";
}();
bool onLine() { return g_onLine; }

[[noreturn]] void walkInChild(std::uint64_t seed, double seconds, const fs::path& folder, const std::vector<std::string>& planned) {
    fs::current_path(folder);
    const int err = ::open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int out = ::open("/dev/null", O_WRONLY);
    ::dup2(err, 2);
    ::dup2(out, 1);
    for (const auto& [name, value] : std::map<std::string, std::string>{{"VELTHAR_SCRIPT", (folder / "script.txt").string()},
                                                                        {"XDG_RUNTIME_DIR", folder.string()},
                                                                        {"HOME", folder.string()},
                                                                        {"XDG_CONFIG_HOME", (folder / "config").string()},
                                                                        {"SDL_VIDEODRIVER", "offscreen"},
                                                                        {"SDL_AUDIODRIVER", "dummy"},
                                                                        {"ALSOFT_DRIVERS", "null"},
                                                                        {"LP_NUM_THREADS", "0"},
                                                                        {"VELTHAR_SCRIPT_UNPACED", onLine() ? "0" : "1"},
                                                                        {"VELTHAR_SCRIPT_SHOT_FRAMES", "1"},
                                                                        {"DBUS_SESSION_BUS_ADDRESS", ""}})
        setenv(name.c_str(), value.c_str(), 1);
    if (onLine())
        setenv("VELTHAR_CA_FILE", readFile(folder / "ca_file.txt").c_str(), 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    Walker walker(seed, seconds, folder, planned);
    g_walker = &walker;
    char program[] = "velthar";
    char* argv[] = {program, nullptr};
    const int code = VykVORNX::runGame(1, argv, &makeWalkedGame);
    g_walker = nullptr;
    if (code != 0)
        walker.fault("(d) a clean end", "the game ended with " + std::to_string(code));
    std::error_code error;
    if (fs::exists("logs/exceptions.txt", error))
        walker.fault("(d) a clean end", "logs/exceptions.txt: " + readFile("logs/exceptions.txt").substr(0, 2000));
    std::ofstream report("report.txt");
    report << "run " << walker.presses() << " presses, " << walker.namedChanges() << " saved files changed as named; screens " << walker.screensSeen() << "\n";
    for (const std::string& f : walker.faults) {
        std::string one = f;
        std::replace(one.begin(), one.end(), '\n', '\x1f');
        report << "fault " << one << "\n";
    }
    report.close();
    std::fflush(nullptr);
    ::_exit(0);
}

struct Outcome {
    std::string run;
    std::vector<std::string> faults;
};

double walkSeconds() {
    const char* set = std::getenv("VYK_SCREEN_WALK_SECONDS");
    const double seconds = set != nullptr ? std::strtod(set, nullptr) : kWalkSeconds;
    return seconds > 0.0 ? seconds : kWalkSeconds;
}

Outcome walk(std::uint64_t seed, const std::vector<std::string>& planned = {}, double seconds = walkSeconds()) {
    std::string pattern = (fs::temp_directory_path() / "vyk_screen_walk_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return {"", {"set-up: no temporary folder"}};
    const fs::path folder = pattern;
    prepareRunFolder(folder);
    TestHub hub;
    if (onLine() && !hub.start(folder))
        return {"", {"set-up: the test hub did not start"}};
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0)
        walkInChild(seed, seconds, folder, planned);
    int status = 0;
    ::waitpid(child, &status, 0);
    Outcome outcome;
    std::istringstream report(readFile(folder / "report.txt"));
    for (std::string line; std::getline(report, line);) {
        if (line.rfind("run ", 0) == 0)
            outcome.run = line.substr(4);
        else if (line.rfind("fault ", 0) == 0) {
            std::string f = line.substr(6);
            std::replace(f.begin(), f.end(), '\x1f', '\n');
            outcome.faults.push_back(f);
        }
    }
    const std::string err = readFile(folder / "stderr.txt");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        const std::string tail = err.size() > 3000 ? err.substr(err.size() - 3000) : err;
        outcome.faults.push_back("(d) a clean end: the game stopped with status " + std::to_string(status) + ": " + tail);
    }
    for (const char* found : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"})
        if (const std::size_t at = err.find(found); at != std::string::npos)
            outcome.faults.push_back(std::string("(d) a sanitizer report: ") + err.substr(at, 1500));
    std::error_code ignored;
    if (std::getenv("VYK_SCREEN_WALK_KEEP") == nullptr)
        fs::remove_all(folder, ignored);
    else
        outcome.run += " (kept in " + folder.string() + ")";
    return outcome;
}

std::string replayLine(std::uint64_t seed) {
    const char* seconds = std::getenv("VYK_SCREEN_WALK_SECONDS");
    return (seconds != nullptr ? "VYK_SCREEN_WALK_SECONDS=" + std::string(seconds) + " " : std::string()) +
           (onLine() ? "VYK_SCREEN_WALK_HUB=1 " : "") +
           (std::getenv("VYK_SCREEN_WALK_AVOID") != nullptr ? "VYK_SCREEN_WALK_AVOID=" + std::string(std::getenv("VYK_SCREEN_WALK_AVOID")) + " " : "") +
           "VYK_SCREEN_WALK_SEED=" + std::to_string(seed) +
           " build/ci/tests/e2e_screen_walk_tests --gtest_filter='ScreenWalk.ReplayOrFreshSeeds'";
}

// Walks one seed; prints what it saw and found, and fails the test on a fault. True: it passed.
bool walkSeed(std::uint64_t seed, double seconds = walkSeconds()) {
    const Outcome outcome = walk(seed, {}, seconds);
    std::printf("seed %llu: %s\n", static_cast<unsigned long long>(seed), outcome.run.c_str());
    std::fflush(stdout);
    if (outcome.faults.empty())
        return true;
    std::ostringstream what;
    what << "FAILING seed " << seed << "\n";
    for (const std::string& f : outcome.faults)
        what << "  " << f << "\n";
    what << "  replay: " << replayLine(seed) << "\n";
    ADD_FAILURE() << what.str();
    return false;
}

class ScreenWalk : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(ScreenWalk, EveryScreenLeftEveryBoxTypedNoFileChangedUnasked) { (void)walkSeed(GetParam()); }

// Seeds that pass today; each walks a hundred and fifty seconds of game through the menus, the
// options and controllers, the load and save dialogs, the single player's screens and, from the
// saved season or a single event, into the race: 107, 205 and 212 reach the race, 113 the
// vehicle screens.
INSTANTIATE_TEST_SUITE_P(FixedSeeds, ScreenWalk, ::testing::Values(107, 205, 212, 113));

// A walk whose log-in form reaches the test hub: the remembered account logs in (unless the walk
// typed over it), and the walk goes on through the on-line event screens. Its game keeps real
// time beside the hub: sixty seconds of it.
TEST(ScreenWalkOnLine, EveryScreenLeftEveryBoxTypedNoFileChangedUnasked) {
    const bool was = g_onLine;
    g_onLine = true;
    (void)walkSeed(2, 60.0);
    g_onLine = was;
}

// Cases the walks found, cut down to the presses that show them, each held to the same rules.
struct PlannedCase {
    const char* name;
    std::vector<std::string> presses;
};
class PlannedWalk : public ::testing::TestWithParam<PlannedCase> {};

TEST_P(PlannedWalk, HoldsWhatAPlayerExpects) {
    const Outcome outcome = walk(0, GetParam().presses);
    for (const std::string& f : outcome.faults)
        ADD_FAILURE() << f;
}

INSTANTIATE_TEST_SUITE_P(
    FoundBySeeds, PlannedWalk,
    ::testing::Values(
        // Seed 214: a match race's Top Fuel Dragster, Next to the opponent's vehicle screen (the
        // same car shown), Escape back and Return on again: the opponent's screen stopped the
        // turning car it had shown before, which the player's screen had since rebuilt, and
        // read freed memory.
        PlannedCase{"opponent_vehicle_screen_again_after_the_players",
                    {"click 378 151", "click 705 478", "click 284 280", "click 563 507", "click 212 183", "click 609 465",
                     "click 695 529", "key Escape", "key Return"}}),
    [](const ::testing::TestParamInfo<PlannedCase>& info) { return std::string(info.param.name); });

// VYK_SCREEN_WALK_SEED=S replays seed S; VYK_SCREEN_WALK_SEEDS=N walks N fresh seeds (from
// VYK_SCREEN_WALK_FROM when given, else from one drawn from the clock). Without either it does
// nothing.
TEST(ScreenWalk, ReplayOrFreshSeeds) {
    if (const char* file = std::getenv("VYK_SCREEN_WALK_PRESSES")) {
        std::vector<std::string> planned;
        std::istringstream lines(readFile(file));
        for (std::string line; std::getline(lines, line);)
            if (!line.empty() && line[0] != '#')
                planned.push_back(line);
        const Outcome outcome = walk(0, planned);
        std::printf("planned walk: %s\n", outcome.run.c_str());
        for (const std::string& f : outcome.faults)
            ADD_FAILURE() << f;
        return;
    }
    if (const char* one = std::getenv("VYK_SCREEN_WALK_SEED")) {
        walkSeed(std::strtoull(one, nullptr, 10));
        return;
    }
    const char* count = std::getenv("VYK_SCREEN_WALK_SEEDS");
    if (count == nullptr)
        GTEST_SKIP() << "set VYK_SCREEN_WALK_SEEDS=N for N fresh seeds, or VYK_SCREEN_WALK_SEED=S to replay one";
    const char* from = std::getenv("VYK_SCREEN_WALK_FROM");
    const std::uint64_t first =
        from != nullptr ? std::strtoull(from, nullptr, 10)
                        : std::uint64_t(std::chrono::system_clock::now().time_since_epoch().count()) % 1000000000ULL;
    const long n = std::strtol(count, nullptr, 10);
    std::string failing;
    for (long i = 0; i < n; ++i)
        if (!walkSeed(first + std::uint64_t(i)))
            failing += " " + std::to_string(first + std::uint64_t(i));
    std::printf("%ld screen walks from seed %llu; failing seeds:%s\n", n, static_cast<unsigned long long>(first),
                failing.empty() ? " none" : failing.c_str());
}

} // namespace
