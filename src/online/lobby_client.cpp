/*
 * Runs the on-line client's life for the game: it starts and stops the network, hands socket
 * messages to the protocol handlers and sends the player's commands to the hub. Socket events and
 * the client's own codes arrive by one queue; pumpNetworkMessages empties it into
 * dispatchSocketMessage, which acts on each and then tells the callbacks. The client, callbacks
 * and held losses share one state. A start runs either in one blocking call or in steps, and both
 * end in finishClient. The game must keep calling pumpNetworkMessages and updateOnlineClient, or
 * neither messages nor held losses get through.
 */
#include "online/lobby_client.h"
#include "core/usecase/hook_table_registry.h"

#include "core/events/vornx_message.h"
#include "online/client_log.h"
#include "online/game_messages.h"
#include "online/net_clock.h"
#include "online/net_manager.h"
#include "online/network_race.h"
#include "online/prot_svc.h"
#include "online/web_request.h"
#include "online/web_task.h"

#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace VykOnline {

namespace Net = VykPlatform::Net;

namespace {

// A callback with the context pointer handed back to it. The context is not owned: it must stay
// valid until the slot is cleared or set again.
template <typename Callback>
struct Slot {
    Callback callback = nullptr;
    void* context = nullptr;
};

struct LobbyClientState {
    // Also set while a start in steps is still running, so a test for a usable client must look at
    // `starting` too.
    std::unique_ptr<NetManager> client;
    Slot<LobbyStatusCallback> lobby;
    Slot<ConnectionStatusCallback> hub, arena, chat, speedcast;
    double lastKeepAlive = 0.0;
    int exitRegistrations = 0;  // stopLobbyClient's registrations to run at exit: one at most
    ConnectionLostHandler connectionLost;
    std::function<bool()> holdConnectionLost;
    std::vector<std::pair<int, std::string>> heldLosses;  // kind and reason, told once not held
    // The start in steps: the root address being fetched on a worker, and which one it is.
    std::unique_ptr<WebTask> rootTask;
    std::size_t rootIndex = 0;
    bool starting = false;
    std::string lastCloseReason;  // of the last close reported: empty when the server closed it
};

// Made on first use, so code that runs during static initialisation can reach it.
LobbyClientState& lobbyState() {
    static LobbyClientState state;
    return state;
}

void clearAllCallbacks() {
    LobbyClientState& s = lobbyState();
    s.lobby = {};
    s.hub = s.arena = s.chat = s.speedcast = {};
}

// Everything of the stop that belongs to the on-line client itself: the game's hooks are
// emptied and every connection closed; nothing of the game is called.
void stopNetwork() {
    LobbyClientState& s = lobbyState();
    // Another race may have been installed meanwhile; only the client's own is taken out.
    if (VykVORNX::INetworkRace::getInstance() == &NetworkRace::instance())
        VykVORNX::INetworkRace::install(nullptr);
    installCarStateSender(false);
    s.rootTask.reset();
    s.starting = false;
    s.client.reset();
    clearAllCallbacks();
}

// At process exit, after an error as after a normal end, the game's objects (competitors, the
// season, the race screens) may already be destroyed: only the network is stopped.
void stopAtExit() {
    // Does nothing when the client was stopped in the normal way before.
    if (lobbyState().client)
        stopNetwork();
}

// The hub connection's protocol, or null.
ProtSvc* hubProtocol() {
    if (NetManager::gHubSocket == 0)
        return nullptr;
    Wocket* hub = FindWocket(NetManager::gHubSocket);
    return hub ? hub->protocol : nullptr;
}

// False when there is no hub connection or it has no protocol yet. True means that the line was
// handed to the protocol, not that it went out: the result of Send is not looked at.
bool sendLine(const std::string& line) {
    Wocket* hub = NetManager::gHubSocket != 0 ? FindWocket(NetManager::gHubSocket) : nullptr;
    if (!hub || !hub->protocol)
        return false;
    hub->protocol->Send(hub, line.data(), static_cast<int>(line.size()));
    return true;
}

// Builds a line such as "LANE_SELECTION=L" with its line end. A null or unfit argument sends
// nothing at all.
bool sendWithArgument(const char* keyword, const char* argument) {
    if (!argument || !isSafeArgument(argument))
        return false;
    return sendLine(std::string(keyword) + argument + "\n");
}

} // namespace

