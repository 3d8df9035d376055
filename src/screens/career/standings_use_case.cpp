/*
 * Shows the elimination ladder of an event, with the player's money, the champion and the run
 * times of whichever driver has the focus. onStart reads the ladder from the season and
 * competitors, sends the texts and fills _focusTimes, which handleEvent later reads for focus
 * events. The page also opens the save, load, budget and points screens and has to restore its own
 * look when they close. Leaving for the main menu takes two steps: the dialog's answer sets a
 * flag, and tick() acts on it. onStop then decides whether the local competitor returns to the
 * pits.
 */
#include "screens/career/standings_use_case.h"
#include "core/usecase/hook_table_registry.h"

#include "core/error.h"
#include "files/file_subsystem.h"
#include "game/race/competitor.h"
#include "game/race/race_event.h"
#include "game/race/race_schedule.h"
#include "game/race/season.h"
#include "game/race/time_slip.h"
#include "screens/career/points_use_case.h"
#include "screens/frontend/budget_use_case.h"
#include "screens/frontend/confirm_dialog_use_case.h"
#include "screens/frontend/front_end_keys.h"
#include "screens/frontend/front_end_screen_steps.h"
#include "screens/frontend/load_game_use_case.h"
#include "screens/frontend/save_game_use_case.h"
#include "screens/race/hud_manager.h"
#include "screens/race/hud_manager_use_case.h"
#include "ui/widgets/domain_events.h"
#include "core/events/trigger_event.h"
#include "ui/widgets/widget.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <vector>

