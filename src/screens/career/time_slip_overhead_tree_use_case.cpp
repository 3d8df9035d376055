/*
 * Copies the lit state of fourteen tree lamps into pairs of on and off images. Readings come
 * through the hooks in sources(), for which seasonRace and trackLamp read the live season and
 * track. onStart records the current race, tick copies the lamps while that race is still the
 * current one, and _showLamps switches the images and remembers the state. That remembered state
 * outlives onStop, so a later start can show it again.
 */
#include "screens/career/time_slip_overhead_tree_use_case.h"
#include "core/usecase/hook_table_registry.h"

#include "core/error.h"
#include "game/race/race.h"
#include "game/race/race_event.h"
#include "game/race/season.h"
#include "screens/frontend/front_end_screen_steps.h"
#include "screens/race/hud_full_results_use_case.h"
#include "screens/race/hud_manager_use_case.h"
#include "track/track.h"
#include "track/vornx_mass_tree.h"
#include "ui/widgets/image_box.h"

#include <cctype>
#include <string>

namespace VykVORNX {

namespace {

constexpr const char* kTreeLayout = "Data\\Screens\\TimeSlip_OverheadTree.sdf";
const char* const kLampWords[7] = {"PreStage", "Stage", "Amber1", "Amber2", "Amber3", "Green", "Red"};

// "PreStage_L_On" and the like: lamp index 0..13, on or off.
std::string imageName(int lamp, bool on) {
    // Lamp 9 gives 9 % 7 = 2 and is not below 7, so its lit image is "Amber1_R_On".
    return std::string(kLampWords[lamp % 7]) + (lamp < 7 ? "_L_" : "_R_") + (on ? "On" : "Off");
}

} // namespace

bool TimeSlipOverheadTreeUseCase::seasonRace(RaceId& id) {
    const Season* season = Season::getCurrent();
    const RaceEvent* event = season != nullptr ? season->getCurrentEvent() : nullptr;
    const Race* race = season != nullptr ? season->getCurrentRace() : nullptr;
    // A race that has ended let its marshal go, and the light tree with it, whose lamps went
    // out: the tree the track shows from then on is no longer the race's (a replay played over
    // it, the next staging).
    if (event == nullptr || race == nullptr || race->getMarshall() == nullptr)
        return false;
    id = {int(season->getCurrentEventIndex()), event->getRound(), race->getKey()};
    return true;
}

// Leaves lit untouched when it returns false. The lane's lamps must stand in the order of
// kLampWords: lamp 9 reads frontRight.lamps[2], the first amber.
bool TimeSlipOverheadTreeUseCase::trackLamp(int lamp, bool& lit) {
    const Track* track = Track::getSingletonPtr();
    const VORNXMassTree* tree = track != nullptr ? track->getTreeModel() : nullptr;
    if (tree == nullptr || lamp < 0 || lamp >= kLamps)
        return false;
    const TreeLampSet& lane = lamp < 7 ? tree->frontLeft : tree->frontRight;
    lit = lane.lamps[std::size_t(lamp % 7)].isLit();
    return true;
}

// The functions start empty, and calling an empty one throws std::bad_function_call, so both must
// be set before the page starts. Being a local static, the table is built on first use, whatever
// the order of static initialisation.
TimeSlipOverheadTreeUseCase::Sources& TimeSlipOverheadTreeUseCase::sources() {
    static Sources table;
    return table;
}

// The start-up check walks this table.
const VykVORNX::HookTableRegistration registeredTimeSlipOverheadTreeUseCase{"TimeSlipOverheadTreeUseCase", &TimeSlipOverheadTreeUseCase::sources};

TimeSlipOverheadTreeUseCase* TimeSlipOverheadTreeUseCase::getInstance() {
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new TimeSlipOverheadTreeUseCase());
    return s_instance;
}

