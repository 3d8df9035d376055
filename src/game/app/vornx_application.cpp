/*
 * Runs the game from start to finish: init() builds the subsystems and opens the main menu,
 * update() advances and draws one frame, and shutdown() takes things down again. The window events
 * (paint, activate, deactivate, socket messages) do nothing until init() has succeeded, which
 * _initialised records. init() and shutdown() mirror each other, so a subsystem added to
 * createSubsystems() needs its destroy call at the matching place in shutdown(). The graphics,
 * sound and input subsystems are used here but not created, so they must exist before init() is
 * called. update() checks neither _initialised nor most singletons, so it may run only between a
 * successful init() and shutdown().
 */
#include "game/app/vornx_application.h"

#include "core/subsystem_factory.h"
#include "core/time/master_clock.h"
#include "core/usecase/use_case_subsystem.h"
#include "core/win32_application_implementation.h"
#include "game/app/subsystem_types.h"
#include "platform/process/message_box.h"

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace VykVORNX {

namespace {

// Resource name of the profile settings that chooseDisplayMode() acquires before it settles on a
// mode.
constexpr const char* kProfileSettings = "userdata\\profile\\settings.cfg";
// Width, height and bits per pixel, tried from top to bottom. The order is the preference: both
// 16-bit modes come before the 32-bit ones, so a device that supports just the 32-bit modes gets
// 800x600x32.
constexpr int kFallbackModes[][3] = {{800, 600, 16}, {640, 480, 16}, {800, 600, 32}, {640, 480, 32}};
constexpr float kRendererGrey = 0.3f;         // background red, green and blue
constexpr float kMasterClockRateCutoff = 0.05f;  // Hz
constexpr float kMusicVolume = 0.5f;          // volume of kind 2
// A starting size, not a limit: mapControllersToUi() enlarges the table for a device with higher
// channel indices.
constexpr int kUiRecords = 100;               // event-processing records per controller
// These four are compared with InputChannel::kind, not with a channel's index; channels of other
// kinds get no UI event.
constexpr int kChannelX = 11;
constexpr int kChannelY = 12;
constexpr int kChannelButtonA = 23;
constexpr int kChannelButtonB = 24;

// File extensions registered with the resource subsystem in init(). They all share the one loader,
// loadNothing.
const char* const kLoaderExtensions[] = {"font", "sdf", "ddf", "aip", "vmp", "tir", "sec", "drp",
                                         "trk",  "team", "car", "qmf", "cfg", "xml", "tga", "bmp"};

// Dereferences the singleton without a check, so a factory has to be registered before init() or
// shutdown() reaches this.
VykApplication::SubsystemFactory& factory() { return *VykApplication::SubsystemFactory::getSingletonPtr(); }

// Falls back to "." when getcwd fails, for instance because the path does not fit the buffer, so
// the data roots then become "./Data" and ".".
std::string currentFolder() {
    std::string folder(4096, '\0');
    if (getcwd(folder.data(), folder.size()) == nullptr)
        return ".";
    // getcwd leaves a terminated string in a 4096-character buffer; cutting at the first zero
    // keeps the padding out of the paths built from it.
    folder.resize(folder.find('\0'));
    return folder;
}

// Describes an axis that feeds two opposite targets. The first target goes with the range 0 to 1
// and the second with 0 to -1, so the two halves meet at 0. For the X axis, "Left" has the
// positive half and "Right" the negative one.
Placeholder::EventProcessingRecord pairRecord(int channel, const char* first, const char* second) {
    Placeholder::EventProcessingRecord record;
    record.sourceChannel = channel;
    record.targets[0] = first;
    record.targets[1] = second;
    record.ranges[0][0] = 0.0f;
    record.ranges[0][1] = 1.0f;
    record.ranges[1][0] = 0.0f;
    record.ranges[1][1] = -1.0f;
    record.active = true;
    return record;
}

// Describes a button: one target, with the second target and both ranges left at the record's
// defaults.
Placeholder::EventProcessingRecord singleRecord(int channel, const char* target) {
    Placeholder::EventProcessingRecord record;
    record.sourceChannel = channel;
    record.targets[0] = target;
    record.active = true;
    return record;
}

} // namespace

VORNXApplication::VORNXApplication(std::string title, std::string label)
    : _title(std::move(title)), _label(std::move(label)) {}

// Covers the case where nobody called shutdown(). After an explicit shutdown(), or when init() did
// not succeed, the call returns at once.
VORNXApplication::~VORNXApplication() {
    try {
        shutdown();
    } catch (const VykError::Error& error) {
        std::fprintf(stderr, "%s\n", error.getDescription().c_str());  // a destructor must not throw
    }
}

// Returns true once, when the game is ready to run. False means either that no display mode was
// found, with the subsystems made so far taken down again, or that the game was already
// initialised, in which case nothing is touched.
bool VORNXApplication::init() {
    if (_initialised)
        return false;

    // Data roots in search order.
    FileSubsystem::createSingleton();
    const std::string folder = currentFolder();
    // The Data folder comes before the working folder and the archive, so a loose file there is
    // found ahead of one of the same name in data.zip.
    FileSubsystem::getSingletonPtr()->addRoot(folder + "/Data");
    FileSubsystem::getSingletonPtr()->addRoot(folder);
    FileSubsystem::getSingletonPtr()->addRoot("data.zip");

    // Must precede chooseDisplayMode() and createSubsystems(), which both lead to resources being
    // acquired.
    factory().createResourceSubsystem();
    for (const char* extension : kLoaderExtensions)
        ResourceSubsystem::getSingletonPtr()->registerLoader(&Placeholder::loadNothing, extension);

    Placeholder::getEngineSettings().imageConverterInstalled = true;
    ParticleSubsystem::setSingletonPtr();
    Placeholder::setNetworkWindow(VykApplication::Win32ApplicationImplementation::getSingletonPtr()->getWindow());

    if (!chooseDisplayMode()) {
        // Nothing else will take these down: shutdown() only runs after a successful init.
        ParticleSubsystem::deleteSingleton();
        factory().destroyResourceSubsystem();
        FileSubsystem::destroySingleton();
        return false;
    }

    // One setting, the first texture detail entry, drives both the engine's and the game's texture
    // folder.
    const int detail = VideoSettings::getSingletonPtr()->textureDetail[0];
    setTextureDetail(detail, detail);
    DX8GraphicsSubsystem::getSingletonPtr()->setRendererColour(kRendererGrey, kRendererGrey, kRendererGrey);

    createSubsystems();
    mapControllersToUi();
    MainMenuUseCase::getInstance()->start();
    // There may be no renderer; this first frame preparation is then skipped, as it is in
    // update().
    if (Placeholder::Renderer* renderer = DX8GraphicsSubsystem::getSingletonPtr()->getRenderer())
        renderer->prepareFrame(nullptr, 1);

    VykTime::MasterClock* clock = VykTime::MasterClock::getSingletonPtr();
    clock->rateFilter.setCutoffFrequency(kMasterClockRateCutoff);
    clock->rateEstimate = true;

    if (Placeholder::isDeveloperModeEnabled())
        DX8GraphicsSubsystem::getSingletonPtr()->developerDisplay = true;
    Win32SoundSubsystem::getSingletonPtr()->setVolume(2, kMusicVolume);
    fillPlaylist();
    if (Placeholder::getForceFeedback().deviceFound)
        Placeholder::getForceFeedback().on = true;

    // Set last, so that window events arriving while the subsystems are still being built are
    // ignored.
    _initialised = true;
    return true;
}

// Finds a mode the device supports and applies it. Full screen is asked for unless developer mode
// is on, and the same flag goes into each support test. Returns false after showing a message box
// when there is no device or no mode fits.
bool VORNXApplication::chooseDisplayMode() {
    DX8GraphicsSubsystem* graphics = DX8GraphicsSubsystem::getSingletonPtr();
    Placeholder::DisplayDevice* device = graphics->getDisplayDevice();
    int width = 0;
    int height = 0;
    int bits = 0;
    bool fullScreen = !Placeholder::isDeveloperModeEnabled();
    if (device != nullptr) {
        // The player's profile names a mode; without one (the registry reads nothing yet) the
        // fallbacks decide.
        ResourceSubsystem::getSingletonPtr()->acquire(kProfileSettings);
        if (!(width != 0 && height != 0 && bits != 0 && device->supports(width, height, bits, fullScreen))) {
            for (const auto& mode : kFallbackModes) {
                if (device->supports(mode[0], mode[1], mode[2], fullScreen)) {
                    width = mode[0];
                    height = mode[1];
                    bits = mode[2];
                    break;
                }
            }
        }
    }
    // The width is still 0 when no fallback matched, so it doubles as the "nothing found" mark.
    if (device == nullptr || width == 0) {
        VykPlatform::showMessageBox(_title, kNoDisplayText, VykPlatform::MessageBoxIcon::Error);
        return false;
    }
    graphics->setDisplayMode(DisplayMode(width, height, bits, fullScreen, device, true));
    return true;
}

// shutdown() destroys these in exactly the reverse order. Collision and dynamics have to be here
// before the first update(), which uses both.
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

// Queues track01.mp3 to track10.mp3. The zero is added below ten, so track 9 gives "track09.mp3"
// and track 10 gives "track10.mp3".
void VORNXApplication::fillPlaylist() {
    Placeholder::Playlist& playlist = Win32SoundSubsystem::getSingletonPtr()->getPlaylist();
    for (int track = 1; track <= 10; ++track)
        playlist.addTrack((track < 10 ? "track0" : "track") + std::to_string(track) + ".mp3");
    playlist.setRepeat(true);
}

// Turns a detail level, where 4 is the highest, into a position in textureFolders(), where the
// highest comes first. Level 4 gives 0 (Ultra) and level 1 gives 3 (Low); a level outside 1 to 4
// gives 2 (Medium).
int VORNXApplication::textureFolderIndex(int detail) {
    switch (detail) {
    case 4: return 0;
    case 3: return 1;
    case 2: return 2;
    case 1: return 3;
    default: return 2;
    }
}

// The order is tied to the numbers in textureFolderIndex(). The detail maps folder is at position
// 4, which that function does not return, so new quality folders must not shift the first four.
const std::vector<std::string>& VORNXApplication::textureFolders() {
    static const std::vector<std::string> folders = {"TGAs\\Ultra", "TGAs\\High", "TGAs\\Medium", "TGAs\\Low",
                                                     "TGAs\\DetailMaps"};
    return folders;
}

// Gives the engine and the video settings the same folder list but separate positions in it. With
// levels 4 and 1, the engine would use Ultra and the game Low.
void VORNXApplication::setTextureDetail(int engineDetail, int gameDetail) {
    Placeholder::EngineSettings& engine = Placeholder::getEngineSettings();
    engine.textureFolders = textureFolders();
    engine.commonFolder = "..\\Common\\";
    engine.textureFolderIndex = textureFolderIndex(engineDetail);
    VideoSettings::getSingletonPtr()->setTextureFolders(textureFolders(), "..\\Common\\",
                                                        textureFolderIndex(gameDetail));
}

// Gives each game controller a demultiplexor that turns its channels into UI events; other input
// devices are passed over.
void VORNXApplication::mapControllersToUi() {
    Placeholder::UiControllerDevice& controller = Placeholder::getUiControllerDevice();
    controller.repeatInterval = 0.12f;
    for (Placeholder::InputDevice& device : Win32InputSubsystem::getSingletonPtr()->getInputDevices()) {
        if (device.kind != Placeholder::InputDevice::kGameController)
            continue;
        // The loop takes devices by reference, so the address handed over here is that of the
        // listed device and not of a copy that ends with the iteration.
        auto demultiplexor = std::make_unique<Placeholder::DeviceEventDemultiplexor>(&device);
        std::vector<Placeholder::EventProcessingRecord> records(kUiRecords);
        for (const Placeholder::InputChannel& channel : device.channels) {
            if (channel.index < 0)
                continue;
            // A device with more channels than the table holds grows it instead of writing past it.
            if (static_cast<std::size_t>(channel.index) >= records.size())
                records.resize(static_cast<std::size_t>(channel.index) + 1);
            // Records are placed by channel index, and the reference is taken after any resize,
            // which could otherwise leave it dangling. A Y axis with index 1 fills records[1] with
            // "Up" and "Down".
            Placeholder::EventProcessingRecord& slot = records[static_cast<std::size_t>(channel.index)];
            switch (channel.kind) {
            case kChannelX: slot = pairRecord(channel.index, "Left", "Right"); break;
            case kChannelY: slot = pairRecord(channel.index, "Up", "Down"); break;
            case kChannelButtonA: slot = singleRecord(channel.index, "Button A"); break;
            case kChannelButtonB: slot = singleRecord(channel.index, "Button B"); break;
            default: break;
            }
        }
        demultiplexor->addRecords(records);
        controller.demultiplexors.push_back(std::move(demultiplexor));
    }
}

// One frame. Game time moves on first and queued messages are flushed, then input, physics and the
// screens are updated, and the picture is drawn from the result.
void VORNXApplication::update() {
    DX8GraphicsSubsystem* graphics = DX8GraphicsSubsystem::getSingletonPtr();
    DynamicsSubsystem* dynamics = DynamicsSubsystem::getSingletonPtr();
    Win32SoundSubsystem* sound = Win32SoundSubsystem::getSingletonPtr();

    Placeholder::updateGameTime();
    _router.flush();
    if (Placeholder::Renderer* renderer = graphics->getRenderer())
        renderer->prepareFrame(nullptr, 4);

    DShowVideoSubsystem::getSingletonPtr()->timedUpdate(false);
    Win32InputSubsystem::getSingletonPtr()->timedUpdate(false);

    // Dynamics runs twice with collision in between, and pass tells it which half it is in. Both
    // the value and the order around the collision update matter.
    dynamics->pass = 1;
    dynamics->timedUpdate(false);
    CollisionSubsystem::getSingletonPtr()->timedUpdate(false);
    dynamics->pass = 2;
    dynamics->timedUpdate(false);

    TelemetrySubsystem::getSingletonPtr()->timedUpdate(false);
    VykApplication::UseCaseSubsystem::getSingletonPtr()->timedUpdate(false);
    ParticleSubsystem::getSingletonPtr()->timedUpdate(false);

    // The UI is updated after the graphics and before postRenderStep(), so it belongs to the same
    // frame; paint() keeps this order too.
    graphics->preRenderStep();
    graphics->timedUpdate(false);
    VykUi::UISubsystem::getSingletonPtr()->timedUpdate(false);
    graphics->postRenderStep();
    graphics->present();

    sound->timedUpdate(false);
    sound->getPlaylist().update();

    // Stopping the main menu is how the player leaves the game; it is checked last, so the current
    // frame is finished first.
    if (MainMenuUseCase::getInstance()->isStopped())
        quit();
}

// Redraws without advancing the game: no game time, physics or sound update runs. Graphics and UI
// get true here, where update() passes false.
void VORNXApplication::paint() {
    if (!_initialised)
        return;
    DX8GraphicsSubsystem* graphics = DX8GraphicsSubsystem::getSingletonPtr();
    Placeholder::Renderer* renderer = graphics->getRenderer();
    if (renderer == nullptr)
        return;
    renderer->prepareFrame(nullptr, 4);
    graphics->preRenderStep();
    graphics->timedUpdate(true);
    VykUi::UISubsystem::getSingletonPtr()->timedUpdate(true);
    graphics->postRenderStep();
    graphics->present();
}

// Resumes the sounds that deactivate() noted, then empties the list so that a second activation
// does not resume them again.
void VORNXApplication::activate() {
    if (!_initialised)
        return;
    VykUi::RootWindow::getSingletonPtr()->showPointer();
    Win32SoundSubsystem::getSingletonPtr()->resumeAll(_pausedSounds);
    _pausedSounds.clear();
}

void VORNXApplication::deactivate() {
    if (!_initialised)
        return;
    VykUi::RootWindow::getSingletonPtr()->hidePointer();
    // Emptied first, so the list holds just the sounds paused by this call.
    _pausedSounds.clear();
    Win32SoundSubsystem::getSingletonPtr()->pauseAll(_pausedSounds);
}

void VORNXApplication::socketMessage(std::uintptr_t socket, unsigned event, unsigned error) {
    if (_initialised)
        Placeholder::dispatchSocketEvent(socket, event, error);
}

void VORNXApplication::shutdown() {
    if (!_initialised)
        return;
    // Cleared before anything is destroyed: window events are ignored from here on, and a second
    // call, such as the destructor's, returns at once.
    _initialised = false;
    Placeholder::ContentReleases& releases = Placeholder::getContentReleases();
    Placeholder::getForceFeedback().on = false;
    ++releases.raceView;  // the race view is made and deleted again
    // The use cases go first, while the subsystems created before them still exist.
    factory().destroyUseCaseSubsystem();
    ++releases.soundSettings;
    factory().destroyVideoSubsystem();
    factory().destroyAiSubsystem();
    factory().destroyDynamicsSubsystem();
    factory().destroyCollisionSubsystem();
    factory().destroyTelemetrySubsystem();
    Win32SoundSubsystem::getSingletonPtr()->shutdown();
    DX8GraphicsSubsystem::getSingletonPtr()->releaseViewScenes();
    factory().destroyUISubsystem();
    factory().destroyFontServer();
    ParticleSubsystem::deleteSingleton();
    ++releases.track;
    // Resources and then files go last of the subsystems, since init() made them first.
    factory().destroyResourceSubsystem();
    ++releases.gameSettings;
    FileSubsystem::destroySingleton();
    ++releases.contentLists;
}

} // namespace VykVORNX
