#pragma once
// The game's application: what the game is made of at start-up, what one tick does and in
// which order, what a repaint, a focus change or a socket notification does, and how it is all
// taken down.
//
// init() creates the file roots, the resource registry with its loaders, picks the display
// mode (the profile's, else the first supported fallback), then creates the font server, UI,
// telemetry, collision, dynamics, AI, video and use-case subsystems, maps the game controllers
// onto the UI, wires the screens and services together (game_wiring.h), starts the main menu
// and fills the music playlist. update() runs, in order: game
// time, message flush, frame preparation, video, input, dynamics (pass 1), collision, dynamics
// (pass 2), telemetry, use cases, particles, graphics pre-step, graphics, UI, graphics
// post-step and present, sound and music; then it quits once the main menu has been stopped.
// Errors from any subsystem are not caught here: they reach the entry point.

#include "core/application.h"
#include "core/events/vornx_message_router.h"
#include "game_app/idle_frame_pacer.h"

#include <list>
#include <string>
#include <vector>

namespace VykSound {
class Sound;
}

namespace VykVORNX {


class VORNXApplication : public VykApplication::Application {
public:
    static constexpr const char* kNoDisplayText =
        "You must have a Direct3D compatible video card with at least 8Mb of memory to run the game.";

    VORNXApplication(std::string title, std::string label);
    ~VORNXApplication() override;

    bool init() override;
    void shutdown() override;
    void paint() override;
    void update() override;
    void activate() override;
    void deactivate() override;
    void socketMessage(std::uintptr_t socket, unsigned event, unsigned error) override;

    // Texture detail (1 low .. 4 ultra) to texture folder: 4 -> 0, 3 -> 1, 2 -> 2, 1 -> 3, else 2.
    static int textureFolderIndex(int detail);
    static const std::vector<std::string>& textureFolders();
    // The engine's texture folder for the track and scenery, and the cars' own, at these details;
    // the video settings reach it through their hook (game_wiring.h) whenever a detail changes.
    static void setTextureDetail(int engineDetail, int gameDetail);
    void mapControllersToUi();
    // The graphics and UI steps of a tick (repaint false) or of a repaint: draw and present.
    void drawFrame(bool repaint);
    // False while the game window is minimised or hidden: nothing of a frame would be seen.
    static bool windowShowsFrames();
    // Whether this tick draws its frame as IdleFramePacer decides (always in a scripted run).
    bool paceFrame();
    // Whether the frame about to be drawn makes its pixels (the shell's framePixelsWanted).
    static void chooseFramePixels();

    bool isInitialised() const { return _initialised; }
    const std::string& getTitle() const { return _title; }
    const std::string& getLabel() const { return _label; }
    VORNXMessageRouter& getMessageRouter() { return _router; }

private:
    bool chooseDisplayMode();
    // The message pump's screenshot request writes the back buffer, and its start request
    // starts the screen registered under the name unless it is active (scripted runs).
    void hookScreenshots();
    static void startScriptedUseCase(const std::string& name);
    void unhookScreenshots();
    void createSubsystems();
    void fillPlaylist();

    std::string _title;
    std::string _label;
    bool _initialised = false;
    std::list<VykSound::Sound*> _pausedSounds;
    IdleFramePacer _pacer;
    VORNXMessageRouter _router;
};

} // namespace VykVORNX