LobbySettingsHooks& lobbySettingsHooks() {
    static LobbySettingsHooks hooks;
    return hooks;
}

// The start-up check walks this table.
const VykVORNX::HookTableRegistration registeredLobbySettingsHooks{"LobbySettingsHooks", &lobbySettingsHooks};

// An argument goes into a line whose parts are separated by '=' and ',' and which ends at a line
// end, so these characters and all ASCII controls are refused; one of them would change what the
// hub reads. An empty text and bytes from 128 up are accepted.
bool isSafeArgument(const char* text) {
    if (!text)
        return false;
    for (const char* c = text; *c; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        if (byte < 32 || byte == 127 || byte == ',' || byte == '=')
            return false;
    }
    return true;
}

bool isLobbyClientRunning() { return lobbyState().client != nullptr && !lobbyState().starting; }

bool isHubConnected() { return NetManager::gHubSocket != 0 && FindWocket(NetManager::gHubSocket) != nullptr; }

namespace {

// The start's first half: the internet checks, the clock and the properties.
bool prepareClient(unsigned* flags) {
    LobbyClientState& s = lobbyState();
    if (!InternetVersionSupported())
        return false;
    if (!IsInternetConnected(flags))
        return false;
    // The clock is seeded before the client is made, so whatever the client times or stamps from
    // then on uses the seeded clock.
    SeedNetClockFromSteadyClock();
    s.client = std::make_unique<NetManager>("Client.ini", false);
    return true;
}

// The start's second half, once the root addresses were asked: false without a hub.
bool finishClient() {
    LobbyClientState& s = lobbyState();
    // Cleared on both outcomes; otherwise isLobbyClientRunning would stay false after a successful
    // start.
    s.starting = false;
    if (!NetManager::gHubKnown || !CheckInternetConnection(NetManager::gActiveRootUrl)) {
        s.client.reset();
        clearAllCallbacks();
        return false;
    }
    bool qpc = false;
    bool tsc = false;
    GetNetClockInfo(&qpc, &tsc);
    LogStampedMessage(tsc ? "Master clock using RTC" : qpc ? "Master clock using QPC" : "Master clock using TimeGetTime",
                      LogLevel::kDiagnostic);
    // The race is put back to its initial state before the game can reach it through the
    // interface.
    NetworkRace::instance().reset();
    VykVORNX::INetworkRace::install(&NetworkRace::instance());
    installCarStateSender(true);
    // Once, however often the client is started again. What the exit stop uses is made first,
    // so it is destroyed only after the stop has run.
    if (s.exitRegistrations == 0) {
        // Functions registered with atexit run in the reverse order, mixed with the destruction of
        // static objects: what was complete before the registration outlives the handler. The
        // state itself was made by the first line of this function.
        Net::AsyncSockets::instance();
        std::atexit(stopAtExit);
        ++s.exitRegistrations;
    }
    return true;
}

} // namespace

// The blocking start: it returns only after the root addresses were asked. With a client already
// there it changes nothing and reports whether the network is available.
bool startLobbyClient(unsigned* flags) {
    LobbyClientState& s = lobbyState();
    if (flags)
        *flags = 0;
    // A start in steps is given up first; its half-made client would otherwise pass for a running
    // one below.
    if (s.starting)
        cancelLobbyClientStart();
    if (s.client)
        return NetManager::gNetworkAvailable;
    if (!prepareClient(flags))
        return false;
    NetManager::FetchRootParameters();
    return finishClient();
}

