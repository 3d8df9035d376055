/*
 * Runs a track picker as a one-state machine: event ids given to handleEvent pick an action, and
 * the browsing actions move an iterator through the shared track list. onStart fetches that list
 * and sets the iterator, so stepping, drawing and starting a race do nothing useful before it has
 * run. The choice is written to SinglePlayerSettings both when the screen stops and just before
 * the race starts. If setting up the layout throws, the object still exists, marked done and
 * without a text area.
 */
#include "screens/career/track_select_use_case.h"

#include "content/single_player_settings.h"
#include "content/track_info.h"
#include "screens/career/career_local.h"
#include "screens/frontend/front_end_keys.h"
#include "screens/frontend/front_end_screen_steps.h"
#include "screens/frontend/screen_registry.h"
#include "ui/widgets/domain_events.h"
#include "ui/widgets/scrolling_text_area.h"
#include "ui/widgets/widget.h"

namespace VykVORNX {

namespace {

constexpr const char* kTrackLayout = "Data\\Screens\\TrackSelection.sdf";

using namespace FrontEndKeys;

VykUi::TextureInfo picture(const std::string& name) { return VykUi::TextureInfo(Career::contentFileName(name)); }

} // namespace

// Builds the screen on first use. The destructor clears the stored pointer, so a call after
// destruction builds a new screen instead of returning a dead one.
TrackSelectUseCase* TrackSelectUseCase::getInstance() {
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new TrackSelectUseCase());
    return s_instance;
}

TrackSelectUseCase::TrackSelectUseCase() : UseCase("TrackSelectUseCase") {
    registerTriggerEvent("BACK", kBack);
    registerTriggerEvent("NEXT", kNext);
    registerTriggerEvent("TRACK_LIST_BACK", kListBack);
    registerTriggerEvent("TRACK_LIST_NEXT", kListNext);
    // The loop number is the event id, so SET_IMAGE_3 gets id 3, which must stay equal to
    // kSetImage3 in the Domain enum.
    for (int id = 1; id <= 7; ++id)
        registerDomainEvent("SET_IMAGE_" + std::to_string(id), id);
    registerDomainEvent("SET_TRACK_NAME", kSetTrackName);
    registerDomainEvent("SET_TRACK_IMAGE", kSetTrackImage);
    using M = TrackSelectUseCase;
    _stateMachine.addTransition(kBack, kShown, &M::back, kShown);
    _stateMachine.addTransition(kNext, kShown, &M::startRace, kShown);
    _stateMachine.addTransition(kReshow, kShown, &M::reshow, kShown);
    _stateMachine.addTransition(kListBack, kShown, &M::selectPreviousTrack, kShown);
    _stateMachine.addTransition(kListNext, kShown, &M::selectNextTrack, kShown);
    try {
        VykUi::Widget* screen = FrontEnd::requireScreen(addScreen(0, kTrackLayout), kTrackLayout, "TrackSelectUseCase");
        // Escape and Enter carry the same ids as the BACK and NEXT triggers, so a key and its
        // button share one transition.
        screen->addBinding(kEscapeCode, kEscapeClass, kBack, kKeyDown);
        screen->addBinding(kEnterCode, kEnterClass, kNext, kKeyDown);
        const VykUi::Widget* frame = screen->findWidget("ScrollingText_Frame", false);
        // A layout without the frame widget still gets a description, placed in this fixed box.
        const VykUi::ActiveRegion region =
            frame != nullptr ? frame->getActiveRegion() : VykUi::ActiveRegion::box(0.25f, 0.75f, 1.0f, 0.25f);
        _scrollingTextPtr = std::make_unique<ScrollingTextArea>(screen, std::string(), region, 0);
    } catch (const VykError::Error&) {
        setDone(true);
    }
}

TrackSelectUseCase::~TrackSelectUseCase() {
    // Members are destroyed after the destructor body, so without this reset the text area would
    // outlive the screen's registration.
    _scrollingTextPtr.reset();
    FrontEnd::unregisterScreen(this);
    s_instance = nullptr;
}

void TrackSelectUseCase::handleEvent(int id) {
    // Ids 0 to 6 pass, matching the seven events the state machine is sized for; the check comes
    // before the cast to Events.
    if (id < 0 || id > kListNext) return;
    _stateMachine.event(static_cast<Events>(id), this);
}

// The flag guards the iterator, which must not be dereferenced until onStart has placed it on a
// track.
const TrackInfo* TrackSelectUseCase::currentTrack() const { return _hasCurrent ? _currentTrack->second : nullptr; }

