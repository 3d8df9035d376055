#include "platform/window/accelerator_table.h"
#include "platform/window/message_pump.h"
#include "platform/window/os_window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace VykPlatform;

namespace {

// A hidden offscreen window and its pump; SDL_VIDEODRIVER=offscreen is set by the test runner.
class Pump : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(window.isVideoAvailable()) << OsWindow::lastError();
        ASSERT_TRUE(window.create("test", 0, 0, 320, 240, false)) << OsWindow::lastError();
        pump.setWindow(&window);
        WindowMessage ignored;
        while (pump.peek(ignored)) {
        }
    }

    std::vector<WindowMessage> drain() {
        std::vector<WindowMessage> messages;
        WindowMessage message;
        while (pump.peek(message))
            messages.push_back(message);
        return messages;
    }

    // Runs a script whose events are all due at once.
    std::vector<WindowMessage> play(const char* text) {
        EventScript script;
        std::string error;
        EXPECT_TRUE(script.parse(text, error)) << error;
        pump.setScript(script);
        return drain();
    }

    OsWindow window;
    MessagePump pump;
};

// The pump's real time, moved only by its sleeps: what it waits for is seen as the time it asks
// to sleep, however busy the machine.
struct FakeRealTime {
    explicit FakeRealTime(MessagePump& pump) {
        pump.setRealTime(
            [this] {
                ++readings;
                return std::chrono::steady_clock::time_point(now);
            },
            [this](std::chrono::microseconds time) {
                sleeps.push_back(time);
                now += time;
            });
    }
    double seconds() const { return std::chrono::duration<double>(now).count(); }

    std::chrono::microseconds now{0};
    std::vector<std::chrono::microseconds> sleeps;
    int readings = 0;
};

struct Expected { unsigned id; std::uintptr_t wParam; };

void expectMessages(const std::vector<WindowMessage>& got, std::initializer_list<Expected> expected) {
    ASSERT_EQ(got.size(), expected.size());
    std::size_t i = 0;
    for (const Expected& e : expected) {
        EXPECT_EQ(got[i].id, e.id) << i;
        EXPECT_EQ(got[i].wParam, e.wParam) << i;
        ++i;
    }
}

class RecordedSockets : public SocketNotificationSource {
public:
    void collect(std::vector<SocketNotification>& out) override {
        for (const SocketNotification& n : pending)
            out.push_back(n);
        pending.clear();
    }
    std::vector<SocketNotification> pending;
};

// A socket that never runs dry: a read notification each time it is asked.
class EndlessSocket : public SocketNotificationSource {
public:
    void collect(std::vector<SocketNotification>& out) override {
        ++asked;
        out.push_back({5, 1, 0});
    }
    int asked = 0;
};

} // namespace

TEST_F(Pump, ScriptedWindowEventsBecomeWindowMessages) {
    expectMessages(play("0 focus\n0 blur\n0 paint\n0 close\n"),
                   {{WindowMessageId::ActivateApp, 1},
                    {WindowMessageId::Activate, ActivateKind::Active},
                    {WindowMessageId::Activate, ActivateKind::Inactive},
                    {WindowMessageId::ActivateApp, 0},
                    {WindowMessageId::Paint, 0},
                    {WindowMessageId::Close, 0}});
}

TEST_F(Pump, MinimiseIsRememberedUntilRestore) {
    expectMessages(play("0 minimise\n0 focus\n"),
                   {{WindowMessageId::Size, SizeKind::Minimised},
                    {WindowMessageId::ActivateApp, 1},
                    {WindowMessageId::Activate, ActivateKind::Active | (1u << 16)}});
    EXPECT_TRUE(window.isMinimised());
    expectMessages(play("0 restore\n"), {{WindowMessageId::Size, SizeKind::Restored}});
    EXPECT_FALSE(window.isMinimised());
}

// The game steps aside for a tool and comes back: restore ends any minimise, scripted or not.
// With no window manager (the offscreen driver) the window stays minimised until restored and
// the pump hears the window events a desktop sends, once each.
TEST_F(Pump, GameMinimisesAndRestoresItsWindow) {
    window.setScriptedMinimised(true);
    window.restore();
    EXPECT_FALSE(window.isMinimised());
    drain();
    window.minimise();
    window.minimise();
    EXPECT_TRUE(window.isMinimised()) << "the tool runs while the game is minimised";
    expectMessages(drain(), {{WindowMessageId::Size, SizeKind::Minimised}});
    EXPECT_TRUE(window.isMinimised());
    window.restore();
    EXPECT_FALSE(window.isMinimised());
    expectMessages(drain(), {{WindowMessageId::Size, SizeKind::Restored}});
    window.restore();
    EXPECT_TRUE(drain().empty()) << "restoring a restored window says nothing";
}

