// A headless client against the test peer on loopback: log-in over the hub, the event table,
// the lobby's chat channel, a reservation, the arena over TCP and UDP with its clock, and a race
// against the peer's scripted opponent.
#include "online/online_test_support.h"
#include "support/online_peer/fake_servers.h"
#include "support/online_peer/fake_web_site.h"

#include "online/arena_client_chat_protocol.h"
#include "online/arena_client_protocol.h"
#include "online/arena_packet.h"
#include "online/chat_manager.h"
#include "online/hub_cipher.h"
#include "online/lobby_client.h"
#include "online/lobby_tables.h"
#include "online/net_manager.h"
#include "online/network_race.h"
#include "online/race_control_game.h"
#include "online/web_request.h"

#include "core/error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#define ONLINE_TEST_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ONLINE_TEST_LEAK_CHECKED 1
#endif
#endif
#if defined(ONLINE_TEST_LEAK_CHECKED)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using namespace VykOnline;
using namespace VykTest::OnlinePeer;
using VykTest::Online::MessageRecorder;
namespace P = ArenaPacket;

const AccountKey kKey = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
constexpr const char* kCustomer = "racer1";
constexpr const char* kPassword = "s3cret word";

struct Reports {
    std::vector<std::string> lobby;  // "kind/message/protocol"
    std::vector<std::string> hub;
    std::vector<std::string> arena;
};

void lobbyReport(const char* kind, const char* message, const char* protocol, void* context) {
    static_cast<Reports*>(context)->lobby.push_back(std::string(kind) + "/" + message + "/" + protocol);
}
void hubReport(const char* kind, const char* message, void* context) {
    static_cast<Reports*>(context)->hub.push_back(std::string(kind) + "/" + message);
}
void arenaReport(const char* kind, const char* message, void* context) {
    static_cast<Reports*>(context)->arena.push_back(std::string(kind) + "/" + message);
}

