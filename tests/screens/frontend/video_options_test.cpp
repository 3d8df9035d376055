// The video options and the advanced video options over a scripted display: what they show,
// what BACK and DEFAULT switch and store, a display that refuses a mode, the mip-mapping
// choice reaching the profile, the smoke level reaching the smoke emitters and the texture
// resolution choosing the folder scene textures are loaded from.

#include "core/error.h"
#include "option_screens_test_support.h"

#include "content/video_settings.h"
#include "core/time/linux_master_clock_implementation.h"
#include "core/time/master_clock.h"
#include "core/time/timer_factory.h"
#include "engine/scene/qm_stream.h"
#include "engine/scene/qm_texturing_property.h"
#include "files/resources/profile_descriptor.h"
#include "files/resources/resource_subsystem.h"
#include "graphics/display_device.h"
#include "graphics/graphics_test_data.h"
#include "graphics/particle_subsystem.h"
#include "graphics/qm_resources.h"
#include "input/player/player.h"
#include "platform/clock/fake_clock.h"
#include "screens/frontend/confirm_dialog_use_case.h"
#include "screens/frontend/video_advanced_options_use_case.h"
#include "screens/frontend/video_display.h"
#include "screens/frontend/video_options_menu_use_case.h"
#include "screens/frontend/video_options_use_case.h"
#include "ui/widgets/check_box.h"
#include "ui/widgets/slider.h"
#include "ui/widgets/text_line.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

using VykGraphics::DisplayDevice;
using VykGraphics::DisplayMode;
using VykVORNX::VideoAdvancedOptionsUseCase;
using VykVORNX::VideoOptionsUseCase;
using VykVORNX::VideoSettings;

namespace {

// Runs the video option screens over a display made of lambdas, so each requested mode is recorded
// and can be refused without a real device. Tests press events on a screen and then compare the
// widgets' text, the recorded switches, the settings and profile in memory, and the files on disk.
// The fixture copies the user data first, creates the player from it and then installs the
// display. A derived fixture adds a particle subsystem on a clock the test moves, to follow the
// smoke slider as far as the emitted particles. Screens, settings and player are singletons, so
// what one step stores is what the next start reads.
constexpr int kEscapeChannel = 0;

// A display with scripted devices and modes that records the modes it was asked to set.
struct ScriptedDisplay {
    // Held by pointer, so the addresses given to current and to the screens stay valid when a test
    // adds another device.
    std::vector<std::unique_ptr<DisplayDevice>> devices;
    // Not owned: points at an entry of devices.
    DisplayDevice* current = nullptr;
    bool windowed = true;
    DisplayMode windowMode;
    DisplayMode fullMode;
    // Holds refused requests as well, because the name is added before the refusal is decided.
    std::vector<std::string> switches;  // names of the modes set, in order
    std::string refused;                // a mode name the display refuses
    bool refusesWithError = false;      // ... with the renderer's Error rather than false
    bool antiAliasing = false;

    // Takes each mode as width, height and bits. The returned pointer stays owned by devices.
    DisplayDevice* addDevice(const std::string& identifier, const std::string& name,
                             const std::vector<std::array<int, 3>>& modes) {
        auto device = std::make_unique<DisplayDevice>();
        device->identifier = identifier;
        device->description = name;
        for (const auto& [w, h, bits] : modes) {
            auto* mode = new DisplayMode(w, h, bits, true, device.get(), true);
            // Builds the name, such as "800 x 600 x 16", by which the tests compare modes.
            mode->updateName();
            device->modes.push_back(mode);
        }
        devices.push_back(std::move(device));
        return devices.back().get();
    }
    // The lambdas capture this object, so it has to stay where it is while they are in use. They
    // read the fields at each call, so a test can change the fields after the install.
    void install() {
        VykVORNX::VideoDisplay& display = VykVORNX::VideoDisplay::get();
        // The list is built anew for each call, so a device added later in a test is offered too.
        display.devices = [this] {
            std::vector<DisplayDevice*> list;
            for (const auto& device : devices)
                list.push_back(device.get());
            return list;
        };
        display.currentDevice = [this] { return current; };
        display.isWindowed = [this] { return windowed; };
        display.windowMode = [this] { return windowMode; };
        display.fullScreenMode = [this] { return fullMode; };
        display.setDisplayMode = [this](const DisplayMode& mode) {
            // The request is const and may come without a name, as windowMode does in the set-up,
            // so a copy is named.
            DisplayMode named = mode;
            named.updateName();
            switches.push_back(named.name);
            // A refusal leaves here by false or by the Error, before the stored modes and windowed
            // are touched: the display stays as it was.
            if (named.name == refused) {
                if (refusesWithError)
                    throw VykError::Error("Renderer creation failed", "GraphicsSubsystem", "setDisplayMode");
                return false;
            }
            (mode.fullScreen ? fullMode : windowMode) = mode;
            windowed = !mode.fullScreen;
            return true;
        };
        display.fullScreenAntiAliasing = [this] { return antiAliasing; };
        display.setFullScreenAntiAliasing = [this](bool on) { antiAliasing = on; };
    }
};

class VideoOptions : public VykFrontEndTest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The tests rewrite and remove these files, so they work on a copy. It has to be in place
        // before the player is created, because that is when the profile is read.
        std::filesystem::copy(std::filesystem::path(VYK_RUN_DIR) / "userdata", _folder.path() / "userdata",
                              std::filesystem::copy_options::recursive);
        player = VykVORNX::Player::createSingleton();
        // The first mode is 640 wide. The options screen leaves it out, while the options menu
        // offers it; several tests rest on this difference.
        display.current = display.addDevice("{0000-A}", "First Adapter", {{640, 480, 16}, {800, 600, 16}, {1024, 768, 32}});
        display.addDevice("{0000-B}", "Second Adapter", {{1280, 1024, 32}});
        // The same size and depth as the second mode of the first adapter, so the options screen
        // finds a mode to show for the window.
        display.windowMode = DisplayMode(800, 600, 16, false, display.current, true);
        display.install();
    }
    // A missing widget gives "(none)", so the comparison fails with a readable text rather than on
    // a null pointer.
    std::string shown(VykApplication::UseCase* screen, const char* name) {
        auto* line = widget<VykUi::TextLine>(screen, name);
        return line ? line->getText() : "(none)";
    }
    // A missing box counts as unchecked, so only an expected true also proves that the box exists.
    bool checked(VykApplication::UseCase* screen, const char* name) {
        auto* box = widget<VykUi::CheckBox>(screen, name);
        return box && box->isChecked();
    }
    // A reference into the player's live profile: writing to it sets what a screen will read at
    // its start. It needs a player that has a profile.
    VykScript::ProfileVideo& profileVideo() { return player->getProfile()->getProfileData().video; }
    // Reads the disk at each call, so a change in memory alone does not show here.
    std::string profileFile() { return VykFilesTest::readBytes(_folder.path() / "userdata" / "profile" / "settings.cfg"); }

    ScriptedDisplay display;
    VykVORNX::Player* player = nullptr;
};

} // namespace