namespace VykVORNX {

namespace {

constexpr const char* kStandingsLayout = "Data\\Screens\\StandingsHUD.sdf";

// One column of the ladder; firstId and firstFocus are the ids of its place 1, and later places
// follow on.
struct LadderRound {
    const char* name;
    int places;
    int firstId;
    int firstFocus;
};
// The ranges must stay gapless and apart. Text ids run 2-17, 18-25, 26-29 and 30-31; focus ids run
// 9-24, 25-32, 33-36 and 37-38. The two sets may share numbers because one names domain events and
// the other triggers.
constexpr LadderRound kRounds[] = {
    {"FIRSTROUND", 16, 2, 9}, {"SECONDROUND", 8, 18, 25}, {"THIRDROUND", 4, 26, 33}, {"FINAL", 2, 30, 37}};

std::string twoDigits(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

std::vector<Competitor*> competitors() {
    std::vector<Competitor*> all;
    Competitor::collectAll(all);
    return all;
}

float thousandths(float value) {
    return float(int(value * 1000.0f + 0.5f)) * 0.001f;
}

} // namespace

// Built on first use, so the registration below can reach it during static initialisation.
StandingsUseCase::Services& StandingsUseCase::services() {
    static Services table;
    return table;
}

// The start-up check walks this table.
const VykVORNX::HookTableRegistration registeredStandingsUseCase{"StandingsUseCase", &StandingsUseCase::services};

StandingsUseCase* StandingsUseCase::getInstance() {
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new StandingsUseCase());
    return s_instance;
}

StandingsUseCase::StandingsUseCase() : UseCase("StandingsUseCase") {
    registerTriggerEvent("BACK", kBack);
    registerTriggerEvent("NEXT", kNext);
    registerTriggerEvent("BUDGET", kBudget);
    registerTriggerEvent("POINTS", kPoints);
    registerTriggerEvent("SAVE_GAME", kSaveGame);
    registerTriggerEvent("LOAD_GAME", kLoadGame);
    registerDomainEvent("MONIES", kMonies);
    registerDomainEvent("SAVE_GAME_SENSITIZE", kSaveGameSensitize);
    for (const LadderRound& round : kRounds)
        for (int place = 1; place <= round.places; ++place) {
            // For THIRDROUND, place 2, this gives THIRDROUND02_STRING with text id 27 and focus id
            // 34. The visibility id lies at the same distance from kFirstLadderVis as the text id
            // does from kFirstLadder.
            const std::string name = std::string(round.name) + twoDigits(place) + "_STRING";
            registerDomainEvent(name, round.firstId + place - 1);
            registerTriggerEvent(name + "_FOCUS", round.firstFocus + place - 1);
            registerDomainEvent(std::string(round.name) + twoDigits(place) + "_VIS",
                                kFirstLadderVis + round.firstId - kFirstLadder + place - 1);
        }
    registerDomainEvent("CHAMPION", kChampion);
    registerTriggerEvent("CHAMPION_FOCUS", kChampionFocus);
    registerDomainEvent("BUMPED_STRINGLIST", kBumped);
    registerDomainEvent("DRIVER_ET", kDriverEt);
    registerDomainEvent("DRIVER_MPH", kDriverMph);
    try {
        using namespace FrontEndKeys;
        FrontEnd::requireScreen(addScreen(0, kStandingsLayout), kStandingsLayout, "StandingsUseCase")
            ->addBinding(kEscapeCode, kEscapeClass, kBack, kKeyDown);
    } catch (const VykError::Error&) {
        setDone(true);
    }
}

StandingsUseCase::~StandingsUseCase() {
    FrontEnd::unregisterScreen(this);
    s_instance = nullptr;
}

// Shortens a name to its first character and everything from the last blank on: "First Middle
// Last" becomes "F Last". A name without a blank is left whole.
std::string StandingsUseCase::formatName(const std::string& name) {
    if (name.empty()) return "no name";
    const std::size_t blank = name.rfind(' ');
    if (blank == std::string::npos) return name;
    return name.substr(0, 1) + name.substr(blank);
}

std::string StandingsUseCase::moneyText(float money) {
    // Fixed notation: six significant digits would show $1,234,567 as "$1.23457e+06".
    char text[64];
    // Rounds to whole dollars, so 1234.6 reads "$1235". Infinity and NaN read "$0", and 64
    // characters hold even the largest float.
    std::snprintf(text, sizeof text, "$%.0f", std::isfinite(money) ? double(money) : 0.0);
    return text;
}

// Between events, when the season has no current one, the event before the current index is used,
// so its ladder can still be shown. Callers must expect null.
RaceEvent* StandingsUseCase::_eventForDisplay() {
    const Season* season = Season::getCurrent();
    if (season == nullptr) return nullptr;
    if (RaceEvent* current = season->getCurrentEvent()) return current;
    return season->getEvent(int(season->getCurrentEventIndex()) - 1);
}

// Round and place count from 1. An empty string means that nobody holds the place.
std::string StandingsUseCase::_ladderText(int round, int place) {
    const RaceEvent* event = _eventForDisplay();
    if (event == nullptr) return std::string();
    const std::vector<Competitor*> all = competitors();
    for (const Competitor* c : all)
        if (event->getPosition(round, c) == place) return formatName(c->getName());
    // The first round also lists competitors without a position (-1). While nobody is seated,
    // place 3 shows the third competitor in registry order.
    if (round == 1) {
        int unplaced = 0;
        for (const Competitor* c : all)
            if (event->getPosition(1, c) == -1 && ++unplaced == place) return formatName(c->getName());
    }
    return std::string();
}

int StandingsUseCase::_placesShown(int places) {
    const RaceEvent* event = _eventForDisplay();
    if (event == nullptr) return places;
    const auto& field = event->getCompetitors();  // seated on the ladder, empty seats are null
    const int drivers = int(std::count_if(field.begin(), field.end(), [](const Competitor* c) { return c != nullptr; }));
    // Six drivers show 6, 6, 4 and 2 places in the four rounds. Without an event every place is
    // shown.
    return std::min(places, drivers);
}

// Sends a value for each place, true as well as false, so a place hidden for a smaller field comes
// back for a larger one. It must follow showScreen(0).
void StandingsUseCase::_hideUnfilledPlaces() {
    for (const LadderRound& round : kRounds) {
        const int shown = _placesShown(round.places);
        for (int place = 1; place <= round.places; ++place)
            sendDomainEvent(0, VykUi::DomainVisibleEvent(kFirstLadderVis + round.firstId - kFirstLadder + place - 1, place <= shown));
    }
}

void StandingsUseCase::_setFocusEntry(int focusId, int round, int place) {
    std::pair<float, float>& entry = _focusTimes[focusId];
    // Set before the early returns below, so each of them leaves -1, which handleEvent shows as
    // blank.
    entry = {-1.0f, -1.0f};
    const Season* season = Season::getCurrent();
    const RaceEvent* event = _eventForDisplay();
    if (season == nullptr || event == nullptr) return;
    const Competitor* holder = nullptr;
    for (const Competitor* c : competitors())
        if (event->getPosition(round, c) == place) {
            holder = c;
            break;
        }
    if (holder == nullptr) return;
    const TimeSlip* slip = nullptr;
    const RaceEvent* current = season->getCurrentEvent();
    // Round 5 is the champion's place, and once the current event has a winner the winner's
    // current slip is used. Other rounds are looked up by the holder's number with the round
    // raised by 2: ladder round 1 is asked for as 3, the final as 6.
    if (round == 5 && current != nullptr && current->getEventWinner() != nullptr)
        slip = current->getEventWinner()->getCurrentTimeSlip();
    else
        slip = season->findTimeSlip(holder->getNumber(), -1, round + 2, 999);
    // The largest float as elapsed time stands for no time, so the entry keeps its -1 marks.
    if (slip == nullptr || slip->elapsedTime == std::numeric_limits<float>::max()) return;
    // The time shown includes the reaction: 4.6 elapsed and 0.05 reaction give 4.65.
    entry = {thousandths(slip->elapsedTime + slip->reactionTime), thousandths(slip->speed)};
}

// Writes one round's order to a log file. Returns false without an event, a file system or a round
// from 1 to 5, and otherwise the result of the write.
bool StandingsUseCase::_dumpCompetitorStandings(int round) {
    const RaceEvent* event = _eventForDisplay();
    VykFile::FileSubsystem* files = VykFile::FileSubsystem::findSingletonPtr();
    if (event == nullptr || files == nullptr || round < 1 || round > 5) return false;
    std::vector<std::pair<int, const Competitor*>> rows;
    for (const Competitor* c : competitors()) rows.emplace_back(event->getPosition(round, c), c);
    // Placed competitors by place, then the unplaced in registry order.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        const bool aPlaced = a.first >= 0, bPlaced = b.first >= 0;
        if (aPlaced != bPlaced) return aPlaced;
        // Two unplaced entries compare false both ways, so they count as equal and the stable sort
        // leaves their order alone.
        return aPlaced && a.first < b.first;
    });
    std::ostringstream text;
    text << "Standings of " << event->getName() << ", round " << round << "\n";
    for (const auto& [place, c] : rows) {
        // A dash or a one-digit place gets a leading blank, which keeps the names aligned up to
        // place 99.
        if (place < 0)
            text << " -";
        else
            text << (place < 10 ? " " : "") << place;
        text << " " << c->getName() << " (" << c->getNumber() << ")\n";
    }
    return files->writeFile("Logs\\Standings.txt", text.str(), false);
}