bool contains(const std::vector<std::string>& list, const std::string& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

// The game side of the race as the test sees it: the opponent in slot 1 races in lane 1.
class RecordingGame : public NetworkRaceGame {
public:
    void newPlayer(std::int16_t slot, const std::string& name, const std::array<std::uint8_t, 16>&) override {
        players.push_back(std::to_string(slot) + ":" + name);
    }
    void assignLane(int lane, bool) override { localLane = lane; }
    void forceRunAction() override { ++ignitions; }
    void armTree() override { ++arms; }
    void startTree(double first, double second) override {
        treeStart = first;
        treeSecond = second;
    }
    int laneOfSlot(std::int16_t slot) override { return slot == 1 ? 1 : -1; }
    bool raceClock(double& seconds) override {
        seconds = 20.0;
        return true;
    }
    void recordNetworkSample(std::int16_t slot, const std::uint8_t* packet, int length) override {
        if (length == 144)
            samples.emplace_back(slot, P::getI64(packet, 24));
    }
    std::vector<std::pair<int, std::int64_t>> samples;  // slot, update time on the race clock (ms)
    std::vector<std::string> players;
    int localLane = -1;
    int ignitions = 0;
    int arms = 0;
    double treeStart = -1.0;
    double treeSecond = -1.0;
};

class OnlineSession : public ::testing::Test {
protected:
    void SetUp() override {
        VykTest::Online::resetNetworkState();
        site = std::make_unique<FakeWebSite>(work.path());
        hub = std::make_unique<FakeHub>(kKey, kCustomer, kPassword);
        chat = std::make_unique<FakeChat>();
        arena = std::make_unique<FakeArena>(39, std::vector<std::int32_t>{40, -5, 2});
        hub->chatPort = chat->port();
        hub->arenaPorts["7"] = arena->port();
        hub->arenaLines = {"SESSION_ID:7 ARENA_NAME:Main Street OCCUPANCY:1 PASSWORD:locked AIR_TEMP:71.5",
                           "SESSION_ID:9 ARENA_NAME:Back Lot OCCUPANCY:0"};
        site->setPage("/user/root", "<ROOT><OBJECT GAME=\"vornx\"><PARAM NAME=\"HubAddress\" VALUE=\"127.0.0.1\"/>"
                                    "<PARAM NAME=\"HubPort\" VALUE=\"" + std::to_string(hub->port()) + "\"/>"
                                    "<PARAM NAME=\"NewAccount\" VALUE=\"" + site->url("/account") + "\"/>"
                                    "<PARAM NAME=\"EventCreationUrl\" VALUE=\"https://elsewhere.example/event\"/>"
                                    "</OBJECT></ROOT>");
        work.write("Client.ini", "RootUrl \"" + site->url("/user/root") + "\"\nRoot2Url \"" + site->url("/none") +
                                     "\"\nLoggingLevelFlags 2147483647\n");
        InternetSession::setCertificateFile(site->certificateFile());
        race.setGame(&game);
    }
    void TearDown() override {
        VykTest::Online::resetNetworkState();
        InternetSession::setCertificateFile("");
    }

    // Runs the client's message loop and the peer until the condition holds (5 s at most).
    bool runUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            if (done())
                return true;
            VykPlatform::Net::AsyncSockets::instance().poll(2);
            pumpNetworkMessages();
            hub->poll(1);
            chat->poll(0);
            arena->poll(0);
        }
        return done();
    }

    void logIn() {
        // As the log-in screen starts the client: a step a tick, the root asked on a worker.
        ClientStart started = ClientStart::kStarting;
        ASSERT_TRUE(VykTest::Online::pollUntil([&] { return (started = stepLobbyClientStart()) != ClientStart::kStarting; }))
            << "the client's start never ended: its root address was asked and never answered";
        ASSERT_EQ(started, ClientStart::kStarted);
        ASSERT_TRUE(isLobbyClientRunning());
        ASSERT_TRUE(NetManager::gHubKnown);
        ASSERT_TRUE(NetManager::SetProperties(kCustomer, kPassword, Base64Encode(std::string(kKey.begin(), kKey.end())).c_str(), false));
        setLobbyStatusCallback(lobbyReport, &reports);
        beginHubConnection(hubReport, &reports);
        ASSERT_TRUE(runUntil([&] { return contains(reports.lobby, "Status Reason/Present Arena Select Dialog/None") &&
                                          ArenaListTable::getSingletonPtr()->count() == 2; }));
    }

    VykTest::Online::WorkFolder work;
    std::unique_ptr<FakeWebSite> site;
    std::unique_ptr<FakeHub> hub;
    std::unique_ptr<FakeChat> chat;
    std::unique_ptr<FakeArena> arena;
    Reports reports;
    RecordingGame game;
    NetworkRace& race = NetworkRace::instance();
};

TEST_F(OnlineSession, LogsInAndFillsTheEventTable) {
    logIn();
    EXPECT_TRUE(hub->authenticated);
    ASSERT_EQ(hub->passwordBlocks.size(), 1u);
    EXPECT_EQ(hub->passwordBlocks[0], std::string("VORNXClient1.5\n") + "s3cret word\n");
    EXPECT_EQ(hub->lines.front(), kCustomer);
    EXPECT_TRUE(contains(hub->lines, "Check Credit Record"));
    EXPECT_TRUE(contains(hub->lines, "Request Arena List:2,Novice,Arcade,Pro,TimeTrials,FunnyCar,TopFuel"));
    EXPECT_TRUE(contains(reports.hub, "Status Reason/Connection Authorization Succeed"));
    LobbyRow* row = ArenaListTable::getSingletonPtr()->findRow("SESSION_ID", "7");
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->getString("ARENA_NAME"), "Main Street");
    EXPECT_FLOAT_EQ(row->getFloat("AIR_TEMP"), 71.5f);
    // A locked event is marked as such; its password text is not kept.
    EXPECT_STREQ(row->getString("PASSWORD"), "1");
    EXPECT_EQ(ArenaListTable::getSingletonPtr()->findRow("SESSION_ID", "9")->getString("PASSWORD"), nullptr);
    // The root reply's account page is on the root's own host, so it is taken.
    EXPECT_EQ(NetManager::gNewAccountUrl, site->url("/account"));
    // A page on another host than the root's is not taken: the password would go there.
    EXPECT_EQ(NetManager::gEventCreationUrl, "");
    // The web requests went out over HTTPS to the configured root.
    ASSERT_FALSE(site->requests().empty());
    EXPECT_EQ(site->requests()[0].target, "/user/root");
}

