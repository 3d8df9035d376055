// The built game's on-line event against the test peer program on loopback, headless and
// driven by a script of timed clicks: the log-in over the peer's web site and hub, the event
// table, the reservation, the crew chief, the vehicle, and the event lobby until the peer moves
// the player to a racing lane and the race begins; then the race against the peer's opponent to
// both elapsed times in the speedcast, and the player's leaving from the results.
#include "game_script.h"
#include "golden_image.h"
#include "linked_run_folder.h"
#include "program_runner.h"
#include "time_slip_log.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string kOnlineGame = std::string(VYK_RUN_DIR) + "/velthar";
// The peer program is built beside the test programs.
std::string onlinePeerProgram() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "online_test_peer").string();
}

// "<name> <value>" lines of the peer's ports file.
std::map<std::string, std::string> readPeerPairs(const std::string& text) {
    std::map<std::string, std::string> pairs;
    std::istringstream in(text);
    std::string name, value;
    while (in >> name && std::getline(in >> std::ws, value))
        pairs[name] = value;
    return pairs;
}

// A linked run folder whose Client.ini is the test's own.
class OnlineRunFolder : public VykTest::LinkedRunFolder {
public:
    OnlineRunFolder() {
        std::filesystem::remove(std::filesystem::path(path()) / "Client.ini");
        std::filesystem::remove(std::filesystem::path(path()) / "ClientLog.txt");
    }
};

// Waits for the peer's ports file, for as long as the peer runs.
std::map<std::string, std::string> waitForPeerPorts(const VykTest::TemporaryFolder& folder, VykTest::RunningProgram& peer) {
    const std::string file = folder.path() + "/peer_ports.txt";
    while (!std::filesystem::exists(file) && peer.running())
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return readPeerPairs(folder.read("peer_ports.txt"));
}

// Window pixels of an 800 x 600 screen from layout coordinates (x right, y up, 0..1).
std::string onlinePixels(double x, double y) {
    return std::to_string(int(x * 800)) + " " + std::to_string(int((1.0 - y) * 600));
}

std::string onlineClick(double at, double x, double y) {
    std::ostringstream line;
    line << at << " mouse " << onlinePixels(x, y) << "\n" << at + 0.3 << " button left down\n" << at + 0.4 << " button left up\n";
    return line.str();
}

// The remembered account fills the log-in boxes; the screens are clicked through at times
// well past the peer's answers: Log In, Join on the event table (the one event is preselected),
// Enter on the crew chief screen of the novice event, Next on the vehicle selection, whose
// vehicle the lobby then sends.
std::string onlineScript(const std::string& rest) {
    return "0.5 focus\n1 start MultiplayerLoginUseCase\n" + onlineClick(3, 0.5, 0.47) + onlineClick(20, 0.86, 0.05) +
           "24 key Return down\n24.1 key Return up\n" + onlineClick(28, 0.75, 0.09) + rest;
}

struct OnlineRun {
    VykTest::ProgramRun game;
    VykTest::ProgramRun peer;
    std::string record;     // what the peer received
    std::string clientLog;  // the game's on-line log, every level
    std::string password;
};

// Starts the peer in the folder (playing up to `until`), points the game's Client.ini at it and
// runs the game with the script, which ends it; the peer is then told to stop, once it has taken
// in what the game sent. The script counts game time, so on a busy machine the run takes longer
// on the wall: only a game that stops making progress is ended before its script does.
OnlineRun runOnlineEvent(OnlineRunFolder& folder, const std::string& until, const std::string& script,
                         const std::vector<std::string>& peerOptions = {}) {
    OnlineRun result;
    std::vector<std::string> peerArguments{folder.path(), "--session-delay", "2", "--until", until};
    peerArguments.insert(peerArguments.end(), peerOptions.begin(), peerOptions.end());
    VykTest::RunningProgram peer(onlinePeerProgram(), folder.path(), {}, peerArguments);
    const std::map<std::string, std::string> ports = waitForPeerPorts(folder, peer);
    if (ports.count("web") == 0 || ports.count("ca") == 0) {
        peer.signal(SIGTERM);
        result.peer = peer.finish();
        return result;
    }
    result.password = ports.at("password");
    folder.write("Client.ini", "RootUrl \"https://127.0.0.1:" + ports.at("web") + "/user/root\"\n"
                               "Root2Url \"https://127.0.0.1:" + ports.at("web") + "/none\"\n"
                               "LoggingLevelFlags 2147483647\nCUSTID \"" + ports.at("customer") + "\"\nPASSWD \"" +
                               result.password + "\"\nREMPW 1\n");
    folder.write("script.txt", script);
    result.game = VykTest::runProgram(kOnlineGame, folder.path(),
                                      {{"VELTHAR_SCRIPT", folder.path() + "/script.txt"},
                                       {"VELTHAR_CA_FILE", ports.at("ca")},
                                       {"XDG_RUNTIME_DIR", folder.path()},
                                       // The remembered password's file, and no desktop secret store.
                                       {"XDG_CONFIG_HOME", folder.path() + "/config"},
                                       {"DBUS_SESSION_BUS_ADDRESS", ""},
                                       {"SDL_VIDEODRIVER", "offscreen"},
                                       {"SDL_AUDIODRIVER", "dummy"},
                                       {"ALSOFT_DRIVERS", "null"},
                                       {"LP_NUM_THREADS", "0"},
                                       {"VELTHAR_SCRIPT_SHOT_FRAMES", "1"},
                                       {"VYK_DEBUG_OUTPUT", "1"}});
    peer.signal(SIGTERM);
    result.peer = peer.finish();
    result.record = folder.read("peer_record.txt");
    result.clientLog = folder.read("ClientLog.txt");
    // A game that stopped because of an error writes the error to logs/exceptions.txt, which goes
    // with the temporary folder: its output then carries the file, so the failing check says why.
    if (result.game.exitCode != 0 || result.game.timedOut)
        result.game.standardError += "\n--- logs/exceptions.txt ---\n" + folder.read("logs/exceptions.txt") +
                                     "\n--- the on-line log's end ---\n" +
                                     result.clientLog.substr(result.clientLog.size() - std::min<std::size_t>(result.clientLog.size(), 4000));
    return result;
}