// Call it again and again while it returns kStarting. The first call prepares the client and
// starts the first fetch; later calls look whether the worker has finished, and then either finish
// the start or go on to the next address. After a failure the next call starts all over.
ClientStart stepLobbyClientStart() {
    LobbyClientState& s = lobbyState();
    if (s.client && !s.starting)
        return NetManager::gNetworkAvailable ? ClientStart::kStarted : ClientStart::kFailed;
    if (!s.starting) {
        if (!prepareClient(nullptr))
            return ClientStart::kFailed;
        s.starting = true;
        s.rootIndex = 0;
    }
    // The list is asked for on each call and rootIndex points into it, so its order must not
    // change during a start.
    const std::vector<std::string> urls = NetManager::RootUrls();
    if (s.rootTask) {
        if (!s.rootTask->finished())
            return ClientStart::kStarting;
        const ReplyItems reply = s.rootTask->take();
        // Released before finishClient or the next fetch, so at most one worker is held.
        s.rootTask.reset();
        // An empty or unusable reply is no failure of the start, only of this address: the index
        // moves on to the next one.
        if (!reply.empty() && NetManager::ApplyRootReply(urls[s.rootIndex], reply.front().second))
            return finishClient() ? ClientStart::kStarted : ClientStart::kFailed;
        ++s.rootIndex;
    }
    // With the addresses used up and still no hub known, finishClient returns false and cleans up.
    if (NetManager::gHubKnown || s.rootIndex >= urls.size())
        return finishClient() ? ClientStart::kStarted : ClientStart::kFailed;
    // The next address, on a worker: the screen stays drawn and its Cancel answers meanwhile.
    s.rootTask = std::make_unique<WebTask>([url = urls[s.rootIndex], agent = NetManager::gApplicationName](ReplyItems& replies) {
        InternetSession session;
        std::string text;
        if (session.Open(agent))
            session.Get(url, text);
        // One reply is added even when the session did not open; its text is then empty, and the
        // main thread tries the next address.
        replies.emplace_back("reply", text);
    });
    return ClientStart::kStarting;
}

// Has no effect on a client that already runs; stopLobbyClient is for that.
void cancelLobbyClientStart() {
    LobbyClientState& s = lobbyState();
    if (!s.starting)
        return;
    LogStampedMessage("The start of the on-line client was cancelled", LogLevel::kError);
    s.rootTask.reset();
    s.starting = false;
    s.client.reset();
    clearAllCallbacks();
}

int lobbyClientExitRegistrations() { return lobbyState().exitRegistrations; }

void stopLobbyClient() {
    // The session ends while the connections still exist. The stop at process exit leaves this
    // step out, because the game's objects may be gone by then.
    if (NetworkRaceGame* game = NetworkRace::instance().game())
        game->endSession();
    stopNetwork();
}

void setConnectionLostHandler(ConnectionLostHandler handler) { lobbyState().connectionLost = std::move(handler); }

void setConnectionLostHold(std::function<bool()> hold) { lobbyState().holdConnectionLost = std::move(hold); }

const std::string& lastCloseReason() { return lobbyState().lastCloseReason; }

std::string connectionLostText(const std::string& gameReason) {
    return gameReason.empty() ? std::string("The connection was closed by the server")
                              : "The game closed the connection: " + gameReason;
}

// Closes the stream links on which a frame was begun but not completed within kFrameTimeoutMs, and
// returns how many. Links already asked to close are passed over, so they are neither logged nor
// counted again.
int closeStalledConnections(std::uint32_t nowMs) {
    int closed = 0;
    for (Wocket* w = FirstWocket(); w; w = w->next) {
        // A datagram is whole in itself: only stream links carry frames across reads.
        if (w->kind == Wocket::kArenaUdp || w->closeRequested || w->partialFrameAge(nowMs) < kFrameTimeoutMs)
            continue;
        LogStampedMessage(formatText("Connection %s sent no complete frame in %u s: closed",
                                     w->protocol ? w->protocol->name().c_str() : "None", kFrameTimeoutMs / 1000),
                          LogLevel::kError);
        // Closed once: the frame is forgotten, the close goes through the dispatcher.
        w->partialFrame = false;
        w->closeBecause("the server sent no complete message in " + std::to_string(kFrameTimeoutMs / 1000) + " s");
        ++closed;
    }
    return closed;
}

namespace {

// Without a hold function nothing is held.
bool connectionLostHeld() {
    const LobbyClientState& s = lobbyState();
    return s.holdConnectionLost && s.holdConnectionLost();
}

} // namespace

// Called once per tick. Held losses are told first, as soon as the hold is over, then the form
// replies are delivered, the message tick is closed and the stalled links are looked for.
void updateOnlineClient() {
    LobbyClientState& s = lobbyState();
    if (!s.heldLosses.empty() && !connectionLostHeld()) {
        // Moved out before the calls, because a handler may cause new losses to be held, and
        // adding to a vector while it is walked would break the loop. The clear gives the
        // moved-from vector a definite state.
        const std::vector<std::pair<int, std::string>> held = std::move(s.heldLosses);
        s.heldLosses.clear();
        for (const auto& [kind, reason] : held)
            if (s.connectionLost)
                s.connectionLost(kind, reason);
    }
    deliverFormReplies();
    endGameMessageTick();
    // Asked again here: a handler called above may have stopped the client.
    if (lobbyState().client)
        closeStalledConnections(NetMilliseconds());
}