TEST_F(OnlineSession, PasswordNeverReachesTheLogOrTheSettingsFile) {
    logIn();
    ASSERT_TRUE(runUntil([&] { return NetManager::gChatSocket != 0; }));
    NetManager::SaveProperties("Client.ini");
    const std::string log = work.read("ClientLog.txt");
    EXPECT_NE(log.find("Client Authentication Complete"), std::string::npos);
    EXPECT_EQ(log.find(kPassword), std::string::npos);
    const std::string settings = work.read("Client.ini");
    EXPECT_EQ(settings.find(kPassword), std::string::npos);
    EXPECT_NE(settings.find("REMPW 0"), std::string::npos);
    EXPECT_EQ(settings.find("PASSWD"), std::string::npos);
}

TEST_F(OnlineSession, JoinsTheLobbyChannelAndGetsItsLineBack) {
    MessageRecorder chatMessages(VykVORNX::VORNXMessage::kApplication, 2);
    logIn();
    ASSERT_TRUE(runUntil([&] { return contains(reports.lobby, "Status Reason/Chat Connect/None"); }));
    ASSERT_EQ(chat->versionAnswers.size(), 1u);
    EXPECT_EQ(VykTest::Online::hex(chat->versionAnswers[0].substr(20, 13)), "72616365723100000000000000");
    // Every screen that comes back to the event selection asks for the lobby channel; it is
    // joined once.
    VykComm::ChatManager::deleteSingleton();
    for (int i = 0; i < 7; ++i)
        VykComm::ChatManager::getSingletonPtr()->joinChannel("Main:0");
    const auto withCode = [&](std::uint16_t code) {
        for (std::size_t i = 0; i < chatMessages.messages.size(); ++i)
            if (chatMessages.messages[i].code == code)
                return static_cast<int>(i);
        return -1;
    };
    ASSERT_TRUE(runUntil([&] { return withCode(2) >= 0; }));
    EXPECT_EQ(chat->joins, std::vector<std::string>{"Main:0"});
    EXPECT_EQ(chatMessages.messages[static_cast<std::size_t>(withCode(2))].lane, 7);  // the channel value
    ASSERT_TRUE(ArenaClientChatProtocol::SendChannelChatLine(7, kCustomer, "hello lobby"));
    ASSERT_TRUE(runUntil([&] { return withCode(0) >= 0; }));
    EXPECT_EQ(chat->lines, std::vector<std::string>{"racer1: hello lobby"});
    EXPECT_EQ(chatMessages.texts[static_cast<std::size_t>(withCode(0))], "racer1: hello lobby");
    EXPECT_EQ(VykComm::ChatManager::getSingletonPtr()->getSelectedChannelName(), "Main:0");
    // The line went out after the joins: the chat server has read every join by now.
    EXPECT_EQ(chat->joins, std::vector<std::string>{"Main:0"});
    VykComm::ChatManager::deleteSingleton();
}

