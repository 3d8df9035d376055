/*
 * The screen is built in the constructor, and its track name and picture are looked up when it
 * starts. A layout that can't be loaded is remembered as a failure that marks the task run as
 * done, both at construction and at start.
 */
#include "screens/race/loading_use_case.h"
#include "core/usecase/hook_table_registry.h"

#include "content/track_info.h"
#include "core/error.h"
#include "core/events/domain_string_event.h"
#include "files/resources/track_descriptor.h"
#include "screens/race/race_loading_tasks.h"
#include "ui/widgets/domain_events.h"

namespace VykVORNX {

ObjectHook<std::string()>& LoadingUseCase::currentTrackName() {
    static ObjectHook<std::string()> source;
    return source;
}

// The start-up check walks this table.
const VykVORNX::HookTableRegistration registeredLoadingUseCasecurrentTrackName{"LoadingUseCase.currentTrackName", &LoadingUseCase::currentTrackName};

LoadingUseCase::LoadingUseCase() : IncrementalTaskUseCase("VORNXLoadingUseCase") {
    buildScreen();
}

LoadingUseCase::LoadingUseCase(const RaceUseCaseTrackFactory& trackTask) : IncrementalTaskUseCase("TandloLoadingUseCase") {
    // Without a track the three strings stay empty and the screen is still built.
    if (const VykResource::TrackDescriptor* track = trackTask.getTrack()) {
        _trackImage = track->getEnvMapName();
        _trackName = track->getName();
        _sponsorText = track->getDisplayName();
    }
    buildScreen();
}

void LoadingUseCase::buildScreen() {
    registerDomainEvent("SET_TRACK_NAME", kSetTrackName);
    registerDomainEvent("SET_SPONSOR_IMAGE", kSetSponsorImage);
    registerDomainEvent("SET_SPONSOR_TEXT", kSetSponsorText);
    registerDomainEvent("SET_SPONSOR_LABEL", kSetSponsorLabel);
    try {
        // A missing layout can show up as a null result or as a thrown error, and both end in the
        // same flag.
        _failed = addScreen(kLoadingScreen, "Data\\Screens\\Loading.sdf") == nullptr;
    } catch (const VykError::Error&) {
        _failed = true;
    }
    // A screen without its layout is stopped at its first update, before any task has run.
    if (_failed)
        setDone(true);
}

void LoadingUseCase::onStart() {
    IncrementalTaskUseCase::onStart();
    // Set again after the base class has started, so the failure mark holds whatever that start
    // did to it.
    if (_failed)
        setDone(true);
    // With no hook installed the name is empty.
    _trackName = currentTrackName() ? currentTrackName()() : std::string();
    // The resource name stays in _trackName as the lookup key; only the displayed copy gives way
    // to the track's UI name, when it has one.
    std::string shown = _trackName;
    // Cleared first, so a track missing from the list doesn't keep an earlier picture.
    _trackImage.clear();
    if (TrackList* tracks = TrackList::getSingletonPtr())
        if (const TrackInfo* track = tracks->findByName(_trackName)) {
            _trackImage = track->imageFile;
            if (!track->uiTrackName.empty())
                shown = track->uiTrackName;
        }
    sendDomainEvent(kLoadingScreen, VykUi::DomainStringEvent(kSetTrackName, shown));
    sendDomainEvent(kLoadingScreen, VykUi::DomainTextureEvent(kSetSponsorImage, VykUi::TextureInfo(_trackImage)));
}

} // namespace VykVORNX