// Both texts are string literals, so callbacks may keep the pointers. Codes 1, 2 and 8 give null
// for both, which makes dispatchSocketMessage return before it calls anyone.
void statusTexts(unsigned code, const char*& kind, const char*& message) {
    static const char* kStatus = "Status Reason";
    static const char* kError = "Error Reason";
    kind = kStatus;
    switch (code) {
    case 1: case 2: case 8: kind = message = nullptr; return;
    case 16: message = "Connection Complete"; return;
    case 32: message = "Connection Closed"; return;
    case 64: message = "Present Login Dialog"; return;
    case 80: message = "Present Player Info Dialog"; return;
    case 96: message = "Present Arena Select Dialog"; return;
    case 112: kind = kError; message = "Incorrect Password"; return;
    case 128: kind = kError; message = "Billing Error"; return;
    case 144: kind = kError; message = "Account In Use"; return;
    case 145: message = "Reservation Accepted"; return;
    case 146: kind = kError; message = "Event Resetting"; return;
    case 147: kind = kError; message = "Event Not Available"; return;
    case 148: kind = kError; message = "Event In Progress"; return;
    case 149: kind = kError; message = "Qualification In Progress"; return;
    case 150: message = "Create Event Update"; return;
    case 151: message = "Lane List Update"; return;
    case 152: message = "Event List Update"; return;
    case 153: message = "Enable Event Owner"; return;
    case 154: message = "Present Tuning HUD Dialog"; return;
    case 155: message = "Player List Update"; return;
    case 156: message = "SpeedCast List Update"; return;
    case 160: message = "Chat Connect"; return;
    case 176: message = "Connection Initialized"; return;
    case 177: message = "Connection Authorization Succeed"; return;
    case 178: message = "Connection Arena Succeed"; return;
    case 179: kind = kError; message = "Connection Arena Failed"; return;
    case 192: message = "Connection Show Health"; return;
    default: message = "Unknown Message"; return;
    }
}

