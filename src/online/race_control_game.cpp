#include "online/race_control_game.h"

#include "content/multiplayer_settings.h"
#include "online/chat_manager.h"
#include "content/vehicle_list.h"
#include "core/time/clock.h"
#include "game/car/vorn_car.h"
#include "game/race/competitor.h"
#include "game/race/race.h"
#include "game/race/race_event.h"
#include "game/race/race_marshall.h"
#include "game/race/race_screens.h"
#include "game/race/race_view.h"
#include "game/race/season.h"
#include "track/tree.h"

#include <algorithm>
#include <cctype>

namespace VykOnline {

namespace {

VykVORNX::Race* currentRace() {
    VykVORNX::Season* season = VykVORNX::Season::getCurrent();
    return season ? season->getCurrentRace() : nullptr;
}

VykVORNX::Tree* currentTree() {
    VykVORNX::Race* race = currentRace();
    VykVORNX::RaceMarshall* marshal = race ? race->getMarshall() : nullptr;
    return marshal ? marshal->getTree() : nullptr;
}

// The identifier of the 16 bytes a NewPlayer carries: the first three groups little-endian.
VykVORNX::Guid guidOfBytes(const std::array<std::uint8_t, 16>& bytes) {
    VykVORNX::Guid guid;
    guid.data1 = std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
                 std::uint32_t(bytes[3]) << 24;
    guid.data2 = static_cast<std::uint16_t>(bytes[4] | bytes[5] << 8);
    guid.data3 = static_cast<std::uint16_t>(bytes[6] | bytes[7] << 8);
    std::copy(bytes.begin() + 8, bytes.end(), guid.data4.begin());
    return guid;
}

} // namespace

std::array<std::uint8_t, 16> guidBytes(const std::string& text) {
    std::array<std::uint8_t, 16> bytes{};
    static const int kGroups[] = {8, 4, 4, 4, 12};
    std::string digits;
    std::size_t at = 0;
    for (int g = 0; g < 5; ++g) {
        if (g > 0) {
            if (at >= text.size() || text[at] != '-')
                return {};
            ++at;
        }
        for (int i = 0; i < kGroups[g]; ++i, ++at) {
            if (at >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[at])))
                return {};
            digits += text[at];
        }
    }
    if (at != text.size())
        return {};
    const auto byteAt = [&digits](std::size_t i) {
        return static_cast<std::uint8_t>(std::stoul(digits.substr(2 * i, 2), nullptr, 16));
    };
    // Data1, Data2 and Data3 are stored little-endian, Data4 as written.
    static const std::size_t kOrder[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    for (std::size_t i = 0; i < 16; ++i)
        bytes[i] = byteAt(kOrder[i]);
    return bytes;
}

void RaceControlGame::newPlayer(std::int16_t slot, const std::string& name, const std::array<std::uint8_t, 16>& vehicle) {
    if (VykVORNX::Competitor* known = VykVORNX::Competitor::findBySlot(slot)) {
        known->setActive(true);
        // A player who joins again with a car already in the race: the car follows the network.
        if (!known->isLocal() && !known->isAi() && known->getRaceCar() != nullptr)
            known->takeOverNetworkCar();
        return;
    }
    const int vehicleClass = VykVORNX::MultiplayerSettings::getSingletonPtr()->vehicleClass;
    // Owned by the registry of competitors, deleted with every other when the race screen ends.
    auto* competitor = new VykVORNX::Competitor(static_cast<std::uint32_t>(vehicleClass), nullptr, name, "network car",
                                                kNetworkCompetitorNumbers + slot, false, false, std::nullopt);
    competitor->setSlot(slot);
    competitor->setActive(true);
    // The opponent's car looks as its player chose: skins and chute of the vehicle it names, or
    // of the vehicle of its class that stands in for one this client does not have.
    if (const VykVORNX::VehicleInfo* info = VykVORNX::VehicleList::getSingletonPtr()->findByGuid(guidOfBytes(vehicle))) {
        competitor->_skin = info->skin;
        competitor->_towSkin = info->towSkin;
        competitor->_chuteModel = info->chuteModel;
        competitor->_chuteSkin = info->chuteSkin;
    }
    _madeSlots.push_back(slot);
    VykVORNX::Season* season = VykVORNX::Season::getCurrent();
    if (VykVORNX::RaceEvent* event = season ? season->getCurrentEvent() : nullptr)
        event->addCompetitor(competitor);
}

