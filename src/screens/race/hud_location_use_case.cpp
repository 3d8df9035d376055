/*
 * Lists who is racing, who waits in the staging lanes and who is in the pits. A reader fills a
 * Snapshot from the current season, and refresh sends it to the layout as domain events, at page
 * start and then at intervals counted in ticks. The scroll bar and the lists meet in
 * _scrollOffset: handleEvent stores it from the slider, and the next refresh drops that many names
 * from the head of both staging lists.
 */
#include "screens/race/hud_location_use_case.h"

#include "core/events/domain_string_event.h"
#include "game/race/competitor.h"
#include "game/race/race.h"
#include "game/race/race_event.h"
#include "game/race/race_schedule.h"
#include "game/race/season.h"
#include "screens/race/hud_manager.h"
#include "screens/race/hud_manager_use_case.h"
#include "ui/widgets/domain_events.h"
#include "ui/widgets/scroll_bar.h"
#include "ui/widgets/slider.h"

#include <algorithm>
#include <list>

namespace VykVORNX {

namespace {

// Numbered from 1 in the order of the names registered in the constructor; the two lists must stay
// in step.
enum Domains { kRacingLeft = 1, kRacingRight, kStagingLeft, kStagingRight, kPitsList, kStagingVis, kPitsVis };

std::string locationNameOf(const Competitor* competitor) {
    return competitor != nullptr ? competitor->getName() : std::string();
}

// Stops at the first missing piece, season or event, so hasSeason and hasEvent tell refresh which
// parts were read.
void readLocationSeason(HUDLocationUseCase::Snapshot& out) {
    Season* season = Season::getCurrent();
    out.hasSeason = season != nullptr;
    RaceEvent* event = season != nullptr ? season->getCurrentEvent() : nullptr;
    out.hasEvent = event != nullptr;
    if (event == nullptr)
        return;
    // Null at first, so a lane left unfilled gives an empty name.
    Competitor* left = nullptr;
    Competitor* right = nullptr;
    event->currentRaceInRacingLane(&left, &right);
    out.racingLeft = locationNameOf(left);
    out.racingRight = locationNameOf(right);
    if (const RaceSchedule* schedule = event->getSchedule())
        for (const Race* race : schedule->getRaces()) {
            // Each side is tested alone, so a race can add a name to one list and not the other.
            if (race->getLeft() != nullptr && race->getLeft()->getState() == Competitor::IN_STAGING_LANE)
                out.stagingLeft.push_back(race->getLeft()->getName());
            if (race->getRight() != nullptr && race->getRight()->getState() == Competitor::IN_STAGING_LANE)
                out.stagingRight.push_back(race->getRight()->getName());
        }
    for (const Competitor* competitor : event->getCompetitors())
        if (competitor != nullptr && competitor->getState() == Competitor::IN_PIT_LANE)
            out.pits.push_back(competitor->getName());
}

} // namespace

HUDLocationUseCase::Reader& HUDLocationUseCase::reader() {
    // Returned by reference, so another reader can be installed; with an empty one refresh gets a
    // default Snapshot.
    static Reader installed = &readLocationSeason;
    return installed;
}

HUDLocationUseCase::HUDLocationUseCase() : HudPage("HUDLocationUseCase") {
    registerTriggerEvent("STAGING_SCROLL", kStagingScroll);
    registerDomainNames({"RACING_LEFT_LANE", "RACING_RIGHT_LANE", "STAGING_LEFT_LIST", "STAGING_RIGHT_LIST", "PITS_LIST",
                         "STAGING_VIS", "PITS_VIS"});
    if (buildScreen("Location.sdf"))
        _scrollBar = find<VykUi::ScrollBar>("StagingLanes_ScrollBar");
}

HUDLocationUseCase::~HUDLocationUseCase() {
    forgetHudPage(this);
    s_instance = nullptr;
}

void HUDLocationUseCase::onStart() {
    // Reset before refreshNow, which cuts the staging lists by this offset.
    _scrollOffset = 0;
    showScreen(0);
    refreshNow();
    if (VykUi::Widget* screen = getScreen(0))
        screen->setSensitive(false, false);
    HUDManager::getInstance();
    HUDManagerUseCase::notePageStarted(this);
}

void HUDLocationUseCase::onResume(UseCase*) {
    showInsensitive();
}

void HUDLocationUseCase::tick() {
    if (++s_refreshCounter < kRefreshTicks)
        return;
    // onStart does not restart this count, so the first timed refresh can come sooner than
    // kRefreshTicks after the page starts.
    s_refreshCounter = 0;
    refreshNow();
}

void HUDLocationUseCase::handleEvent(int id) {
    if (id != kStagingScroll || _scrollBar == nullptr)
        return;
    const VykUi::Slider* slider = _scrollBar->getSlider();
    // Cut to a whole number of names: 2.7 gives 2. The lists move at the next refresh, not here.
    _scrollOffset = slider != nullptr ? int(slider->getValue()) : 0;
}

void HUDLocationUseCase::setScreenSensitive(bool sensitive) {
    VykUi::Widget* screen = getScreen(0);
    if (isActive() && screen != nullptr && screen->isVisible())
        screen->setSensitive(sensitive, false);
}

void HUDLocationUseCase::refreshNow() {
    Snapshot snapshot;
    if (reader())
        reader()(snapshot);
    refresh(snapshot);
}

void HUDLocationUseCase::refresh(const Snapshot& snapshot) {
    if (snapshot.hasSeason) {
        // With a season but no event, readLocationSeason leaves both names empty, and sending them
        // clears the lanes.
        sendDomainEvent(0, VykUi::DomainStringEvent(kRacingLeft, snapshot.racingLeft));
        sendDomainEvent(0, VykUi::DomainStringEvent(kRacingRight, snapshot.racingRight));
    }
    // The lists need a current event; without one they keep what they show.
    if (snapshot.hasEvent) {
        // The left list is compared with the right count of the previous refresh, the right list
        // with the left count just stored. Starting from counts of 0, five names left and eight
        // right set the bar to 5 and then to 8.
        sendStagingList(kStagingLeft, snapshot.stagingLeft, _leftStagingCount, _rightStagingCount);
        sendStagingList(kStagingRight, snapshot.stagingRight, _rightStagingCount, _leftStagingCount);
        sendDomainEvent(0, VykUi::DomainStringListEvent(kPitsList, {snapshot.pits.begin(), snapshot.pits.end()}));
    }
    sendDomainEvent(0, VykUi::DomainVisibleEvent(kPitsVis, false));
    sendDomainEvent(0, VykUi::DomainVisibleEvent(kStagingVis, false));
}

void HUDLocationUseCase::sendStagingList(int id, const std::vector<std::string>& names, int& count, int otherCount) {
    count = int(names.size());
    if (count >= otherCount && _scrollBar != nullptr) {
        VykUi::Slider* slider = _scrollBar->getSlider();
        // Read before the counts change and put back after them as a whole number, so 3.8 returns
        // as 3.
        const float value = slider != nullptr ? slider->getValue() : 0.0f;
        _scrollBar->setVisibleItemCount(kVisibleStagingNames);
        _scrollBar->setItemCount(count);
        if (slider != nullptr)
            slider->setValue(float(int(value)));
    }
    std::list<std::string> shown;
    // The max keeps a negative offset from turning into a huge index. Offset 2 of five names sends
    // the last three; an offset past the end sends an empty list.
    for (std::size_t i = std::size_t(std::max(_scrollOffset, 0)); i < names.size(); ++i)
        shown.push_back(names[i]);
    sendDomainEvent(0, VykUi::DomainStringListEvent(id, std::move(shown)));
}

} // namespace VykVORNX