TEST_F(VideoOptions, AWindowThatADeviceListsIsShownAndBackSwitchesToItFullScreen) {
    VideoOptionsUseCase* screen = VideoOptionsUseCase::getInstance();
    screen->start();
    EXPECT_EQ(shown(screen, "Provider"), "First Adapter");
    EXPECT_EQ(shown(screen, "Resolution"), "800 x 600 x 16");
    screen->handleEvent(VideoOptionsUseCase::kResolutionNext);
    EXPECT_EQ(shown(screen, "Resolution"), "1024 x 768 x 32");
    screen->handleEvent(VideoOptionsUseCase::kResolutionNext);
    EXPECT_EQ(shown(screen, "Resolution"), "800 x 600 x 16") << "640 wide is not offered; the list wraps";
    // Two modes are offered, so stepping back from 800 x 600 wraps to 1024 x 768, the mode that
    // leaving then applies.
    screen->handleEvent(VideoOptionsUseCase::kResolutionBack);
    screen->handleEvent(VideoOptionsUseCase::kCarDetailLow);
    EXPECT_TRUE(checked(screen, "CarDetailLow"));
    EXPECT_FALSE(checked(screen, "CarDetailMedium"));

    // Escape goes through the root window, and it has to apply the choice just as the BACK event
    // does.
    key(kEscapeChannel);
    EXPECT_TRUE(screen->isStopped());
    // One switch in all: the steps through the list changed only the text, not the display.
    EXPECT_EQ(display.switches, std::vector<std::string>{"1024 x 768 x 32"});
    EXPECT_EQ(profileVideo().mode, "FULL");
    EXPECT_EQ(profileVideo().device, "{0000-A}");
    EXPECT_EQ(profileVideo().fullScreen.width, 1024.0f);
    // The window entry takes the chosen depth too, 32, where the window itself had 16.
    EXPECT_EQ(profileVideo().window.bpp, 32.0f);
    EXPECT_EQ(VideoSettings::getSingletonPtr()->getCarDetail(), "Low");
    const std::string written = profileFile();
    EXPECT_NE(written.find("{0000-A}"), std::string::npos) << written;
    EXPECT_NE(written.find("FULL"), std::string::npos) << written;
}

// A window the size of a listed mode shows that mode, which is a full-screen one: leaving the
// screen without a change put a windowed player in full screen and wrote "FULL" into the
// profile. Unchanged, nothing is switched or written, by Escape or by Back.
TEST_F(VideoOptions, LeavingWithoutAChangeKeepsTheWindowAndWritesNothing) {
    // 0 leaves by Escape and 1 by the BACK event.
    for (const int leave : {0, 1}) {
        profileVideo().mode = "WINDOWED";
        // Taken after the mode was set in memory. That assignment does not reach the file, so a
        // write on leaving that alters the file shows as a difference.
        const std::string before = profileFile();
        VideoOptionsUseCase* screen = VideoOptionsUseCase::getInstance();
        screen->start();
        ASSERT_EQ(shown(screen, "Resolution"), "800 x 600 x 16");
        if (leave == 0)
            key(kEscapeChannel);
        else
            screen->handleEvent(VideoOptionsUseCase::kBack);
        EXPECT_TRUE(screen->isStopped()) << leave;
        EXPECT_TRUE(display.switches.empty()) << leave;
        EXPECT_TRUE(display.windowed) << leave;
        EXPECT_EQ(profileVideo().mode, "WINDOWED") << leave;
        EXPECT_EQ(profileFile(), before) << leave;
    }
}