TEST_F(OnlineSession, ReservesAnEventAndReachesTheArenaWithItsClockOffset) {
    logIn();
    sendReserveArena("7", arenaReport, &reports);
    ASSERT_TRUE(runUntil([&] { return contains(reports.lobby, "Status Reason/Reservation Accepted/" +
                                                                   std::string(NetManager::kHubProtocolName)); }));
    EXPECT_TRUE(contains(hub->lines, "RESERVE_ARENA=racer1,7"));
    ASSERT_TRUE(runUntil([&] {
        Wocket* tcp = FindWocket(NetManager::gArenaTcpSocket);
        return tcp && NetManager::gArenaTcpSocket != 0 && tcp->iProtState == ArenaClientProtocol::IN_ARENA;
    }));
    Wocket* tcp = FindWocket(NetManager::gArenaTcpSocket);
    auto* protocol = dynamic_cast<ArenaClientProtocol*>(tcp->protocol);
    ASSERT_NE(protocol, nullptr);
    // 40, then 35, then the final 2 twice: 39.
    EXPECT_EQ(protocol->syncClockOffset, 39);
    ASSERT_NE(NetManager::gArenaUdpSocket, 0);
    // The client's version answer carries its customer id; its own SYNC its update rate.
    const auto* answer = reinterpret_cast<const std::uint8_t*>(arena->versionAnswer.data());
    EXPECT_EQ(P::textAt(answer, 124, 20, 12), "racer1");
    EXPECT_EQ(answer[120], 1);  // the arena speaks 1.6
    EXPECT_EQ(P::getU32(reinterpret_cast<const std::uint8_t*>(arena->clientSync.data()), 20), 100u);
    // The first game packet of the arena re-reads the offset from its time stamp.
    std::string mode = arena->gamePacket(24, 2, 3, 0);
    P::putU16(reinterpret_cast<std::uint8_t*>(mode.data()), 22, 1);
    arena->send(mode);
    ASSERT_TRUE(runUntil([&] { return race.state.mode == 1; }));
    EXPECT_GE(NetManager::gClockOffset, 39 - 50);
    EXPECT_LE(NetManager::gClockOffset, 39 + 1);
}