bool onlineHas(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The last line of the game's debug output that begins with `start`; empty when none does.
std::string onlineLastLine(const std::string& text, const std::string& start) {
    std::istringstream in(text);
    std::string line, last;
    while (std::getline(in, line))
        if (line.rfind(start, 0) == 0)
            last = line;
    return last;
}

std::size_t onlineCount(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The share of the pixels of a screen shot's upper middle (a fifth to four fifths across, 15 % to
// 40 % down) that are the sample strip's light blue sky; 0 for a missing shot. The chase view
// looks down on the car, so the sky fills the top of that band: a race shows a fifth to a third of
// it as sky (less while the car is still on its tow, as when the peer answers late on a busy
// machine), a lobby or pit screen none.
double onlineSkyShare(const std::string& bmp) {
    const VykTest::BmpPixels shot = VykTest::readBmp(bmp);
    int sky = 0, all = 0;
    for (int y = shot.height * 15 / 100; y < shot.height * 40 / 100; y += 4)
        for (int x = shot.width / 5; x < shot.width * 4 / 5; x += 4) {
            const unsigned char* p = shot.at(x, y);
            sky += p[2] > 200 && p[1] > 150 && p[0] > 100 && p[0] < 200 ? 1 : 0;
            ++all;
        }
    return all == 0 ? 0.0 : double(sky) / all;
}

// The seven cells of a results line after its name: reaction, 60, 330, 660 and 1000 ft, elapsed
// time and speed; empty when the line has fewer number cells.
std::vector<double> onlineCells(const std::string& line) {
    std::vector<double> cells;
    std::istringstream in(line.substr(line.find('|') + 1));
    for (double cell = 0.0; in >> cell;)
        cells.push_back(cell);
    return cells.size() == 7 ? cells : std::vector<double>();
}

// The results page after the run shows both lanes' times: the player's, measured here, on the
// left and the opponent's, as the arena relayed them (reaction, 60, 330, 660, 1000 ft, elapsed
// time; the speed follows from its trap times), on the right. The two lines go to `own` and
// `rival` where given.
void expectBothLanesTimed(const std::string& output, std::string* own = nullptr, std::string* rival = nullptr) {
    const std::string left = onlineLastLine(output, "HUDFullResultsUseCase: LEFT racer1|");
    const std::string right = onlineLastLine(output, "HUDFullResultsUseCase: RIGHT rival|");
    EXPECT_FALSE(left.empty()) << output;
    EXPECT_FALSE(onlineHas(left, "--.---")) << left;
    EXPECT_FALSE(right.empty()) << output;
    EXPECT_TRUE(onlineHas(right, "|  0.450  1.050  2.900  4.400  5.700  6.900 ")) << right;
    EXPECT_FALSE(onlineHas(right, "--.---")) << right;
    // The first over the line won, by the run the arena relayed: the trees start together, so
    // the lane whose reaction and elapsed time add up to less. (The player's crossing, heard of
    // before the relayed finish, was marked the winner of every race.)
    const std::vector<double> a = onlineCells(left);
    const std::vector<double> b = onlineCells(right);
    if (a.size() == 7 && b.size() == 7 && std::abs((a[0] + a[5]) - (b[0] + b[5])) > 0.01) {
        const bool leftFirst = a[0] + a[5] < b[0] + b[5];
        EXPECT_EQ(onlineLastLine(output, "HUDFullResultsUseCase: marks "),
                  leftFirst ? "HUDFullResultsUseCase: marks LEFT WON RIGHT -" : "HUDFullResultsUseCase: marks LEFT - RIGHT WON")
            << left << "\n" << right;
    }
    if (own)
        *own = left;
    if (rival)
        *rival = right;
}

// Escape, then the question's answer key (N or Y) half a second later.
std::string onlineEscapeAnswered(double at, const char* answer) {
    return VykTest::scriptKey(at, "Escape") + VykTest::scriptKey(at + 0.5, answer);
}

} // namespace

// A web site that takes the connection and never answers once froze the game for a minute, with
// no frame drawn and no way out. The log-in screen is drawn while the service is asked, Escape or
// the screen's Cancel gives the question up at once (the site sees the game close the connection
// it held), no "Unable to connect" follows, and the game closes cleanly from the main menu.
TEST(VeltharOnline, AStalledWebSiteLeavesTheScreenDrawnAndEscapeOrCancelGivesTheQuestionUp) {
    const struct {
        const char* name;
        std::string leave;  // script lines from 2.5 s of game time
    } ways[] = {{"Escape", "2.5 key Escape down\n2.6 key Escape up\n"}, {"Cancel", onlineClick(2.5, 0.75, 0.22)}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        OnlineRunFolder folder;
        const std::string script = "0.5 focus\n1 start MultiplayerLoginUseCase\n2 screenshot " + folder.path() +
                                   "/asking.bmp\n" + way.leave + "4 screenshot " + folder.path() + "/left.bmp\n5 close\n";
        const OnlineRun run = runOnlineEvent(folder, "speedcast", script, {"--web", "stalled"});
        ASSERT_FALSE(run.password.empty()) << "the peer did not start: " << run.peer.standardError;
        EXPECT_FALSE(run.game.timedOut);
        EXPECT_EQ(run.game.exitCode, 0) << folder.read("logs/exceptions.txt") << run.game.standardError;
        EXPECT_EQ(run.peer.exitCode, 0) << "the held connection was never given up\n" << run.record;
        EXPECT_TRUE(onlineHas(run.record, "web STALLED \n")) << run.record;
        EXPECT_TRUE(onlineHas(run.record, "web STALLED-CLOSED")) << run.record;
        EXPECT_TRUE(onlineHas(run.clientLog, "The start of the on-line client was cancelled")) << run.clientLog;
        EXPECT_FALSE(onlineHas(run.game.standardError, "Unable to connect")) << run.game.standardError;
        // Both shots were taken, and the screen changed from the log-in to the menu.
        const std::string asking = folder.read("asking.bmp");
        const std::string left = folder.read("left.bmp");
        EXPECT_EQ(VykTest::readBmp(asking).width, 800) << "no shot while the service was asked";
        EXPECT_EQ(VykTest::readBmp(left).width, 800) << "no shot after leaving";
        EXPECT_NE(asking, left);
    }
}

// A service whose root reply names its account page by a plain http address: the game sends the
// password nowhere and the player, from the main menu's Multiplayer and Log In, reads that the
// account page is not available ("Account Retrieve URL Malformed" named a page never fetched).
// The client log says which page was refused; the dialog is matched with its golden image.
TEST(VeltharOnline, AnAccountPageOutsideHttpsIsNotAvailableAndNeverAsked) {
    OnlineRunFolder folder;
    const std::string script = "0.5 focus\n1 key Down down\n1.1 key Down up\n1.5 key Return down\n1.6 key Return up\n" +
                               onlineClick(4, 0.5, 0.47) + "9 screenshot " + folder.path() + "/problem.bmp\n10 close\n";
    const OnlineRun run = runOnlineEvent(folder, "reserved", script, {"--web", "plain-auth"});
    ASSERT_FALSE(run.password.empty()) << "the peer did not start: " << run.peer.standardError;
    EXPECT_FALSE(run.game.timedOut);
    EXPECT_EQ(run.game.exitCode, 0) << folder.read("logs/exceptions.txt") << run.game.standardError;
    EXPECT_TRUE(onlineHas(run.record, "web GET /user/root")) << run.record;
    EXPECT_FALSE(onlineHas(run.record, "/auth")) << "the account page was asked for\n" << run.record;
    EXPECT_TRUE(onlineHas(run.clientLog, "A web page the service named is refused (not https on the service's host): http://"))
        << run.clientLog;
    constexpr int kTolerance = 12;  // per channel, of 255: rasteriser and 16-bit rounding
    EXPECT_EQ(VykTest::compareWithGolden(folder.read("problem.bmp"), "dialog_account_page_refused", kTolerance), "");
}

// A password the account page refuses read as a connection problem, whose OK sent the same
// log-in again to be refused again. From the main menu's Multiplayer and Log In the player reads
// LOG IN REFUSED with the page's own words and its one OK, which Return answers: the form comes
// back and the page has been posted to once; Escape then leaves for the main menu. The dialog is
// matched with its golden image.
TEST(VeltharOnline, APasswordTheAccountPageRefusesIsSaidAndOkGoesBackToTheForm) {
    OnlineRunFolder folder;
    const std::string script = "0.5 focus\n1 key Down down\n1.1 key Down up\n1.5 key Return down\n1.6 key Return up\n" +
                               onlineClick(4, 0.5, 0.47) + "9 screenshot " + folder.path() + "/refused.bmp\n" +
                               "10 key Return down\n10.1 key Return up\n12 screenshot " + folder.path() + "/form.bmp\n" +
                               "13 key Escape down\n13.1 key Escape up\n15 screenshot " + folder.path() + "/menu.bmp\n16 close\n";
    const OnlineRun run = runOnlineEvent(folder, "reserved", script, {"--web", "refuses"});
    ASSERT_FALSE(run.password.empty()) << "the peer did not start: " << run.peer.standardError;
    EXPECT_FALSE(run.game.timedOut);
    EXPECT_EQ(run.game.exitCode, 0) << folder.read("logs/exceptions.txt") << run.game.standardError;
    std::size_t posts = 0;
    for (std::size_t at = run.record.find("web POST /auth"); at != std::string::npos; at = run.record.find("web POST /auth", at + 1))
        ++posts;
    EXPECT_EQ(posts, 1u) << "the refused log-in was sent again\n" << run.record;
    EXPECT_TRUE(onlineHas(run.record, "authenticated no")) << run.record;
    constexpr int kTolerance = 12;  // per channel, of 255: rasteriser and 16-bit rounding
    EXPECT_EQ(VykTest::compareWithGolden(folder.read("refused.bmp"), "dialog_login_refused", kTolerance), "");
    // Back on the form, the box gone; then Escape left the form for the main menu.
    const VykTest::BmpPixels form = VykTest::readBmp(folder.read("form.bmp"));
    ASSERT_EQ(form.width, 800);
    EXPECT_GT(VykTest::differingPixels(VykTest::readBmp(folder.read("refused.bmp")), form, 160, 180, 640, 420), 10000);
    EXPECT_GT(VykTest::differingPixels(form, VykTest::readBmp(folder.read("menu.bmp"))), 100000) << "Escape on the form";
}

// The on-line front end against the peer: the log-in over HTTPS and the hub, the event table,
// the reservation with the arena's clock, the lobby's chat channel and vehicle, and the lobby
// handing the player to the race once the peer moved the player to a racing lane; the arena's
// session for the race arrives, the player waits in the pits on the tuning hub, its Stage button
// enters the track, the arena's Ignition has the car towed to the strip, and the game closes
// with 0.
TEST(VeltharOnline, LogsInJoinsAnEventAndTheLobbyHandsThePlayerToTheRace) {
    OnlineRunFolder folder;
    std::string stage;
    for (int at = 35; at <= 50; at += 5)
        stage += onlineClick(at, 0.89, 0.085);
    // The shot once the car has burnt out (its smoke hid it near 55, 61 and 66 s) and rolled on,
    // backs up to stage and waits staged: from 68 s to its green near 88 s, and so still when a busy
    // machine has the arena's Ignition come a Stage click or two later.
    const std::string shot = folder.path() + "/race.bmp";
    const OnlineRun run = runOnlineEvent(folder, "ignition", onlineScript(stage + "80 screenshot " + shot + "\n82 close\n"));
    ASSERT_FALSE(run.password.empty()) << "the peer did not start: " << run.peer.standardError;
    EXPECT_FALSE(run.game.timedOut);
    EXPECT_EQ(run.game.exitCode, 0) << folder.read("logs/exceptions.txt") << run.game.standardError;
    EXPECT_EQ(run.peer.exitCode, 0) << run.record;
    EXPECT_TRUE(onlineHas(run.record, "authenticated yes")) << run.record;
    EXPECT_TRUE(onlineHas(run.record, "web POST /auth")) << run.record;
    EXPECT_TRUE(onlineHas(run.record, "hub RESERVE_ARENA=racer1,7")) << run.record;
    EXPECT_TRUE(onlineHas(run.record, "chat join Main Street:7")) << run.record;
    EXPECT_TRUE(onlineHas(run.record, "hub VEHICLE_SELECTION=")) << run.record;
    EXPECT_TRUE(onlineHas(run.record, "stage session")) << run.record;
    EXPECT_TRUE(onlineHas(run.record, "stage ignition")) << run.record;
    EXPECT_TRUE(onlineHas(run.clientLog, "Final Client Clock Offset: (39)"));
    EXPECT_TRUE(onlineHas(run.clientLog, "Handle LaneListUpdate: LEFTRACINGLANE UPDATE:racer1"));
    EXPECT_TRUE(onlineHas(run.clientLog, "ACVORNP::HandleEnterTrackMessage() Received"));
    EXPECT_FALSE(onlineHas(run.clientLog, run.password));
    // The race is on the screen: the strip's sky above and the car's painted body in the lower
    // middle (strongly coloured pixels, which neither the grey strip, the burnout's smoke nor an
    // unlit, black car gives), the car from behind on its wheels filling the lower half.
    const std::string picture = folder.read("race.bmp");
    const VykTest::BmpPixels race = VykTest::readBmp(picture);
    ASSERT_EQ(race.width, 800) << "no screen shot of the race";
    EXPECT_GT(onlineSkyShare(picture), 0.1);
    int painted = 0;
    for (int y = race.height / 2; y < race.height; ++y)
        for (int x = 300; x < 500; ++x) {
            const unsigned char* p = race.at(x, y);
            painted += std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 80;
        }
    EXPECT_GT(painted, 10000) << "the player's car on the strip";
}

// The whole event: the race against the peer's scripted opponent and both times in the lobby's
// speedcast. The player waits in the pits on the tuning hub, which announces the player to the
// arena; its Stage button enters the track and the arena's Ignition has the car towed to the
// line (left to the hub's idle time-out, the run would come too late for the game's close). The
// novice player's car is driven through its run; its burnout, staging, line times and car states
// go to the arena, whose start of both trees and opponent's run come back, and the hub then
// sends both elapsed times to the speedcast. Once the results show, the arena hears that the
// player's car left the track; the hub then ends the event, its one race run, and gives its arena
// up. The player presses the results bar's Exit: the arena is asked for again, the hub refuses it,
// and the game goes to the event selection at once; closed there, it ends cleanly.
TEST(VeltharOnline, RacesThePeersOpponentAndSeesBothTimesInTheSpeedcast) {
    OnlineRunFolder folder;
    std::string stage;
    for (int at = 35; at <= 50; at += 5)
        stage += onlineClick(at, 0.89, 0.085);
    // Two shots of the run, after the tow to the line; one of the results (up by about 125 s, once
    // race control has judged both lanes and ended the run), whose bar's Exit (window pixel 575,
    // 431) is pressed at 131 s and its question answered Y; one 2 s later.
    const std::string shots = "55 screenshot " + folder.path() + "/staging.bmp\n65 screenshot " + folder.path() + "/run.bmp\n";
    const std::string leave = "130 screenshot " + folder.path() + "/results.bmp\n131 mouse 575 431\n131.3 button left down\n"
                              "131.4 button left up\n131.8 key Y down\n131.9 key Y up\n133 screenshot " + folder.path() +
                              "/left.bmp\n";
    const OnlineRun run = runOnlineEvent(folder, "left", onlineScript(stage + shots + leave + "141 close\n"));
    ASSERT_FALSE(run.password.empty());
    EXPECT_FALSE(run.game.timedOut);
    EXPECT_EQ(run.game.exitCode, 0) << run.game.standardError;
    EXPECT_EQ(run.peer.exitCode, 0) << run.record;
    // The player's burnout and staging reached the arena, which then started the opponent.
    EXPECT_TRUE(onlineHas(run.record, "arena 4/5 ")) << run.record;
    EXPECT_TRUE(onlineHas(run.record, "arena 4/9 ")) << run.record;
    EXPECT_TRUE(onlineHas(run.record, "stage opponent started")) << run.record;
    EXPECT_TRUE(onlineHas(run.record, "arena 4/18")) << run.record;
    EXPECT_TRUE(onlineHas(run.clientLog, "CUSTID:racer1 1320FT:"));
    EXPECT_TRUE(onlineHas(run.clientLog, "CUSTID:rival 1320FT:6.900"));
    expectBothLanesTimed(run.game.standardError);
    EXPECT_TRUE(onlineHas(run.record, "arena 2/1\n")) << run.record;
    EXPECT_TRUE(onlineHas(run.record, "arena 2/12\n")) << run.record;
    // The results told the arena once that the player's run is over, and leaving them told it
    // nothing more.
    EXPECT_TRUE(onlineHas(run.record, "stage exit track")) << run.record;
    EXPECT_EQ(onlineCount(run.record, "arena 2/11\n"), 1u) << run.record;
    // Exit, pressed on the results, asked the hub for the event's arena once more (the event
    // table's Join had asked first); the hub's refusal sent the player to the event selection
    // within 2 s of game time, not after the 30 s the game waits for an answer that never comes.
    EXPECT_TRUE(onlineHas(run.record, "stage lanes cleared")) << run.record;
    EXPECT_TRUE(onlineHas(run.record, "stage reservation refused")) << run.record;
    EXPECT_EQ(onlineCount(run.record, "hub RESERVE_ARENA=racer1,7\n"), 2u) << run.record;
    // The vehicle went to the hub once, as the player came into the lobby (the lobby sent it a
    // second time), and the way out through the lobby to the event selection chose none before
    // the reservation was cancelled.
    EXPECT_EQ(onlineCount(run.record, "hub VEHICLE_SELECTION="), 1u) << run.record;
    EXPECT_TRUE(onlineHas(run.record, "hub CANCEL_RESERVATION")) << run.record;
    const std::string timeOut = "The hub did not answer the arena reservation";
    EXPECT_FALSE(onlineHas(run.game.standardError, timeOut)) << run.game.standardError;
    EXPECT_FALSE(onlineHas(run.clientLog, timeOut));
    // The slip's cream paper fills the middle of the results and is gone after Exit; the event
    // selection is a dark blue screen (about 86 % of its pixels) under its yellow title.
    const auto paper = [](const unsigned char* p) { return p[0] > 215 && p[1] > 210 && p[2] > 190 && p[0] - p[2] > 8; };
    const auto title = [](const unsigned char* p) { return p[0] > 200 && p[1] > 140 && p[2] < 110; };
    const auto navy = [](const unsigned char* p) { return p[2] > p[0] + 10 && std::max({p[0], p[1], p[2]}) < 110; };
    const VykTest::BmpPixels results = VykTest::readBmp(folder.read("results.bmp"));
    ASSERT_EQ(results.width, 800) << "no screen shot of the results";
    EXPECT_GT(VykTest::countPixels(results, 200, 90, 600, 390, paper), 90000) << "the slip of the run";
    const VykTest::BmpPixels left = VykTest::readBmp(folder.read("left.bmp"));
    ASSERT_EQ(left.width, 800) << "no screen shot after Exit";
    EXPECT_LT(VykTest::countPixels(left, 200, 90, 600, 390, paper), 2000) << "the slip went with Exit";
    EXPECT_GT(VykTest::countPixels(left, 300, 22, 500, 50, title), 300) << "the event selection's title";
    EXPECT_GT(VykTest::countPixels(left, 0, 0, 800, 600, navy), 300000) << "the event selection";
    // The car states went out as datagrams.
    EXPECT_TRUE(onlineHas(run.record, "arena datagrams ")) << run.record;
    EXPECT_FALSE(onlineHas(run.record, "arena datagrams 0\n")) << run.record;
    // The race view draws the run: the strip's sky fills the upper middle, where the lobby's and
    // the tuning hub's pages stayed on screen while the remote car's trip to its lane had put the
    // view back into the pits, with no camera to draw it.
    EXPECT_GT(onlineSkyShare(folder.read("staging.bmp")), 0.1);
    EXPECT_GT(onlineSkyShare(folder.read("run.bmp")), 0.1);
    // The race closed as the player left it, as the on-line race it was, and saved its replay
    // (once lost: the session had ended before the race closed). The header file: "REPL", "0117"
    // and eight blanks, then the strip's name; the focus line; the light tree's packet count; then
    // each recorded competitor's vehicle identifier and its race car's and tow vehicle's packet
    // counts. The tree's and the player's cars' packets follow in the part files "t", "1" and "2".
    const std::string replay = folder.read("userdata/Replay/NetworkReplay.rpl");
    ASSERT_GE(replay.size(), 16u) << run.game.standardError;
    EXPECT_EQ(replay.substr(0, 16), "REPL0117        ");
    std::vector<std::string> lines;
    std::istringstream header(replay.substr(16));
    for (std::string line; std::getline(header, line);)
        lines.push_back(line);
    ASSERT_GE(lines.size(), 6u) << replay;
    EXPECT_FALSE(lines[0].empty()) << "the strip's name";
    EXPECT_TRUE(lines[1] == "0" || lines[1] == "1") << lines[1];
    EXPECT_GT(std::stoi(lines[2]), 0) << "the light tree's packets";
    EXPECT_FALSE(lines[3].empty()) << "the player's vehicle";
    EXPECT_GT(std::stoi(lines[4]), 100) << "the player's race car's packets";
    for (const char* part : {"t", "1", "2"})
        EXPECT_FALSE(folder.read(std::string("userdata/Replay/NetworkReplay.rpl") + part).empty()) << part;
    EXPECT_EQ(run.game.standardError.find("ERROR: AddressSanitizer"), std::string::npos) << run.game.standardError;
}

// The arena walks its clock (forty packets after the race session, each stamped 0.5 s earlier
// than the one before, which once carried the game time 20 s away and had every true stamp
// refused after it), and after the race the hub never moves the player out of the racing lane,
// which once left Exit on the results dead for good. The walk is refused and the race still runs
// on the arena's true clock: the trees start together and both times come back. Exit waits for
// the hub its 30 s, then the player is told and goes to the event selection, and no reservation
// was asked for a player the hub still races.
TEST(VeltharOnline, AWalkedArenaClockIsRefusedAndExitLeavesAHubThatKeepsThePlayerInTheLane) {
    OnlineRunFolder folder;
    std::string stage;
    for (int at = 35; at <= 50; at += 5)
        stage += onlineClick(at, 0.89, 0.085);
    const std::string leave = "125 mouse 575 431\n125.3 button left down\n125.4 button left up\n125.8 key Y down\n"
                              "125.9 key Y up\n140 screenshot " +
                              folder.path() + "/waiting.bmp\n165 screenshot " + folder.path() + "/left.bmp\n";
    const OnlineRun run = runOnlineEvent(folder, "exit-track", onlineScript(stage + leave + "170 close\n"),
                                         {"--hub", "keeps-lanes", "--arena", "walks-clock"});
    ASSERT_FALSE(run.password.empty());
    EXPECT_FALSE(run.game.timedOut);
    EXPECT_EQ(run.game.exitCode, 0) << run.game.standardError;
    EXPECT_EQ(run.peer.exitCode, 0) << run.record;
    EXPECT_TRUE(onlineHas(run.record, "stage clock walked")) << run.record;
    EXPECT_TRUE(onlineHas(run.record, "stage lanes kept")) << run.record;
    // The walked stamps were refused; the race went on on the true clock.
    EXPECT_TRUE(onlineHas(run.clientLog, "not taken"));
    EXPECT_TRUE(onlineHas(run.record, "stage opponent started")) << run.record;
    EXPECT_TRUE(onlineHas(run.clientLog, "CUSTID:rival 1320FT:6.900"));
    const std::string own = onlineLastLine(run.game.standardError, "HUDFullResultsUseCase: LEFT racer1|");
    ASSERT_FALSE(own.empty()) << run.game.standardError;
    EXPECT_FALSE(onlineHas(own, "--.---")) << own;
    const std::string rival = onlineLastLine(run.game.standardError, "HUDFullResultsUseCase: RIGHT rival|");
    EXPECT_TRUE(onlineHas(rival, "|  0.450  1.050  2.900  4.400  5.700  6.900 ")) << rival;
    // Exit waited while the hub could still move the player, then left, told why.
    EXPECT_EQ(onlineCount(run.record, "hub RESERVE_ARENA=racer1,7\n"), 1u) << run.record;
    EXPECT_TRUE(onlineHas(run.game.standardError, "The hub kept you in the racing lane; you left the event."))
        << run.game.standardError;
    const auto paper = [](const unsigned char* p) { return p[0] > 215 && p[1] > 210 && p[2] > 190 && p[0] - p[2] > 8; };
    const auto navy = [](const unsigned char* p) { return p[2] > p[0] + 10 && std::max({p[0], p[1], p[2]}) < 110; };
    const VykTest::BmpPixels waiting = VykTest::readBmp(folder.read("waiting.bmp"));
    ASSERT_EQ(waiting.width, 800) << "no screen shot while Exit waits";
    EXPECT_GT(VykTest::countPixels(waiting, 200, 90, 600, 390, paper), 90000) << "the results, while the hub may move the player";
    const VykTest::BmpPixels left = VykTest::readBmp(folder.read("left.bmp"));
    ASSERT_EQ(left.width, 800) << "no screen shot after the time-out";
    EXPECT_GT(VykTest::countPixels(left, 0, 0, 800, 600, navy), 200000) << "the event selection";
}

// The arena sends the opponent's Ignition too, while the novice's top-fuel car does its burnout
// (the opponent entering the track then), which once sent the player's car back to the pits in
// the middle of its burnout, before staging, and towed it out again. The player's run goes on:
// its car burns out over the starting line and stops within 150 ft of it (its burnout, on the
// slicks' full grip, was a launch that stopped 500 ft down the strip, past the finish for the
// tester), backs up, stages, the arena starts the race, and both times come back.
TEST(VeltharOnline, TheOpponentsIgnitionLeavesThePlayersTopFuelRunOnTheStrip) {
    OnlineRunFolder folder;
    std::string stage;
    for (int at = 35; at <= 50; at += 5)
        stage += onlineClick(at, 0.89, 0.085);
    const OnlineRun run = runOnlineEvent(folder, "speedcast", onlineScript(stage + "150 close\n"),
                                         {"--class", "4", "--arena", "ignites-opponent"});
    ASSERT_FALSE(run.password.empty());
    EXPECT_FALSE(run.game.timedOut);
    EXPECT_EQ(run.game.exitCode, 0) << run.game.standardError;
    EXPECT_EQ(run.peer.exitCode, 0) << run.record;
    EXPECT_EQ(onlineCount(run.record, "arena 2/12\n"), 1u) << run.record;
    EXPECT_TRUE(onlineHas(run.record, "arena 4/9 ")) << run.record;
    EXPECT_TRUE(onlineHas(run.record, "stage opponent started")) << run.record;
    EXPECT_TRUE(onlineHas(run.clientLog, "CUSTID:racer1 1320FT:"));
    const std::string own = onlineLastLine(run.game.standardError, "HUDFullResultsUseCase: LEFT racer1|");
    ASSERT_FALSE(own.empty()) << run.game.standardError;
    EXPECT_FALSE(onlineHas(own, "--.---")) << own;
    const std::string farthest = "arena farthest before start ";
    const std::size_t at = run.record.find(farthest);
    ASSERT_NE(at, std::string::npos) << run.record;
    const float beforeStart = std::stof(run.record.substr(at + farthest.size()));
    EXPECT_GT(beforeStart, 0.0f) << "the burnout crosses the starting line";
    EXPECT_LT(beforeStart, 150.0f) << "ft down the strip before the start";
}

// A single event of three on line: the player gathers with the opponent and a third competitor in
// the sync room, marks ready there and, as the event's owner, starts it. The arena pairs the
// player with the opponent and announces the third competitor too, whose own race in another
// pairing it relays: its lamps (the red one lit), a foul start and its line times. Each time
// stays in its lane: the slip holds the player's own times on the left and the opponent's on the
// right under its name (the opponent once raced in none of the player's races: the column read
// "no name" and empty, beside an unmoving computer driver's red lamp), the third competitor's
// times go nowhere in the player's race and its red lamp lights neither lane.
TEST(VeltharOnline, ASingleEventRaceKeepsEachTimeInItsLane) {
    OnlineRunFolder folder;
    // The sync room after the vehicle's Next: Ready, then Start.
    std::string script = onlineClick(31, 0.85, 0.075) + onlineClick(33, 0.61, 0.075);
    for (int at = 40; at <= 55; at += 5)
        script += onlineClick(at, 0.89, 0.085);
    script += "120 screenshot " + folder.path() + "/results.bmp\n130 close\n";
    const OnlineRun run = runOnlineEvent(folder, "exit-track", onlineScript(script), {"--event", "single"});
    ASSERT_FALSE(run.password.empty());
    EXPECT_FALSE(run.game.timedOut);
    EXPECT_EQ(run.game.exitCode, 0) << run.game.standardError;
    EXPECT_EQ(run.peer.exitCode, 0) << run.record;
    // The sync room's Ready, the owner's Start, and the race that followed.
    for (const char* step : {"hub READY\n", "stage ready\n", "hub START_EVENT\n", "stage racing-lanes\n", "stage opponent started\n"})
        EXPECT_TRUE(onlineHas(run.record, step)) << step << "\n" << run.record;
    std::string own, rival;
    expectBothLanesTimed(run.game.standardError, &own, &rival);
    // None of the third competitor's times, in the slip or in the time-slip log.
    const std::string slips = folder.read("logs/TimeSlip.txt");
    for (const char* foreign : {"0.077", "0.777", "1.777", "3.777", "4.777", "5.777", "6.777", "7.777", "177.7"}) {
        EXPECT_FALSE(onlineHas(own, foreign)) << foreign << ": " << own;
        EXPECT_FALSE(onlineHas(rival, foreign)) << foreign << ": " << rival;
        EXPECT_FALSE(onlineHas(slips, foreign)) << foreign << "\n" << slips;
    }
    // The results' light tree (upper right) shows both greens and no red lamp.
    const VykTest::BmpPixels results = VykTest::readBmp(folder.read("results.bmp"));
    ASSERT_EQ(results.width, 800) << "no screen shot of the results";
    const auto red = [](const unsigned char* p) { return p[0] > 200 && p[1] < 80 && p[2] < 80; };
    const auto green = [](const unsigned char* p) { return p[1] > 200 && p[0] < 80 && p[2] < 80; };
    EXPECT_GT(VykTest::countPixels(results, 640, 60, 800, 360, green), 1000) << "the greens of both lanes";
    EXPECT_LT(VykTest::countPixels(results, 640, 60, 800, 360, red), 50) << "a red lamp on the tree";
    EXPECT_EQ(run.game.standardError.find("ERROR: AddressSanitizer"), std::string::npos) << run.game.standardError;
}

// Escape on the strip of an on-line race did nothing, whatever the player pressed. Pressed there
// again and again through the staging and the run, and answered No, it leaves the race to run on:
// both lanes are judged and timed on the results, the arena hears the player's elapsed time, and
// the hub hears no leaving.
TEST(VeltharOnline, EscapeAnsweredNoOnTheStripLetsTheRaceRunToItsResults) {
    OnlineRunFolder folder;
    std::string script;
    for (int at = 35; at <= 50; at += 5)
        script += onlineClick(at, 0.89, 0.085);
    for (int at = 76; at <= 92; at += 4)
        script += onlineEscapeAnswered(at, "N");
    const OnlineRun run = runOnlineEvent(folder, "exit-track", onlineScript(script + "125 close\n"));
    ASSERT_FALSE(run.password.empty());
    EXPECT_FALSE(run.game.timedOut);
    EXPECT_EQ(run.game.exitCode, 0) << run.game.standardError;
    EXPECT_EQ(run.peer.exitCode, 0) << run.record;
    expectBothLanesTimed(run.game.standardError);
    EXPECT_TRUE(onlineHas(run.record, "arena 4/18")) << run.record;
    EXPECT_FALSE(onlineHas(run.record, "hub CANCEL_RESERVATION")) << run.record;
}

// Escape on the strip asks, and Yes leaves the race as an on-line player leaves: the arena hears
// that the car left the track, the player is back on the event selection, whose return cancels the
// reservation with the hub; the vehicle went to the hub once, as the player came into the lobby,
// and no vehicle is chosen on the way out.
TEST(VeltharOnline, EscapeAnsweredYesOnTheStripLeavesForTheEventSelection) {
    OnlineRunFolder folder;
    std::string script;
    for (int at = 35; at <= 50; at += 5)
        script += onlineClick(at, 0.89, 0.085);
    script += VykTest::scriptKey(85, "Escape") + VykTest::scriptShot(85.4, folder.path() + "/question.bmp") +
              VykTest::scriptKey(86, "Y") + VykTest::scriptShot(92, folder.path() + "/left.bmp");
    const OnlineRun run = runOnlineEvent(folder, "ignition", onlineScript(script + "95 close\n"));
    ASSERT_FALSE(run.password.empty());
    EXPECT_FALSE(run.game.timedOut);
    EXPECT_EQ(run.game.exitCode, 0) << run.game.standardError;
    EXPECT_EQ(run.peer.exitCode, 0) << run.record;
    EXPECT_EQ(onlineCount(run.record, "arena 2/11\n"), 1u) << run.record;
    EXPECT_TRUE(onlineHas(run.record, "hub CANCEL_RESERVATION")) << run.record;
    EXPECT_EQ(onlineCount(run.record, "hub VEHICLE_SELECTION="), 1u) << run.record;
    // The question's dark panel stands over the middle of the strip; then the event selection, a
    // dark blue screen.
    const auto panel = [](const unsigned char* p) { return p[2] > p[0] + 10 && std::max({p[0], p[1], p[2]}) < 60; };
    const VykTest::BmpPixels question = VykTest::readBmp(folder.read("question.bmp"));
    ASSERT_EQ(question.width, 800) << "no screen shot of the question";
    EXPECT_GT(VykTest::countPixels(question, 170, 190, 630, 410, panel), 60000) << "the exit question";
    const auto navy = [](const unsigned char* p) { return p[2] > p[0] + 10 && std::max({p[0], p[1], p[2]}) < 110; };
    const VykTest::BmpPixels left = VykTest::readBmp(folder.read("left.bmp"));
    ASSERT_EQ(left.width, 800) << "no screen shot after Yes";
    EXPECT_GT(VykTest::countPixels(left, 0, 0, 800, 600, navy), 300000) << "the event selection";
}

// The hub's link, lost while the player's car ran, was told at once over the strip, where the
// message took the driving keys: the novice's car stayed in first gear (9.6 s at 102 mph where it
// runs 7 s at 200 mph) and no click closed it. The run goes on to its slip in its usual time and
// speed, and the message comes once the results show.
TEST(VeltharOnline, AHubLostDuringTheRunIsToldOnceTheRunsResultsShow) {
    OnlineRunFolder folder;
    std::string stage;
    for (int at = 35; at <= 50; at += 5)
        stage += onlineClick(at, 0.89, 0.085);
    const OnlineRun run = runOnlineEvent(folder, "exit-track", onlineScript(stage + "125 close\n"), {"--hub", "drops-in-run"});
    ASSERT_FALSE(run.password.empty());
    EXPECT_FALSE(run.game.timedOut);
    EXPECT_EQ(run.game.exitCode, 0) << run.game.standardError;
    EXPECT_EQ(run.peer.exitCode, 0) << run.record;
    EXPECT_TRUE(onlineHas(run.record, "stage hub dropped")) << run.record;
    const std::string& output = run.game.standardError;
    const std::string own = onlineLastLine(output, "HUDFullResultsUseCase: LEFT racer1|");
    const std::vector<double> cells = onlineCells(own);
    ASSERT_EQ(cells.size(), 7u) << own;
    EXPECT_LT(cells[5], 8.0) << own;
    EXPECT_GT(cells[6], 150.0) << own;
    const std::size_t results = output.find("HUDFullResultsUseCase: LEFT racer1|");
    const std::size_t told = output.find("Connection problem: The connection was closed by the server");
    ASSERT_NE(told, std::string::npos) << output;
    EXPECT_GT(told, results) << "told before the run's results";
}

// The arena's StartTree names a start already 500 ms past (a late packet, a busy machine, a
// walked clock): the light tree's timer refused the negative delay and the game ended at once
// with exit 255. The tree starts at once, the race runs to both times, and the results come once
// the player's car stands still and the opponent's elapsed time has come: up by 118 s of game
// time, where they waited out the run's whole time limit (36.7 s from the green, near 88 s, or
// later when the arena's Ignition comes late), the car standing still under "COAST TO EXIT" from
// about 100 s.
TEST(VeltharOnline, AStartTreeAlreadyPastStartsTheTreeAtOnceAndTheResultsFollowTheRun) {
    OnlineRunFolder folder;
    std::string stage;
    for (int at = 35; at <= 50; at += 5)
        stage += onlineClick(at, 0.89, 0.085);
    const std::string shot = "118 screenshot " + folder.path() + "/results.bmp\n";
    const OnlineRun run = runOnlineEvent(folder, "exit-track", onlineScript(stage + shot + "125 close\n"),
                                         {"--arena", "starts-late"});
    ASSERT_FALSE(run.password.empty());
    EXPECT_FALSE(run.game.timedOut);
    EXPECT_EQ(run.game.exitCode, 0) << run.game.standardError;
    EXPECT_EQ(run.peer.exitCode, 0) << run.record;
    EXPECT_TRUE(onlineHas(run.record, "stage opponent started")) << run.record;
    EXPECT_TRUE(onlineHas(run.clientLog, "ProcessStartTree start times -0.")) << run.clientLog;
    EXPECT_FALSE(onlineHas(folder.read("logs/exceptions.txt"), "Timer timeout period"));
    expectBothLanesTimed(run.game.standardError);
    EXPECT_TRUE(onlineHas(run.record, "arena 4/18")) << run.record;
    const auto paper = [](const unsigned char* p) { return p[0] > 215 && p[1] > 210 && p[2] > 190 && p[0] - p[2] > 8; };
    const VykTest::BmpPixels results = VykTest::readBmp(folder.read("results.bmp"));
    ASSERT_EQ(results.width, 800) << "no screen shot of the results";
    EXPECT_GT(VykTest::countPixels(results, 200, 90, 600, 390, paper), 90000) << "the slip, once the car stood still";
}

// The opponent's run ends off the strip on its side, its car states standing still there, and its
// finish (an elapsed time of 26.9 s) is relayed only once the player's car has stopped: race
// control waits for it within the run's time limit, and the slip and logs/TimeSlip.txt show the
// opponent timed. (The player's car at rest beside a car whose states had ended its run ended
// the race at once: the late finish was dropped, the opponent never timed, and no line said so.)
// The opponent's trap speed follows on the arena's own clock, so whether the race is still on the
// strip when it comes depends on how fast the machine runs the game: it is not judged here.
TEST(VeltharOnline, AFinishRelayedAfterThePlayersCarStoppedIsTimed) {
    OnlineRunFolder folder;
    std::string stage;
    for (int at = 35; at <= 50; at += 5)
        stage += onlineClick(at, 0.89, 0.085);
    const OnlineRun run = runOnlineEvent(folder, "exit-track", onlineScript(stage + "150 close\n"), {"--arena", "finishes-late"});
    ASSERT_FALSE(run.password.empty());
    EXPECT_FALSE(run.game.timedOut);
    EXPECT_EQ(run.game.exitCode, 0) << run.game.standardError;
    EXPECT_EQ(run.peer.exitCode, 0) << run.record;
    for (const char* step : {"stage opponent started\n", "stage late finish\n", "stage trap speed after the race\n"})
        EXPECT_TRUE(onlineHas(run.record, step)) << step << "\n" << run.record;
    const std::string rival = onlineLastLine(run.game.standardError, "HUDFullResultsUseCase: RIGHT rival|");
    EXPECT_TRUE(onlineHas(rival, "|  0.450  1.050  2.900  4.400  5.700 26.900 ")) << rival;
    const std::vector<std::string> slips = VykTest::slipBlocks(folder.read("logs/TimeSlip.txt"));
    ASSERT_EQ(slips.size(), 2u) << folder.read("logs/TimeSlip.txt");
    const std::string& opponent = onlineHas(slips[0], "This Competitor's ID: 0;") ? slips[1] : slips[0];
    EXPECT_TRUE(onlineHas(opponent, "Elapsed Time (E/T):   26.9f;")) << opponent;
    // Race control took every relayed time of the run: the on-line log, where it says each it
    // refuses, names none of its lines.
    EXPECT_FALSE(onlineHas(run.clientLog, "Race message NETWORK_PROGRESS")) << run.clientLog;
    EXPECT_EQ(run.game.standardError.find("ERROR: AddressSanitizer"), std::string::npos) << run.game.standardError;
}

// The hub closes its connection while the player waits in the event lobby: the message was right,
// but after it the player stayed in the lobby with its old lists and its buttons on a hub that was
// gone. Once the message is closed (Return), the player is on the log-in screen, whose Log In
// logs in again over a new hub connection and reaches the event selection.
TEST(VeltharOnline, AHubGoneFromTheLobbyLeavesThePlayerOnTheLogInAfterItsMessage) {
    OnlineRunFolder folder;
    const std::string rest = VykTest::scriptKey(36, "Return") + onlineClick(42, 0.5, 0.47) + "58 close\n";
    const OnlineRun run = runOnlineEvent(folder, "relogged", onlineScript(rest), {"--hub", "drops-in-lobby"});
    ASSERT_FALSE(run.password.empty());
    EXPECT_FALSE(run.game.timedOut);
    EXPECT_EQ(run.game.exitCode, 0) << run.game.standardError;
    EXPECT_EQ(run.peer.exitCode, 0) << run.record;
    EXPECT_TRUE(onlineHas(run.record, "stage hub dropped in lobby")) << run.record;
    EXPECT_TRUE(onlineHas(run.game.standardError, "Connection problem: The connection was closed by the server"))
        << run.game.standardError;
    EXPECT_TRUE(onlineHas(run.record, "stage logged in again")) << run.record;
    EXPECT_EQ(onlineCount(run.record, "hub RESERVE_ARENA="), 1u) << run.record;
}

// Over a slow link (every hub line and arena packet 300 ms late) the hub moves the opponent to its
// racing lane a second after the player: the race was handed over with nobody across, as the
// player's run alone, and the opponent the arena then announced raced in no lane of it (each of
// its relayed lines refused as "for no lane of the race on the strip", the right lane's red lamp
// lit, the player the lone winner). The lobby waits for the opponent's lane, and the race is
// raced against it: both lanes timed, the first over the line the winner.
TEST(VeltharOnline, OverASlowLinkTheOpponentMovedToItsLaneLateStillRacesInIt) {
    OnlineRunFolder folder;
    std::string stage;
    for (int at = 36; at <= 51; at += 5)
        stage += onlineClick(at, 0.89, 0.085);
    const OnlineRun run = runOnlineEvent(folder, "exit-track", onlineScript(stage + "150 close\n"),
                                         {"--hub", "opponent-late", "--lag", "1000"});
    ASSERT_FALSE(run.password.empty());
    EXPECT_FALSE(run.game.timedOut);
    EXPECT_EQ(run.game.exitCode, 0) << run.game.standardError;
    EXPECT_EQ(run.peer.exitCode, 0) << run.record;
    EXPECT_TRUE(onlineHas(run.record, "stage opponent moved late")) << run.record;
    EXPECT_TRUE(onlineHas(run.record, "stage opponent started")) << run.record;
    EXPECT_TRUE(onlineHas(run.clientLog, "Event lobby waits for the opponent's racing lane")) << run.clientLog;
    EXPECT_FALSE(onlineHas(run.clientLog, "for no lane of the race on the strip")) << run.clientLog;
    expectBothLanesTimed(run.game.standardError);
    EXPECT_EQ(run.game.standardError.find("ERROR: AddressSanitizer"), std::string::npos) << run.game.standardError;
}

// A Professional player who touches no key after the tow stands in the burnout box: he stood there
// for minutes with nothing timed out and nothing sent. His own game times his lane out as its
// marshal does off line, a minute behind the opponent's (staged beside him), and tells the arena
// (its disqualification), which then runs the opponent alone.
TEST(VeltharOnline, APlayerWhoNeverStagesIsTimedOutByHisOwnGameAndTheArenaIsTold) {
    OnlineRunFolder folder;
    std::string stage;
    for (int at = 35; at <= 50; at += 5)
        stage += onlineClick(at, 0.89, 0.085);
    const OnlineRun run = runOnlineEvent(folder, "ignition", onlineScript(stage + "170 close\n"), {"--skill", "1"});
    ASSERT_FALSE(run.password.empty());
    EXPECT_FALSE(run.game.timedOut);
    EXPECT_EQ(run.game.exitCode, 0) << run.game.standardError;
    EXPECT_EQ(run.peer.exitCode, 0) << run.record;
    EXPECT_TRUE(onlineHas(run.record, "stage ignition")) << run.record;
    EXPECT_TRUE(onlineHas(run.record, "arena 4/21")) << run.record;
    EXPECT_FALSE(onlineHas(run.record, "arena 4/9 ")) << "staged\n" << run.record;
    EXPECT_TRUE(onlineHas(run.clientLog, "SendDQ message")) << run.clientLog;
    EXPECT_TRUE(onlineHas(run.game.standardError, "HUDStagingIndicatorUseCase: DISQUALIFIED")) << run.game.standardError;
    EXPECT_EQ(run.game.standardError.find("ERROR: AddressSanitizer"), std::string::npos) << run.game.standardError;
}

// The opponent leaves 21 ms before its green: its red lamp, and its reaction and foul start as
// signed microseconds (-21000). Both were refused as out of range, every later line with them,
// and the slip showed the opponent with no times and no foul mark. The red light is shown (its
// negative reaction, its times from that start) and judged: the player wins.
TEST(VeltharOnline, AnOpponentsRedLightIsShownAndJudgedAsOne) {
    OnlineRunFolder folder;
    std::string stage;
    for (int at = 35; at <= 50; at += 5)
        stage += onlineClick(at, 0.89, 0.085);
    const OnlineRun run = runOnlineEvent(folder, "exit-track", onlineScript(stage + "150 close\n"), {"--arena", "red-lights"});
    ASSERT_FALSE(run.password.empty());
    EXPECT_FALSE(run.game.timedOut);
    EXPECT_EQ(run.game.exitCode, 0) << run.game.standardError;
    EXPECT_EQ(run.peer.exitCode, 0) << run.record;
    EXPECT_TRUE(onlineHas(run.record, "stage opponent started")) << run.record;
    EXPECT_FALSE(onlineHas(run.clientLog, "out of range (-21000)")) << run.clientLog;
    const std::string rival = onlineLastLine(run.game.standardError, "HUDFullResultsUseCase: RIGHT rival|");
    EXPECT_TRUE(onlineHas(rival, "| -0.021  1.050  2.900  4.400  5.700  6.900 ")) << rival;
    EXPECT_EQ(onlineLastLine(run.game.standardError, "HUDFullResultsUseCase: marks "), "HUDFullResultsUseCase: marks LEFT WON RIGHT DQ")
        << run.game.standardError.substr(run.game.standardError.size() - std::min<std::size_t>(run.game.standardError.size(), 3000));
    EXPECT_EQ(run.game.standardError.find("ERROR: AddressSanitizer"), std::string::npos) << run.game.standardError;
}

// The opponent's game goes silent once the player is on the track: it never stages, relays no
// lamp and the arena never starts the trees. The player stood staged under "READY" for good. He
// is told the race waits for the opponent, and once the opponent's game has said nothing for
// longer than its own time-outs could take, its lane is put out, the player's tree starts alone and
// his run is timed and judged a win.
TEST(VeltharOnline, AnOpponentWhoseGameGoesSilentBeforeItStagesIsPutOutAndThePlayerRunsAlone) {
    OnlineRunFolder folder;
    std::string stage;
    for (int at = 35; at <= 50; at += 5)
        stage += onlineClick(at, 0.89, 0.085);
    const OnlineRun run = runOnlineEvent(folder, "ignition", onlineScript(stage + "390 close\n"), {"--arena", "opponent-never-stages"});
    ASSERT_FALSE(run.password.empty());
    EXPECT_FALSE(run.game.timedOut);
    EXPECT_EQ(run.game.exitCode, 0) << run.game.standardError;
    EXPECT_EQ(run.peer.exitCode, 0) << run.record;
    EXPECT_TRUE(onlineHas(run.record, "arena 4/9 ")) << "the player staged\n" << run.record;
    EXPECT_TRUE(onlineHas(run.game.standardError, "HUDStagingIndicatorUseCase: WAITING FOR THE OPPONENT")) << run.game.standardError;
    EXPECT_TRUE(onlineHas(run.clientLog, "The opponent's game sent nothing for")) << run.clientLog;
    EXPECT_TRUE(onlineHas(run.record, "arena 4/18")) << "the player's run timed\n" << run.record;
    EXPECT_EQ(onlineLastLine(run.game.standardError, "HUDFullResultsUseCase: marks "), "HUDFullResultsUseCase: marks LEFT WON RIGHT DQ")
        << run.game.standardError.substr(run.game.standardError.size() - std::min<std::size_t>(run.game.standardError.size(), 3000));
    EXPECT_EQ(run.game.standardError.find("ERROR: AddressSanitizer"), std::string::npos) << run.game.standardError;
}