TimeSlipOverheadTreeUseCase::TimeSlipOverheadTreeUseCase() : UseCase("TimeSlipOverheadTreeUseCase") {
    int id = 1;
    // Ids run 1 to 7 for left on, 8 to 14 left off, 15 to 21 right on and 22 to 28 right off;
    // AMBER1_R_OFF is 24. Changing the loop order renumbers them.
    for (int lane = 0; lane < 2; ++lane)
        for (bool on : {true, false})
            for (int lamp = 0; lamp < 7; ++lamp) {
                std::string name = imageName(lane * 7 + lamp, on);
                for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
                registerDomainEvent(name, id++);
            }
    try {
        VykUi::Widget* screen = FrontEnd::requireScreen(addScreen(0, kTreeLayout), kTreeLayout,
                                                        "TimeSlipOverheadTreeUseCase");
        for (int lamp = 0; lamp < kLamps; ++lamp) {
            // A missing widget, or one that is not an image box, leaves null here, and _showLamps
            // skips that pair.
            _lampOnPtr[std::size_t(lamp)] = dynamic_cast<VykUi::ImageBox*>(screen->findWidget(imageName(lamp, true), false));
            _lampOffPtr[std::size_t(lamp)] =
                dynamic_cast<VykUi::ImageBox*>(screen->findWidget(imageName(lamp, false), false));
        }
    } catch (const VykError::Error&) {
        setDone(true);
    }
}

TimeSlipOverheadTreeUseCase::~TimeSlipOverheadTreeUseCase() {
    FrontEnd::unregisterScreen(this);
    s_instance = nullptr;
}

// Start and resume both show the screen through here, so it is made insensitive each time.
void TimeSlipOverheadTreeUseCase::_showInsensitive() {
    showScreen(0);
    if (VykUi::Widget* screen = getScreen(0)) screen->setSensitive(false, false);
}

void TimeSlipOverheadTreeUseCase::onStart() {
    _showInsensitive();
    HUDManagerUseCase::notePageStarted(this);
    // Back from a replay the results stand as they were, the lamps the run left among them:
    // the track's tree shows what the replay or the next race left on it.
    if (const HUDFullResultsUseCase* results = HUDFullResultsUseCase::findInstance();
        results != nullptr && results->isKeepingTimes()) {
        _following = false;
        _showLamps(_shownLamps);
        return;
    }
    // Without a current race _following becomes false and the tick below does nothing. Otherwise
    // that tick copies the lamps at once, without waiting for the next frame.
    _following = sources().currentRace(_race);
    tick();
}

void TimeSlipOverheadTreeUseCase::tick() {
    RaceId now;
    // If the page started on key 5 and the current race now has key 6, the images stay as they
    // are.
    if (!_following || !sources().currentRace(now) || !(now == _race)) return;
    std::array<bool, kLamps> lit{};
    // One unreadable lamp drops the whole reading, so a partly read tree is never shown or
    // remembered.
    for (int lamp = 0; lamp < kLamps; ++lamp)
        if (!sources().lamp(lamp, lit[std::size_t(lamp)])) return;
    _showLamps(lit);
}

void TimeSlipOverheadTreeUseCase::_showLamps(const std::array<bool, kLamps>& lit) {
    // Stored before the widgets are touched, so the state is kept even for pairs without images.
    // onStart passes _shownLamps itself, which makes this a harmless self-assignment.
    _shownLamps = lit;
    for (int lamp = 0; lamp < kLamps; ++lamp) {
        VykUi::ImageBox* on = _lampOnPtr[std::size_t(lamp)];
        VykUi::ImageBox* off = _lampOffPtr[std::size_t(lamp)];
        if (on == nullptr || off == nullptr) continue;
        if (lit[std::size_t(lamp)]) {
            on->show();
            off->hide();
        } else {
            on->hide();
            off->show();
        }
    }
}

void TimeSlipOverheadTreeUseCase::onStop() {
    HUDManagerUseCase::notePageStopped(this);
    hideAllScreens();
    // Only the following ends; _shownLamps stays for a start that finds the results keeping their
    // times.
    _following = false;
}

void TimeSlipOverheadTreeUseCase::onResume(UseCase*) { _showInsensitive(); }

} // namespace VykVORNX