TEST_F(VideoOptions, AWindowNoDeviceListsShowsWindowModeAndChangesNoDisplay) {
    // The first adapter has a 640 x 480 x 16 mode, but the screen does not offer it, so the window
    // matches nothing that can be shown.
    display.windowMode = DisplayMode(640, 480, 16, false, display.current, true);
    // A value that none of the three boxes stands for: no box is checked, and since none is
    // pressed, leaving has to keep it.
    VideoSettings::getSingletonPtr()->setCarDetail("Ultra");
    VideoOptionsUseCase* screen = VideoOptionsUseCase::getInstance();
    screen->start();
    EXPECT_EQ(shown(screen, "Resolution"), "Window Mode");
    EXPECT_FALSE(checked(screen, "CarDetailHigh") || checked(screen, "CarDetailMedium") || checked(screen, "CarDetailLow"));
    profileVideo().mode = "WINDOWED";
    // A change of detail alone: it has to be stored without a display switch and without touching
    // the profile's mode.
    screen->handleEvent(VideoOptionsUseCase::kTrackDetailHigh);
    screen->handleEvent(VideoOptionsUseCase::kBack);
    EXPECT_TRUE(display.switches.empty());
    EXPECT_EQ(profileVideo().mode, "WINDOWED");
    EXPECT_EQ(VideoSettings::getSingletonPtr()->getCarDetail(), "Ultra");
    EXPECT_EQ(VideoSettings::getSingletonPtr()->getTrackDetail(), "High");
}

TEST_F(VideoOptions, ADeviceWithoutWideModesSelectsNothingWhateverIsPressed) {
    // Both modes are too narrow to be offered, so this device has an empty list to step through.
    display.addDevice("{0000-C}", "Narrow Adapter", {{640, 480, 16}, {512, 384, 16}});
    VideoOptionsUseCase* screen = VideoOptionsUseCase::getInstance();
    screen->start();
    // From the first device, back wraps to the last one, the narrow adapter. Next wraps from there
    // to the first again.
    screen->handleEvent(VideoOptionsUseCase::kProviderBack);
    EXPECT_EQ(shown(screen, "Provider"), "Narrow Adapter");
    // Stepping in either direction through an empty list has to leave the selection null.
    for (const auto event : {VideoOptionsUseCase::kResolutionNext, VideoOptionsUseCase::kResolutionBack}) {
        screen->handleEvent(event);
        EXPECT_EQ(shown(screen, "Resolution"), "Window Mode");
        EXPECT_EQ(screen->getSelectedMode(), nullptr);
    }
    screen->handleEvent(VideoOptionsUseCase::kProviderNext);
    EXPECT_EQ(shown(screen, "Provider"), "First Adapter");
}

// The display answers false, or its renderer throws: neither leaves the screen's stop.
TEST_F(VideoOptions, ARefusedDisplayModeSetsThePreviousAgainKeepsTheProfileAndTellsThePlayer) {
    for (const bool withError : {false, true}) {
        SCOPED_TRACE(withError ? "refused with the renderer's Error" : "refused");
        display.refused = "1024 x 768 x 32";
        display.refusesWithError = withError;
        // The display's record and state are set back, so the second round starts from the same
        // window as the first.
        display.switches.clear();
        display.windowed = true;
        profileVideo().mode = "WINDOWED";
        // The next getInstance then makes a new screen, so no selection is carried over from the
        // first round. Deleting null does nothing, should no screen exist yet.
        delete VideoOptionsUseCase::findInstance();
        VideoOptionsUseCase* screen = VideoOptionsUseCase::getInstance();
        screen->start();
        screen->handleEvent(VideoOptionsUseCase::kResolutionNext);
        // The renderer's Error has to be caught inside the event, because nothing above it here
        // would handle it.
        EXPECT_NO_THROW(screen->handleEvent(VideoOptionsUseCase::kBack));
        // The second entry is the recovery: the old window's mode is requested again and accepted,
        // as its name is not the refused one.
        EXPECT_EQ(display.switches, (std::vector<std::string>{"1024 x 768 x 32", "800 x 600 x 16"}));
        EXPECT_TRUE(display.windowed) << "back in the window it had";
        EXPECT_EQ(profileVideo().mode, "WINDOWED");
        EXPECT_FALSE(screen->isStopped()) << "the player may choose another mode";
        ASSERT_NE(VykVORNX::ConfirmDialogUseCase::findInstance(), nullptr);
        EXPECT_EQ(top(), VykVORNX::ConfirmDialogUseCase::findInstance());
        EXPECT_EQ(VykVORNX::ConfirmDialogUseCase::findInstance()->getMessage(),
                  "The display could not be set to 1024 x 768 x 32.");
        VykVORNX::ConfirmDialogUseCase::findInstance()->handleEvent(VykVORNX::ConfirmDialogUseCase::kConfirm);
        EXPECT_EQ(top(), screen) << "OK gives the screen back";
        // Lifted before the stop, so that applying the mode still selected could not be refused
        // again.
        display.refused.clear();
        screen->stop();
    }
}