void StandingsUseCase::_sendSaveSensitivity() {
    const Season* season = Season::getCurrent();
    const RaceEvent* event = season != nullptr ? season->getCurrentEvent() : nullptr;
    const RaceSchedule* schedule = event != nullptr ? event->getSchedule() : nullptr;
    // Saving is open before the first elimination round, and also when there is no current event
    // or schedule. Once the elimination number leaves 0 the button goes insensitive.
    const bool sensitive = schedule == nullptr || schedule->getElimination() == 0;
    sendDomainEvent(0, VykUi::DomainSensitiveEvent(kSaveGameSensitize, sensitive ? 1 : 0));
}

void StandingsUseCase::onStart() {
    showScreen(0);
    HUDManager* hud = HUDManager::findInstance();  // there is one while a race is on
    HUDManagerUseCase::notePageStarted(this);
    const Competitor* local = Competitor::findLocalCompetitor();
    FrontEnd::sendText(this, 0, kMonies, local != nullptr ? moneyText(local->getMoney()) : std::string());
    // r indexes the table from 0, while the ladder functions count rounds from 1.
    for (int r = 0; r < 4; ++r)
        for (int place = 1; place <= kRounds[r].places; ++place)
            FrontEnd::sendText(this, 0, kRounds[r].firstId + place - 1, _ladderText(r + 1, place));
    _hideUnfilledPlaces();
    const Season* season = Season::getCurrent();
    const RaceEvent* current = season != nullptr ? season->getCurrentEvent() : nullptr;
    const Competitor* winner = current != nullptr ? current->getEventWinner() : nullptr;
    FrontEnd::sendText(this, 0, kChampion, winner != nullptr ? winner->getName() : std::string("The Winner"));
    // Old entries go first. The champion gets one only when the current event is finished; until
    // then a focus on that place finds nothing and is ignored.
    _focusTimes.clear();
    for (int r = 0; r < 4; ++r)
        for (int place = 1; place <= kRounds[r].places; ++place)
            _setFocusEntry(kRounds[r].firstFocus + place - 1, r + 1, place);
    if (current != nullptr && current->isFinished()) _setFocusEntry(kChampionFocus, 5, 1);
    if (hud != nullptr && hud->isEnabled()) {
        // Remembers that this page did the suspending, so onStop resumes the pages only in that
        // case.
        _hudPagesSuspended = true;
        hud->suspendAllPages();
    }
    _sendSaveSensitivity();
}