TEST_F(Pump, AltEnterIsTheAcceleratorsCommand) {
    AcceleratorTable table;
    table.add({KeyCode::Return, true, false, false, 32771});
    const std::vector<WindowMessage> messages = play("0 alt-enter\n0 key Return down\n");
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].id, WindowMessageId::SysKeyDown);
    EXPECT_EQ(messages[1].id, WindowMessageId::SysKeyUp);
    EXPECT_EQ(messages[2].id, WindowMessageId::KeyDown);
    const auto command = table.translate(messages[0]);
    ASSERT_TRUE(command.has_value());
    EXPECT_EQ(command->id, WindowMessageId::Command);
    EXPECT_EQ(command->wParam, 32771u | (1u << 16));
    EXPECT_FALSE(table.translate(messages[1]).has_value()) << "key-up";
    EXPECT_FALSE(table.translate(messages[2]).has_value()) << "Return without Alt";
}

TEST_F(Pump, ScriptedEventsWaitForTheirTime) {
    FakeRealTime time(pump);
    EventScript script;
    std::string error;
    ASSERT_TRUE(script.parse("0.15 close\n", error));
    pump.setScript(script);
    EXPECT_TRUE(drain().empty());
    WindowMessage message{};
    // The wait asked for is a minute: a wait() that ignored the script would sleep all of it, and
    // one that woke before the event was due would find nothing and sleep again.
    for (int waits = 0; waits < 5 && !pump.peek(message); ++waits)
        pump.wait(60000);
    EXPECT_EQ(message.id, WindowMessageId::Close);
    EXPECT_GE(time.seconds(), 0.15);
    EXPECT_LT(time.seconds(), 0.151) << "wait() must end when the next scripted event is due";
}

// A start reaches the program's handler in script order: after the key events before it have
// been taken, never ahead of them, and not at all without a handler.
TEST_F(Pump, StartEventsCallTheHandlerAfterTheEventsBeforeThem) {
    std::vector<std::string> started;
    std::size_t messagesBeforeStart = 0;
    std::size_t taken = 0;
    pump.setStartHandler([&](const std::string& name) {
        started.push_back(name);
        messagesBeforeStart = taken;
    });
    EventScript script;
    std::string error;
    ASSERT_TRUE(script.parse("0 key A down\n0 start DragRaceUseCase\n0 close\n", error)) << error;
    pump.setScript(script);
    WindowMessage message;
    while (pump.peek(message))
        ++taken;
    EXPECT_EQ(started, std::vector<std::string>{"DragRaceUseCase"});
    EXPECT_GE(messagesBeforeStart, 1u) << "the key went in before the start";
    pump.setStartHandler(nullptr);
    pump.setScript(script);
    EXPECT_FALSE(drain().empty());
    EXPECT_EQ(started.size(), 1u);
}

// A scripted run makes the pixels of its frames only shortly before each screen shot: the pump
// says when the next shot falls due within a time, in script time, until the shot is taken.
TEST_F(Pump, TheNextScreenShotIsSeenComingUntilItIsTaken) {
    double now = 0.0;  // s of script time
    pump.setScriptTimeSource([&now] { return now; });
    std::vector<std::string> shots;
    pump.setScreenshotHandler([&shots](const std::string& file) { shots.push_back(file); });
    EventScript script;
    std::string error;
    ASSERT_TRUE(script.parse("1 key A down\n2 screenshot a.bmp\n2 key A up\n5 screenshot b.bmp\n", error)) << error;
    pump.setScript(script);
    struct Step { double time; bool within; std::size_t taken; };
    const Step steps[] = {
        {0.0, false, 0},  // the first shot is 2 s away
        {1.2, false, 0},  // past the key, still 0.8 s before the shot
        {1.5, true, 0},   // half a second before it
        {2.0, false, 1},  // taken: the next is 3 s away
        {4.5, true, 1},
        {5.0, false, 2},  // the last one taken
        {9.0, false, 2},
    };
    for (const Step& step : steps) {
        now = step.time;
        drain();
        EXPECT_EQ(pump.screenshotWithin(0.5), step.within) << step.time;
        EXPECT_EQ(shots.size(), step.taken) << step.time;
    }
    pump.setScreenshotHandler(nullptr);
}

// A shot held behind events queued before it is still due: its frames keep their pixels.
TEST_F(Pump, AScreenShotHeldBehindEarlierEventsIsStillDue) {
    double now = 3.0;  // s of script time, past everything
    pump.setScriptTimeSource([&now] { return now; });
    EventScript script;
    std::string error;
    ASSERT_TRUE(script.parse("1 key A down\n1 key A up\n2 screenshot a.bmp\n", error)) << error;
    pump.setScript(script);
    pump.paceScriptByTicks();
    WindowMessage message;
    ASSERT_TRUE(pump.peek(message));  // the press; the rest wait for the next ticks
    EXPECT_TRUE(pump.screenshotWithin(0.0));
}