// A profile that cannot be written (here its file is a folder; a full disk does the same) was
// only logged: BACK and DEFAULT tell the player with the reason, once for each apply.
TEST_F(VideoOptions, AProfileThatCannotBeWrittenIsToldByBackAndDefault) {
    const std::filesystem::path profile = _folder.path() / "userdata" / "profile" / "settings.cfg";
    std::filesystem::remove(profile);
    // A folder in the file's place cannot be opened for writing, whatever the rights of the user
    // running the test.
    std::filesystem::create_directory(profile);
    for (const auto leave : {VideoOptionsUseCase::kBack, VideoOptionsUseCase::kDefault}) {
        SCOPED_TRACE(leave == VideoOptionsUseCase::kBack ? "BACK" : "DEFAULT");
        VideoOptionsUseCase* screen = VideoOptionsUseCase::getInstance();
        screen->start();
        // Leaving without a change writes nothing, so each round needs a change before the write
        // can fail.
        screen->handleEvent(VideoOptionsUseCase::kResolutionNext);
        screen->handleEvent(leave);
        auto* dialog = VykVORNX::ConfirmDialogUseCase::findInstance();
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(top(), dialog);
        EXPECT_EQ(dialog->getTitle(), "SAVE ERROR");
        EXPECT_EQ(dialog->getMessage(), "The video settings were not saved");
        // Only the file's name is looked for, so the rest of the reason may be worded freely.
        EXPECT_NE(dialog->getReason().find("settings.cfg"), std::string::npos) << dialog->getReason();
        dialog->handleEvent(VykVORNX::ConfirmDialogUseCase::kConfirm);
        // BACK closes the screen although the write failed, while DEFAULT leaves it open.
        EXPECT_EQ(screen->isStopped(), leave == VideoOptionsUseCase::kBack);
        if (!screen->isStopped()) {
            // DEFAULT has already applied its values, so this BACK finds nothing changed and does
            // not bring the message up a second time.
            screen->handleEvent(VideoOptionsUseCase::kBack);
            EXPECT_NE(top(), VykVORNX::ConfirmDialogUseCase::findInstance()) << "nothing new was written or failed";
        }
        EXPECT_TRUE(screen->isStopped());
    }
}

TEST_F(VideoOptions, DefaultSwitchesToTheFirstModeOfTheFirstDeviceAtMediumDetail) {
    // Starts on the second device, so that DEFAULT has to change the device as well as the mode.
    display.current = display.devices[1].get();
    display.windowMode = DisplayMode(1280, 1024, 32, false, display.current, true);
    VideoOptionsUseCase* screen = VideoOptionsUseCase::getInstance();
    screen->start();
    EXPECT_EQ(shown(screen, "Provider"), "Second Adapter");
    screen->handleEvent(VideoOptionsUseCase::kDefault);
    // The first mode that is offered, not the first in the device's list, which is 640 x 480 x 16.
    EXPECT_EQ(display.switches, std::vector<std::string>{"800 x 600 x 16"});
    EXPECT_EQ(VideoSettings::getSingletonPtr()->getCarDetail(), "Medium");
    EXPECT_EQ(profileVideo().device, "{0000-A}");
}

TEST_F(VideoOptions, AdvancedOptionsStoreTheShownMipMapChoice) {
    profileVideo().mipMap = true;
    profileVideo().filter = 0;  // None: the filter buttons keep the member's value
    VideoAdvancedOptionsUseCase* screen = VideoAdvancedOptionsUseCase::getInstance();
    screen->start();
    EXPECT_TRUE(checked(screen, "MipMapOn"));
    EXPECT_TRUE(checked(screen, "FilterBi"));
    // Only the box changes at this point. The profile is checked after BACK has stored the choice.
    screen->handleEvent(VideoAdvancedOptionsUseCase::kMipMapOff);
    EXPECT_TRUE(checked(screen, "MipMapOff"));
    screen->handleEvent(VideoAdvancedOptionsUseCase::kBack);
    EXPECT_FALSE(profileVideo().mipMap);
    EXPECT_EQ(profileVideo().filter, 1) << "None is written as Bilinear";

    // The second start takes its boxes from the profile, so the off stored a moment ago has to
    // show.
    screen->start();
    EXPECT_TRUE(checked(screen, "MipMapOff"));
    screen->handleEvent(VideoAdvancedOptionsUseCase::kMipMapOn);
    EXPECT_TRUE(checked(screen, "MipMapOn"));
    // The filter is chosen apart from mip-mapping: mipMap stays on while filter becomes 2.
    screen->handleEvent(VideoAdvancedOptionsUseCase::kMipMapTri);
    screen->handleEvent(VideoAdvancedOptionsUseCase::kBack);
    EXPECT_TRUE(profileVideo().mipMap) << "the shown choice, on";
    EXPECT_EQ(profileVideo().filter, 2);
}