TEST_F(OnlineSession, RacesTheScriptedOpponent) {
    MessageRecorder raceMessages(VykVORNX::VORNXMessage::kRace, 0xFFFF);
    logIn();
    sendReserveArena("7", arenaReport, &reports);
    ASSERT_TRUE(runUntil([&] { return arena->inArena(); }));
    ASSERT_TRUE(runUntil([&] {
        Wocket* tcp = FindWocket(NetManager::gArenaTcpSocket);
        return tcp && tcp->iProtState == ArenaClientProtocol::IN_ARENA;
    }));
    auto packet = [&](int length, std::uint8_t c, std::uint16_t t, std::int16_t slot) { return arena->gamePacket(length, c, t, slot); };
    std::string mode = packet(24, 2, 3, 0);
    P::putU16(reinterpret_cast<std::uint8_t*>(mode.data()), 22, 1);
    std::string settings = packet(32, 2, 4, 0);
    std::string opponent = packet(60, 2, 1, 1);
    std::memcpy(opponent.data() + 46, "rival", 5);
    std::string laneInfo = packet(24, 2, 6, 0);
    laneInfo[22] = 0;  // no lane choice
    laneInfo[23] = 0;  // the local player races on the left
    std::string enter = packet(24, 2, 12, 1);
    arena->send(mode + settings + opponent + laneInfo + enter);
    ASSERT_TRUE(runUntil([&] { return race.state.phase == 12; }));
    EXPECT_EQ(game.players, std::vector<std::string>{"1:rival"});
    EXPECT_EQ(game.localLane, 0);
    EXPECT_TRUE(race.state.entrant[1].onTrack);

    // The local player's progress goes out.
    EXPECT_TRUE(race.SendEnterTrack());
    race.SendBurnoutComplete(1.5f);
    race.Send60ft(1.25f, 0.0f, 0.0f);
    CarState car;
    car.position[0] = 3.0f;
    car.engineRpm = 7200.0f;
    race.UpdateGameTime();
    EXPECT_TRUE(race.SendNetworkState(car));
    ASSERT_TRUE(runUntil([&] { return arena->received.size() >= 4 && !arena->datagrams.empty(); }));
    const auto typeOf = [](const std::string& p) {
        return std::to_string(static_cast<unsigned char>(p[5])) + "/" +
               std::to_string(P::getU16(reinterpret_cast<const std::uint8_t*>(p.data()), 6));
    };
    std::vector<std::string> sent;
    for (const std::string& p : arena->received)
        sent.push_back(typeOf(p));
    // MaintBudget answers the NewPlayer; then enter track, burnout complete, 60 ft.
    EXPECT_EQ(sent, (std::vector<std::string>{"2/5", "2/12", "4/5", "4/13"}));
    EXPECT_EQ(P::getI32(reinterpret_cast<const std::uint8_t*>(arena->received[2].data()), 24), 1500000);
    EXPECT_EQ(P::getI32(reinterpret_cast<const std::uint8_t*>(arena->received[3].data()), 24), 1250000);
    ASSERT_EQ(arena->datagrams[0].size(), 144u);
    EXPECT_EQ(typeOf(arena->datagrams[0]), "3/11");
    EXPECT_EQ(game.arms, 1);

    // The opponent's progress comes back as race messages for its lane.
    std::string ignition = packet(22, 4, 2, 0);
    std::string start = packet(28, 4, 12, 1);
    P::putU32(reinterpret_cast<std::uint8_t*>(start.data()), 24, 450000);
    std::string sixty = packet(28, 4, 13, 1);
    P::putU32(reinterpret_cast<std::uint8_t*>(sixty.data()), 24, 1234567);
    std::string mph = packet(28, 4, 19, 1);
    P::putU32(reinterpret_cast<std::uint8_t*>(mph.data()), 24, 250500);
    arena->send(ignition + start + sixty + mph);
    ASSERT_TRUE(runUntil([&] {
        VykVORNX::VORNXMessageRouter::getSingletonPtr()->flush();
        return raceMessages.messages.size() >= 3 && game.ignitions == 1;
    }));
    EXPECT_EQ(raceMessages.messages[0].type, 8);
    EXPECT_EQ(raceMessages.messages[0].code, 5);
    EXPECT_EQ(raceMessages.messages[1].type, 8);
    EXPECT_EQ(raceMessages.messages[1].code, 7);
    EXPECT_EQ(raceMessages.messages[1].lane, 1);
    EXPECT_FLOAT_EQ(VykVORNX::VORNXMessage::wordToFloat(raceMessages.messages[1].value0), 1.234567f);
    EXPECT_EQ(raceMessages.messages[2].code, 17);
    EXPECT_FLOAT_EQ(VykVORNX::VORNXMessage::wordToFloat(raceMessages.messages[2].value0), 250.5f);
    // Ignition was answered with EngineRunning.
    ASSERT_TRUE(runUntil([&] { return arena->received.size() >= 5; }));
    EXPECT_EQ(typeOf(arena->received[4]), "4/3");
}

