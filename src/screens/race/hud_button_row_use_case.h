#pragma once
// The HUD button row over the race: replay, standings, save game, load game, data logger, pits,
// last run and exit, in four button sets (modes 1 to 4); a question before exiting; a watch on
// the data-logger viewer; a tick list of child pages of its own; and keys, most of them to the
// race's development switches. A button is enabled by a sensitivity event (true) followed by its
// "_VIS" name hidden, and disabled by the opposite pair.
//
//   mode  replay  standings  save   load   logger  pits  last run      exit
//   1     off     (b)        (a)    (a)    on      off   with results  on
//   2     off     (b)        off    off    off     off   off           on
//   3     (the set is left as it is, and the row is hidden)
//   4     off     off        off    off    off     on    off           on
//   (a) on line the load button is off and the save button unchanged; off line the load button
//       is on and the save button on in a single event or a season.
//   (b) on in a single event or a season.
//
// Keys: Escape asks to exit; P (the first of its two bindings wins) does nothing; W wireframe;
// S course geometry; V drive paths; G gates; C vertex-colour lighting; D pit view; Pause pauses
// the race clock in developer mode.

#include "content/single_player_settings.h"
#include "core/usecase/hook_table.h"
#include "core/usecase/screen_registry.h"
#include "screens/race/hud_page.h"

#include <functional>
#include <list>
#include <string>
#include <vector>

namespace VykVORNX {

class HUDButtonRowUseCase : public HudPage {
public:
    enum Events {
        kShowReplay = 2, kViewStandings = 3, kSaveGame = 4, kLoadGame = 5, kKorvex = 6, kPits = 7, kLastRun = 8,
        kConfirmExit = 9, kExitAnswer = 10, kResume = 11, kKeyP = 12, kKeyQ = 13, kKeyW = 14, kKeyS = 15, kKeyV = 16,
        kKeyG = 17, kResetCar = 18, kKeyC = 19, kKeyD = 20, kPauseKey = 21
    };
    enum Buttons { kReplay = 1, kStandings, kSaveGameButton, kLoadGameButton, kKorvexButton, kPitsButton, kLastRunButton, kExit };
    static constexpr int kButtons = 8;
    static constexpr int kLoadGameRefresh = 18;  // the load dialog's list refresh

    static HUDButtonRowUseCase* getInstance() { return getHudPage(s_instance); }
    static HUDButtonRowUseCase* findInstance() { return s_instance; }
    HUDButtonRowUseCase();
    ~HUDButtonRowUseCase() override;

    void onStart() override;
    void onStop() override { hideAllScreens(); }
    void onResume(UseCase* popped) override;
    void tick() override;
    void handleEvent(int id) override;

    void enterMode(int mode);
    // Enables or disables one button (1 to 8; any other does nothing).
    void setButton(int button, bool enabled);
    // The replay button also offers or withdraws the time-slip advance; the standings button is
    // offered only in a single event or a season.
    void enableReplay();
    void disableReplay();
    void enableStandings();
    void disableStandings() { setButton(kStandings, false); }
    void enableSaveGame() { setButton(kSaveGameButton, true); }
    void disableSaveGame() { setButton(kSaveGameButton, false); }
    void enableLoadGame() { setButton(kLoadGameButton, true); }
    void disableLoadGame() { setButton(kLoadGameButton, false); }
    void enableKorvex() { setButton(kKorvexButton, true); }
    void disableKorvex() { setButton(kKorvexButton, false); }
    void enablePits() { setButton(kPitsButton, true); }
    void disablePits() { setButton(kPitsButton, false); }
    void enableLastRun() { setButton(kLastRunButton, true); }
    void disableLastRun() { setButton(kLastRunButton, false); }
    void enableConfirmExit() { setButton(kExit, true); }
    void disableConfirmExit() { setButton(kExit, false); }
    bool isButtonEnabled(int button) const { return _enabled[std::size_t(button - 1)]; }
    int getMode() const { return _mode; }
    bool isPaused() const { return _paused; }

    void addChildPage(UseCase* page) { _pendingChildStarts.push_back(page); }
    void removeChildPage(UseCase* page) { _pendingChildStops.push_back(page); }
    const std::list<UseCase*>& getChildPages() const { return _childPages; }
    void setSensitiveAndRefresh(bool sensitive);
    bool setScreenSensitive(bool sensitive);

    // What the row reaches beyond the race screens: the single-player game mode, the multiplayer
    // session flag, the hub's PITS command, and the confirm dialog.
    struct Services {
        std::function<GameMode()> gameMode;
        std::function<bool()> isMultiplayer;
        std::function<void()> sendPits;
        // The exit question, in the confirm dialog's own argument order: title, message, back
        // text, confirm text, the client, the id its confirm button sends back and the time-out
        // in seconds (0: none).
        std::function<void(const std::string&, const std::string&, const std::string&, const std::string&, UseCase*, int, unsigned)>
            showConfirmDialog;
        template <class Visit>
        void forEachHook(Visit&& visit) {
            visit("gameMode", gameMode);
            visit("isMultiplayer", isMultiplayer);
            visit("sendPits", sendPits);
            visit("showConfirmDialog", showConfirmDialog);
        }
    };
    static Services& services();

private:
    void applyButtonSet();
    void refreshMode(bool screenFetched);
    void askToExit();
    void goToPits();
    void startPage(const ScreenName& name);

    inline static HUDButtonRowUseCase* s_instance = nullptr;
    int _mode = 1;
    bool _chartRunning = false;
    bool _paused = false;
    bool _vertexColorLighting = false;
    bool _enabled[kButtons] = {};
    std::list<UseCase*> _childPages;  // not owned
    std::vector<UseCase*> _pendingChildStarts;
    std::vector<UseCase*> _pendingChildStops;
};

} // namespace VykVORNX