// Handles one message in a fixed order: choose the connection's callback, act on the code, then
// tell that callback, the lobby's and, for a lost link, the loss handler. The connection may
// disappear in the second step, so what the third needs from it is copied before.
void dispatchSocketMessage(SocketHandle socket, unsigned code, unsigned error) {
    LobbyClientState& s = lobbyState();
    Wocket* connection = socket != 0 ? FindWocket(socket) : nullptr;
    // Chosen while the socket can still be compared with the known ones; after a close the handler
    // may have changed them. The chosen slot is a copy, so it survives a callback that clears the
    // original.
    Slot<ConnectionStatusCallback> picked;
    if (connection) {
        if (socket == NetManager::gArenaTcpSocket || socket == NetManager::gArenaUdpSocket)
            picked = s.arena;
        else if (socket == NetManager::gHubSocket)
            picked = s.hub;
        else if (socket == NetManager::gChatSocket)
            picked = s.chat;
        else if (socket == NetManager::gSpeedcastSocket)
            picked = s.speedcast;
    }
    // A failed event is turned into a close message, and the callbacks hear only of the close when
    // that one is dispatched.
    if (error != 0) {
        PostNetworkMessage(socket, Net::FD_CLOSE);
        return;
    }
    std::string protocolName = connection && connection->protocol ? connection->protocol->name() : "None";
    int lostKind = 0;
    switch (code) {
    case 1: NetManager::ReadHandler(connection); break;
    case 2: NetManager::WriteHandler(connection); break;
    case 16: NetManager::ConnectHandler(connection); break;
    case 32: {
        // Read before CloseHandler, after which the connection must not be used.
        s.lastCloseReason = connection ? connection->closeReason : std::string();
        // A link the client did not ask to close was lost: the player hears of it below.
        if (connection && !connection->closeRequested &&
            (connection->kind == Wocket::kHub || connection->kind == Wocket::kArenaTcp || connection->kind == Wocket::kChat)) {
            lostKind = connection->kind;
        }
        NetManager::CloseHandler(connection);
        // Looked up anew by socket, because the old pointer may no longer be valid. A connection
        // that is gone is reported as "None".
        Wocket* after = socket != 0 ? FindWocket(socket) : nullptr;
        protocolName = after && after->protocol ? after->protocol->name() : "None";
        break;
    }
    case 160: {
        VykVORNX::VORNXMessage message;
        message.category = VykVORNX::VORNXMessage::kApplication;
        message.type = 2;
        message.code = 1;
        message.lane = 0;
        message.value0 = 5;
        message.value1 = 0;
        // Delivered immediately, so it is not checked for repeats, but it is still dropped when
        // the router has only its reserve left.
        postGameMessage(message, 1);
        break;
    }
    // beginHubConnection posts this code with socket 0, so no connection slot is chosen and only
    // the lobby callback hears of it.
    case 176: NetManager::ConnectToHubServer(); break;
    case 179:
        // The arena refused, so the settings go back to "0", the lobby itself.
        lobbySettingsHooks().setReservedSession("0");
        break;
    default: break;
    }
    const char* kind = nullptr;
    const char* message = nullptr;
    statusTexts(code, kind, message);
    if (!kind || !message)
        return;
    const Slot<LobbyStatusCallback> lobby = s.lobby;  // read before the calls: a callback may change them
    // A copy as well: the handler may be replaced during the calls below.
    const ConnectionLostHandler lost = lostKind != 0 ? s.connectionLost : ConnectionLostHandler();
    if (picked.callback)
        picked.callback(kind, message, picked.context);
    if (lobby.callback)
        lobby.callback(kind, message, protocolName.c_str(), lobby.context);
    // After the screen's own answer, which may say more (the log-in screen offers a retry).
    if (lost && connectionLostHeld())
        s.heldLosses.emplace_back(lostKind, s.lastCloseReason);
    else if (lost)
        lost(lostKind, s.lastCloseReason);
}

// Handles everything that waits and returns the number of messages. The callbacks run inside this
// call, on the caller's thread.
int pumpNetworkMessages() {
    Net::AsyncSockets& sockets = Net::AsyncSockets::instance();
    sockets.poll(0);
    int handled = 0;
    VykPlatform::SocketNotification notification;
    while (sockets.next(notification)) {
        dispatchSocketMessage(static_cast<SocketHandle>(notification.socket), notification.event, notification.error);
        ++handled;
    }
    return handled;
}

// Only stores the callback and posts code 176; the connection is made when the pump dispatches it.
void beginHubConnection(ConnectionStatusCallback callback, void* context) {
    lobbyState().hub = {callback, context};
    PostNetworkMessage(0, 176);
}

void disconnectFromHub() {
    lobbySettingsHooks().clearOnlineFlag();
    if (Wocket* hub = NetManager::gHubSocket != 0 ? FindWocket(NetManager::gHubSocket) : nullptr) {
        // Set before the close is posted: without it the dispatcher would report a lost connection
        // for a close the player asked for.
        hub->closeRequested = true;
        PostNetworkMessage(NetManager::gHubSocket, Net::FD_CLOSE);
        LogStampedMessage("Client Disconnecting from Client Hub", LogLevel::kHubDisconnect);
    }
    // The close is dispatched later, when this slot is already empty, so the hub callback is not
    // told of it; the lobby callback still is.
    lobbyState().hub = {};
}

void setLobbyStatusCallback(LobbyStatusCallback callback, void* context) { lobbyState().lobby = {callback, context}; }
void clearLobbyStatusCallback() { lobbyState().lobby = {}; }
void setHubStatusCallback(ConnectionStatusCallback callback, void* context) { lobbyState().hub = {callback, context}; }
void clearHubStatusCallback() { lobbyState().hub = {}; }
void setArenaStatusCallback(ConnectionStatusCallback callback, void* context) { lobbyState().arena = {callback, context}; }
void clearArenaStatusCallback() { lobbyState().arena = {}; }
void setChatStatusCallback(ConnectionStatusCallback callback, void* context) { lobbyState().chat = {callback, context}; }
void clearChatStatusCallback() { lobbyState().chat = {}; }
void setSpeedcastStatusCallback(ConnectionStatusCallback callback, void* context) { lobbyState().speedcast = {callback, context}; }
void clearSpeedcastStatusCallback() { lobbyState().speedcast = {}; }

