/*
 * Pages through a sorted map of tracks and shows, for the track under the iterator, the national
 * records from the track data beside the player's records. The constructor fills the map once and
 * selects the first track; the next and previous handlers move the iterator through select() and
 * then send everything again with showTrackRecords(). An iterator at end() means there are no
 * tracks, and the code that would dereference it checks for that first.
 */
#include "screens/career/records_use_case.h"

#include "content/player_records.h"
#include "content/single_player_settings.h"
#include "content/track_info.h"
#include "screens/career/career_local.h"
#include "screens/frontend/front_end_keys.h"
#include "screens/frontend/front_end_screen_steps.h"
#include "ui/widgets/domain_events.h"
#include "ui/widgets/widget.h"

namespace VykVORNX {

namespace {

constexpr const char* kRecordsLayout = "Data\\Screens\\Records.sdf";

using namespace FrontEndKeys;

// Joins the four figures into one text, national pair first, then the player's pair. The line
// breaks do the layout: one blank line within a pair, two between the pairs.
std::string infoText(const std::string& nationalElapsed, const std::string& nationalSpeed, const std::string& elapsed,
                     const std::string& speed) {
    std::string text = nationalElapsed;
    text += "\n\n";
    text += nationalSpeed;
    text += "\n\n\n";
    text += elapsed;
    text += "\n\n";
    text += speed;
    return text;
}

} // namespace

RecordsUseCase* RecordsUseCase::getInstance() {
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new RecordsUseCase());
    return s_instance;
}

RecordsUseCase::RecordsUseCase() : UseCase("RecordsUseCase") {
    registerTriggerEvent("BACK", kBack);
    registerTriggerEvent("TF_DRAGSTER", kDragster);
    registerTriggerEvent("PRO_STOCK_CAR", kProStockCar);
    registerTriggerEvent("TF_FUNNY_CAR", kFunnyCar);
    registerTriggerEvent("GAME_SECRETS", kGameSecrets);
    registerTriggerEvent("TRACK_LIST_NEXT", kListNext);
    registerTriggerEvent("TRACK_LIST_BACK", kListBack);
    registerDomainEvent("SET_TF_DRAGSTER", kSetDragster);
    registerDomainEvent("SET_PRO_STOCK_CAR", kSetProStockCar);
    registerDomainEvent("SET_TF_FUNNY_CAR", kSetFunnyCar);
    registerDomainEvent("SET_GAME_SECRETS", kSetGameSecrets);
    registerDomainEvent("SET_TRACK_TEXT", kSetTrackText);
    registerDomainEvent("SET_CLASS_TEXT", kSetClassText);
    registerDomainEvent("SET_TRACK_NAME", kSetTrackName);
    registerDomainEvent("SET_IMAGE_1", kSetImage1);
    registerDomainEvent("SET_DRAGSTER_INFO_TEXT", kDragsterInfo);
    registerDomainEvent("SET_FUNNYCAR_INFO_TEXT", kFunnyCarInfo);
    registerDomainEvent("SET_PROSTOCK_INFO_TEXT", kProStockInfo);
    using M = RecordsUseCase;
    _stateMachine.addTransition(kBack, kShown, &M::back, kShown);
    _stateMachine.addTransition(kListNext, kShown, &M::showNextTrack, kShown);
    _stateMachine.addTransition(kListBack, kShown, &M::showPreviousTrack, kShown);
    // A layout failure leaves _built false and marks the screen done, but construction goes on, so
    // the track map and the names are still set up.
    try {
        VykUi::Widget* screen = FrontEnd::requireScreen(addScreen(0, kRecordsLayout), kRecordsLayout, "RecordsUseCase");
        screen->addBinding(kEscapeCode, kEscapeClass, kBack, kKeyDown);
        _built = true;
    } catch (const VykError::Error&) {
        setDone(true);
    }
    // The map keeps plain pointers to the list's tracks, so those must outlive this screen. Its
    // keys are display names, which gives the paging order.
    for (const auto& entry : TrackList::getSingletonPtr()->getTracks())
        _tracks.emplace(entry.second->uiTrackName, entry.second);  // the first of a display name stays
    // end() stands for "no track" and stays that way when the map is empty.
    _currentTrack = _tracks.end();
    if (_tracks.empty()) {
        _trackDisplayName = "No Tracks Loaded";
        _trackName = "Unknown";
    } else {
        select(_tracks.begin());
    }
}