// The Yes to the exit question: left once the question is off the stack, for the main menu
// past the race screens, as the results' Exit leaves.
void StandingsUseCase::tick() {
    if (!_leaveRequested) return;
    // Cleared before acting, so one Yes leaves once.
    _leaveRequested = false;
    // Held true across stopUntil() so that onStop, when it runs there, takes the leaving branch
    // and does not return the competitor to the pits.
    _leaving = true;
    if (HUDManager* hud = HUDManager::findInstance()) hud->disable();
    UseCase::stopUntil(services().mainMenu());
    _leaving = false;
}

void StandingsUseCase::onStop() {
    // Looked up again instead of kept from onStart, because the manager may be gone by now.
    HUDManager* hud = HUDManager::findInstance();
    if (_hudPagesSuspended && hud != nullptr) hud->resumeAllPages();
    _hudPagesSuspended = false;
    HUDManagerUseCase::notePageStopped(this);
    // Leaving the event sends nobody back to the pits.
    if (_leaving || services().newEventPending()) {
        if (hud != nullptr) hud->disable();
    } else {
        Competitor::returnLocalCompetitorToPits();
    }
    hideAllScreens();
}

void StandingsUseCase::onResume(UseCase*) {
    showScreen(0);
    _hideUnfilledPlaces();  // shown again, the layout's places all come back
    // With a new event pending this page is out of date, so it closes instead of refreshing.
    // onStop sees the same condition and disables the HUD rather than going to the pits.
    if (services().newEventPending()) {
        stop();
        return;
    }
    _sendSaveSensitivity();
}

// Undoes what the save and load cases in handleEvent do to the page, giving it back its full
// bounds and its input.
void StandingsUseCase::restoreScreen() {
    if (VykUi::Widget* screen = getScreen(0)) {
        screen->setBounds(QmPoint2D(0, 1), QmPoint2D(1, 0));
        screen->setSensitive(true, false);
    }
}

void StandingsUseCase::handleEvent(int id) {
    // Focus ids form one block and are handled before the switch. An id without an entry leaves
    // the shown figures as they are.
    if (id >= kFirstFocus && id <= kChampionFocus) {
        const auto it = _focusTimes.find(id);
        if (it == _focusTimes.end()) return;
        const auto [time, speed] = it->second;
        if (time > 0.0f) {
            std::ostringstream et, mph;
            et << "Time: " << time;
            mph << "MPH: " << speed;
            FrontEnd::sendText(this, 0, kDriverEt, et.str());
            FrontEnd::sendText(this, 0, kDriverMph, mph.str());
        } else {
            // Blanks overwrite the previous driver's figures when this place has no time.
            FrontEnd::sendText(this, 0, kDriverEt, "        ");
            FrontEnd::sendText(this, 0, kDriverMph, "        ");
        }
        return;
    }
    VykUi::Widget* screen = getScreen(0);
    switch (id) {
    case kNext: stop(); break;
    case kBack:
        // Escape backs out of the event, asked first as the race and its results ask: it went
        // on to the pits, the one way that is no backing out.
        ConfirmDialogUseCase::showConfirmDialog("exit", "Are you sure you want to exit?", "No", "Yes", this, kLeaveConfirmed, 0);
        break;
    // Only noted here, because the dialog is still on the stack; tick() does the leaving.
    case kLeaveConfirmed: _leaveRequested = true; break;
    case kSaveGame:
        if (screen != nullptr) {
            // The page is not hidden but shrunk to nothing and made insensitive, so it neither
            // shows nor takes input while the save screen is up. restoreScreen() reverses both.
            screen->setBounds(QmPoint2D(0, 0), QmPoint2D(0, 0));
            screen->setSensitive(false, false);
        }
        SaveGameUseCase::getInstance()->start();
        break;
    case kLoadGame: {
        if (screen != nullptr) {
            screen->setBounds(QmPoint2D(0, 0), QmPoint2D(0, 0));
            screen->setSensitive(false, false);
        }
        if (HUDManager* hud = HUDManager::findInstance()) hud->setTuningScreensEnabled(false);
        hideScreen(0);
        LoadGameUseCase* load = LoadGameUseCase::getInstance();
        // A load screen that is already active gets trigger 18 in place of a second start().
        if (load->isActive()) {
            VykUi::TriggerEvent reshow(18);
            load->onTriggerEvent(reshow);
        } else {
            load->start();
        }
        showScreen(0);
        // Showing the screen brings every ladder place back, so the unfilled ones are hidden
        // again.
        _hideUnfilledPlaces();
        break;
    }
    case kBudget:
        // onResume shows the page again after the budget or points screen closes.
        hideAllScreens();
        BudgetUseCase::getInstance()->start();
        break;
    case kPoints:
        hideAllScreens();
        PointsUseCase::getInstance()->start();
        break;
    default: break;
    }
}

} // namespace VykVORNX
