#pragma once
// The tuning hub between runs: the times of the run just made, the round's title, the lane the
// player runs in (a lane choice in a network race), the staging button that sends the player to
// the next run, a skip-qualification button during qualifying and an exit button that leads
// back to the main menu after a confirmation. The tuning pages are HUD pages of their own; the
// HUD manager starts the hub with them.
//
//   screen 0 Tuning_Background2.sdf   staging and exit buttons (Escape: CONFIRM_EXIT, Enter: STAGING)
//   screen 1 Tuning_DriverLanes.sdf   round title, lane arrows and choice, skip-qualification button
//   screen 2 Tuning_Results.sdf       the seven result lines with their DQ and GOOD marks
//
//   event   2 refresh   3 STAGING   4 CONFIRM_EXIT   5 the dialog's yes   6 CHOOSE_LEFT
//           7 CHOOSE_RIGHT   8 SKIP_QUAL
//
// The staging, lane-choice and skip flags survive a stop and are put back on the widgets by
// every start and refresh: race control sets them while the hub may be stopped.

#include "core/usecase/hook_table.h"
#include "core/usecase/use_case.h"

#include <array>
#include <functional>
#include <string>

namespace VykVORNX {

class Competitor;
class Race;
class TimeSlip;

class TuningBackgroundUseCase : public VykApplication::UseCase {
public:
    enum Screens { kButtons = 0, kLanes = 1, kResults = 2 };
    enum Events { kRefresh = 2, kStaging = 3, kConfirmExit = 4, kExitConfirmed = 5, kChooseLeft = 6, kChooseRight = 7,
                  kSkipQualification = 8 };
    enum Domain {
        kConfirmExitSensitize = 1, kResultRt = 2, kResultSpeed = 8, kResultRtDq = 9, kResultRtGood = 16,
        kLaneChoiceVis = 23, kSetLaneLeft = 24, kSetLaneRight = 25, kSetRoundDesc = 26, kEnableStagingButton = 27,
        kConfirmExitVis = 28, kEnableSkipQualButton = 29, kLeftArrowVis = 30, kRightArrowVis = 31,
        kLeftLaneChoiceVis = 32, kRightLaneChoiceVis = 33
    };
    static constexpr int kResultLines = 7;

    // What the hub asks of the network race and the arena.
    struct Network {
        std::function<bool()> sessionActive;  // a multiplayer session is active
        std::function<void(Competitor*)> sendNewPlayer;
        std::function<void()> sendStaged;
        std::function<void(const std::string& lane)> sendLaneSelection;  // "Left" or "Right"
        std::function<void(int lane)> sendArenaLane;                     // 0 left, 1 right
        template <class Visit>
        void forEachHook(Visit&& visit) {
            visit("sessionActive", sessionActive);
            visit("sendNewPlayer", sendNewPlayer);
            visit("sendStaged", sendStaged);
            visit("sendLaneSelection", sendLaneSelection);
            visit("sendArenaLane", sendArenaLane);
        }
    };
    static Network& network();

    static TuningBackgroundUseCase* getInstance();
    static TuningBackgroundUseCase* findInstance() { return s_instance; }
    ~TuningBackgroundUseCase() override;

    void clearStatusText();
    void updateRoundTitle();
    void stage();
    void requestStage();
    void showLaneChoice();
    void hideLaneChoice(bool left);
    void setScreensSensitive(bool on);
    void showSkipQualificationButton();
    void hideSkipQualificationButton();

    bool isStagingEnabled() const { return _stagingEnabled; }
    bool isLaneChoiceShown() const { return _laneChoiceShown; }
    bool isSkipQualificationShown() const { return _skipQualificationShown; }
    bool isExitRequested() const { return _exitRequested; }

    // The round's title: "Match Race", "Time Trial", "Elimination" or "Qualification".
    static std::string roundTitle();
    // A result line's text: the blank text for a line not crossed (the largest float), else the
    // value through the printf format.
    static std::string resultText(float value, const char* format, const char* blank);

    void onStart() override;
    void onStop() override;
    void tick() override;
    void onResume(UseCase* popped) override;
    void handleEvent(int id) override;

private:
    TuningBackgroundUseCase();

    void _refresh();
    void _chooseLane(bool left);
    void _confirmExit();
    void _exitConfirmed();
    void _skipQualification();
    void _showResults();
    void _showDisqualificationMarks();
    int _getDisqualifiedLine(const TimeSlip& slip) const;
    void _sendVisible(int screen, int id, bool shown);
    void _sendTitle(bool always);
    void _leaveToMainMenu();

    inline static TuningBackgroundUseCase* s_instance = nullptr;

    bool _stagingEnabled = false;
    bool _laneChoiceShown = false;
    bool _skipQualificationShown = false;
    std::array<bool, kResultLines> _lineDisqualified{};
    bool _stageRequested = false;
    // The player confirmed leaving: the next tick goes back to the main menu. Kept apart from
    // the use case's done flag, which stops and pops the hub by itself.
    bool _exitRequested = false;
};

} // namespace VykVORNX
