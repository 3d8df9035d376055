// Every layout the game ships parses, and names only events its screen controller registers:
// a misspelt name would leave a button silently dead. Every picture a layout or a screen names
// is in the run folder: a missing one draws a white box or nothing.

#include "ui/screendata/screen_data_script.h"

#include "core/error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace VykScript;

struct ShippedLayout {
    const char* file;  // under the run folder's Data/Screens
    std::set<std::string> triggerNames;
    std::set<std::string> domainNames;
};

// The names each layout's controller registers.
const std::set<std::string> kMainMenuTriggers = {
    "BEGIN_SINGLE_PLAYER", "BEGIN_MULTIPLAYER", "SHOW_RECORDS", "SAVE_CURRENT_GAME", "LOAD_GAME",
    "VIEW_REPLAY", "TEAM_DRIVER_INFORMATION", "OPTIONS", "CONFIRM_EXIT", "GO_FAST_NOW"};
const std::set<std::string> kMainMenuDomains = {
    "NAV_FOCUSNEXT", "NAV_FOCUSPREV", "NAV_SINGLE", "NAV_TOURNAMENT", "NAV_SINGLERACE",
    "NAV_OPTIONS", "NAV_RECORDS", "NAV_CREDITS", "NAV_EXIT", "NAV_OK", "NAV_CANCEL"};
const std::set<std::string> kDialogTriggers = {"BACK", "CONFIRM"};
const std::set<std::string> kDialogDomains = {"BACK_TEXT", "CONFIRM_TEXT", "MESSAGE_TEXT", "TITLE_TEXT",
                                              "BACK_VIS", "NAV_FOCUSNEXT", "NAV_FOCUSPREV", "NAV_OK",
                                              "NAV_CANCEL", "REASON_TEXT"};

