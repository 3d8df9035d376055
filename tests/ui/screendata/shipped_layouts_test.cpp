// Every layout the game ships parses, and names only events its screen controller registers:
// a misspelt name would leave a button silently dead.

#include "ui/screendata/screen_data_script.h"

#include "core/error.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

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
                                              "NAV_CANCEL"};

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

} // namespace