// A loop that falls behind finds several events due at once; paced by ticks, each waits for the
// tick after the one before it, so a press and its release never fall into one tick.
TEST_F(Pump, PacedScriptEventsComeOnePerTickInOrder) {
    EventScript script;
    std::string error;
    ASSERT_TRUE(script.parse("0 key Down down\n0 alt-enter\n0 key Down up\n0 close\n", error)) << error;
    pump.setScript(script);
    pump.paceScriptByTicks();
    std::vector<std::vector<unsigned>> ticks;
    for (int tick = 0; tick < 5; ++tick) {
        std::vector<unsigned> ids;
        for (const WindowMessage& message : drain())
            ids.push_back(message.id);
        ticks.push_back(ids);
        pump.tickDone();
    }
    const std::vector<std::vector<unsigned>> expected = {
        {WindowMessageId::KeyDown},
        {WindowMessageId::SysKeyDown, WindowMessageId::SysKeyUp},  // one event, both its messages
        {WindowMessageId::KeyUp},
        {WindowMessageId::Close},
        {}};
    EXPECT_EQ(ticks, expected);
}

TEST_F(Pump, SocketNotificationsArriveAsMessage1025InOrder) {
    RecordedSockets sockets;
    pump.addSocketSource(&sockets);
    sockets.pending = {{7, 16, 2}, {9, 1, 0}};
    pump.tickDone();
    const std::vector<WindowMessage> messages = drain();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].id, 1025u);
    EXPECT_EQ(messages[0].wParam, 7u);
    EXPECT_EQ(lowWord(messages[0].lParam), 16u);
    EXPECT_EQ(highWord(messages[0].lParam), 2u);
    EXPECT_EQ(messages[1].wParam, 9u);
    pump.tickDone();
    pump.removeSocketSource(&sockets);
    sockets.pending = {{1, 1, 0}};
    EXPECT_TRUE(drain().empty());
}

// A chat backlog of megabytes froze the game for seconds: the loop found the socket readable
// again every time it looked, and read it to its end before the next tick. The sources are asked
// once between two ticks, so a tick comes after each buffer read.
TEST_F(Pump, SocketSourcesAreAskedOnceBetweenTwoTicks) {
    EndlessSocket socket;
    pump.addSocketSource(&socket);
    pump.tickDone();
    EXPECT_EQ(drain().size(), 1u);
    EXPECT_TRUE(drain().empty());
    EXPECT_EQ(socket.asked, 1);
    pump.tickDone();
    EXPECT_EQ(drain().size(), 1u);
    EXPECT_EQ(socket.asked, 2);
    pump.removeSocketSource(&socket);
}

TEST_F(Pump, PostedMessagesAndQuitKeepTheirOrder) {
    pump.post({WindowMessageId::Paint, 0, 0});
    pump.postQuit(3);
    expectMessages(drain(), {{WindowMessageId::Paint, 0}, {WindowMessageId::Quit, 3}});
}

TEST_F(Pump, SigtermQuitEventClosesTheWindow) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    pump.translate(quit);
    expectMessages(drain(), {{WindowMessageId::Close, 0}});
}

// An idle wait is one sleep for the whole time asked for, not a spin on the clock nor many short
// sleeps; with a script on game time, a later event does not shorten it (the ticks wake the loop).
TEST_F(Pump, IdleWaitSleepsTheWholeTimeAtOnce) {
    FakeRealTime time(pump);
    for (int i = 0; i < 20; ++i)
        pump.wait(10);
    EXPECT_EQ(time.sleeps, std::vector<std::chrono::microseconds>(20, std::chrono::milliseconds(10)));
    EXPECT_EQ(time.readings, 1) << "the clock is read only to start the script's time";

    EventScript script;
    std::string error;
    ASSERT_TRUE(script.parse("0.005 close\n", error)) << error;
    pump.setScript(script);
    pump.setScriptTimeSource([] { return 0.0; });
    time.sleeps.clear();
    pump.wait(17);
    EXPECT_EQ(time.sleeps, std::vector<std::chrono::microseconds>{std::chrono::milliseconds(17)});
}

TEST_F(Pump, WindowPlacesAndSwitchesFullScreen) {
    EXPECT_GT(window.getScreenWidth(), 0);
    EXPECT_GE(window.getScreenBitsPerPixel(), 16);
    EXPECT_TRUE(window.place(10, 20, 640, 480, false));
    EXPECT_TRUE(window.place(0, 0, 800, 600, true));
    EXPECT_TRUE(window.place(10, 20, 640, 480, false));
    window.useTransparentCursor();  // the offscreen driver has no cursors: false there, harmless
    EXPECT_FALSE(window.setIconFromFile("/nonexistent/Race.ico"));
}