void RaceControlGame::endSession() {
    for (const std::int16_t slot : _madeSlots) {
        // Only the competitor made for the slot, if nobody deleted it yet.
        VykVORNX::Competitor* competitor = VykVORNX::Competitor::findBySlot(slot);
        if (competitor == nullptr || competitor->isLocal() || competitor->getNumber() != kNetworkCompetitorNumbers + slot)
            continue;
        // A running event still races it: the race screen deletes it with the event's others.
        VykVORNX::Season* season = VykVORNX::Season::getCurrent();
        VykVORNX::RaceEvent* event = season != nullptr ? season->getCurrentEvent() : nullptr;
        if (event != nullptr && std::find(event->getCompetitors().begin(), event->getCompetitors().end(), competitor) !=
                                    event->getCompetitors().end())
            continue;
        delete competitor;
    }
    _madeSlots.clear();
}

void RaceControlGame::announceLocalPlayer(const std::string& customerId) {
    std::vector<VykVORNX::Competitor*> all;
    VykVORNX::Competitor::collectAll(all);
    for (VykVORNX::Competitor* competitor : all) {
        if (!competitor->isLocal() || competitor->isAi())
            continue;
        competitor->setActive(true);
        if (!customerId.empty())
            competitor->setName(customerId);
        return;
    }
}

std::array<std::uint8_t, 16> RaceControlGame::currentVehicle() {
    return guidBytes(VykVORNX::MultiplayerSettings::getSingletonPtr()->getPlayerVehicle());
}

void RaceControlGame::showLaneChoice(bool choice) {
    VykVORNX::MultiplayerSettings::getSingletonPtr()->laneChoice = choice;
    if (VykVORNX::Competitor* local = VykVORNX::Competitor::findLocalCompetitor())
        local->setLaneChoice(choice);
    if (!choice)
        VykVORNX::RaceScreens::get().clearStatusText();
}

void RaceControlGame::updateRoundTitle() { VykVORNX::RaceScreens::get().updateRoundTitle(); }

// The arena's Ignition has a player waiting in the pits towed to the line. One that comes again
// (repeated, or sent for the opponent) while the car is on its tow or on the strip would send the
// car back to the pits in the middle of its burnout, before staging, and tow it out once more.
void RaceControlGame::forceRunAction() {
    const VykVORNX::Competitor* local = VykVORNX::Competitor::findLocalCompetitor();
    if (local != nullptr && local->getState() != VykVORNX::Competitor::IN_PIT_LANE)
        return;
    VykVORNX::RaceScreens::get().forceRunAction();
}

void RaceControlGame::endLaneChoice() {
    VykVORNX::MultiplayerSettings::getSingletonPtr()->laneChoice = false;
    if (VykVORNX::Competitor* local = VykVORNX::Competitor::findLocalCompetitor())
        local->setLaneChoice(false);
}

void RaceControlGame::assignLane(int lane, bool) {
    VykVORNX::MultiplayerSettings::getSingletonPtr()->lane = lane;
    VykVORNX::Competitor* local = VykVORNX::Competitor::findLocalCompetitor();
    if (local == nullptr)
        return;
    VykVORNX::Race* race = currentRace();
    if (race != nullptr && (race->getLeft() == local || race->getRight() == local)) {
        if ((lane == 0 ? race->getLeft() : race->getRight()) != local)
            race->swapLanes();
        return;
    }
    local->setLane(lane);
}

void RaceControlGame::armTree() {
    if (VykVORNX::Tree* tree = currentTree())
        tree->arm();
}