TEST_F(VideoOptions, AdvancedOptionsStoreTheSwitchesAndSmokeAndDefaultWritesVideoSetAtOnce) {
    VideoAdvancedOptionsUseCase* screen = VideoAdvancedOptionsUseCase::getInstance();
    screen->start();
    screen->handleEvent(VideoAdvancedOptionsUseCase::kCrowdsOn);
    screen->handleEvent(VideoAdvancedOptionsUseCase::kTowAnimOff);
    screen->handleEvent(VideoAdvancedOptionsUseCase::kFullScreenOn);
    EXPECT_TRUE(checked(screen, "CrowdsOn"));
    // The slider holds a percentage and the setting a fraction, so 25 is stored as 0.25.
    widget<VykUi::Slider>(screen, "Slider_SmokeParticles")->setValue(25.0f);
    screen->handleEvent(VideoAdvancedOptionsUseCase::kBack);
    const VideoSettings& settings = *VideoSettings::getSingletonPtr();
    EXPECT_TRUE(settings.crowds);
    EXPECT_FALSE(settings.towAnim);
    EXPECT_FLOAT_EQ(settings.smokeLevel, 0.25f);
    // The kFullScreenOn event reaches the display through the anti-aliasing hook.
    EXPECT_TRUE(display.antiAliasing);

    screen->start();
    // No BACK follows: the display and the file have to change with the DEFAULT event itself.
    screen->handleEvent(VideoAdvancedOptionsUseCase::kDefault);
    EXPECT_FALSE(checked(screen, "CrowdsOn"));
    EXPECT_TRUE(checked(screen, "TowAnimOn"));
    EXPECT_FALSE(display.antiAliasing);
    // The default puts the slider at 50, replacing the 25 stored before.
    EXPECT_FLOAT_EQ(widget<VykUi::Slider>(screen, "Slider_SmokeParticles")->getValue(), 50.0f);
    EXPECT_NE(VykFilesTest::readBytes(_folder.path() / "userdata" / "Settings" / "Video.set").find("<CROWDS>0</CROWDS>"),
              std::string::npos);
}

// Each layout is checked against the event names its own screen has registered, so a layout and a
// screen that drift apart fail here.
TEST_F(VideoOptions, EveryVideoLayoutBuildsWithOnlyNamesItsScreenKnows) {
    struct Layout {
        const char* path;
        VykApplication::UseCase* controller;
        // How many different names the layout uses. Comparing it with the known set catches a name
        // dropped from the layout, which the check for unknown names would miss.
        std::size_t names;
    };
    const Layout layouts[] = {{"Data\\Screens\\VideoSettings.sdf", VideoOptionsUseCase::getInstance(), 13 + 8},
                              {"Data\\Screens\\AdvVideoSettings.sdf", VideoAdvancedOptionsUseCase::getInstance(), 28 + 26}};
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.path);
        const VykFrontEndTest::LayoutNames names = layoutNames(layout.path, layout.controller);
        EXPECT_EQ(names.unknown, std::vector<std::string>{});
        EXPECT_EQ(names.known.size(), layout.names);
    }
}

TEST_F(VideoOptions, VideoOptionsMenuSelectsNothingForAMissingSizeAndResetNeedsADefaultsProfile) {
    // The menu looks for the full-screen mode, where the options screen goes by the window.
    display.fullMode = DisplayMode(1600, 1200, 32, true, display.current, true);  // no device lists it
    profileVideo().filter = 2;
    player->getProfile()->getProfileData().options.viewDistance = 1.3f;
    auto* menu = VykVORNX::VideoOptionsMenuUseCase::getInstance();
    menu->start();
    EXPECT_EQ(menu->getSelectedMode(), nullptr);
    EXPECT_EQ(shown(menu, "Resolution"), "Window Mode");
    // 1.3 lies between the steps 1.2 and 1.4: (1.3 - 0.6) / 0.2 is 3.5, which goes down to index
    // 3.
    EXPECT_EQ(menu->getViewDistanceIndex(), 3);
    EXPECT_FLOAT_EQ(player->getProfile()->getProfileData().options.viewDistance, 1.2f) << "written back by index";
    // The filter is already 2, the highest, and the next step does not wrap round to the first.
    menu->handleEvent(VykVORNX::VideoOptionsMenuUseCase::kNextMipMap);
    EXPECT_EQ(shown(menu, "Mipmap"), "Trilinear") << "stays at the top";
    // With nothing selected, the next step lands on the first mode of the device, here the 640
    // wide one.
    menu->handleEvent(VykVORNX::VideoOptionsMenuUseCase::kNextResolution);
    EXPECT_EQ(shown(menu, "Resolution"), "640 x 480 x 16");
    // Changing the device looks for the same mode on the new one. The second adapter has only 1280
    // x 1024 x 32, so the selection becomes null.
    menu->handleEvent(VykVORNX::VideoOptionsMenuUseCase::kNextDevice);  // the second device lacks 640 x 480
    EXPECT_EQ(shown(menu, "Device"), "Second Adapter");
    EXPECT_EQ(menu->getSelectedMode(), nullptr);

    // The defaults file lies directly in userdata, while the player's own profile is in the
    // profile folder below it. Only the first is removed here.
    std::filesystem::remove(_folder.path() / "userdata" / "settings.cfg");
    menu->handleEvent(VykVORNX::VideoOptionsMenuUseCase::kResetDefault);
    EXPECT_EQ(profileVideo().filter, 2) << "nothing changes without a defaults profile";
    key(0);
    EXPECT_TRUE(menu->isStopped());
}

