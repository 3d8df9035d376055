#pragma once
// The race countdown before a run: the local competitor's time left, a staging button, a choice
// of lane (buttons, or the keys L and R) and a button to skip qualification. The page takes
// input: its screen stays sensitive. Its three offers keep their state across stops and starts
// and show as they stand at each start.
//
//   event  trigger          action
//   2      (no name)        stop the page
//   4      "STAGING"        on line: tell the hub (staged, or tuning complete); the local
//                           competitor's time limit stops; the skip button goes
//   5, 6   "CHOOSE_LEFT",   on line: tell the hub the lane; else swap the current race's lanes
//          "CHOOSE_RIGHT"   unless the local competitor has that lane already
//   7      "SKIP_QUAL"      off line: the local competitor skips qualification and the current
//                           race begins; the skip button goes

#include "content/single_player_settings.h"
#include "core/usecase/hook_table.h"
#include "screens/race/hud_page.h"

#include <functional>
#include <string>

namespace VykVORNX {

class HUDRaceCountdownUseCase : public HudPage {
public:
    enum Events { kStop = 2, kStaging = 4, kChooseLeft = 5, kChooseRight = 6, kSkipQual = 7 };
    enum Domains { kTimeString = 1, kLaneChoiceVis = 2, kSetLaneLeft = 3, kSetLaneRight = 4, kStagingButton = 5, kSkipQualButton = 6 };

    static HUDRaceCountdownUseCase* getInstance() { return getHudPage(s_instance); }
    static HUDRaceCountdownUseCase* findInstance() { return s_instance; }
    HUDRaceCountdownUseCase();
    ~HUDRaceCountdownUseCase() override;

    void onStart() override;
    void onResume(UseCase* popped) override;
    void tick() override;
    void handleEvent(int id) override;

    void hideStagingButton();
    void showStagingButton();
    void showLaneChoice();
    // Takes effect at the next start: nothing is sent now.
    void clearLaneChoice() { _laneChoiceShown = false; }
    void showSkipQualButton();
    void hideSkipQualButton();
    void setScreenSensitive(bool sensitive);

    bool isStagingButtonShown() const { return _stagingButtonShown; }
    bool isLaneChoiceShown() const { return _laneChoiceShown; }
    bool isSkipQualButtonShown() const { return _skipQualButtonShown; }

    // The text one tick sends, empty when it sends nothing: "N/A" on line; in a single event or
    // season with a local competitor the time left of 500 s.
    static std::string tickText(bool online, GameMode mode, bool hasLocal, float elapsed);

    // What the page reaches of the game: the multiplayer session, the hub's commands, the local
    // competitor and the season's current race.
    struct Services {
        std::function<bool()> isOnline;
        std::function<bool()> isEventMode;  // the on-line event's own staging
        std::function<void()> sendStage;
        std::function<void()> sendTuningComplete;
        std::function<void(const std::string&)> sendLaneSelection;  // "Left" or "Right"
        std::function<bool(float& elapsed)> localTimerElapsed;       // false without a local competitor
        std::function<void()> stopLocalTimerAndReset;
        std::function<void()> skipQualification;  // the local competitor's flag
        // The lane (0 left, 1 right) of the local competitor in the current race, -1 with no
        // race; and the current race's lane swap and begin.
        std::function<int()> localLaneInCurrentRace;
        std::function<void()> swapCurrentRaceLanes;
        std::function<void()> beginCurrentRace;
        template <class Visit>
        void forEachHook(Visit&& visit) {
            visit("isOnline", isOnline);
            visit("isEventMode", isEventMode);
            visit("sendStage", sendStage);
            visit("sendTuningComplete", sendTuningComplete);
            visit("sendLaneSelection", sendLaneSelection);
            visit("localTimerElapsed", localTimerElapsed);
            visit("stopLocalTimerAndReset", stopLocalTimerAndReset);
            visit("skipQualification", skipQualification);
            visit("localLaneInCurrentRace", localLaneInCurrentRace);
            visit("swapCurrentRaceLanes", swapCurrentRaceLanes);
            visit("beginCurrentRace", beginCurrentRace);
        }
    };
    static Services& services();

private:
    void sendOffers();
    void chooseLane(int lane);

    inline static HUDRaceCountdownUseCase* s_instance = nullptr;
    bool _stagingButtonShown = false;
    bool _laneChoiceShown = false;
    bool _skipQualButtonShown = false;
};

} // namespace VykVORNX