// The whole race against the arena's scripted opponent: the pairing, the local lane's notices up
// to staged, the arena's start of both trees, the opponent's car states and race messages, and
// the local run's times going out.
TEST_F(OnlineSession, RacesTheScriptedOpponentFromStagingToTheFinish) {
    MessageRecorder raceMessages(VykVORNX::VORNXMessage::kRace, 0xFFFF);
    FakeArena::OpponentRun run;
    run.startDelayMs = 500;
    run.opponentDeltaMs = 250;
    run.progress = {{10, static_cast<std::int32_t>(0x80030000u)},  // its pre-stage and stage lamps lit
                    {12, 450000}, {13, 1050000}, {14, 2900000}, {15, 4400000}, {16, 5700000},
                    {17, 6600000}, {18, 6900000}, {19, 205500}};
    arena->scriptOpponent(run);
    logIn();
    sendReserveArena("7", arenaReport, &reports);
    ASSERT_TRUE(runUntil([&] {
        Wocket* tcp = FindWocket(NetManager::gArenaTcpSocket);
        return arena->inArena() && tcp && tcp->iProtState == ArenaClientProtocol::IN_ARENA;
    }));
    auto packet = [&](int length, std::uint8_t c, std::uint16_t t, std::int16_t slot) { return arena->gamePacket(length, c, t, slot); };
    std::string mode = packet(24, 2, 3, 0);
    P::putU16(reinterpret_cast<std::uint8_t*>(mode.data()), 22, 1);
    std::string opponent = packet(60, 2, 1, 1);
    std::memcpy(opponent.data() + 46, "rival", 5);
    std::string laneInfo = packet(24, 2, 6, 0);  // no lane choice, the local player on the left
    arena->send(mode + packet(32, 2, 4, 0) + opponent + laneInfo + packet(24, 2, 12, 1));
    ASSERT_TRUE(runUntil([&] { return race.state.phase == 12; }));

    // The local lane: on the track, burnout done, pre-staged, staged; the arena then starts.
    EXPECT_TRUE(race.SendEnterTrack());
    race.SendBurnoutComplete(1.0f);
    race.SendPrestaged(2.0f);
    race.SendStaged(2.5f);
    // The local car's state goes out over UDP, as the game's update tick sends it: that datagram
    // is what tells the arena where to send the opponent's car states.
    race.UpdateGameTime();
    EXPECT_TRUE(race.SendNetworkState(CarState{}));
    ASSERT_TRUE(runUntil([&] {
        // A tick of the game: its time first (the car states are timed on it), then the router.
        race.UpdateGameTime();
        VykVORNX::VORNXMessageRouter::getSingletonPtr()->flush();
        return game.treeStart >= 0.0 && game.samples.size() == 3 && raceMessages.messages.size() >= 10;
    }));
    EXPECT_TRUE(arena->opponentStarted());
    // Both trees start together: the arena's delay less the time the packet took and waited.
    EXPECT_GT(game.treeStart, 0.3);
    EXPECT_LE(game.treeStart, 0.5);
    EXPECT_NEAR(game.treeSecond - game.treeStart, 0.25, 1e-9);

    // The opponent's car states reach its car's replay in order, 100 ms apart on the race clock.
    for (std::size_t i = 0; i < game.samples.size(); ++i) {
        EXPECT_EQ(game.samples[i].first, 1);
        if (i > 0)
            EXPECT_EQ(game.samples[i].second - game.samples[i - 1].second, 100);
    }
    // Its lamps and its run come back as race messages for its lane.
    std::vector<std::string> got;
    for (const VykVORNX::VORNXMessage& m : raceMessages.messages)
        got.push_back(std::to_string(m.type) + "/" + std::to_string(m.code) + "/" + std::to_string(m.lane));
    EXPECT_EQ(got, (std::vector<std::string>{"2/0/1", "2/1/1", "8/5/1", "8/7/1", "8/8/1", "8/10/1", "8/11/1", "8/12/1",
                                             "8/13/1", "8/17/1"}));
    EXPECT_FLOAT_EQ(VykVORNX::VORNXMessage::wordToFloat(raceMessages.messages[2].value0), 0.45f);
    EXPECT_FLOAT_EQ(VykVORNX::VORNXMessage::wordToFloat(raceMessages.messages[8].value0), 6.9f);
    EXPECT_FLOAT_EQ(VykVORNX::VORNXMessage::wordToFloat(raceMessages.messages[9].value0), 205.5f);

    // The local run goes out: its line times and trap speed, and its car state over UDP.
    race.Send0ft(0.5f, 0.0f, 0.0f);
    race.Send60ft(1.1f, 0.0f, 0.0f);
    race.Send330ft(3.0f, 0.0f, 0.0f);
    race.Send660ft(4.5f, 0.0f, 0.0f);
    race.Send1000ft(5.8f, 0.0f, 0.0f);
    race.Send1260ft(6.7f, 0.0f, 0.0f);
    race.Send1320ft(7.0f, 0.0f, 0.0f);
    race.SendMPH(199.25f, 0.0f, 0.0f);
    race.UpdateGameTime();
    CarState car;
    car.position[1] = 1320.0f;
    EXPECT_TRUE(race.SendNetworkState(car));
    ASSERT_TRUE(runUntil([&] { return arena->received.size() >= 14 && !arena->datagrams.empty(); }));
    std::vector<std::string> sent;
    for (const std::string& p : arena->received)
        sent.push_back(std::to_string(static_cast<unsigned char>(p[5])) + "/" +
                       std::to_string(P::getU16(reinterpret_cast<const std::uint8_t*>(p.data()), 6)));
    // The arena's Ignition for the entered track is answered with EngineRunning.
    EXPECT_EQ(sent, (std::vector<std::string>{"2/5", "2/12", "4/5", "4/7", "4/9", "4/3", "4/12", "4/13", "4/14", "4/15",
                                              "4/16", "4/17", "4/18", "4/19"}));
    EXPECT_EQ(game.ignitions, 1);
    EXPECT_EQ(P::getI32(reinterpret_cast<const std::uint8_t*>(arena->received[13].data()), 24), 199250);
    EXPECT_FLOAT_EQ(P::getF32(reinterpret_cast<const std::uint8_t*>(arena->datagrams.back().data()), 36), 1320.0f);
}