// Every stored step of the view distance comes back as that step, at the start and after
// RESET_DEFAULT, so neither walks the distance down a step on each visit.
TEST_F(VideoOptions, VideoOptionsMenuKeepsEveryViewDistanceStepAtStartAndReset) {
    auto* menu = VykVORNX::VideoOptionsMenuUseCase::getInstance();
    VykScript::ProfileOptions& options = player->getProfile()->getProfileData().options;
    struct Case {
        float stored;
        int index;
    };
    // The first eight values lie on a step and have to keep it, even if the float division comes
    // out just under a whole number. Then 1.3 goes down to 1.2, 3.0 is held at the last index, 10,
    // and 0.1 at the first.
    const Case cases[] = {{0.6f, 0}, {0.8f, 1}, {1.0f, 2},  {1.2f, 3}, {1.4f, 4}, {1.8f, 6},
                          {2.2f, 8}, {2.6f, 10}, {1.3f, 3}, {3.0f, 10}, {0.1f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        options.viewDistance = c.stored;
        menu->start();
        EXPECT_EQ(menu->getViewDistanceIndex(), c.index);
        // The stored value is rebuilt from the index, so 3.0 becomes 0.6 + 0.2 * 10 = 2.6.
        EXPECT_NEAR(options.viewDistance, 0.6f + 0.2f * float(c.index), 1e-5f) << "written back by index";
        // The menu reads the stored distance at its start, so it is stopped before the next case.
        menu->stop();
    }
    // The shipped defaults profile holds a view distance of 1.
    const std::string defaults = VykFilesTest::readBytes(_folder.path() / "userdata" / "settings.cfg");
    // The index expected after the reset rests on this line of the file: (1 - 0.6) / 0.2 = 2.
    ASSERT_NE(defaults.find("ViewDistance = 1;"), std::string::npos);
    menu->start();
    // The last case left index 0, so this moves to 1, and the 2 seen after the reset can only come
    // from the defaults file.
    menu->handleEvent(VykVORNX::VideoOptionsMenuUseCase::kNextViewDistance);
    menu->handleEvent(VykVORNX::VideoOptionsMenuUseCase::kResetDefault);
    EXPECT_EQ(menu->getViewDistanceIndex(), 2);
    // Read through the reference taken at the top, so the reset has to fill the existing profile
    // data rather than replace the object.
    EXPECT_NEAR(options.viewDistance, 1.0f, 1e-5f);
}

namespace {

// The advanced options over a running particle subsystem: a game clock on a fake time source
// and the registry's loader of particle definitions.
class VideoSmoke : public VideoOptions {
protected:
    void SetUp() override {
        VideoOptions::SetUp();
        // Emitters are created from an xml definition, so its loader has to be registered before
        // the first createEmitter.
        VykResource::ResourceSubsystem::getSingletonPtr()->registerLoader(&VykParticle::ParticleType::loadParticleType,
                                                                          "xml");
        // Two-second particles, fifty to a pool: one every 0.04 s at full level.
        writeFile("Data/particles/near_tire_smoke.xml",
                  "<ParticleDefinition POOLSIZE=\"50\" NUMBERPOOLS=\"2\"><LONGEVITY MIN=\"2\" MAX=\"2\"/>"
                  "<DIAMETER MIN=\"1\" MAX=\"1\"/><SPREAD MIN=\"0,0,0\" MAX=\"0,0,0\"/></ParticleDefinition>");
        // The master clock runs on the fake time source. The clock for the emitters is made from
        // it, and both have to be started.
        master = std::make_unique<VykTime::MasterClock>(implementation);
        clock = VykTime::TimerFactory::createClock(master.get());
        master->start();
        clock->start();
        VykParticle::ParticleSubsystem::setSingletonPtr();
        particles = VykParticle::ParticleSubsystem::getSingletonPtr();
    }
    void TearDown() override {
        // Taken down in the reverse order of the set-up: the particles use the clock, and the
        // clock comes from the master, which goes last.
        VykParticle::ParticleSubsystem::destroySingleton();
        // The master is still null if the set-up ended before making it.
        if (master)
            master->stop();
        VykTime::TimerFactory::destroyClock(clock);
        VykTime::TimerFactory::deleteQueuedTimers();
        master.reset();
        VideoOptions::TearDown();
    }
    // The player leaves the advanced options with the smoke slider at this percentage.
    void leaveWithSmokeAt(float percent) {
        // BACK is what applies the slider, so setting its value alone would not reach the
        // emitters.
        VideoAdvancedOptionsUseCase* screen = VideoAdvancedOptionsUseCase::getInstance();
        screen->start();
        auto* slider = widget<VykUi::Slider>(screen, "Slider_SmokeParticles");
        ASSERT_NE(slider, nullptr);
        slider->setValue(percent);
        screen->handleEvent(VideoAdvancedOptionsUseCase::kBack);
    }
    // The particles an emitter emits in a tenth of a second, from an empty pool and no emission
    // time left over.
    static std::vector<VykParticle::Particle> emittedInATenth(VideoSmoke& test, VykParticle::ParticleEmitterNode& emitter) {
        emitter.setEmitting(false);
        test.particles->update(false);  // not emitting: the emission time left over is dropped
        // A particle with no life left counts as free, so this empties the pool without changing
        // its size.
        for (VykParticle::Particle& particle : emitter.getPool()->particles)
            particle.life = 0.0f;
        emitter.setEmitting(true);
        // Time moves before the update, which then emits for this tenth of a second.
        test.master->advance(0.1f);
        test.particles->update(false);
        std::vector<VykParticle::Particle> alive;
        for (const VykParticle::Particle& particle : emitter.getPool()->particles)
            if (particle.life > 0.0f)
                alive.push_back(particle);
        // Copies, so a test can keep them while a later call empties the same pool.
        return alive;
    }

    // Declared before the implementation that refers to it and before the master clock, because
    // members are destroyed in reverse order.
    VykPlatform::FakeClock fakeClock;
    VykTime::LinuxMasterClockImplementation implementation{fakeClock};
    std::unique_ptr<VykTime::MasterClock> master;
    VykTime::Clock* clock = nullptr;
    VykParticle::ParticleSubsystem* particles = nullptr;
};

} // namespace

TEST_F(VideoSmoke, TheSmokeSliderSetsHowMuchTheSmokeEmittersEmit) {
    // Both emitters use the same definition and differ only in their group, so a difference
    // between them comes from the group's level. The references end with the test body, before
    // TearDown removes the subsystem.
    QmRef<VykParticle::ParticleEmitterNode> smoke =
        particles->createEmitter("particles\\near_tire_smoke.xml", clock, "smoke");
    QmRef<VykParticle::ParticleEmitterNode> grass =
        particles->createEmitter("particles\\near_tire_smoke.xml", clock, "small particles");
    ASSERT_TRUE(smoke && grass);
    // 0.1 / 0.04 is 2.5, so two whole particles are out.
    ASSERT_EQ(emittedInATenth(*this, *smoke).size(), 2u) << "full level before the screen: 0.1 s at 0.04 s";

    leaveWithSmokeAt(50.0f);
    EXPECT_FLOAT_EQ(particles->getGroupIntensity("smoke"), 0.5f);
    const std::vector<VykParticle::Particle> half = emittedInATenth(*this, *smoke);
    // The count stays at two: at half level the particles come as often as before, but live 1
    // second instead of 2 and measure 0.5 instead of 1.
    ASSERT_EQ(half.size(), 2u);
    for (const VykParticle::Particle& particle : half) {
        EXPECT_NEAR(particle.initialLife, 1.0f, 1e-5) << "half the level: each lives half as long";
        EXPECT_NEAR(particle.sizeX, 0.5f, 1e-5) << "and is half as big";
    }

    leaveWithSmokeAt(0.0f);
    EXPECT_TRUE(emittedInATenth(*this, *smoke).empty()) << "smoke off";
    // Group "small particles" has the same rate as the smoke had, so its two particles show that
    // the zero reached the smoke group alone.
    EXPECT_EQ(emittedInATenth(*this, *grass).size(), 2u) << "other effects keep their level";
    EXPECT_FLOAT_EQ(VideoSettings::getSingletonPtr()->smokeLevel, 0.0f);
}

TEST_F(VideoSmoke, ALevelChosenBeforeAnySmokeEmitterSetsNoGroup) {
    // No emitter has been made yet, so there is no smoke group to take the level. The setting is
    // stored all the same.
    leaveWithSmokeAt(30.0f);
    EXPECT_FLOAT_EQ(VideoSettings::getSingletonPtr()->smokeLevel, 0.3f);
    QmRef<VykParticle::ParticleEmitterNode> smoke =
        particles->createEmitter("particles\\near_tire_smoke.xml", clock, "smoke");
    ASSERT_TRUE(smoke);
    EXPECT_FLOAT_EQ(particles->getGroupIntensity("smoke"), 1.0f) << "a new group starts at full level";
}

TEST_F(VideoOptions, TheTextureResolutionChoosesTheFolderOfTheTexturesOfSceneFilesLoadedAfterwards) {
    // A scene whose texture exists in three quality folders beside it, searched as the game
    // sets the search up at start, from the Medium folder.
    QmStream save;
    QmRef<QmNode> scene = new QmNode();
    scene->AddProperty(new QmTexturingProperty("wall.tga"));
    save.InsertTopObject(scene);
    std::filesystem::create_directories(_folder.path() / "Data" / "scenes");
    ASSERT_TRUE(save.SaveToFile((_folder.path() / "Data" / "scenes" / "s.qmf").string().c_str()));
    for (const char* quality : {"Low", "Medium", "High"})
        writeFile(std::string("Data/scenes/TGAs/") + quality + "/wall.tga", VykTest::tga(2, 2, 1));
    VykQm::setSceneSearch({VykQm::kCommonTextureFolder}, VykQm::textureQualityFolders(), VykQm::textureQualityIndex(2));
    // The scene search is set by a free function and would stay for later tests. A destructor
    // resets it even when an ASSERT leaves the body early.
    struct SearchReset {
        ~SearchReset() { VykQm::setSceneSearch({}, {}, 0); }
    } resetSearch;
    // Loads the scene again at each call, so a change of folder shows at once. A missing resource,
    // property, map or texture gives "(none)", and the name is returned as a copy because the
    // resource is freed here.
    const auto loadedTexture = [] {
        std::unique_ptr<VykResource::Resource> resource(VykQm::QmfResource::load("scenes\\s.qmf"));
        auto* loaded = resource ? static_cast<VykQm::QmfResource*>(resource.get())->getRoot()->GetAt(0) : nullptr;
        auto* texturing = loaded != nullptr
                              ? static_cast<QmTexturingProperty*>(loaded->FindPropertyOfKind(QmProperty::TEXTURING))
                              : nullptr;
        auto* source = texturing != nullptr && texturing->GetMap(QmTexturingProperty::BASE_INDEX) != nullptr
                           ? QmDynamicCast<QmSourceTexture>(texturing->GetMap(QmTexturingProperty::BASE_INDEX)->m_spTexture.Get())
                           : nullptr;
        return source != nullptr && source->GetPlatformSpecificFilename() != nullptr
                   ? std::string(source->GetPlatformSpecificFilename())
                   : std::string("(none)");
    };
    ASSERT_EQ(loadedTexture(), "scenes\\TGAs\\Medium\\wall.TGA");

    // Set before the menu starts: the start alone has to pass the profile's value to the texture
    // search.
    player->getProfile()->getProfileData().options.textureDetail = 0;  // Low
    auto* menu = VykVORNX::VideoOptionsMenuUseCase::getInstance();
    menu->start();
    EXPECT_EQ(loadedTexture(), "scenes\\TGAs\\Low\\wall.TGA") << "the profile's resolution, from the start";
    using Menu = VykVORNX::VideoOptionsMenuUseCase;
    struct Step {
        Menu::Events press;
        int detail;
        const char* folder;
    };
    // Goes up from 0 to 2 and down to 0 again, so each folder is entered by a press.
    const Step steps[] = {{Menu::kNextTextureRes, 1, "Medium"},
                          {Menu::kNextTextureRes, 2, "High"},
                          {Menu::kPreviousTextureRes, 1, "Medium"},
                          {Menu::kPreviousTextureRes, 0, "Low"}};
    // Each press has to change the text, the profile and the next loaded scene by itself, without
    // BACK or an apply.
    for (const Step& step : steps) {
        menu->handleEvent(step.press);
        EXPECT_EQ(shown(menu, "TextureRes"), step.folder);
        EXPECT_EQ(player->getProfile()->getProfileData().options.textureDetail, step.detail);
        EXPECT_EQ(loadedTexture(), std::string("scenes\\TGAs\\") + step.folder + "\\wall.TGA");
    }
    // The best folder for a value outside the three: found first once it has a copy.
    writeFile("Data/scenes/TGAs/Ultra/wall.tga", VykTest::tga(2, 2, 1));
    // The menu reads this value at its start, so it is left and started again for the 7 to count.
    player->getProfile()->getProfileData().options.textureDetail = 7;
    menu->handleEvent(VykVORNX::VideoOptionsMenuUseCase::kBack);
    menu->start();
    EXPECT_EQ(loadedTexture(), "scenes\\TGAs\\Ultra\\wall.TGA");
}

TEST_F(VideoOptions, WithoutAProfileFileTheVideoScreensStillSwitchAndStore) {
    // The order matters: the old player goes first so that its profile is no longer in use, then
    // the files, then the cached copy, and only then is a new player made.
    VykVORNX::Player::destroySingleton();
    std::filesystem::remove_all(_folder.path() / "userdata");
    // With no delay, the unused profile is dropped at once. Left in the cache, it could be given
    // to the new player although its file is gone.
    VykResource::ResourceSubsystem::getSingletonPtr()->setPurgeDelay(0.0f);
    VykResource::ResourceSubsystem::getSingletonPtr()->purgeUnused();  // the profile read at set-up
    player = VykVORNX::Player::createSingleton();
    // The state this test needs. From here on profileVideo() must not be used, as it goes through
    // the null profile.
    ASSERT_EQ(player->getProfile(), nullptr);

    VideoOptionsUseCase* screen = VideoOptionsUseCase::getInstance();
    screen->start();
    screen->handleEvent(VideoOptionsUseCase::kResolutionNext);
    screen->handleEvent(VideoOptionsUseCase::kCarDetailHigh);
    screen->handleEvent(VideoOptionsUseCase::kBack);
    // The mode is switched although there is no profile to note it in.
    EXPECT_EQ(display.switches, std::vector<std::string>{"1024 x 768 x 32"});
    EXPECT_EQ(VideoSettings::getSingletonPtr()->getCarDetail(), "High");

    VideoAdvancedOptionsUseCase* advanced = VideoAdvancedOptionsUseCase::getInstance();
    advanced->start();
    // The filter choice has its place in the profile, so storing it has to cope with there being
    // none.
    advanced->handleEvent(VideoAdvancedOptionsUseCase::kMipMapTri);
    advanced->handleEvent(VideoAdvancedOptionsUseCase::kBack);
    EXPECT_TRUE(advanced->isStopped());

    auto* menu = VykVORNX::VideoOptionsMenuUseCase::getInstance();
    menu->start();
    // The texture step, the apply and BACK each run without a profile, and the menu still has to
    // close.
    menu->handleEvent(VykVORNX::VideoOptionsMenuUseCase::kNextTextureRes);
    menu->handleEvent(VykVORNX::VideoOptionsMenuUseCase::kApplySettings);
    menu->handleEvent(VykVORNX::VideoOptionsMenuUseCase::kBack);
    EXPECT_TRUE(menu->isStopped());
}