RecordsUseCase::~RecordsUseCase() {
    FrontEnd::unregisterScreen(this);
    s_instance = nullptr;
}

void RecordsUseCase::handleEvent(int id) {
    // The state machine is declared for 11 events, 0 to kListBack (10); other ids must not reach
    // it.
    if (id < 0 || id > kListBack) return;
    _stateMachine.event(static_cast<Events>(id), this);
}

void RecordsUseCase::onStart() {
    if (!_built) setDone(true);
    sendClassText();
    showScreen(0);
    showTrackRecords();
}

void RecordsUseCase::onStop() { hideAllScreens(); }

void RecordsUseCase::onResume(UseCase*) {
    showScreen(0);
    showTrackRecords();
}

void RecordsUseCase::back() { stop(); }

void RecordsUseCase::sendClassText() {
    SinglePlayerSettings::getSingletonPtr();
    FrontEnd::sendText(this, 0, kSetClassText, vehicleClassToText(_recordClass));
}

// Needs an iterator to a real entry, never end(). The two names are set together: the display name
// is shown, while the internal name is the key for the player's records. Nothing is sent to the
// screen here.
void RecordsUseCase::select(std::map<std::string, const TrackInfo*>::const_iterator track) {
    _currentTrack = track;
    _trackDisplayName = track->first;
    _trackName = track->second->name;
}

void RecordsUseCase::showTrackRecords() {
    // Sent before the check below so that "No Tracks Loaded" still appears on an empty list.
    FrontEnd::sendText(this, 0, kSetTrackName, _trackDisplayName);
    if (_currentTrack == _tracks.end()) return;  // no tracks: nothing more to show
    const TrackInfo& track = *_currentTrack->second;
    sendDomainEvent(0, VykUi::DomainTextureEvent(kSetImage1, VykUi::TextureInfo(Career::contentFileName(track.trackImageFile))));
    const PlayerRecords* records = PlayerRecords::getInstance();
    // Looks up by the internal track name. Record classes count from 0 here: 0 goes with the tf
    // fields, 1 with fc and 2 with ps.
    const auto player = [&](int recordClass, bool speed) {
        return speed ? records->getSpeedText(_trackName, recordClass) : records->getElapsedText(_trackName, recordClass);
    };
    FrontEnd::sendText(this, 0, kDragsterInfo,
                       infoText(track.tfElapsedRecord, track.tfSpeedRecord, player(0, false), player(0, true)));
    FrontEnd::sendText(this, 0, kFunnyCarInfo,
                       infoText(track.fcElapsedRecord, track.fcSpeedRecord, player(1, false), player(1, true)));
    FrontEnd::sendText(this, 0, kProStockInfo,
                       infoText(track.psElapsedRecord, track.psSpeedRecord, player(2, false), player(2, true)));
}

void RecordsUseCase::showNextTrack() {
    // An empty map leaves the iterator at end(), which must not be advanced.
    if (_tracks.empty()) return;
    auto next = std::next(_currentTrack);
    // Wraps round: with tracks A, B and C, next after C is A.
    select(next == _tracks.end() ? _tracks.begin() : next);
    showTrackRecords();
}

void RecordsUseCase::showPreviousTrack() {
    if (_tracks.empty()) return;
    // begin() has no predecessor, so the first track wraps to the last entry, the one before
    // end().
    select(_currentTrack == _tracks.begin() ? std::prev(_tracks.end()) : std::prev(_currentTrack));
    showTrackRecords();
}

} // namespace VykVORNX