void TrackSelectUseCase::onStart() {
    const SinglePlayerSettings* settings = SinglePlayerSettings::getSingletonPtr();
    _selectedTrackName = settings != nullptr ? settings->getTrack() : std::string();
    showScreen(0);
    _trackListPtr = TrackList::getSingletonPtr();
    const auto& tracks = _trackListPtr->getTracks();
    // Cleared on each start, so an iterator left from an earlier showing is not taken for a match.
    _hasCurrent = false;
    // The map is keyed by number, not by name, so finding the stored name takes a linear search.
    for (auto it = tracks.begin(); it != tracks.end(); ++it)
        if (it->second->name == _selectedTrackName) {
            _currentTrack = it;
            _hasCurrent = true;
            break;
        }
    // No stored track, or one that is no longer installed: the first track in order.
    if (!_hasCurrent && !tracks.empty()) {
        _currentTrack = tracks.begin();
        _hasCurrent = true;
        _selectedTrackName = _currentTrack->second->name;
    }
    if (_scrollingTextPtr && _hasCurrent) _scrollingTextPtr->setText(currentTrack()->describe());
    restartDescription();
    updateTrackDisplay();
    _isStarted = true;
}

void TrackSelectUseCase::onStop() {
    storeTrack();
    hideAllScreens();
    if (_scrollingTextPtr) _scrollingTextPtr->stop();
    _isStarted = false;
}

void TrackSelectUseCase::onResume(UseCase*) { reshow(); }

void TrackSelectUseCase::back() { stop(); }

void TrackSelectUseCase::reshow() { showScreen(0); }

void TrackSelectUseCase::storeTrack() {
    // With no current track, the name read in onStart is written back unchanged.
    if (const TrackInfo* track = currentTrack()) _selectedTrackName = track->name;
    if (SinglePlayerSettings* settings = SinglePlayerSettings::getSingletonPtr())
        settings->setTrack(_selectedTrackName);
}

void TrackSelectUseCase::step(bool forward) {
    if (!_hasCurrent) return;  // an empty track list: nothing to browse
    const auto& tracks = _trackListPtr->getTracks();
    if (forward) {
        // With tracks A, B, C, going forward from C reaches end and wraps to A.
        if (++_currentTrack == tracks.end()) _currentTrack = tracks.begin();
    } else {
        // Going back from A first jumps to end, then the decrement lands on C; decrementing begin
        // itself would be undefined. A single track steps to itself.
        if (_currentTrack == tracks.begin()) _currentTrack = tracks.end();
        --_currentTrack;
    }
    updateTrackDisplay();
    updateTrackText();
}

void TrackSelectUseCase::selectPreviousTrack() { step(false); }

void TrackSelectUseCase::selectNextTrack() { step(true); }

void TrackSelectUseCase::updateTrackDisplay() {
    const TrackInfo* track = currentTrack();
    if (track == nullptr) return;
    FrontEnd::sendText(this, 0, kSetTrackName, track->uiTrackName);
    sendDomainEvent(0, VykUi::DomainTextureEvent(kSetTrackImage, picture(track->trackImageFile)));
    sendDomainEvent(0, VykUi::DomainTextureEvent(kSetImage4, picture(track->imageFile)));
    sendDomainEvent(0, VykUi::DomainTextureEvent(kSetImage3, picture(track->trackLogoFile)));
}

void TrackSelectUseCase::updateTrackText() {
    const TrackInfo* track = currentTrack();
    if (track == nullptr) return;
    FrontEnd::sendText(this, 0, kSetTrackName, track->uiTrackName);
    if (_scrollingTextPtr) _scrollingTextPtr->setText(track->describe());
    restartDescription();
}

void TrackSelectUseCase::restartDescription() {
    if (!_scrollingTextPtr) return;
    _scrollingTextPtr->stop();
    // Catching here lets onStart go on to send the track's name and pictures.
    try {
        _scrollingTextPtr->start();
    } catch (const VykError::Error&) {
        // Without a master clock (a tool or test build) the description stands still.
    }
}

void TrackSelectUseCase::startRace() {
    if (!_hasCurrent) return;  // no track to race on
    // Stored before the race screen starts, so the settings already hold this track by then.
    storeTrack();
    UseCase* race = ScreenRegistry::get(screenName<"DragRaceUseCase">);
    hideAllScreens();
    race->start();
}

} // namespace VykVORNX