void RaceControlGame::startTree(double startSeconds, double opponentSeconds) {
    VykVORNX::Race* race = currentRace();
    VykVORNX::Tree* tree = currentTree();
    if (!race || !tree)
        return;
    const auto first = static_cast<float>(startSeconds);
    const auto second = static_cast<float>(opponentSeconds);
    VykVORNX::Competitor* left = race->getLeft();
    VykVORNX::Competitor* right = race->getRight();
    // The arena's start is the race's start, armed here or not: the player's burnout arms the
    // tree, and a player put out before it (off the strip, say) left it unarmed, so the
    // opponent's lane, run alone by the arena, never lit here, its relayed run was held for
    // ambers that never came, and the opponent was never timed.
    if (tree->phase == 0)
        tree->arm();
    // The local human's lane starts first; a lane without a competitor is disqualified.
    if (left) {
        const bool human = left->isLocalHuman();
        tree->setLaneDelay(human ? 0 : 1, first);
        if (human && !right)
            tree->disqualifyLane(1);
        else
            tree->setLaneDelay(human ? 1 : 0, second);
    } else if (right) {
        const bool human = right->isLocalHuman();
        tree->setLaneDelay(human ? 1 : 0, first);
        if (human)
            tree->disqualifyLane(0);
        else
            tree->setLaneDelay(1, second);
    }
    tree->start(true);
}

int RaceControlGame::laneOfSlot(std::int16_t slot) {
    // Only a competitor of the race on the strip has a lane here: in a single event the opponent
    // races in another pairing, and the lane it holds there would put its times in the player's.
    VykVORNX::Competitor* competitor = VykVORNX::Competitor::findBySlot(slot);
    VykVORNX::Race* race = currentRace();
    if (!competitor || !race)
        return -1;
    for (int lane : {0, 1})
        if (race->getCompetitor(lane) == competitor)
            return lane;
    return -1;
}

int RaceControlGame::fallbackTreeLane(std::int16_t slot) {
    // A competitor the arena announced but racing another pairing (a single event on line) has
    // lamps of its own race: lit in the other lane here they showed the opponent staged, or red.
    VykVORNX::Race* race = currentRace();
    if (!race || VykVORNX::Competitor::findBySlot(slot))
        return -1;
    if (VykVORNX::Competitor* left = race->getLeft())
        return left->isLocalHuman() ? 1 : 0;
    if (VykVORNX::Competitor* right = race->getRight())
        return right->isLocalHuman() ? 0 : 1;
    return -1;
}

bool RaceControlGame::isLocalSlot(std::int16_t slot) {
    // Also true when neither exists: an update for nobody is dropped.
    return VykVORNX::Competitor::findBySlot(slot) == VykVORNX::Competitor::findLocalCompetitor();
}

bool RaceControlGame::racesOnStrip() {
    const VykVORNX::Race* race = currentRace();
    return race != nullptr && !race->isOver() && race->getMarshall() != nullptr;
}

std::uintptr_t RaceControlGame::raceOnStrip() { return reinterpret_cast<std::uintptr_t>(currentRace()); }

bool RaceControlGame::raceJudged() {
    const VykVORNX::Race* race = currentRace();
    return race != nullptr && race->isResultDecided();
}

bool RaceControlGame::laneAwaitsAmbers(int lane) {
    const VykVORNX::Tree* tree = currentTree();
    return tree != nullptr && (lane == 0 || lane == 1) && tree->isDelayRunning(lane);
}

void RaceControlGame::tellPlayer(const std::string& text) { VykComm::ChatManager::getSingletonPtr()->showLine(text); }

bool RaceControlGame::raceClock(double& seconds) {
    VykVORNX::RaceView* view = VykVORNX::RaceView::getInstance();
    VykTime::Clock* clock = view ? view->getRaceClock() : nullptr;
    if (!clock)
        return false;
    seconds = clock->getElapsed();
    return true;
}

void RaceControlGame::recordNetworkSample(std::int16_t slot, const std::uint8_t* packet, int length) {
    VykVORNX::NetworkCarUpdate update;
    if (!decodeCarStateUpdate(packet, length, update))
        return;
    VykVORNX::Competitor* competitor = VykVORNX::Competitor::findBySlot(slot);
    VykVORNX::VORNCar* car = competitor ? competitor->getRaceCar() : nullptr;
    if (!car || competitor == VykVORNX::Competitor::findLocalCompetitor())
        return;
    if (VykVORNX::ReplayRecorder* recorder = car->getReplayRecorder())
        recorder->recordNetworkSample(update);
}

} // namespace VykOnline