TEST_F(OnlineSession, TheStopIsRegisteredToRunAtExitOnceHoweverOftenTheClientStarts) {
    for (int start = 0; start < 3; ++start) {
        ASSERT_TRUE(startLobbyClient());
        EXPECT_TRUE(startLobbyClient());  // already running: nothing new
        stopLobbyClient();
        EXPECT_FALSE(isLobbyClientRunning());
    }
    EXPECT_EQ(lobbyClientExitRegistrations(), 1);
}

// A game that ended on an error while on line stopped the client at exit, and the stop read the
// competitor list that the exit had already destroyed (a heap use after free under the
// sanitizers, an abort in the release build). The program here runs afresh, goes on line as the
// game does (its network game made first, a network competitor made after the client started),
// and ends on an error: it must exit with its own code and no sanitizer report.
TEST_F(OnlineSession, AnErrorWhileOnLineEndsTheProgramWithoutReadingWhatTheExitDestroyed) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // re-runs the program: the statics start afresh
    EXPECT_EXIT(
        {
            static RaceControlGame control;  // the application's, made before the client starts
            race.setGame(&control);
            if (!startLobbyClient())
                std::exit(2);
            site.reset();  // the web site's thread ends before the exit
            {
#if defined(ONLINE_TEST_LEAK_CHECKED)
                __lsan::ScopedDisabler keep;  // the exit leaves the competitor to the process
#endif
                control.newPlayer(3, "rival", {});
            }
            try {
                throw VykError::Error("the game failed", "Probe", "run");
            } catch (const VykError::Error&) {
                std::exit(3);
            }
        },
        testing::ExitedWithCode(3), "");
}

TEST_F(OnlineSession, AWrongPasswordIsReportedAndNothingIsReserved) {
    hub = std::make_unique<FakeHub>(kKey, kCustomer, "another");
    site->setPage("/user/root", "<ROOT><OBJECT GAME=\"VORNX\"><PARAM NAME=\"HubAddress\" VALUE=\"127.0.0.1\"/>"
                                "<PARAM NAME=\"HubPort\" VALUE=\"" + std::to_string(hub->port()) + "\"/></OBJECT></ROOT>");
    ASSERT_TRUE(startLobbyClient());
    NetManager::SetProperties(kCustomer, kPassword, Base64Encode(std::string(kKey.begin(), kKey.end())).c_str(), false);
    setLobbyStatusCallback(lobbyReport, &reports);
    beginHubConnection(hubReport, &reports);
    ASSERT_TRUE(runUntil([&] { return contains(reports.lobby, "Error Reason/Incorrect Password/" +
                                                                   std::string(NetManager::kHubProtocolName)); }));
    EXPECT_FALSE(hub->authenticated);
    EXPECT_EQ(ArenaListTable::getSingletonPtr()->count(), 0);
}

} // namespace