bool sendReady() { return sendLine("READY\n"); }
bool sendStartEvent() { return sendLine("START_EVENT\n"); }
bool sendEjectCompetitor(const char* customer) { return sendWithArgument("EJECT_COMPETITOR=", customer); }
bool sendLaneSelection(const char* lane) { return sendWithArgument("LANE_SELECTION=", lane); }
bool sendTuningComplete() { return sendLine("TUNING_COMPLETE\n"); }
bool sendVehicleSelection(const char* vehicle) { return sendWithArgument("VEHICLE_SELECTION=", vehicle); }

bool sendPits(const char* session) {
    if (!session || !isSafeArgument(session))
        return false;
    // The customer comes from the client's own log-in data; only the session is the caller's and
    // is checked. For customer 11 and session 7 the line reads "PITS=11,7".
    return sendLine("PITS=" + NetManager::gCustomerId + "," + session + "\n");
}

bool sendStage(const char* session) {
    if (!session || !isSafeArgument(session))
        return false;
    return sendLine("STAGE=" + NetManager::gCustomerId + "," + session + "\n");
}

bool sendChangeOwner(const char* first, const char* second) {
    // Both are checked before anything is sent, since the comma between them is what separates
    // them.
    if (!first || !second || !isSafeArgument(first) || !isSafeArgument(second))
        return false;
    return sendLine(std::string("CHANGE_OWNER=") + first + "," + second + "\n");
}

bool sendCancelEventCreation(const char* session) { return sendWithArgument("CANCEL_EVENT_CREATION=", session); }

// May be called as often as wanted: it sends at most once in 5 seconds, and returns true only when
// it did. The times must come from one rising clock.
bool sendKeepAlive(double nowSeconds) {
    if (!hubProtocol())
        return false;
    LobbyClientState& s = lobbyState();
    // With the last one sent at 8.0, a call at 12.0 sends nothing and one at 13.0 does.
    if (nowSeconds - s.lastKeepAlive < 5.0)
        return false;
    // A failed send leaves the time as it was, so the next call tries again at once.
    if (!sendLine("OK\n"))
        return false;
    s.lastKeepAlive = nowSeconds;
    return true;
}

// A refused call changes nothing. Once the checks are passed, the session and the callback are
// stored even if the line could not be sent; the result tells which.
bool sendReserveArena(const char* session, ConnectionStatusCallback callback, void* context) {
    if (NetManager::gHubSocket == 0 || !FindWocket(NetManager::gHubSocket))
        return false;
    const std::string text = session ? session : "0";
    // "0" stands for the lobby itself: nothing to reserve, and nothing of the caller's changes.
    if (text == "0" || !isSafeArgument(text.c_str()))
        return false;
    const bool sent = sendLine("RESERVE_ARENA=" + NetManager::gCustomerId + "," + text + "\n");
    // At most 64 characters are kept, though the line to the hub carries the whole text.
    NetManager::gReservedSessionId = text.substr(0, 64);
    lobbyState().arena = {callback, context};
    return sent;
}

// Stores the session on the client's side only: nothing is sent, and without a hub connection the
// call is ignored.
void setReservedSession(const char* session) {
    if (!session || NetManager::gHubSocket == 0 || !FindWocket(NetManager::gHubSocket))
        return;
    NetManager::gReservedSessionId = std::string(session).substr(0, 64);
}

void cancelReservation() {
    // The settings are put back in any case, even when there is no hub or no reservation to
    // cancel.
    lobbySettingsHooks().setReservedSession("0");
    if (NetManager::gHubSocket == 0 || !FindWocket(NetManager::gHubSocket) || NetManager::gReservedSessionId.empty())
        return;
    // Cleared before sending, so a second call finds no reservation and sends no second line.
    NetManager::gReservedSessionId.clear();
    if (hubProtocol()) {
        sendLine("CANCEL_RESERVATION\n");
        LogStampedMessage("Client Cancelled Arena Reservation", LogLevel::kHubDisconnect);
    }
    lobbyState().arena = {};
}

} // namespace VykOnline
