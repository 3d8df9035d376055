#include "game_app/vornx_application.h"

#include "cardata/car_descriptor.h"
#include "content/game_file_store.h"
#include "core/developer_mode.h"
#include "core/exception_log.h"
#include "core/subsystem_factory.h"
#include "core/time/master_clock.h"
#include "core/usecase/use_case_subsystem.h"
#include "core/win32_application_implementation.h"
#include "core/win32_window.h"
#include "dynamics/core/dynamics_config.h"
#include "devtools/developer_tools.h"
#include "files/resources/profile_descriptor.h"
#include "input/player/force_feedback.h"
#include "game_app/game_wiring.h"
#include "game_app/saved_game_connection.h"
#include "game_app/wiring_check.h"
#include "game/race/vornx_network_gv_motion.h"
#include "screens/multiplayer/multiplayer_screens.h"
#include "content/multiplayer_settings.h"
#include "content/single_player_settings.h"
#include "graphics/debug_text.h"
#include "game_app/subsystem_types.h"
#include "graphics/font_data.h"
#include "graphics/qm_dev_image_converter.h"
#include "graphics/qm_resources.h"
#include "graphics/screenshot.h"
#include "input/devices/device_event_demultiplexor.h"
#include "input/devices/vid_mapper.h"
#include "files/scripts/vid_mapping.h"
#include "platform/fs/regular_file.h"
#include "platform/fs/temporary_files.h"
#include "platform/process/message_box.h"
#include "screens/career/crew_chief_use_case.h"
#include "screens/devtools/spin_test_use_case.h"
#include "screens/devtools/test_use_case.h"
#include "screens/career/skill_level_use_case.h"
#include "screens/career/standings_use_case.h"
#include "screens/career/opponent_class_use_case.h"
#include "screens/career/opponent_select_use_case.h"
#include "screens/career/opponent_vehicle_select_use_case.h"
#include "screens/career/player_vehicle_select_use_case.h"
#include "screens/career/points_use_case.h"
#include "screens/career/records_use_case.h"
#include "screens/career/team_driver_info_use_case.h"
#include "screens/career/track_select_use_case.h"
#include "screens/career/vehicle_class_use_case.h"
#include "screens/race/hud_page.h"
#include "game/race/competitor.h"
#include "screens/tuning/tuning_background_use_case.h"
#include "screens/tuning/tuning_main_sliders_use_case.h"
#include "screens/tuning/tuning_pages.h"
#include "screens/frontend/screen_registry.h"
#include "screens/replay/replay_file_set.h"
#include "screens/race/drag_race_use_case.h"
#include "screens/replay/race_replay_hand_over.h"
#include "screens/race/hud_button_row_use_case.h"
#include "screens/frontend/confirm_dialog_use_case.h"
#include "screens/race/hud_timeslip_advance_use_case.h"
#include "screens/race/race_screen_ports.h"
#include "telemetry/korvex_hand_off.h"
#include "ui/screendata/screen_descriptor.h"
#include "ui/widgets/input_event.h"
#include "ui/widgets/root_window.h"
#include "ui/widgets/ui_types.h"

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace VykVORNX {

namespace {

constexpr const char* kProfileSettings = "userdata\\profile\\settings.cfg";
// The folder of the player's profile and key mappings, swept of stale temporaries at start.
constexpr const char* kProfileFolder = "userdata\\profile";
constexpr const char* kFullScreenMode = "FULL";
constexpr int kFallbackModes[][3] = {{800, 600, 16}, {640, 480, 16}, {800, 600, 32}, {640, 480, 32}};
constexpr float kRendererGrey = 0.3f;         // background red, green and blue
constexpr unsigned kClearColour = 1;          // renderer clear flags
constexpr unsigned kClearDepth = 4;
constexpr float kMasterClockRateCutoff = 0.05f;  // Hz
constexpr float kMusicVolume = 0.5f;          // volume of kind 2
constexpr float kUiRepeatInterval = 0.12f;    // s between repeats of a held UI control
constexpr std::size_t kUiRecords = 100;       // event-processing records per controller
constexpr int kChannelX = 11;                 // input ids of a controller's objects
constexpr int kChannelY = 12;
constexpr int kChannelButtonA = 23;
constexpr int kChannelButtonB = 24;

// The keyboard's part of the UI controller, as PC players expect of a menu: the arrows move the
// focus, Tab steps to the next widget, Return, the keypad's Enter and Space press the focused one.
// Escape stays the screens' own back key (their key bindings), so it is not routed here.
struct UiKey {
    const char* key;      // the keyboard's channel name
    const char* control;  // the UI controller's channel
};
constexpr UiKey kUiKeys[] = {{"Up", "Up"},         {"Down", "Down"},     {"Left", "Left"},
                             {"Right", "Right"},   {"Tab", "Down"},      {"Enter", "Button A"},
                             {"Numeric Pad Enter", "Button A"},          {"Space", "Button A"}};

using Loader = VykResource::Resource* (*)(const std::string&);
struct LoaderEntry {
    const char* extension;
    Loader load;
};
// The loaders by extension, in the order the game registers them. The "xml" loader reads
// particle definitions; other XML files are read with Xml::loadFile, never through the registry.
const LoaderEntry kLoaders[] = {
    {"ddf", &ResourceSubsystem::getDynamicsDescriptor},
    {"aip", &ResourceSubsystem::getAiPersDescriptorPtr},
    {"vmp", &ResourceSubsystem::getVIDMappingDescriptorPtr},
    {"sec", &ResourceSubsystem::getSectorsDescriptorPtr},
    {"drp", &ResourceSubsystem::getDrivingPathDescriptorPtr},
    {"trk", &ResourceSubsystem::loadTrackDescriptor},
    {"team", &ResourceSubsystem::getTeamList},
    {"cfg", &ResourceSubsystem::getProfileList},
    {"car", &VykResource::CarDescriptor::load},
    {"tir", &VykResource::TiresDescriptor::load},
    {"tga", &VykQm::QmTextureResource::load},
    {"bmp", &VykQm::QmTextureResource::load},
    {"qmf", &VykQm::QmfResource::load},
    {"font", &VykFont::FontData::getFontDescriptor},
    {"xml", &VykParticle::ParticleType::loadParticleType},
    {"sdf", &VykResource::getScreenDescriptor},
};

VykApplication::SubsystemFactory& factory() { return *VykApplication::SubsystemFactory::getSingletonPtr(); }

std::string currentFolder() {
    std::string folder(4096, '\0');
    if (getcwd(folder.data(), folder.size()) == nullptr)
        return ".";
    folder.resize(folder.find('\0'));
    return folder;
}

// A profile's pixel count or depth as an integer; a value no integer holds counts as unset.
int profileDimension(float value) {
    constexpr float kLargest = 1e9f;  // far beyond any display, well inside int
    return value >= 0.0f && value < kLargest ? static_cast<int>(value) : 0;
}

VykInput::EventProcessingRecord pairRecord(const VykInput::InputChannelDescriptor& channel,
                                           VykInput::VirtualInputChannel& first,
                                           VykInput::VirtualInputChannel& second) {
    // The first channel follows the upper half of the axis (0 to 1), the second the lower half.
    VykInput::EventProcessingRecord record(&channel, &first, &second);
    record.isHalfAxis = true;
    record.low = 0.0f;
    record.high = 1.0f;
    record.secondLow = 0.0f;
    record.secondHigh = -1.0f;
    return record;
}

} // namespace

VORNXApplication::VORNXApplication(std::string title, std::string label)
    : _title(std::move(title)), _label(std::move(label)) {}

VORNXApplication::~VORNXApplication() {
    try {
        shutdown();
    } catch (const VykError::Error& error) {
        std::fprintf(stderr, "%s\n", error.getDescription().c_str());  // a destructor must not throw
    }
}

bool VORNXApplication::init() {
    if (_initialised)
        return false;

    // Whatever stands at a name the game opens other than a regular file (a FIFO, a folder, a
    // device, a link out of the game's folders) is refused by the one safe open, and every
    // refusal is kept with its reason in logs/errors.txt (the screens that load or save tell it
    // in their own boxes).
    VykPlatform::setRefusedOpenListener([](const std::string& path, const std::string& why) {
        std::fprintf(stderr, "%s %s: not opened\n", path.c_str(), why.c_str());
        VykApplication::appendFailureLogEntry("FILE REFUSED", path + " " + why + ": not opened");
    });

    // Data roots in search order.
    FileSubsystem::createSingleton();
    const std::string folder = currentFolder();
    FileSubsystem::getSingletonPtr()->addRoot(folder + "\\Data");
    FileSubsystem::getSingletonPtr()->addRoot(folder);
    FileSubsystem::getSingletonPtr()->addRoot("data.zip");
    // A damaged archive keeps the members before the fault; what was lost is logged, as other
    // problems the game starts despite are, so a failure that follows from a missing file can be
    // traced to it.
    const std::string archiveError = FileSubsystem::getSingletonPtr()->archiveError("data.zip");
    if (!archiveError.empty())
        std::fprintf(stderr, "data.zip: %s\n", archiveError.c_str());

    factory().createResourceSubsystem();
    for (const LoaderEntry& loader : kLoaders)
        ResourceSubsystem::getSingletonPtr()->registerLoader(loader.load, loader.extension);
    // The developer switch of Dynamics\Dynamics.ddf opens the game's developer mode for this run:
    // the developer branches (the quick-run harness behind View Replay, the windowed display, the
    // race's developer keys, the truck class) are reached by setting it in the data file.
    if (VykDynamics::DynamicsConfig::read().getDeveloperSwitch())
        VykApplication::setDeveloperModeEnabled(true);

    getGraphicsEngineSettings().imageConverterInstalled = true;
    QmImageConverter::Install(new VykQm::QmDevImageConverter());
    ParticleSubsystem::setSingletonPtr();
    // Socket notifications and the on-line client's own statuses reach the loop as message 1025.
    VykApplication::Win32ApplicationImplementation::getSingletonPtr()->getMessagePump().addSocketSource(
        &VykPlatform::Net::AsyncSockets::instance());

    if (!chooseDisplayMode()) {
        // Nothing else will take these down: shutdown() only runs after a successful init.
        ParticleSubsystem::deleteSingleton();
        factory().destroyResourceSubsystem();
        QmImageConverter::Install(nullptr);
        FileSubsystem::destroySingleton();
        return false;
    }

    // Saves cut short by a crash left their temporary files beside the targets; a replay set
    // that committed before the kill is installed, one that did not is dropped.
    VykVORNX::ReplayFileSet::finishInterruptedSaves(VykVORNX::getGameFileStore());
    VykVORNX::getGameFileStore().removeStaleTemporaries({kProfileFolder});
    // A run's telemetry is written to "<file>.tmf.tmp" in the logs folder and renamed when
    // whole: one a kill left behind goes too (one game runs at a time, so none is being written).
    VykPlatform::removeStaleTemporaries(VykApplication::getLogPath(""), ".tmf");

    // The settings files are read now; the first start writes Video.set at once and the game
    // and sound settings at shutdown.
    GameSettings::getSingletonPtr();
    SoundSettings::getSingletonPtr();
    VideoSettings* video = VideoSettings::getSingletonPtr();
    // The settings' first texture detail, for the engine's look-up and the cars alike.
    setTextureDetail(video->trackDetailLevel, video->trackDetailLevel);
    const float grey[3] = {kRendererGrey, kRendererGrey, kRendererGrey};
    DX8GraphicsSubsystem::getSingletonPtr()->setBackgroundColour(grey);

    createSubsystems();
    mapControllersToUi();
    wireGame();
    // A hook or screen name left out stops the start here, naming it, instead of a button that
    // does nothing later.
    checkGameWiring();
    // The interface's sounds at the player's volume, through the hook the root has just filled.
    SoundSettings::getSingletonPtr()->applyUiVolume();
    MainMenuUseCase::getInstance()->start();
    if (QmRenderer* renderer = DX8GraphicsSubsystem::getSingletonPtr()->getRenderer())
        renderer->ClearTarget(nullptr, kClearColour);

    VykTime::MasterClock* clock = VykTime::MasterClock::getSingletonPtr();
    clock->rateFilter.setCutoffFrequency(kMasterClockRateCutoff);
    clock->rateEstimate = true;

    if (VykApplication::isDeveloperModeEnabled())
        DX8GraphicsSubsystem::getSingletonPtr()->developerDisplay = true;
    Win32SoundSubsystem::getSingletonPtr()->setVolume(2, kMusicVolume);
    fillPlaylist();
    if (findForceFeedbackDevice() == 1)
        setForceFeedbackEnabled(true);

    _initialised = true;
    return true;
}

bool VORNXApplication::chooseDisplayMode() {
    DX8GraphicsSubsystem* graphics = DX8GraphicsSubsystem::getSingletonPtr();
    VykGraphics::DisplayDevice* device = graphics->getCurrentDisplayDevice();
    int width = 0;
    int height = 0;
    int bits = 0;
    bool fullScreen = !VykApplication::isDeveloperModeEnabled();
    if (device != nullptr) {
        // The player's profile names a mode; without one (missing or unreadable) the fallbacks
        // decide.
        if (VykResource::ProfileDescriptor* profile = VykResource::ProfileDescriptor::acquireProfile(kProfileSettings)) {
            const VykScript::ProfileVideo& video = profile->getProfileData().video;
            fullScreen = video.mode == kFullScreenMode;
            const VykScript::ProfileResolution& size = fullScreen ? video.fullScreen : video.window;
            width = profileDimension(size.width);
            height = profileDimension(size.height);
            bits = profileDimension(size.bpp);
            profile->release();
        }
        if (!(width != 0 && height != 0 && bits != 0 && device->hasMode(width, height, bits, fullScreen))) {
            for (const auto& mode : kFallbackModes) {
                if (device->hasMode(mode[0], mode[1], mode[2], fullScreen)) {
                    width = mode[0];
                    height = mode[1];
                    bits = mode[2];
                    break;
                }
            }
        }
    }
    if (device == nullptr || width == 0) {
        VykPlatform::showMessageBox(_title, kNoDisplayText, VykPlatform::MessageBoxIcon::Error);
        return false;
    }
    graphics->setDisplayMode(DisplayMode(width, height, bits, fullScreen, device, true));
    hookScreenshots();
    return true;
}

void VORNXApplication::hookScreenshots() {
    if (auto* application = VykApplication::Win32ApplicationImplementation::getSingletonPtr()) {
        application->getMessagePump().setScreenshotHandler([](const std::string& path) {
            VykGraphics::writeScreenshot(DX8GraphicsSubsystem::getSingletonPtr()->getRenderer(), path);
        });
        application->getMessagePump().setStartHandler(&startScriptedUseCase);
    }
}

void VORNXApplication::unhookScreenshots() {
    if (auto* application = VykApplication::Win32ApplicationImplementation::getSingletonPtr()) {
        application->getMessagePump().setScreenshotHandler(nullptr);
        application->getMessagePump().setStartHandler(nullptr);
    }
}

void VORNXApplication::startScriptedUseCase(const std::string& name) {
    VykApplication::UseCase* useCase = ScreenRegistry::getByOutsideName(name);
    if (useCase == nullptr) {
        std::fprintf(stderr, "Script: no use case named \"%s\"\n", name.c_str());
        return;
    }
    if (useCase->isActive())
        return;
    // As a screen that opens another does: the screens below give way to it.
    if (VykApplication::UseCase* top = VykApplication::UseCaseSubsystem::getSingletonPtr()->top())
        top->hideAllScreens();
    useCase->start();
}

void VORNXApplication::createSubsystems() {
    factory().createFontServer();
    factory().createUISubsystem();
    factory().createTelemetrySubsystem();
    factory().createCollisionSubsystem();
    factory().createDynamicsSubsystem();
    factory().createAiSubsystem();
    factory().createVideoSubsystem();
    factory().createUseCaseSubsystem();
}

void VORNXApplication::fillPlaylist() {
    VykSound::Playlist& playlist = Win32SoundSubsystem::getSingletonPtr()->getPlaylist();
    for (int track = 1; track <= 10; ++track)
        playlist.addTrack((track < 10 ? "track0" : "track") + std::to_string(track) + ".mp3");
    playlist.looping = true;
}

int VORNXApplication::textureFolderIndex(int detail) { return VykQm::textureQualityIndex(detail); }

const std::vector<std::string>& VORNXApplication::textureFolders() { return VykQm::textureQualityFolders(); }

void VORNXApplication::setTextureDetail(int engineDetail, int gameDetail) {
    GraphicsEngineSettings& engine = getGraphicsEngineSettings();
    engine.textureFolders = textureFolders();
    engine.commonFolder = VykQm::kCommonTextureFolder;
    engine.textureFolderIndex = textureFolderIndex(engineDetail);
    VykQm::setSceneSearch({engine.commonFolder}, engine.textureFolders, engine.textureFolderIndex);
    VideoSettings::getSingletonPtr()->setCarTextureFolders(textureFolders(), {VykQm::kCommonTextureFolder},
                                                           textureFolderIndex(gameDetail));
}

void VORNXApplication::mapControllersToUi() {
    VykUi::UiVirtualInputDevice* controller = VykUi::UISubsystem::getSingletonPtr()->getUiDevice();
    controller->setRepeatInterval(kUiRepeatInterval);
    using Direction = VykUi::NavigationInputEvent;
    VykInput::VirtualInputChannel& up = controller->getChannel(Direction::kUp);
    VykInput::VirtualInputChannel& down = controller->getChannel(Direction::kDown);
    VykInput::VirtualInputChannel& left = controller->getChannel(Direction::kLeft);
    VykInput::VirtualInputChannel& right = controller->getChannel(Direction::kRight);
    VykInput::VirtualInputChannel& buttonA = controller->getChannel(Direction::kButtonA);
    VykInput::VirtualInputChannel& buttonB = controller->getChannel(Direction::kButtonB);

    // Every keyboard first: the mapper starts by clearing the device's routing.
    VykInput::VIDMapping keys;
    for (const auto& device : Win32InputSubsystem::getSingletonPtr()->getDevices())
        if (device->getKind() == VykInput::kDeviceKeyboard)
            for (const UiKey& key : kUiKeys)
                keys.addDeviceMapping(VykInput::DeviceMapping(device->getName(), key.key, "Full", key.control, 0.0f, 1.0f));
    VykInput::VIDMapper().createMapping(*controller, keys);

    for (const auto& device : Win32InputSubsystem::getSingletonPtr()->getDevices()) {
        if (device->getKind() != VykInput::kDeviceJoystick)
            continue;
        auto demultiplexor = std::make_unique<VykInput::DeviceEventDemultiplexor>(device.get());
        std::vector<VykInput::EventProcessingRecord> records(kUiRecords);
        for (const auto& channel : device->getChannels()) {
            // The table holds 100 channels; a channel beyond it stays unrouted.
            if (channel->id < 0 || static_cast<std::size_t>(channel->id) >= records.size())
                continue;
            VykInput::EventProcessingRecord& slot = records[static_cast<std::size_t>(channel->id)];
            switch (channel->inputId) {
            case kChannelX: slot = pairRecord(*channel, left, right); break;
            case kChannelY: slot = pairRecord(*channel, up, down); break;
            case kChannelButtonA: slot = VykInput::EventProcessingRecord(channel.get(), &buttonA); break;
            case kChannelButtonB: slot = VykInput::EventProcessingRecord(channel.get(), &buttonB); break;
            default: break;
            }
        }
        demultiplexor->setRecords(records);
        controller->addDemultiplexor(std::move(demultiplexor));
    }
}

void VORNXApplication::update() {
    DX8GraphicsSubsystem* graphics = DX8GraphicsSubsystem::getSingletonPtr();
    DynamicsSubsystem* dynamics = DynamicsSubsystem::getSingletonPtr();
    Win32SoundSubsystem* sound = Win32SoundSubsystem::getSingletonPtr();

    // A minimised or hidden window shows nothing, so no frame is drawn for it, and a screen left
    // alone that nothing moves (a menu, a paused race) is drawn at a lower rate (IdleFramePacer);
    // everything else goes on as in every tick (game time, messages, screens, sound and music).
    const bool drawn = windowShowsFrames() && paceFrame();
    VykOnline::updateOnlineClient();
    VykOnline::NetworkRace::instance().UpdateGameTime();
    _router.flush();
    if (drawn) {
        chooseFramePixels();
        graphics->getRenderer()->ClearTarget(nullptr, kClearDepth);
    }

    DShowVideoSubsystem::getSingletonPtr()->timedUpdate(false);
    Win32InputSubsystem::getSingletonPtr()->timedUpdate(false);

    dynamics->setUpdateState(1);
    dynamics->timedUpdate(false);
    CollisionSubsystem::getSingletonPtr()->timedUpdate(false);
    dynamics->setUpdateState(2);
    dynamics->timedUpdate(false);

    TelemetrySubsystem::getSingletonPtr()->timedUpdate(false);
    VykApplication::UseCaseSubsystem::getSingletonPtr()->timedUpdate(false);
    ParticleSubsystem::getSingletonPtr()->timedUpdate(false);

    if (drawn)
        drawFrame(false);

    sound->timedUpdate(false);
    sound->getPlaylist().update();

    if (MainMenuUseCase::getInstance()->isStopped())
        quit();
}

void VORNXApplication::paint() {
    if (!_initialised)
        return;
    DX8GraphicsSubsystem* graphics = DX8GraphicsSubsystem::getSingletonPtr();
    QmRenderer* renderer = graphics->getRenderer();
    if (renderer == nullptr || !windowShowsFrames())
        return;
    chooseFramePixels();
    renderer->ClearTarget(nullptr, kClearDepth);
    drawFrame(true);
}

void VORNXApplication::chooseFramePixels() {
    auto* shell = VykApplication::Win32ApplicationImplementation::getSingletonPtr();
    DX8GraphicsSubsystem::getSingletonPtr()->setFramePixelsSkipped(shell != nullptr && !shell->framePixelsWanted());
}

void VORNXApplication::drawFrame(bool repaint) {
    DX8GraphicsSubsystem* graphics = DX8GraphicsSubsystem::getSingletonPtr();
    graphics->beginFrame();
    graphics->timedUpdate(repaint);
    VykUi::UISubsystem::getSingletonPtr()->timedUpdate(repaint);
    graphics->endFrame();
    graphics->displayFrame();
}

bool VORNXApplication::paceFrame() {
    auto* shell = VykApplication::Win32ApplicationImplementation::getSingletonPtr();
    // A script's screen shots capture the frame of their tick: scripted runs draw every tick.
    if (shell == nullptr || shell->isScripted())
        return true;
    // A paused race's scene stands still: its clock stands, and with it the cars, the smoke
    // and the cameras that follow them.
    const DragRaceUseCase* race = DragRaceUseCase::findInstance();
    const bool racePaused = race != nullptr && race->isActive() && race->getState() == DragRaceUseCase::Paused;
    const bool sceneMoves = !DX8GraphicsSubsystem::getSingletonPtr()->activeCameras.empty() && !racePaused;
    return _pacer.drawThisTick(shell->messagesHandled(), VykApplication::UseCaseSubsystem::getSingletonPtr()->top(),
                               sceneMoves);
}

bool VORNXApplication::windowShowsFrames() {
    auto* application = VykApplication::Win32ApplicationImplementation::getSingletonPtr();
    VykApplication::Win32Window* window = application ? application->getWindow() : nullptr;
    if (window == nullptr)
        return true;
    return !window->isMinimised() && !window->getPlatformWindow().isHidden();
}

void VORNXApplication::activate() {
    if (!_initialised)
        return;
    VykUi::RootWindow::getSingletonPtr()->showPointer();
    Win32SoundSubsystem::getSingletonPtr()->resumeSounds(_pausedSounds);
    _pausedSounds.clear();
}

void VORNXApplication::deactivate() {
    if (!_initialised)
        return;
    VykUi::RootWindow::getSingletonPtr()->hidePointer();
    _pausedSounds.clear();
    Win32SoundSubsystem::getSingletonPtr()->pausePlaying(_pausedSounds);
}

void VORNXApplication::socketMessage(std::uintptr_t socket, unsigned event, unsigned error) {
    if (_initialised)
        VykOnline::dispatchSocketMessage(static_cast<VykOnline::SocketHandle>(socket), event, error);
}

void VORNXApplication::shutdown() {
    if (!_initialised)
        return;
    _initialised = false;
    // A chart viewer the game started ends with the game instead of being left behind.
    if (VykTelemetry::hasKorvexChartProcess())
        VykTelemetry::closeKorvexChart();
    VykOnline::stopLobbyClient();
    VykApplication::Win32ApplicationImplementation::getSingletonPtr()->getMessagePump().removeSocketSource(
        &VykPlatform::Net::AsyncSockets::instance());
    if (isForceFeedbackEnabled())
        setForceFeedbackEnabled(false);
    factory().destroyUseCaseSubsystem();
    SavedGames::release();
    SoundSettings::releaseSingleton();
    factory().destroyVideoSubsystem();
    factory().destroyAiSubsystem();
    factory().destroyDynamicsSubsystem();
    factory().destroyCollisionSubsystem();
    factory().destroyTelemetrySubsystem();
    Win32SoundSubsystem::getSingletonPtr()->shutdown();
    DX8GraphicsSubsystem::getSingletonPtr()->releaseCameraRenderers();
    unhookScreenshots();
    factory().destroyUISubsystem();
    factory().destroyFontServer();
    ParticleSubsystem::deleteSingleton();
    factory().destroyResourceSubsystem();
    GameSettings::releaseSingleton();
    // Written like the game and sound settings, so a change made without the video options
    // screen is not lost.
    VideoSettings::releaseSingleton();
    VehicleList::releaseSingleton();
    TrackList::releaseSingleton();
    DriverList::releaseSingleton();
    QmImageConverter::Install(nullptr);
    FileSubsystem::destroySingleton();
}

} // namespace VykVORNX
