#pragma once
// What both event lists of the on-line front end (the arena list and the event selection) do the
// same way around joining an event: the chat channel check marks, JOIN asking the hub for the
// chosen event, the players who reserved the session, and the accepted reservation copied into
// the multiplayer settings and leading on to the next screen by skill.

#include <list>
#include <string>

namespace VykApplication {
class UseCase;
}
namespace VykOnline {
class LobbyRow;
}

namespace VykVORNX::EventJoin {

// The domain ids both lists' layouts give the chat channel check boxes and their labels.
constexpr int kSetEventCheck = 1;
constexpr int kSetMainCheck = 2;
constexpr int kMainCheckVis = 3;
constexpr int kEventCheckVis = 4;

// Marks the event's or the main channel as the one chatted on (screen 0 of the list).
void showChannel(VykApplication::UseCase* list, bool eventChannel);
// Joins the main chat channel and marks it.
void joinMainChannel(VykApplication::UseCase* list);

// JOIN: asks the hub to reserve the chosen event and keeps its session in `joined`; with no
// event chosen nothing is sent, the list goes insensitive and an error dialog answering
// `dialogAnswer` asks for one. True when the request was sent.
bool reserveChosenEvent(VykApplication::UseCase* list, std::string& joined, int dialogAnswer);

// The arena row of the session the player takes part in; null when none is active or the arena
// list does not hold it.
VykOnline::LobbyRow* activeSessionEvent();

// The customer names of the players in the session reserved.
std::list<std::string> reservedSessionPlayers();

// The hub accepted the reservation: the session joined (or the one chosen) becomes the player's,
// its event's settings are copied and the list's screens hidden. Without the event's row the
// list goes insensitive under a record error answering `dialogAnswer` and null comes back; else
// the screen to start next (vehicle selection at the professional level, the crew chief
// otherwise), which may be null when it is not registered.
bool acceptReservation(VykApplication::UseCase* list, const std::string& joined, int dialogAnswer,
                       VykApplication::UseCase*& next);

} // namespace VykVORNX::EventJoin
