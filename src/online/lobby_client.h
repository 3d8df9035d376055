#pragma once
// The lobby client: starts and stops the on-line client, turns every message 1025 (a socket
// notification, or a status code the client posts itself) into a call of the network manager's
// handlers or a status report for the listening screens, and sends the screens' lobby commands
// to the hub as one-line text commands. Main thread only.
//
// Status callbacks are plain functions; a callback may register or clear callbacks. Command
// arguments are refused when they hold a control character, ',' or '=', which would change
// what the hub reads from the line.

#include "core/usecase/hook_table.h"
#include "online/wocket.h"

#include <cstdint>
#include <functional>
#include <string>

namespace VykOnline {

using LobbyStatusCallback = void (*)(const char* kind, const char* message, const char* protocolName, void* context);
using ConnectionStatusCallback = void (*)(const char* kind, const char* message, void* context);

// The game settings the lobby client changes (the multiplayer settings' reserved session and
// on-line flag); the application fills them.
struct LobbySettingsHooks {
    std::function<void(const std::string&)> setReservedSession;
    std::function<void()> clearOnlineFlag;
    template <class Visit>
    void forEachHook(Visit&& visit) {
        visit("setReservedSession", setReservedSession);
        visit("clearOnlineFlag", clearOnlineFlag);
    }
};
LobbySettingsHooks& lobbySettingsHooks();

// A stream connection whose begun frame has waited this long for its balance is closed (ms).
constexpr std::uint32_t kFrameTimeoutMs = 30000;

// Starts the client at once: the root addresses are asked on this thread (up to the web
// time-outs for each); true when the hub is known.
bool startLobbyClient(unsigned* flags = nullptr);
// The start in steps, for the screens: the first call begins it and asks the first root address
// on a worker; every later call (one a tick) takes a finished answer and asks the next address,
// until the hub is known or none is left. kStarting meanwhile, so the screen is drawn and its
// Cancel answered; once over it answers as startLobbyClient does.
enum class ClientStart { kStarting, kStarted, kFailed };
ClientStart stepLobbyClientStart();
// Gives a start under way up (the address being asked is abandoned at once).
void cancelLobbyClientStart();
// Ends the session's network competitors in the game, then closes every connection. The stop
// registered for process exit closes the connections only: by then the game's objects may be
// gone, and nothing of the game is read.
void stopLobbyClient();
// How often the stop was registered to run at process exit (once, whatever the starts).
int lobbyClientExitRegistrations();
bool isLobbyClientRunning();
// Whether the hub connection is open: once it has closed, nothing the hub keeps (the lane list
// among it) changes any more and nothing sent to the hub is answered.
bool isHubConnected();
// The main loop's message 1025 handler.
void dispatchSocketMessage(SocketHandle socket, unsigned code, unsigned error);
// The on-line client's upkeep, first in every tick of the game: the replies of a web form that
// finished on its worker go to their screen, the game-message bookkeeping of the last tick, and the close of every stream connection whose begun frame has waited
// kFrameTimeoutMs (the close is posted, so the player hears of it as of any dropped link).
void updateOnlineClient();
// The close of the stalled connections alone, at network time `nowMs`; how many were closed.
int closeStalledConnections(std::uint32_t nowMs);

// Called after a hub, arena (TCP) or chat connection closed without the client asking for it
// (the peer closed or reset it, a send or receive failed, a frame timed out), with the
// connection's kind (Wocket::kHub, kArenaTcp, kChat) and, when the game itself gave the link
// up, why (empty when the server closed it); the screens tell the player.
using ConnectionLostHandler = std::function<void(int kind, const std::string& gameReason)>;
void setConnectionLostHandler(ConnectionLostHandler handler);
// While `hold` answers true (a car on the strip, whose driver's keys a message would take), a
// lost link is kept and told by updateOnlineClient once it answers false, in the order lost.
void setConnectionLostHold(std::function<bool()> hold);
// Why the game gave up the last link lost (empty when the server closed it).
const std::string& lastCloseReason();
// What the player is told of a lost link: that the server closed it, or why the game did.
std::string connectionLostText(const std::string& gameReason);
// Hands every waiting notification to dispatchSocketMessage, in order; the count handled.
int pumpNetworkMessages();

void beginHubConnection(ConnectionStatusCallback callback, void* context);
void disconnectFromHub();

void setLobbyStatusCallback(LobbyStatusCallback callback, void* context);
void clearLobbyStatusCallback();
void setHubStatusCallback(ConnectionStatusCallback callback, void* context);
void clearHubStatusCallback();
void setArenaStatusCallback(ConnectionStatusCallback callback, void* context);
void clearArenaStatusCallback();
void setChatStatusCallback(ConnectionStatusCallback callback, void* context);
void clearChatStatusCallback();
void setSpeedcastStatusCallback(ConnectionStatusCallback callback, void* context);
void clearSpeedcastStatusCallback();

// Lobby commands; true when handed to the hub connection.
bool sendReady();
bool sendStartEvent();
bool sendEjectCompetitor(const char* customer);
bool sendLaneSelection(const char* lane);
bool sendTuningComplete();
bool sendVehicleSelection(const char* vehicle);
bool sendPits(const char* session);
bool sendStage(const char* session);
bool sendChangeOwner(const char* first, const char* second);
bool sendCancelEventCreation(const char* session);
// "OK\n" at most every 5 s of the given clock (seconds); false when not sent.
bool sendKeepAlive(double nowSeconds);
// True when the reservation went to the hub, the only one that answers it: false without a hub
// connection, for the session "0" (nothing to reserve) or an argument that would change the line.
bool sendReserveArena(const char* session, ConnectionStatusCallback callback, void* context);
void setReservedSession(const char* session);
void cancelReservation();

// The report texts of a code: kind and message (both null for codes 1, 2 and 8).
void statusTexts(unsigned code, const char*& kind, const char*& message);
// A command argument the hub reads as one value: no control character, ',' or '='.
bool isSafeArgument(const char* text);

} // namespace VykOnline