std::string readRunFile(const std::string& relative) {
    std::ifstream in(std::string(VYK_RUN_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void collectNames(const SDFBaseWidget& w, std::set<std::string>& triggers, std::set<std::string>& domains) {
    const SDFTriggerEvents& t = w.attributes.triggerEvents;
    for (const std::string* n : {&t.FocusEvent, &t.ArmedEvent, &t.ActivateEvent, &t.DesensitizeEvent, &t.DragEvent})
        if (!n->empty())
            triggers.insert(*n);
    const SDFDomainEvents& d = w.attributes.domainEvents;
    const SDFNavigationEvents& v = w.attributes.navigationEvents;
    for (const std::string* n : {&d.StringEvent, &d.ValueEvent, &d.RangeEvent, &d.ImageEvent, &d.SceneEvent,
                                 &d.AudioEvent, &d.StringListEvent, &d.SensitizeEvent, &d.ValueListEvent,
                                 &d.VisibleEvent, &d.ActivateEvent, &d.FocusEvent, &d.FocusNextEvent,
                                 &d.FocusPrevEvent, &v.UpEvent, &v.DownEvent, &v.LeftEvent, &v.RightEvent,
                                 &v.ButtonAEvent, &v.ButtonBEvent})
        if (!n->empty())
            domains.insert(*n);
    const auto caption = [&](const SDFTextLine* line) {
        if (line != nullptr)
            collectNames(*line, triggers, domains);
    };
    switch (w.kind) {
    case SDF_FRAME:
        caption(static_cast<const SDFFrame&>(w).textLine.get());
        for (const auto& child : static_cast<const SDFFrame&>(w).children)
            collectNames(*child, triggers, domains);
        break;
    case SDF_PUSH_BUTTON:
        caption(static_cast<const SDFPushButton&>(w).textLine.get());
        break;
    default:
        break;
    }
}

TEST(ShippedLayouts, EveryLayoutParsesAndNamesOnlyRegisteredEvents) {
    const ShippedLayout layouts[] = {
        {"MainMenu.sdf", kMainMenuTriggers, kMainMenuDomains},
        {"GeneralError.sdf", kDialogTriggers, kDialogDomains},
        {"GeneralMessage.sdf", kDialogTriggers, kDialogDomains},
    };
    for (const ShippedLayout& layout : layouts) {
        const std::string text = readRunFile(std::string("Data/Screens/") + layout.file);
        ASSERT_FALSE(text.empty()) << layout.file;
        ScreenDataScript script;
        try {
            ASSERT_TRUE(script.parse(text)) << layout.file;
        } catch (const VykError::Error& e) {
            FAIL() << layout.file << ": " << e.getMessage();
        }
        const auto data = script.getScreenData();
        std::set<std::string> triggers;
        std::set<std::string> domains;
        for (const auto& child : data->window->children)
            collectNames(*child, triggers, domains);
        EXPECT_FALSE(triggers.empty()) << layout.file;
        for (const std::string& name : triggers)
            EXPECT_TRUE(layout.triggerNames.count(name)) << layout.file << ": unknown trigger " << name;
        for (const std::string& name : domains)
            EXPECT_TRUE(layout.domainNames.count(name)) << layout.file << ": unknown domain event " << name;
    }
}

// The file names (lower case) of the folders a layout's picture is looked up in: the screens
// folder, the data folder and the run folder itself.
std::set<std::string> lowerNamesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file()) {
            std::string name = entry.path().filename().string();
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
            names.insert(name);
        }
    return names;
}

// The file-name part of a written name (either slash), lower case.
std::string lowerFileName(const std::string& written) {
    const std::size_t slash = written.find_last_of("\\/");
    std::string name = slash == std::string::npos ? written : written.substr(slash + 1);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return name;
}

TEST(ShippedLayouts, EveryPictureALayoutOrScreenNamesIsInTheRunFolder) {
    namespace fs = std::filesystem;
    const fs::path run(VYK_RUN_DIR);
    std::set<std::string> available;
    for (const fs::path& folder : {run / "Data" / "Screens", run / "Data", run}) {
        const std::set<std::string> names = lowerNamesIn(folder);
        available.insert(names.begin(), names.end());
    }
    ASSERT_FALSE(available.empty()) << "no run folder at " << run;

    // Pictures the layouts name: window backgrounds and the textures of layers and image boxes.
    const std::regex named(R"re((Filename|Background)\s*=\s*"([^"]+)")re");
    std::vector<fs::path> layouts;
    for (const auto& entry : fs::recursive_directory_iterator(run / "Data"))
        if (entry.is_regular_file() && lowerFileName(entry.path().string()).ends_with(".sdf"))
            layouts.push_back(entry.path());
    ASSERT_GT(layouts.size(), 50u);
    for (const fs::path& layout : layouts) {
        std::ifstream in(layout, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        const std::string body = text.str();
        ScreenDataScript script;
        try {
            EXPECT_TRUE(script.parse(body)) << layout;
        } catch (const VykError::Error& e) {
            ADD_FAILURE() << layout << ": " << e.getMessage();
        }
        for (std::sregex_iterator it(body.begin(), body.end(), named), end; it != end; ++it)
            EXPECT_TRUE(available.count(lowerFileName((*it)[2].str())))
                << layout.filename() << " names the picture " << (*it)[2].str() << ", which the run folder lacks";
    }

    // Pictures the screens name themselves: the pointer, the vehicle class screen's class
    // pictures and the vehicle screens' thumbnail of a locked car.
    for (const char* picture : {"Cursor.tga", "classtpdragster.tga", "classfunnycar.tga", "classstockcar.tga",
                                "classstocktruck.tga", "Locked.tga"})
        EXPECT_TRUE(available.count(lowerFileName(picture))) << picture;
}

// The alpha of a state's colour ("Grayed", "Normal", "Focus", "Armed", "Active") in the body of a
// colour set; -1 when the set names no colour for the state.
float stateAlpha(const std::string& colours, const char* state) {
    const std::regex colour(std::string(state) + R"re(\s*=\s*\(\s*[-0-9.]+\s*,\s*[-0-9.]+\s*,\s*[-0-9.]+\s*,\s*([-0-9.]+)\s*\))re");
    std::smatch found;
    return std::regex_search(colours, found, colour) ? std::stof(found[1].str()) : -1.0f;
}

// The text of every layout in the run folder's Data/Screens, by file name.
std::vector<std::pair<std::string, std::string>> shippedLayoutTexts() {
    namespace fs = std::filesystem;
    std::vector<std::pair<std::string, std::string>> texts;
    for (const auto& entry : fs::directory_iterator(fs::path(VYK_RUN_DIR) / "Data" / "Screens")) {
        if (!lowerFileName(entry.path().string()).ends_with(".sdf"))
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        texts.emplace_back(entry.path().filename().string(), text.str());
    }
    return texts;
}

// An edit box's text is drawn in its font colour of the box's state; a layout that gave only
// the normal colour drew the text of a focused or editing box fully transparent, so a name
// typed or filled in could not be seen.
TEST(ShippedLayouts, EditBoxesDrawTheirTextInEveryStateTheyTakeWhileTyping) {
    const std::regex colour(R"re((Normal|Focus|Armed) = \(([-\d.]+),([-\d.]+),([-\d.]+),([-\d.]+)\))re");
    int boxes = 0;
    for (const auto& [file, body] : shippedLayoutTexts()) {
        // The box's own font pattern is the first after its name (its text line's comes later
        // and inherits it).
        for (std::size_t at = body.find("EditBox "); at != std::string::npos; at = body.find("EditBox ", at + 1)) {
            ++boxes;
            const std::string name = body.substr(at + 8, body.find(' ', at + 8) - at - 8);
            const std::size_t font = body.find("FontPattern {", at);
            const std::size_t set = body.find("ColorSet {", font);
            ASSERT_NE(set, std::string::npos) << file << " " << name;
            const std::string colours = body.substr(set, body.find('}', set) - set);
            std::set<std::string> visible;
            for (std::sregex_iterator c(colours.begin(), colours.end(), colour), end; c != end; ++c)
                if (std::stof((*c)[5].str()) > 0.0f)
                    visible.insert((*c)[1].str());
            for (const char* state : {"Normal", "Focus", "Armed"})
                EXPECT_TRUE(visible.count(state)) << file << " " << name << ": no visible " << state
                                                  << " text colour";
        }
    }
    EXPECT_GE(boxes, 10);
}

// A textured layer shows its whole picture only when its four corners' texture coordinates are
// given; without them every corner samples one texel, and the lamp, needle or picture is drawn
// as a flat square of a single colour.
TEST(ShippedLayouts, EveryTexturedLayerGivesItsCornersTextureCoordinates) {
    int textures = 0;
    for (const auto& [file, body] : shippedLayoutTexts()) {
        for (std::size_t at = body.find("Texture {"); at != std::string::npos; at = body.find("Texture {", at + 1)) {
            ++textures;
            // The block up to its own closing brace.
            std::size_t end = at + 9;
            for (int depth = 1; end < body.size() && depth > 0; ++end)
                depth += body[end] == '{' ? 1 : body[end] == '}' ? -1 : 0;
            const std::string block = body.substr(at, end - at);
            const std::size_t coordinates = block.find("Coordinates {");
            EXPECT_NE(coordinates, std::string::npos)
                << file << ": a textured layer without coordinates: " << block;
            if (coordinates == std::string::npos)
                continue;
            for (const char* corner : {"TopLeft", "BottomLeft", "BottomRight", "TopRight"})
                EXPECT_NE(block.find(corner, coordinates), std::string::npos)
                    << file << ": no " << corner << " coordinate in " << block;
        }
    }
    EXPECT_GE(textures, 100);
}

// A dialog over the tuning hub (the exit question, the tune files) makes every page of the hub
// insensitive, and a widget draws its colour of that state: a panel whose layout gave only the
// normal colours vanished, backdrop and texts, and the pits showed through where the run's times
// and the weather stood. Every colour set of the hub's pages that shows in the normal state
// shows in the insensitive state too.
TEST(ShippedLayouts, TheTuningHubsPagesStayVisibleBehindADialog) {
    const std::regex colourSet(R"re(ColorSet\s*\{([^}]*)\})re");
    const auto alphaOf = [](const std::string& colours, const char* state) {
        const std::regex colour(std::string(state) + R"re(\s*=\s*\(\s*[-0-9.]+\s*,\s*[-0-9.]+\s*,\s*[-0-9.]+\s*,\s*([-0-9.]+)\s*\))re");
        std::smatch found;
        return std::regex_search(colours, found, colour) ? std::stof(found[1].str()) : 0.0f;
    };
    std::set<std::string> pages;
    for (const auto& [file, text] : shippedLayoutTexts()) {
        if (!file.starts_with("Tuning_"))
            continue;
        pages.insert(file);
        for (std::sregex_iterator it(text.begin(), text.end(), colourSet), end; it != end; ++it) {
            const std::string colours = (*it)[1].str();
            if (alphaOf(colours, "Normal") > 0.0f)
                EXPECT_GT(alphaOf(colours, "Grayed"), 0.0f) << file << ": { " << colours << "} vanishes when insensitive";
        }
    }
    for (const char* page : {"Tuning_Results.sdf", "Tuning_WeatherBox.sdf", "Tuning_TuningStyle.sdf", "Tuning_DriverLanes.sdf",
                             "Tuning_MainSliders.sdf", "Tuning_Clutch.sdf", "Tuning_FuelPower.sdf", "Tuning_FC_Misc.sdf",
                             "Tuning_Rail_Misc.sdf", "Tuning_Gear.sdf"})
        EXPECT_TRUE(pages.count(page)) << page;
}

} // namespace

// A slider's thumb is built once, in the colour of the state the slider is in when it is first
// shown, and keeps it: a thumb whose layout gave only the normal colour was built transparent
// under the focus (the tuning style's one slider, the first calibration slider) or on a page
// shown insensitive, and never showed. Every tinted thumb names a visible colour for every state.
TEST(ShippedLayouts, EveryTintedSliderThumbIsVisibleInEveryState) {
    const std::regex thumb(R"re(Thumb\s*\{\s*Tint\s*=\s*true;\s*ColorSet\s*\{([^}]*)\})re");
    int thumbs = 0;
    for (const auto& [file, text] : shippedLayoutTexts()) {
        for (std::sregex_iterator it(text.begin(), text.end(), thumb), end; it != end; ++it) {
            ++thumbs;
            const std::string colours = (*it)[1].str();
            for (const char* state : {"Grayed", "Normal", "Focus", "Armed", "Active"})
                EXPECT_GT(stateAlpha(colours, state), 0.0f) << file << ": no visible " << state << " colour";
        }
    }
    EXPECT_GT(thumbs, 10);
}

// A dialog greys the screen under it, and a text line draws its font colour of that state: a
// screen title whose layout gave only the normal colour vanished behind every dialog (the main
// menu's name behind the exit question, the vehicle class screen's behind the locked truck's
// answer, the standings' title and money behind the save and load dialogs). Every screen's
// heading, and the standings' texts, name a visible greyed colour.
TEST(ShippedLayouts, EveryScreensTitleStaysVisibleBehindADialog) {
    const std::regex title(R"re(TextLine (Heading|Title|Monies|DriverEt|DriverMph) \{[^{]*\{[^}]*\}[^F]*FontPattern \{[^}]*ColorSet \{([^}]*)\})re");
    int titles = 0;
    for (const auto& [file, text] : shippedLayoutTexts()) {
        for (std::sregex_iterator it(text.begin(), text.end(), title), end; it != end; ++it) {
            if ((*it)[1].str() != "Heading" && file != "StandingsHUD.sdf")
                continue;
            ++titles;
            EXPECT_GT(stateAlpha((*it)[2].str(), "Grayed"), 0.0f) << file << ": " << (*it)[1].str() << " vanishes when greyed";
        }
    }
    EXPECT_GT(titles, 40);
}

// A check box draws its check in the colour of the box's state: a layout that gave only the
// normal colour hid the check while the box had the focus or the pointer (the mode just clicked
// on the game-mode screen showed as not chosen) and while a dialog made its screen insensitive.
// Every check names a visible colour for every state.
TEST(ShippedLayouts, EveryCheckBoxShowsItsCheckInEveryState) {
    const std::regex check(R"re(Check\s*\{\s*Tint\s*=\s*true;\s*ColorSet\s*\{([^}]*)\})re");
    int checks = 0;
    for (const auto& [file, text] : shippedLayoutTexts()) {
        for (std::sregex_iterator it(text.begin(), text.end(), check), end; it != end; ++it) {
            ++checks;
            for (const char* state : {"Grayed", "Normal", "Focus", "Armed", "Active"})
                EXPECT_GT(stateAlpha((*it)[1].str(), state), 0.0f) << file << ": no visible " << state << " check colour";
        }
    }
    EXPECT_GT(checks, 50);
}

// A scroll bar gives its slider part triggers of its own whenever it is shown and keeps the
// part's triggers from the screen, so trigger events written on the part are dead: the tuning
// hub's sliders moved their thumbs and never their values. A tuning slider raises its move on
// a drag as well as on the release of a click, which a drag never makes.
TEST(ShippedLayouts, EveryTuningSliderRaisesItsMoveOnAClickAndADragFromTheWidgetThatKeepsIt) {
    int moved = 0;
    for (const auto& [file, text] : shippedLayoutTexts()) {
        if (!file.starts_with("Tuning") && file != "HUDWingAdjustment.sdf")
            continue;
        ScreenDataScript script;
        try {
            ASSERT_TRUE(script.parse(text)) << file;
        } catch (const VykError::Error& e) {
            FAIL() << file << ": " << e.getMessage();
        }
        const auto data = script.getScreenData();
        for (const auto& child : data->window->children) {
            const SDFTriggerEvents* own = &child->attributes.triggerEvents;
            if (child->kind == SDF_SCROLL_BAR) {
                const auto& bar = static_cast<const SDFScrollBar&>(*child);
                if (bar.slider) {
                    const SDFTriggerEvents& part = bar.slider->attributes.triggerEvents;
                    EXPECT_TRUE(part.ActivateEvent.empty() && part.DragEvent.empty() && part.FocusEvent.empty())
                        << file << ": " << child->name << " names events on its slider part";
                }
            } else if (child->kind != SDF_SLIDER) {
                continue;
            }
            if (own->ActivateEvent.empty())
                continue;
            ++moved;
            EXPECT_FALSE(own->DragEvent.empty()) << file << ": " << child->name << " ignores a drag";
        }
    }
    EXPECT_GT(moved, 8) << "the tuning hub's sliders";
}
